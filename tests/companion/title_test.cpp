// The window's title, in each of its forms.
#include <gtest/gtest.h>

#include "companion/title.h"

namespace {

using namespace tessera::companion;

// picture_name knows pictures 1 to 3 and falls back to "picture N" for any other number.
// difficulty_name is keyed by board side, so side 4 reads "Hard". moves_text uses the singular
// only for exactly 1.
TEST(Title, Pieces) {
    EXPECT_EQ(picture_name(1), "Earth");
    EXPECT_EQ(picture_name(2), "Rocks");
    EXPECT_EQ(picture_name(3), "Grass");
    EXPECT_EQ(picture_name(0), "picture 0");
    EXPECT_EQ(difficulty_name(3), "Easy");
    EXPECT_EQ(difficulty_name(4), "Hard");
    EXPECT_EQ(difficulty_name(5), "Mind Boggling");
    EXPECT_EQ(moves_text(0), "0 moves");
    EXPECT_EQ(moves_text(1), "1 move");
    EXPECT_EQ(moves_text(34), "34 moves");
    // clock_text drops the part of a second, so 125'999 ms is 125 s, or "2:05". Hours appear only
    // from 3'600'000 ms on, and 36'061'000 ms is 10 h 1 min 1 s, giving "10:01:01". A negative
    // time reads as "0:00".
    const std::pair<int64_t, const char*> clocks[] = {
        {0, "0:00"},          {999, "0:00"},          {1000, "0:01"},        {125'999, "2:05"},
        {3'599'999, "59:59"}, {3'600'000, "1:00:00"}, {36'061'000, "10:01:01"}, {-5, "0:00"},
    };
    for (const auto& [ms, text] : clocks) EXPECT_EQ(clock_text(ms), text) << ms;
}

// `name` becomes the instance's test-name suffix, so it must be letters, digits and underscores
// only.
struct TitleCase {
    const char* name;
    TitleFacts facts;
    std::string title;
};

class TitleTable : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTable, Reads) { EXPECT_EQ(title_text(GetParam().facts), GetParam().title); }

// Every case gets picture 2 on side 4, so each title with a game starts "Tessera - Rocks, Hard".
// With no `best` passed, the won title shows no best part.
TitleFacts facts(bool showing, bool won, bool thinking, int moves, int64_t ms, std::optional<Best> best = {},
                 Improvement improved = {}) {
    TitleFacts f;
    f.showing = showing, f.won = won, f.thinking = thinking;
    f.picture = 2, f.side = 4, f.moves = moves, f.time_ms = ms;
    f.best = best, f.improved = improved;
    return f;
}

// Each helper changes one fact on a copy, so the helpers can be nested around facts().
TitleFacts near_shortest(TitleFacts f) {
    f.near_shortest = true;
    return f;
}

TitleFacts shortest(TitleFacts f, int moves, bool known) {
    f.shortest_moves = moves;
    f.shortest_known = known;
    return f;
}

TitleFacts named(TitleFacts f, std::string name) {
    f.picture_name = std::move(name);
    return f;
}

// `characters` of two three-byte characters in turn.
std::string long_name(int characters) {
    std::string name;
    // Each of these characters takes three bytes in UTF-8, so 70 characters are 210 bytes. The cut
    // case shows the title keeps 64 characters, not 64 bytes, and never splits one.
    for (int i = 0; i < characters; ++i) name += i % 2 == 0 ? "\u65E5" : "\u672C";
    return name;
}

TitleFacts busy(TitleFacts f) {
    f.records_busy = true;
    return f;
}

// The cases cover no game, play, thinking, wins with and without records, own pictures (controls
// shown as U+FFFD, long names cut), busy records and the shortest-path forms. When records are
// busy, only the shortest count and the notice follow the result.
INSTANTIATE_TEST_SUITE_P(
    Forms, TitleTable,
    ::testing::Values(
        TitleCase{"no_game", facts(false, false, false, 0, 0), "Tessera"},
        TitleCase{"playing", facts(true, false, false, 34, 125'000), "Tessera - Rocks, Hard - 34 moves - 2:05"},
        TitleCase{"thinking", facts(true, false, true, 1, 5'000), "Tessera - Rocks, Hard - 1 move - 0:05 - thinking"},
        TitleCase{"won", facts(true, true, false, 34, 125'000, Best{30, 108'000}),
                  "Tessera - Rocks, Hard - solved in 34 moves, 2:05 - best 30 moves, 1:48"},
        TitleCase{"won_records", facts(true, true, false, 28, 100'000, Best{28, 100'000}, Improvement{true, true}),
                  "Tessera - Rocks, Hard - solved in 28 moves, 1:40 - best 28 moves (new), 1:40 (new)"},
        TitleCase{"won_no_records_kept", facts(true, true, false, 28, 100'000),
                  "Tessera - Rocks, Hard - solved in 28 moves, 1:40"},
        TitleCase{"own_picture", named(facts(true, false, false, 12, 40'000), "beach.jpg"),
                  "Tessera - beach.jpg, Hard - 12 moves - 0:40"},
        TitleCase{"own_picture_with_controls", named(facts(true, false, false, 1, 0), "ctl\x1b[31mred\nnew\rline\a.png"),
                  "Tessera - ctl\uFFFD[31mred\uFFFDnew\uFFFDline\uFFFD.png, Hard - 1 move - 0:00"},
        // 64 characters of the name, then the ellipsis.
        TitleCase{"own_picture_cut", named(facts(true, false, false, 1, 0), long_name(70) + ".png"),
                  "Tessera - " + long_name(64) + "\u2026, Hard - 1 move - 0:00"},
        TitleCase{"won_records_busy", busy(shortest(facts(true, true, false, 28, 100'000), 22, true)),
                  "Tessera - Rocks, Hard - solved in 28 moves, 1:40 - shortest 22 - records not kept: another "
                  "Tessera is writing them"},
        TitleCase{"near_shortest_hint", near_shortest(facts(true, false, false, 3, 9'000)),
                  "Tessera - Rocks, Hard - 3 moves - 0:09 - near-shortest"},
        TitleCase{"won_shortest_known", shortest(facts(true, true, false, 34, 125'000, Best{30, 108'000}), 22, true),
                  "Tessera - Rocks, Hard - solved in 34 moves, 2:05 - shortest 22 - best 30 moves, 1:48"},
        TitleCase{"won_shortest_found", shortest(facts(true, true, false, 34, 125'000), 22, false),
                  "Tessera - Rocks, Hard - solved in 34 moves, 2:05 - 22 or fewer"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

}  // namespace
