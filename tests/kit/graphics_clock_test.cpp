// What graphics work costs on the kit's clock. The clock is virtual, so these
// are exact checks of the cost model, not measurements.
#include "graphics_fixture.h"
#include "kit/core/clock.h"

namespace {

using graphics_test::GraphicsTest;
using GraphicsClockTest = GraphicsTest;

double seconds_since(int64_t start) { return static_cast<double>(kit::core::clock_ns() - start) / 1e9; }

// A slide on the 3 x 3 board: a 107 x 67 block moved one pixel 106 times.
TEST_F(GraphicsClockTest, ATileSlideTakesAboutAThirdOfASecond) {
    const int64_t start = kit::core::clock_ns();
    for (int sx = 0; sx < 106; ++sx) kit::move_block(sx, 0, sx + 106, 66, 0, sx + 1, 0, 0);
    EXPECT_NEAR(seconds_since(start), 1.0 / 3, 0.03);
}

// The start-up fade: step 2 makes 32 steps, each waiting for one retrace.
TEST_F(GraphicsClockTest, AThirtyTwoStepFadeTakesAboutHalfASecond) {
    std::vector<uint8_t> target(768, 40);
    const int64_t start = kit::core::clock_ns();
    kit::fade_palette(target.data(), 0, 256, 2, kit::FadeFromBlack);
    const double seconds = seconds_since(start);
    EXPECT_GE(seconds, 31.0 / 70);
    EXPECT_LE(seconds, 32.0 / 70 + 0.001);
}

TEST_F(GraphicsClockTest, EffectDelayIsWaitedAfterEveryStep) {
    std::vector<uint8_t> palette(768, 10);
    kit::set_effect_delay(20);
    const int64_t start = kit::core::clock_ns();
    kit::rotate_palette(palette.data(), 0, 255, 10);
    // Ten retrace waits (at most one retrace each) and ten pauses of 20 ms.
    EXPECT_GE(seconds_since(start), 0.200);
    EXPECT_LE(seconds_since(start), 0.200 + 10.0 / 70 + 0.001);
}

// The About marquee polls the queue once a cycle, then moves its area one
// pixel left eight times with 5 ms pauses. It is working, not idle: no cycle
// may let the clock jump ahead to the click that ends it.
TEST_F(GraphicsClockTest, AMarqueeThatPollsWhileItWorksIsNotIdle) {
    ASSERT_EQ(kit::mouse_init(), kit::Ok);
    kit::event_handler(kit::EventLeftPress);
    const int64_t click_at = 2'000'000'000;
    host.at(click_at, [] { kit::core::inject_mouse_buttons(1); });
    const int64_t cycle_limit = 8 * (5 * kit::core::NsPerMs + 293 * 15 * kit::core::PixelCopyNs) + kit::core::NsPerMs;
    int count = 0, lost = 0, cycles = 0;
    do {
        const int64_t cycle_start = kit::core::clock_ns();
        kit::event_queue_status(count, lost);
        for (int step = 0; step < 8; ++step) {
            kit::move_block(14, 88, 306, 102, 0, 13, 88, 0);
            kit::delay_ms(5);
        }
        ASSERT_LE(kit::core::clock_ns() - cycle_start, cycle_limit) << "cycle " << cycles;
        ++cycles;
    } while (count == 0);
    EXPECT_GE(kit::core::clock_ns(), click_at);
    EXPECT_GT(cycles, 30);
}

TEST_F(GraphicsClockTest, PixelWorkIsChargedByThePixel) {
    kit::set_fill_style(0, 1, 0);
    int64_t start = kit::core::clock_ns();
    kit::draw_box(0, 0, 99, 99, kit::BoxFill);
    const int64_t filled = kit::core::clock_ns() - start;
    start = kit::core::clock_ns();
    kit::draw_box(0, 0, 9, 9, kit::BoxFill);
    const int64_t small = kit::core::clock_ns() - start;
    EXPECT_EQ(filled - small, (10000 - 100) * kit::core::PixelWriteNs);
}

TEST_F(GraphicsClockTest, TheSpeedSettingDividesTheWork) {
    kit::core::Settings fast;
    fast.speed = 2.0;
    restart(fast);
    const int64_t start = kit::core::clock_ns();
    for (int sx = 0; sx < 106; ++sx) kit::move_block(sx, 0, sx + 106, 66, 0, sx + 1, 0, 0);
    EXPECT_NEAR(seconds_since(start), 1.0 / 6, 0.015);
}

}  // namespace
