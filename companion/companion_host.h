// The companion behind one Host: it wraps a front end's own host, is the host
// the kit calls, and so sees the game wherever the clock calls in. It seeds
// the game's generator once when asked (a fresh shuffle), lets the companion
// look at the game at each call, holds the clock back while a press it gave
// waits to be taken, and is offered each key before the game. A front end
// hands the player's input to it (kit::core::Input), shows its layer and
// title, and otherwise goes on as alone.
//
// Input travels one way: the front end hands it here, and what the companion
// does not take goes down to the machine's input, with the companion's own
// presses; nothing comes back up to the front end but what it shows.
//
//   the kit's calls:  kit -> CompanionHost -> the front end's host
//   input:            front end -> CompanionHost -> machine input -> kit
//
// frontends/common/companion_setup.h builds it for every front end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/app/game_view.h"
#include "companion/companion.h"
#include "companion/gamepad.h"
#include "companion/own_picture/converted_picture.h"
#include "companion/own_pictures.h"
#include "kit/host.h"

namespace tessera::companion {

// What the front end's main hands over of the game (front-end libraries do
// not link it).
struct GameHooks {
    GameView (*view)() = nullptr;
    void (*seed_random)(uint32_t seed) = nullptr;
    void (*replace_picture)(uint8_t picture_index, const uint8_t* file, uint32_t size) = nullptr;
};

// How a front end shows the companion. Called in the game's thread.
class Display {
public:
    virtual ~Display() = default;
    // The title, or what the status says beside it, changed.
    virtual void show_status(const Status& status) { (void)status; }
    // What is drawn over the screen changed: a frame is due.
    virtual void show_layer() {}
};

class CompanionHost final : public kit::core::Host, private kit::core::Input, private kit::core::Beside {
public:
    // `companion` unset: the game alone, seeded once with `seed` when given.
    // The player's input the companion passes on, and its own presses, go to
    // `machine` (the kit's input, or a front end's that records on the way).
    // The front end is told to hand its input here by whoever builds this
    // (see companion_setup.h): nothing here reaches back into it.
    CompanionHost(kit::core::FrontEndHost& inner, Display& display, GameHooks hooks, std::optional<Options> companion,
                  std::optional<uint32_t> seed, std::ostream& errors,
                  kit::core::Input& machine = kit::core::machine_input());

    // ---- the kit's calls, passed on to the front end's host
    void service() override;
    void idle(int64_t deadline_ns) override;
    void present() override { inner_.present(); }
    void sound_started(const uint8_t* samples, uint32_t count, uint32_t rate, uint32_t image_size) override {
        inner_.sound_started(samples, count, rate, image_size);
    }
    void sound_stopped(bool early) override { inner_.sound_stopped(early); }
    void block_moved(int x1, int y1, int x2, int y2, int dx, int dy) override {
        inner_.block_moved(x1, y1, x2, y2, dx, dy);
    }
    bool printer_write(std::string_view bytes) override { return inner_.printer_write(bytes); }
    bool file_writable(std::string_view name) override { return inner_.file_writable(name); }
    // A saved session gets the companion's note beside it.
    void file_written(std::string_view name) override;
    kit::TimeOfDay time_of_day() override { return inner_.time_of_day(); }
    // The companion goes first: its hint worker is stopped and joined, so no
    // answer comes while the front end takes itself down.
    [[noreturn]] void end(int code) override {
        companion_.reset();
        inner_.end(code);
        __builtin_unreachable();  // the front end's end never returns either
    }

    // ---- for the front end
    // Where the front end hands the player's input, and what it shows beside
    // the game: this host, through the kit's interfaces.
    kit::core::Input& input() { return *this; }
    kit::core::Beside& beside() { return *this; }
    bool on() const { return companion_ != nullptr; }
    // What the companion knows now (nothing when off): for dumps, the page.
    Status status() const;
    // The screen with the layer over it, as the front end shows it; null when
    // nothing is drawn over it.
    const uint8_t* layer_now() { return layer(kit::core::clock_ns()); }
    // A hint's answer from a solver outside the program (Options::post_hint).
    void hint_delivered(HintAnswer answer);
    // A measure's answer from it (Options::post_measure).
    void measure_delivered(HintAnswer answer);
    // The solver is working on a hint right now.
    bool thinking() const { return companion_ && companion_->solving(); }

