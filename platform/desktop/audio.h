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

private:
    bool open();

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    bool tried_ = false;
    bool subsystem_ = false;
};

}  // namespace kit::desktop
