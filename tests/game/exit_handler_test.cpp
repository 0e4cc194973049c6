// The exit handler: a normal end touches nothing, any other end puts the
// machine back in order and prints the two-line report.
#include "app/exit_handler.h"

#include <gtest/gtest.h>

#include <string>

#include "frame_machine.h"
#include "media/sound_queue.h"
#include "shared/globals.h"

namespace {

constexpr int64_t Ms = 1'000'000;

int PreviousProcRuns = 0;
void Previous_Exit_Proc() { ++PreviousProcRuns; }

std::string Text_Row(int row) {
    const char* text = kit::core::frame().text;
    std::string line(text + row * kit::core::TextColumns, kit::core::TextColumns);
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

std::string Whole_Text_Screen() {
    const char* text = kit::core::frame().text;
    return std::string(text, kit::core::TextColumns * kit::core::TextRows);
}

// The machine as the game has it while it runs: graphics, the mouse with its
// cursor shown, the input handler, a sound playing, and the exit handler
// installed over an exit procedure of the platform's own.
class ExitHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_test::Start_Graphics(host);
        PreviousProcRuns = 0;
        kit::set_exit_proc(Previous_Exit_Proc);
        SavedExitProc = kit::exit_proc();
        kit::set_exit_proc(Exit_Handler);

        kit::select_kit_cursor(1);
        ASSERT_EQ(kit::mouse_init(), 0);
        kit::cursor_tracking(1);
        kit::cursor_show(1);
        kit::event_handler(0x800A);
        SoundQueue = PString();
        Init_Sound();
        ASSERT_TRUE(SoundAvailable);
        Queue_Sound(3);
        Play_Queued_Sound();
        ASSERT_EQ(host.sounds.size(), 1u);
        frame_test::Fill_Screen(7);
    }

    int End_With(void (*end)()) {
        try {
            end();
        } catch (const test::ProgramEnded& ended) {
            return ended.code;
        }
        ADD_FAILURE() << "the program did not end";
        return -1;
    }

    test::TestHost host;
};

TEST_F(ExitHandlerTest, NormalEndTouchesNothing) {
    const std::vector<uint8_t> screen = frame_test::Screen();
    EXPECT_EQ(End_With([] { kit::halt(0); }), 0);

    EXPECT_FALSE(kit::core::frame().text_mode);
    EXPECT_EQ(frame_test::Screen(), screen);
    EXPECT_EQ(kit::core::cursor_hide_counter(), 0);
    EXPECT_EQ(host.sounds.back().end_ns, -1) << "the sound was stopped";
    EXPECT_EQ(Whole_Text_Screen(), std::string(80 * 25, ' '));
    // The platform's own exit procedure still runs after the handler.
    EXPECT_EQ(PreviousProcRuns, 1);
    // The input handler is still installed: a press is queued.
    kit::core::inject_mouse_move(50, 50);
    kit::core::inject_mouse_buttons(1);
    EXPECT_EQ(kit::core::event_queue_count(), 1);
}

TEST_F(ExitHandlerTest, ErrorEndRestoresTheMachineAndReports) {
    EXPECT_EQ(End_With([] { kit::halt(1); }), 1);

    EXPECT_TRUE(kit::core::frame().text_mode);
    EXPECT_EQ(Text_Row(0), "Exit = 1 Addr =");
    EXPECT_EQ(Text_Row(1), "Error: Not enough memory");
    for (int row = 2; row < kit::core::TextRows; ++row) EXPECT_EQ(Text_Row(row), "") << "row " << row;
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_TRUE(host.sounds[0].early) << "the sound was not stopped";
    EXPECT_FALSE(kit::core::frame().cursor_visible);
    EXPECT_EQ(kit::core::cursor_hide_counter(), -1) << "the cursor was not hidden";
    EXPECT_EQ(PreviousProcRuns, 1);

    // Neither the mouse handler nor the keyboard poller is hooked any more:
    // the cursor no longer follows the pointer, and nothing is queued.
    const int cursor_x = kit::core::frame().cursor_x, cursor_y = kit::core::frame().cursor_y;
    kit::core::inject_mouse_move(50, 50);
    EXPECT_EQ(kit::core::frame().cursor_x, cursor_x) << "the mouse driver was not reset";
    EXPECT_EQ(kit::core::frame().cursor_y, cursor_y) << "the mouse driver was not reset";
    kit::core::inject_mouse_buttons(1);
    kit::core::inject_key(0x1C0D);
    kit::core::advance_to(kit::core::clock_ns() + 500 * Ms);
    EXPECT_EQ(kit::core::event_queue_count(), 0);
    EXPECT_TRUE(kit::key_available()) << "the key should wait in the BIOS buffer";
}

