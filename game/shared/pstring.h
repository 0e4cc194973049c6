// The game's string: length-prefixed, at most 255 characters. Anything that
// would make it longer is cut at 255, which is how captions, menu texts, the
// sound queue and the diagnostic strings behave.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class PString {
public:
    static constexpr int MaxLength = 255;

    constexpr PString() = default;
    constexpr PString(std::string_view text) { assign(text); }  // NOLINT: strings convert freely, as in the game
    constexpr PString(const char* text) : PString(std::string_view(text)) {}  // NOLINT

    constexpr void assign(std::string_view text) {
        length_ = static_cast<uint8_t>(text.size() > MaxLength ? MaxLength : text.size());
        for (int i = 0; i < length_; ++i) chars_[i] = text[i];
    }

    constexpr int length() const { return length_; }
    constexpr bool empty() const { return length_ == 0; }
    constexpr std::string_view view() const { return {chars_.data(), length_}; }

    // Characters are numbered from 1, as the game counts them.
    constexpr char at(int position) const { return chars_[position - 1]; }
    constexpr void set_at(int position, char c) { chars_[position - 1] = c; }

    // Appends, cutting at 255 characters.
    constexpr PString& operator+=(std::string_view text) {
        for (char c : text) {
            if (length_ == MaxLength) break;
            chars_[length_++] = c;
        }
        return *this;
    }
    constexpr PString& operator+=(char c) { return *this += std::string_view(&c, 1); }
    friend constexpr PString operator+(PString a, std::string_view b) { return a += b; }
    friend constexpr PString operator+(PString a, const PString& b) { return a += b.view(); }

    // Removes `count` characters from `position` on (1-based), as far as there are any.
    constexpr void erase(int position, int count) {
        if (position < 1 || position > length_ || count <= 0) return;
        int end = position - 1 + count;
        if (end > length_) end = length_;
        int removed = end - (position - 1);
        for (int i = position - 1; i + removed < length_; ++i) chars_[i] = chars_[i + removed];
        length_ = static_cast<uint8_t>(length_ - removed);
    }
    // Position (1-based) of the first occurrence of `c`, 0 when there is none.
    constexpr int find(char c) const {
        for (int i = 0; i < length_; ++i)
            if (chars_[i] == c) return i + 1;
        return 0;
    }

    friend constexpr bool operator==(const PString& a, const PString& b) { return a.view() == b.view(); }
    friend constexpr bool operator==(const PString& a, std::string_view b) { return a.view() == b; }
    friend constexpr bool operator==(const PString& a, const char* b) { return a.view() == std::string_view(b); }

private:
    uint8_t length_ = 0;
    std::array<char, MaxLength> chars_{};
};
