// The closing sequence: the wipe the time of day chooses, the notice and its
// question on the text screen, keys typed before the question dropped, and
// the order form on the printer byte for byte, with every way it can fail;
// the program ends with 0 in each case.
#include "app/closing_screen.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "puzzle/shuffle.h"
#include "session_fixture.h"
#include "shared/version.h"

namespace session_test {
namespace {

constexpr uint16_t KeyLowerY = 0x1579, KeyUpperY = 0x1559, KeyN = 0x316E, KeyUp = 0x4800;
constexpr int BlockColumns = 40, BlockRows = 25;
using Block = std::pair<int, int>;  // column, row of an 8 x 8 block

// One step of the wipe as it was seen: when, and the blocks it filled.
struct Step {
    int64_t ns;
    std::set<Block> blocks;
};

class ClosingTest : public SessionTest {
public:
    void SetUp() override {
        SessionTest::SetUp();
        Shut_Down();
    }
    // What the shutdown leaves: the bar off, the mouse and input handler
    // taken down; then every pixel non-zero, so each wiped block shows.
    static void Shut_Down() {
        MenuVisible = false;
        Disable_All_Buttons();
        UnDrawBox_ND(2, 2, MenuBarSave);
        kit::cursor_show(0);
        kit::mouse_reset();
        kit::event_handler(0);
        kit::set_fill_style(0, 7, 0);
        kit::draw_box(0, 0, 319, 199, kit::BoxFill);
    }
    void Put_Order_Form(const std::string& bytes) const {
        std::ofstream(folder / "ODERFORM.TXT", std::ios::binary) << bytes;
    }
    // Runs the closing sequence to its end; the exit code.
    int Run_Closing() {
        host.last_key_ns = kit::core::clock_ns() - 1000 * Ms;
        try {
            Closing_Sequence();
        } catch (const test::ProgramEnded& ended) {
            return ended.code;
        }
    }

    // The text screen's row (0-based), trailing blanks dropped.
    static std::string Row(const std::string& text, int row) {
        std::string line = text.substr(static_cast<size_t>(row) * 80, 80);
        return line.substr(0, line.find_last_not_of(' ') + 1);
    }
    static std::string Text_Now() { return std::string(kit::core::frame().text, 80 * 25); }

