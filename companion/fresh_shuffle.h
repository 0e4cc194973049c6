// A fresh shuffle, when the player asks for one (TESSERA_SHUFFLE=fresh): the
// game's random generator is seeded once at start from the clock, so each
// launch deals new boards. By default the game keeps its own sequence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessera::companion {

// A seed from the wall clock and the machine's steady clock, mixed so that
// launches a moment apart differ in every bit.
uint32_t clock_seed();

// What TESSERA_SHUFFLE asks for: a seed for "fresh"; nothing when unset or
// empty. Any other value is not understood: nothing, with `problem` set to a
// line saying so.
std::optional<uint32_t> shuffle_seed_from(const char* value, std::string& problem);

}  // namespace tessera::companion
