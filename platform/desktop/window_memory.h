// The window's place, size and full-screen state kept between runs, as a
// small text file in the config folder. A file that cannot be read as one,
// or a folder that cannot be written, costs one line on standard error and
// nothing else: the window opens where it would have without it.
#pragma once

#include <optional>
#include <string>

#include "platform/desktop/window.h"

namespace kit::desktop {

// The remembered place, or nothing when there is no file (silently) or it is
// damaged (with `problem` set to one line).
std::optional<WindowPlace> load_window_place(const std::string& path, std::string& problem);

// Writes the place (through a new file put in place whole). False with
// `problem` set to one line when it cannot.
bool save_window_place(const std::string& path, const WindowPlace& place, std::string& problem);

// The file's text for a place, and the place a text describes.
std::string window_place_text(const WindowPlace& place);
std::optional<WindowPlace> parse_window_place(const std::string& text);

}  // namespace kit::desktop
