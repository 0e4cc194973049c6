// The script parser: what each line becomes, when it happens, and which lines
// are refused with which line number.
#include <gtest/gtest.h>

#include <string>

#include "frontends/headless/script.h"

namespace tessera::headless {
namespace {

// A command's at_ms is the sum of every wait above it, and commands with no wait between them
// share a moment: 40 for both the click and the key, then 40 + 100 + 5 = 145 for rclick. The
// trailing wait 7 brings end_ms to 152.
TEST(Script, CommandsGetTheSumOfTheWaitsBeforeThem) {
    Script script = parse_script(
        "wait 40\n"
        "click 10 20\n"
        "key a\n"          // same moment as the click
        "wait 100\n"
        "wait 5\n"
        "rclick 1 2\n"
        "wait 7\n");
    // Waits only add time and are not themselves commands, so seven lines give three commands.
    ASSERT_EQ(script.commands.size(), 3u);
    EXPECT_EQ(script.commands[0].at_ms, 40);
    EXPECT_EQ(script.commands[1].at_ms, 40);
    EXPECT_EQ(script.commands[2].at_ms, 145);
    // The waits after the last command extend the script.
    EXPECT_EQ(script.end_ms, 152);
}

TEST(Script, SkipsBlankAndCommentLinesButCountsThem) {
    Script script = parse_script("# a comment\n\n   \n\t# indented comment\r\nmove 3 4\r\n");
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(script.commands[0].kind, CommandKind::Move);
    EXPECT_EQ(script.commands[0].line, 5);
    EXPECT_EQ(script.commands[0].at_ms, 0);
}

TEST(Script, EmptyScriptEndsAtZero) {
    Script script = parse_script("");
    EXPECT_TRUE(script.commands.empty());
    EXPECT_EQ(script.end_ms, 0);
}

// One pointer line with the command kind and coordinates it must produce after clamping.
struct PointerCase {
    const char* line;
    CommandKind kind;
    int x, y;
};

class PointerCommands : public testing::TestWithParam<PointerCase> {};

// X is clamped to 0..319 and Y to 0..199: 320 200 becomes 319 199, negatives become 0, and 99999
// becomes 319. Runs of spaces and tabs, leading or trailing, are allowed between words.
TEST_P(PointerCommands, ParseAndClampToTheScreen) {
    const PointerCase& c = GetParam();
    Script script = parse_script(c.line);
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(script.commands[0].kind, c.kind);
    EXPECT_EQ(script.commands[0].x, c.x);
    EXPECT_EQ(script.commands[0].y, c.y);
}

INSTANTIATE_TEST_SUITE_P(Script, PointerCommands,
                         testing::Values(PointerCase{"move 0 0", CommandKind::Move, 0, 0},
                                         PointerCase{"move 319 199", CommandKind::Move, 319, 199},
                                         PointerCase{"move 320 200", CommandKind::Move, 319, 199},
                                         PointerCase{"move -5 -1", CommandKind::Move, 0, 0},
                                         PointerCase{"click 160 100", CommandKind::Click, 160, 100},
                                         PointerCase{"  click\t7   8  ", CommandKind::Click, 7, 8},
                                         PointerCase{"rclick 99999 3", CommandKind::RightClick, 319, 3},
                                         PointerCase{"bothclick 12 -40", CommandKind::BothClick, 12, 0}));

// A key name and the BIOS key word it must produce: scan code in the high byte, character in the
// low byte.
struct KeyCase {
    const char* name;
    uint16_t word;
};

class KeyCommands : public testing::TestWithParam<KeyCase> {};

// "y" gives 0x1579, scan code 0x15 with 'y' 0x79. Shifted and unshifted characters share a scan
// code, so "!" is 0x0221 and "1" is 0x0231. Arrows and function keys have a zero low byte, and f11
// and f12 jump to 0x85 and 0x86. Hex accepts "0x" or "0X" with one to four digits of either case.
TEST_P(KeyCommands, TypeTheBiosKeyWord) {
    Script script = parse_script(std::string("key ") + GetParam().name);
    ASSERT_EQ(script.commands.size(), 1u);
    EXPECT_EQ(script.commands[0].kind, CommandKind::Key);
    EXPECT_EQ(script.commands[0].key_word, GetParam().word) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Script, KeyCommands,
    testing::Values(KeyCase{"esc", 0x011B}, KeyCase{"enter", 0x1C0D}, KeyCase{"space", 0x3920},
                    KeyCase{"y", 0x1579}, KeyCase{"Y", 0x1559}, KeyCase{"n", 0x316E}, KeyCase{"a", 0x1E61},
                    KeyCase{"Z", 0x2C5A}, KeyCase{"q", 0x1071}, KeyCase{"m", 0x326D}, KeyCase{"1", 0x0231},
                    KeyCase{"!", 0x0221}, KeyCase{"0", 0x0B30}, KeyCase{")", 0x0B29}, KeyCase{"3", 0x0433},
                    KeyCase{"-", 0x0C2D}, KeyCase{"+", 0x0D2B}, KeyCase{"[", 0x1A5B}, KeyCase{"}", 0x1B7D},
                    KeyCase{";", 0x273B}, KeyCase{"\"", 0x2822}, KeyCase{"~", 0x297E}, KeyCase{"\\", 0x2B5C},
                    KeyCase{"<", 0x333C}, KeyCase{".", 0x342E}, KeyCase{"?", 0x353F}, KeyCase{"#", 0x0423},
                    KeyCase{"0x011B", 0x011B}, KeyCase{"0x3b00", 0x3B00}, KeyCase{"0XFFFF", 0xFFFF},
                    KeyCase{"0x7", 0x0007}, KeyCase{"tab", 0x0F09}, KeyCase{"up", 0x4800},
                    KeyCase{"down", 0x5000}, KeyCase{"left", 0x4B00}, KeyCase{"right", 0x4D00},
                    KeyCase{"f1", 0x3B00}, KeyCase{"f2", 0x3C00}, KeyCase{"f10", 0x4400}, KeyCase{"f11", 0x8500},
                    KeyCase{"f12", 0x8600}));

// A "-down" suffix sets held and a "-up" suffix makes KeyUp. The suffix is split from the end, so
// "--up" lets go of "-" (0x0C2D), and "up-down" holds the up arrow. A plain "key h" gives 0x2368
// with held false.
TEST(Script, KeysCanBeHeldAndLetGo) {
    Script script = parse_script("key tab-down\nkey h\nkey tab-up\nkey up-down\nkey --up\n");
    ASSERT_EQ(script.commands.size(), 5u);
    const struct {
        CommandKind kind;
        uint16_t word;
        bool held;
    } expected[] = {{CommandKind::Key, 0x0F09, true},   {CommandKind::Key, 0x2368, false},
                    {CommandKind::KeyUp, 0x0F09, false}, {CommandKind::Key, 0x4800, true},
                    {CommandKind::KeyUp, 0x0C2D, false}};
    for (size_t i = 0; i < script.commands.size(); ++i) {
        EXPECT_EQ(script.commands[i].kind, expected[i].kind) << i;
        EXPECT_EQ(script.commands[i].key_word, expected[i].word) << i;
        EXPECT_EQ(script.commands[i].held, expected[i].held) << i;
    }
}

// Paths are kept exactly as written, folders included, and commands stay in line order; the checks
// just read them out of order.
TEST(Script, FileCommandsKeepTheirPath) {
    Script script = parse_script("shot out/a.png\ndump state.json\ntext screen.txt\noverlay o.png\n");
    ASSERT_EQ(script.commands.size(), 4u);
    EXPECT_EQ(script.commands[3].kind, CommandKind::Overlay);
    EXPECT_EQ(script.commands[3].path, "o.png");
    EXPECT_EQ(script.commands[0].kind, CommandKind::Shot);
    EXPECT_EQ(script.commands[0].path, "out/a.png");
    EXPECT_EQ(script.commands[1].kind, CommandKind::Dump);
    EXPECT_EQ(script.commands[1].path, "state.json");
    EXPECT_EQ(script.commands[2].kind, CommandKind::Text);
    EXPECT_EQ(script.commands[2].path, "screen.txt");
}

// One refused script, the line number the error must name, and a fragment of its message.
struct BadLine {
    const char* text;
    int line;
    const char* message_part;
};

class BadScripts : public testing::TestWithParam<BadLine> {};

// error.line() must name the physical line at fault, counted as in the comment test; the message
// is matched by substring.
TEST_P(BadScripts, NameTheLineAndTheFault) {
    const BadLine& c = GetParam();
    try {
        parse_script(c.text);
        FAIL() << "accepted: " << c.text;
    } catch (const ScriptError& error) {
        EXPECT_EQ(error.line(), c.line) << c.text;
        EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos)
            << "message: " << error.what();
    }
}

// Command names and key names are case-sensitive. Waits and coordinates take plain decimal with an
// optional minus, so "+4", "0x10" and "1.5" are refused; negative coordinates are clamped, but a
// negative wait is refused. Function keys run f1 to f12 with no leading zero. A # after a command
// is not a comment, so "click 2 2 # trailing note" has five arguments.
INSTANTIATE_TEST_SUITE_P(
    Script, BadScripts,
    testing::Values(BadLine{"jump 1 2", 1, "unknown command 'jump'"},
                    BadLine{"# ok\nwait 5\nWAIT 5", 3, "unknown command 'WAIT'"},
                    BadLine{"wait", 1, "wait takes 1 argument (MS), got 0"},
                    BadLine{"wait 1 2", 1, "got 2"},
                    BadLine{"wait ten", 1, "'ten' is not a whole number"},
                    BadLine{"wait -3", 1, "negative"},
                    BadLine{"wait 1.5", 1, "not a whole number"},
                    BadLine{"wait 99999999999", 1, "out of range"},
                    BadLine{"move 1", 1, "move takes 2 arguments (X Y), got 1"},
                    BadLine{"click", 1, "got 0"},
                    BadLine{"click 1 2 3", 1, "got 3"},
                    BadLine{"rclick x 2", 1, "X 'x' is not a whole number"},
                    BadLine{"bothclick 2 0x10", 1, "Y '0x10' is not a whole number"},
                    BadLine{"move +4 5", 1, "not a whole number"},
                    BadLine{"\n\nkey", 3, "key takes 1 argument"},
                    BadLine{"key a b", 1, "got 2"},
                    BadLine{"key escape", 1, "unknown key 'escape'"},
                    BadLine{"key ESC", 1, "unknown key"},
                    BadLine{"key 0x", 1, "unknown key"},
                    BadLine{"key 0x12345", 1, "unknown key"},
                    BadLine{"key 0xZZ", 1, "unknown key"},
                    BadLine{"key -down", 1, "unknown key '-down'"},
                    BadLine{"key tab-held", 1, "unknown key 'tab-held'"},
                    BadLine{"key f0", 1, "unknown key 'f0'"}, BadLine{"key f13", 1, "unknown key 'f13'"},
                    BadLine{"key f01", 1, "unknown key 'f01'"}, BadLine{"key F10", 1, "unknown key 'F10'"},
                    BadLine{"overlay", 1, "overlay takes 1 argument"},
                    BadLine{"key \xE9", 1, "unknown key"},
                    BadLine{"shot", 1, "shot takes 1 argument (FILE)"},
                    BadLine{"dump a b", 1, "got 2"},
                    BadLine{"text", 1, "text takes 1 argument"},
                    BadLine{"move 1 1\r\nclick 2 2 # trailing note", 2, "got 5"}));

TEST(Script, AFileNameWithANulByteIsRefused) {
    // The system would end the name at the NUL and write another file.
    for (const char* command : {"shot", "dump", "text"}) {
        // The NUL has to be added as std::string(1, '\0'), because inside a literal it would end
        // the C string before "b.png".
        std::string text = "wait 5\n" + std::string(command) + " a" + std::string(1, '\0') + "b.png\n";
        try {
            parse_script(text);
            FAIL() << "accepted: " << command;
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.line(), 2);
            EXPECT_EQ(std::string(error.what()), std::string(command) + ": FILE holds a NUL byte, which no file name can");
        }
    }
}

TEST(Script, RefusesWaitsBeyondTheClock) {
    std::string text;
    for (int i = 0; i < 600; ++i) text += "wait 2147483647\n";
    try {
        parse_script(text);
        FAIL() << "accepted";
    } catch (const ScriptError& error) {
        EXPECT_EQ(error.line(), 513);  // 512 waits fit in 2^40 ms, the next does not
    }
}

}  // namespace
}  // namespace tessera::headless
