// The companion's part of a dump of the machine (the headless runner's dumps,
// the page's read-back), as JSON object members without the braces: moves,
// time_ms, game_on, won, title, peek, hint_tile, thinking, records_file and
// records (an array of { picture, size, moves, time_ms }).
#pragma once

#include <string>
#include <string_view>

#include "companion/companion.h"

namespace tessera::companion {

std::string status_json_members(const Status& status);

// `text` as a JSON string, quotes included: control characters escaped,
// every other byte as it is.
std::string json_string(std::string_view text);

}  // namespace tessera::companion
