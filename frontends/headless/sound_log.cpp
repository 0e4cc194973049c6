/*
 * Records each sound as a start time, an end time and a size, then prints them one per line in
 * milliseconds.
 */
#include "frontends/headless/sound_log.h"

#include "kit/core/clock.h"

namespace tessera::headless {

void SoundLog::started(int64_t now_ns, uint32_t image_size) { entries_.push_back({now_ns, -1, image_size}); }

void SoundLog::stopped(int64_t now_ns) {
    // A stop with nothing playing, or after the last sound already stopped, changes nothing.
    if (!entries_.empty() && entries_.back().end_ns < 0) entries_.back().end_ns = now_ns;
}

std::string SoundLog::text(int64_t end_ns) const {
    std::string text;
    for (const Entry& entry : entries_) {
        int64_t stopped_ns = entry.end_ns < 0 ? end_ns : entry.end_ns;
        // Times are divided down to whole milliseconds, truncating.
        text += std::to_string(entry.start_ns / kit::core::NsPerMs) + " " +
                std::to_string(stopped_ns / kit::core::NsPerMs) + " " + std::to_string(entry.image_size) + "\n";
    }
    return text;
}

}  // namespace tessera::headless
