// The gamepad as keys and a mouse: each button's key, typed once however long
// it is held; directions from the d-pad and the left stick out of its dead
// zone, repeating as a held key does; the right trigger's press and release
// thresholds; the right stick's pointer speed.
#include "companion/gamepad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <limits>
#include <vector>

namespace {

using namespace tessera::companion;
using Kind = PadAction::Kind;

constexpr int64_t Ms = 1'000'000;
constexpr uint16_t Enter = 0x1C0D, Esc = 0x011B, F10 = 0x4400, F2 = 0x3C00, H = 0x2368, Tab = 0x0F09,
                   CtrlZ = 0x2C1A, CtrlY = 0x1519;
constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00;

PadAction key_down(uint16_t word) { return {Kind::KeyDown, word, 0, 0, false}; }
PadAction key_up(uint16_t word) { return {Kind::KeyUp, word, 0, 0, false}; }
PadAction button(bool down) { return {Kind::LeftButton, 0, 0, 0, down}; }

PadSnapshot holding(PadButton pressed) {
    PadSnapshot pad;
    pad.set(pressed, true);
    return pad;
}

PadSnapshot left_stick(float x, float y) {
    PadSnapshot pad;
    pad.left_x = x;
    pad.left_y = y;
    return pad;
}

TEST(Gamepad, EachButtonTypesItsKeyOnceAsItGoesDown) {
    const struct {
        PadButton pressed;
        std::vector<PadAction> down, up;
    } cases[] = {
        {PadButton::A, {key_down(Enter), key_up(Enter)}, {}},
        {PadButton::B, {key_down(Esc), key_up(Esc)}, {}},
        {PadButton::Start, {key_down(F10), key_up(F10)}, {}},
        {PadButton::Back, {key_down(F2), key_up(F2)}, {}},
        {PadButton::X, {key_down(H), key_up(H)}, {}},
        {PadButton::LeftShoulder, {key_down(CtrlZ), key_up(CtrlZ)}, {}},
        {PadButton::RightShoulder, {key_down(CtrlY), key_up(CtrlY)}, {}},
        // Tab is held as long as Y: the peek lasts.
        {PadButton::Y, {key_down(Tab)}, {key_up(Tab)}},
        {PadButton::Up, {key_down(Up)}, {key_up(Up)}},
        {PadButton::Down, {key_down(Down)}, {key_up(Down)}},
        {PadButton::Left, {key_down(Left)}, {key_up(Left)}},
        {PadButton::Right, {key_down(Right)}, {key_up(Right)}},
        // Unmapped: nothing.
        {PadButton::Guide, {}, {}},
        {PadButton::LeftStick, {}, {}},
    };
    for (const auto& c : cases) {
        GamepadMapping pad;
        EXPECT_TRUE(pad.update(PadSnapshot{}, 0).empty());
        EXPECT_EQ(pad.update(holding(c.pressed), 10 * Ms), c.down) << int(c.pressed);
        // Held on, short of a repeat: nothing more.
        EXPECT_TRUE(pad.update(holding(c.pressed), 400 * Ms).empty()) << int(c.pressed);
        EXPECT_EQ(pad.update(PadSnapshot{}, 450 * Ms), c.up) << int(c.pressed);
    }
}

TEST(Gamepad, TheLeftStickGivesItsLargerAxisOutOfTheDeadZone) {
    const struct {
        float x, y;
        std::vector<PadAction> actions;
    } cases[] = {
        {0.0f, 0.0f, {}},
        {0.49f, 0.0f, {}},
        {-0.3f, 0.45f, {}},
        {0.5f, 0.0f, {key_down(Right)}},
        {-0.9f, 0.1f, {key_down(Left)}},
        {0.6f, -0.7f, {key_down(Up)}},
        {0.1f, 1.0f, {key_down(Down)}},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, {}},
        {0.0f, 7.0f, {key_down(Down)}},
    };
    for (const auto& c : cases) {
        GamepadMapping pad;
        EXPECT_EQ(pad.update(left_stick(c.x, c.y), 0), c.actions) << c.x << ", " << c.y;
    }
    // The d-pad wins over the stick.
    GamepadMapping pad;
    PadSnapshot both = left_stick(1.0f, 0.0f);
    both.set(PadButton::Up, true);
    EXPECT_EQ(pad.update(both, 0), std::vector<PadAction>{key_down(Up)});
    // Turning the stick lets one arrow go and presses the next.
    EXPECT_EQ(pad.update(left_stick(0.0f, 0.8f), 10 * Ms), (std::vector<PadAction>{key_up(Up), key_down(Down)}));
}

