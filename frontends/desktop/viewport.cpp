// Letterbox geometry in 64-bit arithmetic: windows of any size, even absurd
// ones, never overflow.
#include "frontends/desktop/viewport.h"

#include <algorithm>
#include <cstdint>

namespace tessera::desktop {
namespace {

// a * b / c rounded to nearest, for non-negative values.
int64_t scaled_rounded(int64_t a, int64_t b, int64_t c) { return (a * b * 2 + c) / (c * 2); }

// Rounds toward negative infinity, where plain division truncates toward zero. For -3 / 2, q is
// -1; the remainder is nonzero and the signs differ, so the result is -2.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

// The edges are worked out in 64 bits, so x + w cannot overflow. A negative width or height counts
// as 0, and an empty overlap gives an empty Rect.
Rect clip_to(const Rect& rect, int width, int height) {
    const int64_t left = std::max<int64_t>(rect.x, 0), top = std::max<int64_t>(rect.y, 0);
    const int64_t right = std::min<int64_t>(int64_t{rect.x} + std::max(rect.w, 0), width);
    const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + std::max(rect.h, 0), height);
    if (right <= left || bottom <= top) return Rect{};
    return Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                static_cast<int>(bottom - top)};
}

Rect fit_aspect(int area_w, int area_h, Aspect aspect) {
    if (area_w <= 0 || area_h <= 0 || aspect.w <= 0 || aspect.h <= 0) return Rect{0, 0, std::max(area_w, 0), std::max(area_h, 0)};
    Rect view;
    // The area's ratio is compared with the aspect by cross-multiplying, so no division is needed.
    if (int64_t{area_w} * aspect.h >= int64_t{area_h} * aspect.w) {
        // Wider than the aspect: bars left and right.
        view.h = area_h;
        // For example, a 1920 x 1080 area at 4:3: 5760 >= 4320, so h is 1080 and w is (8640 + 3) /
        // 6 = 1440, and x is (1920 - 1440) / 2 = 240.
        view.w = static_cast<int>(std::max<int64_t>(1, scaled_rounded(area_h, aspect.w, aspect.h)));
    } else {
        view.w = area_w;
        view.h = static_cast<int>(std::max<int64_t>(1, scaled_rounded(area_w, aspect.h, aspect.w)));
    }
    view.x = (area_w - view.w) / 2;
    view.y = (area_h - view.h) / 2;
    return view;
}

ScreenPoint area_to_screen(int px, int py, const Rect& view, int screen_w, int screen_h) {
    if (view.w <= 0 || view.h <= 0) return {0, 0};
    // A point left of or above the view gives a negative product. floor_div and the clamp then map
    // it to the edge column or row.
    int64_t sx = floor_div((int64_t{px} - view.x) * screen_w, view.w);
    int64_t sy = floor_div((int64_t{py} - view.y) * screen_h, view.h);
    return {static_cast<int>(std::clamp<int64_t>(sx, 0, screen_w - 1)),
            static_cast<int>(std::clamp<int64_t>(sy, 0, screen_h - 1))};
}

// Finds the smallest whole factor at which the source covers the view on both axes. For 320 x 240
// into 1440 x 1080, across is 1759 / 320 = 5 and down is 1319 / 240 = 5, so the factor is 5.
int prescale_factor(int source_w, int source_h, const Rect& view, int max_side) {
    if (source_w <= 0 || source_h <= 0) return 1;
    int64_t across = (int64_t{view.w} + source_w - 1) / source_w;
    int64_t down = (int64_t{view.h} + source_h - 1) / source_h;
    int64_t factor = std::max({int64_t{1}, across, down});
    if (max_side > 0) {
        // The cap keeps source * factor within max_side on both sides, but the factor never drops
        // below 1.
        int64_t largest = std::min(int64_t{max_side} / source_w, int64_t{max_side} / source_h);
        factor = std::min(factor, std::max<int64_t>(1, largest));
    }
    return static_cast<int>(factor);
}

}  // namespace tessera::desktop
