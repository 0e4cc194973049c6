/*
 * Reads TESSERA_* style values the same way for every front end: values are trimmed of ASCII
 * blanks and lower-cased before matching, and a value not understood becomes one setting_problem
 * line while its default stays.
 */
#include "frontends/common/settings.h"

#include <chrono>
#include <string>

#include "kit/files/quoted.h"

namespace tessera::frontends {
namespace {

std::string_view trimmed(std::string_view text) {
    // Only these six ASCII blank characters are trimmed.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

}  // namespace

std::optional<bool> parse_switch(std::string_view value) {
    // " Yes " becomes "yes" and reads as on; "2" reads as nothing.
    const std::string word = lower(trimmed(value));
    if (word == "1" || word == "yes" || word == "on" || word == "true") return true;
    if (word == "0" || word == "no" || word == "off" || word == "false") return false;
    return std::nullopt;
}

std::string setting_problem(std::string_view name, std::string_view value, std::string_view expected,
                            std::string_view fallback) {
    return "tessera: " + std::string(name) + "=\"" + files::quoted(value) + "\" is not " + std::string(expected) +
           "; using " + std::string(fallback);
}

CompanionChoice companion_choice(const char* companion, const char* shuffle, std::vector<std::string>& problems) {
    CompanionChoice choice;
    // An empty value counts as unset, the same as null.
    if (companion && *companion) {
        if (std::optional<bool> on = parse_switch(companion))
            choice.on = *on;
        else
            problems.push_back(setting_problem("TESSERA_COMPANION", companion, "0 or 1", "1"));
    }
    if (shuffle && *shuffle) {
        // Any case and surrounding blanks are accepted, so " FRESH " also seeds from the clock.
        if (lower(trimmed(shuffle)) == "fresh")
            choice.shuffle_seed = clock_seed();
        else
            problems.push_back(setting_problem("TESSERA_SHUFFLE", shuffle,
                                                  "\"fresh\" (new boards each launch)", "the game's own sequence"));
    }
    return choice;
}

bool gamepad_choice(const char* gamepad, std::vector<std::string>& problems) {
    // The gamepad is on unless the value clearly says off.
    if (!gamepad || !*gamepad) return true;
    if (std::optional<bool> on = parse_switch(gamepad)) return *on;
    problems.push_back(setting_problem("TESSERA_GAMEPAD", gamepad, "0 or 1", "1"));
    return true;
}

uint32_t clock_seed() {
    const auto wall = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto steady = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // splitmix64's finaliser spreads every input bit over the result.
    uint64_t x = wall ^ (steady * 0x9E3779B97F4A7C15ull);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    // Folds the high half into the low so that every bit of the 64-bit mix reaches the 32-bit
    // seed.
    return static_cast<uint32_t>(x ^ (x >> 32));
}

}  // namespace tessera::frontends
