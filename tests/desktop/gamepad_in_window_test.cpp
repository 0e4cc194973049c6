// A gamepad in the window, through SDL's own virtual controller plugged in
// during the run: Back deals (a press on GO!), the d-pad slides a tile, X asks
// for a hint which the companion outlines, the left shoulder takes the slide
// back; each reaches the game as a player's mouse would, against a stand-in
// for the game's view. Unplugged, what it held is let go.
#include "frontends/common/companion_setup.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "../companion/view_fixture.h"
#include "kit/core/printer_device.h"
#include "frontends/desktop/desktop_host.h"
#include "kit/host.h"
#include "kit/kit.h"

namespace {

using tessera::desktop::DesktopHost;

GameView shown;
GameView fake_view() { return shown; }

// The game waiting for input, polling its queue as its loop does (the kit
// lets the host idle then), until an event comes or three seconds of the
// wall pass; the event, or none.
std::optional<kit::InputEvent> next_event_given() {
    const uint64_t until = SDL_GetTicks64() + 3000;
    int count = 0, lost = 0;
    for (kit::event_queue_status(count, lost); count == 0 && SDL_GetTicks64() < until;
         kit::event_queue_status(count, lost)) {
    }
    if (count == 0) return std::nullopt;
    kit::InputEvent event;
    kit::next_event(event);
    return event;
}

// The game busy (drawing, not waiting) for a while of the wall's time.
void busy_ms(int ms) {
    const uint64_t until = SDL_GetTicks64() + static_cast<uint64_t>(ms);
    while (SDL_GetTicks64() < until) kit::set_draw_colour(1);
}

TEST(GamepadInWindow, SdlsVirtualControllerDealsSlidesHintsAndUndoes) {
    SDL_version linked;
    SDL_GetVersion(&linked);
    if (SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) < SDL_VERSIONNUM(2, 24, 0))
        GTEST_SKIP() << "SDL before 2.24 has no virtual game controller";
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    tessera::desktop::Window window;
    DesktopHost host(window, kit::core::PrinterDevice::unreachable(), nullptr);
    tessera::frontends::CompanionSetup setup;
    setup.game = tessera::companion::GameHooks{fake_view, nullptr};
    setup.options.wait_for_hints = true;
    setup.options.solve = [](const tessera::companion::Numbers& board, const tessera::companion::StopFlag&) {
        return std::optional<tessera::solver::Solution>{{tessera::solver::solve(board), true}};
    };
    tessera::companion::Display display;
    const std::unique_ptr<tessera::companion::CompanionHost> beside =
        tessera::frontends::accompany(host, display, std::move(setup), std::cerr, host.machine_input());
    std::string error;
    ASSERT_TRUE(host.read_gamepads([&](const tessera::companion::PadSnapshot& pad,
                                       int64_t wall_ns) { beside->gamepad(pad, wall_ns); },
                                   [&] { return beside->gamepad_due_ns(); }, error))
        << error;
    kit::core::Settings machine;
    machine.sound_present = false;
    kit::core::start(*beside, machine, 0, nullptr);
    host.begin({}, false, 1.0);
    ASSERT_EQ(kit::mouse_init(), 0);
    kit::event_handler(kit::EventLeftPress | kit::EventRightPress | kit::EventKey);
    shown = companion_test::menus_view();
    kit::set_draw_colour(1);

    // Plugged in while the game runs.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(device);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device));
    // A button pressed while the game waits for input: what it gives must
    // end the wait. Let go while the game is busy.
    auto press = [&](SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(pad, button, 1);
        std::optional<kit::InputEvent> given = next_event_given();
        SDL_JoystickSetVirtualButton(pad, button, 0);
        busy_ms(30);
        return given;
    };

    // Back is F2: with no game, a press on GO!.
    std::optional<kit::InputEvent> event = press(SDL_CONTROLLER_BUTTON_BACK);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->Kind, kit::EventLeftPress);
    EXPECT_EQ(std::make_pair(int(event->PointerX), int(event->PointerY)), std::make_pair(260, 17));

    // Dealt: a 3 x 3 board in play, the gap at (2, 2), the bar hidden.
    GameView dealt = companion_test::laid_out_view(3, {1, 2, 3, 4, 0, 6, 7, 5, 8});
    dealt.Menus = companion_test::in_game(companion_test::menus_view()).Menus;
    shown = GameView{};
    kit::set_draw_colour(1);
    shown = dealt;
    kit::set_draw_colour(1);

    // Up on the d-pad slides the tile below the gap, 5, up.
    event = press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->Kind, kit::EventLeftPress);
    EXPECT_EQ(std::make_pair(int(event->PointerX), int(event->PointerY)), std::make_pair(106 + 53, 132 + 33));
    shown = companion_test::laid_out_view(3, {1, 2, 3, 4, 5, 6, 7, 0, 8});
    shown.Menus = dealt.Menus;
    shown.PlayerSlides = 1;
    kit::set_draw_colour(1);
    EXPECT_EQ(beside->status().moves, 1);

    // X is H: the next move of a shortest way, 8, is outlined.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_X, 1);
    busy_ms(30);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_X, 0);
    busy_ms(30);
    EXPECT_EQ(beside->status().hint_tile, 8);
    EXPECT_EQ(kit::core::event_queue_count(), 0) << "the hint's key is the companion's";

    // The left shoulder takes the slide back: 5 goes down again.
    event = press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->Kind, kit::EventLeftPress);
    EXPECT_EQ(std::make_pair(int(event->PointerX), int(event->PointerY)), std::make_pair(106 + 53, 66 + 33));

    // The right trigger is the left button; unplugged with it pulled, the
    // button is let go: pulled on a pad plugged in again, it presses anew.
    const auto plug_and_pull = [&] {
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
        std::optional<kit::InputEvent> pressed = next_event_given();
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(index);
        busy_ms(30);
        return pressed;
    };
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);
    busy_ms(30);
    for (int plugged = 1; plugged <= 2; ++plugged) {
        event = plug_and_pull();
        ASSERT_TRUE(event) << plugged;
        EXPECT_EQ(event->Kind, kit::EventLeftPress) << plugged;
    }
    SDL_Quit();
}

}  // namespace
