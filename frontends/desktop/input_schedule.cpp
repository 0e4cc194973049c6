/*
 * Queues window input in a deque, stamping each item with the whole millisecond after the clock
 * time set by `taken_at`. Every sink call builds one `TimedInput` and passes it through `hold`, so
 * all kinds share one order. Due times never decrease along the queue, which lets `next_due` read
 * the front and `take_due` stop at the first item not yet due.
 */
#include "frontends/desktop/input_schedule.h"

namespace tessera::desktop {
namespace {

constexpr int64_t NsPerMs = 1'000'000;

}  // namespace

// Floors to the millisecond, then adds one: both 2'500'000 and 2'000'000 give 3'000'000. Division
// truncates toward zero, so a negative clock with a remainder is pulled down one: -1 gives 0.
int64_t InputSchedule::due_after(int64_t clock_ns) {
    int64_t ms = clock_ns / NsPerMs;
    if (clock_ns < 0 && clock_ns % NsPerMs != 0) --ms;
    return (ms + 1) * NsPerMs;
}

void InputSchedule::hold(TimedInput input) {
    input.due_ns = due_after(taken_ns_);
    // Input keeps its order even if the clock it was taken at went back.
    if (!held_.empty() && held_.back().due_ns > input.due_ns) input.due_ns = held_.back().due_ns;
    held_.push_back(input);
}

void InputSchedule::pointer_moved(int x, int y) {
    TimedInput input;
    input.kind = TimedInput::Kind::Move;
    input.x = x;
    input.y = y;
    hold(input);
}

void InputSchedule::buttons_changed(uint8_t state) {
    TimedInput input;
    input.kind = TimedInput::Kind::Buttons;
    input.buttons = state;
    hold(input);
}

void InputSchedule::key_typed(uint16_t key_word) {
    TimedInput input;
    input.kind = TimedInput::Kind::Key;
    input.key_word = key_word;
    hold(input);
}

void InputSchedule::key_released(uint16_t key_word) {
    TimedInput input;
    input.kind = TimedInput::Kind::KeyRelease;
    input.key_word = key_word;
    hold(input);
}

void InputSchedule::middle_button(bool down) {
    TimedInput input;
    input.kind = TimedInput::Kind::Middle;
    input.down = down;
    hold(input);
}

std::optional<std::pair<int, int>> InputSchedule::last_point() const {
    for (auto it = held_.rbegin(); it != held_.rend(); ++it)
        if (it->kind == TimedInput::Kind::Move) return std::pair{it->x, it->y};
    return std::nullopt;
}

std::optional<int64_t> InputSchedule::next_due() const {
    if (held_.empty()) return std::nullopt;
    return held_.front().due_ns;
}

std::vector<TimedInput> InputSchedule::take_due(int64_t clock_ns) {
    std::vector<TimedInput> due;
    while (!held_.empty() && held_.front().due_ns <= clock_ns) {
        due.push_back(held_.front());
        held_.pop_front();
    }
    return due;
}

}  // namespace tessera::desktop
