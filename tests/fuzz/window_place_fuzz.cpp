// window.conf as the window reads it: any text is a place or nothing, a place
// written out reads back as the same place, and a place fit to a display
// stays on it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/desktop/window_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<kit::desktop::WindowPlace> place = kit::desktop::parse_window_place(text);
    if (!place) return 0;
    if (kit::desktop::parse_window_place(kit::desktop::window_place_text(*place)) != place) std::abort();

    const kit::desktop::DisplayArea display{0, 0, 1280, 1024};
    const kit::desktop::WindowPlace fitted = kit::desktop::fit_to_displays(*place, {display});
    if (fitted.w < 1 || fitted.w > display.w || fitted.h < 1 || fitted.h > display.h) std::abort();
    return 0;
}
