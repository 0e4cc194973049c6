/*
 * Computes the front end's sleep from one clock-to-wall offset.
 */
#include "kit/core/pacer.h"

namespace kit::core {

int64_t Pacer::sleep_before(int64_t clock_ns, int64_t wall_ns) {
    int64_t ahead = wall_at(clock_ns) - wall_ns;
    if (ahead >= MinSleepNs) return ahead;
    // Behind by over MaxLagNs, say 150 ms: the origin moves so wall_at(clock_ns) equals wall_ns.
    if (-ahead > MaxLagNs) origin_wall_ns_ = wall_ns - clock_ns;
    return 0;
}

}  // namespace kit::core
