// Pacing: the kit's clock runs as fast as the machine can until it is ahead
// of the wall, then the host sleeps; SDL's queue is looked at every few
// milliseconds of wall time. When the game only polls, the host blocks in SDL
// until input arrives or the next deadline, so a waiting game costs no CPU.
// Input reaches the machine as a replay of the recording would hand it over
// (see InputSchedule), and a waiting game's clock moves only to that input or
// to the deadline, as the replay's does.
#include "frontends/desktop/desktop_host.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "kit/files/quoted.h"
#include "kit/core/letterbox_colour.h"
#include "kit/core/time_of_day.h"
#include "frontends/desktop/key_map.h"
#include "frontends/desktop/screenshot.h"
#include "frontends/desktop/wall_clock.h"
#include "frontends/desktop/window_memory.h"

namespace tessera::desktop {
namespace {

int timeout_ms(int64_t ns) {
    int64_t ms = (ns + 999'999) / 1'000'000;
    return static_cast<int>(std::clamp<int64_t>(ms, 0, INT_MAX));
}

}  // namespace

DesktopHost::DesktopHost(Window& window, kit::core::PrinterDevice printer, std::unique_ptr<std::ostream> recording)
    : window_(window),
      printer_(std::move(printer)),
      recording_file_(std::move(recording)),
      recorded_(recording_file_ ? std::make_unique<InputRecorder>(*recording_file_) : nullptr),
      router_(schedule_, [this](int x, int y) { return window_.to_screen(x, y); }) {
    // Alone, the window hands the player's input straight to the machine.
    hand_input_to(recorded_);
    // At most one frame a display refresh: a renderer's presents wait for
    // it, and the window's own pixels are not seen more often either.
    show_interval_ns_ = window_.is_open() ? window_.frame_interval_ns() : 0;
}

void DesktopHost::keep_files(std::string screenshot_folder, std::string window_place_file) {
    screenshot_folder_ = std::move(screenshot_folder);
    window_place_file_ = std::move(window_place_file);
}

void DesktopHost::begin(const std::vector<std::string>& game_arguments, bool sound_present, double speed) {
    // The first frame is ready as soon as the machine is: the window is
    // mapped now, not after the game's first work has been paced out.
    if (window_.is_open()) show_frame();
    int64_t now = steady_now_ns();
    pacer_ = kit::core::Pacer(now - kit::core::clock_ns());
    last_poll_wall_ns_ = now;
    start_time_ = local_time_of_day();
    if (InputRecorder* recorder = recorded_.recorder())
        recorder->header(game_arguments, sound_present, speed, format_time_of_day(start_time_));
}

// ---------------------------------------------------------------- the clock

void DesktopHost::service() {
    deliver_due_input();
    int64_t now = steady_now_ns();
    // A frame is shown at its moment on the wall (held back while the display
    // has not yet shown the last one); otherwise the machine runs on unless it
    // is more than MaxAheadNs ahead.
    const int64_t clock_wall = pacer_.wall_at(kit::core::clock_ns());
    const bool frame_due = frame_pending_ && clock_wall - last_show_wall_ns_ >= show_interval_ns_;
    if (frame_due || clock_wall - now > MaxAheadNs) now = catch_up_with_clock();
    if (frame_due) show_frame();
    if (now - last_poll_wall_ns_ >= PollIntervalNs) {
        last_poll_wall_ns_ = now;
        handle_events(nullptr, kit::core::clock_ns());
        if (audio_check_wall_ns_ >= 0 && now >= audio_check_wall_ns_) settle_audio();
    }
    if (close_requested_ && steady_now_ns() - close_requested_wall_ns_ >= CloseGraceNs) end_on_close();
}

// The program ends as a normal end does. A game that only waits for input is
// between its file operations; a busy one gets a moment to finish what it
// does, so a file it is writing (created, written, closed in a row) is never
// cut off between create and write.
void DesktopHost::end_on_close() {
    if (ending_) return;
    ending_ = true;
    kit::halt(0);
}

void DesktopHost::idle(int64_t deadline_ns) {
    if (close_requested_) end_on_close();
    int64_t clock = kit::core::clock_ns();
    if (frame_pending_) {
        catch_up_with_clock();
        show_frame();
    }
    if (deadline_ns <= clock) return;

    // Nothing changes for the game until input comes or the wall reaches the
    // deadline: wait here, answering the window meanwhile. A gamepad's look
    // hands its input on at once (look_at_gamepads): the game takes it now.
    gamepad_looked_ = false;
    while (schedule_.empty() && !close_requested_ && !gamepad_looked_) {
        int64_t now = steady_now_ns();
        int64_t wall_clock = pacer_.clock_at(now);
        if (wall_clock >= deadline_ns) break;
        int64_t wait_ns = std::min(deadline_ns - wall_clock, LongestIdleNs);
        if (audio_check_wall_ns_ >= 0) wait_ns = std::min(wait_ns, std::max<int64_t>(audio_check_wall_ns_ - now, 0));
        // A held direction on a pad repeats.
        if (gamepad_due_) {
            const int64_t due = gamepad_due_();
            if (due != INT64_MAX) wait_ns = std::min(wait_ns, std::max<int64_t>(due - now, 0));
        }
        // The title's time ticks, a hint's outline goes, a hint comes.
        if (const int64_t change = look_beside(wall_clock); change != INT64_MAX)
            wait_ns = std::min(wait_ns, std::max<int64_t>(change - wall_clock, 0));
        if (frame_pending_) show_frame();
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout_ms(wait_ns)) == 1) {
            // Input counts as taken when the wall says, never before the clock.
            handle_events(&event, std::clamp(pacer_.clock_at(steady_now_ns()), clock, deadline_ns));
        } else {
            look_at_gamepads(false);
        }
        if (audio_check_wall_ns_ >= 0 && steady_now_ns() >= audio_check_wall_ns_) settle_audio();
    }
    last_poll_wall_ns_ = steady_now_ns();
    if (close_requested_) end_on_close();

