/*
 * Turns the TESSERA_SHUFFLE setting into an optional seed for the game's generator, drawing a
 * fresh one from two clocks when the value is "fresh".
 */
#include "companion/fresh_shuffle.h"

#include <chrono>

namespace tessera::companion {

uint32_t clock_seed() {
    const auto wall = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto steady = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // splitmix64's finaliser spreads every input bit over the result.
    uint64_t x = wall ^ (steady * 0x9E3779B97F4A7C15ull);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    // Folding the high half onto the low half keeps all 64 mixed bits in the 32-bit seed.
    return static_cast<uint32_t>(x ^ (x >> 32));
}

std::optional<uint32_t> shuffle_seed_from(const char* value, std::string& problem) {
    problem.clear();
    if (value == nullptr || *value == '\0') return std::nullopt;
    // Only the exact word matches; "Fresh" or "fresh " falls through to the problem below.
    if (std::string_view(value) == "fresh") return clock_seed();
    problem = "TESSERA_SHUFFLE=" + std::string(value) +
              " is not understood (\"fresh\" deals new boards each launch); the game's own sequence is kept";
    return std::nullopt;
}

}  // namespace tessera::companion
