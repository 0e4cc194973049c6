// From SDL's key events to the PC keyboard's BIOS key words (scan code in the
// high byte, character in the low byte), as the game reads them.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>

namespace tessera::desktop {

// The key word a key press types, or 0 when the PC keyboard types nothing
// for it (a modifier alone, a key the PC keyboard lacks, a combination the
// BIOS drops). The scan code follows the key's place on the keyboard; the
// character follows the key's symbol in the active layout and the shift, Caps
// Lock and Num Lock states, as a US keyboard would shift it. Extended keys
// (arrows, F-keys, the editing block) have character 0.
uint16_t bios_key_word(SDL_Scancode scancode, SDL_Keycode symbol, uint16_t modifiers);

// Alt+Enter and F11 switch between window and full screen; the game never
// sees them.
bool is_fullscreen_toggle(SDL_Keycode symbol, uint16_t modifiers);

// F12 saves the screen as a picture; the game never sees it.
bool is_screenshot_key(SDL_Keycode symbol);

}  // namespace tessera::desktop
