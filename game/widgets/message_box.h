// The three screens that stop the game until the player clicks or types:
// a one-line message, the About notice scrolling through a long box, and the
// victory sequence. Each waits on the kit's input queue without taking the
// event out of it, so the event loop then handles the click or key that ended
// it like any other.
#pragma once

#include <string_view>

#include "shared/pstring.h"

// The About notice: 204 characters ending in five spaces. The marquee shows
// all but its last character, then one blank cell, then starts again.
extern const PString AboutNotice;

// A raised box centred on the screen with `message` until an input event is
// queued; then the screen under the box comes back. Up to 38 characters fit.
void Show_Message(const PString& message);
// The About notice scrolling right to left until an input event is queued.
void Show_About();
// Sounds, the palette turned ten steps, then the victory text scrolling until
// an input event is queued, and "Thanks!" in the emptied box. The box stays.
void Play_Victory();
