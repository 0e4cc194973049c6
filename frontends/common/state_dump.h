// The dump of the machine: the headless runner's dump files and the page's
// read-back are this one JSON object, so that the page's tests can compare
// the two. The machine's fields come first, then the program's state, then
// what is beside the game (the companion's status), each written by its owner
// with the one JSON writer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/app/tessera.h"
#include "kit/files/json_writer.h"

namespace tessera::frontends {

struct MachineView {
    int64_t clock_ns = 0;
    bool text_mode = false;
    int queue_count = 0;    // events waiting in the input queue
    int cursor_hidden = 0;  // the cursor's hide counter
};

// The machine as the kit's core has it now.
MachineView machine_now();

// Members of the dump's object, written into the object that is open.
using DumpMembers = std::function<void(files::JsonWriter& out)>;

// The game's state as members, in the game's order: PictureIndex, GridSize,
// Difficulty, TileWidth, TileHeight, MenuVisible, GameStarted, BlackIndex,
// GreyIndex, WhiteIndex, CurrentProc, ErrorMessage, SoundQueue,
// SoundAvailable, board ([column][row] of { Number, X, Y }), buttons
// ({ Key, Pressed, Enabled }) and menus ({ Key, Open, Items }). The game's
// strings are its own bytes, one \u00XX each above ASCII.
void write_game_state(files::JsonWriter& out, const GameStateDump& state);

// The dump: clock_ms, mode ("text" or "graphics"), queue_count and
// cursor_hidden, then the program's members, then those of what is beside
// the game (either may be empty). `indent` as JsonWriter's; the text ends
// with a line break.
std::string dump_json(const MachineView& machine, const DumpMembers& program, const DumpMembers& beside,
                      int indent = 0);

}  // namespace tessera::frontends
