// What a front end gives the kit, and what the kit's core gives a front end.
//
// A front end (desktop window, headless runner, web page, a test) builds a
// Host, hands it to kit::core::start with its settings, then calls the game's
// entry. From then on the game runs in the front end's thread; the core calls
// back into the Host whenever the clock moves, when a frame is due, when a
// sound starts or stops, for the printer and the time of day, and once at the
// end. No SDL or Emscripten type appears here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit.h"

namespace kit::core {

// A file the program carries in itself: `bytes` must stay valid for the run.
struct BuiltInFile {
    std::string_view name;
    std::string_view bytes;
};

struct Settings {
    bool mouse_present = true;
    bool sound_present = true;
    // Free bytes per memory kind, as the machine would report them; a
    // negative value means the kind is not there (no EMS manager, no XMS
    // driver, no disk swap). Conventional memory is plenty by default.
    int32_t free_conventional = 400 * 1024;
    int32_t free_ems = -1;
    int32_t free_xms = -1;
    int32_t free_disk = 64 * 1024 * 1024;
    // Divides the cost of the machine's work (pixel traffic, polls); delays,
    // retraces, timer ticks and sound lengths are not scaled.
    double speed = 1.0;
    // The folder the game's files live in; empty is the current directory.
    // It is created (with its parents) when the game first creates a file.
    std::string game_folder;
    // Files the program carries built in: opening one of these names for
    // reading, when the folder has no file of that name, reads these bytes.
    // They are never written; a file of the name in the folder overrides it.
    std::vector<BuiltInFile> built_in_files;
    // Bytes the disk takes from the game's writes before it is full, as the
    // free space of the machine's disk; negative: only the host's disk limits
    // them. Lets tests fill the disk part way through a write.
    int64_t disk_space = -1;
};

class Host {
public:
    virtual ~Host() = default;

