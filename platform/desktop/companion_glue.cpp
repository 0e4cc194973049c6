#include "platform/desktop/companion_glue.h"

#include <SDL.h>

#include <cstring>
#include <iostream>

#include "companion/fresh_shuffle.h"
#include "companion/overlay.h"
#include "companion/records.h"
#include "platform/host.h"

namespace kit::desktop {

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

CompanionGlue::CompanionGlue(CompanionSettings settings, GameHooks hooks)
    : hooks_(hooks), seed_(settings.shuffle_seed) {
    if (!settings.on || !hooks_.view) return;
    tessera::companion::Options options;
    options.records_path = settings.records_path;
    options.press = [this](int x, int y) {
        if (press_) press_(x, y);
    };
    // A hint that comes while the game waits for input wakes the window.
    options.hint_answered = [] {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    };
    companion_ = std::make_unique<tessera::companion::Companion>(std::move(options), std::cerr);
}

void CompanionGlue::look(int64_t clock_ns) {
    // The game clears its generator before its first kit call, which is
    // what brings the host here first.
    if (seed_ && hooks_.seed_random) {
        hooks_.seed_random(*seed_);
        seed_.reset();
    }
    if (companion_) companion_->observe(hooks_.view(), clock_ns);
}

void CompanionGlue::game_waiting() {
    if (companion_) companion_->game_waiting();
}

uint64_t CompanionGlue::presses_given() const { return companion_ ? companion_->presses_given() : 0; }

bool CompanionGlue::key_down(uint16_t key_word) { return companion_ && companion_->key_down(key_word); }

void CompanionGlue::key_up(uint16_t key_word) {
    if (companion_) companion_->key_up(key_word);
}

void CompanionGlue::middle_button(bool down) {
    if (companion_) companion_->middle_button(down);
}

void CompanionGlue::pointer_at(int x, int y) {
    if (companion_) companion_->pointer_moved(x, y);
}

void CompanionGlue::block_moved(int x1, int y1, int x2, int y2, int dx, int dy) {
    if (companion_) companion_->block_moved(x1, y1, x2, y2, dx, dy);
}

CompanionGlue::Shown CompanionGlue::shown_at(int64_t clock_ns) const {
    Shown shown;
    if (!companion_ || kit::core::frame().text_mode || !companion_->overlay_showing(clock_ns)) return shown;
    shown.drawn = true;
    shown.peek = companion_->peeking();
    shown.hint = companion_->hint_tile_at(clock_ns);
    return shown;
}

const uint8_t* CompanionGlue::layer(int64_t clock_ns) {
    shown_ = shown_at(clock_ns);
    if (!shown_.drawn) return nullptr;
    layer_.resize(size_t{tessera::companion::ScreenWidth} * tessera::companion::ScreenHeight);
    companion_->draw_overlay(kit::core::frame().screen, layer_.data(), clock_ns);
    return layer_.data();
}

bool CompanionGlue::layer_changed(int64_t clock_ns) const { return shown_at(clock_ns) != shown_; }

std::optional<std::string> CompanionGlue::new_title(int64_t clock_ns) {
    if (!companion_) return std::nullopt;
    std::string title = companion_->title(clock_ns);
    if (title == title_) return std::nullopt;
    title_ = title;
    return title;
}

int64_t CompanionGlue::next_change_ns(int64_t clock_ns) const {
    return companion_ ? companion_->next_change_ns(clock_ns) : INT64_MAX;
}

bool CompanionGlue::thinking() const { return companion_ && companion_->solving(); }

}  // namespace kit::desktop
