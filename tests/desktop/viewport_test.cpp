// The letterbox and the mapping of window points to screen pixels.
#include "frontends/desktop/viewport.h"

#include <gtest/gtest.h>

namespace {

using tessera::desktop::area_to_screen;
using tessera::desktop::fit_aspect;
using tessera::desktop::MonitorAspect;
using tessera::desktop::prescale_factor;
using tessera::desktop::Rect;
using tessera::desktop::ScreenPoint;
using tessera::desktop::SquarePixelAspect;

struct FitCase {
    int area_w, area_h;
    tessera::desktop::Aspect aspect;
    Rect view;
};

TEST(FitAspect, CentresTheLargestRectangleOfTheShape) {
    const FitCase cases[] = {
        {960, 720, MonitorAspect, {0, 0, 960, 720}},         // the window as it opens
        {1920, 1080, MonitorAspect, {240, 0, 1440, 1080}},   // wide: bars left and right
        {800, 1000, MonitorAspect, {0, 200, 800, 600}},      // tall: bars above and below
        {961, 720, MonitorAspect, {0, 0, 960, 720}},         // one spare column goes to the right
        {960, 600, SquarePixelAspect, {0, 0, 960, 600}},
        {1920, 1080, SquarePixelAspect, {96, 0, 1728, 1080}},
        {100, 100, MonitorAspect, {0, 12, 100, 75}},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(fit_aspect(c.area_w, c.area_h, c.aspect), c.view) << c.area_w << " x " << c.area_h;
    }
}

TEST(FitAspect, AnEmptyWindowGivesAnEmptyView) {
    Rect view = fit_aspect(0, 0, MonitorAspect);
    EXPECT_EQ(view.w, 0);
    EXPECT_EQ(view.h, 0);
    EXPECT_EQ(area_to_screen(10, 10, view, 320, 200), (ScreenPoint{0, 0}));
}

struct PointCase {
    int px, py;
    ScreenPoint screen;
};

TEST(AreaToScreen, MapsThroughTheLetterboxAndClamps) {
    // A 1920 x 1080 window at 4:3: the screen is 1440 x 1080 from x 240 on,
    // each pixel 4.5 wide and 5.4 high.
    Rect view = fit_aspect(1920, 1080, MonitorAspect);
    const PointCase cases[] = {
        {240, 0, {0, 0}},
        {244, 5, {0, 0}},           // still inside the first pixel
        {245, 6, {1, 1}},           // the next one
        {240 + 1439, 1079, {319, 199}},
        {960, 540, {160, 100}},     // the middle
        {0, 540, {0, 100}},         // the left bar clamps to column 0
        {1900, 540, {319, 100}},    // the right bar to column 319
        {-50, -50, {0, 0}},         // dragged out of the window
        {5000, 5000, {319, 199}},
    };
    for (const PointCase& c : cases) {
        EXPECT_EQ(area_to_screen(c.px, c.py, view, 320, 200), c.screen) << c.px << ", " << c.py;
    }
}

TEST(AreaToScreen, WindowAsItOpensHitsTheMenuButtons) {
    Rect view = fit_aspect(960, 720, MonitorAspect);
    // Every screen pixel's window area maps back to that pixel.
    for (int y = 0; y < 200; ++y) {
        int top = (y * 720 + 199) / 200, bottom = ((y + 1) * 720 - 1) / 200;
        ASSERT_EQ(area_to_screen(5, top, view, 320, 200).y, y);
        ASSERT_EQ(area_to_screen(5, bottom, view, 320, 200).y, y);
    }
    EXPECT_EQ(area_to_screen(3 * 7, 36, view, 320, 200), (ScreenPoint{7, 10}));
}

TEST(PrescaleFactor, ReachesTheViewInBothDirections) {
    EXPECT_EQ(prescale_factor(320, 200, {0, 0, 960, 720}, 8192), 4);   // 720 / 200 = 3.6 -> 4
    EXPECT_EQ(prescale_factor(320, 200, {0, 0, 960, 600}, 8192), 3);   // exact
    EXPECT_EQ(prescale_factor(640, 400, {0, 0, 960, 720}, 8192), 2);   // text mode
    EXPECT_EQ(prescale_factor(320, 200, {0, 0, 100, 75}, 8192), 1);    // smaller than the screen
    EXPECT_EQ(prescale_factor(320, 200, {0, 0, 7680, 5760}, 4096), 12); // held within the largest texture
    EXPECT_EQ(prescale_factor(320, 200, {0, 0, 7680, 5760}, 100), 1);
}

}  // namespace
