// Pacing the kit's clock against the wall.
#include "kit/core/pacer.h"

#include <gtest/gtest.h>

namespace {

using kit::core::Pacer;

constexpr int64_t Ms = 1'000'000;

TEST(Pacer, SleepsOnlyWhenAheadByMoreThanASliver) {
    Pacer pacer(1000 * Ms);
    EXPECT_EQ(pacer.sleep_before(10 * Ms, 1005 * Ms), 5 * Ms);
    EXPECT_EQ(pacer.sleep_before(10 * Ms, 1009 * Ms), 0);   // 1 ms ahead: not worth a sleep
    EXPECT_EQ(pacer.sleep_before(10 * Ms, 1010 * Ms), 0);
}

TEST(Pacer, MakesUpASmallLagButWritesOffALargeOne) {
    Pacer pacer(0);
    EXPECT_EQ(pacer.sleep_before(0, 90 * Ms), 0);
    EXPECT_EQ(pacer.clock_at(90 * Ms), 90 * Ms);    // 90 ms behind: still owed
    EXPECT_EQ(pacer.sleep_before(0, 250 * Ms), 0);
    EXPECT_EQ(pacer.clock_at(250 * Ms), 0);         // written off: on time from now
    EXPECT_EQ(pacer.sleep_before(20 * Ms, 250 * Ms), 20 * Ms);
}

TEST(Pacer, ConvertsBetweenClockAndWall) {
    Pacer pacer(5000 * Ms);
    EXPECT_EQ(pacer.wall_at(20 * Ms), 5020 * Ms);
    EXPECT_EQ(pacer.clock_at(5020 * Ms), 20 * Ms);
}

}  // namespace
