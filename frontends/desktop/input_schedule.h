// When the window's input reaches the machine. A replay plays each recorded
// command at the first kit call whose clock has reached its whole
// millisecond; so the live run holds its input back to that same moment: the
// whole millisecond just after the clock time it was taken from the window.
// The live run and its replay then hand the game each input at the same call.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "frontends/desktop/event_router.h"

namespace tessera::desktop {

struct TimedInput {
    // KeyRelease and Middle reach only the companion, in order with the rest.
    enum class Kind { Move, Buttons, Key, KeyRelease, Middle };
    Kind kind = Kind::Move;
    int64_t due_ns = 0;  // a whole millisecond of clock time
    int x = 0, y = 0;    // Move
    uint8_t buttons = 0; // Buttons: the new state
    uint16_t key_word = 0;
    bool down = false;   // Middle
};

class InputSchedule final : public InputSink {
public:
    // The whole millisecond strictly after `clock_ns`: never the moment of
    // the call that took the input, which may not be the first at its clock.
    static int64_t due_after(int64_t clock_ns);

    // Input handled from now on was taken at this clock time.
    void taken_at(int64_t clock_ns) { taken_ns_ = clock_ns; }

    void pointer_moved(int x, int y) override;
    void buttons_changed(uint8_t state) override;
    void key_typed(uint16_t key_word) override;
    void key_released(uint16_t key_word) override;
    void middle_button(bool down) override;

    bool empty() const { return held_.empty(); }
    // Where the last pointer move held back puts the pointer, if one is.
    std::optional<std::pair<int, int>> last_point() const;
    std::optional<int64_t> next_due() const;
    // Removes and returns, in the order it was taken, the input due by `clock_ns`.
    std::vector<TimedInput> take_due(int64_t clock_ns);

private:
    void hold(TimedInput input);

    int64_t taken_ns_ = 0;
    std::deque<TimedInput> held_;
};

}  // namespace tessera::desktop
