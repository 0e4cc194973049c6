// F12: the machine's screen as an indexed PNG (its palette indices, the
// hardware palette as the PNG's), in the user's pictures folder.
#pragma once

#include <string>

#include "kit/host.h"

namespace tessera::desktop {

// Writes the image to `path`, which must not exist yet. False with `error`
// set when it cannot; nothing is left behind then.
bool write_indexed_png(const std::string& path, const kit::core::IndexedImage& image, std::string& error);

// A new file in `folder` named for the moment, "tessera-YYYY-MM-DD-HHMMSS.png"
// (with -2, -3, ... when that is taken); the path written, or empty with
// `error` set.
std::string save_screenshot(const std::string& folder, const kit::core::IndexedImage& image, std::string& error);

}  // namespace tessera::desktop
