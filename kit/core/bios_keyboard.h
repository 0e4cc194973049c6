// The BIOS keyboard buffer as the text console reads it. The buffer itself
// belongs to the input part (kit/core/input.cpp), beside the poller that
// empties it while the event handler is installed.
#pragma once

#include <cstdint>

namespace kit::core {

bool bios_key_waiting();
// The oldest key word; only when bios_key_waiting().
uint16_t bios_take_key();

}  // namespace kit::core
