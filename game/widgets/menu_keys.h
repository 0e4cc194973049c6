// The keys of the menu bar's buttons, each also the key of the menu it opens:
// what the bar and the drop-down menus both go by.
#pragma once

#include <cstdint>

constexpr uint8_t ProjectKey = 1;
constexpr uint8_t DifficultyKey = 2;
constexpr uint8_t GoKey = 3;
constexpr uint8_t PictureKey = 4;
