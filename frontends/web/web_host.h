// The kit's host in a browser page. The game's loops run unchanged: whenever
// the host waits (the clock is ahead of the wall, the game only polls, a file
// is being stored) the whole program is suspended through Asyncify and the
// browser gets its turn; the page's input, timers and storage wake it again.
// What the host and the page say to each other is the contract
// (page_contract.json); web_library.js hands the host's calls on to the
// page's object (tessera-page.js).
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/pacer.h"
#include "kit/host.h"

namespace tessera::web {

class WebHost final : public kit::core::FrontEndHost {
public:
    // The page's queue is looked at no more often than this while the game is busy.
    static constexpr int64_t PollIntervalNs = 4'000'000;
    // A busy game gives the browser a turn at least this often, so the page
    // stays responsive even when the machine runs behind the wall.
    static constexpr int64_t LongestBusyNs = 50'000'000;

    WebHost();

    // The clock starts now: call right after kit::core::start.
    void begin();
    // An answer of the page's solver, to a hint or to a measure: the board
    // asked about, the tiles to slide (or nothing, with `error` set), and
    // whether they are known to be a shortest way.
    struct SolverAnswer {
        bool measure = false;
        std::vector<int> board, moves;
        bool shortest = false;
        std::string error;
    };
    using HintReceiver = std::function<void(SolverAnswer answer)>;
    void receive_hints(HintReceiver receiver) { hint_receiver_ = std::move(receiver); }
    // The page's picture buttons and drops (page_pictures.h): called in the
    // game's thread, at the host's look at the page's input, between the
    // game's calls, as the window applies a dropped file.
    void on_picture_given(std::function<void()> take) { take_picture_ = std::move(take); }
    void on_built_in_pictures(std::function<void()> take) { take_built_in_ = std::move(take); }
    // The panel's touch menu: a tap on the bar's button `menu` (item 0) or
    // on an item of the open menu, called likewise.
    void on_menu_touched(std::function<void(int menu, int item)> touched) { menu_touched_ = std::move(touched); }
    // The player's gamepad (page_gamepad.h): called at the page's word that
    // a look at it waits (`looked`), and whenever the host looks at the
    // page's input or waits, with the wall at `wall_ns`; returns the wall
    // time at which it wants to be called again with the pad unchanged (a
    // held direction repeats), INT64_MAX for never.
    using GamepadLook = std::function<int64_t(int64_t wall_ns, bool looked)>;
    void on_gamepad(GamepadLook look) { gamepad_look_ = std::move(look); }
    // Shows the frame again now (what is beside the game changed).
    void show_frame();
    // A file of the game's folder that is gone: the page's storage lets its
    // copy go too (the program waits for it).
    void file_removed(std::string_view name);

    void service() override;
    void idle(int64_t deadline_ns) override;
    void present() override;
    void sound_started(const uint8_t* samples, uint32_t count, uint32_t rate, uint32_t image_size) override;
    void sound_stopped(bool early) override;
    bool printer_write(std::string_view bytes) override;
    kit::TimeOfDay time_of_day() override;
    bool file_writable(std::string_view name) override;
    void file_written(std::string_view name) override;
    [[noreturn]] void end(int code) override;

private:
    // Hands the machine what the page has queued; true when there was any.
    bool take_input();
    // Suspends until the page has input, or `timeout_ns` passed (negative:
    // no timeout).
    void wait(int64_t timeout_ns);
    // Lets what is beside the game look at it while the wall is at
    // `clock_ns`; when it next wants to.
    int64_t look_beside(int64_t clock_ns);

    kit::core::Pacer pacer_;
    int64_t last_poll_wall_ns_ = 0;
    int64_t last_yield_wall_ns_ = 0;
    std::vector<uint32_t> frame_pixels_;
    HintReceiver hint_receiver_;
    std::function<void()> take_picture_;
    std::function<void()> take_built_in_;
    std::function<void(int menu, int item)> menu_touched_;
    GamepadLook gamepad_look_;
    int64_t gamepad_due_wall_ns_ = INT64_MAX;
};

// Wall time of the page, in ns since it started.
int64_t wall_now_ns();

}  // namespace tessera::web
