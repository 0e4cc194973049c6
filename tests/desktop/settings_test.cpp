// The TESSERA_* variables: values understood, and defaults with a message.
#include "frontends/desktop/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using tessera::desktop::parse_settings;
using tessera::desktop::ParsedSettings;

// Serves parse_settings from a map: a name not in the map answers null, while a name mapped to ""
// answers an empty string, so unset and empty stay two cases. The pointers come from the map's own
// strings, which outlive the call.
ParsedSettings parse(const std::map<std::string, std::string>& environment) {
    return parse_settings([&](const char* name) -> const char* {
        auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    });
}

// With nothing set: scale 3, a window, 4:3, normal speed, sound and gamepad on, no printer or
// record path, and no problems.
TEST(Settings, DefaultsWithNothingSet) {
    ParsedSettings parsed = parse({});
    EXPECT_TRUE(parsed.problems.empty());
    EXPECT_EQ(parsed.settings.window_scale, 3);
    EXPECT_FALSE(parsed.settings.start_fullscreen);
    EXPECT_TRUE(parsed.settings.four_by_three);
    EXPECT_DOUBLE_EQ(parsed.settings.speed, 1.0);
    EXPECT_TRUE(parsed.settings.sound_present);
    EXPECT_FALSE(parsed.settings.printer_path);
    EXPECT_FALSE(parsed.settings.record_path);
    EXPECT_TRUE(parsed.settings.gamepad);
}

TEST(Settings, ReadsEveryVariable) {
    // Every variable is set away from its default, so a value read into the wrong field would
    // show.
    ParsedSettings parsed = parse({{"TESSERA_SCALE", "2"},
                                   {"TESSERA_FULLSCREEN", "1"},
                                   {"TESSERA_ASPECT", "0"},
                                   {"TESSERA_SPEED", "2.5"},
                                   {"TESSERA_SOUND", "0"},
                                   {"TESSERA_PRINTER", "/tmp/printer out.txt"},
                                   {"TESSERA_RECORD", "run.txt"},
                                   {"TESSERA_GAMEPAD", "0"}});
    EXPECT_TRUE(parsed.problems.empty());
    EXPECT_EQ(parsed.settings.window_scale, 2);
    EXPECT_TRUE(parsed.settings.start_fullscreen);
    EXPECT_FALSE(parsed.settings.four_by_three);
    EXPECT_DOUBLE_EQ(parsed.settings.speed, 2.5);
    EXPECT_FALSE(parsed.settings.sound_present);
    // The path is kept whole, space included.
    EXPECT_EQ(parsed.settings.printer_path, "/tmp/printer out.txt");
    EXPECT_EQ(parsed.settings.record_path, "run.txt");
    EXPECT_FALSE(parsed.settings.gamepad);
}

// One bad value: the variable, its text, and the whole line expected back, word for word.
struct BadCase {
    const char* name;
    const char* value;
    const char* message;
};

