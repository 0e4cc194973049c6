// Lines, boxes and fills in the drawing state's colours, on the screen or,
// while virtual drawing is on, in the target buffer.
#include <cstdlib>
#include <cstring>

#include "kit/core/clock.h"
#include "kit/core/graphics.h"
#include "kit/core/internal.h"

namespace kit::core {
namespace {

struct DrawingState {
    uint8_t draw_colour = 15;
    uint16_t line_pattern = SolidLine;
    uint8_t fill_colour = 15;
    VirtualBuffer target{};
    bool to_buffer = false;
};
DrawingState drawing;

bool is_colour(int index) { return index >= 0 && index <= 255; }

// Line coordinates are the machine's 16-bit words; anything wider is refused
// so a line can never run for billions of steps.
bool is_coordinate(int v) { return v >= INT16_MIN && v <= INT16_MAX; }

void plot(const gfx::Surface& surface, int x, int y, uint8_t colour, int64_t& written) {
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
    surface.row(y)[x] = colour;
    ++written;
}

// Bresenham from (x1, y1) to (x2, y2), both ends drawn; pixel i of the line
// is drawn when bit 15 - (i mod 16) of the pattern is set.
int64_t draw_line_on(const gfx::Surface& surface, int x1, int y1, int x2, int y2) {
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    int64_t written = 0;
    for (int i = 0;; ++i) {
        if (drawing.line_pattern & (0x8000u >> (i & 15))) plot(surface, x1, y1, drawing.draw_colour, written);
        if (x1 == x2 && y1 == y2) break;
        int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x1 += sx;
        }
        if (doubled <= dx) {
            error += dx;
            y1 += sy;
        }
    }
    return written;
}

// `pixels` were written within `area`.
void finish_drawing(const gfx::Surface& surface, const gfx::Rect& area, int64_t pixels) {
    if (surface.is_screen && pixels > 0) gfx::screen_changed(area);
    charge_pixels(pixels, PixelWriteNs);
}

}  // namespace

namespace gfx {

int drawing_surface(Surface& out) {
    if (!drawing.to_buffer) return screen_surface(out);
    return buffer_surface(drawing.target, out) ? Ok : ErrInvalidBuffer;
}

void fill_rect(const Surface& surface, const Rect& clipped, uint8_t colour) {
    if (clipped.empty()) return;
    for (int64_t y = clipped.y1; y <= clipped.y2; ++y)
        std::memset(surface.row(static_cast<int>(y)) + clipped.x1, colour, static_cast<size_t>(clipped.width()));
}

uint8_t current_draw_colour() { return drawing.draw_colour; }

void reset_drawing() { drawing = DrawingState{}; }

}  // namespace gfx

}  // namespace kit::core

namespace kit {

int set_draw_colour(int index) {
    core::charge(core::CallNs);
    if (!core::is_colour(index)) return ErrArgument;
    core::note_activity();
    core::drawing.draw_colour = static_cast<uint8_t>(index);
    return Ok;
}

int set_line_style(uint16_t pattern, int width) {
    core::charge(core::CallNs);
    // Only thin lines are drawn by this kit.
    if (width != 1) return ErrArgument;
    core::note_activity();
    core::drawing.line_pattern = pattern;
    return Ok;
}

int set_fill_style(int pattern, int colour, int transparent) {
    core::charge(core::CallNs);
    // Only the solid pattern is drawn; with it every pixel is set, so the
    // transparency flag (which would spare a pattern's clear pixels) has
    // nothing to act on.
    if (pattern != 0 || !core::is_colour(colour) || (transparent != 0 && transparent != 1))
        return ErrArgument;
    core::note_activity();
    core::drawing.fill_colour = static_cast<uint8_t>(colour);
    return Ok;
}

int draw_line(int x1, int y1, int x2, int y2) {
    core::charge(core::CallNs);
    if (!core::is_coordinate(x1) || !core::is_coordinate(y1) || !core::is_coordinate(x2) ||
        !core::is_coordinate(y2))
        return ErrArgument;
    core::gfx::Surface surface;
    if (int r = core::gfx::drawing_surface(surface); r != Ok) return r;
    core::note_activity();
    core::finish_drawing(surface, core::gfx::ordered_rect(x1, y1, x2, y2), core::draw_line_on(surface, x1, y1, x2, y2));
    return Ok;
}

int draw_box(int x1, int y1, int x2, int y2, int mode) {
    core::charge(core::CallNs);
    if (mode != BoxOutline && mode != BoxFill) return ErrArgument;
    core::gfx::Surface surface;
    if (int r = core::gfx::drawing_surface(surface); r != Ok) return r;
    core::note_activity();
    const core::gfx::Rect box = core::gfx::ordered_rect(x1, y1, x2, y2);
    if (mode == BoxFill) {
        const core::gfx::Rect clipped = box.clipped(surface.width, surface.height);
        core::gfx::fill_rect(surface, clipped, core::drawing.fill_colour);
        core::finish_drawing(surface, clipped, clipped.area());
        return Ok;
    }
    // The outline's sides as lines, each clipped on its own; clamp the far
    // corners first so a huge box cannot mean a long walk outside the surface.
    auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1, 32767)); };
    const int left = clamp(box.x1), top = clamp(box.y1), right = clamp(box.x2), bottom = clamp(box.y2);
    int64_t written = core::draw_line_on(surface, left, top, right, top);
    if (bottom != top) written += core::draw_line_on(surface, left, bottom, right, bottom);
    if (bottom - top > 1) {
        written += core::draw_line_on(surface, left, top + 1, left, bottom - 1);
        if (right != left) written += core::draw_line_on(surface, right, top + 1, right, bottom - 1);
    }
    core::finish_drawing(surface, box, written);
    return Ok;
}

int set_drawing_target(VirtualBuffer& buffer) {
    core::charge(core::CallNs);
    core::gfx::Surface surface;
    if (!core::gfx::buffer_surface(buffer, surface)) return ErrInvalidBuffer;
    core::note_activity();
    core::drawing.target = buffer;
    return Ok;
}

int virtual_drawing(int on) {
    core::charge(core::CallNs);
    if (on != 0 && on != 1) return ErrArgument;
    core::gfx::Surface surface;
    if (on == 1 && !core::gfx::buffer_surface(core::drawing.target, surface)) return ErrInvalidBuffer;
    core::note_activity();
    core::drawing.to_buffer = on == 1;
    return Ok;
}

int drawing_to_buffer() {
    core::charge(core::CallNs);
    return core::drawing.to_buffer ? 1 : 0;
}

}  // namespace kit
