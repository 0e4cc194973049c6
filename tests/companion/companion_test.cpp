// The companion as a front end uses it, against a stand-in for the game:
// which keys it takes, the presses it gives for the arrows, peeking, hints
// followed to the win, and the records and title after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "companion/companion.h"
#include "companion/overlay.h"
#include "companion/solver_hints.h"
#include "game_fixture.h"
#include "kit/core/internal.h"
#include "kit/files/whole_file.h"
#include "kit/kit.h"
#include "solver/solver.h"
#include "test_host.h"

namespace {

using namespace tessera::companion;
using companion_test::FakeGame;
using companion_test::slid;
using companion_test::solved_numbers;

// The solver as the headless runner has it: tables in memory.
SolverBeside& in_memory_solver() {
    static SolverBeside solver("", std::cerr);
    return solver;
}
HintSolver::Solve in_memory_hints() { return in_memory_solver().hints(); }


constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00;
constexpr uint16_t Tab = 0x0F09, KeyH = 0x2368, KeyX = 0x2D78, Esc = 0x011B;
constexpr uint16_t Backspace = 0x0E08, CtrlZ = 0x2C1A, CtrlY = 0x1519;
constexpr int64_t Second = 1'000'000'000;

std::vector<uint8_t> asset(const std::string& name) {
    std::ifstream in(std::string(TESSERA_ASSETS_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class CompanionTest : public ::testing::Test {
protected:
    void SetUp() override { make({}); }

    void make(Options options) {
        if (!options.press) options.press = [this](int x, int y) { presses.push_back({x, y}); };
        options.wait_for_hints = true;
        if (!options.solve && !options.post_hint) options.solve = in_memory_hints();
        companion = std::make_unique<Companion>(std::move(options), errors);
        game.look = [this](const GameView& view, int64_t now) { companion->observe(view, now); };
        game.view.PictureIndex = 1;
        game.view.MenuVisible = true;
        game.view.PictureFile = picture.data();
        game.view.PictureFileSize = static_cast<uint32_t>(picture.size());
        game.view.WhiteIndex = 15;
        game.view.BlackIndex = 0;
        game.step();
    }

    // GO!: the gap ends at (2, 2) of a 3 x 3 board.
    void deal() { game.deal(3, {6, 5}); }

    // Plays the oldest press given as the game would: on a tile beside the
    // gap it slides it; with no press left queued, the game then waits.
    void answer_press() {
        ASSERT_FALSE(presses.empty());
        const Point p = presses.front();
        presses.erase(presses.begin());
        const int column = p.x / game.view.TileWidth, row = p.y / game.view.TileHeight;
        const int tile = game.view.Board[column][row].Number;
        Numbers board = game.numbers();
        if (tile != 0 && tessera::solver::slide(board, tile)) game.glide(tile);
        if (presses.empty()) {
            companion->game_waiting();
            game.step();
        }
    }

    std::vector<uint8_t> picture = asset("earth.pcx");
    FakeGame game;
    std::ostringstream errors;
    std::vector<Point> presses;
    std::unique_ptr<Companion> companion;
};

TEST_F(CompanionTest, KeysAreTheGamesUntilABoardIsInPlay) {
    for (uint16_t key : {Up, Tab, KeyH}) EXPECT_FALSE(companion->key_down(key)) << key;
    deal();
    for (uint16_t key : {Up, Tab, KeyH}) EXPECT_TRUE(companion->key_down(key)) << key;
    EXPECT_TRUE(companion->key_up(Tab));
    // Other keys, Esc among them, are always the game's.
    EXPECT_FALSE(companion->key_down(Esc));
    EXPECT_FALSE(companion->key_down(KeyX));
    // With the menu bar shown the board takes no presses: the keys go back to the game.
    game.view.MenuVisible = true;
    game.step();
    for (uint16_t key : {Down, Tab, KeyH}) EXPECT_FALSE(companion->key_down(key)) << key;
}

TEST_F(CompanionTest, AnArrowPressesTheMiddleOfTheTileThatComes) {
    deal();  // gap at (2, 2): tiles 106 x 66
    ASSERT_TRUE(companion->key_down(Up));
    EXPECT_EQ(presses, (std::vector<Point>{{106 + 53, 132 + 33}}));
}

TEST_F(CompanionTest, ArrowsGoOneSlideAtATime) {
    deal();  // gap at (2, 2)
    companion->key_down(Up);
    companion->key_down(Left);   // waits for the first slide
    companion->key_down(Left);   // so does this one
    companion->key_down(Right);  // one too many behind a slide: dropped
    EXPECT_EQ(presses.size(), 1u);
    answer_press();  // up: the gap goes to (2, 3); the first Left goes now
    EXPECT_EQ(presses.size(), 1u);
    answer_press();  // left: the gap goes to (3, 3); the second Left finds no tile
    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(cell_of(game.view, 0), (Cell{3, 3}));
    EXPECT_EQ(companion->status(game.now_ns).moves, 2);
}

TEST_F(CompanionTest, AnArrowAtAnEdgeGivesNoPress) {
    deal();
    companion->key_down(Up);
    answer_press();  // gap now at (2, 3), the bottom row
    ASSERT_EQ(cell_of(game.view, 0), (Cell{2, 3}));
    const Numbers before = game.numbers();
    EXPECT_TRUE(companion->key_down(Up));  // taken, and nothing happens
    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(game.numbers(), before);
}

TEST_F(CompanionTest, APressTheGameIgnoredReleasesTheNextArrow) {
    deal();
    companion->key_down(Left);
    companion->key_down(Right);
    ASSERT_EQ(presses.size(), 1u);
    presses.clear();
    companion->game_waiting();  // the game took the press and nothing moved
    game.step();
    EXPECT_EQ(presses.size(), 1u);
}

// Undo slides the last moved tile back and redo slides it again, each as a
// press the game answers; the moves are the way to the board on the screen.
TEST_F(CompanionTest, UndoAndRedoWalkTheWayBackAndForth) {
    struct Step {
        const char* what;
        uint16_t key;       // 0: the player clicks the tile right of the gap instead
        int moves_after;
        bool press_given;
    };
    const Step steps[] = {
        {"nothing to undo at the start", Backspace, 0, false},
        {"nothing to redo at the start", CtrlY, 0, false},
        {"an arrow", Up, 1, true},
        {"a click", 0, 2, true},
        {"undo the click", CtrlZ, 1, true},
        {"undo the arrow", Backspace, 0, true},
        {"nothing more to undo", Backspace, 0, false},
        {"redo the arrow", CtrlY, 1, true},
        {"a new move", Left, 2, true},
        {"nothing left to redo after it", CtrlY, 2, false},
    };
    deal();  // gap at (2, 2)
    const Numbers dealt = game.numbers();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.key == 0) {
            const std::optional<Cell> gap = cell_of(game.view, 0);
            presses.push_back(cell_centre(game.view, Cell{gap->column + 1, gap->row}));
        } else {
            EXPECT_TRUE(companion->key_down(step.key));
        }
        EXPECT_EQ(!presses.empty(), step.press_given);
        if (!presses.empty()) answer_press();
        EXPECT_EQ(companion->status(game.now_ns).moves, step.moves_after);
    }
    // Two undos from the end bring the board back where the redo and the
    // new move started from.
    companion->key_down(Backspace);
    answer_press();
    companion->key_down(Backspace);
    answer_press();
    EXPECT_EQ(game.numbers(), dealt);
    EXPECT_EQ(companion->status(game.now_ns).moves, 0);
}

TEST_F(CompanionTest, ANewDealForgetsWhatCouldBeUndone) {
    deal();
    companion->key_down(Up);
    answer_press();
    EXPECT_TRUE(companion->status(game.now_ns).can_undo);
    game.deal(3, {6, 5});
    EXPECT_FALSE(companion->status(game.now_ns).can_undo);
    EXPECT_TRUE(companion->key_down(Backspace));
    EXPECT_TRUE(presses.empty());
}

TEST_F(CompanionTest, TabAndTheMiddleButtonPeekAtTheWholePicture) {
    deal();
    const std::vector<uint8_t> screen(size_t{ScreenWidth} * ScreenHeight, 3);
    std::vector<uint8_t> out(screen.size());
    EXPECT_FALSE(companion->overlay_showing(game.now_ns));
    companion->key_down(Tab);
    companion->key_down(Tab);  // a held key repeats
    EXPECT_TRUE(companion->status(game.now_ns).peek);
    ASSERT_TRUE(companion->overlay_showing(game.now_ns));
    companion->draw_overlay(screen.data(), out.data(), game.now_ns);
    EXPECT_EQ(out, decode_picture(picture.data(), static_cast<uint32_t>(picture.size())));
    EXPECT_TRUE(companion->key_up(Tab));
    EXPECT_FALSE(companion->status(game.now_ns).peek);
    EXPECT_FALSE(companion->key_up(Tab));  // nothing left to end
    companion->draw_overlay(screen.data(), out.data(), game.now_ns);
    EXPECT_EQ(out, screen);

    companion->middle_button(true);
    EXPECT_TRUE(companion->status(game.now_ns).peek);
    // The menu bar shown: the board is not in play, nothing is drawn over it.
    game.view.MenuVisible = true;
    game.step();
    EXPECT_FALSE(companion->status(game.now_ns).peek);
    game.view.MenuVisible = false;
    game.step();
    EXPECT_TRUE(companion->status(game.now_ns).peek);
    companion->middle_button(false);
    EXPECT_FALSE(companion->status(game.now_ns).peek);
}

TEST_F(CompanionTest, AHintOutlinesTheNextTileForAMoment) {
    deal();
    ASSERT_TRUE(companion->key_down(KeyH));
    const Status status = companion->status(game.now_ns);
    // From the deal (6 and 5 slid away) the way home slides 5, then 6.
    EXPECT_EQ(status.hint_tile, 5);
    EXPECT_FALSE(status.thinking);
    const std::vector<uint8_t> screen(size_t{ScreenWidth} * ScreenHeight, 3);
    std::vector<uint8_t> out(screen.size());
    companion->draw_overlay(screen.data(), out.data(), game.now_ns);
    // Tile 5 is in cell (3, 2), from (212, 66): the outline just inside it.
    EXPECT_EQ(out[size_t(66 + 10) * ScreenWidth + 213], game.view.WhiteIndex);
    EXPECT_EQ(out[size_t(66 + 10) * ScreenWidth + 212], 3);
    // It goes after a while...
    EXPECT_EQ(companion->next_change_ns(game.now_ns) <= game.now_ns + 2 * Second, true);
    game.step(2 * Second);
    EXPECT_EQ(companion->status(game.now_ns).hint_tile, 0);
    EXPECT_FALSE(companion->overlay_showing(game.now_ns));
    // ...and at once when the board changes.
    companion->key_down(KeyH);
    EXPECT_EQ(companion->status(game.now_ns).hint_tile, 5);
    game.glide(2);  // not the hinted tile: 2 is beside the gap too
    EXPECT_EQ(companion->status(game.now_ns).hint_tile, 0);
}

TEST_F(CompanionTest, HintsFollowedWinTheGameAndKeepTheRecords) {
    const auto folder = std::filesystem::temp_directory_path() / ("tessera-companion-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    Options options;
    tessera::companion::FolderStorage storage(folder.string(), "", "");
    options.storage = &storage;
    options.measure = in_memory_solver().measures();
    make(options);
    game.deal(3, {6, 3, 2, 5, 8, 7, 4, 8, 3, 2, 5, 3});
    const size_t shortest = tessera::solver::solve(game.numbers()).size();
    int hints = 0;
    while (!companion->status(game.now_ns).won && hints < 100) {
        ASSERT_TRUE(companion->key_down(KeyH));
        const int tile = companion->status(game.now_ns).hint_tile;
        ASSERT_NE(tile, 0);
        game.step(Second);
        game.glide(tile);
        ++hints;
    }
    const Status won = companion->status(game.now_ns);
    EXPECT_TRUE(won.won);
    EXPECT_FALSE(won.game_on);
    EXPECT_EQ(won.moves, hints);
    EXPECT_EQ(size_t(hints), shortest);
    // Keys are the game's again.
    EXPECT_FALSE(companion->key_down(KeyH));
    // The records hold this game, and the title says so.
    ASSERT_EQ(won.records.size(), 1u);
    const Best best = won.records.begin()->second;
    EXPECT_EQ(won.records.begin()->first, (RecordKey{1, 3}));
    EXPECT_EQ(best.moves, hints);
    EXPECT_EQ(best.time_ms, won.time_ms);
    const std::string moves = std::to_string(hints) + " moves";
    EXPECT_EQ(won.title.rfind("Tessera - Earth, Easy - solved in " + moves + ", ", 0), 0u) << won.title;
    EXPECT_NE(won.title.find("best " + moves + " (new)"), std::string::npos) << won.title;
    // A run that waits for hints measured the way from the deal at the win.
    EXPECT_NE(won.title.find(" - shortest " + std::to_string(shortest) + " - "), std::string::npos) << won.title;
    RecordBook again((folder / "records").string(), errors);
    EXPECT_EQ(again.best(1, 3), best);
    EXPECT_EQ(errors.str(), "");
    std::filesystem::remove_all(folder);
}

TEST_F(CompanionTest, AWindowsWinIsNotHeldUpByRecordsAnotherCopyHolds) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("tessera-companion-busy-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Another copy holds the records' lock (a lock of another open file
    // holds against this process's own too).
    tessera::files::LockAttempt other = tessera::files::FileLock::take((folder / "records.lock").string());
    ASSERT_TRUE(other.lock) << other.error;
    tessera::companion::FolderStorage storage(folder.string(), "", "");
    std::mutex mutex;
    std::condition_variable woken;
    int wakes = 0;
    Options options;
    options.storage = &storage;
    options.records_beside = true;
    options.hint_answered = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++wakes;
        woken.notify_all();
    };
    make(options);
    game.deal(3, {6});
    game.glide(6);
    // Won at once; the records come when their worker is done with them.
    const Status won = companion->status(game.now_ns);
    ASSERT_TRUE(won.won);
    EXPECT_EQ(won.title, "Tessera - Earth, Easy - solved in 1 move, 0:00");
    EXPECT_EQ(errors.str(), "");
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(woken.wait_for(lock, std::chrono::seconds(20), [&] { return wakes > 0; }));
    }
    game.step();  // the window's look once woken
    const std::string line = "records not kept: another Tessera is writing them";
    EXPECT_EQ(companion->title(game.now_ns), "Tessera - Earth, Easy - solved in 1 move, 0:00 - " + line);
    EXPECT_EQ(errors.str(), "tessera: " + line + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "records"));
    companion.reset();
    std::filesystem::remove_all(folder);
}

