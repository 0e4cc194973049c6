// The program's main body: start-up up to the event loop, and the shutdown
// after it. Also the picture number of the command line and the mouse.
#include "app/startup.h"

#include "app/closing_screen.h"
#include "app/event_loop.h"
#include "app/exit_handler.h"
#include "app/tessera.h"
#include "media/pictures.h"
#include "media/sound_queue.h"
#include "kit/kit.h"
#include "puzzle/board.h"
#include "puzzle/session_file.h"
#include "puzzle/shuffle.h"
#include "shared/globals.h"
#include "widgets/boxes.h"
#include "widgets/drop_menus.h"
#include "widgets/menu_bar.h"
#include "widgets/saved_areas.h"

namespace {

// Scratch space lent to the kit for the whole run (the closing transition
// works in it). The program never looks inside.
constexpr uint16_t KitWorkBufferSize = 10000;
std::array<uint8_t, KitWorkBufferSize> KitWorkBuffer{};

int Hex_Digit_Value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The start values of every global, folder by folder; what a fresh process
// image holds zero-filled is cleared too, so a host that runs the program more
// than once in one process (the unit tests) gets the same start each time.
void Reset_Game_Globals() {
    Reset_Shared_Globals();
    Reset_Picture_Globals();
    Reset_Sound_Queue();
    Reset_Menu_Bar();
    Reset_Drop_Menus();
    Reset_Board();
    Reset_Session_File();
    Reset_Random();
    KitWorkBuffer.fill(0);
}

uint8_t Picture_Number_From_Argument(std::string_view argument) {
    size_t at = 0;
    while (at < argument.size() && argument[at] == ' ') ++at;

    bool negative = false;
    if (at < argument.size() && (argument[at] == '+' || argument[at] == '-')) {
        negative = argument[at] == '-';
        ++at;
    }

    // The magnitude is gathered in 64 bits and checked as it grows, so that
    // any number of digits is safe.
    uint64_t magnitude = 0;
    size_t digits = 0;
    if (at < argument.size() && argument[at] == '$') {
        // Hexadecimal gives a 32-bit pattern: "$FFFFFFFF" is -1, as the
        // program reads it; a value wider than 32 bits is not a number.
        for (++at; at < argument.size(); ++at, ++digits) {
            int value = Hex_Digit_Value(argument[at]);
            if (value < 0) return 0;
            magnitude = magnitude * 16 + static_cast<uint64_t>(value);
            if (magnitude > 0xFFFFFFFFu) return 0;
        }
        if (digits == 0) return 0;
        uint32_t pattern = static_cast<uint32_t>(magnitude);
        if (negative) pattern = 0u - pattern;
        return static_cast<uint8_t>(pattern & 0xFF);
    }

    for (; at < argument.size(); ++at, ++digits) {
        char c = argument[at];
        if (c < '0' || c > '9') return 0;
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
        if (magnitude > 0x80000000u) return 0;  // beyond every signed 32-bit value
    }
    if (digits == 0) return 0;
    if (!negative && magnitude > 0x7FFFFFFFu) return 0;
    int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return static_cast<uint8_t>(static_cast<uint64_t>(value) & 0xFF);
}

void Init_Mouse() {
    CurrentProc = "procedure Init_Mouse";
    kit::select_kit_cursor(1);
    if (kit::mouse_init() != 0) {
        ErrorMessage = "Error initializing mouse.";
        Show_Error_Box("Error: Can Not Initializing Mouse Driver");
        kit::halt(1);
    }
    // WhiteIndex still holds its start value here: the title palette is
    // looked up only after the mouse is started.
    kit::set_cursor_shape(0, WhiteIndex);
    kit::cursor_tracking(1);
    kit::cursor_show(1);
}

void UnInit_Mouse() {
    CurrentProc = "procedure UnInit_Mouse";
    kit::cursor_show(0);
    kit::cursor_tracking(0);
    if (kit::mouse_reset() != 0) {
        ErrorMessage = "Error un-initializing mouse.";
        kit::halt(1);
    }
}

[[noreturn]] void Tessera_Main() {
    // The front end has started the kit before calling here.
    Reset_Game_Globals();

    // The exit handler comes before everything else, so that any stop from
    // here on puts the machine back in order.
    SavedExitProc = kit::exit_proc();
    kit::set_exit_proc(Exit_Handler);

    kit::set_work_buffer(KitWorkBuffer.data(), KitWorkBufferSize);

    if (kit::param_count() >= 1) PictureIndex = Picture_Number_From_Argument(kit::param_str(1));

    Init_Sound();

    // The start-up sound plays on while the display starts.
    Queue_Sound(SoundStartUp);
    Play_Queued_Sound();

    Init_Display(Init_Mouse);

    Create_Menu_Bar();
    Create_Drop_Menus();

    // Show_Menu_Bar without setting MenuVisible, which is already true.
    Draw_Box_ND(2, 2, 317, 33, MenuBarSave, DefaultBoxColour);
    Enable_All_Buttons();

    Fade_Palette_From_Black(2);

    Event_Loop();

    // Shutdown: the menu bar while the mouse is still started, then the
    // mouse, the input handler and the sound, in this order.
    if (MenuVisible) {
        MenuVisible = false;
        Disable_All_Buttons();
        UnDrawBox_ND(2, 2, MenuBarSave);
    }
    UnInit_Mouse();
    kit::event_handler(0);

    // The last sound (the Quit sound when idle) is heard to its end.
    Play_Queued_Sound();
    Wait_For_Sound();
    UnInit_Sound();

    // The closing screen ends the program.
    Closing_Sequence();
}
