// The sound channel and the voice file reader it plays from.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "kit/core/clock.h"
#include "kit/core/internal.h"
#include "kit/core/voice.h"
#include "test_host.h"

namespace {

// A voice file image as the game's assets carry it: header, one sound block,
// terminator.
std::vector<uint8_t> voice_image(uint32_t samples, uint8_t time_constant = 166) {
    std::vector<uint8_t> image(26 + 6 + samples + 1);
    std::memcpy(image.data(), "Creative Voice File\x1A", 20);
    image[20] = 26;
    image[22] = 0x0A, image[23] = 0x01;
    image[24] = 0x29, image[25] = 0x11;
    const uint32_t length = samples + 2;
    image[26] = 1;
    image[27] = uint8_t(length), image[28] = uint8_t(length >> 8), image[29] = uint8_t(length >> 16);
    image[30] = time_constant;
    image[31] = 0;
    for (uint32_t i = 0; i < samples; ++i) image[32 + i] = uint8_t(128 + i % 7);
    image.back() = 0;  // terminator block
    return image;
}

kit::SoundRequest request_for(const std::vector<uint8_t>& image) {
    kit::SoundRequest request;
    request.Tag = kit::SoundRequestTag;
    request.Channel = kit::SoundChannel;
    request.Size = static_cast<uint32_t>(image.size());
    request.Data = image.data();
    return request;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override { start(true); }
    void start(bool sound_present) {
        kit::core::Settings settings;
        settings.sound_present = sound_present;
        kit::core::start(host, settings, 0, nullptr);
    }
    test::TestHost host;
};

TEST_F(SoundTest, VoiceIsBusyForItsSamplesOverItsRate) {
    ASSERT_EQ(kit::sound_detect(), kit::Ok);
    ASSERT_EQ(kit::sound_init(1), kit::Ok);
    auto image = voice_image(11136);  // sound 1 of the game: 11136 samples at 11,111 a second
    auto request = request_for(image);
    ASSERT_EQ(kit::play_sound(request, 0, 1, 1), kit::Ok);
    const int64_t started = kit::core::clock_ns();
    const int64_t length = int64_t(11136) * 90'000;  // time constant 166: 90 microseconds a sample
    EXPECT_EQ(kit::core::sound_deadline_ns(), started + length);
    EXPECT_EQ(request.Passes, 1);
    EXPECT_EQ(request.Position, 0u);
    EXPECT_EQ(request.StartPosition, 0u);

    while (kit::sound_status(kit::SoundChannel) != 0) {
    }
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(host.sounds[0].start_ns, started);
    EXPECT_EQ(host.sounds[0].end_ns, started + length);
    EXPECT_FALSE(host.sounds[0].early);
    EXPECT_EQ(host.sounds[0].image_size, image.size());
    EXPECT_EQ(request.Passes, 0) << "the pass was played";
    EXPECT_EQ(request.Position, 11136u);
    EXPECT_EQ(kit::core::sound_deadline_ns(), INT64_MAX);
}

TEST_F(SoundTest, RateFollowsTheTimeConstant) {
    struct Case {
        uint8_t time_constant;
        uint32_t rate;
    };
    for (Case c : {Case{166, 11111}, Case{156, 10000}, Case{0, 3906}, Case{255, 1000000}})
        EXPECT_EQ(kit::core::voice_rate(c.time_constant), c.rate) << int(c.time_constant);
}

TEST_F(SoundTest, CloseStopsThePlayingSoundEarlyAndIsHarmlessWhenRepeated) {
    ASSERT_EQ(kit::sound_init(1), kit::Ok);
    auto image = voice_image(20000);
    auto request = request_for(image);
    ASSERT_EQ(kit::play_sound(request, 0, 1, 1), kit::Ok);
    kit::delay_ms(100);
    EXPECT_NE(kit::sound_status(kit::SoundChannel), 0);
    const int64_t closed_at = kit::core::clock_ns();
    EXPECT_EQ(kit::sound_close(1), kit::Ok);
    EXPECT_EQ(kit::sound_status(kit::SoundChannel), 0);
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_TRUE(host.sounds[0].early);
    EXPECT_GE(host.sounds[0].end_ns, closed_at);
    EXPECT_LT(host.sounds[0].end_ns, host.sounds[0].start_ns + int64_t(20000) * 90'000);
    EXPECT_EQ(request.Position, uint32_t((host.sounds[0].end_ns - host.sounds[0].start_ns) / 90'000));

    EXPECT_EQ(kit::sound_close(1), kit::Ok);
    EXPECT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(kit::play_sound(request, 0, 1, 1), kit::ErrNoDevice) << "closed until the next init";
}

TEST_F(SoundTest, PlayWithoutReturnWaitsForTheEnd) {
    ASSERT_EQ(kit::sound_init(1), kit::Ok);
    auto image = voice_image(1000, 156);
    auto request = request_for(image);
    const int64_t before = kit::core::clock_ns();
    ASSERT_EQ(kit::play_sound(request, 0, 1, 0), kit::Ok);
    EXPECT_GE(kit::core::clock_ns(), before + 1000 * 100'000);
    EXPECT_EQ(kit::sound_status(kit::SoundChannel), 0);
}

TEST_F(SoundTest, NoCardNoSound) {
    start(false);
    EXPECT_EQ(kit::sound_detect(), kit::ErrNoDevice);
    EXPECT_EQ(kit::sound_init(1), kit::ErrNoDevice);
    auto image = voice_image(100);
    auto request = request_for(image);
    EXPECT_EQ(kit::play_sound(request, 0, 1, 1), kit::ErrNoDevice);
    EXPECT_EQ(kit::sound_status(kit::SoundChannel), 0);
    EXPECT_TRUE(host.sounds.empty());
}

TEST_F(SoundTest, ChannelCodes) {
    ASSERT_EQ(kit::sound_init(1), kit::Ok);
    EXPECT_EQ(kit::sound_init(0), kit::ErrArgument);
    EXPECT_EQ(kit::sound_status(0x0001), 0);
    EXPECT_EQ(kit::sound_status(0x0101), 0);
    EXPECT_LT(kit::sound_status(0x0201), 0);
    EXPECT_LT(kit::sound_status(0x0000), 0);
}

TEST_F(SoundTest, MalformedRequestsAndImagesAreRefusedAndLeaveTheChannelIdle) {
    ASSERT_EQ(kit::sound_init(1), kit::Ok);
    struct Case {
        const char* what;
        void (*spoil)(std::vector<uint8_t>& image, kit::SoundRequest& request);
        uint32_t start = 0;
        uint16_t passes = 1;
    };
    const Case cases[] = {
        {"wrong tag", [](auto&, kit::SoundRequest& r) { r.Tag = 0xCA23; }},
        {"wrong channel", [](auto&, kit::SoundRequest& r) { r.Channel = 0x0102; }},
        {"no data", [](auto&, kit::SoundRequest& r) { r.Data = nullptr; }},
        {"signature", [](std::vector<uint8_t>& i, auto&) { i[0] = 'c'; }},
        {"signature end byte", [](std::vector<uint8_t>& i, auto&) { i[19] = 0; }},
        {"first block inside the header", [](std::vector<uint8_t>& i, auto&) { i[20] = 25; }},
        {"first block past the end", [](std::vector<uint8_t>& i, auto&) { i[20] = 0xFF, i[21] = 0xFF; }},
        {"not a sound block", [](std::vector<uint8_t>& i, auto&) { i[26] = 2; }},
        {"terminator first", [](std::vector<uint8_t>& i, auto&) { i[26] = 0; }},
        {"block longer than the image", [](std::vector<uint8_t>& i, auto&) { i[29] = 1; }},
        {"no samples", [](std::vector<uint8_t>& i, auto&) { i[27] = 2, i[28] = 0; }},
        {"packed samples", [](std::vector<uint8_t>& i, auto&) { i[31] = 1; }},
        {"size cuts the header", [](auto&, kit::SoundRequest& r) { r.Size = 25; }},
        {"size cuts the block", [](auto&, kit::SoundRequest& r) { r.Size = 40; }},
        {"start past the samples", [](auto&, auto&) {}, 100},
        {"endless passes", [](auto&, auto&) {}, 0, 0},
    };
    for (const Case& c : cases) {
        auto image = voice_image(100);
        auto request = request_for(image);
        c.spoil(image, request);
        EXPECT_LT(kit::play_sound(request, c.start, c.passes, 1), 0) << c.what;
        EXPECT_EQ(kit::sound_status(kit::SoundChannel), 0) << c.what;
        EXPECT_EQ(kit::core::sound_deadline_ns(), INT64_MAX) << c.what;
    }
    EXPECT_TRUE(host.sounds.empty());
}

TEST_F(SoundTest, ARefusedRequestStillEndsThePlayingSound) {
    ASSERT_EQ(kit::sound_init(1), kit::Ok);
    auto image = voice_image(5000);
    auto request = request_for(image);
    ASSERT_EQ(kit::play_sound(request, 0, 1, 1), kit::Ok);
    auto bad = request_for(image);
    bad.Tag = 0;
    EXPECT_LT(kit::play_sound(bad, 0, 1, 1), 0);
    EXPECT_EQ(kit::sound_status(kit::SoundChannel), 0);
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_TRUE(host.sounds[0].early);
}

// Random images around a valid one: every image is either refused or read
// as a block lying wholly inside it, and the channel agrees with the reader.
TEST_F(SoundTest, VoiceReaderStaysInsideRandomImages) {
    ASSERT_EQ(kit::sound_init(1), kit::Ok);
    std::mt19937 random(20240611);
    const auto valid = voice_image(64);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<uint8_t> image = valid;
        switch (random() % 4) {
        case 0:  // a few bytes changed
            for (int n = random() % 4 + 1; n > 0; --n) image[random() % image.size()] = uint8_t(random());
            break;
        case 1:  // header fields set to random values
            image[20 + random() % 12] = uint8_t(random());
            break;
        case 2:  // cut short
            image.resize(random() % image.size());
            break;
        default:  // random bytes behind a valid signature
            image.resize(random() % 80);
            for (auto& byte : image) byte = uint8_t(random());
            if (image.size() >= 20) std::memcpy(image.data(), "Creative Voice File\x1A", 20);
            break;
        }
        kit::core::VoiceBlock block;
        int parsed = kit::core::parse_voice(image.data(), uint32_t(image.size()), block);
        if (parsed == kit::Ok) {
            ++accepted;
            ASSERT_GT(block.count, 0u);
            ASSERT_GE(block.samples, image.data() + 32);
            ASSERT_LE(block.samples + block.count, image.data() + image.size());
        } else {
            ASSERT_EQ(parsed, kit::ErrFormat);
        }
        auto request = request_for(image);
        int played = kit::play_sound(request, 0, 1, 1);
        ASSERT_EQ(played == kit::Ok, parsed == kit::Ok);
        ASSERT_EQ(kit::core::sound_deadline_ns() != INT64_MAX, parsed == kit::Ok);
        kit::sound_close(1);
        kit::sound_init(1);
    }
    EXPECT_GT(accepted, 100) << "the mutations also produce images that play";
}

}  // namespace
