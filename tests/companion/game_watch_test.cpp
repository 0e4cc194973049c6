// Moves and time: the player's gliding slides count, the layout and the
// shuffle's jumps deal the game afresh; the time runs from the deal to the
// winning move; choosing a picture ends the game.
#include <gtest/gtest.h>

#include "companion/game_watch.h"
#include "game_fixture.h"

namespace {

using namespace tessera::companion;
using companion_test::FakeGame;

class GameWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.view.PictureIndex = 2;
        game.view.MenuVisible = true;
        game.look = [this](const GameView& view, int64_t now) { watch.observe(view, now); };
        game.step();
    }

    // A short walk of the gap from the bottom-right corner.
    void deal_3x3() { game.deal(3, {6, 5, 2, 1, 4, 7}); }

    FakeGame game;
    GameWatch watch;
};

TEST_F(GameWatchTest, NoGameBeforeTheFirstDeal) {
    EXPECT_FALSE(watch.game_on());
    EXPECT_FALSE(watch.showing());
    EXPECT_EQ(watch.moves(), 0);
    EXPECT_EQ(watch.time_ns(game.now_ns), 0);
}

TEST_F(GameWatchTest, TheDealCountsNoMovesAndTheTimeStartsAtItsEnd) {
    deal_3x3();
    const int64_t dealt = game.now_ns - 1'000'000;  // the last shuffle move's look
    EXPECT_TRUE(watch.game_on());
    EXPECT_EQ(watch.moves(), 0);
    EXPECT_EQ(watch.side(), 3);
    EXPECT_EQ(watch.picture(), 2);
    game.step(5'000'000'000);
    EXPECT_EQ(watch.time_ns(game.now_ns), game.now_ns - dealt);
}

TEST_F(GameWatchTest, EachGlidingSlideIsAMove) {
    deal_3x3();
    const std::vector<int> start = game.numbers();
    const int tile = game.beside_gap();
    game.glide(tile);
    EXPECT_EQ(watch.moves(), 1);
    game.glide(tile);  // and back
    EXPECT_EQ(watch.moves(), 2);
    EXPECT_EQ(game.numbers(), start);
}

TEST_F(GameWatchTest, AJumpDuringAGameDealsAfresh) {
    deal_3x3();
    game.glide(game.beside_gap());
    ASSERT_EQ(watch.moves(), 1);
    // NEW: a layout and a shuffle while the game stays started.
    game.lay_out(3);
    game.jump(6);
    EXPECT_EQ(watch.moves(), 0);
    EXPECT_TRUE(watch.game_on());
}

TEST_F(GameWatchTest, AnotherSizeLaidOutDealsAfresh) {
    deal_3x3();
    game.glide(game.beside_gap());
    game.lay_out(4);
    EXPECT_EQ(watch.side(), 4);
    EXPECT_EQ(watch.moves(), 0);
}

TEST_F(GameWatchTest, TheWinningSlideCountsAndStopsTheTime) {
    game.deal(3, {6});  // one slide from solved: 6 went up into the gap
    game.step(3'000'000'000);
    game.glide(6);
    const int64_t won_at = game.now_ns;
    EXPECT_TRUE(watch.won());
    EXPECT_FALSE(watch.game_on());
    EXPECT_TRUE(watch.showing());
    EXPECT_EQ(watch.moves(), 1);
    EXPECT_TRUE(watch.take_new_win());
    EXPECT_FALSE(watch.take_new_win());
    game.step(10'000'000'000);
    EXPECT_EQ(watch.time_ns(game.now_ns), watch.time_ns(won_at));
    // Nothing after the win counts.
    EXPECT_EQ(watch.moves(), 1);
}

TEST_F(GameWatchTest, ChoosingAPictureEndsTheGame) {
    deal_3x3();
    game.view.GameStarted = false;
    game.view.MenuVisible = true;
    game.step();
    EXPECT_FALSE(watch.game_on());
    EXPECT_FALSE(watch.showing());
    // The next GO! deals a new game.
    game.view.PictureIndex = 3;
    deal_3x3();
    EXPECT_TRUE(watch.game_on());
    EXPECT_EQ(watch.picture(), 3);
}

TEST_F(GameWatchTest, TheMenuBarShownKeepsTheGameOn) {
    deal_3x3();
    game.view.MenuVisible = true;
    game.step();
    EXPECT_TRUE(watch.game_on());
}

TEST_F(GameWatchTest, OnlyAChangeWithOnePlayersSlideMoreIsAMove) {
    deal_3x3();
    // The shuffle's jump, one tile slid without the game counting it.
    game.jump(game.beside_gap());
    EXPECT_EQ(watch.moves(), 0);
    // A count seen before the board changed belongs to no later change.
    ++game.view.PlayerSlides;
    game.step();
    game.jump(game.beside_gap());
    EXPECT_EQ(watch.moves(), 0);
    game.glide(game.beside_gap());
    EXPECT_EQ(watch.moves(), 1);
}

TEST_F(GameWatchTest, EveryChangeIsCounted) {
    const uint64_t before = watch.board_changes();
    deal_3x3();
    EXPECT_GT(watch.board_changes(), before);
    const uint64_t dealt = watch.board_changes();
    game.step();
    EXPECT_EQ(watch.board_changes(), dealt);
}

}  // namespace
