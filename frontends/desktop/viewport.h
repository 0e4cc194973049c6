// Where the screen sits in the window, and how window points map back to
// screen pixels. Pure arithmetic: the window and the mouse both use it.
#pragma once

namespace tessera::desktop {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

struct ScreenPoint {
    int x = 0, y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The shape the screen is shown at: 4:3 as on the monitors it was made for,
// or 16:10 when every pixel is square (320:200). Text mode (640 x 400) has the
// same shape, so switching modes never moves the picture.
struct Aspect {
    int w = 4, h = 3;
};
constexpr Aspect MonitorAspect{4, 3};
constexpr Aspect SquarePixelAspect{320, 200};

// The part of `rect` inside a width x height area: empty (all zero) when none.
Rect clip_to(const Rect& rect, int width, int height);

// The largest rectangle of the aspect that fits the area, centred; the rest
// of the area is the letterbox.
Rect fit_aspect(int area_w, int area_h, Aspect aspect);

// The screen pixel (0..screen_w-1, 0..screen_h-1) under a point of the area
// the view was fitted into; points in the letterbox or outside the window
// clamp to the nearest edge pixel.
ScreenPoint area_to_screen(int px, int py, const Rect& view, int screen_w, int screen_h);

// The whole number a source image is blown up by with nearest-neighbour
// before it is smoothed down to the view: the least that reaches the view in
// both directions, so smoothing only ever shrinks and pixel edges stay crisp.
// Kept within `max_side` (the renderer's largest texture side) and at least 1.
int prescale_factor(int source_w, int source_h, const Rect& view, int max_side);

}  // namespace tessera::desktop
