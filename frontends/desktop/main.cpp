// tessera: the game in a desktop window. The command line is the game's
// (bar --help and --version); the window's own settings come from TESSERA_*
// environment variables.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/app/game_view.h"
#include "game/app/tessera.h"
#include "companion/companion_host.h"
#include "companion/storage.h"
#include "companion/solver_hints.h"
#include "companion/title.h"
#include "kit/core/built_in_files.h"
#include "kit/files/quoted.h"
#include "kit/core/printer_device.h"
#include "frontends/common/companion_setup.h"
#include "frontends/common/own_picture_file.h"
#include "frontends/desktop/command_line.h"
#include "frontends/desktop/desktop_host.h"
#include "kit/files/folders.h"
#include "frontends/desktop/recorder.h"
#include "frontends/desktop/window_memory.h"
#include "frontends/desktop/settings.h"
#include "frontends/desktop/window.h"
#include "kit/files/whole_file.h"
#include "kit/host.h"

namespace {

using kit::core::PrinterDevice;

PrinterDevice open_printer(const tessera::desktop::DesktopSettings& settings) {
    if (settings.printer_path) return PrinterDevice::to_file(*settings.printer_path);
    if (PrinterDevice::spooler_available()) return PrinterDevice::to_spooler();
    // No spooler: the game finds the printer unreachable and says so.
    return PrinterDevice::unreachable();
}

std::unique_ptr<std::ostream> open_recording(const tessera::desktop::DesktopSettings& settings) {
    if (!settings.record_path) return nullptr;
    std::string problem;
    std::unique_ptr<std::ostream> file = tessera::desktop::open_recording(*settings.record_path, problem);
    if (!file) std::fprintf(stderr, "%s\n", problem.c_str());
    return file;
}

// The companion in the window: its title is the window's, its layer is drawn
// over the frame.
class WindowDisplay final : public tessera::companion::Display {
public:
    explicit WindowDisplay(tessera::desktop::DesktopHost& host) : host_(host) {}
    void show_status(const tessera::companion::Status& status) override { host_.set_title(status.title); }
    void show_layer() override { host_.layer_changed(); }

private:
    tessera::desktop::DesktopHost& host_;
};

// What the window wants beside the game: moves and time in the title,
// arrows, peek, hints and records, unless the player asked for the game alone.
tessera::frontends::CompanionSetup window_companion(const tessera::desktop::DesktopSettings& settings,
                                                    tessera::companion::Storage& storage,
                                                    tessera::companion::SolverBeside& solver) {
    tessera::frontends::CompanionSetup setup;
    setup.game = tessera::companion::GameHooks{Game_View, Seed_Random_From, Replace_Picture};
    setup.companion = settings.companion;
    setup.shuffle_seed = settings.shuffle_seed;
    setup.built_in_pictures = settings.built_in_pictures;
    tessera::companion::Options& options = setup.options;
    options.solve = solver.hints();
    options.measure = solver.measures();
    options.storage = &storage;
    // A win's records never hold up the window, even when another copy
    // holds their lock.
    options.records_beside = true;
    options.keep_view_choices = true;
    // A hint that comes while the game waits for input wakes the window. The
    // worker is joined before the window goes, so the window is always there.
    options.hint_answered = [] {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    };
    return setup;
}

// An image the player gave (TESSERA_PICTURE, or dropped on the window)
// becomes the picture chosen now, in this run and the next; one that cannot
// is said in one line, on standard error (the whole name, escaped) and in the
// title (the name as a title shows it), and changes nothing.
void give_own_picture(const std::string& path, tessera::companion::CompanionHost& beside,
                      tessera::desktop::DesktopHost& host) {
    const tessera::frontends::OwnPictureTaken taken = tessera::frontends::take_own_picture_file(beside, path);
    if (taken.error.empty()) return;
    auto line = [&](const std::string& name) { return "cannot use '" + name + "' as your picture: " + taken.error; };
    std::fprintf(stderr, "tessera: %s\n", line(tessera::files::quoted(taken.name)).c_str());
    host.set_title(line(tessera::files::shown_name(taken.name, tessera::companion::LongestNameShown)));
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that goes away (standard output piped into a program that has
    // ended, a printer FIFO) makes that write fail; it never ends the game.
    std::signal(SIGPIPE, SIG_IGN);
    using tessera::desktop::CommandLine;
    CommandLine line = tessera::desktop::read_command_line(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(tessera::desktop::help_text().c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(tessera::desktop::version_text().c_str(), stdout);
        return 0;
    case CommandLine::Action::Refuse:
        std::fprintf(stderr, "%s\n", line.message.c_str());
        return 2;
    case CommandLine::Action::Play:
        break;
    }
    // The game's command line: the program's name, then its arguments.
    std::vector<std::string> game_line{argc > 0 ? argv[0] : "tessera"};
    game_line.insert(game_line.end(), line.game_arguments.begin(), line.game_arguments.end());
    std::vector<const char*> game_argv;
    for (const std::string& argument : game_line) game_argv.push_back(argument.c_str());
    game_argv.push_back(nullptr);

    const tessera::files::Environment environment = [](const char* name) { return std::getenv(name); };
    tessera::desktop::ParsedSettings parsed = tessera::desktop::parse_settings(environment);
    for (const std::string& problem : parsed.problems) std::fprintf(stderr, "%s\n", problem.c_str());
    const tessera::desktop::DesktopSettings& settings = parsed.settings;
    const std::string data_folder = tessera::files::data_folder(environment);
    // No config folder (no home folder at all): the window's place is not kept.
    const std::string config_folder = tessera::files::config_folder(environment);
    const std::string place_file = config_folder.empty() ? "" : tessera::files::path_in(config_folder, "window.conf");

    SDL_SetMainReady();
    std::string error;
    if (!tessera::desktop::start_video(error)) {
        std::fprintf(stderr, "tessera: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    tessera::desktop::Window window;
    tessera::desktop::WindowOptions window_options;
    window_options.scale = settings.window_scale;
    window_options.fullscreen = settings.start_fullscreen;
    window_options.aspect = settings.four_by_three ? tessera::desktop::MonitorAspect : tessera::desktop::SquarePixelAspect;
    const std::vector<tessera::desktop::DisplayArea> displays = tessera::desktop::display_areas();
    std::string problem;
    if (!place_file.empty()) window_options.place = tessera::desktop::load_window_place(place_file, problem, displays);
    if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
    // A scale too large for the display opens at the largest that fits; only
    // one asked for is worth a line.
    problem.clear();
    window_options.scale = tessera::desktop::fit_scale_to_displays(window_options.scale, window_options.aspect, displays,
                                                               problem);
    if (parsed.asked_scale && !problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
    // A size asked for now wins over the one remembered.
    if (window_options.place) {
        if (parsed.asked_scale) window_options.place->w = window_options.place->h = 0;
        if (parsed.asked_fullscreen) window_options.place->fullscreen = settings.start_fullscreen;
    }
    if (!window.open(window_options, error)) {
        std::fprintf(stderr, "tessera: cannot open a window: %s\n", error.c_str());
        SDL_Quit();
        return 1;
    }
    // The machine draws its own mouse cursor; keys are read as key presses,
    // not through an input method.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StopTextInput();

    tessera::desktop::DesktopHost host(window, open_printer(settings), open_recording(settings));
    host.keep_files(tessera::files::pictures_folder(environment, data_folder), place_file);
    WindowDisplay display(host);
    // Records, own pictures and the solver's tables in the XDG folders; the
    // game's folder is the data folder (below).
    tessera::companion::FolderStorage storage(tessera::files::state_folder(environment), data_folder,
                                              tessera::files::cache_folder(environment));
    // Outlives the companion, whose workers use it.
    tessera::companion::SolverBeside solver(storage.folder(tessera::companion::Area::Cache), std::cerr);
    // The companion's presses are recorded as the player's clicks.
    const std::unique_ptr<tessera::companion::CompanionHost> beside = tessera::frontends::accompany(
        host, display, window_companion(settings, storage, solver), std::cerr, host.machine_input());
    if (settings.own_picture_path) give_own_picture(*settings.own_picture_path, *beside, host);
    host.on_file_dropped([&](const std::string& path) { give_own_picture(path, *beside, host); });
    // A gamepad plays through the companion: without it there is nothing to map it to.
    if (settings.gamepad && beside->on()) {
        tessera::companion::CompanionHost& pads_to = *beside;
        if (!host.read_gamepads([&pads_to](const tessera::companion::PadSnapshot& pad,
                                           int64_t wall_ns) { pads_to.gamepad(pad, wall_ns); },
                                [&pads_to] { return pads_to.gamepad_due_ns(); }, error))
            std::fprintf(stderr, "tessera: no gamepads can be read: %s\n", error.c_str());
    }
    kit::core::Settings machine;
    machine.sound_present = settings.sound_present;
    machine.speed = settings.speed;
    // The game's files live in the player's data folder (made when the game
    // first saves), whichever folder the game was started from; the order
    // form is built in, and a file of its name there replaces it.
    machine.game_folder = data_folder;
    machine.built_in_files = kit::core::program_built_in_files();
    kit::core::start(*beside, machine, static_cast<int>(game_line.size()), game_argv.data());
    host.begin(line.game_arguments, settings.sound_present, settings.speed);
    Tessera_Main();
}
