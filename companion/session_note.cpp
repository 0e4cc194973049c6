#include "companion/session_note.h"

#include <charconv>

namespace tessera::companion {
namespace {

constexpr std::string_view Header = "tessera-session-note 1";
// More than any record or way could need; a longer line is no note of ours.
constexpr size_t LongestLine = 64 * 1024;
constexpr int64_t LongestTimeMs = int64_t{1} << 40;

std::string hex_of(std::string_view bytes) {
    constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += Digits[byte >> 4];
        text += Digits[byte & 0xF];
    }
    return text;
}

std::optional<std::string> bytes_of(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high << 4 | low);
    }
    return bytes;
}

std::string tiles_text(const std::vector<int>& tiles) {
    std::string text;
    for (const int tile : tiles) text += " " + std::to_string(tile);
    return text;
}

std::optional<int64_t> number_of(std::string_view word, int64_t high) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size() || value < 0 || value > high) return std::nullopt;
    return value;
}

// Tiles of a 5 x 5 board at most.
std::optional<std::vector<int>> tiles_of(std::string_view text) {
    std::vector<int> tiles;
    while (!text.empty()) {
        const size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        text.remove_prefix(start);
        const size_t end = std::min(text.find(' '), text.size());
        const std::optional<int64_t> tile = number_of(text.substr(0, end), 24);
        if (!tile || *tile == 0) return std::nullopt;
        tiles.push_back(static_cast<int>(*tile));
        text.remove_prefix(end);
    }
    return tiles;
}

}  // namespace

std::string format_session_note(const SessionNote& note) {
    return std::string(Header) + "\nrecord " + hex_of(note.record) + "\ntime_ms " + std::to_string(note.time_ms) +
           "\ncounts " + (note.counts ? "1" : "0") + "\nway" + tiles_text(note.way) + "\nredo" +
           tiles_text(note.redo) + "\n";
}

std::optional<SessionNote> parse_session_note(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // cut short
        if (end > LongestLine) return std::nullopt;
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (lines.size() != 6 || lines[0] != Header) return std::nullopt;
    auto after = [&](size_t line, std::string_view key) -> std::optional<std::string_view> {
        const std::string_view got = lines[line];
        if (got.substr(0, key.size()) != key) return std::nullopt;
        std::string_view rest = got.substr(key.size());
        if (!rest.empty() && rest.front() != ' ') return std::nullopt;
        if (!rest.empty()) rest.remove_prefix(1);
        return rest;
    };
    const auto record = after(1, "record"), elapsed = after(2, "time_ms"), counts = after(3, "counts");
    const auto way = after(4, "way"), redo = after(5, "redo");
    if (!record || !elapsed || !counts || !way || !redo) return std::nullopt;
    SessionNote note;
    const std::optional<std::string> bytes = bytes_of(*record);
    const std::optional<int64_t> ms = number_of(*elapsed, LongestTimeMs);
    const std::optional<int64_t> flag = number_of(*counts, 1);
    std::optional<std::vector<int>> way_tiles = tiles_of(*way), redo_tiles = tiles_of(*redo);
    if (!bytes || !ms || !flag || !way_tiles || !redo_tiles) return std::nullopt;
    note.record = *bytes;
    note.time_ms = *ms;
    note.counts = *flag == 1;
    note.way = std::move(*way_tiles);
    note.redo = std::move(*redo_tiles);
    return note;
}

}  // namespace tessera::companion
