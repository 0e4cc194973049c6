// The display: its type, graphics mode on and off, and the screen's pixels.
#include <array>

#include "kit/core/clock.h"
#include "kit/core/graphics.h"
#include "kit/core/internal.h"

namespace kit::core {
namespace {

struct DisplayState {
    int16_t type = DisplayVga320x200x256;
    bool graphics = false;  // the machine starts in text mode
    uint8_t* work_area = nullptr;
    uint16_t work_size = 0;
};
DisplayState display;
std::array<uint8_t, ScreenWidth * ScreenHeight> screen{};
constexpr gfx::Rect WholeScreen{0, 0, ScreenWidth - 1, ScreenHeight - 1};
gfx::Rect written = WholeScreen;  // since the changes were last taken

bool known_type(int16_t type) {
    return type == gfx::DisplayVga640x480x2 || type == gfx::DisplayVga640x480x16 ||
           type == DisplayVga320x200x256;
}

}  // namespace

namespace gfx {

int16_t display_type() { return display.type; }

int screen_surface(Surface& out) {
    // The two 640 x 480 types are known by number only: the model keeps no
    // pixels for them, so drawing there is refused rather than lost silently.
    if (display.type != DisplayVga320x200x256) return ErrArgument;
    out = Surface{screen.data(), ScreenWidth, ScreenHeight, ScreenWidth, true};
    return Ok;
}

void screen_changed(const Rect& area) {
    written = written.joined(area.clipped(ScreenWidth, ScreenHeight));
    mark_frame_changed();
}

Rect take_screen_changes() {
    const Rect taken = written;
    written = Rect{};
    return taken;
}

void reset_display() {
    display = DisplayState{};
    screen.fill(0);
    written = WholeScreen;
}

}  // namespace gfx

void reset_graphics() {
    gfx::reset_display();
    gfx::reset_palette();
    gfx::reset_drawing();
    gfx::reset_text();
    gfx::reset_buffers();
    gfx::reset_effects();
    gfx::reset_transitions();
}

const uint8_t* screen_pixels() { return screen.data(); }
bool graphics_mode() { return display.graphics; }

}  // namespace kit::core

namespace kit {

int set_display_type(int16_t type) {
    core::charge(core::CallNs);
    if (!core::known_type(type)) return ErrArgument;
    core::note_activity();
    core::display.type = type;
    return Ok;
}

int display_mode(int on) {
    core::charge(core::CallNs);
    if (on != 0 && on != 1) return ErrArgument;
    core::note_activity();
    if (on == 1) {
        // Setting the mode clears video memory and loads the card's own
        // palette, as the BIOS mode switch does: a program that draws before
        // it programs a palette still shows something.
        core::display.graphics = true;
        core::screen.fill(0);
        core::written = core::WholeScreen;
        core::charge_pixels(ScreenWidth * ScreenHeight, core::PixelWriteNs);
        core::gfx::load_dac(core::gfx::default_vga_palette(), 0, 256);
    } else {
        core::display.graphics = false;
        core::console_mode_switched();
    }
    core::mark_frame_changed();
    return Ok;
}

int screen_max_x() {
    core::charge(core::CallNs);
    return core::display.type == DisplayVga320x200x256 ? ScreenWidth - 1 : 639;
}

int screen_max_y() {
    core::charge(core::CallNs);
    return core::display.type == DisplayVga320x200x256 ? ScreenHeight - 1 : 479;
}

int set_work_buffer(uint8_t* area, uint16_t size) {
    core::charge(core::CallNs);
    if (area == nullptr && size != 0) return ErrArgument;
    core::note_activity();
    // Kept only: the core's own scratch needs are met from its own storage,
    // so nothing the game sees depends on this area.
    core::display.work_area = area;
    core::display.work_size = size;
    return Ok;
}

}  // namespace kit
