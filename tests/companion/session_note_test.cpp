// The note beside a saved session: read back as written, and anything else
// is no note at all (the loaded game then sets no record).
#include "companion/session_note.h"

#include <gtest/gtest.h>

namespace {

using namespace tessera::companion;

TEST(SessionNote, ReadsBackAsWritten) {
    SessionNote note;
    // The record holds raw bytes, including a zero and 0xff; building the string with an explicit
    // length of 4 keeps the zero byte that would otherwise end the literal.
    note.record = std::string("\x03\x00\x02\xff", 4);
    note.time_ms = 125'000;
    note.counts = false;
    note.way = {6, 5, 2};
    note.redo = {9};
    EXPECT_EQ(parse_session_note(format_session_note(note)), note);
    // A default note must also come back unchanged, so the empty record and empty move lists
    // survive the text form too.
    EXPECT_EQ(parse_session_note(format_session_note(SessionNote{})), SessionNote{});
}

TEST(SessionNote, AnythingElseIsNoNote) {
    SessionNote note;
    note.record = "ab";
    note.way = {1, 2};
    const std::string good = format_session_note(note);
    auto changed = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        // If `from` does not appear in `good`, find returns npos and replace throws
        // std::out_of_range. Every fragment below must therefore appear in the formatted note
        // exactly as written, e.g. "record 6162" for the record "ab".
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 1)},
        {"another version", changed("note 1", "note 2")},
        {"odd hex", changed("record 6162", "record 616")},
        {"not hex", changed("record 6162", "record 61zz")},
        {"a tile beyond a 5 x 5 board", changed("way 1 2", "way 1 25")},
        {"the gap as a tile", changed("way 1 2", "way 0 2")},
        {"a negative time", changed("time_ms 0", "time_ms -5")},
        {"counts not 0 or 1", changed("counts 1", "counts 2")},
        {"a line missing", changed("redo\n", "")},
        {"a line more", good + "more\n"},
    };
    // Each damaged text must give no note at all, never a partly read one; `what` names the case
    // that failed.
    for (const auto& c : cases) EXPECT_EQ(parse_session_note(c.text), std::nullopt) << c.what;
}

}  // namespace
