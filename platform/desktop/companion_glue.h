// The companion in the window (companion/front_end.h): moves and time in the
// title, the arrow keys, peeking with Tab or the middle button, hints with H,
// records in $XDG_STATE_HOME/tessera. The host hands it what it needs from its
// own calls (service, idle), shows its layer over the frame and its title.
// TESSERA_COMPANION=0 turns it off; TESSERA_SHUFFLE=fresh deals new boards
// each launch, with or without it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "companion/front_end.h"
#include "platform/desktop/folders.h"

namespace kit::desktop {

using tessera::companion::GameHooks;

struct CompanionSettings {
    bool on = true;                        // TESSERA_COMPANION=0: off
    std::string records_path;              // empty: no records kept
    std::optional<uint32_t> shuffle_seed;  // TESSERA_SHUFFLE=fresh
};

// Reads TESSERA_COMPANION, TESSERA_SHUFFLE and the state folder. A value not
// understood adds a line to `problems` and the default is kept.
CompanionSettings companion_settings(const Environment& environment, std::vector<std::string>& problems);

// The window's companion: a hint that comes while the game waits for input
// wakes the window, so that it shows at once.
class CompanionGlue : public tessera::companion::FrontEnd {
public:
    CompanionGlue(const CompanionSettings& settings, GameHooks hooks);

    // The window is about to go: a hint that comes from now on wakes nothing
    // (waking a window that is being destroyed is an error of the display's).
    static void window_closing();
};

}  // namespace kit::desktop
