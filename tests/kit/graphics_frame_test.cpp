// What the front ends are given to show: the graphics screen through the
// widened DAC, the text screen in the 8 x 16 font, and the mouse cursor.
#include "graphics_fixture.h"
#include "kit/core/font_data.h"

namespace {

using graphics_test::GraphicsTest;
using FrameTest = GraphicsTest;

// The DAC holds 6-bit components and indexed_frame widens each one to 8 bits. Only the green of
// entries 0 to 7 is set here. For example, 32 * 255 / 63 = 129.5 and rounds to 130, and 62 gives
// 250.95, which rounds to 251.
TEST_F(FrameTest, GraphicsFrameIsTheScreenWithTheDacWidenedAndRounded) {
    std::vector<uint8_t> palette(768, 0);
    const uint8_t components[] = {0, 1, 21, 31, 32, 42, 62, 63};
    const uint8_t widened[] = {0, 4, 85, 125, 130, 170, 251, 255};  // v * 255 / 63, rounded
    for (int i = 0; i < 8; ++i) palette[i * 3 + 1] = components[i];
    kit::write_dac_palette(palette.data());
    const kit::core::IndexedImage image = kit::core::indexed_frame();
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 200);
    // The frame's pixels are compared as a pointer, so the front end reads the screen buffer
    // itself.
    EXPECT_EQ(image.pixels, kit::core::screen_pixels());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(image.palette[i][1], widened[i]) << int{components[i]};
}

// In text mode the frame is 640 x 400, which is 80 cells of 8 pixels across and 25 rows of 16
// pixels down.
TEST_F(FrameTest, TextFrameShowsTheTextScreenLightGreyOnBlack) {
    kit::display_mode(0);
    kit::console_clear();
    kit::console_write("Hi");
    const kit::core::IndexedImage image = kit::core::indexed_frame();
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    EXPECT_EQ((std::array<uint8_t, 3>{image.palette[7][0], image.palette[7][1], image.palette[7][2]}),
              (std::array<uint8_t, 3>{170, 170, 170}));
    EXPECT_EQ((std::array<uint8_t, 3>{image.palette[0][0], image.palette[0][1], image.palette[0][2]}),
              (std::array<uint8_t, 3>{0, 0, 0}));
    int ink = 0;
    for (int cell = 0; cell < 2; ++cell) {
        // Each glyph is indexed by the character's byte value and holds one byte per row. Bit 7 is
        // the leftmost pixel, hence 0x80 >> x.
        const uint8_t* glyph = kit::core::fonts::font8x16[static_cast<uint8_t>("Hi"[cell])];
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool set = glyph[y] & (0x80 >> x);
                ink += set;
                // The text starts in the top-left cell, and cell n covers columns n*8 to n*8+7.
                // Set bits must be palette index 7 and clear bits index 0.
                ASSERT_EQ(image.pixels[y * 640 + cell * 8 + x], set ? 7 : 0) << cell << ":" << x << "," << y;
            }
    }
    // This keeps an all-blank glyph from passing the loop above.
    EXPECT_GT(ink, 20);
    // Row 5, from column 16 onward, lies past both characters and must be background.
    for (int x = 16; x < 640; ++x) ASSERT_EQ(image.pixels[5 * 640 + x], 0) << x;  // the rest is blank
}

class CursorFrameTest : public FrameTest {
protected:
    // render_rgba reports the frame size through the references. The buffer is sized for the 640 x
    // 400 text frame, so both modes fit.
    std::vector<uint32_t> render(int& width, int& height) {
        std::vector<uint32_t> out(640 * 400);
        kit::core::render_rgba(out.data(), width, height);
        return out;
    }
};

