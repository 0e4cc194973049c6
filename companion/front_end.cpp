/*
 * Wraps an optional Companion for a front end: each call forwards to it when present, and
 * otherwise does nothing or answers false, zero or INT64_MAX. look() must run at each host call so
 * that the one-time seeding comes first and the companion observes the current view. layer()
 * records what it drew in shown_, and layer_changed() compares against that record, so only a call
 * to layer() resets the change check; new_title() likewise keeps the last title it gave.
 */
#include "companion/front_end.h"

#include "companion/overlay.h"
#include "platform/host.h"

namespace tessera::companion {

FrontEnd::FrontEnd(std::optional<Options> companion, std::optional<uint32_t> seed, GameHooks hooks,
                   std::ostream& errors)
    : hooks_(hooks), seed_(seed) {
    // Without a view hook the companion has nothing to observe, so it stays off while the seed
    // still applies.
    if (!companion || !hooks_.view) return;
    companion_ = std::make_unique<Companion>(std::move(*companion), errors);
}

void FrontEnd::set_press(std::function<void(int x, int y)> press) {
    if (companion_) companion_->set_press(std::move(press));
}

void FrontEnd::look(int64_t clock_ns) {
    // The game clears its generator before its first kit call, which is
    // what brings the host here first.
    if (seed_ && hooks_.seed_random) {
        hooks_.seed_random(*seed_);
        // Reset so that later calls never reseed and disturb the game's sequence.
        seed_.reset();
    }
    if (companion_) companion_->observe(hooks_.view(), clock_ns);
}

void FrontEnd::game_waiting() {
    if (companion_) companion_->game_waiting();
}

uint64_t FrontEnd::presses_given() const { return companion_ ? companion_->presses_given() : 0; }

bool FrontEnd::key_down(uint16_t key_word) { return companion_ && companion_->key_down(key_word); }

void FrontEnd::key_up(uint16_t key_word) {
    if (companion_) companion_->key_up(key_word);
}

void FrontEnd::middle_button(bool down) {
    if (companion_) companion_->middle_button(down);
}

void FrontEnd::pointer_at(int x, int y) {
    if (companion_) companion_->pointer_moved(x, y);
}

void FrontEnd::block_moved(int x1, int y1, int x2, int y2, int dx, int dy) {
    if (companion_) companion_->block_moved(x1, y1, x2, y2, dx, dy);
}

void FrontEnd::hint_delivered(HintAnswer answer) {
    if (companion_) companion_->hint_delivered(std::move(answer));
}

FrontEnd::Shown FrontEnd::shown_at(int64_t clock_ns) const {
    Shown shown;
    if (!companion_ || kit::core::frame().text_mode || !companion_->overlay_showing(clock_ns)) return shown;
    shown.drawn = true;
    shown.peek = companion_->peeking();
    shown.hint = companion_->hint_tile_at(clock_ns);
    return shown;
}

const uint8_t* FrontEnd::layer(int64_t clock_ns) {
    shown_ = shown_at(clock_ns);
    if (!shown_.drawn) return nullptr;
    // One byte per screen pixel; resizing to the same size keeps the buffer, so only the first
    // call allocates.
    layer_.resize(size_t{ScreenWidth} * ScreenHeight);
    companion_->draw_overlay(kit::core::frame().screen, layer_.data(), clock_ns);
    return layer_.data();
}

bool FrontEnd::layer_changed(int64_t clock_ns) const { return shown_at(clock_ns) != shown_; }

std::optional<std::string> FrontEnd::new_title(int64_t clock_ns) {
    if (!companion_) return std::nullopt;
    std::string title = companion_->title(clock_ns);
    // An unchanged title returns nothing, so the front end sets its title only on a change.
    if (title == title_) return std::nullopt;
    title_ = title;
    return title;
}

int64_t FrontEnd::next_change_ns(int64_t clock_ns) const {
    return companion_ ? companion_->next_change_ns(clock_ns) : INT64_MAX;
}

bool FrontEnd::thinking() const { return companion_ && companion_->solving(); }

}  // namespace tessera::companion
