// The sounds a run played, for --sound-log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessera::headless {

class SoundLog {
public:
    void started(int64_t now_ns, uint32_t image_size);
    // The channel plays one sound at a time: this ends the one started last.
    void stopped(int64_t now_ns);
    // One line per sound: "start_ms end_ms size". A sound still playing when
    // the run ends at `end_ns` stopped then.
    std::string text(int64_t end_ns) const;

private:
    struct Entry {
        int64_t start_ns;
        int64_t end_ns;  // -1 while playing
        uint32_t image_size;
    };
    std::vector<Entry> entries_;
};

}  // namespace tessera::headless
