// The parts of the DOS services that keep state of their own; reset_dos puts
// each back to its start state.
#pragma once

namespace kit::core {

void reset_files();    // closes every file the program left open
void reset_runtime();  // command line, heap, exit chain

}  // namespace kit::core
