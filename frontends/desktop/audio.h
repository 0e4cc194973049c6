// The sound card's output: each sound the kit starts is converted to the
// audio device's format and queued; a sound stopped early is cut off.
// SDL's audio thread feeds the device without rest while it is open, even
// paused, so a device that has played out is paused at once and closed after
// a short while of silence: a game that waits makes no sound and costs
// nothing. The next sound opens it again.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace tessera::desktop {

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

    // How long a played-out device stays open for the next sound.
    static constexpr int64_t LingerNs = 2'000'000'000;
    // Pauses a device that has played out and closes one silent for
    // LingerNs by `now_ns` (a steady clock). Returns how long from now it
    // wants to be asked again, or -1 when it has nothing more to do.
    int64_t settle(int64_t now_ns);

    // Whether a device is open, its format, and the bytes it has yet to play.
    bool playing_to_device() const { return device_ != 0; }
    bool paused() const { return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PAUSED; }
    const SDL_AudioSpec& device_format() const { return spec_; }
    uint32_t queued_bytes() const { return device_ ? SDL_GetQueuedAudioSize(device_) : 0; }

private:
    bool open();

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    bool failed_ = false;     // no device could be opened: silence from now on
    bool subsystem_ = false;
    bool sounding_ = false;   // not yet paused since the last sound
    int64_t silent_since_ns_ = 0;
};

}  // namespace tessera::desktop
