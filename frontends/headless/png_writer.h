// Shots: the screen as an 8-bit indexed PNG.
#pragma once

#include <string>

#include "kit/host.h"

namespace tessera::headless {

// Writes `image` to `path` with its 256-entry palette as the PNG's palette and
// each pixel's index as stored, as write_output_file writes files. Returns an
// empty string, or what went wrong.
std::string write_indexed_png(const std::string& path, const kit::core::IndexedImage& image);

}  // namespace tessera::headless
