// The CPU scaler: which frame pixels each view pixel takes, what it writes,
// and that only what changed is written again; and the window's whole way
// from the machine's frame to its view, a changed area at a time.
#include "frontends/desktop/scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "kit/host.h"
#include "kit/kit.h"
#include "test_host.h"

namespace {

using tessera::desktop::area_taps;
using tessera::desktop::blend;
using tessera::desktop::Rect;
using tessera::desktop::Scaler;
using tessera::desktop::Tap;

struct TapCase {
    const char* name;
    int source, view;
    std::vector<Tap> expected;
};

TEST(Scaler, EachViewPixelTakesTheFramePixelsItCovers) {
    const TapCase cases[] = {
        {"the same size", 3, 3, {{0, 256}, {1, 256}, {2, 256}}},
        {"doubled", 2, 4, {{0, 256}, {0, 256}, {1, 256}, {1, 256}}},
        // The middle view pixel lies half on each frame pixel.
        {"one and a half times", 2, 3, {{0, 256}, {0, 128}, {1, 256}}},
        // 5 rows to 6: the edges fall 1/5, 2/5, 3/5 and 4/5 through a view row.
        {"6 for 5 (4:3 rows)", 5, 6, {{0, 256}, {0, 51}, {1, 102}, {2, 154}, {3, 205}, {4, 256}}},
        // A window smaller than the frame: each view pixel takes its first two.
        {"halved", 4, 2, {{0, 128}, {2, 128}}},
        {"nothing", 0, 5, {}},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(area_taps(c.source, c.view), c.expected);
    }
}

TEST(Scaler, AtThreeTimesAcrossColumnsAreWholeAndRowsBlendInAFixedPattern) {
    std::vector<Tap> columns = area_taps(320, 960);
    for (int x = 0; x < 960; ++x) ASSERT_EQ(columns[x], (Tap{x / 3, 256})) << x;
    // 200 rows to 720: every 5 frame rows make 18 view rows, and the pattern
    // repeats down the whole view.
    std::vector<Tap> rows = area_taps(200, 720);
    int blended = 0;
    for (int y = 0; y < 720; ++y) {
        const Tap& tap = rows[y];
        const Tap& again = rows[y % 18];
        EXPECT_EQ(tap.weight, again.weight) << y;
        EXPECT_EQ(tap.first, again.first + y / 18 * 5) << y;
        blended += tap.weight < 256;
    }
    EXPECT_EQ(blended, 160);  // one blended view row at each of the 160 inner edges
}

TEST(Scaler, BlendMixesEachChannelByItsWeight) {
    EXPECT_EQ(blend(0xFF102030u, 0xFF506070u, 256), 0xFF102030u);
    EXPECT_EQ(blend(0xFF000000u, 0xFFFFFFFFu, 128), 0xFF7F7F7Fu);
    EXPECT_EQ(blend(0xFFFF0000u, 0xFF0000FFu, 64), 0xFF3F00BFu);
    EXPECT_EQ(blend(0x00FFFFFFu, 0x00FFFFFFu, 1), 0xFFFFFFFFu);
}

class ScalerView : public ::testing::Test {
protected:
    static constexpr int W = 4, H = 5, VW = 12, VH = 6;
    void SetUp() override {
        frame.assign(W * H, 0xFF000000u);
        view.assign(VW * VH, 0u);
        scaler.configure(W, H, VW, VH);
    }
    uint32_t at(int x, int y) const { return view[static_cast<size_t>(y) * VW + x]; }