TEST_F(CursorFrameTest, VisibleCursorIsDrawnOverTheFrameInItsColourWithABlackOutline) {
    std::vector<uint8_t> palette(768, 0);
    palette[255 * 3] = 63, palette[255 * 3 + 1] = 63, palette[255 * 3 + 2] = 63;  // entry 255 white
    palette[3 * 3 + 2] = 42;                                                     // entry 3 blue
    kit::write_dac_palette(palette.data());
    kit::set_fill_style(0, 3, 0);
    kit::draw_box(0, 0, 319, 199, kit::BoxFill);
    ASSERT_EQ(kit::mouse_init(), kit::Ok);
    kit::set_cursor_shape(0, 255);
    kit::core::inject_mouse_move(100, 50);
    kit::cursor_show(1);
    ASSERT_TRUE(kit::core::cursor_state().visible);
    // The pixel checks below are made relative to the position read back from cursor_state.
    const int x = kit::core::cursor_state().x, y = kit::core::cursor_state().y;

    int width = 0, height = 0;
    std::vector<uint32_t> out = render(width, height);
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 200);
    // Pixels are 0xAARRGGBB. DAC 42 widens to 0xAA (42 * 255 / 63 = 170) and 63 widens to 0xFF.
    const uint32_t blue = 0xFF0000AAu, white = 0xFFFFFFFFu, black = 0xFF000000u;
    EXPECT_EQ(out[y * 320 + x], black);             // the tip is outline
    EXPECT_EQ(out[(y + 5) * 320 + x + 1], white);   // inside the arrow
    EXPECT_EQ(out[(y + 5) * 320 + x + 5], black);   // its right edge
    EXPECT_EQ(out[y * 320 + x + 5], blue);          // beside the tip: the picture
    EXPECT_EQ(out[(y + 40) * 320 + x], blue);
    // The cursor exists only in the rendered output. The screen pixel under the arrow still holds
    // the fill.
    EXPECT_EQ(pixel(x + 1, y + 5), 3);              // never drawn into the screen

    kit::cursor_show(0);
    out = render(width, height);
    // Once the cursor is hidden, the arrow's interior shows the blue picture again.
    EXPECT_EQ(out[(y + 5) * 320 + x + 1], blue);
}

TEST_F(CursorFrameTest, ALayerOfTheFrontEndsIsShownBelowTheCursor) {
    std::vector<uint8_t> palette(768, 0);
    palette[255 * 3] = 63, palette[255 * 3 + 1] = 63, palette[255 * 3 + 2] = 63;  // entry 255 white
    palette[3 * 3 + 2] = 42;                                                     // entry 3 blue
    palette[4 * 3] = 42;                                                         // entry 4 red
    kit::write_dac_palette(palette.data());
    kit::set_fill_style(0, 3, 0);
    kit::draw_box(0, 0, 319, 199, kit::BoxFill);
    ASSERT_EQ(kit::mouse_init(), kit::Ok);
    kit::set_cursor_shape(0, 255);
    kit::core::inject_mouse_move(100, 50);
    kit::cursor_show(1);
    const int x = kit::core::cursor_state().x, y = kit::core::cursor_state().y;

    // Every index is 4, so wherever the layer shows, render_rgba_from gives red instead of the
    // blue screen.
    const std::vector<uint8_t> layer(320 * 200, 4);  // all red
    std::vector<uint32_t> out(640 * 400);
    int width = 0, height = 0;
    kit::core::render_rgba_from(layer.data(), out.data(), width, height);
    ASSERT_EQ(width, 320);
    const uint32_t red = 0xFFAA0000u, white = 0xFFFFFFFFu, black = 0xFF000000u;
    // Forty rows below the tip, the layer shows. The outline and interior checks that follow prove
    // the cursor is still drawn on top.
    EXPECT_EQ(out[(y + 40) * 320 + x], red);
    EXPECT_EQ(out[y * 320 + x], black);
    EXPECT_EQ(out[(y + 5) * 320 + x + 1], white);
    EXPECT_EQ(pixel(x, y + 40), 3);  // the screen keeps its own pixels

    // In text mode the layer is not the screen's: the text screen is shown.
    kit::display_mode(0);
    // In text mode the width becomes 640, and the top-left pixel is black rather than the layer's
    // red.
    kit::core::render_rgba_from(layer.data(), out.data(), width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(out[0], black);
}

}  // namespace
