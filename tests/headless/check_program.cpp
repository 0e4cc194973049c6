// A stand-in game for testing the headless runner end to end. It uses the kit
// as the game does and says what it saw on the console (and so on standard
// output), so that scenarios can check every script command and option:
//
//   1. reports its arguments, the time of day, free memory, mouse, sound card
//      and printer, starts a two-second sound;
//   2. draws boxes and text behind a black palette and fades the palette in;
//   3. installs the event handler and takes events until a key arrives (at
//      most ten), marking each press on the screen; the first event closes the
//      sound channel; then reports the pointer and the time of day;
//   4. switches to text mode, writes a few lines and reads one key;
//   5. ends with 256 x (events taken) + the character of that key.
//
// The argument "oddtext" makes the stage it dumps carry bytes that are not
// UTF-8 and a control character; "longsound" makes
// the sound twenty seconds long; "leak" drops a few blocks of memory without
// freeing them, which a sanitizer build of the runner must notice.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/headless/runner.h"
#include "kit/kit.h"

namespace {

struct CheckState {
    std::string stage = "starting";
    std::vector<kit::InputEvent> events;
    uint16_t text_key = 0;
    bool odd_text = false;
    bool long_sound = false;
};
CheckState state;

std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
    return text;
}

void say(const std::string& line) {
    kit::console_write(line);
    kit::console_end_line();
}

void say_time_of_day() {
    kit::TimeOfDay time = kit::time_of_day();
    char text[32];
    std::snprintf(text, sizeof text, "time %02d:%02d:%02d.%02d", time.hour, time.minute, time.second,
                  time.hundredths);
    say(text);
}

kit::ExitProc previous_exit_proc = nullptr;

void check_exit_proc() {
    kit::set_exit_proc(previous_exit_proc);
    say("exit procedure ran with " + std::to_string(kit::exit_code()));
}

// Index 5 is a colour whose 8-bit form needs rounding (33 * 255 / 63 = 133.57).
std::array<uint8_t, 768> check_palette() {
    std::array<uint8_t, 768> palette{};
    for (int i = 0; i < 256; ++i) {
        palette[i * 3 + 0] = static_cast<uint8_t>(i % 64);
        palette[i * 3 + 1] = static_cast<uint8_t>(i / 4 % 64);
        palette[i * 3 + 2] = static_cast<uint8_t>(63 - i % 64);
    }
    const uint8_t named[6][3] = {{0, 0, 0}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 63}, {21, 42, 33}};
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c) palette[i * 3 + c] = named[i][c];
    return palette;
}

// A Creative Voice File with one sound block at 10,000 samples a second.
std::vector<uint8_t> voice_image(uint32_t samples) {
    constexpr uint8_t TimeConstant = 156;  // 256 - 1,000,000 / 10,000
    std::string magic = "Creative Voice File\x1A";
    std::vector<uint8_t> image(magic.begin(), magic.end());
    for (uint8_t byte : {0x1A, 0x00, 0x0A, 0x01, 0x29, 0x11}) image.push_back(byte);
    uint32_t length = samples + 2;
    for (uint8_t byte : {uint8_t{1}, uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), TimeConstant,
                         uint8_t{0}})
        image.push_back(byte);
    for (uint32_t i = 0; i < samples; ++i) image.push_back(static_cast<uint8_t>(128 + (i % 32) - 16));
    image.push_back(0);  // terminator block
    return image;
}

std::vector<uint8_t> voice;
kit::SoundRequest sound_request;

// Nothing keeps the blocks' addresses once this returns; several, so that a
// copy left behind on the stack cannot hide them all.
void* volatile leaked_block = nullptr;
[[gnu::noinline]] void leak_memory() {
    for (int i = 0; i < 8; ++i) leaked_block = std::malloc(1000 + static_cast<size_t>(i));
    leaked_block = nullptr;
}

