// The game's entry, called by every front end once the kit is started.
#pragma once

#include <string>

// Runs the whole program: start-up, the event loop, shutdown and the end.
// Never returns: the program ends through the kit.
[[noreturn]] void Tessera_Main();

// The game's state for the headless runner's dump: JSON object members
// ("Name": value, separated by commas, no surrounding braces).
std::string Game_State_Json_Members();
