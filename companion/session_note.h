// The companion's note of a saved game, kept beside the session file: the
// moves on the way to the saved board, the moves taken back, the time, and
// whether the game may still set records, tied to the session file's exact
// bytes. A Load of that very record plays on from the note; a record without
// its note plays on from 0 moves and sets no record, since nothing shows how
// it was reached. The session file itself stays exactly the game's.
//
//   tessera-session-note 1
//   record 0300020002000100...     (the session file's bytes in hex)
//   time_ms 125000
//   counts 1
//   way 6 5 2 3
//   redo 9
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessera::companion {

// Beside the game's session file (SessionFileName of game/app/game_view.h)
// in the game's folder.
inline constexpr std::string_view SessionNoteName = "qorsave.companion";

struct SessionNote {
    std::string record;       // the session file's bytes when it was saved
    int64_t time_ms = 0;
    bool counts = true;       // the game may set records
    std::vector<int> way;     // tiles slid from the deal to the saved board
    std::vector<int> redo;    // tiles taken back, the last taken back last
    bool operator==(const SessionNote&) const = default;
};

std::string format_session_note(const SessionNote& note);
// Nothing for a text that is not a note (a damaged note is no note).
std::optional<SessionNote> parse_session_note(std::string_view text);

}  // namespace tessera::companion
