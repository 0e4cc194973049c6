// The headless runner: plays a script against a game entry on a virtual clock.
#pragma once

#include <string>

#include "frontends/headless/program.h"

namespace tessera::headless {

// Reads the options and the whole script, starts the kit with a headless
// host and calls the program's entry, which ends the process through the kit.
// Returns only when the options or the script are bad (status 2, the reason
// on standard error) or --help was asked for (0).
int run_headless(int argc, char** argv, const Program& program);
// A program without a game view.
int run_headless(int argc, char** argv, void (*entry)(), void (*dump_state)(files::JsonWriter& out));

}  // namespace tessera::headless
