// SDL's events as the machine's mouse and keyboard see them.
#include "frontends/desktop/event_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tessera::desktop::EventRouter;
using tessera::desktop::FrontEndRequests;
using tessera::desktop::ScreenPoint;

// Window points map to screen points by dividing by 3.
class RecordingSink : public tessera::desktop::InputSink {
public:
    // Every InputSink call is appended here as one string, in the order made, so a test can
    // compare the whole sequence of driver calls at once.
    std::vector<std::string> calls;
    void pointer_moved(int x, int y) override { calls.push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
    void buttons_changed(uint8_t state) override { calls.push_back("buttons " + std::to_string(state)); }
    void key_typed(uint16_t word) override { calls.push_back("key " + std::to_string(word)); }
};

// Starts from a zeroed SDL_Event, so every field besides the type and the window point reads as
// zero in the router.
SDL_Event motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// The down flag picks the event type, press or release; the point given is in window coordinates,
// before the division by 3.
SDL_Event button(Uint8 which, bool down, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// Always builds a key press; a release is made by overwriting the type afterwards, as the
// companion test does.
SDL_Event key(SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = symbol;
    event.key.keysym.mod = modifiers;
    event.key.repeat = repeat;
    return event;
}

struct Router {
    RecordingSink sink;
    // Integer division, so several window points share one screen point: (90, 93) and (91, 95)
    // both become (30, 31).
    EventRouter router{sink, [](int x, int y) { return ScreenPoint{x / 3, y / 3}; }};
    FrontEndRequests requests;

    // Each event is handed over in turn and then end_batch closes the batch; the coalescing the
    // tests expect happens per batch, so the split into batches is part of each case.
    void batch(std::initializer_list<SDL_Event> events) {
        for (const SDL_Event& event : events) router.handle(event, requests);
        router.end_batch();
    }
};

TEST(EventRouter, MovesInOneBatchBecomeTheLastPlace) {
    Router r;
    // Only the last place of the batch is handed over, (90, 93) / 3 = (30, 31); the next batch
    // lands on that same pixel and adds no call.
    r.batch({motion(30, 30), motion(60, 60), motion(90, 93)});
    r.batch({motion(91, 95)});   // the same screen pixel: nothing new for the driver
    EXPECT_EQ(r.sink.calls, (std::vector<std::string>{"move 30 31"}));
}

TEST(EventRouter, APressHappensWhereThePointerIs) {
    Router r;
    r.batch({motion(30, 30)});
    // The press at (120, 51) first moves the pointer to its screen point (40, 17), so the driver
    // sees the move before the button change.
    r.batch({button(SDL_BUTTON_LEFT, true, 120, 51), button(SDL_BUTTON_LEFT, false, 120, 51)});
    EXPECT_EQ(r.sink.calls, (std::vector<std::string>{"move 10 10", "move 40 17", "buttons 1", "buttons 0"}));
}

TEST(EventRouter, BothButtonsGoingDownTogetherAreOneDriverCall) {
    Router r;
    // Left and right pressed in one batch give state 3 in a single call; the releases in the next
    // batch still come as 1 and then 0.
    r.batch({button(SDL_BUTTON_LEFT, true, 30, 30), button(SDL_BUTTON_RIGHT, true, 30, 30)});
    r.batch({button(SDL_BUTTON_RIGHT, false, 30, 30), button(SDL_BUTTON_LEFT, false, 30, 30)});
    EXPECT_EQ(r.sink.calls, (std::vector<std::string>{"move 10 10", "buttons 3", "buttons 1", "buttons 0"}));
}

TEST(EventRouter, PressesInSeparateBatchesOrAfterAMoveStaySeparate) {
    Router r;
    r.batch({button(SDL_BUTTON_LEFT, true, 30, 30)});
    r.batch({button(SDL_BUTTON_RIGHT, true, 30, 30)});
    r.batch({button(SDL_BUTTON_LEFT, false, 30, 30), button(SDL_BUTTON_RIGHT, false, 30, 30)});
    // The move between the two presses keeps them apart: 1, then the move to (20, 10), then 3.
    r.batch({button(SDL_BUTTON_LEFT, true, 30, 30), motion(60, 30), button(SDL_BUTTON_RIGHT, true, 60, 30)});
    EXPECT_EQ(r.sink.calls, (std::vector<std::string>{"move 10 10", "buttons 1", "buttons 3", "buttons 2",
                                                      "buttons 0", "buttons 1", "move 20 10", "buttons 3"}));
}

TEST(EventRouter, AQuickClickInOneBatchIsStillAPressAndARelease) {
    Router r;
    // A press and release within one batch are not folded into nothing: both states reach the
    // driver.
    r.batch({button(SDL_BUTTON_LEFT, true, 30, 30), button(SDL_BUTTON_LEFT, false, 30, 30)});
    EXPECT_EQ(r.sink.calls, (std::vector<std::string>{"move 10 10", "buttons 1", "buttons 0"}));
}

TEST(EventRouter, TheMiddleButtonIsNotThere) {
    Router r;
    // With the plain sink there is not even a move to (10, 10): a middle-button event hands
    // nothing over.
    r.batch({button(SDL_BUTTON_MIDDLE, true, 30, 30), button(SDL_BUTTON_MIDDLE, false, 30, 30)});
    EXPECT_TRUE(r.sink.calls.empty());
}

// The machine has no middle button and sees no key going up; the companion
// sees both, in order with the rest.
TEST(EventRouter, KeyReleasesAndTheMiddleButtonGoToTheCompanion) {
    // RecordingSink does not override these two, so only this subclass records releases and
    // middle-button changes.
    class CompanionSink : public RecordingSink {
    public:
        void key_released(uint16_t word) override { calls.push_back("release " + std::to_string(word)); }
        void middle_button(bool down) override { calls.push_back(down ? "middle down" : "middle up"); }
    };
    CompanionSink sink;
    EventRouter router{sink, [](int x, int y) { return ScreenPoint{x / 3, y / 3}; }};
    FrontEndRequests requests;
    SDL_Event tab_up = key(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE);
    tab_up.type = SDL_KEYUP;
    SDL_Event shift_up = key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE);
    shift_up.type = SDL_KEYUP;
    // Calls handle directly instead of Router::batch, since the sink here is not Router's.
    for (const SDL_Event& event : {key(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE), motion(30, 30), tab_up, shift_up,
                                   button(SDL_BUTTON_MIDDLE, true, 30, 30), button(SDL_BUTTON_MIDDLE, false, 30, 30)})
        router.handle(event, requests);
    // Expected 3849 is 0x0F09, the Tab word in the key map table; the shift release yields
    // nothing.
    router.end_batch();
    // The move is handed over before what came after it; a modifier alone
    // types nothing going down and nothing going up.
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"key 3849", "move 10 10", "release 3849", "middle down",
                                                    "middle up"}));
}

