// The player's gamepad on the page: the page's module (page/gamepad.js) reads
// the browser's Gamepad API once an animation frame and hands each changed
// look over (web_gamepad), then tells the program through its input queue;
// the program plays it through the companion at its next look at the input.
#pragma once

#include "companion/companion_host.h"
#include "frontends/web/web_host.h"

namespace tessera::web {

// The looks the page gives go to `beside` from now on (TESSERA_GAMEPAD, the
// page's ?gamepad=0, turns this off: the looks are then dropped).
void play_gamepad_from_page(WebHost& host, tessera::companion::CompanionHost& beside);

}  // namespace tessera::web
