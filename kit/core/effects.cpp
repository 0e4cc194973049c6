// Palette effects, stepped on the hardware palette with the effect delay
// after every step: the fade from black and the rotation.
#include <algorithm>
#include <array>

#include "kit/core/clock.h"
#include "kit/core/graphics.h"
#include "kit/core/internal.h"

namespace kit::core {
namespace {

constexpr uint32_t MaxEffectDelayMs = 5000;

struct EffectState {
    uint32_t delay_ms = 0;
};
EffectState effects;

bool is_entry_range(int first, int count) { return first >= 0 && count >= 1 && first + count <= 256; }

}  // namespace

namespace gfx {

void wait_effect_delay() { wait_ns(static_cast<int64_t>(effects.delay_ms) * NsPerMs); }

void reset_effects() { effects = EffectState{}; }

}  // namespace gfx

}  // namespace kit::core

namespace kit {

int set_effect_delay(uint32_t ms) {
    core::charge(core::CallNs);
    if (ms > core::MaxEffectDelayMs) return ErrArgument;
    core::note_activity();
    core::effects.delay_ms = ms;
    return Ok;
}

int fade_palette(const uint8_t* target, int first, int count, int step, int mode) {
    core::charge(core::CallNs);
    if (target == nullptr || !core::is_entry_range(first, count) || step < 1 || step > 64 || mode != FadeFromBlack)
        return ErrArgument;
    core::note_activity();
    // The range of a working copy starts black and climbs toward the target
    // by `step` a pass, each component stopping at its own target.
    std::array<uint8_t, 768> working{};
    const int begin = first * 3, end = (first + count) * 3;
    for (int pass = 0; pass < 64 / step; ++pass) {
        for (int i = begin; i < end; ++i) {
            const int goal = target[i] & 0x3F;
            if (working[i] < goal) working[i] = static_cast<uint8_t>(std::min(working[i] + step, goal));
        }
        core::gfx::program_dac(working.data(), first, count);
        core::gfx::wait_effect_delay();
    }
    return Ok;
}

int rotate_palette(uint8_t* palette, int first, int count, int steps) {
    core::charge(core::CallNs);
    if (palette == nullptr || !core::is_entry_range(first, count) || steps < 0) return ErrArgument;
    core::note_activity();
    uint8_t* range = palette + first * 3;
    for (int pass = 0; pass < steps; ++pass) {
        // Each colour moves up one entry; the last wraps round to the first.
        std::rotate(range, range + (count - 1) * 3, range + count * 3);
        core::gfx::program_dac(palette, first, count);
        core::gfx::wait_effect_delay();
    }
    return Ok;
}

}  // namespace kit
