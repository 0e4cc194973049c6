// tessera: the game in a desktop window. The command line is the game's; the
// window's own settings come from TESSERA_* environment variables.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/tessera.h"
#include "platform/core/printer_device.h"
#include "platform/desktop/desktop_host.h"
#include "platform/desktop/settings.h"
#include "platform/desktop/window.h"
#include "platform/host.h"

namespace {

using kit::core::PrinterDevice;

// A printer file named in the settings wins over the spooler.
PrinterDevice open_printer(const kit::desktop::DesktopSettings& settings) {
    if (settings.printer_path) return PrinterDevice::to_file(*settings.printer_path);
    if (PrinterDevice::spooler_available()) return PrinterDevice::to_spooler();
    // No spooler: the game finds the printer unreachable and says so.
    return PrinterDevice::unreachable();
}

// Null when no recording was asked for or the file cannot be opened; an existing file is emptied
// first.
std::unique_ptr<std::ofstream> open_recording(const kit::desktop::DesktopSettings& settings) {
    if (!settings.record_path) return nullptr;
    auto file = std::make_unique<std::ofstream>(*settings.record_path, std::ios::out | std::ios::trunc);
    if (!*file) {
        std::fprintf(stderr, "tessera: cannot write the recording to \"%s\"; playing without recording\n",
                     settings.record_path->c_str());
        return nullptr;
    }
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    // Problems with the settings are printed but never stop the launch.
    kit::desktop::ParsedSettings parsed = kit::desktop::parse_settings([](const char* name) { return std::getenv(name); });
    for (const std::string& problem : parsed.problems) std::fprintf(stderr, "%s\n", problem.c_str());
    const kit::desktop::DesktopSettings& settings = parsed.settings;

    // With SDL_MAIN_HANDLED defined, SDL does not supply main, so this call must come before SDL
    // starts.
    SDL_SetMainReady();
    std::string error;
    if (!kit::desktop::start_video(error)) {
        std::fprintf(stderr, "tessera: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    kit::desktop::Window window;
    kit::desktop::WindowOptions window_options;
    window_options.scale = settings.window_scale;
    window_options.fullscreen = settings.start_fullscreen;
    window_options.aspect = settings.four_by_three ? kit::desktop::MonitorAspect : kit::desktop::SquarePixelAspect;
    if (!window.open(window_options, error)) {
        std::fprintf(stderr, "tessera: cannot open a window: %s\n", error.c_str());
        // Undoes start_video before leaving.
        SDL_Quit();
        return 1;
    }
    // The machine draws its own mouse cursor; keys are read as key presses,
    // not through an input method.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StopTextInput();

    // The printer and the recording file are handed to the host here; the host is what writes to
    // them.
    kit::desktop::DesktopHost host(window, open_printer(settings), open_recording(settings));
    kit::core::Settings machine;
    machine.sound_present = settings.sound_present;
    machine.speed = settings.speed;
    kit::core::start(host, machine, argc, argv);
    // The game's arguments without the program name; std::min keeps an argc of 0 from starting the
    // range past its end.
    host.begin(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), settings.sound_present,
               settings.speed);
    Tessera_Main();
}