    // The clock goes to the input's moment, or to the deadline if that is first.
    int64_t reached = deadline_ns;
    if (auto due = schedule_.next_due()) reached = std::min(reached, *due);
    if (gamepad_looked_) reached = std::min(reached, std::clamp(pacer_.clock_at(steady_now_ns()), clock, deadline_ns));
    kit::core::advance_to(std::max(reached, clock));
    deliver_due_input();
}

int64_t DesktopHost::look_beside(int64_t clock_ns) {
    return beside() ? beside()->look_while_waiting(clock_ns) : INT64_MAX;
}

// ---------------------------------------------------------------- input

bool DesktopHost::wait_for_event(int64_t timeout_ns) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout_ms(timeout_ns)) != 1) return false;
    handle_events(&event, kit::core::clock_ns());
    return true;
}

int64_t DesktopHost::catch_up_with_clock() {
    int64_t now = steady_now_ns();
    for (int64_t ahead; (ahead = pacer_.sleep_before(kit::core::clock_ns(), now)) > 0; now = steady_now_ns()) {
        wait_for_event(ahead);
        last_poll_wall_ns_ = now;  // the queue was looked at while waiting
    }
    return now;
}

void DesktopHost::sleep_until_clock() {
    const int64_t ahead = pacer_.sleep_before(kit::core::clock_ns(), steady_now_ns());
    if (ahead > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(ahead));
}

void DesktopHost::handle_events(const SDL_Event* first, int64_t clock_ns) {
    schedule_.taken_at(clock_ns);
    FrontEndRequests requests;
    bool pads_changed = false;
    auto handle = [&](const SDL_Event& event) {
        if (gamepads_ && gamepads_->handle(event))
            pads_changed = true;
        else
            router_.handle(event, requests);
    };
    if (first) handle(*first);
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) handle(event);
    router_.end_batch();
    carry_out(requests);
    look_at_gamepads(pads_changed);
}

bool DesktopHost::read_gamepads(GamepadLook look, std::function<int64_t()> due, std::string& error) {
    auto reader = std::make_unique<GamepadReader>();
    if (!reader->start(error)) return false;
    gamepads_ = std::move(reader);
    gamepad_look_ = std::move(look);
    gamepad_due_ = std::move(due);
    return true;
}

// The pads' keys and pointer reach the machine as the player's keyboard and
// mouse would, through what is beside the game, at the moment they are looked at.
void DesktopHost::look_at_gamepads(bool changed) {
    if (!gamepads_ || !gamepad_look_) return;
    const int64_t now = steady_now_ns();
    if (!changed && (!gamepad_due_ || gamepad_due_() > now)) return;
    gamepad_look_(gamepads_->snapshot(), now);
    gamepad_looked_ = true;
}

void DesktopHost::carry_out(const FrontEndRequests& requests) {
    if (take_dropped_)
        for (const std::string& path : requests.dropped_files) take_dropped_(path);
    if (requests.close && !close_requested_) {
        close_requested_ = true;
        close_requested_wall_ns_ = steady_now_ns();
    }
    if (requests.toggle_fullscreen) window_.toggle_fullscreen();
    if (requests.screenshot) save_screenshot();
    if (requests.textures_lost) window_.drop_textures();
    // The window shows all of the newest frame again.
    if (requests.textures_lost || requests.redraw || requests.toggle_fullscreen) {
        if (frame_pending_) show_frame();
        window_.show_again();
    }
}

void DesktopHost::deliver_due_input() {
    for (const TimedInput& input : schedule_.take_due(kit::core::clock_ns())) deliver(input);
}

