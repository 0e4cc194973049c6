// From a picture of any size to the screen's 320 x 200, framed and scaled as
// the built-in photographs are.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tessera::own_picture {

// The largest centred 4:3 area of a picture, scaled to 320 x 200: the
// screen's pixels are 1.2 times as tall as wide, so the picture keeps its
// shape on the 4:3 display. Shrinking averages each screen pixel's whole
// area; enlarging interpolates. Transparent parts come out black (the screen
// behind the picture), and the result is sharpened a little, as the built-in
// photographs are.
//
// The picture comes a row at a time, as a decoder gives it, and only the
// screen's sums are kept: however large the picture, this holds about a
// megabyte. Rows may come in any order (interlaced pictures), and in parts.
class ScreenFraming {
public:
    // A stored picture of width x height pixels (at least 1 x 1), seen
    // turned as its EXIF `orientation` says (1 upright, up to 8).
    ScreenFraming(int width, int height, int orientation = 1);

    // Stored row y's pixels at columns x_begin, x_begin + x_step and so on:
    // `rgba` holds 4 bytes a pixel (red, green, blue, alpha, not
    // premultiplied). Pixels not given are transparent; none may be given
    // twice.
    void add_row(int y, int x_begin, int x_step, std::span<const uint8_t> rgba);

    // 320 x 200 RGB, 3 bytes a pixel, row after row.
    std::vector<uint8_t> screen() const;

private:
    // Which source pixels make each output pixel along one axis, and how
    // much each counts (the weights of one output pixel add up to one).
    struct Taps {
        std::vector<int> first;  // first source pixel of each output pixel
        std::vector<int> start;  // where its weights begin in `weights`
        std::vector<int> count;
        std::vector<int> weights;
    };
    static Taps taps_for(int source_offset, int source_length, int output_length);

    int width_, height_, orientation_;
    int out_width_, out_height_;  // the screen as stored: 200 x 320 when turned sideways
    Taps across_, down_;
    std::vector<int> totals_;               // out_width_ x out_height_ x 3 sums of weighted rows
    std::vector<uint16_t> row_sums_;  // one row across, before its weights down
    std::vector<uint8_t> spread_;     // a row of every x_step-th pixel, spread out
};

// The whole picture at once: `rgba` holds width x height pixels, upright.
std::vector<uint8_t> frame_for_screen(const uint8_t* rgba, int width, int height);

}  // namespace tessera::own_picture
