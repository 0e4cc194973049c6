// Screen transitions: every pattern in both directions fills its whole
// rectangle and nothing outside it; the closing screen's choices take about a
// second or a little more of clock time.
#include "graphics_fixture.h"
#include "kit/core/clock.h"

namespace {

using graphics_test::GraphicsTest;

struct Variant {
    int pattern, variant;
};

class EveryPattern : public GraphicsTest, public ::testing::WithParamInterface<Variant> {};

TEST_P(EveryPattern, FillsTheWholeScreen) {
    paint_gradient();
    ASSERT_EQ(kit::set_effect_pattern(GetParam().pattern), kit::Ok);
    ASSERT_EQ(kit::screen_transition(0, 0, 319, 199, 0, GetParam().variant), kit::Ok);
    EXPECT_EQ(screen_copy(), std::vector<uint8_t>(64000, 0));
}

// A rectangle whose sides are not whole blocks: the narrow last column and
// row of blocks are filled too, and not a pixel beyond the rectangle.
TEST_P(EveryPattern, FillsExactlyItsRectangle) {
    paint_gradient();
    const std::vector<uint8_t> before = screen_copy();
    ASSERT_EQ(kit::set_effect_pattern(GetParam().pattern), kit::Ok);
    ASSERT_EQ(kit::screen_transition(13, 7, 100, 50, 250, GetParam().variant), kit::Ok);
    for (int y = 0; y < kit::ScreenHeight; ++y)
        for (int x = 0; x < kit::ScreenWidth; ++x) {
            const bool inside = x >= 13 && x <= 100 && y >= 7 && y <= 50;
            ASSERT_EQ(pixel(x, y), inside ? 250 : before[y * kit::ScreenWidth + x]) << x << "," << y;
        }
}

std::vector<Variant> all_variants() {
    std::vector<Variant> all;
    for (int pattern = 0; pattern < 12; ++pattern)
        for (int variant = 0; variant < 2; ++variant) all.push_back({pattern, variant});
    return all;
}

INSTANTIATE_TEST_SUITE_P(PatternsAndVariants, EveryPattern, ::testing::ValuesIn(all_variants()),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             return "Pattern" + std::to_string(info.param.pattern) + "Variant" +
                                    std::to_string(info.param.variant);
                         });

using TransitionTest = GraphicsTest;

// The closing screen's five choices of pattern and pause.
TEST_F(TransitionTest, ClosingChoicesTakeOneToOneAndAHalfSeconds) {
    struct Choice {
        uint32_t pause_ms;
        int pattern;
    };
    for (const Choice& c : {Choice{1, 8}, Choice{35, 10}, Choice{1, 5}, Choice{35, 0}, Choice{15, 2}}) {
        for (int variant : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " variant " << variant);
            kit::set_effect_delay(c.pause_ms);
            kit::set_effect_pattern(c.pattern);
            const int64_t start = kit::core::clock_ns();
            ASSERT_EQ(kit::screen_transition(0, 0, 319, 199, 0, variant), kit::Ok);
            const double seconds = static_cast<double>(kit::core::clock_ns() - start) / 1e9;
            EXPECT_GE(seconds, 0.95);
            EXPECT_LE(seconds, 1.5);
        }
    }
}

// Each step is shown: with a pause long enough for a retrace, the host is
// asked to present between the steps.
TEST_F(TransitionTest, StepsAreShownAsTheyHappen) {
    kit::set_effect_delay(35);
    kit::set_effect_pattern(0);
    const int presents = host.presents;
    kit::screen_transition(0, 0, 319, 199, 0, 1);
    EXPECT_GE(host.presents - presents, 39);
}

TEST_F(TransitionTest, RefusesUnknownPatternsVariantsAndDelays) {
    EXPECT_EQ(kit::set_effect_pattern(12), kit::ErrArgument);
    EXPECT_EQ(kit::set_effect_pattern(-1), kit::ErrArgument);
    EXPECT_EQ(kit::screen_transition(0, 0, 319, 199, 0, 2), kit::ErrArgument);
    EXPECT_EQ(kit::screen_transition(0, 0, 319, 199, 256, 0), kit::ErrArgument);
    EXPECT_EQ(kit::set_effect_delay(5001), kit::ErrArgument);
    EXPECT_EQ(kit::set_effect_delay(5000), kit::Ok);
}

}  // namespace
