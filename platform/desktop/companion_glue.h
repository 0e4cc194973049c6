// The companion in the window (companion/companion.h): moves and time in the
// title, the arrow keys, peeking with Tab or the middle button, hints with H,
// records in $XDG_STATE_HOME/tessera. The host hands it what it needs from its
// own calls (service, idle), shows its layer over the frame and its title.
// TESSERA_COMPANION=0 turns it off; TESSERA_SHUFFLE=fresh deals new boards
// each launch, with or without it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_view.h"
#include "companion/companion.h"
#include "platform/desktop/folders.h"

namespace kit::desktop {

// What main hands over of the game (this library does not link it).
struct GameHooks {
    GameView (*view)() = nullptr;
    void (*seed_random)(uint32_t seed) = nullptr;
};

struct CompanionSettings {
    bool on = true;                        // TESSERA_COMPANION=0: off
    std::string records_path;              // empty: no records kept
    std::optional<uint32_t> shuffle_seed;  // TESSERA_SHUFFLE=fresh
};

// Reads TESSERA_COMPANION, TESSERA_SHUFFLE and the state folder. A value not
// understood adds a line to `problems` and the default is kept.
CompanionSettings companion_settings(const Environment& environment, std::vector<std::string>& problems);

class CompanionGlue {
public:
    CompanionGlue(CompanionSettings settings, GameHooks hooks);

    // How the companion's presses reach the machine: the host's own way, so
    // that they are recorded and replay like the player's clicks.
    void set_press(std::function<void(int x, int y)> press) { press_ = std::move(press); }

    // The host's call: seeds the generator the first time when asked, then
    // lets the companion look at the game.
    void look(int64_t clock_ns);
    void game_waiting();
    uint64_t presses_given() const;

    // Input, in the order the player gave it. key_down answers whether the
    // companion took the key (then the game must not see it).
    bool key_down(uint16_t key_word);
    void key_up(uint16_t key_word);
    void middle_button(bool down);
    void pointer_at(int x, int y);
    void block_moved(int x1, int y1, int x2, int y2, int dx, int dy);

    // The screen with the companion's layer over it, or null when nothing is
    // drawn over it (or in text mode).
    const uint8_t* layer(int64_t clock_ns);
    // Whether what layer() would draw differs from what it drew last.
    bool layer_changed(int64_t clock_ns) const;
    // The window's title, when it differs from the one last given.
    std::optional<std::string> new_title(int64_t clock_ns);
    // The next clock time at which the title or the layer changes by itself.
    int64_t next_change_ns(int64_t clock_ns) const;
    // The solver is working on a hint right now.
    bool thinking() const;

private:
    struct Shown {
        bool drawn = false;
        bool peek = false;
        int hint = 0;
        bool operator==(const Shown&) const = default;
    };
    Shown shown_at(int64_t clock_ns) const;

    GameHooks hooks_;
    std::optional<uint32_t> seed_;
    std::unique_ptr<tessera::companion::Companion> companion_;
    std::function<void(int x, int y)> press_;
    std::vector<uint8_t> layer_;
    Shown shown_;
    std::string title_;
};

}  // namespace kit::desktop
