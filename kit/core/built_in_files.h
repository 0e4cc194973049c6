// The files the program carries in itself, for a front end to hand the kit
// (Settings::built_in_files): the game reads them as files of its folder
// when the folder has none of that name. Made from assets/ at build time, in
// the library tessera_built_in_files, apart from the game's asset tables.
#pragma once

#include <vector>

#include "kit/host.h"

namespace kit::core {

// ODERFORM.TXT, the order form the closing screen offers to print.
extern const BuiltInFile OrderForm;

// Every built-in file of the program.
std::vector<BuiltInFile> program_built_in_files();

}  // namespace kit::core
