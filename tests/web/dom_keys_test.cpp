// A browser's key events (KeyboardEvent.code and .key) as the PC keyboard's
// key words.
#include "frontends/web/dom_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using tessera::web::bios_key_word_for_event;
using tessera::web::pc_key_for_code;

// Short names for the modifier bits, so each row of the table below can combine them with | as the
// function under test expects, for example Caps | Shift.
constexpr uint32_t None = 0;
constexpr uint32_t Shift = tessera::web::ShiftBit;
constexpr uint32_t Ctrl = tessera::web::CtrlBit;
constexpr uint32_t Alt = tessera::web::AltBit;
constexpr uint32_t Caps = tessera::web::CapsLockBit;
constexpr uint32_t Num = tessera::web::NumLockBit;
constexpr uint32_t Meta = tessera::web::MetaBit;

// One expected translation: the page's code and key with the held modifiers go in, the 16-bit word
// comes out, and name is printed only when a row fails.
struct EventCase {
    const char* name;
    const char* code;
    const char* key;
    uint32_t modifiers;
    uint16_t word;
};

// Rows for one place share the high byte and differ in the low byte with the typed character, as
// KeyY gives 0x1579, 0x1559 and 0x157A. A word of 0 marks an event the table expects to produce no
// PC key.
const EventCase Cases[] = {
    {"esc", "Escape", "Escape", None, 0x011B},
    {"enter", "Enter", "Enter", None, 0x1C0D},
    {"keypad enter", "NumpadEnter", "Enter", None, 0x1C0D},
    {"space", "Space", " ", None, 0x3920},
    {"y", "KeyY", "y", None, 0x1579},
    {"Y with shift", "KeyY", "Y", Shift, 0x1559},
    {"Y with caps lock", "KeyY", "Y", Caps, 0x1559},
    {"y with caps lock and shift", "KeyY", "y", Caps | Shift, 0x1579},
    {"n", "KeyN", "n", None, 0x316E},
    // A German layout has z where the US keyboard has y: the character
    // follows the layout, the scan code the place.
    {"z on a German keyboard", "KeyY", "z", None, 0x157A},
    {"Z shifted on a German keyboard", "KeyY", "Z", Shift, 0x155A},
    {"a on the Q place of a French keyboard", "KeyQ", "a", None, 0x1061},
    {"digit 3", "Digit3", "3", None, 0x0433},
    {"shifted 3", "Digit3", "#", Shift, 0x0423},
    {"shifted slash", "Slash", "?", Shift, 0x353F},
    {"apostrophe", "Quote", "'", None, 0x2827},
    {"a dead key types the place's own character", "Quote", "Dead", None, 0x2827},
    {"ctrl c", "KeyC", "c", Ctrl, 0x2E03},
    {"alt x", "KeyX", "x", Alt, 0x2D00},
    {"up", "ArrowUp", "ArrowUp", None, 0x4800},
    {"ctrl right", "ArrowRight", "ArrowRight", Ctrl, 0x7400},
    {"delete", "Delete", "Delete", None, 0x5300},
    {"F1", "F1", "F1", None, 0x3B00},
    {"shift F10", "F10", "F10", Shift, 0x5D00},
    {"F12", "F12", "F12", None, 0x8600},
    {"F11 is the browser's", "F11", "F11", None, 0},
    {"keypad 7 with num lock", "Numpad7", "7", Num, 0x4737},
    {"keypad 7 without num lock is home", "Numpad7", "Home", None, 0x4700},
    {"keypad minus", "NumpadSubtract", "-", None, 0x4A2D},
    {"shift alone", "ShiftLeft", "Shift", Shift, 0},
    {"a key the PC lacks", "MediaPlayPause", "MediaPlayPause", None, 0},
    {"an unknown place", "", "x", None, 0},
    {"with the system key held it is the browser's", "KeyC", "c", Meta, 0},
};

// Runs the single test below once for every row of Cases.
class EventWords : public testing::TestWithParam<EventCase> {};

TEST_P(EventWords, TypeTheWordOfThePcKeyboard) {
    const EventCase& c = GetParam();
    // On failure the function is called a second time so the message shows the actual word in hex
    // beside the row's name.
    EXPECT_EQ(bios_key_word_for_event(c.code, c.key, c.modifiers), c.word)
        << c.name << ": got 0x" << std::hex << bios_key_word_for_event(c.code, c.key, c.modifiers);
}

// Names use the row index because gtest accepts only letters, digits and underscores in parameter
// names, and the rows' names contain spaces.
std::string Case_Name(const testing::TestParamInfo<EventCase>& info) { return "case_" + std::to_string(info.index); }
INSTANTIATE_TEST_SUITE_P(Table, EventWords, testing::ValuesIn(Cases), Case_Name);

// Every place the page may report maps to a key of its own: no two codes
// share one, so no key types another's word.
TEST(EventPlaces, EachCodeHasAKeyOfItsOwn) {
    // A sample of places across the main block, arrows, editing keys and keypad rather than every
    // code.
    const char* codes[] = {"Escape", "Digit1", "Digit0", "Minus", "Equal", "Backspace", "Tab", "KeyQ", "KeyP",
                           "BracketLeft", "BracketRight", "Enter", "KeyA", "KeyL", "Semicolon", "Quote",
                           "Backquote", "Backslash", "IntlBackslash", "KeyZ", "KeyM", "Comma", "Period", "Slash",
                           "Space", "F1", "F10", "F12", "Home", "ArrowUp", "PageUp", "ArrowLeft", "ArrowRight",
                           "End", "ArrowDown", "PageDown", "Insert", "Delete", "NumpadDivide", "NumpadMultiply",
                           "NumpadSubtract", "NumpadAdd", "NumpadEnter", "Numpad0", "Numpad9", "NumpadDecimal"};
    // insert returns false in second when the key is already present, which is how a shared key is
    // caught.
    std::set<kit::core::PcKey> seen;
    for (const char* code : codes) {
        kit::core::PcKey key = pc_key_for_code(code);
        // An unmapped code gives PcKey::None, and a second unmapped code then also fails the
        // uniqueness check.
        EXPECT_NE(key, kit::core::PcKey::None) << code;
        EXPECT_TRUE(seen.insert(key).second) << code << " shares its key";
    }
}

}  // namespace
