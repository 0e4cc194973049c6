// What the companion draws over the screen: the pictures decoded exactly as
// the kit shows them, and a hint's outline inside its cell.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "companion/overlay.h"
#include "kit/core/internal.h"
#include "kit/kit.h"
#include "test_host.h"
#include "view_fixture.h"

namespace {

using namespace tessera::companion;

std::vector<uint8_t> asset(const std::string& name) {
    std::ifstream in(std::string(TESSERA_ASSETS_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Overlay, PicturesDecodeAsTheKitShowsThem) {
    test::TestHost host;
    for (const char* name : {"title.pcx", "earth.pcx", "rocks.pcx", "grass.pcx"}) {
        const std::vector<uint8_t> file = asset(name);
        ASSERT_FALSE(file.empty()) << name;
        kit::core::start(host, kit::core::Settings{}, 0, nullptr);
        ASSERT_EQ(kit::set_display_type(kit::DisplayVga320x200x256), kit::Ok);
        ASSERT_EQ(kit::display_mode(1), kit::Ok);
        ASSERT_EQ(kit::display_pcx(file.data(), static_cast<uint32_t>(file.size()), 0, 0, 0), kit::Ok) << name;
        const uint8_t* screen = kit::core::screen_pixels();
        const std::vector<uint8_t> decoded = decode_picture(file.data(), static_cast<uint32_t>(file.size()));
        ASSERT_EQ(decoded.size(), size_t{ScreenWidth} * ScreenHeight) << name;
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), screen)) << name;
    }
}

TEST(Overlay, APictureThatDoesNotReadGivesNothing) {
    std::vector<uint8_t> file = asset("earth.pcx");
    EXPECT_TRUE(decode_picture(nullptr, 0).empty());
    EXPECT_TRUE(decode_picture(file.data(), 100).empty());     // shorter than the header
    EXPECT_TRUE(decode_picture(file.data(), 2000).empty());    // the data runs out
    file[3] = 4;                                               // 4 bits a pixel
    EXPECT_TRUE(decode_picture(file.data(), static_cast<uint32_t>(file.size())).empty());
    // A peek of nothing leaves the screen as it was.
    std::vector<uint8_t> out(size_t{ScreenWidth} * ScreenHeight, 7);
    draw_peek({}, out.data());
    EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 7));
}

TEST(Overlay, TheOutlineLiesJustInsideTheCell) {
    // 3 x 3: cell (2, 1) spans (106, 0)-(212, 66), borders included.
    const GameView view = companion_test::laid_out_view(3, companion_test::solved_numbers(3));
    std::vector<uint8_t> out(size_t{ScreenWidth} * ScreenHeight, 50);
    draw_outline(view, Cell{2, 1}, 15, 0, out.data());
    auto at = [&](int x, int y) { return out[size_t(y * ScreenWidth + x)]; };
    // The border stays; two bright rings, one dark, then the picture.
    for (int y : {10, 40}) {
        EXPECT_EQ(at(106, y), 50);
        EXPECT_EQ(at(107, y), 15);
        EXPECT_EQ(at(108, y), 15);
        EXPECT_EQ(at(109, y), 0);
        EXPECT_EQ(at(110, y), 50);
        EXPECT_EQ(at(211, y), 15);
        EXPECT_EQ(at(209, y), 0);
        EXPECT_EQ(at(212, y), 50);
    }
    EXPECT_EQ(at(150, 1), 15);
    EXPECT_EQ(at(150, 65), 15);
    EXPECT_EQ(at(150, 66), 50);
    // Nothing outside the cell changes.
    int changed = 0;
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            if (at(x, y) != 50) {
                ++changed;
                EXPECT_TRUE(x > 106 && x < 212 && y > 0 && y < 66) << x << "," << y;
            }
    EXPECT_GT(changed, 0);
}

}  // namespace
