// Keeps the kit's clock in step with the wall clock. The machine may run
// ahead (it is faster than the one it models): then the front end sleeps the
// difference. It may fall behind (a slow frame, a busy system): a little is
// made up by running without sleeping; more than MaxLagNs is written off, so
// the game never races to catch up in a burst.
#pragma once

#include <cstdint>

namespace kit::core {

class Pacer {
public:
    static constexpr int64_t MinSleepNs = 2'000'000;
    static constexpr int64_t MaxLagNs = 100'000'000;

    // The wall time (any steady clock, in ns) that corresponds to clock 0.
    explicit Pacer(int64_t wall_ns_at_clock_zero = 0) : origin_wall_ns_(wall_ns_at_clock_zero) {}

    // How long to sleep before the wall reaches `clock_ns`: 0 when the clock is
    // ahead by less than MinSleepNs (not worth a sleep) or behind. Falling
    // behind by more than MaxLagNs moves the reference so the clock counts as
    // on time from now on.
    int64_t sleep_before(int64_t clock_ns, int64_t wall_ns);

    // The kit clock time the wall time corresponds to, and back.
    int64_t clock_at(int64_t wall_ns) const { return wall_ns - origin_wall_ns_; }
    int64_t wall_at(int64_t clock_ns) const { return origin_wall_ns_ + clock_ns; }

private:
    int64_t origin_wall_ns_;
};

}  // namespace kit::core
