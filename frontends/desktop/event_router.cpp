// Moves within a batch are merged into the last one: the driver reports
// where the pointer is, not every place it passed between two looks. Presses
// of both buttons in the same batch are merged into one driver call, as a
// mouse driver reports two buttons that went down together.
#include "frontends/desktop/event_router.h"

#include "frontends/desktop/key_map.h"

namespace tessera::desktop {
namespace {

constexpr uint8_t LeftBit = 1;
constexpr uint8_t RightBit = 2;

}  // namespace

void EventRouter::deliver_move() {
    if (!pending_point_) return;
    ScreenPoint point = *pending_point_;
    pending_point_.reset();
    if (delivered_point_ && *delivered_point_ == point) return;
    delivered_point_ = point;
    sink_.pointer_moved(point.x, point.y);
}

void EventRouter::deliver_buttons() {
    if (!pending_buttons_) return;
    uint8_t state = *pending_buttons_;
    pending_buttons_.reset();
    if (state == delivered_buttons_) return;
    delivered_buttons_ = state;
    sink_.buttons_changed(state);
}

void EventRouter::pointer_at(int window_x, int window_y) {
    deliver_buttons();
    pending_point_ = to_screen_(window_x, window_y);
}

void EventRouter::press_point(int window_x, int window_y) {
    // A button changes where the pointer is at that moment; a pointer that
    // moved since the last change ends any merging of presses.
    ScreenPoint at = to_screen_(window_x, window_y);
    if (pending_point_ || !delivered_point_ || *delivered_point_ != at) {
        deliver_buttons();
        pending_point_ = at;
        deliver_move();
    }
}

void EventRouter::button(uint8_t bit, bool down) {
    uint8_t before = pending_buttons_.value_or(delivered_buttons_);
    uint8_t after = down ? static_cast<uint8_t>(before | bit) : static_cast<uint8_t>(before & ~bit);
    if (after == before) return;
    bool pending_only_presses =
        pending_buttons_ && (*pending_buttons_ & delivered_buttons_) == delivered_buttons_;
    if (!(down && pending_only_presses)) deliver_buttons();
    pending_buttons_ = after;
}

void EventRouter::handle(const SDL_Event& event, FrontEndRequests& requests) {
    switch (event.type) {
    case SDL_DROPFILE:
        if (event.drop.file) {
            requests.dropped_files.emplace_back(event.drop.file);
            SDL_free(event.drop.file);
        }
        break;
    case SDL_QUIT:
        requests.close = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            requests.close = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            requests.redraw = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A button held while the window loses the mouse would never be
            // seen going up.
            if (pending_buttons_.value_or(delivered_buttons_) != 0) {
                deliver_move();
                deliver_buttons();
                pending_buttons_ = 0;
                deliver_buttons();
            }
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
        requests.redraw = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        requests.textures_lost = true;
        requests.redraw = true;
        break;
    case SDL_MOUSEMOTION:
        pointer_at(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button == SDL_BUTTON_MIDDLE) {
            deliver_move();
            deliver_buttons();
            sink_.middle_button(event.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        uint8_t bit = event.button.button == SDL_BUTTON_LEFT    ? LeftBit
                      : event.button.button == SDL_BUTTON_RIGHT ? RightBit
                                                                : 0;
        if (bit == 0) break;
        press_point(event.button.x, event.button.y);
        button(bit, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        if (is_fullscreen_toggle(key.sym, key.mod)) {
            if (!event.key.repeat) requests.toggle_fullscreen = true;
            break;
        }
        if (is_screenshot_key(key.sym)) {
            if (!event.key.repeat) requests.screenshot = true;
            break;
        }
        if (uint16_t word = bios_key_word(key.scancode, key.sym, key.mod)) {
            deliver_move();
            deliver_buttons();
            sink_.key_typed(word);
        }
        break;
    }
    case SDL_KEYUP: {
        const SDL_Keysym& key = event.key.keysym;
        if (uint16_t word = bios_key_word(key.scancode, key.sym, key.mod)) {
            deliver_move();
            deliver_buttons();
            sink_.key_released(word);
        }
        break;
    }
    default:
        break;
    }
}

void EventRouter::end_batch() {
    deliver_move();
    deliver_buttons();
}

}  // namespace tessera::desktop
