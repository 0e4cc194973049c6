// A front end's copy of the frame kept up to date a piece at a time: after
// every kind of change it equals a full render, and the area it reports holds
// every pixel that changed (and, for a small change, little else).
#include <functional>
#include <string>

#include "graphics_fixture.h"

namespace {

using graphics_test::GraphicsTest;
using kit::core::FrameArea;

class RgbaFrameTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // A screen of stripes, so that a pixel moved or copied shows.
        for (int x = 0; x < kit::ScreenWidth; x += 8) {
            kit::set_fill_style(0, 16 + x / 8 % 64, 0);
            kit::draw_box(x, 0, x + 7, kit::ScreenHeight - 1, kit::BoxFill);
        }
        ASSERT_EQ(kit::mouse_init(), kit::Ok);
        kit::set_cursor_shape(0, 15);
        kit::cursor_tracking(1);
        kit::core::inject_mouse_move(200, 150);
        kit::cursor_show(1);
        frame.update(nullptr);
        shown.assign(frame.pixels(), frame.pixels() + frame.width() * frame.height());
    }

    // Updates the copy; checks it against a full render, and that every pixel
    // that changed since the last update lies in the area it reports.
    FrameArea update_and_check(const uint8_t* layer = nullptr) {
        const FrameArea area = frame.update(layer);
        std::vector<uint32_t> full(640 * 400);
        int width = 0, height = 0;
        kit::core::render_rgba_from(layer, full.data(), width, height);
        EXPECT_EQ(frame.width(), width);
        EXPECT_EQ(frame.height(), height);
        const bool same_size = static_cast<size_t>(width) * height == shown.size();
        int wrong = 0, outside = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y) * width + x;
                wrong += frame.pixels()[i] != full[i];
                const bool inside = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
                outside += same_size && !inside && shown[i] != full[i];
            }
        EXPECT_EQ(wrong, 0) << "pixels unlike a full render";
        EXPECT_EQ(outside, 0) << "pixels changed outside the area reported";
        shown.assign(frame.pixels(), frame.pixels() + static_cast<size_t>(width) * height);
        return area;
    }

    kit::core::RgbaFrame frame;
    std::vector<uint32_t> shown;
};

// A 4 x 3 picture file of literal bytes (each below 0xC0).
std::vector<uint8_t> small_picture() {
    std::vector<uint8_t> file(128, 0);
    file[0] = 10, file[1] = 5, file[2] = 1, file[3] = 8;
    file[8] = 3, file[10] = 2;  // the last column and row
    file[65] = 1, file[66] = 4;  // one plane, 4 bytes a line
    for (int i = 0; i < 12; ++i) file.push_back(static_cast<uint8_t>(100 + i));
    return file;
}

struct Change {
    const char* name;
    std::function<void()> make;
    FrameArea expected;  // what is reported
};

