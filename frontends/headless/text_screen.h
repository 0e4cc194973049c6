// The text screen as a file: 25 lines, trailing blanks trimmed.
#pragma once

#include <string>

namespace tessera::headless {

// `screen` is 80 x 25 characters, row by row. Each row becomes one line ended
// by "\n"; blanks (and never-written cells) at the end of a row are dropped.
// The characters are the screen's own bytes.
std::string text_screen_lines(const char* screen);

}  // namespace tessera::headless
