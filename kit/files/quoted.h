// Outside text (a path, a setting's value, an error from the system) made
// fit to stand in a one-line message.
#pragma once

#include <string>
#include <string_view>

namespace tessera::files {

// `text` fit to quote in a one-line message: control characters and
// backslashes escaped, cut at 200 characters (with "..." after it), so an
// outside value can never steer the terminal it is shown on.
std::string quoted(std::string_view text);

}  // namespace tessera::files
