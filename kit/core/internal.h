// How the parts of the core machine reach each other. Not for the game, not
// for front ends (they use kit/kit.h and kit/host.h).
//
// Each part keeps its state in its own file and puts it back to power-on
// state in its reset function; start() calls them all.
#pragma once

#include <cstdint>

#include "kit/host.h"
#include "kit/kit.h"

namespace kit::core {

// ---- resets, called by start() in this order
void reset_clock();
void reset_graphics();   // screen, palettes, drawing state, buffers, memory kinds, effects
void reset_input();      // mouse, cursor, BIOS keyboard, event queue, tick poller
void reset_sound();
void reset_console();    // text screen
void reset_dos();        // files, command line, heap, exit chain

// ---- graphics
const uint8_t* screen_pixels();
const uint8_t* dac_palette();
bool graphics_mode();

// ---- input
struct CursorState {
    bool visible = false;
    int x = 0, y = 0;
    int shape = 0;
    uint8_t colour = 255;
};
CursorState cursor_state();
// Timer ticks since start, as the BIOS counts them.
uint32_t bios_ticks();
// The clock passed `ticks` timer ticks: the keyboard poller runs once for each.
void on_timer_ticks(uint32_t ticks);
// Earliest moment something of the input side falls due (keys waiting for the
// poller), or INT64_MAX.
int64_t input_deadline_ns();

// ---- sound
// The clock reached `now_ns`: a sound whose time is up ends.
void on_sound_clock(int64_t now_ns);
// When the playing sound ends, or INT64_MAX.
int64_t sound_deadline_ns();

// ---- text console
const char* text_screen();   // 80 x 25
int text_cursor_row();
int text_cursor_column();
// Text mode was switched on: the text screen is cleared.
void console_mode_switched();

// ---- command line, kept by start()
void set_command_line(int argc, const char* const* argv);

}  // namespace kit::core
