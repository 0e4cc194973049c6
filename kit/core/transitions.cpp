// Screen transitions: a rectangle filled with one colour in 8 x 8 blocks, a
// group of blocks at a time, in the order of one of twelve patterns.
//
// Each pattern gives every block a key; one step fills all blocks of one key,
// in ascending key order for variant 0 and descending for variant 1, so each
// pattern runs in its two directions. The groups are sized so that on the full
// screen (40 x 25 blocks) a pattern takes about as many steps as its pace
// suits: the one-block patterns (5, 8, 9) 1000 steps for a 1 ms delay, the
// column wipe (0) 40 and the diamond (10) 32 for 35 ms, the steep diagonal (2)
// 88 for 15 ms: each about one to one and a half seconds.
#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "kit/core/clock.h"
#include "kit/core/graphics.h"
#include "kit/core/internal.h"

namespace kit::core {
namespace {

constexpr int Block = 8;
constexpr int PatternCount = 12;

struct TransitionState {
    int pattern = 0;
};
TransitionState transitions;

// Block keys of the spiral: clockwise from the top-left corner inward.
std::vector<int64_t> spiral_keys(int columns, int rows) {
    std::vector<int64_t> keys(static_cast<size_t>(columns) * rows, 0);
    int left = 0, top = 0, right = columns - 1, bottom = rows - 1;
    int64_t next = 0;
    auto set = [&](int c, int r) { keys[static_cast<size_t>(r) * columns + c] = next++; };
    while (left <= right && top <= bottom) {
        for (int c = left; c <= right; ++c) set(c, top);
        for (int r = top + 1; r <= bottom; ++r) set(right, r);
        if (top < bottom)
            for (int c = right - 1; c >= left; --c) set(c, bottom);
        if (left < right)
            for (int r = bottom - 1; r > top; --r) set(left, r);
        ++left, ++top, --right, --bottom;
    }
    return keys;
}

// Block keys of the dissolve: a fixed shuffle, the same on every run.
std::vector<int64_t> dissolve_keys(int columns, int rows) {
    std::vector<int64_t> keys(static_cast<size_t>(columns) * rows);
    std::iota(keys.begin(), keys.end(), 0);
    uint32_t state = 0x2545F491u;
    for (size_t i = keys.size(); i > 1; --i) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;  // xorshift32
        std::swap(keys[i - 1], keys[state % i]);
    }
    return keys;
}

std::vector<int64_t> pattern_keys(int pattern, int columns, int rows) {
    if (pattern == 5) return dissolve_keys(columns, rows);
    if (pattern == 9) return spiral_keys(columns, rows);
    std::vector<int64_t> keys(static_cast<size_t>(columns) * rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Twice the distance from the middle, in whole numbers.
            const int64_t off_x = std::abs(2 * c - (columns - 1)), off_y = std::abs(2 * r - (rows - 1));
            int64_t key = 0;
            switch (pattern) {
            case 0: key = c; break;                                                      // column wipe
            case 1: key = r; break;                                                      // row wipe
            case 2: key = c + 2 * r; break;                                              // steep diagonal
            case 3: key = std::min({c, r, columns - 1 - c, rows - 1 - r}); break;        // rings
            case 4: key = r % 4; break;                                                  // horizontal blinds
            case 6: key = c % 5; break;                                                  // vertical blinds
            case 7: key = off_x; break;                                                  // split from the middle
            case 8: key = static_cast<int64_t>(r) * columns + (r % 2 == 0 ? c : columns - 1 - c); break;  // snake
            case 10: key = off_x + off_y; break;                                         // diamond
            case 11: key = static_cast<int64_t>((c + r) % 2) * rows + r; break;          // checkerboard
            default: break;
            }
            keys[static_cast<size_t>(r) * columns + c] = key;
        }
    }
    return keys;
}

}  // namespace

namespace gfx {
void reset_transitions() { transitions = TransitionState{}; }
}  // namespace gfx

}  // namespace kit::core

namespace kit {

int set_effect_pattern(int pattern) {
    core::charge(core::CallNs);
    if (pattern < 0 || pattern >= core::PatternCount) return ErrArgument;
    core::note_activity();
    core::transitions.pattern = pattern;
    return Ok;
}

int screen_transition(int x1, int y1, int x2, int y2, int colour, int variant) {
    core::charge(core::CallNs);
    if (colour < 0 || colour > 255 || (variant != 0 && variant != 1)) return ErrArgument;
    core::gfx::Surface screen;
    if (int r = core::gfx::screen_surface(screen); r != Ok) return r;
    core::note_activity();

    // Blocks are laid from the visible rectangle's top-left; the last column
    // and row of blocks may be narrower.
    const core::gfx::Rect area = core::gfx::ordered_rect(x1, y1, x2, y2).clipped(screen.width, screen.height);
    if (area.empty()) return Ok;
    const int columns = static_cast<int>((area.width() + core::Block - 1) / core::Block);
    const int rows = static_cast<int>((area.height() + core::Block - 1) / core::Block);

    const std::vector<int64_t> keys = core::pattern_keys(core::transitions.pattern, columns, rows);
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return variant == 0 ? keys[a] < keys[b] : keys[a] > keys[b];
    });

    for (size_t i = 0; i < order.size();) {
        int64_t filled = 0;
        core::gfx::Rect step;  // the blocks of this step, as one box
        const int64_t key = keys[order[i]];
        for (; i < order.size() && keys[order[i]] == key; ++i) {
            const int c = order[i] % columns, r = order[i] / columns;
            const int64_t left = area.x1 + static_cast<int64_t>(c) * core::Block;
            const int64_t top = area.y1 + static_cast<int64_t>(r) * core::Block;
            const core::gfx::Rect block{left, top, std::min(left + core::Block - 1, area.x2),
                                        std::min(top + core::Block - 1, area.y2)};
            core::gfx::fill_rect(screen, block, static_cast<uint8_t>(colour));
            filled += block.area();
            step = step.joined(block);
        }
        core::gfx::screen_changed(step);
        core::charge_pixels(filled, core::PixelWriteNs);
        core::gfx::wait_effect_delay();
    }
    return Ok;
}

}  // namespace kit
