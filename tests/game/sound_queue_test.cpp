// The sound queue: sounds follow one another in order, never overlap, and
// drain silently without a card.
#include "media/sound_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "frame_machine.h"
#include "media/assets.h"

namespace {

constexpr int64_t Ms = 1'000'000;

class SoundQueueTest : public ::testing::Test {
protected:
    void Start(bool card) {
        kit::core::Settings settings;
        settings.sound_present = card;
        frame_test::Start_Graphics(host, settings);
        SoundQueue = PString();
        Init_Sound();
    }

    test::TestHost host;
};

TEST_F(SoundQueueTest, CardFoundAtStart) {
    Start(true);
    EXPECT_TRUE(SoundAvailable);
    Start(false);
    EXPECT_FALSE(SoundAvailable);
}

// The second code starts only after the first has ended, at the first pump
// after that moment.
TEST_F(SoundQueueTest, TwoCodesBackToBack) {
    Start(true);
    Queue_Sound(7);
    Queue_Sound(1);
    std::vector<int64_t> pumps;
    for (int i = 0; i < 200 && host.sounds.size() < 2; ++i) {
        pumps.push_back(kit::core::clock_ns());
        Play_Queued_Sound();
        kit::delay_ms(10);
    }
    ASSERT_EQ(host.sounds.size(), 2u);
    EXPECT_EQ(host.sounds[0].image_size, SoundTable[7].Size);
    EXPECT_EQ(host.sounds[1].image_size, SoundTable[1].Size);
    EXPECT_FALSE(host.sounds[0].early);
    ASSERT_GE(host.sounds[0].end_ns, 0);
    EXPECT_GE(host.sounds[1].start_ns, host.sounds[0].end_ns);

    // The pump that started the second sound is the first one after the end.
    size_t first_after_end = 0;
    while (pumps[first_after_end] < host.sounds[0].end_ns) ++first_after_end;
    EXPECT_EQ(first_after_end, pumps.size() - 1);
    EXPECT_GE(host.sounds[1].start_ns, pumps.back());
    EXPECT_EQ(SoundQueue.view(), "");
}

TEST_F(SoundQueueTest, PumpWhileBusyLeavesTheQueue) {
    Start(true);
    Queue_Sound(3);
    Queue_Sound(5);
    Play_Queued_Sound();
    Play_Queued_Sound();
    Play_Queued_Sound();
    EXPECT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(SoundQueue.view(), std::string_view("\x05", 1));
}

TEST_F(SoundQueueTest, WaitWithTheChannelIdleReturnsAtOnce) {
    Start(true);
    Queue_Sound(3);
    Queue_Sound(4);
    const int64_t before = kit::core::clock_ns();
    Wait_For_Sound();
    EXPECT_TRUE(host.sounds.empty());
    EXPECT_EQ(SoundQueue.view(), std::string_view("\x03\x04", 2));
    EXPECT_LT(kit::core::clock_ns() - before, 1 * Ms);
}

TEST_F(SoundQueueTest, WaitLastsUntilThePlayingSoundEnds) {
    Start(true);
    Queue_Sound(7);
    Queue_Sound(3);
    Play_Queued_Sound();
    Wait_For_Sound();
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_FALSE(host.sounds[0].early);
    EXPECT_GE(kit::core::clock_ns(), host.sounds[0].end_ns);
    EXPECT_EQ(kit::sound_status(kit::SoundChannel), 0);
    EXPECT_EQ(SoundQueue.view(), std::string_view("\x03", 1)) << "waiting starts no queued sound";
}

TEST_F(SoundQueueTest, WithoutACardOneCodeDrainsPerPump) {
    Start(false);
    Queue_Sound(3);
    Queue_Sound(6);
    Queue_Sound(2);
    Play_Queued_Sound();
    EXPECT_EQ(SoundQueue.view(), std::string_view("\x06\x02", 2));
    Play_Queued_Sound();
    Play_Queued_Sound();
    EXPECT_EQ(SoundQueue.view(), "");
    Play_Queued_Sound();
    EXPECT_EQ(SoundQueue.view(), "");
    EXPECT_TRUE(host.sounds.empty());
    Wait_For_Sound();  // returns at once without a card
}

TEST_F(SoundQueueTest, FullQueueLosesTheNewCode) {
    Start(true);
    for (int i = 0; i < 255; ++i) Queue_Sound(static_cast<uint8_t>(1 + i % 7));
    ASSERT_EQ(SoundQueue.length(), 255);
    const PString full = SoundQueue;
    Queue_Sound(5);
    EXPECT_EQ(SoundQueue.view(), full.view());
    // The oldest still comes first.
    Play_Queued_Sound();
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(host.sounds[0].image_size, SoundTable[1].Size);
    EXPECT_EQ(SoundQueue.length(), 254);
}

// The end of the program: if the channel is idle the last queued sound plays
// to its end; if a sound still plays, it is finished and nothing else starts.
TEST_F(SoundQueueTest, ExitSequenceWithTheChannelIdle) {
    Start(true);
    Queue_Sound(4);
    Play_Queued_Sound();
    Wait_For_Sound();
    UnInit_Sound();
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(host.sounds[0].image_size, SoundTable[4].Size);
    EXPECT_FALSE(host.sounds[0].early);
}

TEST_F(SoundQueueTest, ExitSequenceWhileASoundPlays) {
    Start(true);
    Queue_Sound(3);
    Play_Queued_Sound();
    kit::delay_ms(1000);
    Queue_Sound(4);
    Play_Queued_Sound();
    Wait_For_Sound();
    UnInit_Sound();
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(host.sounds[0].image_size, SoundTable[3].Size);
    EXPECT_FALSE(host.sounds[0].early);
}

TEST_F(SoundQueueTest, CloseStopsAPlayingSound) {
    Start(true);
    Queue_Sound(6);
    Play_Queued_Sound();
    UnInit_Sound();
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_TRUE(host.sounds[0].early);
}

// A code with no sound behind it is taken from the queue and lost; the
// channel stays idle, so the next code plays.
TEST_F(SoundQueueTest, CodeWithoutASoundIsLost) {
    Start(true);
    Queue_Sound(9);
    Queue_Sound(7);
    Play_Queued_Sound();
    EXPECT_TRUE(host.sounds.empty());
    EXPECT_EQ(kit::sound_status(kit::SoundChannel), 0);
    Play_Queued_Sound();
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(host.sounds[0].image_size, SoundTable[7].Size);
}

}  // namespace