void report_machine() {
    std::string arguments = "args " + std::to_string(kit::param_count());
    for (int i = 1; i <= kit::param_count(); ++i) {
        arguments += " [" + std::string(kit::param_str(i)) + "]";
        if (kit::param_str(i) == "oddtext") state.odd_text = true;
        if (kit::param_str(i) == "longsound") state.long_sound = true;
        if (kit::param_str(i) == "leak") leak_memory();
    }
    say(arguments);

    say_time_of_day();

    kit::ems_test();
    kit::xms_startup(0);
    kit::disk_swap_startup("", 0);
    say("memory conventional " + std::to_string(kit::free_memory(kit::Conventional)) + " ems " +
        std::to_string(kit::free_memory(kit::Ems)) + " xms " + std::to_string(kit::free_memory(kit::Xms)) +
        " disk " + std::to_string(kit::free_memory(kit::Disk)));

    say(std::string("printer ") + (kit::printer_write("CHECK PRINTER\r\n") ? "ok" : "failed"));

    bool mouse = kit::mouse_init() == 0;
    say(std::string("mouse ") + (mouse ? "yes" : "no"));
    if (mouse) {
        kit::select_kit_cursor(1);
        kit::cursor_show(1);
    }

    bool sound = kit::sound_detect() == 0 && kit::sound_init(1) == 0;
    say(std::string("sound ") + (sound ? "yes" : "no"));
    if (sound) {
        voice = voice_image(state.long_sound ? 200'000 : 20'000);
        sound_request.Tag = kit::SoundRequestTag;
        sound_request.Channel = kit::SoundChannel;
        sound_request.Size = static_cast<uint32_t>(voice.size());
        sound_request.Data = voice.data();
        say("play " + std::to_string(kit::play_sound(sound_request, 0, 1, 1)));
    }
}

void fill_box(int x1, int y1, int x2, int y2, int colour) {
    kit::set_fill_style(0, colour, 0);
    kit::draw_box(x1, y1, x2, y2, kit::BoxFill);
}

void draw_picture() {
    state.stage = "drawing";
    kit::set_display_type(kit::DisplayVga320x200x256);
    kit::display_mode(1);
    std::array<uint8_t, 768> black{};
    kit::write_dac_palette(black.data());
    fill_box(10, 10, 59, 39, 1);
    fill_box(70, 10, 119, 39, 2);
    fill_box(130, 10, 179, 39, 3);
    kit::set_draw_colour(4);
    kit::set_line_style(kit::SolidLine, 1);
    kit::draw_box(190, 10, 239, 39, kit::BoxOutline);
    kit::set_draw_colour(5);
    kit::select_font(kit::Font8x8, 1);
    kit::set_text_position(10, 50);
    kit::draw_text("CHECK");
    std::array<uint8_t, 768> palette = check_palette();
    kit::set_palette(kit::PaletteVga256, palette.data());
    kit::fade_palette(palette.data(), 0, 256, 8, kit::FadeFromBlack);
}

void take_events() {
    state.stage = "waiting";
    kit::event_handler(kit::EventLeftPress | kit::EventRightPress);
    while (state.events.size() < 10) {
        int count = 0, lost = 0;
        kit::event_queue_status(count, lost);
        if (count == 0) continue;
        kit::InputEvent event;
        if (kit::next_event(event) != kit::Ok) continue;
        if (state.events.empty()) kit::sound_close(1);
        state.events.push_back(event);
        say("event " + hex4(event.Kind) + " key " + hex4(event.KeyCode) + " buttons " +
            std::to_string(event.ButtonState) + " at " + std::to_string(event.PointerX) + " " +
            std::to_string(event.PointerY));
        if (event.Kind == kit::EventKey) break;
        int marker = 5 + static_cast<int>(state.events.size());
        fill_box(event.PointerX - 2, event.PointerY - 2, event.PointerX + 2, event.PointerY + 2, marker);
    }
    int x = 0, y = 0;
    kit::mouse_position(x, y);
    say("pointer " + std::to_string(x) + " " + std::to_string(y));
    say_time_of_day();
    kit::event_handler(0);
}

[[noreturn]] void read_in_text_mode() {
    state.stage = "text";
    kit::display_mode(0);
    say("TEXT MODE");
    say("events " + std::to_string(state.events.size()));
    say("press a key");
    state.stage = "reading";
    state.text_key = kit::read_key();
    say("key " + hex4(state.text_key));
    int code = static_cast<int>(state.events.size()) * 256 + (state.text_key & 0xFF);
    say("ending with " + std::to_string(code));
    kit::halt(static_cast<int16_t>(code));
}

void check_main() {
    previous_exit_proc = kit::exit_proc();
    kit::set_exit_proc(check_exit_proc);
    report_machine();
    draw_picture();
    take_events();
    read_in_text_mode();
}

void write_check_state(tessera::files::JsonWriter& out) {
    out.key("Stage").text(state.odd_text ? state.stage + " caf\xE9\x01\xFF" : state.stage);
    out.key("Events").begin_array();
    for (const kit::InputEvent& event : state.events)
        out.begin_object()
            .key("Kind").number(event.Kind)
            .key("KeyCode").number(event.KeyCode)
            .key("X").number(event.PointerX)
            .key("Y").number(event.PointerY)
            .end_object();
    out.end_array();
    out.key("TextKey").number(state.text_key);
}

}  // namespace

int main(int argc, char** argv) { return tessera::headless::run_headless(argc, argv, check_main, write_check_state); }
