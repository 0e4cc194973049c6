// Reads the TESSERA_* variables. A value that is not understood is reported
// and replaced by the default, so a typo never stops the game from starting.
#include "frontends/desktop/settings.h"

#include "frontends/common/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace tessera::desktop {
namespace {

// Strips leading and trailing whitespace, so " 4 " reads as 4.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// from_chars must consume the whole trimmed text: "3x" stops at 'x' and is refused, as are a
// leading '+', an empty value and a number outside low..high. For example, TESSERA_SCALE=17 parses
// but is above MaxWindowScale 16.
std::optional<int> parse_whole(std::string_view value, int low, int high) {
    value = trimmed(value);
    int number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc{} || end != value.data() + value.size() || value.empty()) return std::nullopt;
    if (number < low || number > high) return std::nullopt;
    return number;
}

std::optional<double> parse_real(std::string_view value, double low, double high) {
    value = trimmed(value);
    double number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc{} || end != value.data() + value.size() || value.empty()) return std::nullopt;
    // from_chars accepts "inf" and "nan"; isfinite turns them away before the range check.
    if (!std::isfinite(number) || number < low || number > high) return std::nullopt;
    return number;
}

std::string problem(const char* name, std::string_view value, const std::string& expected,
                    const std::string& fallback) {
    return tessera::frontends::setting_problem(name, value, expected, fallback);
}

// to_string gives six decimals, so trailing zeros and then a bare point are cut: 0.01 gives
// "0.010000", which becomes "0.01", and 100.0 gives "100.000000", then "100.", then "100".
std::string number_text(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

ParsedSettings parse_settings(const std::function<const char*(const char*)>& lookup) {
    ParsedSettings parsed;
    DesktopSettings& settings = parsed.settings;
    auto& problems = parsed.problems;

    if (const char* value = lookup("TESSERA_SCALE")) {
        // asked_scale is set only for a value that is understood. A bad value leaves the default,
        // which the problem line quotes as its fallback.
        if (auto scale = parse_whole(value, MinWindowScale, MaxWindowScale)) {
            settings.window_scale = *scale;
            parsed.asked_scale = true;
        } else
            problems.push_back(problem("TESSERA_SCALE", value,
                                       "a whole number from " + std::to_string(MinWindowScale) + " to " +
                                           std::to_string(MaxWindowScale),
                                       std::to_string(settings.window_scale)));
    }
    // An absent or misunderstood value leaves `target` as it was, and the problem line quotes that
    // value as the fallback.
    auto read_switch = [&](const char* name, bool& target) {
        const char* value = lookup(name);
        if (!value) return;
        if (auto on = tessera::frontends::parse_switch(value))
            target = *on;
        else
            problems.push_back(problem(name, value, "0 or 1", target ? "1" : "0"));
    };
    // asked_fullscreen holds only when the variable is set and read_switch added no problem. That
    // is checked by comparing the problem count before and after the call.
    size_t problems_before = problems.size();
    read_switch("TESSERA_FULLSCREEN", settings.start_fullscreen);
    parsed.asked_fullscreen = lookup("TESSERA_FULLSCREEN") && problems.size() == problems_before;
    read_switch("TESSERA_ASPECT", settings.four_by_three);
    read_switch("TESSERA_SOUND", settings.sound_present);

    if (const char* value = lookup("TESSERA_SPEED")) {
        if (auto speed = parse_real(value, MinSpeed, MaxSpeed))
            settings.speed = *speed;
        else
            problems.push_back(problem("TESSERA_SPEED", value,
                                       "a number from " + number_text(MinSpeed) + " to " + number_text(MaxSpeed),
                                       number_text(settings.speed)));
    }
    // An empty path means the same as no variable: the default target.
    if (const char* value = lookup("TESSERA_PRINTER"); value && *value) settings.printer_path = value;
    if (const char* value = lookup("TESSERA_RECORD"); value && *value) settings.record_path = value;

    // The two variables are read together; companion_choice may add its own lines to problems.
    const tessera::frontends::CompanionChoice companion =
        tessera::frontends::companion_choice(lookup("TESSERA_COMPANION"), lookup("TESSERA_SHUFFLE"), problems);
    settings.companion = companion.on;
    settings.shuffle_seed = companion.shuffle_seed;
    settings.gamepad = tessera::frontends::gamepad_choice(lookup("TESSERA_GAMEPAD"), problems);
    // "builtin" is the one word set apart. Any other non-empty value is taken as a picture path,
    // and an empty value changes nothing.
    if (const char* value = lookup("TESSERA_PICTURE"); value && *value) {
        if (std::string_view(value) == "builtin")
            settings.built_in_pictures = true;
        else
            settings.own_picture_path = value;
    }
    return parsed;
}

}  // namespace tessera::desktop
