// What a front end shows: the graphics screen through the hardware palette,
// or the text screen in the 8 x 16 font; and the mouse cursor over it.
#include <array>
#include <cstring>

#include "kit/core/font_data.h"
#include "kit/core/graphics.h"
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

// One byte per pixel, each a TextPalette index. render_text_screen refills it on every text-mode
// indexed_frame, and the returned image points into it, so that image's pixels change at the next
// text-mode render.
std::array<uint8_t, TextWidth * TextHeight> text_pixels{};

// A 6-bit DAC component as an 8-bit one, rounded to nearest.
uint8_t widen(uint8_t component) { return static_cast<uint8_t>(((component & 0x3F) * 510 + 63) / 126); }

// Every cell is drawn from font8x16 in only the two text colours, since only the character codes
// are read. Glyph row y of the cell at (row, column) lands on pixel row row*TextCellHeight+y,
// starting at pixel column column*TextCellWidth.
void render_text_screen() {
    const char* text = text_screen();
    for (int row = 0; row < TextRows; ++row) {
        for (int column = 0; column < TextColumns; ++column) {
            // The cast to uint8_t keeps codes 128 to 255 positive where char is signed, so they
            // index the upper half of the font.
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
// Each row is ArrowWidth characters; draw_cursor reads Arrow[y][x] for x below ArrowWidth only.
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

// The fill is the cursor colour's DAC entry widened to 8 bits; the outline is opaque black; '.'
// leaves the pixel as it was. Each pixel is clipped on its own, so a cursor partly off the image
// draws only its visible part.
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

// Where the arrow covers with its top-left at (x, y), on the screen.
gfx::Rect cursor_box(int x, int y) {
    // The far corners are built in 64-bit so a cursor near INT_MAX cannot overflow. A cursor
    // wholly off the screen gives an empty box.
    return gfx::Rect{x, y, int64_t{x} + ArrowWidth - 1, int64_t{y} + ArrowHeight - 1}.clipped(ScreenWidth,
                                                                                               ScreenHeight);
}

// An empty rectangle overlaps nothing, even when its corners fall inside the other.
bool overlap(const gfx::Rect& a, const gfx::Rect& b) {
    return !a.empty() && !b.empty() && a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// The rows and columns in which two graphics screens differ, as one box.
gfx::Rect changed_between(const uint8_t* before, const uint8_t* now) {
    // This starts empty (x2 = -1), so the first differing row sets the box and equal screens
    // return empty.
    gfx::Rect box;
    for (int y = 0; y < ScreenHeight; ++y) {
        const uint8_t* was = before + y * ScreenWidth;
        const uint8_t* is = now + y * ScreenWidth;
        // Past this test the row differs somewhere, so both scans below stop within the row.
        if (std::memcmp(was, is, ScreenWidth) == 0) continue;
        int left = 0, right = ScreenWidth - 1;
        while (was[left] == is[left]) ++left;
        while (was[right] == is[right]) --right;
        // For example, row 5 differing in columns 10 to 12 and row 8 in columns 3 to 4 give the
        // box x 3..12, y 5..8.
        box = box.joined(gfx::Rect{left, y, right, y});
    }
    return box;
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

// In graphics mode all 256 DAC entries are widened. In text mode only entries 0 to 15 are set, the
// only indices text_pixels holds.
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
    // A layer replaces the screen pixels only in graphics mode; in text mode it is ignored.
    if (screen != nullptr && graphics_mode()) image.pixels = screen;
    width = image.width;
    height = image.height;
    // The 256 colours are built once, so each pixel costs one table lookup.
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

// pixels_ is sized for the text screen; dac_ holds 768 bytes, one per DAC component, to compare
// against the hardware palette.
RgbaFrame::RgbaFrame() : pixels_(size_t{TextWidth} * TextHeight), dac_(256 * 3) {}

FrameArea RgbaFrame::update(const uint8_t* layer) {
    // Taken whatever happens below, so the next update starts from here.
    const gfx::Rect written = gfx::take_screen_changes();
    const bool text_mode = !graphics_mode();
    if (text_mode) layer = nullptr;
    const uint8_t* dac = dac_palette();
    const CursorState cursor = cursor_state();
    const bool cursor_moved = cursor.visible != cursor_visible_ ||
                              (cursor.visible && (cursor.x != cursor_x_ || cursor.y != cursor_y_ ||
                                                  cursor.colour != cursor_colour_));
    // These redraw everything: the first update, a mode switch, a layer appearing or going, or any
    // DAC byte changing, since a palette change recolours every pixel.
    const bool everything = !valid_ || text_mode != text_mode_ || (layer != nullptr) != !layer_.empty() ||
                            std::memcmp(dac, dac_.data(), dac_.size()) != 0;

    gfx::Rect area;
    if (everything) {
        area = gfx::Rect{0, 0, (text_mode ? TextWidth : ScreenWidth) - 1, (text_mode ? TextHeight : ScreenHeight) - 1};
    } else if (text_mode) {
        // Text mode redraws whole or not at all. Any character differing from the copy kept in
        // text_ redraws the full text image; none returns an empty area.
        if (std::memcmp(text_.data(), text_screen(), text_.size()) == 0) return {};
        area = gfx::Rect{0, 0, TextWidth - 1, TextHeight - 1};
    } else {
        // With a layer, the change is its difference from the previous layer; without one, it is
        // the screen writes taken above.
        area = layer ? changed_between(layer_.data(), layer) : written;
        // The cursor goes from its old place to its new one; where it stays,
        // it is drawn again over whatever is rendered under it.
        const gfx::Rect cursor_now = cursor.visible ? cursor_box(cursor.x, cursor.y) : gfx::Rect{};
        // For example, a cursor moving from (10, 10) to (50, 10) adds its old box x 10..21 and its
        // new box x 50..61, both y 10..28, giving x 10..61.
        if (cursor_moved)
            area = area.joined(cursor_visible_ ? cursor_box(cursor_x_, cursor_y_) : gfx::Rect{}).joined(cursor_now);
        else if (overlap(area, cursor_now))
            area = area.joined(cursor_now);
        if (area.empty()) return {};
    }

    // The full path refreshes the saved DAC, the colour table and the text copy. The partial path
    // below relies on colours_ being current, which holds because any DAC change takes this path.
    if (everything || text_mode) {
        render_rgba_from(layer, pixels_.data(), width_, height_);
        std::memcpy(dac_.data(), dac, dac_.size());
        for (int entry = 0; entry < 256; ++entry) {
            const uint8_t* rgb = dac + entry * 3;
            colours_[entry] = 0xFF000000u | (uint32_t{widen(rgb[0])} << 16) | (uint32_t{widen(rgb[1])} << 8) |
                              widen(rgb[2]);
        }
        text_.assign(text_screen(), size_t{TextColumns} * TextRows);
    } else {
        const uint8_t* source = layer ? layer : screen_pixels();
        const auto x1 = static_cast<int>(area.x1), width = static_cast<int>(area.width());
        for (auto y = static_cast<int>(area.y1); y <= area.y2; ++y) {
            const uint8_t* from = source + y * ScreenWidth + x1;
            // The graphics image uses ScreenWidth as its row stride inside the larger pixels_
            // buffer.
            uint32_t* out = pixels_.data() + y * ScreenWidth + x1;
            for (int x = 0; x < width; ++x) out[x] = colours_[from[x]];
        }
        // The whole arrow is drawn, but the area was already joined with the cursor box when they
        // overlap, so the returned area covers it.
        if (cursor.visible && overlap(area, cursor_box(cursor.x, cursor.y)))
            draw_cursor(pixels_.data(), ScreenWidth, ScreenHeight, cursor);
    }
    // The layer is kept for the next difference; clearing it records that this update had none.
    if (layer)
        layer_.assign(layer, layer + ScreenWidth * ScreenHeight);
    else
        layer_.clear();
    valid_ = true;
    text_mode_ = text_mode;
    cursor_visible_ = cursor.visible;
    cursor_x_ = cursor.x;
    cursor_y_ = cursor.y;
    cursor_colour_ = cursor.colour;
    // The inclusive rectangle becomes a position and a size; an empty area gives width and height
    // 0.
    return FrameArea{static_cast<int>(area.x1), static_cast<int>(area.y1), static_cast<int>(area.width()),
                     static_cast<int>(area.height())};
}

}  // namespace kit::core
