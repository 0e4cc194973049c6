// What the headless runner needs of the program it plays: the game, or a
// small program of the tests'.
#pragma once

#include <cstdint>
#include <string>

#include "game/app/game_view.h"
#include "kit/files/json_writer.h"

namespace tessera::headless {

// What the runner needs of the program it plays.
struct Program {
    void (*entry)() = nullptr;               // runs the program; ends the process through the kit
    // The program's state for dumps: writes its members into the dump's open
    // object.
    void (*dump_state)(files::JsonWriter& out) = nullptr;
    // For the companion (--companion) and --shuffle: the game's view and its
    // random generator's seed. Null: the program has none, and those options
    // are refused.
    GameView (*game_view)() = nullptr;
    void (*seed_random)(uint32_t seed) = nullptr;
    void (*replace_picture)(uint8_t picture_index, const uint8_t* file, uint32_t size) = nullptr;
};

}  // namespace tessera::headless