TEST_F(CompanionTest, TheTitleFollowsTheGame) {
    EXPECT_EQ(companion->title(game.now_ns), "Tessera");
    deal();
    EXPECT_EQ(companion->title(game.now_ns), "Tessera - Earth, Easy - 0 moves - 0:00");
    game.step(65 * Second);
    EXPECT_EQ(companion->title(game.now_ns), "Tessera - Earth, Easy - 0 moves - 1:05");
    // The next change of the title is the next whole second.
    const int64_t next = companion->next_change_ns(game.now_ns);
    EXPECT_GT(next, game.now_ns);
    EXPECT_LE(next, game.now_ns + Second);
    EXPECT_NE(companion->title(next), companion->title(next - 1));
}

// A picture replaced, or put back, shows from the next deal: until then the
// title names the one the board shows, a slide changing nothing of that.
TEST_F(CompanionTest, TheTitleNamesThePictureOnTheBoardUntilTheNextDeal) {
    const auto title_starts = [this](const std::string& start) {
        const std::string title = companion->title(game.now_ns);
        EXPECT_EQ(title.rfind(start, 0), 0u) << title;
    };
    deal();
    title_starts("Tessera - Earth, Easy - 0 moves");
    companion->set_picture_name(1, "tiles.png");
    title_starts("Tessera - Earth, Easy - 0 moves");
    game.deal(3, {6, 5});
    title_starts("Tessera - tiles.png, Easy - 0 moves");
    // Built-in pictures: the photo stays on the board through a slide.
    companion->set_picture_name(1, "");
    companion->key_down(Up);
    answer_press();
    title_starts("Tessera - tiles.png, Easy - 1 move");
    game.deal(3, {6, 5});
    title_starts("Tessera - Earth, Easy - 0 moves");
}

