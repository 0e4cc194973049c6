// The converter from pixels: the file the game reads, with the interface's
// colours where the game looks them up, the picture framed for the 4:3
// screen and its colours kept.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "companion/own_picture/convert.h"
#include "kit_view.h"
#include "picture_fixtures.h"

namespace {

using namespace own_picture_test;
using tessera::own_picture::convert_picture_rgba;

std::vector<uint8_t> converted(const Picture& picture) {
    const auto result = convert_picture_rgba(picture.rgba.data(), picture.width, picture.height);
    EXPECT_EQ(result.error, "");
    return result.pcx;
}

Picture quadrants(int width, int height, const std::array<Rgba, 4>& colours) {
    Picture p(width, height);
    p.fill(0, 0, width / 2, height / 2, colours[0]);
    p.fill(width / 2, 0, width, height / 2, colours[1]);
    p.fill(0, height / 2, width / 2, height, colours[2]);
    p.fill(width / 2, height / 2, width, height, colours[3]);
    return p;
}

Picture noise(int width, int height) {
    Picture p(width, height);
    std::mt19937 random(7);
    for (size_t i = 0; i < p.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c) p.rgba[i + c] = static_cast<uint8_t>(random() >> 24);
    return p;
}

struct Case {
    const char* name;
    std::function<Picture()> make;
};

const std::vector<Case> pictures = {
    {"quadrants", [] { return quadrants(640, 480, {{{200, 40, 30}, {30, 160, 60}, {40, 60, 200}, {230, 200, 150}}}); }},
    {"gradient",
     [] {
         Picture p(400, 300);
         for (int y = 0; y < 300; ++y)
             for (int x = 0; x < 400; ++x) p.set(x, y, {uint8_t(x * 255 / 399), 90, uint8_t(y * 255 / 299)});
         return p;
     }},
    // Every pixel its own colour: the file fits only once the attempts loosen.
    {"noise", [] { return noise(320, 200); }},
    {"white", [] { return Picture(64, 48, {255, 255, 255}); }},
    {"black", [] { return Picture(64, 48, {0, 0, 0}); }},
    {"the interface grey", [] { return Picture(64, 48, {100, 100, 100}); }},
    {"transparent", [] { return Picture(64, 48, {255, 255, 255, 0}); }},
};

std::vector<uint8_t> asset(const std::string& name) {
    std::ifstream in(std::string(TESSERA_ASSETS_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ConvertPixels, TheGameReadsTheFileAndFindsItsInterfaceColoursAsInTheBuiltInPictures) {
    // The lookups the menus, boxes, captions and board lines make: black,
    // grey and white, and the grey's bevels 8 steps either side.
    const int looked_up[5][3] = {{0, 0, 0}, {25, 25, 25}, {63, 63, 63}, {17, 17, 17}, {33, 33, 33}};
    KitView earth;
    ASSERT_TRUE(earth.show(asset("earth.pcx")));
    KitView title;
    ASSERT_TRUE(title.show(asset("title.pcx")));
    for (const Case& c : pictures) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = converted(c.make());
        ASSERT_FALSE(file.empty());
        EXPECT_LT(file.size(), 65536u);
        EXPECT_EQ(file[1], 5);
        EXPECT_EQ(file[8] | file[9] << 8, 319);
        EXPECT_EQ(file[10] | file[11] << 8, 199);
        KitView own;
        ASSERT_TRUE(own.show(file));
        // The same entries as the title's and the Earth's palettes, of the
        // same colours: the interface looks exactly as over those pictures.
        for (int i = 0; i < 3; ++i) {
            const auto& colour = looked_up[i];
            EXPECT_EQ(own.look_up(colour[0], colour[1], colour[2]), (std::array{0, 2, 255}[i]));
            EXPECT_EQ(own.look_up(colour[0], colour[1], colour[2]), earth.look_up(colour[0], colour[1], colour[2]));
            EXPECT_EQ(own.look_up(colour[0], colour[1], colour[2]), title.look_up(colour[0], colour[1], colour[2]));
        }
        for (const auto& colour : looked_up) {
            const Rgb6 mine = own.entry(own.look_up(colour[0], colour[1], colour[2]));
            const Rgb6 builtin = earth.entry(earth.look_up(colour[0], colour[1], colour[2]));
            EXPECT_TRUE(near(mine, {colour[0], colour[1], colour[2]}, 0)) << colour[0];
            EXPECT_TRUE(near(mine, builtin, 0)) << colour[0];
        }
        // Grey and white are each the only entry of their colour.
        for (int i = 0; i < 256; ++i) {
            const Rgb6 e = own.entry(i);
            EXPECT_TRUE(i == 2 || !near(e, {25, 25, 25}, 0)) << i;
            EXPECT_TRUE(i == 255 || !near(e, {63, 63, 63}, 0)) << i;
        }
    }
}

TEST(ConvertPixels, FlatAreasKeepTheirColours) {
    const std::array<Rgba, 4> colours{{{200, 40, 30}, {30, 160, 60}, {40, 60, 200}, {230, 200, 150}}};
    KitView view;
    ASSERT_TRUE(view.show(converted(quadrants(640, 480, colours))));
    // Away from the borders between areas, where the sharpening and the
    // averaging mix them.
    for (int area = 0; area < 4; ++area) {
        const int x = area % 2 * 160, y = area / 2 * 100;
        const Rgba c = colours[static_cast<size_t>(area)];
        EXPECT_TRUE(keeps_colour(view, x + 4, y + 4, x + 156, y + 96, c.r, c.g, c.b)) << area;
    }
}

TEST(ConvertPixels, TheMiddleFourThreeAreaIsKept) {
    const Rgba margin{220, 30, 30}, middle{30, 30, 220};
    // 800 x 300: the middle 400 x 300. 300 x 800: the middle 300 x 225.
    Picture wide(800, 300, margin);
    wide.fill(200, 0, 600, 300, middle);
    Picture tall(300, 800, margin);
    tall.fill(0, 287, 300, 513, middle);
    for (const Picture* p : {&wide, &tall}) {
        KitView view;
        ASSERT_TRUE(view.show(converted(*p)));
        EXPECT_TRUE(keeps_colour(view, 0, 0, 320, 200, middle.r, middle.g, middle.b));
    }
}

TEST(ConvertPixels, PixelsAreOneAndAFifthAsTallAsWideSoShapesKeepTheirProportions) {
    // A black square of 600 x 600 in the middle of a white 1200 x 900.
    Picture p(1200, 900, {255, 255, 255});
    p.fill(300, 150, 900, 750, {0, 0, 0});
    KitView view;
    ASSERT_TRUE(view.show(converted(p)));
    int dark_columns = 0, dark_rows = 0;
    for (int x = 0; x < 320; ++x) dark_columns += view.colour_at(x, 100).r < 32;
    for (int y = 0; y < 200; ++y) dark_rows += view.colour_at(160, y).r < 32;
    EXPECT_NEAR(dark_columns, 160, 1);
    EXPECT_NEAR(dark_rows, 133, 1);  // 160 / 1.2
}

TEST(ConvertPixels, TransparentPartsAreBlack) {
    Picture p(400, 300, {250, 250, 250, 0});
    p.fill(200, 0, 400, 300, {250, 250, 250, 128});  // half see-through white
    KitView view;
    ASSERT_TRUE(view.show(converted(p)));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 156; ++x) ASSERT_EQ(view.index_at(x, y), 0) << x << "," << y;
    EXPECT_TRUE(keeps_colour(view, 164, 0, 320, 200, 125, 125, 125));
}

TEST(ConvertPixels, TinyPicturesAreEnlarged) {
    for (const Picture& p : {Picture(1, 1, {90, 180, 40}), Picture(3, 1, {90, 180, 40})}) {
        KitView view;
        ASSERT_TRUE(view.show(converted(p)));
        EXPECT_TRUE(keeps_colour(view, 0, 0, 320, 200, 90, 180, 40));
    }
}

TEST(ConvertPixels, TheSamePixelsGiveTheSameBytes) {
    const Picture p = noise(320, 200);
    EXPECT_EQ(converted(p), converted(p));
}

TEST(ConvertPixels, PicturesWithoutPixelsOrTooLargeAreRefusedBeforeAnyPixelIsRead) {
    const uint8_t one[4] = {1, 2, 3, 255};
    struct Bad {
        const uint8_t* rgba;
        int width, height;
        const char* error;
    };
    // The pointer of the too-large cases holds one pixel: reading more would
    // be caught by the address sanitiser.
    const Bad cases[] = {
        {nullptr, 10, 10, "the picture has no pixels"},
        {one, 0, 10, "the picture has no pixels"},
        {one, 10, -1, "the picture has no pixels"},
        {one, 10001, 10000, "the picture is 10001 x 10000 pixels, more than the 100 megapixels a picture may have"},
        {one, 1 << 30, 1 << 30, "more than the 100 megapixels"},
    };
    for (const Bad& bad : cases) {
        const auto result = convert_picture_rgba(bad.rgba, bad.width, bad.height);
        EXPECT_TRUE(result.pcx.empty());
        EXPECT_NE(result.error.find(bad.error), std::string::npos) << result.error;
        EXPECT_EQ(result.error.find('\n'), std::string::npos);
    }
    // Exactly 100 megapixels is allowed: the check is not off by one.
    EXPECT_EQ(tessera::own_picture::size_refusal(10000, 10000), "");
    EXPECT_NE(tessera::own_picture::size_refusal(10000, 10001), "");
}

}  // namespace
