// Outside text (a path, a setting's value, an error from the system) made
// fit to stand in a one-line message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessera::files {

// `text` fit to quote in a one-line message: control characters and
// backslashes escaped, cut at 200 characters (with "..." after it), so an
// outside value can never steer the terminal it is shown on.
std::string quoted(std::string_view text);

// A name the player gave (a picture's file name) fit to be shown as it is,
// where it is read rather than quoted: a title, a status line, a notice, the
// name kept for the next runs. Each control character (C0, DEL, C1) and each
// byte that is not part of a valid UTF-8 character becomes U+FFFD, the
// character made for what cannot be shown (unlike '?', which a name may
// hold), so the name stays valid UTF-8 on one line. Longer than `longest`
// characters, it is cut after that many, never inside one, and "…" follows.
std::string shown_name(std::string_view name, size_t longest = std::string_view::npos);

}  // namespace tessera::files