// Each bad value gives one line quoting it and naming the default used, and leaves every setting
// at its default. TESSERA_SCALE rejects 0 and 17 as outside 1 to 16, "2x" for its trailing text,
// "", "-2" and a 20-digit number. TESSERA_SPEED rejects 0, negatives, "1e999", "inf", "nan" and
// words, so only finite values from 0.01 to 100 pass.
TEST(Settings, BadValuesAreReportedAndDefaulted) {
    const BadCase cases[] = {
        {"TESSERA_SCALE", "0", "tessera: TESSERA_SCALE=\"0\" is not a whole number from 1 to 16; using 3"},
        {"TESSERA_SCALE", "17", "tessera: TESSERA_SCALE=\"17\" is not a whole number from 1 to 16; using 3"},
        {"TESSERA_SCALE", "2x", "tessera: TESSERA_SCALE=\"2x\" is not a whole number from 1 to 16; using 3"},
        {"TESSERA_SCALE", "", "tessera: TESSERA_SCALE=\"\" is not a whole number from 1 to 16; using 3"},
        {"TESSERA_SCALE", "-2", "tessera: TESSERA_SCALE=\"-2\" is not a whole number from 1 to 16; using 3"},
        {"TESSERA_SCALE", "99999999999999999999",
         "tessera: TESSERA_SCALE=\"99999999999999999999\" is not a whole number from 1 to 16; using 3"},
        {"TESSERA_FULLSCREEN", "maybe", "tessera: TESSERA_FULLSCREEN=\"maybe\" is not 0 or 1; using 0"},
        {"TESSERA_ASPECT", "4:3", "tessera: TESSERA_ASPECT=\"4:3\" is not 0 or 1; using 1"},
        {"TESSERA_SOUND", "2", "tessera: TESSERA_SOUND=\"2\" is not 0 or 1; using 1"},
        {"TESSERA_GAMEPAD", "pad", "tessera: TESSERA_GAMEPAD=\"pad\" is not 0 or 1; using 1"},
        {"TESSERA_SPEED", "0", "tessera: TESSERA_SPEED=\"0\" is not a number from 0.01 to 100; using 1"},
        {"TESSERA_SPEED", "-2", "tessera: TESSERA_SPEED=\"-2\" is not a number from 0.01 to 100; using 1"},
        {"TESSERA_SPEED", "1e999", "tessera: TESSERA_SPEED=\"1e999\" is not a number from 0.01 to 100; using 1"},
        {"TESSERA_SPEED", "inf", "tessera: TESSERA_SPEED=\"inf\" is not a number from 0.01 to 100; using 1"},
        {"TESSERA_SPEED", "nan", "tessera: TESSERA_SPEED=\"nan\" is not a number from 0.01 to 100; using 1"},
        {"TESSERA_SPEED", "fast", "tessera: TESSERA_SPEED=\"fast\" is not a number from 0.01 to 100; using 1"},
    };
    for (const BadCase& c : cases) {
        // Each case sets only its own variable.
        ParsedSettings parsed = parse({{c.name, c.value}});
        ASSERT_EQ(parsed.problems.size(), 1u) << c.name << "=" << c.value;
        EXPECT_EQ(parsed.problems[0], c.message);
        // The comparison is with a parse of nothing rather than fixed values, so the check follows
        // the defaults wherever they are set.
        ParsedSettings defaults = parse({});
        EXPECT_EQ(parsed.settings.window_scale, defaults.settings.window_scale);
        EXPECT_EQ(parsed.settings.start_fullscreen, defaults.settings.start_fullscreen);
        EXPECT_EQ(parsed.settings.four_by_three, defaults.settings.four_by_three);
        EXPECT_EQ(parsed.settings.sound_present, defaults.settings.sound_present);
        EXPECT_EQ(parsed.settings.gamepad, defaults.settings.gamepad);
        EXPECT_DOUBLE_EQ(parsed.settings.speed, defaults.settings.speed);
    }
}

// Switches take words as well as 0 and 1, in any case and with blanks around: "off" is false and "
// YES " true. A number may have a leading blank, though "2x" above shows that trailing text is
// refused.
TEST(Settings, SwitchWordsAndBlanksAreUnderstood) {
    EXPECT_FALSE(parse({{"TESSERA_SOUND", "off"}}).settings.sound_present);
    EXPECT_TRUE(parse({{"TESSERA_FULLSCREEN", " YES "}}).settings.start_fullscreen);
    EXPECT_EQ(parse({{"TESSERA_SCALE", " 4"}}).settings.window_scale, 4);
}

// An empty path is no path and no problem, unlike an empty TESSERA_SCALE, which is reported.
TEST(Settings, EmptyPathsMeanTheDefaultTarget) {
    ParsedSettings parsed = parse({{"TESSERA_PRINTER", ""}, {"TESSERA_RECORD", ""}});
    EXPECT_TRUE(parsed.problems.empty());
    EXPECT_FALSE(parsed.settings.printer_path);
    EXPECT_FALSE(parsed.settings.record_path);
}

TEST(Settings, SeveralProblemsAreAllReported) {
    // "big" is no number and 1e9 is above 100, so there are two lines; TESSERA_ASPECT="1" is good
    // and is still taken.
    ParsedSettings parsed = parse({{"TESSERA_SCALE", "big"}, {"TESSERA_SPEED", "1e9"}, {"TESSERA_ASPECT", "1"}});
    EXPECT_EQ(parsed.problems.size(), 2u);
    EXPECT_TRUE(parsed.settings.four_by_three);
}

}  // namespace
