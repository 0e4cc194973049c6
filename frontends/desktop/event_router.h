// Turns SDL's events into what the modelled machine sees (pointer moves,
// button changes, typed keys) and into the front end's own requests (close,
// full screen, redraw). Events are handled in batches, one batch per look at
// SDL's queue.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontends/desktop/viewport.h"

namespace tessera::desktop {

// Where the machine's input goes: the mouse driver and the BIOS keyboard.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void pointer_moved(int x, int y) = 0;
    // The buttons changed to `state` (bit 0 left, bit 1 right) in one driver call.
    virtual void buttons_changed(uint8_t state) = 0;
    virtual void key_typed(uint16_t key_word) = 0;
    // A key went up, and the middle button changed: the machine sees neither,
    // the companion does (Tab and the middle button peek while held).
    virtual void key_released(uint16_t key_word) { (void)key_word; }
    virtual void middle_button(bool down) { (void)down; }
};

struct FrontEndRequests {
    bool close = false;              // the window was closed: the program ends
    bool toggle_fullscreen = false;
    bool redraw = false;             // the window needs its last frame again
    bool textures_lost = false;      // the renderer was reset
    bool screenshot = false;         // save the screen as a picture
    std::vector<std::string> dropped_files;  // files dropped on the window
};

class EventRouter {
public:
    using PointMapper = std::function<ScreenPoint(int window_x, int window_y)>;

    EventRouter(InputSink& sink, PointMapper to_screen) : sink_(sink), to_screen_(std::move(to_screen)) {}

    void handle(const SDL_Event& event, FrontEndRequests& requests);
    // The end of a batch: what was held back to be merged is delivered.
    void end_batch();

private:
    void pointer_at(int window_x, int window_y);
    void press_point(int window_x, int window_y);
    void button(uint8_t bit, bool down);
    void deliver_move();
    void deliver_buttons();

    InputSink& sink_;
    PointMapper to_screen_;
    std::optional<ScreenPoint> pending_point_;
    std::optional<ScreenPoint> delivered_point_;
    std::optional<uint8_t> pending_buttons_;
    uint8_t delivered_buttons_ = 0;
};

}  // namespace tessera::desktop
