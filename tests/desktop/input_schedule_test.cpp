// Input from the window reaches the machine at the whole millisecond a replay
// would hand it over.
#include "frontends/desktop/input_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tessera::desktop::InputSchedule;
using tessera::desktop::TimedInput;

// Nanoseconds in one millisecond; every time in these tests is in nanoseconds.
constexpr int64_t Ms = 1'000'000;

TEST(InputSchedule, InputIsDueAtTheWholeMillisecondAfterItWasTaken) {
    struct Case {
        int64_t taken_ns, due_ns;
    };
    // Strictly after: input taken exactly on a millisecond waits for the next,
    // as the call that took it may not be the first one at that clock time.
    const Case cases[] = {{0, 1 * Ms}, {1, 1 * Ms}, {Ms - 1, Ms}, {Ms, 2 * Ms}, {1234 * Ms + 567, 1235 * Ms}};
    // Each case is checked twice: through the static due_after and through a fresh schedule whose
    // only input was taken at that time.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(InputSchedule::due_after(cases[i].taken_ns), cases[i].due_ns);
        InputSchedule schedule;
        schedule.taken_at(cases[i].taken_ns);
        // Only the due time is checked here, so the key word itself does not matter.
        schedule.key_typed(0x011B);
        EXPECT_EQ(schedule.next_due(), cases[i].due_ns);
    }
}

TEST(InputSchedule, NothingIsHandedOverBeforeItIsDueAndEverythingInOrder) {
    InputSchedule schedule;
    // An empty schedule has no due time at all.
    EXPECT_FALSE(schedule.next_due().has_value());
    // taken_at stamps every input that follows: the move and buttons are due at 11 ms, the key,
    // taken at 11 ms + 2, at 12 ms.
    schedule.taken_at(10 * Ms + 400);
    schedule.pointer_moved(7, 8);
    schedule.buttons_changed(1);
    schedule.taken_at(11 * Ms + 2);
    schedule.key_typed(0x1C0D);

    // One nanosecond before the first due time nothing is handed over.
    EXPECT_TRUE(schedule.take_due(11 * Ms - 1).empty());
    // At 11 ms + 5 the first two inputs are due but the key, due at 12 ms, stays queued.
    std::vector<TimedInput> first = schedule.take_due(11 * Ms + 5);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].kind, TimedInput::Kind::Move);
    EXPECT_EQ(first[0].x, 7);
    EXPECT_EQ(first[0].y, 8);
    EXPECT_EQ(first[0].due_ns, 11 * Ms);
    EXPECT_EQ(first[1].kind, TimedInput::Kind::Buttons);
    EXPECT_EQ(first[1].buttons, 1);
    EXPECT_EQ(schedule.next_due(), 12 * Ms);

    // A time well past everything takes the rest, after which the schedule is empty.
    std::vector<TimedInput> second = schedule.take_due(50 * Ms);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].kind, TimedInput::Kind::Key);
    EXPECT_EQ(second[0].key_word, 0x1C0D);
    EXPECT_EQ(second[0].due_ns, 12 * Ms);
    EXPECT_TRUE(schedule.empty());
}

TEST(InputSchedule, ReleasesAndTheMiddleButtonKeepTheirPlace) {
    InputSchedule schedule;
    EXPECT_FALSE(schedule.last_point().has_value());
    // One taken_at at 3 ms covers all five inputs, so all are due together at 4 ms and come back
    // in the order given.
    schedule.taken_at(3 * Ms);
    schedule.key_typed(0x0F09);
    schedule.pointer_moved(7, 8);
    schedule.middle_button(true);
    schedule.key_released(0x0F09);
    schedule.middle_button(false);
    // last_point gives the latest queued move; once the move is taken it is gone again.
    EXPECT_EQ(schedule.last_point(), (std::pair{7, 8}));
    std::vector<TimedInput> due = schedule.take_due(4 * Ms);
    ASSERT_EQ(due.size(), 5u);
    EXPECT_EQ(due[0].kind, TimedInput::Kind::Key);
    EXPECT_EQ(due[1].kind, TimedInput::Kind::Move);
    EXPECT_EQ(due[2].kind, TimedInput::Kind::Middle);
    EXPECT_TRUE(due[2].down);
    EXPECT_EQ(due[3].kind, TimedInput::Kind::KeyRelease);
    EXPECT_EQ(due[3].key_word, 0x0F09);
    EXPECT_EQ(due[4].kind, TimedInput::Kind::Middle);
    EXPECT_FALSE(due[4].down);
    EXPECT_FALSE(schedule.last_point().has_value());
}

}  // namespace
