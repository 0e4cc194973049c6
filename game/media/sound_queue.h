// The queue of sound effects: game code queues codes, the pump starts the next
// one whenever the channel is idle.
#pragma once

#include <cstdint>

#include "shared/pstring.h"

// The sound codes: the effects of the sound table, named by how they sound,
// since several moments of the game share each one.
constexpr uint8_t SoundBells = 1;     // Mind Boggling chosen; the victory begins
constexpr uint8_t SoundSwoosh = 2;    // a new game; the bar back with Esc
constexpr uint8_t SoundStartUp = 3;   // the title appears
constexpr uint8_t SoundCadence = 4;   // Quit; the end of the victory
constexpr uint8_t SoundFanfare = 5;   // Hard chosen; the victory box
constexpr uint8_t SoundDeal = 6;      // a new board laid out
constexpr uint8_t SoundTick = 7;      // menu commands

extern bool SoundAvailable;
extern PString SoundQueue;  // one character per pending code, oldest first

// No card known, nothing queued, the play request blank.
void Reset_Sound_Queue();

void Init_Sound();
void UnInit_Sound();
void Queue_Sound(uint8_t code);
void Play_Queued_Sound();
void Wait_For_Sound();
