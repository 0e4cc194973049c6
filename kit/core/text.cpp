// Text on the screen in the BIOS fonts: only a glyph's set pixels are drawn,
// in the draw colour, so whatever is behind the text shows between its strokes.
#include "kit/core/clock.h"
#include "kit/core/font_data.h"
#include "kit/core/graphics.h"
#include "kit/core/internal.h"

namespace kit::core {
namespace {

constexpr int CellWidth = 8;

struct TextState {
    int font = Font8x8;
    int x = 0, y = 0;
};
TextState text_state;

int cell_height(int font) {
    switch (font) {
    case Font8x8: return 8;
    case Font8x14: return 14;
    case Font8x16: return 16;
    default: return 0;
    }
}

const uint8_t* glyph(int font, uint8_t code) {
    switch (font) {
    case Font8x14: return fonts::font8x14[code];
    case Font8x16: return fonts::font8x16[code];
    default: return fonts::font8x8[code];
    }
}

}  // namespace

namespace gfx {
void reset_text() { text_state = TextState{}; }
}  // namespace gfx

}  // namespace kit::core

namespace kit {

int select_font(int font, int enable) {
    core::charge(core::CallNs);
    if (core::cell_height(font) == 0 || (enable != 0 && enable != 1)) return ErrArgument;
    core::note_activity();
    // The BIOS fonts are always there; enabling one makes it the text font,
    // and 0 asks for nothing to change.
    if (enable == 1) core::text_state.font = font;
    return Ok;
}

int set_text_position(int x, int y) {
    core::charge(core::CallNs);
    core::note_activity();
    core::text_state.x = x;
    core::text_state.y = y;
    return Ok;
}

int draw_text(std::string_view text) {
    core::charge(core::CallNs);
    core::gfx::Surface screen;
    if (int r = core::gfx::screen_surface(screen); r != Ok) return r;
    core::note_activity();
    const int height = core::cell_height(core::text_state.font);
    const uint8_t colour = core::gfx::current_draw_colour();
    int64_t written = 0;
    int64_t cell_x = core::text_state.x;
    for (char ch : text) {
        if (cell_x >= screen.width) break;  // the rest of the text is right of the screen
        const uint8_t* rows = core::glyph(core::text_state.font, static_cast<uint8_t>(ch));
        for (int row = 0; row < height; ++row) {
            const int64_t y = static_cast<int64_t>(core::text_state.y) + row;
            if (y < 0 || y >= screen.height) continue;
            uint8_t* line = screen.row(static_cast<int>(y));
            for (int column = 0; column < core::CellWidth; ++column) {
                const int64_t x = cell_x + column;
                if ((rows[row] & (0x80 >> column)) == 0 || x < 0 || x >= screen.width) continue;
                line[x] = colour;
                ++written;
            }
        }
        cell_x += core::CellWidth;
    }
    if (written > 0)
        core::gfx::screen_changed(core::gfx::Rect{core::text_state.x, core::text_state.y, cell_x - 1,
                                                  int64_t{core::text_state.y} + height - 1});
    core::charge_pixels(written, core::PixelWriteNs);
    return Ok;
}

}  // namespace kit
