// The runner's command line: defaults, every option, and the refusals.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "frontends/headless/options.h"

namespace tessera::headless {
namespace {

// Builds an argv whose element zero is a program name, then the test's words in order, so
// parse({"--no-sound"}) passes argc 2; the Defaults test shows that the name is taken neither as
// an option nor as a game argument.
Options parse(std::initializer_list<const char*> arguments) {
    std::vector<const char*> argv{"tessera-headless"};
    argv.insert(argv.end(), arguments);
    return parse_options(static_cast<int>(argv.size()), argv.data());
}

// The memory figures are compared with a default-constructed kit::core::Settings rather than fixed
// numbers, so this test follows whatever that struct holds; the fixed defaults checked here are
// noon, a ten-second grace, and no script or printer path.
TEST(Options, Defaults) {
    Options options = parse({});
    kit::core::Settings machine;
    EXPECT_EQ(options.script_path, "");
    EXPECT_TRUE(options.settings.mouse_present);
    EXPECT_TRUE(options.settings.sound_present);
    EXPECT_EQ(options.settings.free_conventional, machine.free_conventional);
    EXPECT_EQ(options.settings.free_ems, machine.free_ems);
    EXPECT_EQ(options.settings.free_xms, machine.free_xms);
    EXPECT_EQ(options.settings.free_disk, machine.free_disk);
    EXPECT_EQ(options.start_time.hour, 12);
    EXPECT_EQ(options.start_time.minute, 0);
    EXPECT_EQ(options.printer_path, "");
    EXPECT_EQ(options.grace_ms, 10'000);
    EXPECT_FALSE(options.companion);
    EXPECT_FALSE(options.records_given);
    EXPECT_FALSE(options.shuffle_seeded);
    EXPECT_TRUE(options.game_arguments.empty());
}

// "4294967295" is the largest value a 32-bit unsigned seed can hold; "4294967296" appears among
// the refused cases as one past it.
TEST(Options, TheCompanionAndTheShuffle) {
    Options options = parse({"--companion", "--records", "r.txt", "--shuffle", "4294967295"});
    EXPECT_TRUE(options.companion);
    EXPECT_TRUE(options.records_given);
    EXPECT_EQ(options.records_path, "r.txt");
    EXPECT_TRUE(options.shuffle_seeded);
    EXPECT_FALSE(options.shuffle_fresh);
    EXPECT_EQ(options.shuffle_seed, 4294967295u);

    // "--records=none" still counts as given but leaves the path empty, and "fresh" sets
    // shuffle_fresh where a number would set the seed.
    options = parse({"--companion", "--records=none", "--shuffle=fresh"});
    EXPECT_TRUE(options.records_given);
    EXPECT_EQ(options.records_path, "");
    EXPECT_TRUE(options.shuffle_fresh);

    // Without --records the user's state folder is used.
    EXPECT_FALSE(parse({"--companion"}).records_given);
}

// Every option is given in its separate-value form. "ems=none" only has to make free_ems negative.
// "2" and "x" become game arguments because "2" is the first word that is not an option.
TEST(Options, EveryOption) {
    Options options = parse({"--script", "s.txt", "--no-mouse", "--no-sound", "--time", "23:59:58.07",
                             "--printer", "lpt.out", "--memory", "conventional=1000,ems=none,xms=65536,disk=0",
                             "--sound-log", "sounds.log", "--text", "screen.txt", "--grace", "250", "2", "x"});
    EXPECT_EQ(options.script_path, "s.txt");
    EXPECT_FALSE(options.settings.mouse_present);
    EXPECT_FALSE(options.settings.sound_present);
    EXPECT_EQ(options.start_time.hour, 23);
    EXPECT_EQ(options.start_time.minute, 59);
    EXPECT_EQ(options.start_time.second, 58);
    EXPECT_EQ(options.start_time.hundredths, 7);
    EXPECT_EQ(options.printer_path, "lpt.out");
    EXPECT_EQ(options.settings.free_conventional, 1000);
    EXPECT_LT(options.settings.free_ems, 0);
    EXPECT_EQ(options.settings.free_xms, 65536);
    EXPECT_EQ(options.settings.free_disk, 0);
    EXPECT_EQ(options.sound_log_path, "sounds.log");
    EXPECT_EQ(options.text_path, "screen.txt");
    EXPECT_EQ(options.grace_ms, 250);
    EXPECT_EQ(options.game_arguments, (std::vector<std::string>{"2", "x"}));
}

// The value is everything after the first equals sign, so "--memory=ems=16384" hands "ems=16384"
// to the memory parser, and "-" is accepted as a script path.
TEST(Options, ValuesAfterAnEqualsSign) {
    Options options = parse({"--script=-", "--grace=0", "--memory=ems=16384"});
    EXPECT_EQ(options.script_path, "-");
    EXPECT_EQ(options.grace_ms, 0);
    EXPECT_EQ(options.settings.free_ems, 16384);
}

// A later --printer replaces an earlier one, and "fail" leaves printer_path empty, the same as
// giving no printer at all.
TEST(Options, PrinterFailIsTheDefault) {
    EXPECT_EQ(parse({"--printer", "out.prn", "--printer", "fail"}).printer_path, "");
}

// "--" itself is dropped and every word after it is passed on, even "--no-mouse". Without "--",
// option parsing stops at the first non-option, so the "--no-mouse" after "3" has no effect. A
// single-dash word like "-7" counts as a game argument.
TEST(Options, GameArgumentsStartAfterDoubleDashOrAtTheFirstNonOption) {
    EXPECT_EQ(parse({"--no-sound", "--", "--no-mouse", "3"}).game_arguments,
              (std::vector<std::string>{"--no-mouse", "3"}));
    Options options = parse({"3", "--no-mouse"});
    EXPECT_TRUE(options.settings.mouse_present);
    EXPECT_EQ(options.game_arguments, (std::vector<std::string>{"3", "--no-mouse"}));
    EXPECT_EQ(parse({"-7"}).game_arguments, (std::vector<std::string>{"-7"}));
}

// One refused command line and a fragment of the message it must produce; the fragment is matched
// as a substring, so the wording around it may change.
struct BadOptions {
    std::vector<const char*> arguments;
    const char* message_part;
};

class RefusedOptions : public testing::TestWithParam<BadOptions> {};

// Builds argv itself instead of calling parse, because parse takes an initializer_list that cannot
// be built from the stored vector. Reaching FAIL means the line was accepted. An exception other
// than UsageError is not caught and fails the test.
TEST_P(RefusedOptions, SayWhy) {
    std::vector<const char*> argv{"tessera-headless"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    try {
        parse_options(static_cast<int>(argv.size()), argv.data());
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message_part), std::string::npos)
            << "message: " << error.what();
    }
}

// --time needs two-digit hour, minute and second fields plus hundredths, with hour below 24 and
// the others below 60. Switches such as --no-mouse and --companion refuse "=value", and --records
// is refused without --companion. Memory values must fit in 32 bits, so "xms=4294967296" fails. A
// trailing comma yields an empty item, which is refused as not K=V.
INSTANTIATE_TEST_SUITE_P(
    Options, RefusedOptions,
    testing::Values(BadOptions{{"--bogus"}, "unknown option '--bogus'"},
                    BadOptions{{"--script"}, "--script needs a value"},
                    BadOptions{{"--script="}, "empty"},
                    BadOptions{{"--no-mouse=1"}, "--no-mouse takes no value"},
                    BadOptions{{"--grace", "soon"}, "--grace: 'soon'"},
                    BadOptions{{"--grace", "-1"}, "--grace"},
                    BadOptions{{"--grace", "99999999999"}, "--grace"},
                    BadOptions{{"--time", "12:00:00"}, "--time: '12:00:00'"},
                    BadOptions{{"--time", "24:00:00.00"}, "--time"},
                    BadOptions{{"--time", "12:60:00.00"}, "--time"},
                    BadOptions{{"--time", "12:00:60.00"}, "--time"},
                    BadOptions{{"--time", "1:00:00.00"}, "--time"},
                    BadOptions{{"--time", "12-00-00.00"}, "--time"},
                    BadOptions{{"--memory", "ems"}, "'ems' is not K=V"},
                    BadOptions{{"--memory", "high=5"}, "unknown memory kind 'high'"},
                    BadOptions{{"--memory", "ems=lots"}, "ems='lots'"},
                    BadOptions{{"--memory", "ems=-5"}, "ems='-5'"},
                    BadOptions{{"--memory", "xms=4294967296"}, "xms="},
                    BadOptions{{"--memory", "ems=5,"}, "'' is not K=V"},
                    BadOptions{{"--memory", "disk="}, "disk=''"},
                    BadOptions{{"--companion=yes"}, "--companion takes no value"},
                    BadOptions{{"--records", "r.txt"}, "--records is the companion's"},
                    BadOptions{{"--companion", "--records"}, "--records needs a value"},
                    BadOptions{{"--shuffle", "new"}, "--shuffle: 'new'"},
                    BadOptions{{"--shuffle", "-1"}, "--shuffle: '-1'"},
                    BadOptions{{"--shuffle", "4294967296"}, "--shuffle"}));

}  // namespace
}  // namespace tessera::headless
