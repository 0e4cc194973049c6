#include "platform/desktop/companion_glue.h"

#include <SDL.h>

#include <cstring>
#include <iostream>
#include <mutex>

#include "companion/fresh_shuffle.h"
#include "companion/records.h"

namespace kit::desktop {
namespace {

// The hint's worker wakes the window from its own thread; the window's end
// takes the same lock, so a wake is either done before it or not at all.
std::mutex wake_lock;
bool window_open = true;

std::optional<tessera::companion::Options> window_companion(const CompanionSettings& settings) {
    if (!settings.on) return std::nullopt;
    tessera::companion::Options options;
    options.records_path = settings.records_path;
    // A hint that comes while the game waits for input wakes the window.
    options.hint_answered = [] {
        const std::lock_guard<std::mutex> lock(wake_lock);
        if (!window_open) return;
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    };
    return options;
}

}  // namespace

CompanionSettings companion_settings(const Environment& environment, std::vector<std::string>& problems) {
    CompanionSettings settings;
    if (const char* on = environment("TESSERA_COMPANION"); on && *on) {
        if (std::strcmp(on, "0") == 0) settings.on = false;
        else if (std::strcmp(on, "1") != 0)
            problems.push_back("tessera: TESSERA_COMPANION=" + std::string(on) +
                               " is not understood (0 turns the companion off, 1 on); it stays on");
    }
    const std::string home = home_folder(environment);
    settings.records_path = tessera::companion::default_records_path([&](const char* name) -> const char* {
        if (std::strcmp(name, "HOME") == 0) return home.empty() ? nullptr : home.c_str();
        return environment(name);
    });
    std::string problem;
    settings.shuffle_seed = tessera::companion::shuffle_seed_from(environment("TESSERA_SHUFFLE"), problem);
    if (!problem.empty()) problems.push_back("tessera: " + problem);
    return settings;
}

CompanionGlue::CompanionGlue(const CompanionSettings& settings, GameHooks hooks)
    : FrontEnd(window_companion(settings), settings.shuffle_seed, hooks, std::cerr) {}

void CompanionGlue::window_closing() {
    const std::lock_guard<std::mutex> lock(wake_lock);
    window_open = false;
}

}  // namespace kit::desktop
