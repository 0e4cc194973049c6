// The time of day a front end tells the game: its start moved on by the
// clock, carrying hundredths into seconds and so on, and wrapping at midnight.
#include "kit/core/time_of_day.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr int64_t Ms = 1'000'000;

TEST(TimeOfDayTest, TheStartMovesOnWithTheClock) {
    struct Case {
        kit::TimeOfDay start;
        int64_t clock_ns;
        kit::TimeOfDay expected;
    };
    const Case cases[] = {
        {{12, 0, 0, 0}, 0, {12, 0, 0, 0}},
        {{12, 0, 0, 0}, 9 * Ms, {12, 0, 0, 0}},           // under a hundredth: not yet
        {{12, 0, 0, 99}, 10 * Ms, {12, 0, 1, 0}},         // hundredths carry into seconds
        {{9, 59, 59, 50}, 1'500 * Ms, {10, 0, 1, 0}},      // and on into minutes and hours
        {{23, 59, 59, 99}, 20 * Ms, {0, 0, 0, 1}},        // past midnight
        {{0, 0, 0, 0}, 86'400'000 * Ms, {0, 0, 0, 0}},    // a whole day round
    };
    for (const Case& c : cases) {
        const kit::TimeOfDay t = kit::core::time_of_day_after(c.start, c.clock_ns);
        EXPECT_EQ((std::array{t.hour, t.minute, t.second, t.hundredths}),
                  (std::array{c.expected.hour, c.expected.minute, c.expected.second, c.expected.hundredths}))
            << "from " << int(c.start.hour) << ":" << int(c.start.minute) << " after " << c.clock_ns / Ms << " ms";
    }
}

}  // namespace
