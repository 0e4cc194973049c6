// The converter from files: every format read, JPEGs turned upright, the
// first frame of an animation, and one clear line for each bad file.
#include <gtest/gtest.h>

#include "companion/own_picture/convert_file.h"
#include "kit_view.h"
#include "picture_fixtures.h"

namespace {

using namespace own_picture_test;
using tessera::own_picture::convert_picture_file;
using tessera::own_picture::decode_picture_file;

// Four colours at least 40 apart on some channel, so a quarter shown in the wrong place fails
// keeps_colour's two-step tolerance.
constexpr Rgba Red{220, 30, 30}, Green{30, 200, 60}, Blue{40, 50, 210}, Cream{240, 220, 170};

// The quarters meet at width / 2 and height / 2, so with an odd size the right and bottom quarters
// take the extra column or row; 48 x 32 gives four 24 x 16 quarters.
Picture four_colours(int width = 120, int height = 90) {
    Picture p(width, height);
    p.fill(0, 0, width / 2, height / 2, Red);
    p.fill(width / 2, 0, width, height / 2, Green);
    p.fill(0, height / 2, width / 2, height, Blue);
    p.fill(width / 2, height / 2, width, height, Cream);
    return p;
}

// Checks one area per quarter of the 320 x 200 screen, which assumes the picture's quarters land
// on the screen's quarters: area % 2 picks the column (x 0 or 160) and area / 2 the row (y 0 or
// 100). Area 3, Cream, checks columns 168..311 and rows 108..191.
void expect_four_colours(const std::vector<uint8_t>& pcx) {
    KitView view;
    ASSERT_TRUE(view.show(pcx));
    const Rgba colours[4] = {Red, Green, Blue, Cream};
    // Away from the borders, which enlarging and sharpening blur.
    for (int area = 0; area < 4; ++area) {
        const int x = area % 2 * 160, y = area / 2 * 100;
        const Rgba c = colours[area];
        EXPECT_TRUE(keeps_colour(view, x + 8, y + 8, x + 152, y + 92, c.r, c.g, c.b)) << area;
    }
}

// The same picture through each fixture encoder; the GIF encoder takes a list of frames, here just
// one.
TEST(ConvertFiles, EveryFormatReads) {
    const Picture p = four_colours();
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"PNG", png_of(p)}, {"JPEG", jpeg_of(p)}, {"WebP", webp_of(p)}, {"GIF", gif_of({p})}, {"BMP", bmp_of(p)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = convert_picture_file(c.file);
        ASSERT_EQ(result.error, "");
        expect_four_colours(result.pcx);
    }
}

// The second frame is near black over the whole picture, so showing it, or any mix of the two
// frames, fails the four-colour check.
TEST(ConvertFiles, AnAnimationGivesItsFirstFrame) {
    const Picture first = four_colours();
    const Picture second(120, 90, {10, 10, 10});
    for (const Bytes& file : {gif_of({first, second}), animated_webp_of({first, second})}) {
        const auto result = convert_picture_file(file);
        ASSERT_EQ(result.error, "");
        expect_four_colours(result.pcx);
    }
}

TEST(ConvertFiles, AJpegIsTurnedAsItsExifOrientationSays) {
    // Which corner of the stored picture each corner of the upright one
    // shows: top left, top right, bottom left, bottom right.
    enum Corner { TL, TR, BL, BR };
    // Row 0 is empty because orientations start at 1, so the table is indexed by the orientation
    // value itself.
    const Corner shows[9][4] = {
        {},
        {TL, TR, BL, BR},  // 1 upright
        {TR, TL, BR, BL},  // 2 mirrored
        {BR, BL, TR, TL},  // 3 upside down
        {BL, BR, TL, TR},  // 4 mirrored upside down
        {TL, BL, TR, BR},  // 5 mirrored on the diagonal
        {BL, TL, BR, TR},  // 6 turned a quarter clockwise
        {BR, TR, BL, TL},  // 7 mirrored on the other diagonal
        {TR, BR, TL, BL},  // 8 turned a quarter anticlockwise
    };
    const Rgba colour_of[4] = {Red, Green, Blue, Cream};
    const Picture stored = four_colours(48, 32);
    // Each orientation is tried with the EXIF block in both byte orders, "II" little endian and
    // "MM" big endian.
    for (int orientation = 1; orientation <= 8; ++orientation)
        for (bool big_endian : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "orientation " << orientation << (big_endian ? " MM" : " II"));
            const auto upright = decode_picture_file(jpeg_of(stored, orientation, big_endian));
            ASSERT_EQ(upright.error, "");
            // Orientations 5 to 8 swap the axes, so the 48 x 32 stored picture decodes as 32 x 48.
            const bool sideways = orientation >= 5;
            ASSERT_EQ(upright.width, sideways ? 32 : 48);
            ASSERT_EQ(upright.height, sideways ? 48 : 32);
            // Samples four pixels in from each edge, away from where the quarters meet; the
            // tolerance of 12 covers JPEG loss.
            const int corner_x[4] = {4, upright.width - 5, 4, upright.width - 5};
            const int corner_y[4] = {4, 4, upright.height - 5, upright.height - 5};
            for (int corner = 0; corner < 4; ++corner) {
                // Four bytes a pixel, rows one after another.
                const uint8_t* got = &upright.rgba[(static_cast<size_t>(corner_y[corner]) * upright.width + corner_x[corner]) * 4];
                const Rgba want = colour_of[shows[orientation][corner]];
                EXPECT_NEAR(got[0], want.r, 12) << corner;
                EXPECT_NEAR(got[1], want.g, 12) << corner;
                EXPECT_NEAR(got[2], want.b, 12) << corner;
            }
        }
}

