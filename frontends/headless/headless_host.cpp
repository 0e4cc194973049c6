// Timing: each command has a clock time; it is played at the first call into
// the host whose clock has reached that time. A game that only waits lets the
// clock jump straight to the next command, so runs take no wall time and
// repeat exactly.
#include "frontends/headless/headless_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "kit/core/clock.h"
#include "kit/files/quoted.h"
#include "kit/core/time_of_day.h"
#include "frontends/headless/output_file.h"
#include "frontends/headless/png_writer.h"
#include "frontends/headless/text_screen.h"

// Builds with the address (and so the leak) sanitizer check for leaks as the
// process ends; a leak ends the run with LeakFoundStatus, the leak
// sanitizer's own status, which the address sanitizer would make 1. (The
// sanitizers share it: a memory error they find ends the run with it too.)
#if defined(__SANITIZE_ADDRESS__)
#define TESSERA_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define TESSERA_LEAK_CHECK 1
#endif
#endif
#if TESSERA_LEAK_CHECK
extern "C" const char* __lsan_default_options() { return "exitcode=23"; }
static_assert(tessera::headless::LeakFoundStatus == 23);
#endif

namespace tessera::headless {
namespace {

int64_t due_ns(const Command& command) { return command.at_ms * kit::core::NsPerMs; }

std::string text_screen_now() {
    kit::core::FrameView frame = kit::core::frame();
    if (!frame.text) return std::string(kit::core::TextRows, '\n');
    return text_screen_lines(frame.text);
}

kit::core::PrinterDevice printer_for(const std::string& path) {
    return path.empty() ? kit::core::PrinterDevice::unreachable() : kit::core::PrinterDevice::to_file(path);
}

}  // namespace

HeadlessHost::HeadlessHost(Script script, const Options& options, const Program& program)
    : script_(std::move(script)),
      grace_end_ns_((script_.end_ms + options.grace_ms) * kit::core::NsPerMs),
      sound_log_path_(options.sound_log_path),
      text_path_(options.text_path),
      start_time_(options.start_time),
      program_(program),
      printer_(printer_for(options.printer_path)) {}

void HeadlessHost::service() {
    play_due_commands();
    end_if_script_over();
}

void HeadlessHost::idle(int64_t deadline_ns) {
    int64_t until = deadline_ns;
    if (next_command_ < script_.commands.size())
        until = std::min(until, due_ns(script_.commands[next_command_]));
    else
        until = std::min(until, grace_end_ns_);
    if (until > kit::core::clock_ns()) kit::core::advance_to(until);
    play_due_commands();
    end_if_script_over();
}

void HeadlessHost::play_due_commands() {
    while (next_command_ < script_.commands.size() &&
           due_ns(script_.commands[next_command_]) <= kit::core::clock_ns()) {
        // Step past the command first: playing it may reach the clock again.
        const Command& command = script_.commands[next_command_++];
        play(command);
    }
}

void HeadlessHost::play(const Command& command) {
    constexpr uint8_t Left = 0x01, Right = 0x02, Released = 0x00;
    std::string line = " (script line " + std::to_string(command.line) + ")";
    auto click = [&](uint8_t buttons) {
        input().pointer_moved(command.x, command.y);
        input().buttons_changed(buttons);
        input().buttons_changed(Released);
    };
    switch (command.kind) {
    case CommandKind::Move:
        input().pointer_moved(command.x, command.y);
        break;
    case CommandKind::Click:
        click(Left);
        break;
    case CommandKind::RightClick:
        click(Right);
        break;
    case CommandKind::BothClick:
        click(Left | Right);
        break;
    case CommandKind::Key:
    case CommandKind::KeyUp:
        play_key(command);
        break;
    case CommandKind::Shot:
        if (std::string error = write_indexed_png(command.path, kit::core::indexed_frame()); !error.empty())
            report_unwritten("the shot" + line, command.path, error);
        break;
    case CommandKind::Overlay:
        write_overlay(command, line);
        break;
    case CommandKind::Dump: {
        constexpr int Indent = 2;  // a file a person may read
        write_output(command.path, frontends::dump_json(frontends::machine_now(), program_.dump_state, beside_members_, Indent),
                     "the dump" + line);
        break;
    }
    case CommandKind::Text:
        write_output(command.path, text_screen_now(), "the text screen" + line);
        break;
    }
}

// The BIOS keyboard sees presses only: a key let go means something only
// beside the game. A key typed (not held) goes up right after.
void HeadlessHost::play_key(const Command& command) {
    if (command.kind == CommandKind::KeyUp) {
        input().key_released(command.key_word);
        return;
    }
    if (!input().key_pressed(command.key_word) && !command.held) input().key_released(command.key_word);
}

// The screen as the window would show it, with what is beside the game
// drawn over it; without it, or in text mode, the plain shot.
void HeadlessHost::write_overlay(const Command& command, const std::string& line) {
    kit::core::IndexedImage image = kit::core::indexed_frame();
    if (const uint8_t* layer = beside() ? beside()->layer(kit::core::clock_ns()) : nullptr) image.pixels = layer;
    if (std::string error = write_indexed_png(command.path, image); !error.empty())
        report_unwritten("the overlay shot" + line, command.path, error);
}

void HeadlessHost::end_if_script_over() {
    if (next_command_ < script_.commands.size() || kit::core::clock_ns() < grace_end_ns_) return;
    std::cerr << "tessera-headless: script ended" << std::endl;
    finish(ScriptEndedStatus);
}

void HeadlessHost::sound_started(const uint8_t*, uint32_t, uint32_t, uint32_t image_size) {
    sound_log_.started(kit::core::clock_ns(), image_size);
}

void HeadlessHost::sound_stopped(bool) { sound_log_.stopped(kit::core::clock_ns()); }

bool HeadlessHost::printer_write(std::string_view bytes) { return printer_.write(bytes); }

kit::TimeOfDay HeadlessHost::time_of_day() { return kit::core::time_of_day_after(start_time_, kit::core::clock_ns()); }

void HeadlessHost::end(int code) { finish(code & 0xFF); }

void HeadlessHost::finish(int status) {
    if (!sound_log_path_.empty())
        write_output(sound_log_path_, sound_log_.text(kit::core::clock_ns()), "the sound log");
    if (!text_path_.empty()) write_output(text_path_, text_screen_now(), "the text screen");
    std::cout.flush();
    // The program's console copy goes to standard output as it is written; a
    // closed pipe or a full disk there is said once, here.
    errno = 0;
    bool flushed = std::fflush(stdout) == 0;
    if (!flushed || std::ferror(stdout)) {
        std::cerr << "tessera-headless: some of the program's output could not be written to standard output";
        if (!flushed && errno != 0) std::cerr << ": " << std::strerror(errno);
        std::cerr << std::endl;
    }
    std::cerr.flush();
    // An ordinary exit, as the window's: the game's frames below stay as they
    // are and nothing of the game runs again, while the objects of static
    // storage go (the companion's helper thread is joined on the way), and
    // then a sanitizer build checks for leaks. Unwinding the game's stack
    // instead would run its frames' destructors after its exit procedures.
    std::exit(status);
}

void HeadlessHost::write_output(const std::string& path, const std::string& bytes, const std::string& what) {
    if (std::string error = write_output_file(path, bytes); !error.empty()) report_unwritten(what, path, error);
}

void HeadlessHost::report_unwritten(const std::string& what, const std::string& path, const std::string& error) {
    std::cerr << "tessera-headless: cannot write " << what << " to '" << tessera::files::quoted(path)
              << "': " << tessera::files::quoted(error) << std::endl;
}

}  // namespace tessera::headless
