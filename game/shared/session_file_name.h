// The name of the one saved game's file in the game's folder. The game's
// view (app/game_view.h) passes it on to whoever keeps things beside it.
#pragma once

#include <string_view>

inline constexpr std::string_view SessionFileName = "qorsave.dat";
