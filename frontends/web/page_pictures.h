// The player's own picture on the page. The page decodes the image the
// player chose (Your picture) or dropped with the browser's own decoder and
// holds its pixels; at the host's next look at its input, in the game's
// thread between the game's calls, they are turned into a picture file
// (companion/own_picture) that takes the place of the picture chosen now.
// The companion keeps it in the game's folder, which the page keeps in the
// browser's storage, so a reload keeps it; Built-in pictures goes back.
#pragma once

#include <string>

#include "companion/companion_host.h"
#include "frontends/web/web_host.h"

namespace tessera::web {

// Lets the page's picture buttons and drops reach `beside`, and tells the
// page whether an own picture is in use now.
void take_pictures_from_page(WebHost& host, tessera::companion::CompanionHost& beside);

}  // namespace tessera::web
