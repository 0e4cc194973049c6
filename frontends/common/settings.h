// What every front end reads the same way from its TESSERA_* settings: the
// words of an on/off switch, the fresh shuffle's seed, and how a value that
// is not understood is told.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessera::frontends {

// On: 1, yes, on, true; off: 0, no, off, false (any case, blanks around
// ignored). Anything else: nothing.
std::optional<bool> parse_switch(std::string_view value);

// "tessera: NAME="VALUE" is not EXPECTED; using FALLBACK", with VALUE quoted.
std::string setting_problem(std::string_view name, std::string_view value, std::string_view expected,
                            std::string_view fallback);

// The companion beside the game and the shuffle, as TESSERA_COMPANION and
// TESSERA_SHUFFLE (or the page's ?companion= and ?shuffle=) ask for them.
struct CompanionChoice {
    bool on = true;
    // TESSERA_SHUFFLE=fresh: the game's generator is seeded once from the
    // clock, so each launch deals new boards.
    std::optional<uint32_t> shuffle_seed;
};
// Null values are unset. A value not understood adds its line to `problems`
// and the default stays.
CompanionChoice companion_choice(const char* companion, const char* shuffle, std::vector<std::string>& problems);

// TESSERA_GAMEPAD (the page's ?gamepad=): whether a gamepad is read. Null or
// empty: on. A value not understood adds its line to `problems`.
bool gamepad_choice(const char* gamepad, std::vector<std::string>& problems);

// A seed from the wall clock and the machine's steady clock, mixed so that
// launches a moment apart differ in every bit.
uint32_t clock_seed();

}  // namespace tessera::frontends
