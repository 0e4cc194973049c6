// The real machine's time: a steady clock for pacing, and the local time of
// day the game reads.
#pragma once

#include <cstdint>
#include <string>

#include "kit/kit.h"

namespace tessera::desktop {

// Nanoseconds of a monotonic clock; only differences mean anything.
int64_t steady_now_ns();

kit::TimeOfDay local_time_of_day();

// "HH:MM:SS.hh", as tessera-headless takes it.
std::string format_time_of_day(const kit::TimeOfDay& time);

}  // namespace tessera::desktop
