// JSON text written as it goes: the one writer of every JSON the programs
// give out (the headless runner's dumps, the page's read-back and status, the
// companion's status). Whatever bytes its strings hold, the text is valid JSON.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessera::files {

class JsonWriter {
public:
    // `indent` 0 writes everything on one line; more puts each member and
    // element on a line of its own, that many spaces deeper a level.
    explicit JsonWriter(int indent = 0) : indent_(indent) {}

    // Every object and array begun is ended, innermost first; inside an
    // object each value comes after its key().
    JsonWriter& begin_object();
    JsonWriter& end_object();
    JsonWriter& begin_array();
    JsonWriter& end_array();
    // The name of the object member whose value comes next; escaped as text().
    JsonWriter& key(std::string_view name);

    JsonWriter& number(int64_t value);
    JsonWriter& boolean(bool value);
    // Text meant as UTF-8 (a file's name, a title): control characters are
    // escaped, and each piece of it that is not well-formed UTF-8 (a name
    // in another encoding, a cut sequence) becomes one U+FFFD.
    JsonWriter& text(std::string_view utf8);
    // Bytes of the game's own 8-bit characters (code page 437): each byte
    // outside printable ASCII is written as \u00XX of its own value, so that
    // a reader gets back exactly the bytes the game holds, one code point a
    // byte. Reading them as code page 437 is the reader's part: the dump
    // promises the game's bytes, not how they looked.
    JsonWriter& bytes(std::string_view eight_bit);

    // The text written so far: whole JSON once every level is ended.
    const std::string& str() const { return out_; }

private:
    struct Level {
        bool object;
        bool empty = true;
    };
    void before_value();
    JsonWriter& begin(bool object, char bracket);
    JsonWriter& end(char bracket);
    void new_line(size_t depth);
    void escaped(std::string_view text, bool eight_bit);

    std::string out_;
    std::vector<Level> levels_;
    int indent_;
};

}  // namespace tessera::files
