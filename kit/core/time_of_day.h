// The time of day a front end tells the game: the time it started at, moved
// on by the kit's clock. A replay that starts from the recorded time of day
// then reads the same times as the run it replays, whatever the wall says.
#pragma once

#include <cstdint>

#include "kit/kit.h"

namespace kit::core {

// `start` advanced by `clock_ns`, wrapping at midnight.
TimeOfDay time_of_day_after(const TimeOfDay& start, int64_t clock_ns);

}  // namespace kit::core
