// One record of what a front end wants beside the game, and the one place
// where the companion's host is built around a front end's own: every main
// fills the record from its settings and calls accompany().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>

#include "companion/companion_host.h"
#include "kit/host.h"

namespace tessera::frontends {

struct CompanionSetup {
    // The game's view, random generator and pictures; a program without a
    // view (a test's) gets no companion.
    companion::GameHooks game;
    // TESSERA_COMPANION, ?companion=, --companion.
    bool companion = true;
    // TESSERA_SHUFFLE=fresh, ?shuffle=, --shuffle: the game's generator is
    // seeded once with this at its start.
    std::optional<uint32_t> shuffle_seed;
    // What the companion keeps and how it thinks: records, own pictures, the
    // solver (used only when `companion` is on).
    companion::Options options;
    // TESSERA_PICTURE=builtin: back to the game's own pictures.
    bool built_in_pictures = false;
};

// The host the kit runs with: the companion's, around `front_end`, which from
// now on hands the player's input to it and shows what it draws. Input the
// companion does not take, and its own presses, go down to `machine`.
std::unique_ptr<companion::CompanionHost> accompany(kit::core::FrontEndHost& front_end, companion::Display& display,
                                                    CompanionSetup setup, std::ostream& errors,
                                                    kit::core::Input& machine = kit::core::machine_input());

}  // namespace tessera::frontends
