#include "frontends/desktop/audio.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tessera::desktop {

AudioOutput::~AudioOutput() { close(); }

bool AudioOutput::open() {
    if (device_ != 0) return true;
    if (failed_) return false;
    failed_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "tessera: no sound output (%s); playing silently\n", SDL_GetError());
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;  // short buffers: a sound starts when the game starts it
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &spec_,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE |
                                      SDL_AUDIO_ALLOW_FORMAT_CHANGE);
    if (device_ == 0) {
        std::fprintf(stderr, "tessera: no sound output (%s); playing silently\n", SDL_GetError());
        // Nothing to play on: SDL's audio side (and its device watcher) goes.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    failed_ = false;
    return true;
}

void AudioOutput::play(const uint8_t* samples, uint32_t count, uint32_t rate) {
    if (!samples || count == 0 || rate == 0 || !open()) return;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_U8, 1, static_cast<int>(rate), spec_.format, spec_.channels, spec_.freq);
    if (!stream) return;
    std::vector<uint8_t> converted;
    if (SDL_AudioStreamPut(stream, samples, static_cast<int>(count)) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        converted.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
        int got = SDL_AudioStreamGet(stream, converted.data(), static_cast<int>(converted.size()));
        converted.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    SDL_FreeAudioStream(stream);
    // A new sound starts now, as the kit's channel says; whatever of the last
    // one the device still holds is dropped so sound and clock stay together.
    SDL_ClearQueuedAudio(device_);
    if (!converted.empty()) SDL_QueueAudio(device_, converted.data(), static_cast<Uint32>(converted.size()));
    SDL_PauseAudioDevice(device_, 0);
    sounding_ = true;
}

void AudioOutput::stop() {
    if (device_) SDL_ClearQueuedAudio(device_);
}

int64_t AudioOutput::settle(int64_t now_ns) {
    if (!device_) return -1;
    if (uint32_t queued = SDL_GetQueuedAudioSize(device_); queued > 0) {
        // Still sounding: ask again when it should have played out.
        int64_t per_second = int64_t{spec_.freq} * spec_.channels * (SDL_AUDIO_BITSIZE(spec_.format) / 8);
        return int64_t{queued} * 1'000'000'000 / std::max<int64_t>(per_second, 1) + 1'000'000;
    }
    if (sounding_) {
        SDL_PauseAudioDevice(device_, 1);
        sounding_ = false;
        silent_since_ns_ = now_ns;
    }
    if (now_ns - silent_since_ns_ >= LingerNs) {
        close();
        return -1;
    }
    return silent_since_ns_ + LingerNs - now_ns;
}

void AudioOutput::close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    sounding_ = false;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

}  // namespace tessera::desktop
