// The game's state as the headless runner dumps it: the game's record, written
// by the front ends' writer, is valid JSON with the members and shapes the
// scenarios read.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/tessera.h"
#include "frame_machine.h"
#include "frontends/common/state_dump.h"
#include "media/pictures.h"
#include "media/sound_queue.h"
#include "puzzle/board.h"
#include "shared/globals.h"
#include "widgets/drop_menus.h"
#include "widgets/menu_bar.h"

namespace {

using nlohmann::json;

// Each test starts from empty button and menu lists, an all-zero board and an empty sound queue,
// because these globals would otherwise carry over from earlier tests in the same process.
class StateDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_test::Start_Graphics(host);
        ButtonList = nullptr;
        MenuList = nullptr;
        Board = BoardCells{};
        SoundQueue = PString();
    }

    // The writer call adds only members, so it is wrapped in an object of its own to give a whole
    // JSON text that json::parse accepts.
    static std::string Dump_Text() {
        tessera::files::JsonWriter out;
        out.begin_object();
        tessera::frontends::write_game_state(out, Game_State_Dump());
        out.end_object();
        return out.str();
    }
    static json Dump() { return json::parse(Dump_Text()); }

    test::TestHost host;
};

// The dump must hold exactly these 17 members, in this order in the raw text.
TEST_F(StateDumpTest, MembersInOrder) {
    const json dump = Dump();
    std::vector<std::string> names;
    // Parsing sorts the keys; the text keeps the order.
    const std::string text = Dump_Text();
    for (const char* name : {"PictureIndex", "GridSize", "Difficulty", "TileWidth", "TileHeight", "MenuVisible",
                             "GameStarted", "BlackIndex", "GreyIndex", "WhiteIndex", "CurrentProc", "ErrorMessage",
                             "SoundQueue", "SoundAvailable", "board", "buttons", "menus"}) {
        EXPECT_TRUE(dump.contains(name)) << name;
        names.push_back(name);
    }
    // Equal sizes rule out any member beyond the listed ones.
    EXPECT_EQ(dump.size(), names.size());
    size_t previous = 0;
    for (const std::string& name : names) {
        // Searching for the quoted name followed by a colon finds the key itself. Each key's
        // position must not come before the previous key's position.
        const size_t at = text.find("\"" + name + "\":");
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GE(at, previous) << name;
        previous = at;
    }
}

// Board is indexed from 1 as [column][row], and the dump's board is indexed from 0. So Board[2][3]
// appears as board[1][2], and Board[5][1] appears as board[4][0].
TEST_F(StateDumpTest, ValuesAndShapes) {
    PictureIndex = 2;
    GridSize = 4;
    Difficulty = 2;
    TileWidth = 79;
    TileHeight = 49;
    MenuVisible = false;
    GameStarted = true;
    BlackIndex = 0;
    GreyIndex = 17;
    WhiteIndex = 250;
    SoundAvailable = true;
    Queue_Sound(6);
    Queue_Sound(2);
    Board[2][3] = TileCell{10, 79, 98};
    Board[5][1] = TileCell{24, 252, 0};

    const json dump = Dump();
    EXPECT_EQ(dump["PictureIndex"], 2);
    EXPECT_EQ(dump["GridSize"], 4);
    EXPECT_EQ(dump["Difficulty"], 2);
    EXPECT_EQ(dump["TileWidth"], 79);
    EXPECT_EQ(dump["TileHeight"], 49);
    EXPECT_EQ(dump["MenuVisible"], false);
    EXPECT_EQ(dump["GameStarted"], true);
    EXPECT_EQ(dump["GreyIndex"], 17);
    EXPECT_EQ(dump["WhiteIndex"], 250);
    EXPECT_EQ(dump["SoundAvailable"], true);
    // Queued codes come out as an array of numbers in queue order.
    EXPECT_EQ(dump["SoundQueue"], json::array({6, 2}));

    const json& board = dump["board"];
    ASSERT_EQ(board.size(), 5u);
    for (const json& column : board) ASSERT_EQ(column.size(), 5u);
    EXPECT_EQ(board[1][2], (json{{"Number", 10}, {"X", 79}, {"Y", 98}}));
    EXPECT_EQ(board[4][0], (json{{"Number", 24}, {"X", 252}, {"Y", 0}}));
    // A cell the test never set keeps the zeros left by SetUp.
    EXPECT_EQ(board[0][0], (json{{"Number", 0}, {"X", 0}, {"Y", 0}}));
}

TEST_F(StateDumpTest, StringsAreEscaped) {
    CurrentProc = "say \"hi\" \\ now";
    // The length of 12 is given explicitly because the text contains the bytes 0x01 and 0xE9. The
    // expected output shows that 0xE9 is written as the character U+00E9, which is the UTF-8 pair
    // C3 A9.
    ErrorMessage = std::string_view("tab\there \x01 \xE9", 12);
    const json dump = Dump();
    EXPECT_EQ(dump["CurrentProc"], "say \"hi\" \\ now");
    EXPECT_EQ(dump["ErrorMessage"], "tab\there \x01 \xC3\xA9");
}

// With Difficulty 1, the DIFFICULTY items mark Easy with '>'. No button is enabled, because
// Enable_All_Buttons is not called.
TEST_F(StateDumpTest, ButtonsAndMenusInListOrder) {
    Difficulty = 1;
    Create_Menu_Bar();
    Create_Drop_Menus();
    const json dump = Dump();

    const json& buttons = dump["buttons"];
    ASSERT_EQ(buttons.size(), 4u);
    const int button_keys[] = {1, 4, 2, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons[i]["Key"], button_keys[i]);
        EXPECT_EQ(buttons[i]["Pressed"], false);
        EXPECT_EQ(buttons[i]["Enabled"], false);
    }

    const json& menus = dump["menus"];
    ASSERT_EQ(menus.size(), 4u);
    const int menu_keys[] = {1, 4, 2, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(menus[i]["Key"], menu_keys[i]);
        EXPECT_EQ(menus[i]["Open"], false);
    }
    // menus[2] has key 2, the DIFFICULTY menu. Its items end with '@'.
    EXPECT_EQ(menus[2]["Items"], ">Easy@ Hard@ Mind Boggling@");
    EXPECT_EQ(menus[0]["Items"], "Load Session@Save Session@About@Quit@");
}

}  // namespace
