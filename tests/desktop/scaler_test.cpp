// The CPU scaler: which frame pixels each view pixel takes, what it writes,
// and that only what changed is written again.
#include "frontends/desktop/scaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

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

TEST_F(ScalerView, TheFirstFrameFillsTheViewAndAnUnchangedOneWritesNothing) {
    for (int i = 0; i < W * H; ++i) frame[i] = 0xFF000000u | static_cast<uint32_t>(i);
    EXPECT_EQ(scaler.update(frame.data(), view.data(), VW), (Rect{0, 0, VW, VH}));
    EXPECT_EQ(at(0, 0), frame[0]);
    EXPECT_EQ(at(11, 5), frame[W * H - 1]);
    // View row 1 lies 1/5 on frame row 0 and 4/5 on row 1.
    EXPECT_EQ(at(3, 1), blend(frame[1], frame[W + 1], 51));

    std::vector<uint32_t> before = view;
    EXPECT_EQ(scaler.update(frame.data(), view.data(), VW), Rect{});
    EXPECT_EQ(view, before);

    scaler.invalidate();
    std::fill(view.begin(), view.end(), 0u);
    EXPECT_EQ(scaler.update(frame.data(), view.data(), VW), (Rect{0, 0, VW, VH}));
    EXPECT_EQ(view, before);
}

TEST_F(ScalerView, OnePixelChangedWritesOnlyTheViewPixelsThatTakeIt) {
    scaler.update(frame.data(), view.data(), VW);
    std::fill(view.begin(), view.end(), 0x12345678u);  // marks what is left alone
    frame[2 * W + 1] = 0xFFFFFFFFu;                      // column 1, row 2
    Rect written = scaler.update(frame.data(), view.data(), VW);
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

}  // namespace