    // A look at the player's gamepad at `now_ns` (the front end's steady
    // clock): its keys, pointer and button go on as the player's keyboard
    // and mouse would (gamepad.h); a pad unplugged is looked at as one let
    // go. Nothing without the companion.
    void gamepad(const PadSnapshot& pad, int64_t now_ns);
    // When the pad wants another look as it is (a held direction repeats,
    // the pointer moves), on the same clock; INT64_MAX for no need.
    int64_t gamepad_due_ns() const { return companion_ ? pad_.next_due_ns() : INT64_MAX; }

    // A tap on a touch menu (Companion::touch_menu): the bar's button `menu`
    // (0-based) with `item` 0, else that item of the open menu. Nothing
    // without the companion, or once the game has left its event loop.
    void touch_menu(int menu, int item);

    // The player's own picture (a picture file in the game's format, as
    // own_picture/ makes it, or why there is none) takes the place of the
    // picture chosen now, named `name` in the title; the game shows it from
    // its next showing of that picture. Returns why it cannot (the
    // conversion's error), else ""; without the companion it is not shown.
    std::string own_picture(tessera::own_picture::ConvertResult picture, std::string name);
    // Back to the built-in pictures.
    void built_in_pictures();
    // Whether an own picture stands in for a built-in one.
    bool own_pictures_in_use() const { return own_pictures_ && own_pictures_->any(); }
    // The picture chosen now (1 Earth, 2 Rocks, 3 Grass): the one an own
    // picture given now takes the place of.
    int picture_chosen() const { return picture_index_; }

private:
    // kit::core::Input: the player's input, the companion first.
    void pointer_moved(int x, int y) override;
    void buttons_changed(uint8_t buttons) override;
    bool key_pressed(uint16_t key_word) override;
    void key_released(uint16_t key_word) override;
    void middle_button(bool down) override;
    // kit::core::Beside
    int64_t look_while_waiting(int64_t clock_ns) override;
    const uint8_t* layer(int64_t clock_ns) override;

    // A left press for the companion at a screen point, handed to the
    // machine as the player's mouse would give it, the pointer then back
    // where the player left it; never on top of the player's own press.
    void press(int x, int y);
    void take_pad_actions(const std::vector<PadAction>& actions);
    // The pointer to a screen point for the companion, left there as the
    // player's; a right press there.
    void move_pointer(int x, int y);
    void right_press(int x, int y);
    // Seeds the generator the first time, lets the companion look at the game
    // and tells the display what changed.
    void look(int64_t clock_ns);
    void tell_display(int64_t clock_ns);
    // The note of the session file as it is now, when it has one.
    std::optional<SessionNote> note_of_saved_session() const;

    // What the display was last told; a change of any of these tells it again.
    struct Shown {
        bool drawn = false;
        bool peek = false;
        int hint = 0;
        // The board the numbers are drawn on, by its changes; 0 without them.
        uint64_t numbered_board = 0;
        bool operator==(const Shown&) const = default;
    };
    Shown shown_at(int64_t clock_ns) const;

    kit::core::FrontEndHost& inner_;
    Display& display_;
    kit::core::Input& machine_;
    int pointer_x_ = 160, pointer_y_ = 100;  // where a reset mouse driver puts it
    uint8_t buttons_ = 0;                    // the player's, as last handed over
    GameHooks hooks_;
    std::optional<uint32_t> seed_;
    std::ostream& errors_;
    std::unique_ptr<Companion> companion_;
    std::vector<uint8_t> layer_;
    Shown shown_;
    StatusKey status_key_;
    uint32_t sessions_loaded_ = 0;
    std::unique_ptr<OwnPictures> own_pictures_;
    uint8_t picture_index_ = 1;  // the picture chosen, as last seen
    GamepadMapping pad_;
};

}  // namespace tessera::companion
