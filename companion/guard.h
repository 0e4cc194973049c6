// Included first by every file of the companion (the build adds it with
// -include). The companion reaches files through kit/files/whole_file.h,
// the clock and input through the kit, and writes its messages to the stream
// its front end gives it: the C library's and the system's own calls for
// those fail to compile here.
#pragma once

// The standard headers the companion uses come first, so that their own
// declarations are read before the names below are poisoned.
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#pragma GCC poison fopen freopen fclose fread fwrite fgets fputs fprintf printf sprintf puts putchar getchar scanf
#pragma GCC poison open openat creat mkdir rename unlink link fsync
#pragma GCC poison time clock gettimeofday localtime gmtime
#pragma GCC poison rand srand random srandom
#pragma GCC poison exit abort atexit quick_exit _Exit system getenv
#pragma GCC poison cout cin
