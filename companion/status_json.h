// The companion's status as JSON: the one form of it that the headless
// runner's dumps, the page's read-back and the page's buttons and status line
// all read.
#pragma once

#include <string>

#include "companion/companion.h"
#include "kit/files/json_writer.h"

namespace tessera::companion {

// The status as members of the object that is open: moves, time_ms, game_on,
// board_play, won, title, peek, hint_tile, side and tiles (the board's rows of
// home numbers, 0 for the gap), thinking, can_undo, numbers (the tiles'
// numbers shown), to_go_shown, to_go (the moves still to go, -1 when not shown
// or not known yet), to_go_exact (no way is shorter), records_file and records
// (an array of { picture, size, moves, time_ms }).
void write_status(files::JsonWriter& out, const Status& status);

// The same as one JSON object on one line.
std::string status_json(const Status& status);

}  // namespace tessera::companion
