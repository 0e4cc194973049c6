// What the page can read back from the running machine (page_hooks.cpp):
// the screen and the game's state, as the headless runner's shots and dumps
// have them, for the page's tests.
#pragma once

#include "companion/companion_host.h"

namespace tessera::web {

// The companion's layer and fields join the read-backs.
void show_beside_in_read_backs(tessera::companion::CompanionHost& beside);

}  // namespace tessera::web
