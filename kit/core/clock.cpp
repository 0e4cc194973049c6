// The clock, and the core's conversation with its host: when to deliver input,
// when a frame is due, when the game is only waiting.
#include "kit/core/clock.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "kit/core/internal.h"

namespace kit::core {
namespace {

Host* current_host = nullptr;
Settings current_settings;

struct ClockState {
    int64_t now = 0;
    double work_carry = 0;        // fractions of a nanosecond of scaled work
    uint32_t ticks = 0;           // timer ticks already run
    bool frame_changed = false;
    int64_t frame_due = INT64_MAX;
    int idle_polls = 0;
    bool servicing = false;       // the host is delivering input: no nested service
};
ClockState state;

// A run this long of polls that find nothing lets the host sleep. Short
// enough that a waiting game costs nothing, long enough that a game polling
// while it works (the marquees) is not mistaken for idle.
constexpr int IdleRunBeforeSleep = 8;

int64_t next_retrace_after(int64_t t) { return (t / RetraceNs + 1) * RetraceNs; }

// Marks the host as busy for one call, so that the clock it moves does not
// call back into it; released however the call ends.
class Servicing {
public:
    Servicing() { state.servicing = true; }
    ~Servicing() { state.servicing = false; }
    Servicing(const Servicing&) = delete;
    Servicing& operator=(const Servicing&) = delete;
};

}  // namespace

void start(Host& host, const Settings& settings, int argc, const char* const* argv) {
    current_host = &host;
    current_settings = settings;
    if (!(current_settings.speed > 0)) current_settings.speed = 1.0;
    reset_clock();
    reset_graphics();
    reset_input();
    reset_sound();
    reset_console();
    reset_dos();
    set_command_line(argc, argv);
}

Host& host() { return *current_host; }

Input& machine_input() {
    static Input plain;
    return plain;
}
const Settings& settings() { return current_settings; }

void reset_clock() { state = ClockState{}; }

int64_t clock_ns() { return state.now; }

void advance_to(int64_t ns) {
    if (ns <= state.now) {
        if (!state.servicing && current_host) {
            Servicing busy;
            current_host->service();
        }
        return;
    }
    state.now = ns;
    auto ticks = static_cast<uint32_t>(state.now / TimerTickNs);
    if (ticks != state.ticks) {
        uint32_t passed = ticks - state.ticks;
        state.ticks = ticks;
        on_timer_ticks(passed);
    }
    on_sound_clock(state.now);
    if (state.frame_changed && state.now >= state.frame_due) {
        state.frame_changed = false;
        state.frame_due = INT64_MAX;
        if (current_host) current_host->present();
    }
    if (!state.servicing && current_host) {
        Servicing busy;
        current_host->service();
    }
}

uint32_t bios_ticks() { return state.ticks; }

void charge(int64_t ns) {
    state.work_carry += static_cast<double>(ns) / current_settings.speed;
    auto whole = static_cast<int64_t>(state.work_carry);
    state.work_carry -= static_cast<double>(whole);
    advance_to(state.now + whole);
}

void wait_ns(int64_t ns) {
    note_activity();
    advance_to(state.now + std::max<int64_t>(ns, 0));
}

void wait_retrace() {
    note_activity();
    advance_to(next_retrace_after(state.now));
}

void mark_frame_changed() {
    if (!state.frame_changed) {
        state.frame_changed = true;
        state.frame_due = next_retrace_after(state.now);
    }
}

void note_activity() { state.idle_polls = 0; }

void note_idle_poll() {
    if (++state.idle_polls < IdleRunBeforeSleep || state.servicing || !current_host) return;
    state.idle_polls = 0;
    int64_t deadline = std::min({sound_deadline_ns(), input_deadline_ns(), state.frame_due});
    Servicing busy;
    current_host->idle(deadline);
}

}  // namespace kit::core
