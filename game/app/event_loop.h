// The game between start-up and shutdown: polls the input queue, follows the
// pointer over an open menu, and dispatches menu commands and board clicks.
#pragma once

#include <cstdint>

// The events the loop asks the kit to queue: left press, right press, keys.
constexpr uint16_t EventMask = 0x800A;

void Event_Loop();

// The open menu's item last drawn in white (0 for none), for the game's view;
// it may name an item of a menu since closed, until the next pass tracks the
// pointer.
uint8_t Lit_Menu_Item();
