// The kit: the one boundary through which the game reaches the machine.
//
// The game links only against this header. Every call is a plain function in
// namespace kit; results follow the machine's convention: 0 for success, a
// negative code (below) when the call is refused. Callers that the game says
// ignore results may do so; nothing here throws.
//
// The machine modelled is a 320 x 200 screen of palette indices with a
// 256-entry palette of 6-bit components, a mouse with a kit-drawn cursor, the
// BIOS keyboard, an 8-bit digitised sound channel, an 80 x 25 text console,
// files in the game's folder and a printer. All time flows through one
// clock (see kit/core/clock.h): delays, retraces, timer ticks, sound
// lengths and the cost of pixel traffic all advance it.
#pragma once

#include <cstdint>
#include <string_view>

namespace kit {

// ---------------------------------------------------------------- results

constexpr int Ok = 0;
constexpr int ErrArgument = -1;       // an argument outside what the call accepts
constexpr int ErrInvalidBuffer = -2;  // the VirtualBuffer was never created or is released
constexpr int ErrFormat = -3;         // a picture or sound image the kit cannot read
constexpr int ErrNoMemory = -4;       // the memory kind asked for has no room
constexpr int ErrNoDevice = -5;       // mouse, sound card, EMS, XMS or disk not there
constexpr int ErrFile = -6;           // a file could not be opened or created

// ---------------------------------------------------------------- display

// Display type 8 is "VGA 320x200x256", the only one drawn; 6 and 7 are known
// to the kit (2 and 16 colours) but draw nothing.
constexpr int16_t DisplayVga320x200x256 = 8;
constexpr int16_t PaletteVga256 = 5;  // 256 entries of 6-bit red, green, blue

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;

int set_display_type(int16_t type);
// 1: graphics mode of the display type (screen cleared to index 0).
// 0: 80 x 25 colour text mode; the text screen is cleared.
int display_mode(int on);
int screen_max_x();  // width - 1 of the current display type: 319
int screen_max_y();  // height - 1: 199
// Lends the kit a scratch area for the whole run. The kit keeps the pointer
// only; nothing the game sees depends on its contents.
int set_work_buffer(uint8_t* area, uint16_t size);

// ---------------------------------------------------------------- palette
// Palettes are 768 bytes: 256 entries of red, green, blue, each 0..63.

// Index of the entry of the kit's palette copy nearest to (r, g, b): least
// sum of squared differences, lowest index on ties. Only the low 6 bits of
// each component count, so -8 is looked up as 56 and 68 as 4.
int colour_lookup(int16_t palette_type, int r, int g, int b);
// Copies a palette into the kit's copy that colour_lookup searches. The
// hardware palette, and so the screen, is not touched.
int set_palette(int16_t palette_type, const uint8_t* palette);
// Programs all 256 hardware entries; waits for the next vertical retrace.
int write_dac_palette(const uint8_t* palette);
int read_dac_palette(uint8_t* palette);

// ---------------------------------------------------------------- drawing
// Corners are inclusive; everything is clipped at the screen (or target
// buffer) edges. Lines, boxes and fills go to the drawing target buffer while
// virtual drawing is on; text, pictures and block moves always go to the
// screen.

constexpr uint16_t SolidLine = 0xFFFF;
constexpr int BoxOutline = 1;  // draw_box mode: outline in the draw colour
constexpr int BoxFill = 2;     // draw_box mode: whole rectangle in the fill style

int set_draw_colour(int index);
int set_line_style(uint16_t pattern, int width);
// pattern 0 is solid; transparent 0 is opaque.
int set_fill_style(int pattern, int colour, int transparent);
int draw_line(int x1, int y1, int x2, int y2);
int draw_box(int x1, int y1, int x2, int y2, int mode);

// Fonts: 3 is 8 x 8, 2 is 8 x 14, 6 is 8 x 16; every cell is 8 pixels wide.
constexpr int Font8x8 = 3;
constexpr int Font8x14 = 2;
constexpr int Font8x16 = 6;
int select_font(int font, int enable);
// Top-left corner of the first character cell.
int set_text_position(int x, int y);
// Characters in the draw colour, 8 pixels apart; background pixels are left
// as they are. The text position does not move.
int draw_text(std::string_view text);

// ---------------------------------------------------------------- off-screen buffers

enum MemoryKind : int16_t { Conventional = 0, Ems = 1, Disk = 2, Xms = 3 };

// The game's record of one off-screen image. Zero-filled means invalid, as
// does a released buffer: every operation on it is refused with
// ErrInvalidBuffer and copies or draws nothing.
struct VirtualBuffer {
    uint32_t handle = 0;
};

// Bytes a buffer of w x h pixels needs: rows rounded up to an even number of
// bytes.
int32_t virtual_buffer_size(int16_t display_type, int w, int h);
// Conventional: the largest free block. EMS, XMS and disk: free 16 KB pages x
// 16384. Negative when the kind is unusable (not present or not started).
int32_t free_memory(MemoryKind kind);
int ems_test();  // 0 when an expanded-memory manager is installed
int xms_test();  // 0 when an XMS driver (2.00 or later) answers
int xms_startup(int flags);  // 0 when XMS bookkeeping is ready (also when it already was)
// 0 when the kit could create, close and delete a temporary file in `path`
// (empty: the current directory); also when already started.
int disk_swap_startup(std::string_view path, int flags);
int create_virtual_buffer(MemoryKind kind, VirtualBuffer& buffer, int16_t display_type, int w, int h);
// 0 when released; ErrInvalidBuffer when the record was not a created buffer.
int free_virtual_buffer(VirtualBuffer& buffer);
// The screen rectangle lands at the buffer's top-left.
int screen_to_buffer(VirtualBuffer& buffer, int x1, int y1, int x2, int y2, int page);
// The whole buffer with its top-left at (x, y), clipped at the screen edges.
int buffer_to_screen(VirtualBuffer& buffer, int mode, int x, int y, int page);
// The buffer's pixels from (vx, vy) on, into the screen rectangle
// (x1, y1)-(x2, y2), clipped at the buffer's and the screen's edges.
int buffer_area_to_screen(VirtualBuffer& buffer, int vx, int vy, int x1, int y1, int x2, int y2,
                          int page);
// Redirection of lines, boxes and fills into a buffer.
int set_drawing_target(VirtualBuffer& buffer);
int virtual_drawing(int on);
int drawing_to_buffer();  // non-zero while virtual drawing is on

// ---------------------------------------------------------------- pictures (ZSoft PCX, 8 bits, run-length)

// Decodes the image onto the screen with its top-left at (x, y), clipped.
// The hardware palette is not touched. ErrFormat for anything but manufacturer
// 10, version 5, encoding 1, 8 bits and 1 plane, or data that runs out.
int display_pcx(const uint8_t* image, uint32_t size, int x, int y, int page);
int pcx_to_buffer(const uint8_t* image, uint32_t size, VirtualBuffer& buffer, int x, int y);
// Needs version 5 and the marker 12 at size - 769; stores the 768 bytes at
// size - 768, each shifted right by 2. On failure the palette is untouched.
int pcx_palette(int16_t display_type, const uint8_t* image, uint32_t size, uint8_t* palette);

// ---------------------------------------------------------------- block moves

// Copies (x1, y1)-(x2, y2) so that its top-left lands on (dx, dy), as if the
// source were read whole before anything is written; clipped at the screen.
int move_block(int x1, int y1, int x2, int y2, int source_page, int dx, int dy, int dest_page);

// ---------------------------------------------------------------- effects

int set_effect_delay(uint32_t ms);  // 0..5000; waited after each effect step
// mode 1001: from black. The entries first..first+count-1 of a working copy
// start at 0; then 64 div step times every component below its target rises
// by step (capped), the range is written to the hardware palette and the
// effect delay waited. `target` is not modified.
constexpr int FadeFromBlack = 1001;
int fade_palette(const uint8_t* target, int first, int count, int step, int mode);
// `steps` times: the colours of entries first..first+count-1 of `palette`
// move up one entry (the first takes the last's), the palette is written to
// the hardware and the effect delay waited. `palette` is updated in place.
int rotate_palette(uint8_t* palette, int first, int count, int steps);
int set_effect_pattern(int pattern);  // 0..11
// Fills (x1, y1)-(x2, y2) with `colour` in 8 x 8 blocks, in the order of the
// current pattern (`variant` picks one of its directions), waiting the effect
// delay after each step. Returns when the rectangle is filled.
int screen_transition(int x1, int y1, int x2, int y2, int colour, int variant);

// ---------------------------------------------------------------- mouse

int select_kit_cursor(int on);
// 0 when a mouse is there. Registers the kit's mouse handler with the driver
// and puts the hidden cursor (hide counter -1) at the middle of the screen.
int mouse_init();
int mouse_reset();  // drops the handler; 0 on success
int set_cursor_shape(int shape, int colour);
int cursor_tracking(int on);
// 1 shows, 0 hides. Hide lowers the counter, show raises it but never above
// 0; the cursor is drawn while the counter is 0. It is drawn over the
// presented frame, never into the screen's pixels.
int cursor_show(int show);
int mouse_position(int& x, int& y);

// ---------------------------------------------------------------- input queue

constexpr uint16_t EventLeftPress = 0x0002;
constexpr uint16_t EventRightPress = 0x0008;
constexpr uint16_t EventKey = 0x8000;

// One queued press or key: the 14-byte record, little-endian, in this field
// order (see encode_event / decode_event for the byte image).
struct InputEvent {
    uint16_t Kind = 0;       // condition bits masked by the event mask, or EventKey
    uint16_t KeyCode = 0;    // BIOS key word: scan code high byte, character low byte
    uint8_t ShiftFlags = 0;
    uint8_t ButtonState = 0; // bit 0 left, bit 1 right
    uint16_t PointerX = 0;
    uint16_t PointerY = 0;
    uint32_t TickCount = 0;  // BIOS ticks, 18.2 per second
};
constexpr int InputEventSize = 14;
void encode_event(const InputEvent& event, uint8_t* bytes);
InputEvent decode_event(const uint8_t* bytes);

// Installs the handler with an event mask (0 removes it): mouse presses
// selected by the mask are queued, and a poller on the timer tick moves up to
// two keys per tick from the BIOS keyboard into the queue. Empties the queue.
int event_handler(uint16_t mask);
int clear_event_queue();
// count: events queued; lost: events dropped on a full queue since the last
// status call (reset by the call). Nothing is removed.
int event_queue_status(int& count, int& lost);
// Copies and removes the oldest event; ErrArgument when the queue is empty.
int next_event(InputEvent& event);
constexpr int EventQueueSize = 25;

// ---------------------------------------------------------------- sound

constexpr uint16_t SoundChannel = 0x0101;  // device 1 (the card), channel 1 (digitised sound)

// The play request; the kit keeps a reference to it while the sound plays and
// writes Passes, Position and the fields after it.
struct SoundRequest {
    uint16_t Tag = 0;           // must be SoundRequestTag
    uint16_t Channel = 0;       // 0x0001 or 0x0101
    uint16_t Reserved = 0;
    uint32_t Size = 0;          // bytes of the whole Creative Voice File image
    const uint8_t* Data = nullptr;  // its first byte
    uint16_t Passes = 0;
    uint32_t Position = 0;
    uint32_t StartPosition = 0;
    uint32_t Working = 0;
};
constexpr uint16_t SoundRequestTag = 0xCA22;

int sound_detect();           // 0 when a card answers
int sound_init(int device);   // 0 when device 1 is ready for playback
// 0 while idle; non-zero while a sound plays. A sound plays for its samples
// divided by its rate (1,000,000 / (256 - time constant)) of clock time.
int sound_status(uint16_t channel);
// Starts the voice image (one 8-bit unsigned mono sound block is played) and
// returns at once when wait_flag is 1. A request or image the kit cannot play
// is refused with a negative code and leaves the channel idle.
int play_sound(SoundRequest& request, uint32_t start, uint16_t passes, int wait_flag);
int sound_close(int device);  // stops a playing sound; harmless when repeated

// ---------------------------------------------------------------- text console (80 x 25)
// Everything written is also copied to standard output. While the graphics
// mode is on, writes still land on the text screen that text mode will show.

void console_clear();
void console_write(std::string_view text);
void console_end_line();
bool key_available();  // a key waits in the BIOS keyboard buffer; it stays there
// Takes the next key, waiting for one; the BIOS key word (an extended key has
// character 0 in its low byte). No echo.
uint16_t read_key();

// ---------------------------------------------------------------- clock and DOS services

struct TimeOfDay {
    uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};
TimeOfDay time_of_day();
void delay_ms(uint32_t ms);

// Files live in the game's folder (the current directory unless the front
// end names another); names are plain file names (a name with a path
// separator or "..", or an empty one, is refused). A name the folder lacks
// may be one of the program's built-in files, which can be opened for
// reading only.
struct File {
    int handle = -1;
};
// Creates the file for writing. The bytes go to a new file beside it, under a
// temporary name; closing it flushes that file to the disk and renames it
// over the old one, so a file of that name is always either the old one,
// whole, or the new one, whole (a created file still open when the program
// ends is dropped). Fails (ErrFile) for a read-only file, a
// folder of that name, a folder that takes no new file, or storage the host
// refuses. (A device is written as it is.)
int file_create(File& file, std::string_view name);
int file_open_rw(File& file, std::string_view name);    // existing file, reading and writing
int file_open_read(File& file, std::string_view name);  // existing file, reading
// A short read ends the program with fault 100, a failed or short write with
// fault 101 (a full disk is one); other failures with the system's error
// number. A created file whose close fails is dropped, the old one kept.
void file_read(File& file, uint8_t* bytes, uint32_t count);
void file_write(File& file, const uint8_t* bytes, uint32_t count);
void file_close(File& file);
// The same, for a caller that reports a problem instead of ending:
// - file_read_some reads up to `count` bytes and returns how many there were
//   (fewer only at the end of the file); a failed read still ends the program.
// - file_read_checked reads up to `count` bytes, telling in `got` how many
//   there were; ErrFile when the read failed.
// - file_write_checked answers ErrFile when not every byte could be written
//   (a full disk); a created file is then never put in place.
// - file_close_checked answers ErrFile when the file could not be flushed,
//   closed or put in place, or a write to it failed; a created file is then
//   dropped and the old file of its name stays as it was. Ok for a file that
//   was not open.
uint32_t file_read_some(File& file, uint8_t* bytes, uint32_t count);
int file_read_checked(File& file, uint8_t* bytes, uint32_t count, uint32_t& got);
int file_write_checked(File& file, const uint8_t* bytes, uint32_t count);
int file_close_checked(File& file);
// Text files: lines end with CR LF (a lone LF is accepted), Ctrl-Z ends the
// file. read_line gives at most `max` characters and skips the rest of the line.
bool file_eof(File& file);
int file_read_line(File& file, char* line, int max);  // returns the length stored

// The printer. False when the bytes could not be delivered (printer off, out
// of paper, not reachable).
bool printer_write(std::string_view bytes);

// Command line: count of arguments after the program name, and argument i
// (1-based); an empty view for a missing one.
int param_count();
std::string_view param_str(int index);

// ---------------------------------------------------------------- heap

// The program's own heap: 10,240 bytes, never freed. Running out ends the
// program with fault 203.
constexpr uint32_t HeapSize = 10240;
void* heap_alloc(uint32_t bytes);

// ---------------------------------------------------------------- ending the program

using ExitProc = void (*)();
ExitProc exit_proc();
void set_exit_proc(ExitProc proc);
int16_t exit_code();  // the code the program is ending with, for exit procedures
// Ends the program: runs the installed exit procedure chain (each procedure
// may install the one it replaced), then the process ends with `code`.
[[noreturn]] void halt(int16_t code);
// A fault the platform raises on its own (heap exhaustion 203, a failed file
// operation): ends the program through the exit chain with that number.
[[noreturn]] void fault(int16_t number);

}  // namespace kit