TEST_F(ExitHandlerTest, ReportLineEndsWithTheBlankAfterTheLabel) {
    testing::internal::CaptureStdout();
    End_With([] { kit::halt(1); });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Exit = 1 Addr = \n"), std::string::npos) << out;
    EXPECT_NE(out.find("Error: Not enough memory\n"), std::string::npos) << out;
}

TEST_F(ExitHandlerTest, ReportNeverHoldsTheDiagnosticStrings) {
    CurrentProc = "Procedure DrawBox_Out";
    ErrorMessage = "Error initializing mouse.";
    End_With([] { kit::halt(1); });
    const std::string screen = Whole_Text_Screen();
    EXPECT_EQ(screen.find("DrawBox_Out"), std::string::npos);
    EXPECT_EQ(screen.find("initializing"), std::string::npos);
    EXPECT_EQ(Text_Row(0), "Exit = 1 Addr =");
    EXPECT_EQ(Text_Row(1), "Error: Not enough memory");
}

// A fault while the text screen already shows something (the closing notice)
// switches text mode on again: the old text is cleared before the report.
TEST_F(ExitHandlerTest, FaultInTextModeClearsTheTextFirst) {
    kit::display_mode(0);
    kit::console_write("Closing notice");
    kit::console_end_line();
    kit::console_write("Print the order form (Y/N)?");
    EXPECT_EQ(End_With([] { kit::fault(101); }), 101);
    EXPECT_EQ(Text_Row(0), "Exit = 101 Addr =");
    EXPECT_EQ(Text_Row(1), "Error: Not enough memory");
    for (int row = 2; row < kit::core::TextRows; ++row) EXPECT_EQ(Text_Row(row), "") << "row " << row;
}

struct CodeCase {
    const char* name;
    void (*end)();
    int code;
    const char* first_line;
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class ExitCodeTest : public ExitHandlerTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(ExitCodeTest, FirstLineCarriesTheCode) {
    const CodeCase& c = GetParam();
    EXPECT_EQ(End_With(c.end), c.code);
    EXPECT_EQ(Text_Row(0), c.first_line);
    EXPECT_EQ(Text_Row(1), "Error: Not enough memory");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ExitCodeTest,
    ::testing::Values(CodeCase{"HeapFault", [] { kit::fault(203); }, 203, "Exit = 203 Addr ="},
                      CodeCase{"WriteFault", [] { kit::fault(101); }, 101, "Exit = 101 Addr ="},
                      CodeCase{"Negative", [] { kit::halt(-7); }, -7, "Exit = -7 Addr ="},
                      CodeCase{"Lowest", [] { kit::halt(-32768); }, -32768, "Exit = -32768 Addr ="},
                      CodeCase{"Highest", [] { kit::halt(32767); }, 32767, "Exit = 32767 Addr ="}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExitHandlerTest, WithoutACardNoSoundIsClosed) {
    // The sound plays on although the program ends: the handler only closes
    // a card that start-up found.
    SoundAvailable = false;
    End_With([] { kit::halt(1); });
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(host.sounds[0].end_ns, -1);
    EXPECT_TRUE(kit::core::frame().text_mode);
}

}  // namespace
