// Block moves: overlapping moves in every direction give the same picture as
// a copy read whole before writing, clipped at the screen, told to the host.
#include "graphics_fixture.h"

namespace {

using graphics_test::GraphicsTest;
using BlocksTest = GraphicsTest;

// What the screen must hold after moving (x1, y1)-(x2, y2) to (dx, dy),
// computed from a snapshot taken before the move.
std::vector<uint8_t> expected_after_move(const std::vector<uint8_t>& before, int x1, int y1, int x2, int y2, int dx,
                                         int dy) {
    std::vector<uint8_t> after = before;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) {
            const int tx = dx + x - x1, ty = dy + y - y1;
            const bool source_on = x >= 0 && y >= 0 && x < kit::ScreenWidth && y < kit::ScreenHeight;
            const bool target_on = tx >= 0 && ty >= 0 && tx < kit::ScreenWidth && ty < kit::ScreenHeight;
            if (source_on && target_on) after[ty * kit::ScreenWidth + tx] = before[y * kit::ScreenWidth + x];
        }
    return after;
}

struct MoveCase {
    const char* name;
    int x1, y1, x2, y2, dx, dy;
};

class BlockMoveCases : public GraphicsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(BlockMoveCases, MatchesACopyReadWholeFirst) {
    const MoveCase& c = GetParam();
    paint_gradient();
    const std::vector<uint8_t> before = screen_copy();
    host.block_moves.clear();
    ASSERT_EQ(kit::move_block(c.x1, c.y1, c.x2, c.y2, 0, c.dx, c.dy, 0), kit::Ok);
    EXPECT_EQ(screen_copy(), expected_after_move(before, c.x1, c.y1, c.x2, c.y2, c.dx, c.dy));
    ASSERT_EQ(host.block_moves.size(), 1u);
    const auto& told = host.block_moves[0];
    EXPECT_EQ((std::array<int, 6>{told.x1, told.y1, told.x2, told.y2, told.dx, told.dy}),
              (std::array<int, 6>{c.x1, c.y1, c.x2, c.y2, c.dx, c.dy}));
}

INSTANTIATE_TEST_SUITE_P(
    AllDirections, BlockMoveCases,
    ::testing::Values(MoveCase{"RightByOne", 0, 0, 106, 66, 1, 0}, MoveCase{"LeftByOne", 107, 67, 213, 133, 106, 67},
                      MoveCase{"DownByOne", 50, 20, 156, 86, 50, 21}, MoveCase{"UpByOne", 50, 20, 156, 86, 50, 19},
                      MoveCase{"DiagonalOverlap", 10, 10, 60, 60, 13, 7},
                      MoveCase{"UpLeftOverlap", 40, 40, 90, 90, 35, 33},
                      MoveCase{"ClippedAtRightAndBottom", 250, 150, 319, 199, 280, 170},
                      MoveCase{"SourcePartlyOffScreen", 300, 190, 339, 209, 10, 10},
                      MoveCase{"ClippedAtLeftAndTop", 20, 20, 60, 60, -10, -15},
                      MoveCase{"EntirelyOffScreen", 0, 0, 10, 10, 400, 10}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(BlocksTest, RefusedMovesChangeNothingAndAreNotTold) {
    paint_gradient();
    const std::vector<uint8_t> before = screen_copy();
    host.block_moves.clear();
    EXPECT_EQ(kit::move_block(10, 10, 5, 20, 0, 0, 0, 0), kit::ErrArgument);  // corners the wrong way
    EXPECT_EQ(kit::move_block(0, 0, 5, 5, 1, 10, 10, 0), kit::ErrArgument);   // no second page
    EXPECT_EQ(screen_copy(), before);
    EXPECT_TRUE(host.block_moves.empty());
}

// A tile of the 3 x 3 board slid across its neighbour's place one pixel at a
// time ends as the same picture shifted by 106 pixels.
TEST_F(BlocksTest, SlidingStepByStepCarriesTheWholeTile) {
    paint_gradient();
    const std::vector<uint8_t> before = screen_copy();
    for (int sx = 0; sx < 106; ++sx) kit::move_block(sx, 0, sx + 106, 66, 0, sx + 1, 0, 0);
    for (int y = 0; y <= 66; ++y)
        for (int x = 0; x <= 106; ++x)
            ASSERT_EQ(pixel(x + 106, y), before[y * kit::ScreenWidth + x]) << x << "," << y;
    EXPECT_EQ(host.block_moves.size(), 106u);
}

}  // namespace
