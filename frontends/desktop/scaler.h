// The frame blown up to the window's view by the CPU: each view pixel takes
// the part of the frame it covers, so a view pixel inside one frame pixel is
// that pixel's colour and one across an edge is the blend of the two by how
// much of each it covers. At whole-number sizes that is nearest-neighbour; at
// 4:3 (rows 1.2 times as tall) it is a fixed blend of rows; at any size the
// edges stay one view pixel wide, as crisp as the size allows.
//
// Only the part of the frame that changed is scaled again, and the view
// rectangle it reaches is reported, so a window can send just that.
#pragma once

#include <cstdint>
#include <vector>

#include "frontends/desktop/viewport.h"

namespace tessera::desktop {

// Which frame pixels a view pixel takes, along one axis: `first` with
// `weight` 256ths, `first + 1` with the rest.
struct Tap {
    int first = 0;
    int weight = 256;
    bool operator==(const Tap&) const = default;
};

// The taps of `view` view pixels covering `source` frame pixels.
std::vector<Tap> area_taps(int source, int view);

// Two 0x??RRGGBB colours mixed, `weight` 256ths of the first.
inline uint32_t blend(uint32_t a, uint32_t b, int weight) {
    if (weight >= 256) return a;
    uint32_t w = static_cast<uint32_t>(weight), v = 256 - w;
    uint32_t red_blue = ((a & 0xFF00FFu) * w + (b & 0xFF00FFu) * v) >> 8;
    uint32_t green = ((a & 0x00FF00u) * w + (b & 0x00FF00u) * v) >> 8;
    return (red_blue & 0xFF00FFu) | (green & 0x00FF00u) | 0xFF000000u;
}

class Scaler {
public:
    // A frame of `width` x `height` 0xAARRGGBB words into a view of
    // view_w x view_h. The next update must be of the whole frame.
    void configure(int width, int height, int view_w, int view_h);

    // Scales the frame pixels in `changed` (everything in `frame` that differs
    // from the frames given before) into `out` (the view's top-left pixel,
    // `out_pitch` words a row) and returns the view rectangle it wrote (empty
    // when `changed` is).
    Rect update(const uint32_t* frame, const Rect& changed, uint32_t* out, int out_pitch);

    int width() const { return width_; }
    int height() const { return height_; }
    int view_w() const { return view_w_; }
    int view_h() const { return view_h_; }

private:
    // The view pixels whose taps reach frame pixels first..last.
    static void reach(const std::vector<Tap>& taps, int first, int last, int& from, int& to);

    int width_ = 0, height_ = 0, view_w_ = 0, view_h_ = 0;
    std::vector<Tap> columns_, rows_;
    bool whole_columns_ = false;  // every view column takes one frame column
    // View rows scaled in one go: their frame rows, scaled across for the
    // view columns reached, one after another, stay in the cache.
    static constexpr int BandRows = 32;
    std::vector<uint32_t> wide_rows_;
};

}  // namespace tessera::desktop
