// The parts of the DOS services that keep state of their own; reset_dos puts
// each back to its start state.
#pragma once

namespace kit::core {

void reset_files();    // closes every file the program left open
// As the program ends: closes every file left open; a created file that was
// never closed is dropped, and the old file of its name stays as it was.
void end_files();
void reset_runtime();  // command line, heap, exit chain

}  // namespace kit::core
