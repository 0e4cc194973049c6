// Sounds reach SDL's audio device converted to its format, and a sound
// stopped early is cut off. SDL's dummy driver stands in for a sound card.
#include "frontends/desktop/audio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using tessera::desktop::AudioOutput;

// Two seconds of a square wave at 8000 samples a second, as a voice file
// holds it: 8-bit unsigned, silence at 128.
std::vector<uint8_t> square_wave() {
    std::vector<uint8_t> samples(16000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 20) % 2 ? 200 : 56;
    return samples;
}

uint32_t bytes_per_second(const SDL_AudioSpec& spec) {
    return static_cast<uint32_t>(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
}

TEST(Audio, ASoundIsConvertedAndQueuedAndCutOffWhenStopped) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioOutput audio;
    std::vector<uint8_t> samples = square_wave();
    audio.play(samples.data(), static_cast<uint32_t>(samples.size()), 8000);
    ASSERT_TRUE(audio.playing_to_device());
    uint32_t two_seconds = 2 * bytes_per_second(audio.device_format());
    uint32_t queued = audio.queued_bytes();
    // The device plays on meanwhile, so what is left lies between nothing
    // and the whole sound in the device's format (a little over for the
    // converter's rounding).
    EXPECT_GT(queued, 0u);
    EXPECT_LE(queued, two_seconds + two_seconds / 100);

    // A new sound replaces what is left of the last one.
    audio.play(samples.data(), static_cast<uint32_t>(samples.size()), 8000);
    EXPECT_LE(audio.queued_bytes(), two_seconds + two_seconds / 100);

    audio.stop();
    EXPECT_EQ(audio.queued_bytes(), 0u);
}

// A device that has played out is paused at once and closed after a while
// of silence (SDL's audio thread runs while a device is open, paused or
// not); the next sound opens it again.
TEST(Audio, APlayedOutDeviceIsPausedThenClosedAndTheNextSoundOpensItAgain) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioOutput audio;
    EXPECT_EQ(audio.settle(0), -1);  // nothing open, nothing to do
    std::vector<uint8_t> samples(400, 200);  // 50 ms at 8000 a second
    audio.play(samples.data(), static_cast<uint32_t>(samples.size()), 8000);
    ASSERT_TRUE(audio.playing_to_device());
    EXPECT_FALSE(audio.paused());

    // The dummy device plays in real time: wait (bounded) until it is out.
    int64_t now = 0, again = 0;
    for (int tries = 0; tries < 200 && !audio.paused(); ++tries) {
        again = audio.settle(now);
        SDL_Delay(10);
        now += 10'000'000;
    }
    ASSERT_TRUE(audio.paused());
    EXPECT_TRUE(audio.playing_to_device());
    EXPECT_GT(again, 0);
    int64_t paused_at = now - 10'000'000;
    EXPECT_GT(audio.settle(paused_at + AudioOutput::LingerNs - 1), 0);
    EXPECT_TRUE(audio.playing_to_device());
    EXPECT_EQ(audio.settle(paused_at + AudioOutput::LingerNs), -1);
    EXPECT_FALSE(audio.playing_to_device());

    audio.play(samples.data(), static_cast<uint32_t>(samples.size()), 8000);
    EXPECT_TRUE(audio.playing_to_device());
    EXPECT_FALSE(audio.paused());
    EXPECT_GT(audio.queued_bytes(), 0u);
}

TEST(Audio, NoSoundDeviceMeansSilenceNotAnError) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioOutput audio;
    std::vector<uint8_t> samples = square_wave();
    audio.play(samples.data(), static_cast<uint32_t>(samples.size()), 8000);
    EXPECT_FALSE(audio.playing_to_device());
    EXPECT_EQ(audio.queued_bytes(), 0u);
    audio.stop();
    audio.close();
}

}  // namespace
