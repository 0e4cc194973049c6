// What a front end keeps of the companion beside its host: the one seeding
// of the game's generator, the companion itself, and what it shows of it (the
// layer over the frame, the title), told when they change. The front end
// calls it from its host's calls, as companion.h says, and adds only its own
// plumbing (where keys and presses come from, how a title is set).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/game_view.h"
#include "companion/companion.h"

namespace tessera::companion {

// What the front end's main hands over of the game (front-end libraries do
// not link it).
struct GameHooks {
    GameView (*view)() = nullptr;
    void (*seed_random)(uint32_t seed) = nullptr;
};

class FrontEnd {
public:
    // `companion` unset: no companion, only the seeding (when `seed` is given).
    FrontEnd(std::optional<Options> companion, std::optional<uint32_t> seed, GameHooks hooks, std::ostream& errors);

    bool on() const { return companion_ != nullptr; }
    // How the companion's presses reach the machine, when not through the
    // kit directly: the front end's own way (a recorder sees them).
    void set_press(std::function<void(int x, int y)> press);

    // The host's call: seeds the generator the first time when asked, then
    // lets the companion look at the game.
    void look(int64_t clock_ns);
    void game_waiting();
    uint64_t presses_given() const;

    bool key_down(uint16_t key_word);
    void key_up(uint16_t key_word);
    void middle_button(bool down);
    void pointer_at(int x, int y);
    void block_moved(int x1, int y1, int x2, int y2, int dx, int dy);
    // A hint's answer from a solver outside the program (Options::post_hint).
    void hint_delivered(HintAnswer answer);

    // The screen with the companion's layer over it, or null when nothing is
    // drawn over it (or in text mode).
    const uint8_t* layer(int64_t clock_ns);
    // Whether what layer() would draw differs from what it drew last.
    bool layer_changed(int64_t clock_ns) const;
    // The title, when it differs from the one last given.
    std::optional<std::string> new_title(int64_t clock_ns);
    int64_t next_change_ns(int64_t clock_ns) const;
    // The solver is working on a hint right now.
    bool thinking() const;
    // Null when off.
    const Companion* companion() const { return companion_.get(); }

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
    std::unique_ptr<Companion> companion_;
    std::vector<uint8_t> layer_;
    Shown shown_;
    std::string title_;
};

}  // namespace tessera::companion