// The page reads the board out from the status: rows of home numbers, told
// again whenever the board changes, a shuffle's move included.
TEST_F(CompanionTest, TheStatusHoldsTheBoardShownByHomeNumbers) {
    EXPECT_EQ(companion->status(game.now_ns).side, 0);
    EXPECT_TRUE(companion->status(game.now_ns).tiles.empty());
    deal();
    Status status = companion->status(game.now_ns);
    EXPECT_EQ(status.side, 3);
    // 6 and then 5 slid out of the solved board.
    EXPECT_EQ(status.tiles, (std::vector<int>{1, 2, 3, 4, 0, 5, 7, 8, 6}));
    const StatusKey before = companion->status_key(game.now_ns);
    game.jump(2);
    EXPECT_NE(companion->status_key(game.now_ns), before);
    status = companion->status(game.now_ns);
    EXPECT_EQ(status.tiles, game.numbers());
    EXPECT_EQ(status.moves, 0);
    // A chosen picture ends the game: no board to tell.
    game.view.GameStarted = false;
    game.view.MenuVisible = true;
    game.step();
    EXPECT_EQ(companion->status(game.now_ns).side, 0);
    EXPECT_TRUE(companion->status(game.now_ns).tiles.empty());
}

TEST_F(CompanionTest, AHintPastItsBudgetIsCalledNearShortest) {
    Options options;
    options.solve = [](const Numbers& board, const StopFlag&) {
        return std::optional<tessera::solver::Solution>{{tessera::solver::solve(board), false}};
    };
    make(options);
    deal();
    ASSERT_TRUE(companion->key_down(KeyH));
    EXPECT_EQ(companion->status(game.now_ns).hint_tile, 5);
    EXPECT_TRUE(companion->status(game.now_ns).near_shortest);
    EXPECT_EQ(companion->title(game.now_ns), "Tessera - Earth, Easy - 0 moves - 0:00 - near-shortest");
    // Only while the outline shows.
    game.step(2 * Second);
    EXPECT_EQ(companion->title(game.now_ns), "Tessera - Earth, Easy - 0 moves - 0:02");
}

