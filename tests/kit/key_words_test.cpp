// The PC keyboard's key words by key place, whatever front end reports the key.
#include "kit/core/key_words.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kit::core::bios_key_word;
using kit::core::KeyModifiers;
using kit::core::PcKey;

// One row of the table: the key by its place on the PC keyboard, the symbol the front end's layout
// gives it (0 for none), the modifiers held, and the 16-bit word expected; the name only labels a
// failure.
struct WordCase {
    const char* name;
    PcKey key;
    char layout_symbol;
    KeyModifiers modifiers;
    uint16_t word;
};

// Designated initialisers leave every other modifier false, so each constant holds just the keys
// its name lists and Plain holds none.
constexpr KeyModifiers Plain{};
constexpr KeyModifiers Shift{.shift = true};
constexpr KeyModifiers Caps{.caps_lock = true};
constexpr KeyModifiers Ctrl{.ctrl = true};
constexpr KeyModifiers Alt{.alt = true};
constexpr KeyModifiers CtrlShift{.shift = true, .ctrl = true};
constexpr KeyModifiers NumLock{.num_lock = true};
constexpr KeyModifiers NumLockShift{.shift = true, .num_lock = true};

// The words keep the key's place in the high byte and the character in the low one: z on the Y key
// gives 0x157A, 0x15 as for y and 0x7A for 'z', while keys that type no character, such as F1,
// have 0 there.
const WordCase Cases[] = {
    {"nothing for no key", PcKey::None, 'a', Plain, 0},
    {"esc", PcKey::Escape, 0, Plain, 0x011B},
    {"alt esc", PcKey::Escape, 0, Alt, 0x0100},
    // Without the layout's symbol the US keyboard's is typed.
    {"y on the US keyboard", PcKey::Y, 0, Plain, 0x1579},
    {"Y shifted on the US keyboard", PcKey::Y, 0, Shift, 0x1559},
    {"Y with caps lock", PcKey::Y, 0, Caps, 0x1559},
    {"z on the Y key of a German layout", PcKey::Y, 'z', Plain, 0x157A},
    {"ctrl z on that key", PcKey::Y, 'z', Ctrl, 0x151A},
    {"ctrl z", PcKey::Z, 0, Ctrl, 0x2C1A},
    {"ctrl shift z types ctrl y, for redo", PcKey::Z, 0, CtrlShift, 0x1519},
    {"ctrl shift y", PcKey::Y, 0, CtrlShift, 0x1519},
    {"a symbol outside ASCII falls back to the US one", PcKey::Semicolon, static_cast<char>(0xF6), Plain, 0x273B},
    {"shifted 1", PcKey::Digit1, 0, Shift, 0x0221},
    {"a layout's symbol is shifted as the US keyboard shifts it", PcKey::Digit7, '/', Shift, 0x083F},
    {"ctrl 2 is NUL", PcKey::Digit2, 0, Ctrl, 0x0300},
    {"ctrl 5 types nothing", PcKey::Digit5, 0, Ctrl, 0},
    {"alt 1", PcKey::Digit1, 0, Alt, 0x7800},
    {"F1", PcKey::F1, 0, Plain, 0x3B00},
    {"ctrl F10", PcKey::F10, 0, Ctrl, 0x6700},
    {"shift F12", PcKey::F12, 0, Shift, 0x8800},
    {"keypad 5 with num lock", PcKey::Keypad5, 0, NumLock, 0x4C35},
    {"keypad 5 with num lock and shift", PcKey::Keypad5, 0, NumLockShift, 0x4C00},
    {"keypad 5 with ctrl types nothing", PcKey::Keypad5, 0, Ctrl, 0},
    {"keypad enter", PcKey::KeypadEnter, 0, Plain, 0x1C0D},
    {"ctrl left", PcKey::Left, 0, Ctrl, 0x7300},
};

class KeyWordsByPlace : public testing::TestWithParam<WordCase> {};

TEST_P(KeyWordsByPlace, TypeThePcKeyboardsWord) {
    const WordCase& c = GetParam();
    EXPECT_EQ(bios_key_word(c.key, c.layout_symbol, c.modifiers), c.word) << c.name;
}

// Parameters are named by index, as case_0, case_1 and so on, since the case names hold spaces and
// punctuation that test names may not.
std::string Case_Name(const testing::TestParamInfo<WordCase>& info) { return "case_" + std::to_string(info.index); }
INSTANTIATE_TEST_SUITE_P(Table, KeyWordsByPlace, testing::ValuesIn(Cases), Case_Name);

}  // namespace
