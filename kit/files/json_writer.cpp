#include "kit/files/json_writer.h"

#include <cassert>

namespace tessera::files {
namespace {

constexpr char Hex[] = "0123456789abcdef";
constexpr std::string_view Replacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

void escape_byte(std::string& out, unsigned char byte) {
    switch (byte) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default:
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
    }
}

bool needs_escape(unsigned char byte) { return byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\'; }

// The bytes of the sequence that begins `text`: well-formed UTF-8 (Unicode's
// table of well-formed byte sequences) when `well_formed`, else the longest
// start of one that is cut short or broken, at least the first byte: one
// U+FFFD stands for each such piece, as Unicode recommends.
size_t sequence_length(std::string_view text, bool& well_formed) {
    const auto lead = static_cast<unsigned char>(text[0]);
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    size_t length;
    if (lead < 0x80) {
        well_formed = true;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong form
        if (lead == 0xED) high = 0x9F;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong form
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        well_formed = false;  // a continuation byte alone, or a byte UTF-8 never uses
        return 1;
    }
    size_t taken = 1;
    for (; taken < length && taken < text.size(); ++taken) {
        const auto byte = static_cast<unsigned char>(text[taken]);
        if (byte < low || byte > high) break;
        low = 0x80, high = 0xBF;
    }
    well_formed = taken == length;
    return taken;
}

}  // namespace

JsonWriter& JsonWriter::begin_object() { return begin(true, '{'); }
JsonWriter& JsonWriter::end_object() { return end('}'); }
JsonWriter& JsonWriter::begin_array() { return begin(false, '['); }
JsonWriter& JsonWriter::end_array() { return end(']'); }

JsonWriter& JsonWriter::key(std::string_view name) {
    assert(!levels_.empty() && levels_.back().object);
    Level& level = levels_.back();
    if (!level.empty) out_ += ',';
    level.empty = false;
    new_line(levels_.size());
    escaped(name, false);
    out_ += indent_ > 0 ? ": " : ":";
    return *this;
}

JsonWriter& JsonWriter::number(int64_t value) {
    before_value();
    out_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    before_value();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::text(std::string_view utf8) {
    before_value();
    escaped(utf8, false);
    return *this;
}

JsonWriter& JsonWriter::bytes(std::string_view eight_bit) {
    before_value();
    escaped(eight_bit, true);
    return *this;
}

// An element of an array goes on after a comma; a member's value follows
// its key.
void JsonWriter::before_value() {
    if (levels_.empty() || levels_.back().object) return;
    Level& level = levels_.back();
    if (!level.empty) out_ += ',';
    level.empty = false;
    new_line(levels_.size());
}

JsonWriter& JsonWriter::begin(bool object, char bracket) {
    before_value();
    out_ += bracket;
    levels_.push_back(Level{object});
    return *this;
}

JsonWriter& JsonWriter::end(char bracket) {
    assert(!levels_.empty() && levels_.back().object == (bracket == '}'));
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    if (!empty) new_line(levels_.size());
    out_ += bracket;
    return *this;
}

void JsonWriter::new_line(size_t depth) {
    if (indent_ <= 0) return;
    out_ += '\n';
    out_.append(depth * static_cast<size_t>(indent_), ' ');
}

void JsonWriter::escaped(std::string_view text, bool eight_bit) {
    out_ += '"';
    size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80 || eight_bit) {
            if (needs_escape(byte) || byte >= 0x80) escape_byte(out_, byte);
            else out_ += static_cast<char>(byte);
            ++at;
            continue;
        }
        bool well_formed = false;
        const size_t length = sequence_length(text.substr(at), well_formed);
        if (well_formed) out_.append(text.substr(at, length));
        else out_ += Replacement;
        at += length;
    }
    out_ += '"';
}

}  // namespace tessera::files
