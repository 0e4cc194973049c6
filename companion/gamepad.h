// A gamepad played as the keyboard and the mouse: one mapping for every
// front end, from a look at a standard pad (the layout SDL's game controller
// and the browser's "standard" gamepad share) to the keys and pointer moves
// a player would give.
//
//   d-pad, left stick  arrows (slides; menus when one is open), repeating
//                      as a held key does
//   A  Enter           B  Esc           Start  F10       Back  F2
//   X  H (hint)        Y  Tab (peek, while held)
//   left shoulder  Ctrl+Z (undo)        right shoulder  Ctrl+Y (redo)
//   right stick  moves the pointer      right trigger  the left button
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessera::companion {

// The buttons in the standard layout's order (its index of each).
enum class PadButton : uint8_t {
    A, B, X, Y, LeftShoulder, RightShoulder, LeftTrigger, RightTrigger, Back, Start,
    LeftStick, RightStick, Up, Down, Left, Right, Guide,
};
constexpr int PadButtonCount = 17;

// One look at a pad. Sticks run from -1 to 1, down and right positive;
// triggers from 0 (let go) to 1 (pulled).
struct PadSnapshot {
    std::array<bool, PadButtonCount> buttons{};
    float left_x = 0, left_y = 0, right_x = 0, right_y = 0;
    float left_trigger = 0, right_trigger = 0;

    bool held(PadButton button) const { return buttons[static_cast<size_t>(button)]; }
    void set(PadButton button, bool down) { buttons[static_cast<size_t>(button)] = down; }
};

// What the pad gave, in order: keys (BIOS words) down and up, the pointer
// moved by so many screen pixels, the left button down or up.
struct PadAction {
    enum class Kind { KeyDown, KeyUp, PointerBy, LeftButton };
    Kind kind = Kind::KeyDown;
    uint16_t key_word = 0;
    int dx = 0, dy = 0;
    bool down = false;
    bool operator==(const PadAction&) const = default;
};

class GamepadMapping {
public:
    // A stick nearer its middle than this (of its full throw) gives no arrow.
    static constexpr float ArrowDeadZone = 0.5f;
    // The right stick moves the pointer beyond this, up to PointerSpeed
    // pixels a second at full throw.
    static constexpr float PointerDeadZone = 0.2f;
    static constexpr double PointerSpeed = 240.0;
    // The right trigger presses the button at this, lets it go below Release.
    static constexpr float TriggerPress = 0.5f;
    static constexpr float TriggerRelease = 0.3f;
    // A held direction repeats as a PC keyboard's key does: after half a
    // second, then 10.9 times a second.
    static constexpr int64_t RepeatDelayNs = 500'000'000;
    static constexpr int64_t RepeatPeriodNs = 91'743'119;
    // Pointer moves are paced by the time between looks, up to this.
    static constexpr int64_t LongestStepNs = 100'000'000;

    // The pad as it is at `now_ns` (any steady clock): what changed since
    // the last look, and what a held direction repeats by now. An unplugged
    // pad is a look with nothing held.
    std::vector<PadAction> update(const PadSnapshot& pad, int64_t now_ns);
    // When the next look is due with the pad as it is (a repeat, the pointer
    // moving), or INT64_MAX when nothing happens until it changes.
    int64_t next_due_ns() const;

private:
    PadSnapshot last_{};
    bool looked_ = false;
    int64_t last_ns_ = 0;
    uint16_t arrow_ = 0;             // the direction held, as its key word, 0 for none
    int64_t next_repeat_ns_ = 0;
    bool trigger_down_ = false;
    bool pointer_moving_ = false;
    double carry_x_ = 0, carry_y_ = 0;  // pointer pixels not yet given
};

}  // namespace tessera::companion
