// The kit's one clock, as the core's own parts use it.
//
// Everything the modelled machine spends time on advances this clock: the
// game's delays, waits for the vertical retrace, and the cost of the work
// itself (pixel traffic of drawing, copies, block moves and picture decoding
// at one emulated bus speed; a few microseconds per poll). The constants make
// the game feel as it did on a fast PC of its day: a 107 x 67 block moved one
// pixel 106 times takes about a third of a second, a 32-step palette fade
// about half a second.
#pragma once

#include <cstdint>

namespace kit::core {

constexpr int64_t NsPerMs = 1'000'000;
constexpr int64_t RetraceNs = 1'000'000'000 / 70;          // 70 retraces a second
constexpr int64_t TimerTickNs = 54'925'494;                // 65536 / 1,193,182 s: 18.2 ticks a second

// Work costs, before the speed setting divides them. Pixel traffic runs at
// one emulated bus speed, whatever the work: the video memory was the
// bottleneck, not the processor. This puts a new board's shuffle at about a
// second on every board size.
constexpr int64_t BusPixelNs = 440;
constexpr int64_t PixelWriteNs = BusPixelNs;  // a pixel written by a line, box, fill or text
constexpr int64_t PixelCopyNs = BusPixelNs;   // a pixel read and written by a move or a copy
constexpr int64_t PcxPixelNs = BusPixelNs;    // a pixel decoded from a picture
constexpr int64_t PollNs = 5'000;       // a poll of the input queue, the mouse or the sound channel
constexpr int64_t CallNs = 1'000;       // any other kit call

// Charges machine work: `ns` divided by the speed setting.
void charge(int64_t ns);
inline void charge_pixels(int64_t pixels, int64_t ns_per_pixel) { charge(pixels * ns_per_pixel); }
// Waits, unscaled: delays, effect pauses.
void wait_ns(int64_t ns);
// Waits for the next vertical retrace (palette writes do).
void wait_retrace();

// Something the game can see changed on the screen, the palette, the cursor
// or the text screen: a frame is due at the next retrace.
void mark_frame_changed();
// A poll that found nothing new (empty queue, busy sound channel, no key,
// unchanged pointer). A run of these with nothing else in between lets the
// host sleep until input or the next deadline.
void note_idle_poll();
// Any call that changes the machine breaks a run of idle polls.
void note_activity();

}  // namespace kit::core
