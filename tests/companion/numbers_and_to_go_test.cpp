// N and M as a front end meets them: the tiles' numbers over the board and
// the moves still to go in the title, each the player's choice, taken only
// while a board is in play, and kept for the next runs where asked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include "companion/companion.h"
#include "companion/moves_to_go.h"
#include "companion/overlay.h"
#include "companion/solver_hints.h"
#include "companion/tile_numbers.h"
#include "companion/title.h"
#include "companion/view_choices.h"
#include "game_fixture.h"
#include "solver/solver.h"

namespace {

using namespace tessera::companion;
using companion_test::FakeGame;

constexpr uint16_t KeyN = 0x316E, ShiftN = 0x314E, KeyM = 0x326D, ShiftM = 0x324D, Tab = 0x0F09;
constexpr int64_t Second = 1'000'000'000;

SolverBeside& in_memory_solver() {
    static SolverBeside solver("", std::cerr);
    return solver;
}

// A fresh folder under the system's temporary one, gone with the test.
struct TempFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("tessera-view-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempFolder() { std::filesystem::remove_all(path); }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

class NumbersAndToGo : public ::testing::Test {
protected:
    void SetUp() override { make({}); }

    // `wait`: answers before the look that asked returns, as the headless
    // runner has them; else on the solver's worker, as in a window.
    void make(Options options, bool wait = true) {
        options.press = [](int, int) {};
        options.wait_for_hints = wait;
        if (!options.solve) options.solve = in_memory_solver().hints();
        companion = std::make_unique<Companion>(std::move(options), errors);
        game.look = [this](const GameView& view, int64_t now) { companion->observe(view, now); };
        game.view.PictureIndex = 1;
        game.view.MenuVisible = true;
        game.view.WhiteIndex = 15;
        game.view.BlackIndex = 0;
        game.step();
    }

    // GO!: 6 and then 5 slid out of place, the way home 5 then 6.
    void deal() { game.deal(3, {6, 5}); }

    // Looks until the window's worker has answered.
    void until_answered() {
        for (int i = 0; i < 60'000 && companion->solving(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            game.step(0);
        }
        game.step(0);
    }

    int solver_length() const { return static_cast<int>(tessera::solver::solve(game.numbers()).size()); }
    Status status() const { return companion->status(game.now_ns); }
    std::string title() const { return companion->title(game.now_ns); }

    FakeGame game;
    std::ostringstream errors;
    std::unique_ptr<Companion> companion;
};

TEST(MovesToGo, TheTitleSaysTheCountAndWhetherItIsShortest) {
    struct Case {
        std::optional<ToGo> to_go;
        const char* text;
    };
    for (const Case& c : {Case{ToGo{12, true}, "12 to go"}, Case{ToGo{1, true}, "1 to go"},
                          Case{ToGo{96, false}, "96 or fewer to go"}, Case{std::nullopt, "\u2026 to go"}})
        EXPECT_EQ(to_go_text(c.to_go), c.text);
    TitleFacts facts;
    facts.showing = true;
    facts.picture = 2;
    facts.side = 4;
    facts.moves = 34;
    facts.time_ms = 125'000;
    facts.to_go = ToGo{12, true};
    EXPECT_EQ(title_text(facts), "Tessera - Rocks, Hard - 34 moves - 2:05") << "not asked for";
    facts.to_go_shown = true;
    facts.thinking = true;
    EXPECT_EQ(title_text(facts), "Tessera - Rocks, Hard - 34 moves - 2:05 - 12 to go - thinking");
    facts.won = true;
    EXPECT_EQ(title_text(facts).find("to go"), std::string::npos) << "a won game has none to go";
}

TEST(MovesToGo, TheKeptWayCountsWhatIsLeftOfIt) {
    const Numbers start = {1, 2, 3, 4, 0, 5, 7, 8, 6};  // 5 then 6 home
    HintPlan plan;
    plan.keep(start, {5, 6}, true);
    Numbers board = start;
    EXPECT_EQ(to_go_along(plan, board), (ToGo{2, true}));
    tessera::solver::slide(board, 5);
    EXPECT_EQ(to_go_along(plan, board), (ToGo{1, true}));
    tessera::solver::slide(board, 6);
    EXPECT_EQ(to_go_along(plan, board), (ToGo{0, true}));
    // Off the way: not known without a search.
    Numbers off = start;
    tessera::solver::slide(off, 2);
    EXPECT_EQ(to_go_along(plan, off), std::nullopt);
    // A way not known to be shortest gives an upper bound.
    plan.keep(start, {5, 6}, false);
    EXPECT_EQ(to_go_along(plan, start), (ToGo{2, false}));
}

TEST_F(NumbersAndToGo, NAndMAreTakenOnlyWhileABoardIsInPlay) {
    for (uint16_t key : {KeyN, KeyM}) EXPECT_FALSE(companion->key_down(key)) << "the title screen's";
    deal();
    for (uint16_t key : {KeyN, ShiftN, KeyM, ShiftM}) EXPECT_TRUE(companion->key_down(key)) << key;
    // Each press flips its choice: twice is off again.
    EXPECT_FALSE(status().numbers);
    EXPECT_FALSE(status().to_go_shown);
    // The menu bar shown, or the game over (the closing question takes N):
    // the keys are the game's and change nothing.
    game.view.MenuVisible = true;
    game.step();
    for (uint16_t key : {KeyN, KeyM}) EXPECT_FALSE(companion->key_down(key)) << key;
    game.view.MenuVisible = false;
    game.view.GameStarted = false;
    game.step();
    for (uint16_t key : {KeyN, KeyM}) EXPECT_FALSE(companion->key_down(key)) << key;
    EXPECT_FALSE(status().numbers);
    EXPECT_FALSE(status().to_go_shown);
}

TEST_F(NumbersAndToGo, NumbersAreDrawnOverTheBoardNotIntoIt) {
    deal();
    const std::vector<uint8_t> screen(size_t{ScreenWidth} * ScreenHeight, 3);
    std::vector<uint8_t> out(screen.size());
    EXPECT_FALSE(companion->overlay_showing(game.now_ns));
    ASSERT_TRUE(companion->key_down(KeyN));
    EXPECT_TRUE(status().numbers);
    ASSERT_TRUE(companion->overlay_showing(game.now_ns));
    companion->draw_overlay(screen.data(), out.data(), game.now_ns);
    std::vector<uint8_t> expected = screen;
    draw_tile_numbers(game.view, expected.data());
    EXPECT_EQ(out, expected);
    EXPECT_NE(out, screen);
    // A peek shows the whole picture alone.
    std::vector<uint8_t> picture_file;
    {
        std::ifstream in(std::string(TESSERA_ASSETS_DIR) + "/earth.pcx", std::ios::binary);
        picture_file.assign(std::istreambuf_iterator<char>(in), {});
    }
    game.view.PictureFile = picture_file.data();
    game.view.PictureFileSize = static_cast<uint32_t>(picture_file.size());
    game.step();
    companion->key_down(Tab);
    companion->draw_overlay(screen.data(), out.data(), game.now_ns);
    EXPECT_EQ(out, decode_picture(picture_file.data(), game.view.PictureFileSize));
    companion->key_up(Tab);
    // With the menu bar shown nothing is drawn over it.
    game.view.MenuVisible = true;
    game.step();
    EXPECT_FALSE(companion->overlay_showing(game.now_ns));
}

TEST_F(NumbersAndToGo, TheCountIsTheShortestWayFromEachBoard) {
    deal();
    EXPECT_EQ(title().find("to go"), std::string::npos);
    EXPECT_EQ(status().to_go, -1);
    ASSERT_TRUE(companion->key_down(KeyM));
    game.step(Second / 2);  // a fresh deal is thought out once it has come to rest
    EXPECT_EQ(status().to_go, 2);
    EXPECT_TRUE(status().to_go_exact);
    EXPECT_EQ(title(), "Tessera - Earth, Easy - 0 moves - 0:00 - 2 to go");
    // Each slide is answered before its look returns, as the runner has it.
    // A slide off the way, one back onto it, then along it to the end.
    for (int tile : {2, 2, 5}) {
        game.glide(tile);
        EXPECT_EQ(status().to_go, solver_length()) << "after " << tile;
        EXPECT_TRUE(status().to_go_exact);
        EXPECT_NE(title().find(" - " + std::to_string(solver_length()) + " to go"), std::string::npos) << title();
    }
    EXPECT_EQ(status().to_go, 1);
    game.glide(6);
    EXPECT_TRUE(status().won);
    EXPECT_EQ(status().to_go, -1);
    EXPECT_EQ(title().find("to go"), std::string::npos) << title();
}

TEST_F(NumbersAndToGo, ACountOfAWayNotKnownShortestSaysOrFewer) {
    Options options;
    options.solve = [](const Numbers& board, const StopFlag&) {
        return std::optional<tessera::solver::Solution>{{tessera::solver::solve(board), false}};
    };
    make(options);
    deal();
    companion->key_down(KeyM);
    game.step(Second / 2);
    EXPECT_EQ(status().to_go, 2);
    EXPECT_FALSE(status().to_go_exact);
    EXPECT_EQ(title(), "Tessera - Earth, Easy - 0 moves - 0:00 - 2 or fewer to go");
}

TEST_F(NumbersAndToGo, AWindowThinksOutEachBoardAtOnceAndSaysNothingWrongMeanwhile) {
    std::atomic<bool> release{true};
    std::mutex mutex;
    std::vector<Numbers> asked;
    Options options;
    options.solve = [&](const Numbers& board, const StopFlag& stop) -> std::optional<tessera::solver::Solution> {
        {
            std::lock_guard lock(mutex);
            asked.push_back(board);
        }
        while (!release && !stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (stop) return std::nullopt;
        return tessera::solver::Solution{tessera::solver::solve(board), true};
    };
    make(options, false);
    deal();
    companion->key_down(KeyM);
    game.step(Second / 2);  // a fresh deal is thought out once it has come to rest
    until_answered();
    EXPECT_EQ(status().to_go, 2);
    // A slide is thought out at once, not after the pause a hint waits for;
    // until the answer comes the title shows no count.
    release = false;
    game.glide(2);
    EXPECT_EQ(status().to_go, -1);
    EXPECT_NE(title().find(" - \u2026 to go"), std::string::npos) << title();
    const Numbers off_the_way = game.numbers();
    auto asked_count = [&] {
        std::lock_guard lock(mutex);
        return asked.size();
    };
    for (int i = 0; i < 60'000 && asked_count() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Another slide before the answer: the search for the board left gives way.
    game.glide(2);
    release = true;
    until_answered();
    EXPECT_EQ(status().to_go, 2) << "back on the kept way";
    game.glide(5);
    until_answered();
    EXPECT_EQ(status().to_go, 1);
    std::lock_guard lock(mutex);
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[1], off_the_way);
    EXPECT_EQ(asked.size(), 2u) << "the boards on the kept way need no search";
}

TEST_F(NumbersAndToGo, TheChoicesAreKeptForTheNextRunWhereAsked) {
    TempFolder folder;
    FolderStorage storage(folder.path.string(), "", "");
    const std::filesystem::path file = folder.path / std::string(ViewChoicesFileName);
    Options options;
    options.storage = &storage;
    make(options);
    deal();
    companion->key_down(KeyN);
    EXPECT_FALSE(std::filesystem::exists(file)) << "a scripted run keeps nothing";

    options.keep_view_choices = true;
    make(options);
    deal();
    companion->key_down(KeyN);
    companion->key_down(KeyM);
    companion->key_down(KeyN);
    make(options);
    EXPECT_EQ(companion->view_choices(), (ViewChoices{false, true}));
    EXPECT_TRUE(status().to_go_shown);
    EXPECT_EQ(errors.str(), "");

    // A damaged file: one line, both off, and the file left as it was.
    std::ofstream(file) << "numbers=yes\n";
    make(options);
    EXPECT_EQ(companion->view_choices(), ViewChoices{});
    EXPECT_NE(errors.str().find("ignoring what was kept of the numbers and moves to go"), std::string::npos)
        << errors.str();
    const std::string said = errors.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    std::ifstream again(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "numbers=yes\n");
}

TEST(ViewChoicesFile, ReadsWhatItWritesAndRefusesTheRest) {
    for (const ViewChoices& choices : {ViewChoices{}, ViewChoices{true, false}, ViewChoices{false, true},
                                       ViewChoices{true, true}}) {
        std::string why;
        EXPECT_EQ(parse_view_choices(format_view_choices(choices), why), choices) << why;
    }
    struct Case {
        const char* text;
        std::optional<ViewChoices> read;
    };
    for (const Case& c : {
             Case{"tessera-view 1\n", ViewChoices{}},
             Case{"tessera-view 1\r\nto_go=1\r\n", ViewChoices{false, true}},
             Case{"tessera-view 1\n# mine\n\nnumbers=1\n", ViewChoices{true, false}},
             Case{"", std::nullopt},
             Case{"tessera-view 2\nnumbers=1\n", std::nullopt},
             Case{"tessera-view 1\nnumbers=2\n", std::nullopt},
             Case{"tessera-view 1\nnumbers\n", std::nullopt},
             Case{"tessera-view 1\ncolours=1\n", std::nullopt},
             Case{"tessera-view 1\nto_go=1\nto_go=0\n", std::nullopt},
         }) {
        std::string why;
        EXPECT_EQ(parse_view_choices(c.text, why), c.read) << c.text;
        EXPECT_EQ(why.empty(), c.read.has_value()) << c.text;
    }
}

}  // namespace
