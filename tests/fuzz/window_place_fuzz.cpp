// window.conf as the window reads it: any text is a place or nothing, a place
// written out reads back as the same place, and a place fit to a display
// stays on it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontends/desktop/window_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<tessera::desktop::WindowPlace> place = tessera::desktop::parse_window_place(text);
    if (!place) return 0;
    if (tessera::desktop::parse_window_place(tessera::desktop::window_place_text(*place)) != place) std::abort();

    const tessera::desktop::DisplayArea display{0, 0, 1280, 1024};
    const tessera::desktop::WindowPlace fitted = tessera::desktop::fit_to_displays(*place, {display});
    if (fitted.w < 1 || fitted.w > display.w || fitted.h < 1 || fitted.h > display.h) std::abort();
    return 0;
}
