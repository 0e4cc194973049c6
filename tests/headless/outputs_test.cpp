// The runner's file formats: the dump's JSON, the text screen, the sound log.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "frontends/headless/dump_writer.h"
#include "frontends/headless/sound_log.h"
#include "frontends/headless/text_screen.h"
#include "kit/host.h"

namespace tessera::headless {
namespace {

using Json = nlohmann::ordered_json;

TEST(Dump, RunnerFieldsComeFirstThenTheGamesMembers) {
    MachineView machine{1'234'999'999, false, 3, -1};
    Json dump = Json::parse(dump_json(machine, R"("GridSize": 3, "ErrorMessage": "say \"hi\"", "board": [[1]])"));
    std::vector<std::string> names;
    for (auto& [name, value] : dump.items()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"clock_ms", "mode", "queue_count", "cursor_hidden", "GridSize",
                                               "ErrorMessage", "board"}));
    EXPECT_EQ(dump["clock_ms"], 1234);
    EXPECT_EQ(dump["mode"], "graphics");
    EXPECT_EQ(dump["queue_count"], 3);
    EXPECT_EQ(dump["cursor_hidden"], -1);
    EXPECT_EQ(dump["ErrorMessage"], "say \"hi\"");
    EXPECT_EQ(dump["board"][0][0], 1);
}

TEST(Dump, TextModeAndNoGameMembers) {
    Json dump = Json::parse(dump_json(MachineView{0, true, 0, 0}, ""));
    EXPECT_EQ(dump.size(), 4u);
    EXPECT_EQ(dump["mode"], "text");
}

TEST(Dump, GameMembersThatAreNotJsonAreKeptAsText) {
    for (std::string members : {std::string("\"a\": "), std::string("\"a\": 1}, {\"b\": 2"),
                                std::string("\"s\": \"caf\xE9\""), std::string("[1, 2]")}) {
        std::string text = dump_json(MachineView{}, members);
        Json dump = Json::parse(text);  // throws when the file is not JSON
        EXPECT_TRUE(dump.contains("game_state_error")) << members;
        EXPECT_TRUE(dump["game_state_text"].is_string()) << members;
        EXPECT_EQ(dump["clock_ms"], 0);
    }
}

TEST(Dump, GameMembersDoNotReplaceTheRunnersFields) {
    Json dump = Json::parse(dump_json(MachineView{5'000'000, false, 0, 0}, R"("clock_ms": 99, "X": 1)"));
    EXPECT_EQ(dump["clock_ms"], 5);
    EXPECT_EQ(dump["X"], 1);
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
