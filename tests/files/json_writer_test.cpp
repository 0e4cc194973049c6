// The one JSON writer: nesting and separators on one line and indented, and
// strings that stay valid JSON whatever bytes they hold: text as UTF-8 with
// each broken piece one U+FFFD, the game's 8-bit bytes one \u00XX each.
#include "kit/files/json_writer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <random>
#include <string>

namespace {

using tessera::files::JsonWriter;
using Json = nlohmann::json;

// Each helper writes one string value with a fresh writer and returns the JSON text, quotes
// included.
std::string text_of(std::string_view value) { return JsonWriter().text(value).str(); }
std::string bytes_of(std::string_view value) { return JsonWriter().bytes(value).str(); }

// U+FFFD, as the reader gives it back.
const std::string R = "\xEF\xBF\xBD";

// Case by case, a cut but well-begun sequence is one U+FFFD ("x\xE2\x82" gives "x" then one
// replacement), while a byte that cannot continue what came before stands alone: in "\xE0\x80\xAF"
// the 0x80 cannot follow 0xE0, so that is three replacements.
TEST(JsonWriter, TextIsEscapedAndEveryBrokenPieceOfUtf8IsOneReplacement) {
    const struct {
        const char* what;
        std::string in;
        std::string written;  // the JSON string, quotes and all
        std::string read;     // what a reader gets back
    } cases[] = {
        {"plain", "Tessera - Rocks", "\"Tessera - Rocks\"", "Tessera - Rocks"},
        {"empty", "", "\"\"", ""},
        {"quote and backslash", "a \"b\" \\c", "\"a \\\"b\\\" \\\\c\"", "a \"b\" \\c"},
        {"short escapes", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\"", "\b\f\n\r\t"},
        {"other control characters", std::string("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\\u007f\"",
         std::string("\x00\x01\x1f\x7f", 4)},
        {"two, three and four bytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"",
         "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"the last code point", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\"", "\xF4\x8F\xBF\xBF"},
        {"a Latin-1 name", "caf\xE9.png", "\"caf" + R + ".png\"", "caf" + R + ".png"},
        {"a continuation byte alone", "a\x80z", "\"a" + R + "z\"", "a" + R + "z"},
        {"a cut sequence at the end", "x\xE2\x82", "\"x" + R + "\"", "x" + R},
        {"a cut sequence before ASCII", "\xF0\x9F\x98!", "\"" + R + "!\"", R + "!"},
        {"a cut sequence before another", "\xE2\x82\xC3\xA9", "\"" + R + "\xC3\xA9\"", R + "\xC3\xA9"},
        {"an overlong slash", "\xC0\xAF", "\"" + R + R + "\"", R + R},
        {"an overlong three-byte form", "\xE0\x80\xAF", "\"" + R + R + R + "\"", R + R + R},
        {"a surrogate", "\xED\xA0\x80", "\"" + R + R + R + "\"", R + R + R},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"" + R + R + R + R + "\"", R + R + R + R},
        {"bytes UTF-8 never uses", "\xF5\xFF\xFE", "\"" + R + R + R + "\"", R + R + R},
    };
    // Each case is checked twice: the exact text written, and that nlohmann parses it back to the
    // expected string, which it refuses if the string is not valid UTF-8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string written = text_of(c.in);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(Json::parse(written).get<std::string>(), c.read);
    }
}

