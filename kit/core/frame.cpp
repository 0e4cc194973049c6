// What a front end shows: the graphics screen through the hardware palette,
// or the text screen in the 8 x 16 font; and the mouse cursor over it.
#include <array>

#include "kit/core/font_data.h"
#include "kit/core/internal.h"

namespace kit::core {
namespace {

constexpr int TextWidth = TextColumns * TextCellWidth;   // 640
constexpr int TextHeight = TextRows * TextCellHeight;    // 400
constexpr uint8_t TextForeground = 7;  // light grey
constexpr uint8_t TextBackground = 0;  // black

// The text mode's sixteen colours, as 6-bit DAC values.
constexpr uint8_t TextPalette[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

std::array<uint8_t, TextWidth * TextHeight> text_pixels{};

// A 6-bit DAC component as an 8-bit one, rounded to nearest.
uint8_t widen(uint8_t component) { return static_cast<uint8_t>(((component & 0x3F) * 510 + 63) / 126); }

void render_text_screen() {
    const char* text = text_screen();
    for (int row = 0; row < TextRows; ++row) {
        for (int column = 0; column < TextColumns; ++column) {
            const auto code = static_cast<uint8_t>(text[row * TextColumns + column]);
            const uint8_t* glyph = fonts::font8x16[code];
            for (int y = 0; y < TextCellHeight; ++y) {
                uint8_t* out = &text_pixels[(row * TextCellHeight + y) * TextWidth + column * TextCellWidth];
                for (int x = 0; x < TextCellWidth; ++x)
                    out[x] = (glyph[y] & (0x80 >> x)) ? TextForeground : TextBackground;
            }
        }
    }
}

// The arrow of cursor shape 0, hot spot at its tip (top-left):
// 'X' outline (black), 'o' the cursor colour, '.' see-through.
constexpr int ArrowWidth = 12, ArrowHeight = 19;
constexpr const char* Arrow[ArrowHeight] = {
    "X...........",
    "XX..........",
    "XoX.........",
    "XooX........",
    "XoooX.......",
    "XooooX......",
    "XoooooX.....",
    "XooooooX....",
    "XoooooooX...",
    "XooooooooX..",
    "XoooooooooX.",
    "XooooooXXXXX",
    "XoooXooX....",
    "XooXXooX....",
    "XoX..XooX...",
    "XX...XooX...",
    "X.....XooX..",
    "......XooX..",
    ".......XX...",
};

void draw_cursor(uint32_t* out, int width, int height, const CursorState& cursor) {
    const uint8_t* dac = dac_palette();
    const uint8_t* rgb = dac + cursor.colour * 3;
    const uint32_t fill = 0xFF000000u | (uint32_t{widen(rgb[0])} << 16) | (uint32_t{widen(rgb[1])} << 8) |
                          widen(rgb[2]);
    const uint32_t outline = 0xFF000000u;
    // Every shape is drawn as the arrow: shape 0 is the only one the kit has.
    for (int y = 0; y < ArrowHeight; ++y) {
        const int py = cursor.y + y;
        if (py < 0 || py >= height) continue;
        for (int x = 0; x < ArrowWidth; ++x) {
            const int px = cursor.x + x;
            if (px < 0 || px >= width) continue;
            const char cell = Arrow[y][x];
            if (cell == 'X') out[py * width + px] = outline;
            else if (cell == 'o') out[py * width + px] = fill;
        }
    }
}

}  // namespace

FrameView frame() {
    FrameView view;
    view.text_mode = !graphics_mode();
    view.screen = screen_pixels();
    view.dac = dac_palette();
    view.text = text_screen();
    view.text_cursor_row = text_cursor_row();
    view.text_cursor_column = text_cursor_column();
    const CursorState cursor = cursor_state();
    view.cursor_visible = cursor.visible;
    view.cursor_x = cursor.x;
    view.cursor_y = cursor.y;
    view.cursor_colour = cursor.colour;
    return view;
}

IndexedImage indexed_frame() {
    IndexedImage image;
    if (graphics_mode()) {
        image.width = ScreenWidth;
        image.height = ScreenHeight;
        image.pixels = screen_pixels();
        const uint8_t* dac = dac_palette();
        for (int entry = 0; entry < 256; ++entry)
            for (int c = 0; c < 3; ++c) image.palette[entry][c] = widen(dac[entry * 3 + c]);
    } else {
        render_text_screen();
        image.width = TextWidth;
        image.height = TextHeight;
        image.pixels = text_pixels.data();
        for (int entry = 0; entry < 16; ++entry)
            for (int c = 0; c < 3; ++c) image.palette[entry][c] = widen(TextPalette[entry][c]);
    }
    return image;
}

void render_rgba(uint32_t* out, int& width, int& height) { render_rgba_from(nullptr, out, width, height); }

void render_rgba_from(const uint8_t* screen, uint32_t* out, int& width, int& height) {
    IndexedImage image = indexed_frame();
    if (screen != nullptr && graphics_mode()) image.pixels = screen;
    width = image.width;
    height = image.height;
    uint32_t colours[256];
    for (int entry = 0; entry < 256; ++entry)
        colours[entry] = 0xFF000000u | (uint32_t{image.palette[entry][0]} << 16) |
                         (uint32_t{image.palette[entry][1]} << 8) | image.palette[entry][2];
    const int count = width * height;
    for (int i = 0; i < count; ++i) out[i] = colours[image.pixels[i]];
    // The kit's cursor belongs to the graphics screen; text mode has none.
    const CursorState cursor = cursor_state();
    if (graphics_mode() && cursor.visible) draw_cursor(out, width, height, cursor);
}

}  // namespace kit::core
