/*
 * Turns a starting time of day plus elapsed clock nanoseconds into a time of day, counting in
 * hundredths of a second and wrapping at midnight.
 */
#include "kit/core/time_of_day.h"

namespace kit::core {
namespace {

constexpr int64_t NsPerHundredth = 10'000'000;
constexpr int64_t HundredthsPerDay = 24 * 60 * 60 * 100;

}  // namespace

TimeOfDay time_of_day_after(const TimeOfDay& start, int64_t clock_ns) {
    const int64_t start_hundredths = ((start.hour * 60 + start.minute) * 60 + start.second) * 100 + start.hundredths;
    // Elapsed time is cut down to whole hundredths; e.g. 23:59:59.99 plus 20 ms gives (8639999 +
    // 2) % 8640000 = 1, read below as 00:00:00.01.
    const int64_t now = (start_hundredths + clock_ns / NsPerHundredth) % HundredthsPerDay;
    TimeOfDay time;
    time.hundredths = static_cast<uint8_t>(now % 100);
    time.second = static_cast<uint8_t>(now / 100 % 60);
    time.minute = static_cast<uint8_t>(now / 6000 % 60);
    time.hour = static_cast<uint8_t>(now / 360000);
    return time;
}

}  // namespace kit::core