TEST(JsonWriter, EightBitBytesAreEachTheirOwnCodePoint) {
    const struct {
        const char* what;
        std::string in;
        std::string written;
    } cases[] = {
        {"printable ASCII", "Load Session@", "\"Load Session@\""},
        {"quote and backslash", "\"\\", "\"\\\"\\\\\""},
        {"control characters", "tab\there\x01", "\"tab\\there\\u0001\""},
        {"DEL and the high half", "\x7F\x80\xE9\xFF", "\"\\u007f\\u0080\\u00e9\\u00ff\""},
        {"bytes that would read as UTF-8 stay bytes", "\xC3\xA9", "\"\\u00c3\\u00a9\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bytes_of(c.in), c.written);
    }
}

// Any bytes at all: text() is JSON a strict reader takes (nlohmann refuses
// strings that are not UTF-8), and ASCII passes through unchanged; bytes()
// gives back every byte as the code point of its value.
TEST(JsonWriter, AnyBytesGiveValidJson) {
    // The fixed seed gives the same 2000 inputs on every run, so a failure can be repeated.
    std::mt19937 random(20240607);
    for (int round = 0; round < 2000; ++round) {
        std::string in(random() % 12, '\0');
        // One byte in four is taken from 0xC0 to 0xFF, the lead bytes, so that broken and valid
        // multi-byte sequences turn up often.
        for (char& c : in) c = static_cast<char>(random() % 4 == 0 ? 0xC0 + random() % 64 : random() % 256);
        const std::string as_text = text_of(in);
        Json read;
        // A throw here means text() wrote a string that is not valid UTF-8.
        ASSERT_NO_THROW(read = Json::parse(as_text)) << as_text;
        const std::string back = read.get<std::string>();
        // Only ASCII is compared, because replacements add non-ASCII bytes where non-ASCII input
        // was. An ASCII byte lost or added by a replacement would still show up here.
        std::string ascii_in, ascii_back;
        for (char c : in)
            if (static_cast<unsigned char>(c) < 0x80) ascii_in += c;
        for (char c : back)
            if (static_cast<unsigned char>(c) < 0x80) ascii_back += c;
        EXPECT_EQ(ascii_back, ascii_in) << as_text;

        // bytes() gives code points up to U+00FF, so the parsed string needs at most two-byte
        // decoding. For 0xE9 the reader returns C3 A9: (0xC3 & 0x1F) << 6 is 0xC0, and 0xA9 & 0x3F
        // is 0x29, together 0xE9.
        const std::u32string code_points = [&] {
            std::u32string points;
            const std::string utf8 = Json::parse(bytes_of(in)).get<std::string>();
            for (size_t i = 0; i < utf8.size(); ++i) {
                const auto b = static_cast<unsigned char>(utf8[i]);
                if (b < 0x80) points += char32_t(b);
                else points += char32_t(((b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
            }
            return points;
        }();
        // An equal count shows that no byte was merged or dropped, before each value is compared.
        ASSERT_EQ(code_points.size(), in.size());
        for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(code_points[i], char32_t(static_cast<unsigned char>(in[i])));
    }
}

// A dump's shape: members and elements in the order written, nested, empty
// ones closed at once.
void write_sample(JsonWriter& out) {
    out.begin_object();
    out.key("n").number(-12);
    // Calls chain, and the empty array nested in "list" is closed at once.
    out.key("list").begin_array().boolean(true).boolean(false).begin_array().end_array().end_array();
    // An empty object stays "{}" even when indented.
    out.key("none").begin_object().end_object();
    out.key("cells").begin_array().begin_object().key("X").number(79).key("s").text("a").end_object().end_array();
    out.end_object();
}

// With no indent given, nothing is written between tokens: no spaces and no newlines.
TEST(JsonWriter, OnOneLine) {
    JsonWriter out;
    write_sample(out);
    EXPECT_EQ(out.str(), R"({"n":-12,"list":[true,false,[]],"none":{},"cells":[{"X":79,"s":"a"}]})");
}

TEST(JsonWriter, Indented) {
    // An indent of 2 gives two spaces per level, ": " after each key, and no newline after the
    // last brace.
    JsonWriter out(2);
    write_sample(out);
    EXPECT_EQ(out.str(),
              "{\n"
              "  \"n\": -12,\n"
              "  \"list\": [\n"
              "    true,\n"
              "    false,\n"
              "    []\n"
              "  ],\n"
              "  \"none\": {},\n"
              "  \"cells\": [\n"
              "    {\n"
              "      \"X\": 79,\n"
              "      \"s\": \"a\"\n"
              "    }\n"
              "  ]\n"
              "}");
    // Both layouts parse to equal values, so indenting changes only whitespace.
    JsonWriter one_line;
    write_sample(one_line);
    EXPECT_EQ(Json::parse(out.str()), Json::parse(one_line.str()));
}

TEST(JsonWriter, KeysAreEscapedAsText) {
    JsonWriter out;
    out.begin_object().key("a\"\n\xFF").number(1).end_object();
    EXPECT_EQ(out.str(), "{\"a\\\"\\n" + R + "\":1}");
}

}  // namespace