TEST(Gamepad, AHeldDirectionRepeatsAsAKeyboardDoes) {
    GamepadMapping pad;
    const PadSnapshot right = holding(PadButton::Right);
    ASSERT_EQ(pad.update(right, 0), std::vector<PadAction>{key_down(Right)});
    EXPECT_EQ(pad.next_due_ns(), GamepadMapping::RepeatDelayNs);
    const struct {
        int64_t at_ns;
        int repeats;
    } looks[] = {
        {GamepadMapping::RepeatDelayNs - 1, 0},
        {GamepadMapping::RepeatDelayNs, 1},
        {GamepadMapping::RepeatDelayNs + GamepadMapping::RepeatPeriodNs - 1, 0},
        {GamepadMapping::RepeatDelayNs + GamepadMapping::RepeatPeriodNs, 1},
        // A look long after: one repeat, not the ones missed.
        {5'000 * Ms, 1},
        {5'000 * Ms + GamepadMapping::RepeatPeriodNs - 1, 0},
        {5'000 * Ms + GamepadMapping::RepeatPeriodNs, 1},
    };
    for (const auto& look : looks) {
        const std::vector<PadAction> actions = pad.update(right, look.at_ns);
        EXPECT_EQ(actions, std::vector<PadAction>(size_t(look.repeats), key_down(Right))) << look.at_ns;
    }
    EXPECT_EQ(pad.update(PadSnapshot{}, 6'000 * Ms), std::vector<PadAction>{key_up(Right)});
    EXPECT_EQ(pad.next_due_ns(), INT64_MAX);
}

TEST(Gamepad, TheRightTriggerPressesAtHalfAndLetsGoBelowAThird) {
    const struct {
        float trigger;
        std::vector<PadAction> actions;
    } steps[] = {
        {0.2f, {}}, {0.49f, {}}, {0.5f, {button(true)}}, {1.0f, {}}, {0.35f, {}}, {0.29f, {button(false)}},
        {0.0f, {}}, {0.8f, {button(true)}},
    };
    GamepadMapping pad;
    int64_t now = 0;
    for (const auto& step : steps) {
        PadSnapshot snapshot;
        snapshot.right_trigger = step.trigger;
        EXPECT_EQ(pad.update(snapshot, now += 10 * Ms), step.actions) << step.trigger;
    }
    // Unplugged with the trigger pulled: the button goes up.
    EXPECT_EQ(pad.update(PadSnapshot{}, now + 10 * Ms), std::vector<PadAction>{button(false)});
}

TEST(Gamepad, TheRightStickMovesThePointerByItsThrowAndTheTime) {
    const struct {
        float x, y;
        int64_t step_ns;
        int dx, dy;
    } cases[] = {
        {1.0f, 0.0f, 100 * Ms, 24, 0},       // full throw: 240 pixels a second
        {0.0f, -1.0f, 50 * Ms, 0, -12},
        {0.6f, 0.0f, 100 * Ms, 12, 0},       // half way out of the dead zone: half speed
        {0.15f, 0.1f, 100 * Ms, 0, 0},       // inside the dead zone
        {1.0f, 0.0f, 1'000 * Ms, 24, 0},     // a late look moves no further than a tenth of a second's
    };
    for (const auto& c : cases) {
        GamepadMapping pad;
        PadSnapshot snapshot;
        snapshot.right_x = c.x;
        snapshot.right_y = c.y;
        pad.update(snapshot, 0);
        int dx = 0, dy = 0;
        for (const PadAction& action : pad.update(snapshot, c.step_ns)) {
            ASSERT_EQ(action.kind, Kind::PointerBy);
            dx += action.dx;
            dy += action.dy;
        }
        EXPECT_EQ(dx, c.dx) << c.x << ", " << c.y;
        EXPECT_EQ(dy, c.dy) << c.x << ", " << c.y;
    }
    // Slow looks add up their fractions of a pixel: 60 looks of 1 ms at full throw.
    GamepadMapping pad;
    PadSnapshot snapshot;
    snapshot.right_x = 1.0f;
    int moved = 0;
    for (int64_t t = 0; t <= 60; ++t)
        for (const PadAction& action : pad.update(snapshot, t * Ms)) moved += action.dx;
    EXPECT_EQ(moved, 14);
    EXPECT_LE(pad.next_due_ns(), 60 * Ms + 16 * Ms);
}

}  // namespace