TEST(EventRouter, KeysGoToTheKeyboardExceptTheWindowsOwn) {
    Router r;
    // Escape types 283, which is 0x011B; Alt+Return is taken as the window's fullscreen toggle and
    // typed to no one, and shift alone types nothing.
    r.batch({key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE), key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT),
             key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT)});
    EXPECT_EQ(r.sink.calls, (std::vector<std::string>{"key 283"}));
    EXPECT_TRUE(r.requests.toggle_fullscreen);

    Router held;
    // The last argument marks the press as a key repeat, which must not toggle again.
    held.batch({key(SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, true)});
    EXPECT_FALSE(held.requests.toggle_fullscreen);   // a held F11 toggles once
}

TEST(EventRouter, LosingFocusLetsHeldButtonsGo) {
    Router r;
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    r.batch({button(SDL_BUTTON_LEFT, true, 30, 30)});
    // Losing focus with the left button held hands over state 0 even though no release event came.
    r.batch({focus});
    EXPECT_EQ(r.sink.calls, (std::vector<std::string>{"move 10 10", "buttons 1", "buttons 0"}));
}

TEST(EventRouter, ClosingTheWindowIsRequested) {
    Router r;
    // Both the window's close event and SDL_QUIT end up as the same close request.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    r.batch({close});
    EXPECT_TRUE(r.requests.close);
    Router q;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    q.batch({quit});
    EXPECT_TRUE(q.requests.close);
}

}  // namespace
