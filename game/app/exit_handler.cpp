// The one exit procedure of the program, and the error box that tells the
// user about a failure while the graphics screen is still up.
#include "app/exit_handler.h"

#include <cmath>

#include "media/sound_queue.h"
#include "kit/kit.h"
#include "shared/globals.h"
#include "widgets/boxes.h"

kit::ExitProc SavedExitProc = nullptr;

namespace {

// The exit code in decimal, a leading '-' when negative, no padding.
PString Decimal(int16_t code) {
    char digits[8];
    int count = 0;
    int value = code < 0 ? -static_cast<int>(code) : code;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    PString text;
    if (code < 0) text += '-';
    while (count > 0) text += digits[--count];
    return text;
}

}  // namespace

void Exit_Handler() {
    // The platform's own exit chain goes on after this handler.
    kit::set_exit_proc(SavedExitProc);

    const int16_t code = kit::exit_code();
    // A normal end has already put the machine back in order.
    if (code == 0) return;

    if (SoundAvailable) kit::sound_close(1);
    // The mouse driver and the keyboard poller must not stay hooked after
    // the program, and the report needs the text screen.
    kit::cursor_show(0);
    kit::mouse_reset();
    kit::event_handler(0);
    kit::display_mode(0);

    // The address label stays empty, and the second line is the same for
    // every cause: the report never names the routine or the message.
    kit::console_write("Exit = ");
    kit::console_write(Decimal(code).view());
    kit::console_write(" Addr = ");
    kit::console_end_line();
    kit::console_write("Error: Not enough memory");
    kit::console_end_line();
}

void Show_Error_Box(PString message) {
    const int max_x = kit::screen_max_x();
    const int max_y = kit::screen_max_y();
    const auto middle = static_cast<int16_t>(std::lround(max_y / 2.0));
    DrawButton_Out(0, static_cast<int16_t>(middle - 20), static_cast<int16_t>(max_x),
                   static_cast<int16_t>(middle + 20), message, DefaultBoxColour);
    // The key stays in the keyboard buffer; the caller ends the program.
    while (!kit::key_available()) {
    }
}
