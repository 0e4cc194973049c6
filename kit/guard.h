// Included first by every file of the game (the build adds it with -include).
// The game reaches the machine only through the kit: the C library's own I/O,
// clock, random numbers and process exit fail to compile in game code.
#pragma once

// The standard headers the game may use come first, so that their own
// declarations are read before the names below are poisoned.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>

#pragma GCC poison fopen freopen fclose fread fwrite fgets fputs fprintf printf sprintf puts putchar getchar scanf
#pragma GCC poison open creat
#pragma GCC poison time clock gettimeofday localtime gmtime
#pragma GCC poison rand srand random srandom
#pragma GCC poison exit abort atexit quick_exit _Exit system getenv
#pragma GCC poison cout cerr cin
// A front end's libraries are no more the game's than the C library is: one
// name each library's main header declares makes including it fail.
#pragma GCC poison SDL_Init emscripten_sleep
