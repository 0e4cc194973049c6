// Pacing: the kit's clock runs as fast as the machine can until it is ahead
// of the wall, then the program is suspended for the difference and the
// browser runs. When the game only polls, the program is suspended until the
// page has input or the next deadline, with no timer at all when there is no
// deadline, so a waiting game costs the page nothing.
#include "frontends/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kit/core/letterbox_colour.h"
#include "frontends/web/dom_keys.h"
#include "frontends/web/page_contract.h"

namespace tessera::web {

namespace {

// The longest hint the page may hand back.
constexpr int HintRoom = 4096;

}  // namespace

int64_t wall_now_ns() { return static_cast<int64_t>(std::llround(web_now_ms() * 1e6)); }

WebHost::WebHost() {
    // The largest frame: the text screen in its 8 x 16 cells.
    frame_pixels_.resize(size_t{kit::core::TextColumns} * kit::core::TextCellWidth * kit::core::TextRows *
                         kit::core::TextCellHeight);
}

void WebHost::begin() {
    int64_t now = wall_now_ns();
    pacer_ = kit::core::Pacer(now - kit::core::clock_ns());
    last_poll_wall_ns_ = last_yield_wall_ns_ = now;
}

// ---------------------------------------------------------------- the clock

void WebHost::service() {
    int64_t now = wall_now_ns();
    // Ahead of the wall: the browser runs meanwhile, and input that comes
    // is the machine's at once.
    for (int64_t ahead; (ahead = pacer_.sleep_before(kit::core::clock_ns(), now)) > 0; now = wall_now_ns()) {
        wait(ahead);
        take_input();
        last_poll_wall_ns_ = wall_now_ns();
    }
    if (now - last_yield_wall_ns_ >= LongestBusyNs) {
        wait(0);
        now = wall_now_ns();
    }
    if (now - last_poll_wall_ns_ >= PollIntervalNs) {
        last_poll_wall_ns_ = now;
        take_input();
    }
}

void WebHost::idle(int64_t deadline_ns) {
    int64_t clock = kit::core::clock_ns();
    if (deadline_ns <= clock) return;

    // Nothing changes for the game until input comes or the wall reaches the
    // deadline. Input counts as taken when the wall says, never before the
    // clock nor after the deadline.
    int64_t reached = deadline_ns;
    for (;;) {
        int64_t wall_clock = pacer_.clock_at(wall_now_ns());
        if (web_input_waiting()) {
            reached = std::clamp(wall_clock, clock, deadline_ns);
            break;
        }
        if (wall_clock >= deadline_ns) break;
        // The title's time ticks and a hint's outline goes meanwhile; a
        // held direction on a pad repeats.
        int64_t until = std::min(deadline_ns, look_beside(wall_clock));
        if (gamepad_due_wall_ns_ != INT64_MAX) {
            const int64_t wall = wall_now_ns();
            if (gamepad_due_wall_ns_ <= wall && take_input()) {
                reached = std::clamp(wall_clock, clock, deadline_ns);
                break;
            }
            until = std::min(until, wall_clock + std::max<int64_t>(gamepad_due_wall_ns_ - wall, 0));
        }
        wait(until == INT64_MAX ? -1 : std::max<int64_t>(until - wall_clock, 0));
    }
    last_poll_wall_ns_ = wall_now_ns();
    kit::core::advance_to(std::max(reached, clock));
    take_input();
}

void WebHost::wait(int64_t timeout_ns) {
    web_wait(timeout_ns < 0 ? -1.0 : static_cast<double>(timeout_ns) / 1e6);
    last_yield_wall_ns_ = wall_now_ns();
}

// ---------------------------------------------------------------- input

bool WebHost::take_input() {
    bool any = false;
    // A pad's repeat due now counts as input: it may give keys.
    if (gamepad_look_ && gamepad_due_wall_ns_ <= wall_now_ns()) {
        gamepad_due_wall_ns_ = gamepad_look_(wall_now_ns(), false);
        any = true;
    }
    PageInput input{};
    while (web_next_input(&input)) {
        any = true;
        switch (input.kind) {
        case PointerMoved:
            this->input().pointer_moved(input.x, input.y);
            break;
        case ButtonsChanged:
            this->input().buttons_changed(static_cast<uint8_t>(input.buttons & (LeftBit | RightBit)));
            break;
        case KeyPressed:
            input.code[sizeof input.code - 1] = '\0';
            input.key[sizeof input.key - 1] = '\0';
            if (uint16_t word = bios_key_word_for_event(input.code, input.key, static_cast<uint32_t>(input.modifiers)))
                this->input().key_pressed(word);
            break;
        case KeyReleased:
            input.code[sizeof input.code - 1] = '\0';
            input.key[sizeof input.key - 1] = '\0';
            if (uint16_t word = bios_key_word_for_event(input.code, input.key, static_cast<uint32_t>(input.modifiers)))
                this->input().key_released(word);
            break;
        case MiddleButton:
            this->input().middle_button(input.buttons != 0);
            break;
        case HintAnswered: {
            SolverAnswer answer;
            answer.board.resize(BoardCellsMost);
            answer.moves.resize(HintRoom);
            int cells = 0, shortest = 0, measure = 0;
            const int count =
                web_take_hint(answer.board.data(), &cells, answer.moves.data(), HintRoom, &shortest, &measure);
            if (!hint_receiver_ || count == NoHintWaiting) break;
            answer.board.resize(static_cast<size_t>(std::clamp(cells, 0, BoardCellsMost)));
            answer.moves.resize(static_cast<size_t>(std::max(count, 0)));
            answer.shortest = count >= 0 && shortest != 0;
            answer.measure = measure != 0;
            if (count < 0) answer.error = "the page's solver gave no answer";
            hint_receiver_(std::move(answer));
            break;
        }
        case PictureGiven:
            if (take_picture_) take_picture_();
            break;
        case BuiltInPictures:
            if (take_built_in_) take_built_in_();
            break;
        case MenuTouched:
            if (menu_touched_) menu_touched_(input.x, input.y);
            break;
        case GamepadLooked:
            if (gamepad_look_) gamepad_due_wall_ns_ = gamepad_look_(wall_now_ns(), true);
            break;
        default:
            break;
        }
    }
    return any;
}

// ---------------------------------------------------------------- frames

// The page draws what it was handed at its next animation frame, so handing
// every retrace's frame over costs only the copy.
void WebHost::present() { show_frame(); }

void WebHost::show_frame() {
    int width = 0, height = 0;
    // What is beside the game is drawn over the screen, below the cursor.
    if (const uint8_t* layer = beside() ? beside()->layer(kit::core::clock_ns()) : nullptr)
        kit::core::render_rgba_from(layer, frame_pixels_.data(), width, height);
    else
        kit::core::render_rgba(frame_pixels_.data(), width, height);
    // 0xAARRGGBB words to the canvas' bytes R, G, B, A (little-endian memory).
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        uint32_t p = frame_pixels_[i];
        frame_pixels_[i] = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    }
    web_show_frame(reinterpret_cast<const uint8_t*>(frame_pixels_.data()), width, height,
                   kit::core::letterbox_colour(kit::core::frame()));
}

