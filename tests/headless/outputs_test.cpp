// The runner's file formats: the dump's JSON, the text screen, the sound log.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "companion/status_json.h"
#include "frontends/common/state_dump.h"
#include "frontends/headless/sound_log.h"
#include "frontends/headless/text_screen.h"
#include "kit/host.h"

namespace tessera::headless {
namespace {

using frontends::dump_json;
using frontends::MachineView;
using frontends::write_game_state;

using Json = nlohmann::ordered_json;

TEST(Dump, RunnerFieldsComeFirstThenTheProgramsThenTheCompanions) {
    MachineView machine{1'234'999'999, false, 3, -1};
    const auto program = [](files::JsonWriter& out) {
        out.key("GridSize").number(3);
        out.key("ErrorMessage").bytes("say \"hi\"");
        out.key("board").begin_array().begin_array().number(1).end_array().end_array();
    };
    const auto beside = [](files::JsonWriter& out) { out.key("moves").number(7); };
    const std::string text = dump_json(machine, program, beside, 2);
    EXPECT_EQ(text.back(), '\n');
    Json dump = Json::parse(text);
    std::vector<std::string> names;
    for (auto& [name, value] : dump.items()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"clock_ms", "mode", "queue_count", "cursor_hidden", "GridSize",
                                               "ErrorMessage", "board", "moves"}));
    EXPECT_EQ(dump["clock_ms"], 1234);
    EXPECT_EQ(dump["mode"], "graphics");
    EXPECT_EQ(dump["queue_count"], 3);
    EXPECT_EQ(dump["cursor_hidden"], -1);
    EXPECT_EQ(dump["ErrorMessage"], "say \"hi\"");
    EXPECT_EQ(dump["board"][0][0], 1);
    EXPECT_EQ(dump["moves"], 7);
}

TEST(Dump, TextModeAndNoProgramMembers) {
    Json dump = Json::parse(dump_json(MachineView{0, true, 0, 0}, nullptr, nullptr));
    EXPECT_EQ(dump.size(), 4u);
    EXPECT_EQ(dump["mode"], "text");
}

// A player's own picture named in bytes that are not UTF-8 (a Latin-1 file
// name) reaches the title: the dump is still whole, valid JSON, with the
// game's state and every status field, the name's odd byte one U+FFFD.
TEST(Dump, ATitleThatIsNotUtf8StillGivesTheWholeDump) {
    GameStateDump game;
    game.GridSize = 3;
    game.ErrorMessage = "\xE9t\xE9";
    game.menus.push_back(DumpedMenu{2, false, ">Easy@ Hard@ Mind Boggling@"});
    companion::Status status;
    status.game_on = true;
    status.title = "Tessera - caf\xE9.png, Easy - 3 moves - 0:12";
    status.menu = "DIFFICULTY: Hard";
    status.records_path = "/home/\xFF/records";
    status.records[{1, 3}] = companion::Best{40, 61'000};
    const std::string text = dump_json(
        MachineView{}, [&](files::JsonWriter& out) { write_game_state(out, game); },
        [&](files::JsonWriter& out) { companion::write_status(out, status); }, 2);

    Json dump;
    ASSERT_NO_THROW(dump = Json::parse(text)) << text;
    for (const char* name : {"clock_ms", "GridSize", "ErrorMessage", "board", "menus", "moves", "game_on", "board_play",
                             "title", "can_undo", "records_file", "records"})
        EXPECT_TRUE(dump.contains(name)) << name;
    EXPECT_EQ(dump["title"], "Tessera - caf\uFFFD.png, Easy - 3 moves - 0:12");
    EXPECT_EQ(dump["records_file"], "/home/\uFFFD/records");
    EXPECT_EQ(dump["menu"], "DIFFICULTY: Hard");
    EXPECT_EQ(dump["ErrorMessage"], "\u00E9t\u00E9");
    EXPECT_EQ(dump["board"].size(), 5u);
    EXPECT_EQ(dump["menus"][0]["Items"], ">Easy@ Hard@ Mind Boggling@");
    EXPECT_EQ(dump["records"][0], (Json{{"picture", 1}, {"size", 3}, {"moves", 40}, {"time_ms", 61000}}));
    EXPECT_EQ(dump["game_on"], true);
}

// The page's status is the same record: one object with the fields the page
// reads, whatever the title holds.
TEST(Dump, ThePagesStatusIsTheSameRecordOnOneLine) {
    companion::Status status;
    status.board_play = true;
    status.can_undo = true;
    status.hint_tile = 5;
    status.title = "Tessera - a\x01" "b\xC3";
    const std::string text = companion::status_json(status);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    Json page = Json::parse(text);
    EXPECT_EQ(page["title"], "Tessera - a\x01" "b\uFFFD");
    EXPECT_EQ(page["board_play"], true);
    EXPECT_EQ(page["can_undo"], true);
    EXPECT_EQ(page["hint_tile"], 5);
    EXPECT_EQ(page["thinking"], false);
    EXPECT_EQ(page["won"], false);
    EXPECT_EQ(page["game_on"], false);
}

// The menu bar for the page's touch menu: its own key, since the dump's
// "menus" are the game's.
TEST(Dump, ThePagesStatusHoldsTheMenuBarForATouchMenu) {
    companion::Status status;
    status.bar_shown = true;
    status.open_menu = 1;
    status.menus = {{"PROJECT", {"Load Session", "Quit"}, 0}, {"DIFFICULTY", {"Easy", "Hard"}, 2}};
    const Json page = Json::parse(companion::status_json(status));
    EXPECT_EQ(page["bar_shown"], true);
    EXPECT_EQ(page["open_menu"], 1);
    EXPECT_EQ(page["bar_menus"], (Json{{{"name", "PROJECT"}, {"items", {"Load Session", "Quit"}}, {"checked", 0}},
                                        {{"name", "DIFFICULTY"}, {"items", {"Easy", "Hard"}}, {"checked", 2}}}));
}

// The board goes to the page as rows of home numbers; a board that does not
// fill its side gives what it has, and none without a side.
TEST(Dump, ThePagesStatusHoldsTheBoardAsRows) {
    const struct {
        int side;
        std::vector<int> tiles;
        Json rows;
    } cases[] = {
        {0, {}, Json::array()},
        {3, {1, 2, 3, 4, 0, 5, 7, 8, 6}, Json{{1, 2, 3}, {4, 0, 5}, {7, 8, 6}}},
        {4, {1, 2, 3, 4, 5, 6}, Json{{1, 2, 3, 4}, {5, 6}}},
        {0, {1, 2, 0}, Json::array()},
    };
    for (const auto& c : cases) {
        companion::Status status;
        status.side = c.side;
        status.tiles = c.tiles;
        const Json page = Json::parse(companion::status_json(status));
        EXPECT_EQ(page["side"], c.side);
        EXPECT_EQ(page["tiles"], c.rows) << c.side;
    }
}

std::string screen_with(std::initializer_list<std::pair<int, std::string>> rows) {
    std::string screen(kit::core::TextColumns * kit::core::TextRows, ' ');
    for (auto& [row, text] : rows) screen.replace(static_cast<size_t>(row * kit::core::TextColumns), text.size(), text);
    return screen;
}

TEST(TextScreen, TwentyFiveLinesWithTrailingBlanksTrimmed) {
    std::string screen = screen_with({{0, "  first  line   "}, {24, std::string(80, 'x')}});
    screen[3 * 80 + 5] = '\0';  // a cell never written, before a written one
    screen[3 * 80 + 6] = 'z';
    screen[4 * 80 + 79] = '\0';
    std::string lines = text_screen_lines(screen.c_str());
    std::string expected = "  first  line\n\n\n      z\n";
    for (int row = 4; row < 24; ++row) expected += "\n";
    expected += std::string(80, 'x') + "\n";
    EXPECT_EQ(lines, expected);
}

TEST(TextScreen, KeepsTheScreensOwnBytes) {
    std::string screen = screen_with({{1, "\xC9\xCD\xBB"}});
    EXPECT_EQ(text_screen_lines(screen.c_str()).substr(1, 4), "\xC9\xCD\xBB\n");
}

TEST(SoundLog, OneLinePerSoundInWholeMilliseconds) {
    SoundLog log;
    log.started(1'500'000, 4000);
    log.stopped(201'999'999);
    log.started(300'000'000, 120);
    log.stopped(310'000'000);
    log.stopped(400'000'000);  // a second stop of the same sound changes nothing
    log.started(900'000'000, 77);
    EXPECT_EQ(log.text(950'400'000), "1 201 4000\n300 310 120\n900 950 77\n");
}

TEST(SoundLog, EmptyWhenNothingPlayed) { EXPECT_EQ(SoundLog().text(5'000'000), ""); }

}  // namespace
}  // namespace tessera::headless