    // Watches the wipe: each change of the screen in graphics mode, and the
    // moment text mode came on.
    std::vector<Step> steps;
    int64_t text_mode_ns = -1;
    void Watch_The_Wipe() {
        auto last = std::make_shared<Screen>(Screen_Now());
        host.watcher = [this, last] {
            const kit::core::FrameView frame = kit::core::frame();
            if (frame.text_mode) {
                if (text_mode_ns < 0) text_mode_ns = kit::core::clock_ns();
                return;
            }
            if (std::equal(last->begin(), last->end(), frame.screen)) return;
            Step step{kit::core::clock_ns(), {}};
            for (int by = 0; by < BlockRows; ++by)
                for (int bx = 0; bx < BlockColumns; ++bx) {
                    bool now_zero = true, was_zero = true;
                    for (int y = by * 8; y < by * 8 + 8; ++y)
                        for (int x = bx * 8; x < bx * 8 + 8; ++x) {
                            now_zero = now_zero && frame.screen[y * 320 + x] == 0;
                            was_zero = was_zero && (*last)[y * 320 + x] == 0;
                        }
                    if (now_zero && !was_zero) step.blocks.insert({bx, by});
                }
            last->assign(frame.screen, frame.screen + 320 * 200);
            steps.push_back(std::move(step));
        };
    }
};

TEST(ClosingSeedTest, TheTimeOfDayIsPackedMinuteHourHundredthsSecond) {
    const struct {
        kit::TimeOfDay time;
        uint32_t seed;
    } cases[] = {
        {{12, 34, 56, 78}, 0x384E0C22u},
        {{23, 59, 59, 99}, 0x3B63173Bu},
        {{1, 2, 3, 4}, 0x03040102u},
        {{0, 0, 0, 0}, 0u},
    };
    for (const auto& c : cases) EXPECT_EQ(Seed_From_Time(c.time), c.seed) << std::hex << c.seed;
}

// Which wipe runs depends on the time of day alone. Each is recognised by its
// first steps, its pause and its number of steps; each covers the screen with
// index 0 in one to two seconds, and they all look different.
TEST_F(ClosingTest, TheTimeOfDayChoosesTheWipe) {
    auto blocks = [](std::initializer_list<Block> list) { return std::set<Block>(list); };
    std::set<Block> column39, column38, column37;
    for (int r = 0; r < BlockRows; ++r) column39.insert({39, r}), column38.insert({38, r}), column37.insert({37, r});
    const struct Case {
        kit::TimeOfDay time;
        int choice;
        int64_t pause_ms;
        size_t step_count;
        std::vector<std::set<Block>> first_steps;  // empty: one block a step, in no row order
    } cases[] = {
        {{0, 0, 0, 0}, 1, 1, 1000, {blocks({{39, 24}}), blocks({{38, 24}}), blocks({{37, 24}})}},
        {{12, 0, 0, 0}, 2, 35, 32,
         {blocks({{0, 0}, {39, 0}, {0, 24}, {39, 24}}),
          blocks({{1, 0}, {38, 0}, {1, 24}, {38, 24}, {0, 1}, {39, 1}, {0, 23}, {39, 23}})}},
        {{9, 30, 15, 50}, 2, 35, 32, {blocks({{0, 0}, {39, 0}, {0, 24}, {39, 24}})}},
        {{20, 15, 42, 1}, 3, 1, 1000, {}},
        {{17, 45, 3, 7}, 4, 35, 40, {column39, column38, column37}},
        {{12, 34, 56, 78}, 4, 35, 40, {column39}},
        {{23, 59, 59, 99}, 5, 15, 88, {blocks({{39, 24}}), blocks({{38, 24}}), blocks({{37, 24}, {39, 23}})}},
        {{6, 1, 2, 3}, 5, 15, 88, {blocks({{39, 24}})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        Start_Machine();
        Shut_Down();
        host.time = c.time;
        host.key_to_type = KeyN;
        steps.clear();
        text_mode_ns = -1;
        Watch_The_Wipe();
        const int64_t start = kit::core::clock_ns();
        EXPECT_EQ(Run_Closing(), 0);
        host.watcher = nullptr;

        ASSERT_EQ(steps.size(), c.step_count);
        for (size_t i = 0; i < c.first_steps.size(); ++i) EXPECT_EQ(steps[i].blocks, c.first_steps[i]) << "step " << i;
        if (c.first_steps.empty()) {
            std::set<int> rows;
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(steps[i].blocks.size(), 1u);
                rows.insert(steps[i].blocks.begin()->second);
            }
            EXPECT_GT(rows.size(), 1u) << "scattered, not along a row";
        }
        const int64_t between = steps[1].ns - steps[0].ns;
        EXPECT_GE(between, c.pause_ms * Ms);
        EXPECT_LT(between, (c.pause_ms + 1) * Ms);
        size_t filled = 0;
        for (const Step& step : steps) filled += step.blocks.size();
        EXPECT_EQ(filled, size_t{BlockColumns * BlockRows}) << "every block once";

        ASSERT_GT(text_mode_ns, 0);
        const int64_t took = text_mode_ns - start;
        EXPECT_GE(took, 1000 * Ms);
        EXPECT_LE(took, 2000 * Ms);
    }
}

// The notice's lines have the layout's widths and indents.
TEST(ClosingNoticeTest, TheLinesHaveTheLayoutsWidths) {
    const struct {
        int width, indent;
    } lines[ClosingNoticeLines] = {{78, 0},  {68, 10}, {57, 19}, {52, 25}, {78, 0},  {0, 0},   {40, 1},
                                   {0, 0},   {48, 28}, {44, 31}, {49, 28}, {1, 1},   {26, 1},  {60, 25},
                                   {77, 25}, {53, 25}, {53, 25}, {58, 25}, {38, 25}, {0, 0}};
    for (int i = 0; i < ClosingNoticeLines; ++i) {
        const std::string_view line = ClosingNotice[i].view();
        EXPECT_EQ(static_cast<int>(line.size()), lines[i].width) << "line " << i + 1;
        const size_t text = line.find_first_not_of(' ');
        EXPECT_EQ(text == std::string_view::npos ? static_cast<int>(line.size()) : static_cast<int>(text),
                  lines[i].indent)
            << "line " << i + 1;
    }
    EXPECT_EQ(ClosingNotice[0].view(), std::string(78, '-'));
    EXPECT_EQ(ClosingNotice[4].view(), std::string(78, '-'));
    EXPECT_NE(ClosingNotice[1].view().find(ProgramName), std::string_view::npos);
    EXPECT_NE(ClosingNotice[1].view().find(ProgramVersion), std::string_view::npos);
    EXPECT_NE(ClosingNotice[2].view().find(ProgramYear), std::string_view::npos);
    EXPECT_EQ(ClosingNotice[6].view().front(), ' ');
    EXPECT_EQ(ClosingNotice[6].view().back(), ' ');
}

// The text screen at the question: the 20 lines, then the prompt with the
// cursor after it; the key is not shown and the screen is cleared after it.
TEST_F(ClosingTest, TheNoticeAndTheQuestionOnTheTextScreen) {
    host.key_to_type = KeyN;
    EXPECT_EQ(Run_Closing(), 0);
    ASSERT_EQ(host.texts.size(), 1u) << "one wait: the question";
    const std::string& text = host.texts.front();
    for (int i = 0; i < ClosingNoticeLines; ++i) {
        const std::string_view line = ClosingNotice[i].view();
        EXPECT_EQ(Row(text, i), line.substr(0, line.find_last_not_of(' ') + 1)) << "row " << i;
    }
    EXPECT_EQ(Row(text, 20), OrderPrompt);
    EXPECT_EQ(host.text_cursors.front(), std::make_pair(20, static_cast<int>(OrderPrompt.size())));
    EXPECT_EQ(Text_Now(), std::string(80 * 25, ' '));
    EXPECT_TRUE(kit::core::frame().text_mode);
    EXPECT_TRUE(host.printed.empty());
}

// What the printer receives for each order form, and what the screen says.
TEST_F(ClosingTest, TheOrderFormOnThePrinter) {
    const std::string a250(250, 'a'), b251(251, 'b'), c300(300, 'c');
    const std::string unable = "Unable to access printer....";
    const std::string view = "Please view the file: ODERFORM.TXT for ordering information";
    const struct Case {
        const char* what;
        const char* file;  // nullptr: no file
        std::string bytes;
        uint16_t key;
        int printer_writes;  // negative: the printer takes everything
        std::string printed;
        std::vector<std::string> screen;  // rows from the top after the answer
    } cases[] = {
        {"two lines", "x", "first\r\nsecond\r\n", KeyLowerY, -1, "     first\r\n     second\r\n\f\r\n", {}},
        {"capital Y", "x", "first\r\n", KeyUpperY, -1, "     first\r\n\f\r\n", {}},
        {"an empty file", "x", "", KeyLowerY, -1, "\f\r\n", {}},
        {"a last line without its end", "x", "one\r\nlast", KeyLowerY, -1, "     one\r\n     last\r\n\f\r\n", {}},
        {"a Ctrl-Z in the middle", "x", "one\r\ntwo\r\n\x1Athree\r\n", KeyLowerY, -1,
         "     one\r\n     two\r\n\f\r\n", {}},
        {"250 characters", "x", a250 + "\r\nend\r\n", KeyLowerY, -1, "     " + a250 + "\r\n     end\r\n\f\r\n", {}},
        {"251 characters", "x", b251 + "\r\nend\r\n", KeyLowerY, -1,
         "     " + b251.substr(0, 250) + "\r\n     end\r\n\f\r\n", {}},
        {"300 characters", "x", c300 + "\r\nend\r\n", KeyLowerY, -1,
         "     " + c300.substr(0, 250) + "\r\n     end\r\n\f\r\n", {}},
        {"no order form", nullptr, "", KeyLowerY, -1, "", {"Unable to find file: ODERFORM.TXT"}},
        {"a printer that fails after the first line", "x", "one\r\ntwo\r\nthree\r\n", KeyLowerY, 1, "     one\r\n",
         {unable, "", view}},
        {"a printer that is off", "x", "one\r\n", KeyLowerY, 0, "", {unable, "", view}},
        {"no", "x", "one\r\n", KeyN, -1, "", {}},
        {"an extended key", "x", "one\r\n", KeyUp, -1, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        fs::remove(folder / "ODERFORM.TXT", ignored);
        if (c.file) Put_Order_Form(c.bytes);
        Start_Machine();
        Shut_Down();
        host.printed.clear();
        host.texts.clear();
        host.key_to_type = c.key;
        host.printer_writes_left = c.printer_writes;
        EXPECT_EQ(Run_Closing(), 0);
        EXPECT_EQ(host.printed, c.printed);
        const std::string text = Text_Now();
        for (size_t i = 0; i < c.screen.size(); ++i) EXPECT_EQ(Row(text, static_cast<int>(i)), c.screen[i]);
        for (int i = static_cast<int>(c.screen.size()); i < 25; ++i) EXPECT_EQ(Row(text, i), "") << "row " << i;
        EXPECT_EQ(host.texts.size(), 1u) << "one question";
        if (c.file) {
            std::ifstream form(folder / "ODERFORM.TXT", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(form), {}), c.bytes) << "the form is only read";
        }
    }
}

// Keys typed while the last picture was wiped do not answer the question.
TEST_F(ClosingTest, KeysTypedBeforeTheQuestionAreDropped) {
    Put_Order_Form("one\r\n");
    const struct {
        uint16_t early, answer;
        std::string printed;
    } cases[] = {{KeyLowerY, KeyN, ""}, {KeyN, KeyLowerY, "     one\r\n\f\r\n"}};
    for (const auto& c : cases) {
        Start_Machine();
        Shut_Down();
        host.printed.clear();
        host.key_to_type = c.answer;
        const uint16_t early = c.early;
        host.at(kit::core::clock_ns() + 300 * Ms, [early] { kit::core::inject_key(early); });
        host.at(kit::core::clock_ns() + 500 * Ms, [early] { kit::core::inject_key(early); });
        EXPECT_EQ(Run_Closing(), 0);
        EXPECT_EQ(host.printed, c.printed);
    }
}

// A printer that takes every line but not the closing form feed ends the
// program through the fault path, as the run-time library did.
TEST_F(ClosingTest, AFormFeedThePrinterRefusesIsAFault) {
    Put_Order_Form("one\r\ntwo\r\n");
    host.key_to_type = KeyLowerY;
    host.printer_writes_left = 2;
    EXPECT_EQ(Run_Closing(), 160);
    EXPECT_EQ(host.printed, "     one\r\n     two\r\n");
}

}  // namespace
}  // namespace session_test
