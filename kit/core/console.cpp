// The 80 x 25 text console: characters only (colours are not modelled), with
// the BIOS teletype's wrapping and scrolling. Everything written is copied to
// standard output so that a terminal shows the closing notice and the exit
// report; the copy is a convenience and its failures do not stop the game.
#include <algorithm>
#include <array>
#include <cstdio>

#include "kit/core/bios_keyboard.h"
#include "kit/core/clock.h"
#include "kit/core/internal.h"

namespace kit::core {
namespace {

struct TextScreen {
    std::array<char, TextColumns * TextRows> cells{};
    int row = 0, column = 0;

    void clear() {
        cells.fill(' ');
        row = column = 0;
    }
    void line_feed() {
        if (row < TextRows - 1) {
            ++row;
            return;
        }
        std::copy(cells.begin() + TextColumns, cells.end(), cells.begin());
        std::fill(cells.end() - TextColumns, cells.end(), ' ');
    }
    void put(char c) {
        switch (c) {
        case '\r':
            column = 0;
            break;
        case '\n':
            line_feed();
            break;
        default:
            cells[row * TextColumns + column] = c;
            if (++column == TextColumns) {
                column = 0;
                line_feed();
            }
        }
    }
};

TextScreen screen;
// Text written since the last key was read and not cleared since: what the
// program left on the screen for the player to read.
bool text_unread = false;

void copy_to_stdout(std::string_view text) {
    for (char c : text) {
        if (c == '\r') continue;  // line ends reach the terminal as "\n"
        std::fputc(static_cast<unsigned char>(c), stdout);
        if (c == '\n') std::fflush(stdout);
    }
}

}  // namespace

void reset_console() {
    screen.clear();
    text_unread = false;
}

bool text_left_to_read() { return text_unread; }

const char* text_screen() { return screen.cells.data(); }
int text_cursor_row() { return screen.row; }
int text_cursor_column() { return screen.column; }

void console_mode_switched() {
    screen.clear();
    text_unread = false;
    mark_frame_changed();
}

}  // namespace kit::core

namespace kit {
using namespace kit::core;

void console_clear() {
    charge(CallNs);
    note_activity();
    screen.clear();
    text_unread = false;
    mark_frame_changed();
}

void console_write(std::string_view text) {
    charge(CallNs);
    note_activity();
    for (char c : text) screen.put(c);
    copy_to_stdout(text);
    if (!text.empty()) {
        text_unread = true;
        mark_frame_changed();
    }
}

void console_end_line() { console_write("\r\n"); }

bool key_available() {
    charge(PollNs);
    bool waiting = bios_key_waiting();
    if (waiting)
        note_activity();
    else
        note_idle_poll();
    return waiting;
}

uint16_t read_key() {
    for (;;) {
        charge(PollNs);
        if (bios_key_waiting()) break;
        note_idle_poll();
    }
    note_activity();
    text_unread = false;
    return bios_take_key();
}

}  // namespace kit