int64_t WebHost::look_beside(int64_t clock_ns) {
    return beside() ? beside()->look_while_waiting(clock_ns) : INT64_MAX;
}

// ---------------------------------------------------------------- devices

void WebHost::sound_started(const uint8_t* samples, uint32_t count, uint32_t rate, uint32_t) {
    web_sound_start(samples, count, rate);
}

void WebHost::sound_stopped(bool early) {
    if (early) web_sound_stop();
}

bool WebHost::printer_write(std::string_view bytes) {
    return web_printer_write(bytes.data(), static_cast<uint32_t>(bytes.size())) != 0;
}

kit::TimeOfDay WebHost::time_of_day() {
    uint32_t packed = web_time_of_day();
    kit::TimeOfDay time;
    time.hour = static_cast<uint8_t>(packed >> 24);
    time.minute = static_cast<uint8_t>(packed >> 16);
    time.second = static_cast<uint8_t>(packed >> 8);
    time.hundredths = static_cast<uint8_t>(packed);
    return time;
}

bool WebHost::file_writable(std::string_view name) { return web_file_writable(std::string(name).c_str()) != 0; }

void WebHost::file_written(std::string_view name) { web_file_written(std::string(name).c_str()); }

void WebHost::file_removed(std::string_view name) { web_file_removed(std::string(name).c_str()); }

void WebHost::end(int code) {
    // The last change may not have reached a retrace: the page keeps showing
    // the screen as the program left it.
    show_frame();
    web_end(code);
    // Unwinds the program out of the page for good; the page offers to play again.
    emscripten_force_exit(code);
}

}  // namespace tessera::web
