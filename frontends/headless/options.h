// The runner's command line: its own options, then the game's arguments.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/host.h"
#include "kit/kit.h"

namespace tessera::headless {

struct Options {
    std::string script_path;       // empty: no script; "-": standard input
    kit::core::Settings settings;  // mouse, sound card and free memory
    kit::TimeOfDay start_time{12, 0, 0, 0};  // time of day at clock 0
    std::string printer_path;      // empty: the printer cannot be reached
    std::string sound_log_path;    // empty: no sound log
    std::string text_path;         // empty: no text screen at the end
    int64_t grace_ms = 10'000;
    // The companion beside the game (moves and time, keyboard play, peek,
    // hints, records), and where it keeps its records: empty keeps none.
    bool companion = false;
    std::string records_path;
    bool records_given = false;    // --records was given (else the user's state folder)
    // The random generator's state once the game has started: a fresh board
    // each run instead of the game's own sequence.
    bool shuffle_seeded = false;
    bool shuffle_fresh = false;    // seeded from the wall clock
    uint32_t shuffle_seed = 0;
    // --own-picture: an image that takes the place of the picture chosen at start.
    std::string own_picture_path;
    bool help = false;
    std::vector<std::string> game_arguments;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads argv[1..argc-1]. The options end at "--" or at the first argument that
// is not an option; everything after belongs to the game. Throws UsageError.
Options parse_options(int argc, const char* const* argv);

extern const char* const UsageText;

}  // namespace tessera::headless
