/*
 * Reads the host's clocks: a monotonic nanosecond count for pacing, and the local wall time split
 * into hour, minute, second and hundredths, which can also be written as fixed-width text.
 */
#include "frontends/desktop/wall_clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace tessera::desktop {

int64_t steady_now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

kit::TimeOfDay local_time_of_day() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    kit::TimeOfDay time;
    time.hour = static_cast<uint8_t>(local.tm_hour);
    time.minute = static_cast<uint8_t>(local.tm_min);
    // A leap second reads as the last second of the minute.
    time.second = static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    // Dividing nanoseconds by ten million gives hundredths 0..99; 123,456,789 ns gives 12.
    time.hundredths = static_cast<uint8_t>(now.tv_nsec / 10'000'000);
    return time;
}

std::string format_time_of_day(const kit::TimeOfDay& time) {
    char text[16];
    // Each field is taken modulo 100, so every part prints as exactly two digits and the text fits
    // its 16 bytes.
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%02u", unsigned{time.hour} % 100u, unsigned{time.minute} % 100u,
                  unsigned{time.second} % 100u, unsigned{time.hundredths} % 100u);
    return text;
}

}  // namespace tessera::desktop