    std::vector<uint32_t> frame, view;
    Scaler scaler;
};

TEST_F(ScalerView, TheWholeFrameFillsTheViewAndNoChangeWritesNothing) {
    for (int i = 0; i < W * H; ++i) frame[i] = 0xFF000000u | static_cast<uint32_t>(i);
    EXPECT_EQ(scaler.update(frame.data(), Rect{0, 0, W, H}, view.data(), VW), (Rect{0, 0, VW, VH}));
    EXPECT_EQ(at(0, 0), frame[0]);
    EXPECT_EQ(at(11, 5), frame[W * H - 1]);
    // View row 1 lies 1/5 on frame row 0 and 4/5 on row 1.
    EXPECT_EQ(at(3, 1), blend(frame[1], frame[W + 1], 51));

    std::vector<uint32_t> before = view;
    EXPECT_EQ(scaler.update(frame.data(), Rect{}, view.data(), VW), Rect{});
    EXPECT_EQ(scaler.update(frame.data(), Rect{W, 0, 3, H}, view.data(), VW), Rect{}) << "right of the frame";
    EXPECT_EQ(view, before);
}

TEST_F(ScalerView, OnePixelChangedWritesOnlyTheViewPixelsThatTakeIt) {
    scaler.update(frame.data(), Rect{0, 0, W, H}, view.data(), VW);
    std::fill(view.begin(), view.end(), 0x12345678u);  // marks what is left alone
    frame[2 * W + 1] = 0xFFFFFFFFu;                      // column 1, row 2
    Rect written = scaler.update(frame.data(), Rect{1, 2, 1, 1}, view.data(), VW);
    // Columns 3 to 5 take frame column 1; rows 2 and 3 take frame row 2
    // (row 2 with row 1, row 3 with row 3).
    EXPECT_EQ(written, (Rect{3, 2, 3, 2}));
    for (int y = 0; y < VH; ++y)
        for (int x = 0; x < VW; ++x) {
            bool inside = x >= 3 && x <= 5 && y >= 2 && y <= 3;
            if (!inside) {
                EXPECT_EQ(at(x, y), 0x12345678u) << x << "," << y;
            }
        }
    EXPECT_EQ(at(4, 2), blend(0xFF000000u, 0xFFFFFFFFu, 102));
    EXPECT_EQ(at(4, 3), blend(0xFFFFFFFFu, 0xFF000000u, 154));
}

// Each view pixel from its taps, one at a time: across first, then down.
std::vector<uint32_t> scaled_pixel_by_pixel(const std::vector<uint32_t>& frame, int width, int height, int view_w,
                                            int view_h) {
    const std::vector<Tap> columns = area_taps(width, view_w), rows = area_taps(height, view_h);
    auto across = [&](int row, const Tap& tap) {
        const uint32_t* line = frame.data() + static_cast<size_t>(row) * width;
        return blend(line[tap.first], tap.weight >= 256 ? 0u : line[tap.first + 1], tap.weight);
    };
    std::vector<uint32_t> view(static_cast<size_t>(view_w) * view_h);
    for (int y = 0; y < view_h; ++y)
        for (int x = 0; x < view_w; ++x) {
            const Tap& down = rows[static_cast<size_t>(y)];
            const uint32_t upper = across(down.first, columns[static_cast<size_t>(x)]);
            view[static_cast<size_t>(y) * view_w + x] =
                down.weight >= 256 ? upper
                                   : blend(upper, across(down.first + 1, columns[static_cast<size_t>(x)]), down.weight);
        }
    return view;
}

TEST(Scaler, AWholeFrameOfAnySizeIsEachViewPixelFromItsTaps) {
    const int sizes[][4] = {{320, 200, 960, 720}, {640, 400, 960, 720}, {320, 200, 517, 389}, {320, 200, 250, 150}};
    for (const auto& size : sizes) {
        const int width = size[0], height = size[1], view_w = size[2], view_h = size[3];
        SCOPED_TRACE(testing::Message() << width << "x" << height << " to " << view_w << "x" << view_h);
        std::vector<uint32_t> frame(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
        Scaler scaler;
        scaler.configure(width, height, view_w, view_h);
        std::vector<uint32_t> view(static_cast<size_t>(view_w) * view_h, 0u);
        EXPECT_EQ(scaler.update(frame.data(), Rect{0, 0, width, height}, view.data(), view_w),
                  (Rect{0, 0, view_w, view_h}));
        const std::vector<uint32_t> expected = scaled_pixel_by_pixel(frame, width, height, view_w, view_h);
        size_t wrong = 0;
        for (size_t i = 0; i < view.size(); ++i) wrong += view[i] != expected[i];
        EXPECT_EQ(wrong, 0u);
    }
}

// The window's way with a frame: the machine's frame brought up to date where
// it changed, and only that scaled into the view; a view of another size, or
// a frame of another size, is scaled whole.
class FramePath : public ::testing::Test {
protected:
    void SetUp() override {
        kit::core::start(host, kit::core::Settings{}, 0, nullptr);
        kit::set_display_type(kit::DisplayVga320x200x256);
        kit::display_mode(1);
        for (int x = 0; x < kit::ScreenWidth; x += 5) {
            kit::set_fill_style(0, 32 + x % 40, 0);
            kit::draw_box(x, 0, x + 4, kit::ScreenHeight - 1, kit::BoxFill);
        }
        kit::mouse_init();
        kit::core::inject_mouse_move(150, 90);
        kit::cursor_show(1);
    }

    // Shows the frame with `layer` over it in a view of view_w x view_h.
    void show(int view_w, int view_h, const uint8_t* layer = nullptr) {
        const kit::core::FrameArea area = frame.update(layer);
        Rect changed{area.x, area.y, area.w, area.h};
        if (scaler.width() != frame.width() || scaler.height() != frame.height() || scaler.view_w() != view_w ||
            scaler.view_h() != view_h) {
            scaler.configure(frame.width(), frame.height(), view_w, view_h);
            view.assign(static_cast<size_t>(view_w) * view_h, 0u);
            changed = Rect{0, 0, frame.width(), frame.height()};
        }
        scaler.update(frame.pixels(), changed, view.data(), view_w);
    }

    // The view scaled whole from a full render.
    std::vector<uint32_t> whole_view(int view_w, int view_h, const uint8_t* layer = nullptr) const {
        std::vector<uint32_t> full(640 * 400);
        int width = 0, height = 0;
        kit::core::render_rgba_from(layer, full.data(), width, height);
        Scaler fresh;
        fresh.configure(width, height, view_w, view_h);
        std::vector<uint32_t> out(static_cast<size_t>(view_w) * view_h, 0u);
        fresh.update(full.data(), Rect{0, 0, width, height}, out.data(), view_w);
        return out;
    }

    test::TestHost host;
    kit::core::RgbaFrame frame;
    Scaler scaler;
    std::vector<uint32_t> view;
};

TEST_F(FramePath, TheViewAfterEachPartialUpdateIsTheWholeFrameScaled) {
    std::vector<uint8_t> layer;
    auto outline = [&](int x, int y) {
        layer.assign(kit::core::frame().screen, kit::core::frame().screen + 320 * 200);
        for (int i = 0; i < 30; ++i) layer[static_cast<size_t>(y) * 320 + x + i] = 15;
    };
    struct Step {
        const char* name;
        int view_w, view_h;
        std::function<void()> make;
        bool layered = false;
    };
    const Step steps[] = {
        {"the first frame, 4:3 at three times", 960, 720, [] {}},
        // A tile slides right a pixel at a time, several steps a frame.
        {"a slide's steps", 960, 720, [] {
             for (int x = 100; x < 104; ++x) kit::move_block(x, 50, x + 105, 115, 0, x + 1, 50, 0);
         }},
        {"a slide's steps under the cursor", 960, 720, [] {
             for (int x = 104; x < 110; ++x) kit::move_block(x, 50, x + 105, 115, 0, x + 1, 50, 0);
         }},
        {"the cursor moved across a blended row", 960, 720, [] { kit::core::inject_mouse_move(10, 187); }},
        {"the cursor hidden", 960, 720, [] { kit::cursor_show(0); }},
        {"the palette", 960, 720, [] {
             std::vector<uint8_t> palette(768);
             for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i * 7 % 64);
             kit::write_dac_palette(palette.data());
         }},
        {"an outline over the screen", 960, 720, [&] { outline(40, 30); }, true},
        {"the outline moved", 960, 720, [&] { outline(200, 150); }, true},
        {"the outline gone", 960, 720, [] {}},
        {"the window resized to square pixels", 960, 600, [] {
             kit::core::inject_mouse_move(300, 20);
             kit::cursor_show(1);
         }},
        {"smaller than the frame", 250, 150, [] { kit::draw_line(0, 0, 319, 199); }},
        {"an odd size", 517, 389, [] { kit::move_block(0, 0, 60, 60, 0, 3, 2, 0); }},
        {"the text screen", 517, 389, [] { kit::display_mode(0), kit::console_write("Tessera"); }},
        {"graphics again", 517, 389, [] {
             kit::display_mode(1);
             kit::set_fill_style(0, 9, 0);
             kit::draw_box(60, 60, 90, 80, kit::BoxFill);
         }},
        {"a line after it", 517, 389, [] { kit::draw_line(5, 190, 300, 170); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.make();
        const uint8_t* over = step.layered ? layer.data() : nullptr;
        show(step.view_w, step.view_h, over);
        const std::vector<uint32_t> expected = whole_view(step.view_w, step.view_h, over);
        ASSERT_EQ(view.size(), expected.size());
        size_t wrong = 0;
        for (size_t i = 0; i < view.size(); ++i) wrong += view[i] != expected[i];
        EXPECT_EQ(wrong, 0u);
    }
}

}  // namespace
