// Key names a script may type, as the BIOS keyboard reports them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessera::headless {

// The BIOS key word (scan code high byte, character low byte) for a script's
// key name: "esc", "enter", "space", "tab", the arrows "up", "down", "left"
// and "right", one printable character as typed on a US keyboard (shifted
// characters share their key's scan code), or a key word written in hex
// ("0x011B"). Empty for anything else.
std::optional<uint16_t> key_word_for(std::string_view name);

}  // namespace tessera::headless
