// The sound card's output: each sound the kit starts is converted to the
// audio device's format and queued; a sound stopped early is cut off.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace kit::desktop {

class AudioOutput {
public:
    AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    ~AudioOutput();

    // 8-bit unsigned mono samples at `rate` per second. The device is opened
    // on the first sound; without one the game plays on in silence.
    void play(const uint8_t* samples, uint32_t count, uint32_t rate);
    void stop();
    void close();

    // Whether a device is open, its format, and the bytes it has yet to play.
    bool playing_to_device() const { return device_ != 0; }
    const SDL_AudioSpec& device_format() const { return spec_; }
    uint32_t queued_bytes() const { return device_ ? SDL_GetQueuedAudioSize(device_) : 0; }

private:
    bool open();

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    bool tried_ = false;
    bool subsystem_ = false;
};

}  // namespace kit::desktop
