// Names the player gave, made fit to show: every control character and every
// byte outside valid UTF-8 replaced, and the cut at a number of characters
// that never splits one.
#include <gtest/gtest.h>

#include <string>

#include "kit/files/quoted.h"

namespace {

using tessera::files::shown_name;

const std::string R = "\xEF\xBF\xBD";  // U+FFFD
const std::string Ellipsis = "\xE2\x80\xA6";

struct NameCase {
    const char* what;
    std::string given;
    std::string shown;
};

class ShownName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ShownName, ReplacesWhatCannotBeShown) {
    EXPECT_EQ(shown_name(GetParam().given), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ShownName,
    ::testing::Values(
        NameCase{"plain", "beach.png", "beach.png"},
        NameCase{"terminal_codes", "ctl\x1b[31mred\nnew\rline\a.png", "ctl" + R + "[31mred" + R + "new" + R + "line" + R + ".png"},
        NameCase{"tab_nul_del", std::string("a\tb\0c\x7F" "d", 7), "a" + R + "b" + R + "c" + R + "d"},
        NameCase{"c1_controls", "x\xC2\x85y\xC2\x9B" "z", "x" + R + "y" + R + "z"},
        NameCase{"letters_of_every_length", "\xC3\x9C" "ber \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\xA7\xA9.jpg",
                 "\xC3\x9C" "ber \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\xA7\xA9.jpg"},
        NameCase{"no_break_space_stays", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
        NameCase{"stray_bytes", "a\xFF" "b\x80" "c", "a" + R + "b" + R + "c"},
        NameCase{"cut_short_at_the_end", "a\xE6\x97", "a" + R + R},
        NameCase{"overlong_slash", "a\xC0\xAF" "b", "a" + R + R + "b"},
        NameCase{"surrogate", "a\xED\xA0\x80" "b", "a" + R + R + R + "b"},
        NameCase{"past_the_last_code_point", "\xF4\x90\x80\x80", R + R + R + R}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.what); });

TEST(ShownNameCut, CutsByCharactersNeverInsideOne) {
    std::string sixty_four, seventy;
    for (int i = 0; i < 64; ++i) sixty_four += "\xE6\x97\xA5";  // three bytes each
    seventy = sixty_four;
    for (int i = 0; i < 6; ++i) seventy += "\xF0\x9F\xA7\xA9";  // four bytes each
    EXPECT_EQ(shown_name(sixty_four, 64), sixty_four);
    EXPECT_EQ(shown_name(seventy, 64), sixty_four + Ellipsis);
    // A cut after a few: the four-byte characters stay whole.
    EXPECT_EQ(shown_name("\xF0\x9F\xA7\xA9\xF0\x9F\xA7\xA9\xF0\x9F\xA7\xA9", 2),
              "\xF0\x9F\xA7\xA9\xF0\x9F\xA7\xA9" + Ellipsis);
    // A replaced byte is a character like any other.
    EXPECT_EQ(shown_name("\x1b\x1b\x1b", 2), R + R + Ellipsis);
    EXPECT_EQ(shown_name("", 64), "");
}

}  // namespace
