// The window's title: the program's name, and while a game is on its picture,
// difficulty, moves and time; after a win the result and the records.
//
//   Tessera
//   Tessera - Rocks, Hard - 34 moves - 2:05
//   Tessera - Rocks, Hard - 34 moves - 2:05 - thinking
//   Tessera - Rocks, Hard - 34 moves - 2:05 - near-shortest
//   Tessera - Rocks, Hard - 34 moves - 2:05 - 12 to go
//   Tessera - Rocks, Mind Boggling - 34 moves - 2:05 - 60 or fewer to go
//   Tessera - Rocks, Hard - solved in 34 moves, 2:05 - shortest 22
//   Tessera - Rocks, Mind Boggling - solved in 140 moves, 9:05 - 96 or fewer
//   Tessera - beach.jpg, Hard - 12 moves - 0:40
//   Tessera - Rocks, Hard - solved in 34 moves, 2:05 - best 30 moves, 1:48
//   Tessera - Rocks, Hard - solved in 28 moves, 2:05 - best 28 moves (new), 1:48
//   Tessera - Rocks, Hard - 3 moves - 0:10 - loaded, no records
//   Tessera - Rocks, Hard - solved in 34 moves, 2:05 - records not kept: another Tessera is writing them
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "companion/moves_to_go.h"
#include "companion/records.h"

namespace tessera::companion {

// A name the player gave is cut after this many characters in a title, whose
// room is the rest's too.
inline constexpr size_t LongestNameShown = 64;

// "Earth", "Rocks", "Grass", or "picture N".
std::string picture_name(int picture);
// By tiles per side: "Easy", "Hard", "Mind Boggling".
std::string difficulty_name(int side);
// Whole seconds as m:ss, or h:mm:ss from an hour on.
std::string clock_text(int64_t ms);
// "1 move", "34 moves".
std::string moves_text(int moves);

struct TitleFacts {
    bool showing = false;   // a game is on or was just won
    bool won = false;
    bool thinking = false;  // the solver is working on a hint
    bool near_shortest = false;  // the hint shown is of a way not known to be shortest
    bool counts = true;     // the game may set records (false: loaded without its note)
    int picture = 0;
    std::string picture_name;  // the player's own picture's (shown clean, cut at 64 characters), or empty for the built-in name
    int side = 0;
    int moves = 0;
    int64_t time_ms = 0;
    std::optional<Best> best;        // after a win: the records, this game included
    Improvement improved;            // what this game changed of them
    bool records_busy = false;       // after a win: another copy held the records, so it is not kept
    // After a win: the shortest way from the board dealt, or the shortest the
    // solver found (shortest_known false: the true one may be shorter).
    std::optional<int> shortest_moves;
    bool shortest_known = false;
    // During a game, when the player asked for it (M): the moves still to
    // go, or nothing while they are being thought out.
    bool to_go_shown = false;
    std::optional<ToGo> to_go;
};

std::string title_text(const TitleFacts& facts);

}  // namespace tessera::companion
