// How the graphics parts of the core reach each other: the surfaces they draw
// on, clipping, and each part's reset. Not for the game or the front ends.
#pragma once

#include <algorithm>
#include <cstdint>

#include "kit/kit.h"

namespace kit::core::gfx {

// A rectangle of pixels the kit draws on: the screen, or an off-screen buffer.
struct Surface {
    uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;          // bytes from one row to the next
    bool is_screen = false;  // drawing here changes what is shown

    uint8_t* row(int y) const { return pixels + static_cast<int64_t>(y) * stride; }
};

// An inclusive rectangle in 64-bit, so that clipping any int corners cannot
// overflow.
struct Rect {
    int64_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;

    bool empty() const { return x2 < x1 || y2 < y1; }
    int64_t width() const { return empty() ? 0 : x2 - x1 + 1; }
    int64_t height() const { return empty() ? 0 : y2 - y1 + 1; }
    int64_t area() const { return width() * height(); }
    Rect clipped(int64_t width_limit, int64_t height_limit) const {
        return {std::max<int64_t>(x1, 0), std::max<int64_t>(y1, 0),
                std::min<int64_t>(x2, width_limit - 1), std::min<int64_t>(y2, height_limit - 1)};
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    Rect joined(const Rect& other) const {
        if (other.empty()) return *this;
        if (empty()) return other;
        return {std::min(x1, other.x1), std::min(y1, other.y1), std::max(x2, other.x2), std::max(y2, other.y2)};
    }
};

// Corners in either order, as a rectangle with x1 <= x2 and y1 <= y2.
inline Rect ordered_rect(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// ---- display (display.cpp)
constexpr int16_t DisplayVga640x480x2 = 6;
constexpr int16_t DisplayVga640x480x16 = 7;
int16_t display_type();
// The screen as a surface; ErrArgument when the display type has no pixels
// in this model (only the 320 x 200 x 256 type is drawn).
int screen_surface(Surface& out);
// Something on the visible screen changed: `area` (screen pixels, clipped
// here) was written. A front end that shows frames a piece at a time takes
// the changes (take_screen_changes).
void screen_changed(const Rect& area);
// The bounding box of what was written on the screen since the last call
// (empty when nothing): the whole screen after a reset or a mode switch.
Rect take_screen_changes();

// ---- palette (palette.cpp)
// Programs `count` hardware entries from `first` (3 bytes each, taken from
// palette + 3 * first; only the low 6 bits of a component reach the DAC),
// after waiting for the vertical retrace as a palette write does.
void program_dac(const uint8_t* palette, int first, int count);
// The same without the wait: for the mode switch, which loads the palette
// as part of setting the mode.
void load_dac(const uint8_t* palette, int first, int count);
// The palette the mode switch loads into the hardware: the VGA card's own.
const uint8_t* default_vga_palette();

// ---- off-screen buffers (buffers.cpp)
// The buffer a record names, or false when it is not a live buffer.
bool buffer_surface(const VirtualBuffer& buffer, Surface& out);

// ---- drawing (drawing.cpp)
// Where lines, boxes and fills go now: the screen, or the target buffer while
// virtual drawing is on. ErrInvalidBuffer when that buffer has been released.
int drawing_surface(Surface& out);
// Lines and text share the draw colour.
uint8_t current_draw_colour();

// ---- work shared by the fills
// Fills the inclusive rectangle, already clipped to the surface.
void fill_rect(const Surface& surface, const Rect& clipped, uint8_t colour);

// ---- resets, in the order reset_graphics() runs them
void reset_display();
void reset_palette();
void reset_drawing();
void reset_text();
void reset_buffers();
void reset_effects();
void reset_transitions();

// ---- effects (effects.cpp)
// Waits the effect delay, as every effect does after each of its steps.
void wait_effect_delay();

}  // namespace kit::core::gfx
