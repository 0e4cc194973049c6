// Start-up: the picture number of the command line, the mouse, the error box
// of a missing mouse, and the globals a whole start-up leaves.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/exit_handler.h"
#include "app/tessera.h"
#include "frame_machine.h"
#include "media/assets.h"
#include "media/pictures.h"
#include "media/sound_queue.h"
#include "puzzle/board.h"
#include "shared/globals.h"
#include "widgets/boxes.h"
#include "widgets/menu_bar.h"

namespace {

constexpr int64_t Ms = 1'000'000;

struct ArgumentCase {
    const char* argument;
    int picture;
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << '"' << c.argument << '"'; }

const ArgumentCase ArgumentCases[] = {
    {"2", 2},
    {"3", 3},
    {"$3", 3},
    {"0", 0},
    {"abc", 0},
    {"3x", 0},
    {"257", 1},
    {"-1", 255},
    {" +7", 7},
    {"   12", 12},
    {"0003", 3},
    {"$ff", 255},
    {"$FF", 255},
    {"$Ab", 0xAB},
    {"-$2", 254},
    {"$1G", 0},
    {"", 0},
    {"+", 0},
    {"$", 0},
    {"-", 0},
    {"3 ", 0},
    {"- 5", 0},
    {"+-3", 0},
    {"99999999999", 0},
    // Signed 32-bit: 2^31 - 1 is the last decimal value; one more is no
    // number, however its low bits look (0x80000101 would give 1).
    {"2147483647", 255},
    {"2147483905", 0},
    {"-2147483647", 1},
    {"-2147483648", 0},
    // Hexadecimal is a 32-bit pattern; more than 32 bits is no number.
    {"$FFFFFFFF", 255},
    {"$100000001", 0},
};

class ArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, LowEightBitsOfTheNumber) {
    EXPECT_EQ(Picture_Number_From_Argument(GetParam().argument), GetParam().picture)
        << "argument \"" << GetParam().argument << "\"";
}

INSTANTIATE_TEST_SUITE_P(CommandLine, ArgumentTest, ::testing::ValuesIn(ArgumentCases));

// ---------------------------------------------------------------- the mouse

// The cursor takes whatever WhiteIndex holds (the kit's own default colour
// is 255, so another entry shows that it was set).
TEST(InitMouseTest, CursorShownInTheWhiteEntry) {
    test::TestHost host;
    frame_test::Start_Graphics(host);
    WhiteIndex = 37;
    Init_Mouse();
    EXPECT_EQ(CurrentProc.view(), "procedure Init_Mouse");
    EXPECT_EQ(kit::core::cursor_hide_counter(), 0);
    EXPECT_TRUE(kit::core::frame().cursor_visible);
    EXPECT_EQ(kit::core::frame().cursor_colour, 37);

    UnInit_Mouse();
    EXPECT_EQ(CurrentProc.view(), "procedure UnInit_Mouse");
    EXPECT_FALSE(kit::core::frame().cursor_visible);
    EXPECT_EQ(kit::core::cursor_hide_counter(), -1);
    EXPECT_EQ(ErrorMessage.view(), "");
}

