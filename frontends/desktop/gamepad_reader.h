// The player's game controllers through SDL's game-controller layer: opened
// as they are plugged in (before the run or during it), closed as they go,
// and read together as one standard pad for the companion (companion/gamepad.h).
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "companion/gamepad.h"

namespace tessera::desktop {

class GamepadReader {
public:
    GamepadReader() = default;
    GamepadReader(const GamepadReader&) = delete;
    GamepadReader& operator=(const GamepadReader&) = delete;
    ~GamepadReader();

    // Starts SDL's game controllers; those plugged in already come as
    // events. False, with SDL's reason, when there are none to be had.
    bool start(std::string& error);
    // Takes a controller's event: true when it was one (the pad may have changed).
    bool handle(const SDL_Event& event);
    // The controllers as one pad: a button held on any is held, the sticks
    // and triggers of the first one out of its rest.
    companion::PadSnapshot snapshot() const;
    bool any() const { return !open_.empty(); }

private:
    bool started_ = false;
    std::vector<SDL_GameController*> open_;
};

}  // namespace tessera::desktop
