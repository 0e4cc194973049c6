// What the player chose to have the companion show over the game, kept for
// the next runs: the tiles' numbers (N) and the moves still to go (M). A
// small text file of the companion's state, through its one storage seam
// (storage.h), so the window keeps it in its state folder and the page in
// the browser's storage:
//
//   tessera-view 1
//   numbers=1
//   to_go=0
//
// A switch not in the file is off. A file that does not read so costs one
// line on the error stream and is left as it is until the player changes a
// choice; the run starts with both off.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "companion/storage.h"

namespace tessera::companion {

constexpr std::string_view ViewChoicesFileName = "view";

struct ViewChoices {
    bool numbers = false;  // each tile's home number in its corner
    bool to_go = false;    // the moves still to go in the title
    bool operator==(const ViewChoices&) const = default;
};

std::string format_view_choices(const ViewChoices& choices);
// Nothing, with `why` set, when the text is not such a file.
std::optional<ViewChoices> parse_view_choices(std::string_view text, std::string& why);

// The choices as `storage` keeps them (all off when it keeps none); what
// cannot be read is said on `errors`.
ViewChoices load_view_choices(Storage& storage, std::ostream& errors);
// Keeps them for the next runs; what cannot be written is said on `errors`.
void keep_view_choices(Storage& storage, const ViewChoices& choices, std::ostream& errors);

}  // namespace tessera::companion
