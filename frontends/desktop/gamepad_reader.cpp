/*
 * Keeps the SDL game controllers that are open in `open_` and folds them into one companion pad on
 * demand. `start` brings up SDL's controller subsystem; `handle` then opens a controller on each
 * device-added event and closes it on removal. `snapshot` reads the current state of every open
 * controller directly, so no state is carried between events. The destructor closes every
 * controller still held and quits the subsystem only if `start` had brought it up.
 */
#include "frontends/desktop/gamepad_reader.h"

#include <algorithm>
#include <cmath>

namespace tessera::desktop {
namespace {

using companion::PadButton;

// Pairs an SDL button with the companion's pad button; `snapshot` walks `Buttons` in order, so a
// button missing from the table never reaches the pad.
struct ButtonOf {
    SDL_GameControllerButton sdl;
    PadButton pad;
};
constexpr ButtonOf Buttons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::Right},
    {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::Guide},
};

// SDL reports an axis as a signed 16-bit value, -32768..32767. Dividing by 32767 makes 32767
// exactly 1.0 and makes -32768 slightly below -1.0 (about -1.00003), which the clamp pulls back to
// -1.0.
float axis(SDL_GameController* controller, SDL_GameControllerAxis which) {
    return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(controller, which)) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

// Each handle still in `open_` is closed before the subsystem goes. The quit only pairs with an
// init that `start` made succeed.
GamepadReader::~GamepadReader() {
    for (SDL_GameController* controller : open_) SDL_GameControllerClose(controller);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// A second call after success returns at once without another init, so the destructor quits the
// subsystem at most once.
bool GamepadReader::start(std::string& error) {
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = SDL_GetError();
        return false;
    }
    started_ = true;
    return true;
}

bool GamepadReader::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // `which` is the device's index here; the same controller may be
        // told twice (at the start and as it is found).
        if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
            // Comparing pointers keeps one entry per controller, so a device announced twice is
            // neither read twice nor closed twice on removal.
            if (std::find(open_.begin(), open_.end(), controller) == open_.end())
                open_.push_back(controller);
            else
                SDL_GameControllerClose(controller);  // the open count goes back
        }
        // True even when the open failed: the event was still a controller's.
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        // and its instance id here.
        for (auto it = open_.begin(); it != open_.end(); ++it) {
            // Each open controller is matched through its joystick's instance id. An id that
            // matches none, such as a device whose open failed, changes nothing.
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == event.cdevice.which) {
                SDL_GameControllerClose(*it);
                // `erase` invalidates `it`, so the `break` must leave the loop before the iterator
                // is touched again.
                open_.erase(it);
                break;
            }
        }
        return true;
    // These change nothing here, because `snapshot` reads live state; true tells the caller the
    // pad may now differ.
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERDEVICEREMAPPED:
        return true;
    default:
        return false;
    }
}

companion::PadSnapshot GamepadReader::snapshot() const {
    companion::PadSnapshot pad;
    bool sticks_taken = false;
    for (SDL_GameController* controller : open_) {
        for (const ButtonOf& button : Buttons)
            if (SDL_GameControllerGetButton(controller, button.sdl)) pad.set(button.pad, true);
        companion::PadSnapshot own;
        own.left_x = axis(controller, SDL_CONTROLLER_AXIS_LEFTX);
        own.left_y = axis(controller, SDL_CONTROLLER_AXIS_LEFTY);
        own.right_x = axis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
        own.right_y = axis(controller, SDL_CONTROLLER_AXIS_RIGHTY);
        // A trigger rests at 0 and only rises; `max` drops any negative reading.
        own.left_trigger = std::max(0.0f, axis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        own.right_trigger = std::max(0.0f, axis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        // For example, left_x 0.06 plus left_y 0.05 sums to 0.11 and counts as moved, while one
        // stick drifting at 0.08 alone does not.
        const bool moved = std::fabs(own.left_x) + std::fabs(own.left_y) + std::fabs(own.right_x) +
                               std::fabs(own.right_y) + own.left_trigger + own.right_trigger >
                           0.1f;
        // Sticks and triggers come whole from the first moved controller in `open_` order, so two
        // controllers' axes never mix. Later controllers still add their buttons. With none moved,
        // the axes keep their default values.
        if (!sticks_taken && moved) {
            pad.left_x = own.left_x;
            pad.left_y = own.left_y;
            pad.right_x = own.right_x;
            pad.right_y = own.right_y;
            pad.left_trigger = own.left_trigger;
            pad.right_trigger = own.right_trigger;
            sticks_taken = true;
        }
    }
    return pad;
}

}  // namespace tessera::desktop