TEST_F(CompanionTest, AWindowReadiesTablesAndMeasuresTheDealWhileThePlayerPlays) {
    std::mutex mutex;
    std::vector<Numbers> asked;
    Options options;
    options.press = [](int, int) {};
    options.solve = in_memory_hints();
    options.measure = [&](const Numbers& board, const StopFlag&) {
        std::lock_guard lock(mutex);
        asked.push_back(board);
        return std::optional<tessera::solver::Solution>{{tessera::solver::solve(board), true}};
    };
    companion = std::make_unique<Companion>(std::move(options), errors);  // not waiting
    auto asked_now = [&] {
        for (int i = 0; i < 60'000 && companion->measuring(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        game.step(0);
        std::lock_guard lock(mutex);
        return asked;
    };
    // A size chosen: its tables first (the goal board asks for nothing more).
    game.view.GridSize = 4;
    game.step();
    EXPECT_EQ(asked_now(), (std::vector<Numbers>{tessera::solver::goal(4)}));
    // A deal of another size, and nothing more until the player moves.
    deal();
    game.step();
    EXPECT_EQ(asked_now().size(), 2u);
    EXPECT_EQ(asked_now().back(), tessera::solver::goal(3));
    const Numbers dealt = game.numbers();
    game.glide(2);
    EXPECT_EQ(asked_now().back(), dealt);
    game.glide(2);  // back: the same deal, not asked again
    game.glide(5);
    game.glide(6);
    EXPECT_EQ(asked_now().size(), 3u);
    EXPECT_TRUE(companion->status(game.now_ns).won);
    EXPECT_NE(companion->title(game.now_ns).find("solved in 4 moves, 0:00 - shortest 2"), std::string::npos)
        << companion->title(game.now_ns);
}

TEST_F(CompanionTest, AWindowThinksOutABoardLookedAtBeforeHIsPressed) {
    std::mutex mutex;
    std::vector<Numbers> asked;
    Options options;
    options.press = [](int, int) {};
    options.solve = [&](const Numbers& board, const StopFlag&) {
        std::lock_guard lock(mutex);
        asked.push_back(board);
        return std::optional<tessera::solver::Solution>{{tessera::solver::solve(board), true}};
    };
    companion = std::make_unique<Companion>(std::move(options), errors);  // not waiting
    auto asked_now = [&] {
        for (int i = 0; i < 60'000 && companion->solving(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        game.step(0);
        std::lock_guard lock(mutex);
        return asked;
    };
    deal();
    // Not while the board may still change, but the host is told when to look.
    EXPECT_TRUE(asked_now().empty());
    EXPECT_LE(companion->next_change_ns(game.now_ns), game.now_ns + Second / 2);
    game.step(Second / 2);
    EXPECT_EQ(asked_now(), (std::vector<Numbers>{game.numbers()}));
    // Nothing shows until it is asked for, and then at once.
    EXPECT_EQ(companion->status(game.now_ns).hint_tile, 0);
    EXPECT_EQ(companion->title(game.now_ns).find("thinking"), std::string::npos);
    const StatusKey before = companion->status_key(game.now_ns);
    ASSERT_TRUE(companion->key_down(KeyH));
    EXPECT_FALSE(companion->thinking());
    EXPECT_EQ(companion->status(game.now_ns).hint_tile, 5);
    // The status is told again though nothing but the outline changed.
    EXPECT_NE(companion->status_key(game.now_ns), before);
    // A board of the player's making after a longer pause, and once.
    game.glide(2);
    const Numbers moved = game.numbers();
    game.step(Second);
    EXPECT_EQ(asked_now().size(), 1u);
    game.step(Second);
    EXPECT_EQ(asked_now().size(), 2u);
    EXPECT_EQ(asked_now().back(), moved);
    game.step(5 * Second);
    EXPECT_EQ(asked_now().size(), 2u);
    EXPECT_EQ(companion->status(game.now_ns).hint_tile, 0);
}

TEST_F(CompanionTest, HWhileTheDealIsThoughtOutWaitsForThatAnswer) {
    std::atomic<bool> release{false};
    std::atomic<int> calls{0};
    Options options;
    options.press = [](int, int) {};
    options.solve = [&](const Numbers& board, const StopFlag&) {
        ++calls;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::optional<tessera::solver::Solution>{{tessera::solver::solve(board), true}};
    };
    companion = std::make_unique<Companion>(std::move(options), errors);  // not waiting
    deal();
    game.step(Second);
    ASSERT_TRUE(companion->solving());
    ASSERT_TRUE(companion->key_down(KeyH));
    EXPECT_TRUE(companion->thinking());
    EXPECT_NE(companion->title(game.now_ns).find(" - thinking"), std::string::npos);
    release = true;
    for (int i = 0; i < 60'000 && companion->thinking(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        game.step(0);
    }
    EXPECT_EQ(companion->status(game.now_ns).hint_tile, 5);
    EXPECT_EQ(calls, 1);  // asked once, not again for the H
}

TEST_F(CompanionTest, ASlowSolverNeverHoldsTheGameUp) {
    // A window's companion: answers come at a later look.
    std::atomic<bool> release{false};
    Options options;
    options.press = [](int, int) {};
    options.solve = [&](const Numbers& board, const StopFlag&) {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return tessera::solver::Solution{tessera::solver::solve(board), true};
    };
    companion = std::make_unique<Companion>(std::move(options), errors);  // not waiting
    deal();
    ASSERT_TRUE(companion->key_down(KeyH));
    EXPECT_TRUE(companion->thinking());
    EXPECT_EQ(companion->status(game.now_ns).hint_tile, 0);
    EXPECT_NE(companion->title(game.now_ns).find(" - thinking"), std::string::npos);
    game.step();  // the game goes on meanwhile
    release = true;
    for (int i = 0; i < 60'000 && companion->thinking(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        game.step(0);
    }
    EXPECT_FALSE(companion->thinking());
    EXPECT_EQ(companion->status(game.now_ns).hint_tile, 5);
}

}  // namespace