TEST(ConvertFiles, ALargeJpegIsDecodedReducedButNoSmallerThanTheFramingNeeds) {
    const Bytes file = jpeg_of(Picture(2560, 1920, {90, 90, 90}));
    const auto whole = decode_picture_file(file);
    EXPECT_EQ(whole.width, 2560);
    // The second argument is the width the framing needs; the expected sizes are eighths of the
    // whole, and 2 / 8 of 2560 gives exactly 640.
    const auto reduced = decode_picture_file(file, 640);
    EXPECT_EQ(reduced.width, 640);   // a quarter: an eighth would leave 320
    EXPECT_EQ(reduced.height, 480);
    // Turned sideways, its 4:3 area is 1920 wide: a quarter would leave
    // 480, so three eighths.
    const auto upright = decode_picture_file(jpeg_of(Picture(2560, 1920, {90, 90, 90}), 6), 640);
    EXPECT_EQ(upright.width, 720);
    EXPECT_EQ(upright.height, 960);
}

// A copy of the file cut to its first keep bytes; the caller's bytes are left as they were.
Bytes cut(Bytes file, size_t keep) {
    file.resize(keep);
    return file;
}

// Each expected error need only appear inside the message, so the WebP case accepts any message
// naming the WebP picture. The claimed sizes are all past 100 megapixels: 400 for the PNG, 120 for
// the GIF, 256 for the WebP.
TEST(ConvertFiles, BadFilesSayWhyInOneLineAndGiveNothing) {
    const Picture p = four_colours(200, 150);
    const Bytes png = png_of(p), jpeg = jpeg_of(p), webp = webp_of(p), gif = gif_of({p}), bmp = bmp_of(p);
    const std::string text = "This is a letter, not a picture.\n";
    const struct {
        const char* name;
        Bytes file;
        const char* error;
    } cases[] = {
        {"empty", {}, "the file is empty"},
        {"text", Bytes(text.begin(), text.end()), "the file is not a PNG, JPEG, WebP, GIF or BMP picture"},
        {"PNG signature only", cut(png, 8), "the PNG picture does not read"},
        {"PNG cut short", cut(png, png.size() / 2), "the PNG picture is damaged or cut short"},
        {"JPEG cut short", cut(jpeg, jpeg.size() / 2), "the JPEG picture is damaged or cut short"},
        {"JPEG header only", cut(jpeg, 20), "the JPEG picture does not read"},
        {"WebP cut short", cut(webp, webp.size() / 2), "the WebP picture"},
        {"GIF cut short", cut(gif, gif.size() / 2), "the GIF picture is damaged or cut short"},
        {"GIF header only", cut(gif, 10), "the GIF picture does not read"},
        {"BMP cut short", cut(bmp, bmp.size() / 2), "the BMP picture is cut short"},
        {"BMP header only", cut(bmp, 20), "the BMP picture does not read"},
        // Small files that claim huge pictures: refused before decoding.
        {"PNG of 20000 x 20000", png_claiming(20000, 20000),
         "the picture is 20000 x 20000 pixels, more than the 100 megapixels a picture may have"},
        {"JPEG of 60000 x 60000", jpeg_claiming(60000, 60000), "more than the 100 megapixels"},
        {"WebP of 16000 x 16000", webp_claiming(16000, 16000), "more than the 100 megapixels"},
        {"GIF of 20000 x 6000", gif_claiming(20000, 6000), "more than the 100 megapixels"},
        {"BMP of 20000 x 20000", bmp_claiming(20000, 20000), "more than the 100 megapixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = convert_picture_file(c.file);
        // A failed file must give no PCX bytes at all, not a partial picture.
        EXPECT_TRUE(result.pcx.empty());
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    }
}

}  // namespace