TEST_F(RgbaFrameTest, EachKindOfChangeIsRenderedWhereItHappened) {
    static kit::VirtualBuffer buffer;
    static const std::vector<uint8_t> picture = small_picture();
    ASSERT_EQ(kit::core::cursor_state().x, 200);
    ASSERT_EQ(kit::core::cursor_state().y, 150);
    const Change changes[] = {
        {"nothing", [] {}, FrameArea{}},
        {"a line", [] { kit::set_draw_colour(200), kit::draw_line(30, 25, 10, 20); }, FrameArea{10, 20, 21, 6}},
        {"a box's outline", [] { kit::draw_box(40, 40, 60, 50, kit::BoxOutline); }, FrameArea{40, 40, 21, 11}},
        {"a fill clipped at the corner",
         [] { kit::set_fill_style(0, 201, 0), kit::draw_box(-5, -5, 4, 4, kit::BoxFill); }, FrameArea{0, 0, 5, 5}},
        {"text", [] { kit::select_font(kit::Font8x8, 1), kit::set_text_position(100, 100), kit::draw_text("AB"); },
         FrameArea{100, 100, 16, 8}},
        // A tile's step: only where it lands is written (its old column is
        // the game's to paint).
        {"a block moved one pixel", [] { kit::move_block(50, 60, 99, 79, 0, 51, 60, 0); }, FrameArea{51, 60, 50, 20}},
        {"a buffer put on the screen",
         [] {
             kit::create_virtual_buffer(kit::Conventional, buffer, kit::DisplayVga320x200x256, 10, 6);
             kit::screen_to_buffer(buffer, 0, 0, 9, 5, 0);
             kit::buffer_to_screen(buffer, 0, 300, 190, 0);
         },
         FrameArea{300, 190, 10, 6}},
        {"a picture", [] { kit::display_pcx(picture.data(), static_cast<uint32_t>(picture.size()), 7, 9, 0); },
         FrameArea{7, 9, 4, 3}},
        {"a transition", [] { kit::set_effect_delay(0), kit::screen_transition(120, 10, 180, 40, 5, 0); },
         FrameArea{120, 10, 61, 31}},
        // The cursor over a change that does not touch it all: drawn again.
        {"a fill under the cursor", [] { kit::set_fill_style(0, 7, 0), kit::draw_box(195, 155, 240, 160, kit::BoxFill); },
         FrameArea{195, 150, 46, 19}},
        {"the cursor moved", [] { kit::core::inject_mouse_move(210, 150); }, FrameArea{200, 150, 22, 19}},
        {"the cursor hidden", [] { kit::cursor_show(0); }, FrameArea{210, 150, 12, 19}},
        {"the cursor shown again at the edge",
         [] { kit::core::inject_mouse_move(319, 199), kit::cursor_show(1); }, FrameArea{319, 199, 1, 1}},
        {"the palette", [] {
             std::vector<uint8_t> palette(768, 9);
             kit::write_dac_palette(palette.data());
         }, FrameArea{0, 0, 320, 200}},
        {"the text screen", [] { kit::display_mode(0), kit::console_write("Hi"); }, FrameArea{0, 0, 640, 400}},
        {"the text screen unchanged", [] {}, FrameArea{}},
        {"a line of text more", [] { kit::console_write("!"); }, FrameArea{0, 0, 640, 400}},
        {"graphics again", [] { kit::display_mode(1); }, FrameArea{0, 0, 320, 200}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        EXPECT_EQ(update_and_check(), change.expected);
    }
}

TEST_F(RgbaFrameTest, ALayerIsComparedWithTheLastOneShown) {
    std::vector<uint8_t> layer(kit::core::screen_pixels(), kit::core::screen_pixels() + 320 * 200);
    EXPECT_EQ(update_and_check(layer.data()), (FrameArea{0, 0, 320, 200})) << "a layer comes";
    for (int x = 20; x < 30; ++x) layer[40 * 320 + x] = 3;  // an outline's edge
    EXPECT_EQ(update_and_check(layer.data()), (FrameArea{20, 40, 10, 1}));
    // The screen below changes as well: the layer (which the front end drew
    // from it) is what is shown, and its change is the area.
    kit::draw_box(0, 0, 319, 199, kit::BoxFill);
    layer[199 * 320 + 319] = 4;
    EXPECT_EQ(update_and_check(layer.data()), (FrameArea{319, 199, 1, 1}));
    EXPECT_EQ(update_and_check(layer.data()), FrameArea{}) << "the same layer again";
    EXPECT_EQ(update_and_check(nullptr), (FrameArea{0, 0, 320, 200})) << "the layer goes";
}

TEST_F(RgbaFrameTest, InvalidatedItRendersEverythingAgain) {
    EXPECT_EQ(update_and_check(), FrameArea{});
    frame.invalidate();
    EXPECT_EQ(update_and_check(), (FrameArea{0, 0, 320, 200}));
}

// The machine restarted (a new run in the same process): everything.
TEST_F(RgbaFrameTest, ARestartedMachineIsRenderedWhole) {
    restart(kit::core::Settings{});
    EXPECT_EQ(update_and_check(), (FrameArea{0, 0, 320, 200}));
}

}  // namespace
