#include "companion/gamepad.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tessera::companion {
namespace {

constexpr uint16_t UpWord = 0x4800, DownWord = 0x5000, LeftWord = 0x4B00, RightWord = 0x4D00;
constexpr uint16_t TabWord = 0x0F09;

// Buttons that type a key as they go down.
struct TypedKey {
    PadButton button;
    uint16_t key_word;
};
constexpr TypedKey TypedKeys[] = {
    {PadButton::A, 0x1C0D},              // Enter
    {PadButton::B, 0x011B},              // Esc
    {PadButton::Start, 0x4400},          // F10
    {PadButton::Back, 0x3C00},           // F2
    {PadButton::X, 0x2368},              // h
    {PadButton::LeftShoulder, 0x2C1A},   // Ctrl+Z
    {PadButton::RightShoulder, 0x1519},  // Ctrl+Y
};

// A driver's odd value (out of range, not a number) counts as the nearest sane one.
float sane(float value, float low, float high) {
    if (!std::isfinite(value)) return 0;
    return std::clamp(value, low, high);
}

// The d-pad first; else the left stick's larger axis, out of its dead zone.
uint16_t direction_of(const PadSnapshot& pad) {
    if (pad.held(PadButton::Up)) return UpWord;
    if (pad.held(PadButton::Down)) return DownWord;
    if (pad.held(PadButton::Left)) return LeftWord;
    if (pad.held(PadButton::Right)) return RightWord;
    const float x = sane(pad.left_x, -1, 1), y = sane(pad.left_y, -1, 1);
    if (std::max(std::fabs(x), std::fabs(y)) < GamepadMapping::ArrowDeadZone) return 0;
    if (std::fabs(x) > std::fabs(y)) return x > 0 ? RightWord : LeftWord;
    return y > 0 ? DownWord : UpWord;
}

PadAction key(PadAction::Kind kind, uint16_t key_word) {
    PadAction action;
    action.kind = kind;
    action.key_word = key_word;
    return action;
}

}  // namespace

std::vector<PadAction> GamepadMapping::update(const PadSnapshot& pad, int64_t now_ns) {
    std::vector<PadAction> out;
    const int64_t step_ns = looked_ ? std::clamp<int64_t>(now_ns - last_ns_, 0, LongestStepNs) : 0;
    looked_ = true;

    for (const TypedKey& typed : TypedKeys) {
        if (pad.held(typed.button) && !last_.held(typed.button)) {
            out.push_back(key(PadAction::Kind::KeyDown, typed.key_word));
            out.push_back(key(PadAction::Kind::KeyUp, typed.key_word));
        }
    }
    if (pad.held(PadButton::Y) != last_.held(PadButton::Y))
        out.push_back(key(pad.held(PadButton::Y) ? PadAction::Kind::KeyDown : PadAction::Kind::KeyUp, TabWord));

    const uint16_t arrow = direction_of(pad);
    if (arrow != arrow_) {
        if (arrow_ != 0) out.push_back(key(PadAction::Kind::KeyUp, arrow_));
        if (arrow != 0) out.push_back(key(PadAction::Kind::KeyDown, arrow));
        arrow_ = arrow;
        next_repeat_ns_ = now_ns + RepeatDelayNs;
    } else if (arrow != 0 && now_ns >= next_repeat_ns_) {
        // One repeat a look: a late look does not make up for lost time.
        out.push_back(key(PadAction::Kind::KeyDown, arrow));
        next_repeat_ns_ += RepeatPeriodNs;
        if (next_repeat_ns_ <= now_ns) next_repeat_ns_ = now_ns + RepeatPeriodNs;
    }

    // The right stick's throw beyond its dead zone sets the pointer's speed.
    const double x = sane(pad.right_x, -1, 1), y = sane(pad.right_y, -1, 1);
    const double throw_ = std::min(std::hypot(x, y), 1.0);
    pointer_moving_ = throw_ > PointerDeadZone;
    if (pointer_moving_) {
        const double speed = PointerSpeed * (throw_ - PointerDeadZone) / (1.0 - PointerDeadZone) / throw_;
        const double seconds = static_cast<double>(step_ns) / 1e9;
        carry_x_ += x * speed * seconds;
        carry_y_ += y * speed * seconds;
        const int dx = static_cast<int>(std::trunc(carry_x_)), dy = static_cast<int>(std::trunc(carry_y_));
        carry_x_ -= dx;
        carry_y_ -= dy;
        if (dx != 0 || dy != 0) {
            PadAction move;
            move.kind = PadAction::Kind::PointerBy;
            move.dx = dx;
            move.dy = dy;
            out.push_back(move);
        }
    } else {
        carry_x_ = carry_y_ = 0;
    }

    const float trigger = sane(pad.right_trigger, 0, 1);
    if (trigger_down_ ? trigger < TriggerRelease : trigger >= TriggerPress) {
        trigger_down_ = !trigger_down_;
        PadAction button;
        button.kind = PadAction::Kind::LeftButton;
        button.down = trigger_down_;
        out.push_back(button);
    }

    last_ = pad;
    last_ns_ = now_ns;
    return out;
}

int64_t GamepadMapping::next_due_ns() const {
    int64_t due = arrow_ != 0 ? next_repeat_ns_ : INT64_MAX;
    // A moving pointer is looked at about once a frame.
    constexpr int64_t PointerLookNs = 16'000'000;
    if (pointer_moving_) due = std::min(due, last_ns_ + PointerLookNs);
    return due;
}

}  // namespace tessera::companion
