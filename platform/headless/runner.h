// The headless runner: plays a script against a game entry on a virtual clock.
#pragma once

#include <cstdint>
#include <string>

#include "app/game_view.h"

namespace kit::headless {

// What the runner needs of the program it plays.
struct Program {
    void (*entry)() = nullptr;               // runs the program; ends the process through the kit
    std::string (*dump_members)() = nullptr; // the program's state for dumps, as JSON object members
    // For the companion (--companion) and --shuffle: the game's view and its
    // random generator's seed. Null: the program has none, and those options
    // are refused.
    GameView (*game_view)() = nullptr;
    void (*seed_random)(uint32_t seed) = nullptr;
    void (*replace_picture)(uint8_t picture_index, const uint8_t* file, uint32_t size) = nullptr;
};

// Reads the options and the whole script, starts the kit with a headless
// host and calls the program's entry, which ends the process through the kit.
// Returns only when the options or the script are bad (status 2, the reason
// on standard error) or --help was asked for (0).
int run_headless(int argc, char** argv, const Program& program);
// A program without a game view.
int run_headless(int argc, char** argv, void (*entry)(), std::string (*dump_members)());

}  // namespace kit::headless
