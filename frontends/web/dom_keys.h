// A browser's key events as the PC keyboard's key words. The browser names a
// key's place (KeyboardEvent.code, "KeyY") and what it typed
// (KeyboardEvent.key, "z" on a German keyboard); the place gives the scan
// code, the layout's character the character. No Emscripten in here: the
// native tests check it too.
#pragma once

#include <cstdint>
#include <string_view>

#include "frontends/web/page_contract.h"
#include "kit/core/key_words.h"

namespace tessera::web {

// The PC keyboard's key at the place a KeyboardEvent.code names, or
// PcKey::None for a place the PC keyboard lacks (and for "F11", which is the
// browser's full-screen key).
kit::core::PcKey pc_key_for_code(std::string_view code);

// The key word a keydown types, or 0 when it types nothing the PC keyboard
// would (no such key, a combination with the system key). `modifiers` are
// the page's ModifierBit.
uint16_t bios_key_word_for_event(std::string_view code, std::string_view key, uint32_t modifiers);

}  // namespace tessera::web
