// The desktop host hands the machine its input at the very call a replay of
// the recording hands it over: the first kit call whose clock has reached the
// recorded millisecond. The window is never opened: frames go nowhere.
#include "frontends/desktop/desktop_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/core/printer_device.h"
#include "kit/host.h"
#include "kit/kit.h"

namespace {

using tessera::desktop::DesktopHost;

constexpr int64_t Ms = 1'000'000;

// The clock millisecond of the recording's one click.
int64_t recorded_click_ms(const std::string& path) {
    std::ifstream in(path);
    int64_t ms = 0;
    bool clicked = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("wait ", 0) == 0) ms += std::stoll(line.substr(5));
        if (line.rfind("click ", 0) == 0) clicked = true;
    }
    return clicked ? ms : -1;
}

struct Case {
    const char* name;
    std::function<void()> call;  // what the game does over and over
};

TEST(DesktopHost, AClickReachesTheMachineAtTheFirstCallAtItsRecordedMillisecond) {
    const Case cases[] = {
        // Only polling: the host waits in SDL and the clock jumps.
        {"waiting", [] {
             int count = 0, lost = 0;
             kit::event_queue_status(count, lost);
         }},
        // Busy: the host looks at SDL's queue between the game's calls.
        {"busy", [] { kit::set_draw_colour(1); }},
    };
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = ::testing::TempDir() + "desktop_host_" + c.name + ".txt";
        tessera::desktop::Window window;
        DesktopHost host(window, kit::core::PrinterDevice::unreachable(), std::make_unique<std::ofstream>(path));
        kit::core::Settings settings;
        settings.sound_present = false;
        kit::core::start(host, settings, 0, nullptr);
        host.begin({}, false, 1.0);
        ASSERT_EQ(kit::mouse_init(), 0);
        kit::event_handler(kit::EventLeftPress);

        SDL_Event press{};
        press.type = SDL_MOUSEBUTTONDOWN;
        press.button.button = SDL_BUTTON_LEFT;
        ASSERT_EQ(SDL_PushEvent(&press), 1);

        int64_t before = 0, after = 0;
        for (int calls = 0; calls < 100'000'000 && kit::core::event_queue_count() == 0; ++calls) {
            before = kit::core::clock_ns();
            c.call();
            after = kit::core::clock_ns();
        }
        ASSERT_EQ(kit::core::event_queue_count(), 1);
        int64_t recorded_ns = recorded_click_ms(path) * Ms;
        ASSERT_GE(recorded_ns, 0);
        // The call that queued the press is the first to reach the moment.
        EXPECT_LT(before, recorded_ns);
        EXPECT_GE(after, recorded_ns);
    }
    SDL_Quit();
}

// A run that fails keeps its last screen until a key or the close button;
// a modifier alone, a held key's repeats and the full-screen keys do not end
// the wait, and nothing after the key that ended it is taken.
TEST(DesktopHost, AFailedRunsScreenWaitsForAKeyOrTheCloseButton) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    auto key = [](SDL_Keycode symbol, SDL_Scancode scancode, bool repeat = false) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = symbol;
        event.key.keysym.scancode = scancode;
        event.key.repeat = repeat ? 1 : 0;
        return event;
    };
    auto window_event = [](Uint8 which) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = which;
        return event;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event marker{};
    marker.type = SDL_USEREVENT;

    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        DesktopHost::Dismissal expected;
    };
    const Case cases[] = {
        {"a key", {window_event(SDL_WINDOWEVENT_EXPOSED), key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT),
                   key(SDLK_a, SDL_SCANCODE_A, true), key(SDLK_F11, SDL_SCANCODE_F11),
                   key(SDLK_a, SDL_SCANCODE_A), marker},
         DesktopHost::Dismissal::Key},
        {"the close button", {window_event(SDL_WINDOWEVENT_SIZE_CHANGED), window_event(SDL_WINDOWEVENT_CLOSE), marker},
         DesktopHost::Dismissal::Close},
        {"the program told to quit", {quit, marker}, DesktopHost::Dismissal::Close},
    };
    tessera::desktop::Window window;  // never opened: redraws go nowhere
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (SDL_Event event : c.events) ASSERT_EQ(SDL_PushEvent(&event), 1);
        EXPECT_EQ(DesktopHost::wait_for_dismissal(window), c.expected);
        SDL_Event left{};
        ASSERT_EQ(SDL_PollEvent(&left), 1);
        EXPECT_EQ(left.type, static_cast<Uint32>(SDL_USEREVENT));
    }
    SDL_Quit();
}

}  // namespace