// Handed to what is beside the game (or straight to the machine), which
// passes on what it does not take; what reaches the machine is recorded at
// the moment it was due.
void DesktopHost::deliver(const TimedInput& input) {
    recorded_.due_at(input.due_ns);
    switch (input.kind) {
    case TimedInput::Kind::Move:
        this->input().pointer_moved(input.x, input.y);
        break;
    case TimedInput::Kind::Buttons:
        this->input().buttons_changed(input.buttons);
        break;
    case TimedInput::Kind::Key:
        this->input().key_pressed(input.key_word);
        break;
    case TimedInput::Kind::KeyRelease:
        this->input().key_released(input.key_word);
        break;
    case TimedInput::Kind::Middle:
        this->input().middle_button(input.down);
        break;
    }
    recorded_.due_at(std::nullopt);
}

void DesktopHost::set_title(const std::string& title) {
    if (title == title_) return;
    if (SDL_Window* window = SDL_GetWindowFromID(window_.window_id())) {
        SDL_SetWindowTitle(window, title.c_str());
        title_ = title;
    }
}

// ---------------------------------------------------------------- frames

// The frame is shown by the next service, at its moment on the wall: a
// renderer that waits for the display's retrace gets at most one frame a
// retrace, so presenting never holds the game back, and the newest frame
// waits for its turn.
void DesktopHost::present() { frame_pending_ = true; }

void DesktopHost::show_frame() {
    frame_pending_ = false;
    // What is beside the game is drawn over the screen, below the cursor.
    const uint8_t* layer = beside() ? beside()->layer(kit::core::clock_ns()) : nullptr;
    const kit::core::FrameArea changed = frame_.update(layer);
    window_.show(frame_.pixels(), frame_.width(), frame_.height(), Rect{changed.x, changed.y, changed.w, changed.h},
                 kit::core::letterbox_colour(kit::core::frame()));
    last_show_wall_ns_ = steady_now_ns();
}

int64_t DesktopHost::settle_audio() {
    int64_t now = steady_now_ns();
    int64_t next = audio_.settle(now);
    audio_check_wall_ns_ = next < 0 ? -1 : now + next;
    return next;
}

void DesktopHost::save_screenshot() {
    if (screenshot_folder_.empty()) return;
    std::string error;
    std::string path = tessera::desktop::save_screenshot(screenshot_folder_, kit::core::indexed_frame(), error);
    if (path.empty())
        std::fprintf(stderr, "tessera: cannot save the screen: %s\n", tessera::files::quoted(error).c_str());
    else
        std::fprintf(stderr, "tessera: the screen is saved in %s\n", tessera::files::quoted(path).c_str());
}

void DesktopHost::remember_window_place() {
    if (window_place_file_.empty() || !window_.mapped()) return;
    std::string problem;
    if (!save_window_place(window_place_file_, window_.place(), problem)) std::fprintf(stderr, "%s\n", problem.c_str());
}

// ---------------------------------------------------------------- devices

void DesktopHost::sound_started(const uint8_t* samples, uint32_t count, uint32_t rate, uint32_t) {
    // The machine may have run ahead of the wall: the sound starts at its moment.
    sleep_until_clock();
    audio_.play(samples, count, rate);
    // Asked again once it should have played out.
    audio_check_wall_ns_ = steady_now_ns();
}

void DesktopHost::sound_stopped(bool early) {
    if (early) audio_.stop();
}

bool DesktopHost::printer_write(std::string_view bytes) { return printer_.write(bytes); }

// The time the run started at, moved on by the clock, as a replay of its
// recording reads it: the closing screen's choice of wipe then replays too.
kit::TimeOfDay DesktopHost::time_of_day() { return kit::core::time_of_day_after(start_time_, kit::core::clock_ns()); }

DesktopHost::Dismissal DesktopHost::wait_for_dismissal(Window& window) {
    for (;;) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) != 1) return Dismissal::Close;
        switch (event.type) {
        case SDL_QUIT:
            return Dismissal::Close;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return Dismissal::Close;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_RESTORED)
                window.show_again();
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            window.show_again();
            break;
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            if (is_fullscreen_toggle(key.sym, key.mod)) {
                if (!event.key.repeat) window.toggle_fullscreen();
                break;
            }
            // A modifier alone types nothing; nor does a key held from before.
            if (event.key.repeat || bios_key_word(key.scancode, key.sym, key.mod) == 0) break;
            return Dismissal::Key;
        }
        default:
            break;
        }
    }
}

void DesktopHost::end(int code) {
    // A run that fails leaves its report on the text screen, and the closing
    // screen may leave lines after the player's answer (a print that failed):
    // they stay in the window until the player has read them, as they stayed
    // on the screen the program left behind, not only on standard output.
    if ((code != 0 || kit::core::text_left_to_read()) && window_.mapped() && !close_requested_) {
        show_frame();
        wait_for_dismissal(window_);
    }
    recorded_.finish(kit::core::clock_ns(), code);
    recording_file_.reset();
    audio_.close();
    remember_window_place();
    window_.close();
    // The window is gone before a spooler is waited for: however long it
    // takes (at most its patience), the player is not kept.
    if (printer_.job_open() && !printer_.finish())
        std::fprintf(stderr, "tessera: the print job failed: %s\n", tessera::files::quoted(printer_.failure()).c_str());
    SDL_Quit();
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

}  // namespace tessera::desktop
