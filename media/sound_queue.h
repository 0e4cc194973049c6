// The queue of sound effects: game code queues codes, the pump starts the next
// one whenever the channel is idle.
#pragma once

#include <cstdint>

#include "app/pstring.h"

extern bool SoundAvailable;
extern PString SoundQueue;  // one character per pending code, oldest first

void Init_Sound();
void UnInit_Sound();
void Queue_Sound(uint8_t code);
void Play_Queued_Sound();
void Wait_For_Sound();
