// Dumps: the runner's view of the machine and the game's state, as one JSON
// object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>


namespace tessera::headless {

struct MachineView {
    int64_t clock_ns = 0;
    bool text_mode = false;
    int queue_count = 0;    // events waiting in the input queue
    int cursor_hidden = 0;  // the cursor's hide counter
};

// The dump's text: the runner's fields (clock_ms, mode, queue_count,
// cursor_hidden) followed by the game's members, given as JSON object members
// without the braces. Game members that do not read as JSON are kept as a
// string in "game_state_text", with the reason in "game_state_error", so that
// the file is JSON whatever the game wrote.
std::string dump_json(const MachineView& machine, std::string_view game_members);

}  // namespace tessera::headless
