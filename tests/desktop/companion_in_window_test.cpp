// The companion in the window, against a stand-in for the game's view: an
// arrow key becomes a left press at the tile's middle, handed over and
// recorded as the player's click would be (the key itself is neither), and
// the pointer comes back; the settings it takes from the environment.
#include "frontends/common/companion_setup.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/core/printer_device.h"
#include "frontends/desktop/desktop_host.h"
#include "frontends/desktop/settings.h"
#include "kit/host.h"
#include "kit/kit.h"

namespace {

using tessera::desktop::DesktopHost;

GameView shown;

GameView fake_view() { return shown; }

// A 3 x 3 board in play with the gap at (2, 2).
GameView board_in_play() {
    GameView view;
    view.PictureIndex = 1;
    view.LaidOutGridSize = view.GridSize = 3;
    view.TileWidth = 106;
    view.TileHeight = 66;
    view.GameStarted = true;
    const int numbers[9] = {1, 2, 3, 4, 0, 6, 7, 5, 8};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            view.Board[column][row] = GameViewCell{static_cast<uint16_t>(numbers[row * 3 + column]),
                                                   static_cast<uint16_t>(column * 106), static_cast<uint16_t>(row * 66)};
    return view;
}

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

TEST(CompanionInWindow, AnArrowIsAPressAtTheTileAndIsRecordedAsAClick) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    const std::string path = ::testing::TempDir() + "companion_glue_recording.txt";
    tessera::desktop::Window window;
    DesktopHost host(window, kit::core::PrinterDevice::unreachable(), std::make_unique<std::ofstream>(path));
    tessera::frontends::CompanionSetup setup;  // no records, no solver
    setup.game = tessera::companion::GameHooks{fake_view, nullptr};
    tessera::companion::Display display;
    const std::unique_ptr<tessera::companion::CompanionHost> beside =
        tessera::frontends::accompany(host, display, std::move(setup), std::cerr, host.machine_input());
    kit::core::Settings machine;
    machine.sound_present = false;
    kit::core::start(*beside, machine, 0, nullptr);
    host.begin({}, false, 1.0);
    ASSERT_EQ(kit::mouse_init(), 0);
    kit::event_handler(kit::EventLeftPress | kit::EventKey);

    // No board, then one dealt (a change that is no slide): a game is on.
    shown = GameView{};
    kit::set_draw_colour(1);
    shown = board_in_play();
    kit::set_draw_colour(1);

    SDL_Event up{};
    up.type = SDL_KEYDOWN;
    up.key.keysym.scancode = SDL_SCANCODE_UP;
    up.key.keysym.sym = SDLK_UP;
    ASSERT_EQ(SDL_PushEvent(&up), 1);
    for (int calls = 0; calls < 100'000'000 && kit::core::event_queue_count() == 0; ++calls) kit::set_draw_colour(1);
    ASSERT_EQ(kit::core::event_queue_count(), 1);
    kit::InputEvent event;
    kit::next_event(event);
    EXPECT_EQ(event.Kind, kit::EventLeftPress);
    // The tile below the gap, cell (2, 3): its middle.
    EXPECT_EQ(event.PointerX, 106 + 53);
    EXPECT_EQ(event.PointerY, 132 + 33);
    // The pointer is back where it was (the driver's middle of the screen),
    // handed over at the same moment as the press.
    int x = 0, y = 0;
    kit::mouse_position(x, y);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 100);

    // The recording (written as it goes) replays the press as a click,
    // without the key.
    bool clicked = false;
    for (const std::string& line : lines_of(path)) {
        EXPECT_EQ(line.rfind("key ", 0), std::string::npos) << line;
        clicked = clicked || line == "click 159 165";
    }
    EXPECT_TRUE(clicked);
    SDL_Quit();
}

TEST(CompanionInWindow, SettingsFromTheEnvironment) {
    auto settings = [](std::map<std::string, std::string> variables) {
        return tessera::desktop::parse_settings([&](const char* name) -> const char* {
            auto found = variables.find(name);
            return found == variables.end() ? nullptr : found->second.c_str();
        });
    };
    tessera::desktop::ParsedSettings plain = settings({});
    EXPECT_TRUE(plain.settings.companion);
    EXPECT_FALSE(plain.settings.shuffle_seed.has_value());
    EXPECT_TRUE(plain.problems.empty());

    // The words of every switch: off as TESSERA_SOUND takes it.
    for (const char* off : {"0", "off", "OFF", " no ", "false"}) {
        tessera::desktop::ParsedSettings asked = settings({{"TESSERA_COMPANION", off}, {"TESSERA_SHUFFLE", "fresh"}});
        EXPECT_FALSE(asked.settings.companion) << off;
        EXPECT_TRUE(asked.settings.shuffle_seed.has_value());
        EXPECT_TRUE(asked.problems.empty()) << off;
    }

    tessera::desktop::ParsedSettings odd = settings({{"TESSERA_COMPANION", "maybe"}, {"TESSERA_SHUFFLE", "new"}});
    EXPECT_TRUE(odd.settings.companion);
    EXPECT_FALSE(odd.settings.shuffle_seed.has_value());
    ASSERT_EQ(odd.problems.size(), 2u);
    EXPECT_NE(odd.problems[0].find("TESSERA_COMPANION=\"maybe\""), std::string::npos) << odd.problems[0];
    EXPECT_NE(odd.problems[1].find("TESSERA_SHUFFLE=\"new\""), std::string::npos) << odd.problems[1];
}

}  // namespace
