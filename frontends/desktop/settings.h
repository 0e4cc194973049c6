// The desktop front end's own settings. The command line belongs to the game,
// so everything here comes from TESSERA_* environment variables.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessera::desktop {

struct DesktopSettings {
    int window_scale = 3;          // TESSERA_SCALE: the window opens at this many times 320 x 240
    bool start_fullscreen = false; // TESSERA_FULLSCREEN=1
    bool four_by_three = true;     // TESSERA_ASPECT=0 shows square pixels (320:200)
    double speed = 1.0;            // TESSERA_SPEED: divides the cost of the machine's work
    bool sound_present = true;     // TESSERA_SOUND=0: no sound card is found
    // TESSERA_PRINTER: a file, device or FIFO to append printed bytes to; none
    // means the system's `lp` command.
    std::optional<std::string> printer_path;
    // TESSERA_RECORD: where the run's input is written as a headless script.
    std::optional<std::string> record_path;
    bool companion = true;                 // TESSERA_COMPANION=0: the game alone
    bool gamepad = true;                   // TESSERA_GAMEPAD=0: no gamepad is read
    std::optional<uint32_t> shuffle_seed;  // TESSERA_SHUFFLE=fresh: new boards each launch
    // TESSERA_PICTURE=FILE: the player's own picture, for this run and the next;
    // TESSERA_PICTURE=builtin: back to the built-in pictures.
    std::optional<std::string> own_picture_path;
    bool built_in_pictures = false;
};

constexpr int MinWindowScale = 1;
constexpr int MaxWindowScale = 16;
constexpr double MinSpeed = 0.01;
constexpr double MaxSpeed = 100.0;

struct ParsedSettings {
    DesktopSettings settings;
    // One line for each variable whose value was not understood and was
    // replaced by its default.
    std::vector<std::string> problems;
    // Whether the window's size or full screen was asked for (and understood):
    // then it wins over what the last run left.
    bool asked_scale = false;
    bool asked_fullscreen = false;
};

// `lookup` returns a variable's value, or nullptr when it is not set.
ParsedSettings parse_settings(const std::function<const char*(const char*)>& lookup);

}  // namespace tessera::desktop