// Without a mouse driver the box goes on the empty graphics screen, the
// program waits for a key and ends with code 1 and the report.
TEST(InitMouseTest, MissingMouseShowsTheErrorBoxThenEnds) {
    test::TestHost host;
    kit::core::Settings settings;
    settings.mouse_present = false;
    frame_test::Start_Graphics(host, settings);
    SavedExitProc = kit::exit_proc();
    kit::set_exit_proc(Exit_Handler);
    SoundAvailable = false;

    std::vector<uint8_t> screen_while_waiting;
    bool ended_before_key = true;
    host.at(1000 * Ms, [&] {
        screen_while_waiting = frame_test::Screen();
        ended_before_key = false;
    });
    host.at(2000 * Ms, [] { kit::core::inject_key(0x3920); });

    int code = -1;
    try {
        Init_Mouse();
    } catch (const test::ProgramEnded& ended) {
        code = ended.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(ended_before_key) << "the program did not wait for a key";
    EXPECT_GE(kit::core::clock_ns(), 2000 * Ms);
    EXPECT_EQ(ErrorMessage.view(), "Error initializing mouse.");

    // The box the program showed, drawn again the way it is described: a
    // raised box (0, 80)-(319, 120) whose 40-character caption starts at the
    // left edge, one row below the centre of the 8-pixel font.
    ASSERT_EQ(screen_while_waiting.size(), 64000u);
    kit::set_display_type(DisplayType);
    kit::display_mode(1);
    DrawBox_Out(0, 80, 319, 120, DefaultBoxColour);
    Draw_Text(0, 97, "Error: Can Not Initializing Mouse Driver",
              static_cast<int16_t>(kit::colour_lookup(PaletteType, 0, 0, 0)));
    EXPECT_EQ(screen_while_waiting, frame_test::Screen());

    // The key that closed the box is still there.
    EXPECT_TRUE(kit::key_available());
    EXPECT_EQ(kit::read_key(), 0x3920);
}

TEST(UnInitMouseTest, FailedResetEndsWithoutABox) {
    test::TestHost host;
    kit::core::Settings settings;
    settings.mouse_present = false;
    frame_test::Start_Graphics(host, settings);
    frame_test::Fill_Screen(7);
    const std::vector<uint8_t> screen = frame_test::Screen();
    int code = -1;
    try {
        UnInit_Mouse();
    } catch (const test::ProgramEnded& ended) {
        code = ended.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ErrorMessage.view(), "Error un-initializing mouse.");
    EXPECT_EQ(frame_test::Screen(), screen);
}

// ---------------------------------------------------------------- a whole start-up

struct Observed {};

struct StartState {
    uint8_t picture_index = 0;
    int16_t display_type = 0, palette_type = 0, text_size = 0;
    uint8_t grid_size = 0, difficulty = 0;
    bool menu_visible = false, game_started = true;
    int16_t screen_max_x = 0, screen_max_y = 0;
    std::string current_proc, error_message, sound_queue;
    bool sound_available = false;
    std::vector<int> buttons;
};

// Runs the program with `arguments` until two seconds into the event loop
// and notes the globals there.
StartState Start_Program(std::vector<const char*> arguments) {
    test::TestHost host;
    std::vector<const char*> argv{"tessera"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    kit::core::start(host, kit::core::Settings{}, static_cast<int>(argv.size()), argv.data());

    StartState state;
    host.at(2000 * Ms, [&] {
        state.picture_index = PictureIndex;
        state.display_type = DisplayType;
        state.palette_type = PaletteType;
        state.text_size = TextSize;
        state.grid_size = GridSize;
        state.difficulty = Difficulty;
        state.menu_visible = MenuVisible;
        state.game_started = GameStarted;
        state.screen_max_x = ScreenMaxX;
        state.screen_max_y = ScreenMaxY;
        state.current_proc = std::string(CurrentProc.view());
        state.error_message = std::string(ErrorMessage.view());
        state.sound_queue = std::string(SoundQueue.view());
        state.sound_available = SoundAvailable;
        for (const MenuButton* b = ButtonList; b != nullptr; b = b->Next) state.buttons.push_back(b->Key);
        throw Observed{};
    });
    try {
        Tessera_Main();
    } catch (const Observed&) {
    }
    return state;
}

// What the machine looked like when the shutdown handed over to the closing
// sequence, whose first call asks for the time of day.
struct HandOverHost : test::TestHost {
    bool seen = false;
    bool text_mode = true;
    std::string text_row;
    int hide_counter = 0;
    bool cursor_visible = true;
    std::vector<uint8_t> screen;
    std::vector<SoundPlayed> sounds_then;
    int64_t clock_then = 0;

    kit::TimeOfDay time_of_day() override {
        if (!seen) {
            seen = true;
            const kit::core::FrameView frame = kit::core::frame();
            text_mode = frame.text_mode;
            text_row.assign(frame.text, kit::core::TextColumns);
            hide_counter = kit::core::cursor_hide_counter();
            cursor_visible = frame.cursor_visible;
            screen = frame_test::Screen();
            sounds_then = sounds;
            clock_then = kit::core::clock_ns();
        }
        return TestHost::time_of_day();
    }
};

// Quit from the PROJECT menu: the menu bar comes off the screen (the title
// is whole again), the mouse and the input handler are taken down and the
// Quit sound is heard to its end, all before the closing sequence begins;
// a key answers its question, and the program ends with code 0 and no report.
TEST(ShutdownTest, AfterQuitTheMachineIsPutBackInOrder) {
    HandOverHost host;
    const char* const argv[] = {"tessera"};
    kit::core::start(host, kit::core::Settings{}, 1, argv);
    // Long after the start-up sound, so that the Quit sound starts.
    host.at(5000 * Ms, [] {
        kit::core::inject_mouse_move(40, 17);  // PROJECT
        kit::core::inject_mouse_buttons(1);
        kit::core::inject_mouse_buttons(0);
    });
    host.at(5300 * Ms, [] {
        kit::core::inject_mouse_move(40, 66);  // Quit, the fourth item
        kit::core::inject_mouse_buttons(1);
        kit::core::inject_mouse_buttons(0);
    });
    host.at(30000 * Ms, [] { kit::core::inject_key(0x316E); });  // "n" to the closing question
    int code = -1;
    try {
        Tessera_Main();
    } catch (const test::ProgramEnded& ended) {
        code = ended.code;
    }
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(host.seen) << "the closing sequence never began";

    EXPECT_FALSE(MenuVisible);
    for (const MenuButton* b = ButtonList; b != nullptr; b = b->Next)
        EXPECT_EQ(b->Enabled, 0) << "button " << int(b->Key);
    EXPECT_FALSE(host.text_mode);
    EXPECT_EQ(host.text_row, std::string(kit::core::TextColumns, ' ')) << "a report was written";
    EXPECT_EQ(host.hide_counter, -1);
    EXPECT_FALSE(host.cursor_visible);

    ASSERT_EQ(host.sounds_then.size(), 2u);
    EXPECT_EQ(host.sounds_then[1].image_size, SoundTable[4].Size);
    EXPECT_FALSE(host.sounds_then[1].early);
    EXPECT_GE(host.clock_then, host.sounds_then[1].end_ns);
    EXPECT_EQ(host.sounds.size(), 2u) << "no sound after the shutdown";

    // Neither the mouse handler nor the keyboard poller queues anything.
    kit::core::inject_mouse_move(100, 150);
    kit::core::inject_mouse_buttons(1);
    kit::core::inject_key(0x011B);
    kit::core::advance_to(kit::core::clock_ns() + 500 * Ms);
    EXPECT_EQ(kit::core::event_queue_count(), 0);

    // The screen was the title picture again, menu bar gone.
    kit::display_mode(1);
    frame_test::Fill_Screen(7);
    kit::display_pcx(PictureTable[0].Address, PictureTable[0].Size, 0, 0, 0);
    EXPECT_EQ(host.screen, frame_test::Screen());
}

TEST(StartUpTest, NoArgumentGivesEarth) { EXPECT_EQ(Start_Program({}).picture_index, 1); }

TEST(StartUpTest, OnlyTheFirstArgumentCounts) {
    EXPECT_EQ(Start_Program({"2", "3"}).picture_index, 2);
    EXPECT_EQ(Start_Program({"abc", "3"}).picture_index, 0);
}

TEST(StartUpTest, GlobalsAfterStartUp) {
    const StartState state = Start_Program({"3"});
    EXPECT_EQ(state.picture_index, 3);
    EXPECT_EQ(state.display_type, 8);
    EXPECT_EQ(state.palette_type, 5);
    EXPECT_EQ(state.text_size, 3);
    EXPECT_EQ(state.grid_size, 3);
    EXPECT_EQ(state.difficulty, 1);
    EXPECT_TRUE(state.menu_visible);
    EXPECT_FALSE(state.game_started);
    EXPECT_EQ(state.screen_max_x, 319);
    EXPECT_EQ(state.screen_max_y, 199);
    EXPECT_TRUE(state.sound_available);
    EXPECT_EQ(state.sound_queue, "");
    // The fade is the last instrumented routine of the start-up.
    EXPECT_EQ(state.current_proc, "Procedure Fade_Palette_From_Black");
    EXPECT_EQ(state.error_message, "");
    EXPECT_EQ(state.buttons, (std::vector<int>{1, 4, 2, 3}));
}

// A second run in the same process starts from the same zero-filled state.
TEST(StartUpTest, DiagnosticStringsStartEmptyOnEveryRun) {
    CurrentProc = "left over";
    ErrorMessage = "left over";
    const StartState state = Start_Program({});
    EXPECT_EQ(state.current_proc, "Procedure Fade_Palette_From_Black");
    EXPECT_EQ(state.error_message, "");
}

}  // namespace