    // The clock moved. Deliver the input that is due by now (inject_*), and on
    // a paced front end wait until the wall clock has caught up.
    virtual void service() = 0;
    // The game is only polling: nothing it can see changes before
    // `deadline_ns` unless input arrives. Advance the clock (advance_to) to the
    // moment input arrives, or to the deadline, whichever is first.
    virtual void idle(int64_t deadline_ns) = 0;
    // A vertical retrace has passed since the screen, palette, cursor or text
    // screen last changed: show the frame (see frame()).
    virtual void present() {}
    // A sound started: `samples` 8-bit unsigned mono at `rate` per second.
    // The pointer stays valid until sound_stopped.
    virtual void sound_started(const uint8_t* samples, uint32_t count, uint32_t rate, uint32_t image_size) {
        (void)samples, (void)count, (void)rate, (void)image_size;
    }
    // The sound ended on its own (early = false) or was stopped by a close.
    virtual void sound_stopped(bool early) { (void)early; }
    // A block move was made (after clipping is decided, with the arguments as
    // given): lets the game's tests observe an animation step by step.
    virtual void block_moved(int x1, int y1, int x2, int y2, int dx, int dy) {
        (void)x1, (void)y1, (void)x2, (void)y2, (void)dx, (void)dy;
    }
    virtual bool printer_write(std::string_view bytes) = 0;
    // The game is about to create (or truncate) a file of its folder. A host
    // whose storage can refuse writes (a browser's) answers false when it
    // does: the create then fails as on a full or write-protected disk, before
    // anything is changed. Opening an existing file for reading and writing
    // does not ask, so a full storage still lets the game read what it kept.
    virtual bool file_writable(std::string_view name) {
        (void)name;
        return true;
    }
    // A file that was open for writing has been closed: a host that keeps the
    // game's folder in storage of its own stores the file now.
    virtual void file_written(std::string_view name) { (void)name; }
    virtual TimeOfDay time_of_day() = 0;
    // The program ends with `code`, after its exit procedures have run.
    [[noreturn]] virtual void end(int code) = 0;
};

// Resets the whole machine to power-on state and installs the host.
void start(Host& host, const Settings& settings, int argc, const char* const* argv);
Host& host();
const Settings& settings();

// ---- the clock, in nanoseconds since start
int64_t clock_ns();
// Moves the clock forward to `ns` (never back), running what falls due on
// the way: timer ticks (keyboard poller), the end of a sound, frames.
void advance_to(int64_t ns);

// ---- input, as the devices report it
// The pointer moved (screen pixels, clamped to the screen).
void inject_mouse_move(int x, int y);
// The button state changed to `buttons` (bit 0 left, bit 1 right) in one
// driver call: both buttons going down at once make one event of kind 0x000A.
void inject_mouse_buttons(uint8_t buttons);
// A key was typed: BIOS key word, scan code high byte, character low byte.
void inject_key(uint16_t key_word);

// Where a front end hands the player's input: straight to the machine, or
// through something beside the game (the companion) that may take some of it
// first. Called from the host's own calls, in the game's thread.
class Input {
public:
    virtual ~Input() = default;
    virtual void pointer_moved(int x, int y) { inject_mouse_move(x, y); }
    virtual void buttons_changed(uint8_t buttons) { inject_mouse_buttons(buttons); }
    // A key went down: false when it was taken beside the game, which then
    // never sees it.
    virtual bool key_pressed(uint16_t key_word) {
        inject_key(key_word);
        return true;
    }
    // A key let go and the middle button mean nothing to the machine.
    virtual void key_released(uint16_t key_word) { (void)key_word; }
    virtual void middle_button(bool down) { (void)down; }
};
// The plain one: everything to the machine.
Input& machine_input();

// Something beside the game that a front end shows (the companion): a layer
// over the graphics screen, and what it has to say while the game waits.
class Beside {
public:
    virtual ~Beside() = default;
    // The front end waits for input, the game only polling, with the wall at
    // clock time `clock_ns` (the clock itself stays): a look at the game now.
    // Returns the next clock time at which what is shown changes with no
    // input, or INT64_MAX.
    virtual int64_t look_while_waiting(int64_t clock_ns) = 0;
    // The screen (320 x 200 indices) with the layer drawn over it; null when
    // nothing is drawn over it now, or in text mode.
    virtual const uint8_t* layer(int64_t clock_ns) = 0;
};

// A front end's own host, which something beside the game may wrap: the
// wrapper is the Host the kit calls, and the front end hands the player's
// input to it and shows it. Whoever builds the wrapper tells the front end
// so, once, before the machine starts.
class FrontEndHost : public Host {
public:
    void hand_input_to(Input& input, Beside* beside = nullptr) {
        input_ = &input;
        beside_ = beside;
    }
    // Input the front end has taken from the player but not handed over yet.
    virtual bool input_waiting() const { return false; }

protected:
    Input& input() { return *input_; }
    Beside* beside() { return beside_; }

private:
    Input* input_ = &machine_input();
    Beside* beside_ = nullptr;
};

// ---- what a front end shows
constexpr int TextColumns = 80;
constexpr int TextRows = 25;
constexpr int TextCellWidth = 8;
constexpr int TextCellHeight = 16;

struct FrameView {
    bool text_mode = false;
    const uint8_t* screen = nullptr;   // 320 x 200 palette indices
    const uint8_t* dac = nullptr;      // hardware palette, 768 bytes of 0..63
    const char* text = nullptr;        // 80 x 25 characters, row by row
    int text_cursor_row = 0, text_cursor_column = 0;
    bool cursor_visible = false;       // the kit-drawn mouse cursor
    int cursor_x = 0, cursor_y = 0;
    uint8_t cursor_colour = 255;
};
FrameView frame();
// Whether the text console was written to after the program last read a key
// (and not cleared since): lines it left for the player to read as it ends,
// such as a failed print's after the closing screen's question. A front end
// whose screen goes with the program keeps it on show until a key or a close,
// as the text stayed on the screen the program left behind.
bool text_left_to_read();

// Looks at the input side without touching it (no clock cost, the lost
// counter is not reset): for dumps and recordings.
int event_queue_count();
int cursor_hide_counter();
// Whether the program takes its input as events now (the event handler is
// installed): from its event loop's start to its shutdown.
bool event_handler_installed();

// The frame as 8-bit indices with a 256-entry RGB palette (6-bit components
// widened by 255/63, rounded): 320 x 200 in graphics mode, 640 x 400 (the
// text screen in the 8 x 16 font) in text mode. The mouse cursor is left out.
struct IndexedImage {
    int width = 0, height = 0;
    const uint8_t* pixels = nullptr;  // width * height indices
    uint8_t palette[256][3] = {};
};
IndexedImage indexed_frame();
// A picture file decoded into `out` (width x height palette indices, its
// top-left corner at the first, clipped), with the checks the kit's own
// decoding makes; pixels it does not cover are left alone. For a front end's
// own copy of a picture: no clock cost, nothing shown. False when refused.
bool pcx_pixels(const uint8_t* image, uint32_t size, uint8_t* out, int width, int height);

// The frame as 0xAARRGGBB words, width x height as for indexed_frame, with the
// mouse cursor drawn over it where it is visible.
void render_rgba(uint32_t* out, int& width, int& height);
// As render_rgba, with the graphics screen's 320 x 200 indices taken from
// `screen` instead of the machine's own: a front end's layer over the game's
// screen (the companion's) is shown through the hardware palette and below
// the mouse cursor. In text mode `screen` is not used.
void render_rgba_from(const uint8_t* screen, uint32_t* out, int& width, int& height);

// A rectangle of frame pixels; empty when w or h is 0.
struct FrameArea {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const FrameArea&) const = default;
};

// A front end's own copy of the frame, as render_rgba_from makes it, kept up
// to date a piece at a time: an update renders again only what may have
// changed since the last one (what the machine wrote on the screen, the
// mouse cursor's old and new places, what a layer changed; everything when
// the mode or the hardware palette changed, and all of the text screen when
// any of it did) and says where. The machine hands what it wrote on the
// screen to one taker, so a front end keeps one of these.
class RgbaFrame {
public:
    RgbaFrame();

    // Brings the copy up to date with `layer` over the graphics screen (as
    // for render_rgba_from; null for none). Returns the area rendered again,
    // empty when nothing changed.
    FrameArea update(const uint8_t* layer);
    // The next update renders everything.
    void invalidate() { valid_ = false; }

    const uint32_t* pixels() const { return pixels_.data(); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::vector<uint32_t> pixels_;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
    // What the copy shows.
    bool text_mode_ = false;
    std::vector<uint8_t> dac_;
    uint32_t colours_[256] = {};
    std::string text_;
    bool cursor_visible_ = false;
    int cursor_x_ = 0, cursor_y_ = 0;
    uint8_t cursor_colour_ = 0;
    // The layer's indices as last shown; empty when no layer was.
    std::vector<uint8_t> layer_;
};

}  // namespace kit::core
