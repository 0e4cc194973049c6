// Flat, raised and sunken boxes, buttons with centred captions, and text.
//
// Colours are RGB triples looked up in the current palette at every drawing,
// so the interface stays grey whichever picture's palette is loaded.
#include "widgets/boxes.h"

#include <cmath>

#include "kit/kit.h"
#include "shared/globals.h"

namespace {

// The shades are plain integers, never clamped: the lookup keeps only the
// low 6 bits, so a component below 8 or above 55 wraps round.
constexpr int ShadeStep = 8;

int Look_Up(const BoxColour& c, int offset = 0) {
    return kit::colour_lookup(PaletteType, c.Red + offset, c.Green + offset, c.Blue + offset);
}

bool Drawing_To_Screen() { return kit::drawing_to_buffer() == 0; }

// A black frame, a two-pixel bevel of `top_left` along the top and left and
// one of `bottom_right` along the right and bottom, and the base inside. The
// bottom-right lines come last, so they win the corners they share.
void Draw_Bevelled_Box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int base, int outline, int top_left,
                       int bottom_right) {
    kit::set_line_style(kit::SolidLine, 1);
    kit::set_draw_colour(outline);
    const bool hide_cursor = Drawing_To_Screen();
    if (hide_cursor) kit::cursor_show(0);

    kit::draw_box(x1, y1, x2, y2, kit::BoxOutline);
    kit::set_fill_style(0, base, 0);
    kit::draw_box(x1 + 1, y1 + 1, x2 - 1, y2 - 1, kit::BoxFill);

    kit::set_draw_colour(top_left);
    kit::draw_line(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
    kit::draw_line(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
    kit::draw_line(x1 + 2, y1 + 2, x2 - 2, y1 + 2);
    kit::draw_line(x1 + 2, y1 + 2, x1 + 2, y2 - 2);

    kit::set_draw_colour(bottom_right);
    kit::draw_line(x2 - 1, y1 + 1, x2 - 1, y2 - 1);
    kit::draw_line(x2 - 1, y2 - 1, x1 + 1, y2 - 1);
    kit::draw_line(x2 - 2, y1 + 2, x2 - 2, y2 - 2);
    kit::draw_line(x2 - 2, y2 - 2, x1 + 2, y2 - 2);

    if (hide_cursor) kit::cursor_show(1);
}

// Height of a character cell of the caption font; 0 for a size the
// buttons cannot centre.
int Text_Height(int16_t text_size) {
    switch (text_size) {
        case kit::Font8x8: return 8;
        case kit::Font8x14: return 14;
        case kit::Font8x16: return 16;
        default: return 0;
    }
}

int Caption_Text_Height() {
    const int height = Text_Height(TextSize);
    if (height == 0) {
        ErrorMessage = "Unsupported Text Size";
        kit::halt(1);
    }
    return height;
}

// A caption at least as wide as the button starts at its left edge; the
// comparison is unsigned 16-bit, as the program makes it.
bool Caption_Fills_Width(int length, int16_t width) {
    return static_cast<uint16_t>(8 * length) >= static_cast<uint16_t>(width);
}

// The centred column before rounding: x1 + W/2 - (L/2) * 8.
double Centred_Column(int16_t x1, int16_t width, int length) { return x1 + width / 2.0 - (length / 2.0) * 8; }
double Centred_Row(int16_t y1, int16_t height, int text_height) { return y1 + height / 2.0 - text_height / 2.0; }

// Round is half away from zero, Trunc toward zero.
int16_t Round(double value) { return static_cast<int16_t>(std::lround(value)); }
int16_t Trunc(double value) { return static_cast<int16_t>(std::trunc(value)); }

}  // namespace

void Draw_Text(int16_t x, int16_t y, const PString& text, int16_t colour) {
    kit::select_font(TextSize, 1);
    kit::set_draw_colour(colour);
    kit::set_text_position(x, y);
    // Text always lands on the screen, so the cursor is hidden whatever the
    // drawing target.
    kit::cursor_show(0);
    kit::draw_text(text.view());
    kit::cursor_show(1);
}

void DrawBox_Solid(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const BoxColour& c) {
    const BoxColour colour = c;
    CurrentProc = "Procedure DrawBox_Solid";
    const int base = Look_Up(colour);
    kit::set_line_style(kit::SolidLine, 1);
    kit::set_fill_style(0, base, 0);
    const bool hide_cursor = Drawing_To_Screen();
    if (hide_cursor) kit::cursor_show(0);
    kit::draw_box(x1, y1, x2, y2, kit::BoxFill);
    if (hide_cursor) kit::cursor_show(1);
}

void DrawBox_Out(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const BoxColour& c) {
    const BoxColour colour = c;
    CurrentProc = "Procedure DrawBox_Out";
    const int base = Look_Up(colour);
    const int dark = Look_Up(colour, -ShadeStep);
    const int light = Look_Up(colour, +ShadeStep);
    const int outline = Look_Up(CaptionBlack);
    Draw_Bevelled_Box(x1, y1, x2, y2, base, outline, light, dark);
}

void DrawBox_In(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const BoxColour& c) {
    const BoxColour colour = c;
    CurrentProc = "Procedure DrawBox_In";
    const int base = Look_Up(colour);
    const int dark = Look_Up(colour, -ShadeStep);
    const int light = Look_Up(colour, +ShadeStep);
    const int outline = Look_Up(CaptionBlack);
    Draw_Bevelled_Box(x1, y1, x2, y2, base, outline, dark, light);
}

void DrawButton_Out(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const PString& caption, const BoxColour& c) {
    const PString text = caption;
    const BoxColour colour = c;
    CurrentProc = "Procedure DrawButton_Out";
    const auto caption_colour = static_cast<int16_t>(Look_Up(CaptionBlack));
    DrawBox_Out(x1, y1, x2, y2, colour);

    const int length = text.length();
    const auto width = static_cast<int16_t>(x2 - x1);
    const auto height = static_cast<int16_t>(y2 - y1);
    const int16_t x = Caption_Fills_Width(length, width) ? x1 : Round(Centred_Column(x1, width, length));
    const int text_height = Caption_Text_Height();
    const auto y = static_cast<int16_t>(Round(Centred_Row(y1, height, text_height)) + 1);
    Draw_Text(x, y, text, caption_colour);
}

void DrawButton_In(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const PString& caption, const BoxColour& c) {
    const PString text = caption;
    const BoxColour colour = c;
    CurrentProc = "Function DrawButton_In";
    const auto caption_colour = static_cast<int16_t>(Look_Up(CaptionWhite));
    DrawBox_In(x1, y1, x2, y2, colour);

    const int length = text.length();
    const auto width = static_cast<int16_t>(x2 - x1);
    const auto height = static_cast<int16_t>(y2 - y1);
    const int16_t x =
        Caption_Fills_Width(length, width) ? x1 : static_cast<int16_t>(Trunc(Centred_Column(x1, width, length)) + 1);
    const int text_height = Caption_Text_Height();
    const auto y = static_cast<int16_t>(Trunc(Centred_Row(y1, height, text_height)) + 1);
    Draw_Text(x, y, text, caption_colour);
}
