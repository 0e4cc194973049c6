// The mouse driver model, the cursor's hide counter, the BIOS keyboard, the
// event queue and the timer-tick poller.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "kit/core/clock.h"
#include "kit/core/internal.h"
#include "test_host.h"

namespace {

using kit::core::TimerTickNs;

// The bits here are the same ones a queued event carries in Kind: 0x0002 left press, 0x0008 right
// press, 0x8000 key. An event's Kind is the part of this mask that happened in one driver call.
constexpr uint16_t EventMask = 0x800A;  // left press, right press, keys: the game's mask

// Each test begins from a fresh kit start with a mouse driver present; the tests that need a clean
// session per case call start() again.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    // Settings is rebuilt from its defaults on every call, so only mouse_present differs and
    // nothing from an earlier case carries over into the next.
    void start(bool mouse_present = true) {
        kit::core::Settings settings;
        settings.mouse_present = mouse_present;
        kit::core::start(host, settings, 0, nullptr);
    }
    // Press and release are two driver calls, so with the game's mask, which selects no releases,
    // each click queues exactly one event.
    void click(uint8_t buttons) {
        kit::core::inject_mouse_buttons(buttons);
        kit::core::inject_mouse_buttons(0);
    }
    // Drains the queue in its order; the loop ends at the first next_event that is not Ok, which
    // an empty queue gives.
    std::vector<kit::InputEvent> take_all() {
        std::vector<kit::InputEvent> events;
        kit::InputEvent event;
        while (kit::next_event(event) == kit::Ok) events.push_back(event);
        return events;
    }
    test::TestHost host;
};

// Thirty presses meet a queue of 25, so the last 5 are refused and counted: 30 - 25 = 5 lost.
TEST_F(InputTest, QueueHoldsTwentyFiveAndCountsTheRestAsLostUntilTheNextStatus) {
    ASSERT_EQ(kit::mouse_init(), kit::Ok);
    kit::event_handler(EventMask);
    for (int i = 0; i < 30; ++i) {
        // The move before each press stamps that press with PointerX = i, so the order check below
        // can tell which presses were kept.
        kit::core::inject_mouse_move(i, 0);
        click(0x01);
    }
    // Both start at -1 so that a status call which filled in nothing would fail the checks.
    int count = -1, lost = -1;
    kit::event_queue_status(count, lost);
    EXPECT_EQ(count, 25);
    EXPECT_EQ(lost, 5);
    // A second status call keeps the count and the events; only the lost counter goes back to
    // zero.
    kit::event_queue_status(count, lost);
    EXPECT_EQ(count, 25);
    EXPECT_EQ(lost, 0) << "the status call resets the lost counter";

    auto events = take_all();
    ASSERT_EQ(events.size(), 25u);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(events[i].PointerX, i) << "oldest first; the newest were dropped";
}

// Kind is the OR of the selected conditions from one driver call. With mask 0x001E, left up and
// right down give 0x0004 | 0x0008 = 0x000C, and both released give 0x0004 | 0x0010 = 0x0014.
TEST_F(InputTest, DriverConditionsAreQueuedAsSelectedByTheMask) {
    struct Case {
        uint16_t mask;
        // Before is set while no handler is installed, so only the change to after can queue
        // anything.
        uint8_t before, after;  // button states around one driver call
        std::vector<uint16_t> kinds;
    };
    const Case cases[] = {
        {EventMask, 0x00, 0x01, {0x0002}},
        {EventMask, 0x01, 0x00, {}},              // releases are not selected
        {EventMask, 0x00, 0x02, {0x0008}},
        {EventMask, 0x00, 0x03, {0x000A}},        // both in one call: one event with both bits
        {EventMask, 0x01, 0x02, {0x0008}},        // left up, right down: only the press is selected
        {0x001E, 0x01, 0x02, {0x000C}},
        {0x001E, 0x03, 0x00, {0x0014}},
        {0x8000, 0x00, 0x03, {}},                 // keys only
    };
    for (const Case& c : cases) {
        start();
        ASSERT_EQ(kit::mouse_init(), kit::Ok);
        kit::core::inject_mouse_buttons(c.before);
        kit::event_handler(c.mask);
        // No mask in the table has the movement bit 0x0001, so this move queues nothing; it only
        // sets the position the button events carry.
        kit::core::inject_mouse_move(40, 50);
        kit::core::inject_mouse_buttons(c.after);
        auto events = take_all();
        std::vector<uint16_t> kinds;
        for (auto& e : events) kinds.push_back(e.Kind);
        EXPECT_EQ(kinds, c.kinds) << "mask " << c.mask << " buttons " << int(c.before) << " -> " << int(c.after);
        // Each event carries the buttons as they are after the call and the current position; a
        // mouse event has KeyCode 0.
        for (auto& e : events) {
            EXPECT_EQ(e.ButtonState, c.after);
            EXPECT_EQ(e.PointerX, 40);
            EXPECT_EQ(e.PointerY, 50);
            EXPECT_EQ(e.KeyCode, 0);
        }
    }
}

// With mask 0x0001 only movement is queued, and the position is clamped before it is reported.
// (400, -3) becomes (319, 0), so the second move changes nothing and adds no event.
TEST_F(InputTest, MovementIsAnEventOnlyWhenTheMaskSelectsIt) {
    ASSERT_EQ(kit::mouse_init(), kit::Ok);
    kit::event_handler(0x0001);
    kit::core::inject_mouse_move(400, -3);  // clamped to the screen
    kit::core::inject_mouse_move(319, 0);   // the same place: the driver reports nothing
    auto events = take_all();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, 0x0001);
    EXPECT_EQ(events[0].PointerX, 319);
    EXPECT_EQ(events[0].PointerY, 0);
}

// Events are queued only while both the event handler and the kit's mouse handler are installed.
TEST_F(InputTest, NothingIsQueuedWithoutTheHandlerOrTheMouse) {
    ASSERT_EQ(kit::mouse_init(), kit::Ok);
    click(0x01);  // before the handler is installed
    kit::event_handler(EventMask);
    EXPECT_EQ(kit::core::event_queue_count(), 0);
    click(0x01);
    EXPECT_EQ(kit::core::event_queue_count(), 1);
    kit::event_handler(0);
    EXPECT_EQ(kit::core::event_queue_count(), 0) << "removing the handler empties the queue";
    click(0x01);
    EXPECT_EQ(kit::core::event_queue_count(), 0);

    // Installed handler, but the mouse reset dropped the kit's mouse handler.
    kit::event_handler(EventMask);
    ASSERT_EQ(kit::mouse_reset(), kit::Ok);
    click(0x01);
    EXPECT_EQ(kit::core::event_queue_count(), 0);
}

// Installing the handler again empties the queue, and clear_event_queue does the same. next_event
// on an empty queue answers ErrArgument and does not touch the record passed in.
TEST_F(InputTest, InstallingTheHandlerEmptiesTheQueue) {
    ASSERT_EQ(kit::mouse_init(), kit::Ok);
    kit::event_handler(EventMask);
    click(0x01);
    click(0x02);
    ASSERT_EQ(kit::core::event_queue_count(), 2);
    kit::event_handler(EventMask);
    EXPECT_EQ(kit::core::event_queue_count(), 0);
    click(0x01);
    ASSERT_EQ(kit::clear_event_queue(), kit::Ok);
    EXPECT_EQ(kit::core::event_queue_count(), 0);
    kit::InputEvent event;
    event.Kind = 0x1234;
    EXPECT_EQ(kit::next_event(event), kit::ErrArgument);
    EXPECT_EQ(event.Kind, 0x1234) << "a refused next_event leaves the record alone";
}

// The five keys wait in the BIOS buffer, and each timer tick moves at most two of them into the
// queue: 2, 4, 5, 5. While keys wait, the input deadline is the next tick. With none waiting it is
// INT64_MAX.
TEST_F(InputTest, PollerMovesAtMostTwoKeysPerTick) {
    // Keys need only the event handler; no mouse_init is made here.
    kit::event_handler(EventMask);
    for (uint16_t key = 1; key <= 5; ++key) kit::core::inject_key(0x1E00 + key);
    EXPECT_EQ(kit::core::input_deadline_ns(), TimerTickNs);

    const int expected_after_tick[] = {2, 4, 5, 5};
    for (int tick = 1; tick <= 4; ++tick) {
        kit::core::advance_to(tick * TimerTickNs);
        EXPECT_EQ(kit::core::event_queue_count(), expected_after_tick[tick - 1]) << "after tick " << tick;
    }
    EXPECT_EQ(kit::core::input_deadline_ns(), INT64_MAX) << "nothing waits in the BIOS buffer";

    auto events = take_all();
    ASSERT_EQ(events.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(events[i].Kind, kit::EventKey);
        EXPECT_EQ(events[i].KeyCode, 0x1E01 + i);
        // Key i moves on tick i / 2 + 1: keys 0 and 1 on tick 1, 2 and 3 on tick 2, 4 on tick 3.
        EXPECT_EQ(events[i].TickCount, uint32_t(i / 2 + 1));
    }
}

// Seven keys over three ticks taken in one step: 3 x 2 = 6 are queued and one still waits.
TEST_F(InputTest, SeveralTicksAtOnceRunThePollerOncePerTick) {
    kit::event_handler(EventMask);
    for (uint16_t key = 1; key <= 7; ++key) kit::core::inject_key(key);
    kit::core::advance_to(3 * TimerTickNs);  // three ticks in one step of the clock
    EXPECT_EQ(kit::core::event_queue_count(), 6);
}

// Without the handler the poller takes nothing and sets no deadline, and the key stays for
// read_key.
TEST_F(InputTest, KeysStayInTheBiosBufferWithoutTheHandler) {
    kit::core::inject_key(0x011B);
    kit::core::advance_to(10 * TimerTickNs);
    EXPECT_EQ(kit::core::event_queue_count(), 0);
    EXPECT_EQ(kit::core::input_deadline_ns(), INT64_MAX);
    EXPECT_TRUE(kit::key_available());
    EXPECT_EQ(kit::read_key(), 0x011B);
}

// Of 17 keys only the first 15 are kept; it is the newest keys that are dropped.
TEST_F(InputTest, BiosBufferHoldsFifteenKeys) {
    for (uint16_t key = 1; key <= 17; ++key) kit::core::inject_key(key);
    for (uint16_t key = 1; key <= 15; ++key) ASSERT_EQ(kit::read_key(), key);
    EXPECT_FALSE(kit::key_available()) << "keys 16 and 17 were dropped";
}

// The 24 clicks leave one free place in the queue of 25. The first key takes it and the second,
// moved in the same tick, is dropped and counted as lost.
TEST_F(InputTest, PollerDropsKeysOnAFullQueueAndCountsThem) {
    ASSERT_EQ(kit::mouse_init(), kit::Ok);
    kit::event_handler(EventMask);
    for (int i = 0; i < 24; ++i) click(0x01);
    kit::core::inject_key(0x0231);
    kit::core::inject_key(0x0332);
    kit::core::advance_to(TimerTickNs);
    int count = 0, lost = 0;
    kit::event_queue_status(count, lost);
    EXPECT_EQ(count, 25);
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(kit::key_available()) << "the dropped key left the BIOS buffer too";
}

// cursor_show(1) raises the counter but never above 0, and cursor_show(0) lowers it with no floor.
// The cursor shows only at 0. Traced: -1, 0, 0, -1, -2, -1 (still hidden), 0, 0.
TEST_F(InputTest, HideCounterNeverRisesAboveZeroAndTheCursorShowsOnlyAtZero) {
    ASSERT_EQ(kit::mouse_init(), kit::Ok);
    EXPECT_EQ(kit::core::cursor_hide_counter(), -1);
    EXPECT_FALSE(kit::core::cursor_state().visible);

    struct Step {
        int show;
        int counter;
        bool visible;
    };
    const Step steps[] = {{1, 0, true},   {1, 0, true},  {0, -1, false}, {0, -2, false},
                          {1, -1, false}, {1, 0, true},  {1, 0, true}};
    for (const Step& step : steps) {
        ASSERT_EQ(kit::cursor_show(step.show), kit::Ok);
        EXPECT_EQ(kit::core::cursor_hide_counter(), step.counter);
        EXPECT_EQ(kit::core::cursor_state().visible, step.visible);
    }
    // After a reset the cursor is hidden, whatever the counter was.
    ASSERT_EQ(kit::mouse_reset(), kit::Ok);
    EXPECT_FALSE(kit::core::cursor_state().visible) << "no cursor without the kit's mouse handler";
}

// Moves made before init are forgotten: init puts the hidden cursor at (160, 100), and
// mouse_position reports the same place.
TEST_F(InputTest, MouseInitCentresTheHiddenCursor) {
    kit::core::inject_mouse_move(10, 20);
    ASSERT_EQ(kit::mouse_init(), kit::Ok);
    auto cursor = kit::core::cursor_state();
    EXPECT_EQ(cursor.x, 160);
    EXPECT_EQ(cursor.y, 100);
    EXPECT_FALSE(cursor.visible);
    int x = -1, y = -1;
    ASSERT_EQ(kit::mouse_position(x, y), kit::Ok);
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 100);
}

// With no driver, init and reset give ErrNoDevice, showing the cursor has no effect, and clicks
// queue nothing.
TEST_F(InputTest, NoMouseDriverMeansNoMouse) {
    start(false);
    EXPECT_EQ(kit::mouse_init(), kit::ErrNoDevice);
    EXPECT_EQ(kit::mouse_reset(), kit::ErrNoDevice);
    kit::cursor_show(1);
    EXPECT_FALSE(kit::core::cursor_state().visible);
    kit::event_handler(EventMask);
    kit::core::inject_mouse_buttons(0x01);
    EXPECT_EQ(kit::core::event_queue_count(), 0);
}

// While tracking, the cursor follows the pointer, and a frame is presented only when a visible
// cursor appears or moves. Each step advances two retraces so the retrace pass runs. The first
// step settles the start before the present count is taken.
TEST_F(InputTest, TrackedCursorFollowsThePointerAndAsksForAFrameOnlyWhenVisible) {
    ASSERT_EQ(kit::mouse_init(), kit::Ok);
    // 255 is the highest colour accepted; 256 is refused below.
    kit::set_cursor_shape(0, 255);
    kit::cursor_tracking(1);
    kit::core::advance_to(kit::core::RetraceNs * 2);
    int presents = host.presents;

    kit::core::inject_mouse_move(30, 40);  // hidden: nothing to show
    kit::core::advance_to(kit::core::RetraceNs * 4);
    EXPECT_EQ(host.presents, presents);
    EXPECT_EQ(kit::core::cursor_state().x, 30);

    kit::cursor_show(1);
    kit::core::advance_to(kit::core::RetraceNs * 6);
    EXPECT_EQ(host.presents, presents + 1) << "the cursor appearing is a frame";

    kit::core::inject_mouse_move(31, 40);
    kit::core::advance_to(kit::core::RetraceNs * 8);
    EXPECT_EQ(host.presents, presents + 2) << "the visible cursor moving is a frame";
    EXPECT_EQ(kit::core::cursor_state().x, 31);

    kit::cursor_tracking(0);
    kit::core::inject_mouse_move(90, 90);
    // With tracking off, the moved pointer leaves the cursor where it was last drawn.
    EXPECT_EQ(kit::core::cursor_state().x, 31) << "without tracking the cursor stays where it was drawn";
}

// A refused shape (-1) or colour (256) leaves the earlier colour, 15, in place.
TEST_F(InputTest, CursorShapeAndColourAreChecked) {
    EXPECT_EQ(kit::set_cursor_shape(0, 15), kit::Ok);
    EXPECT_EQ(kit::core::cursor_state().colour, 15);
    EXPECT_EQ(kit::set_cursor_shape(0, 256), kit::ErrArgument);
    EXPECT_EQ(kit::set_cursor_shape(-1, 15), kit::ErrArgument);
    EXPECT_EQ(kit::core::cursor_state().colour, 15);
}

// The fields go out in order as little-endian values: Kind 2 bytes, KeyCode 2, ShiftFlags 1,
// ButtonState 1, PointerX 2, PointerY 2, TickCount 4, which makes 14 bytes. For example, PointerX
// 0x013F becomes 3F 01.
TEST_F(InputTest, EventRecordIsFourteenLittleEndianBytes) {
    kit::InputEvent event;
    event.Kind = 0x8000;
    event.KeyCode = 0x011B;
    event.ShiftFlags = 0x03;
    event.ButtonState = 0x02;
    event.PointerX = 0x013F;
    event.PointerY = 0x00C7;
    event.TickCount = 0x12345678;
    // One extra byte holds 0xEE as a guard, to catch any write past the record.
    uint8_t bytes[kit::InputEventSize + 1];
    bytes[kit::InputEventSize] = 0xEE;
    kit::encode_event(event, bytes);
    const uint8_t expected[kit::InputEventSize] = {0x00, 0x80, 0x1B, 0x01, 0x03, 0x02, 0x3F,
                                                   0x01, 0xC7, 0x00, 0x78, 0x56, 0x34, 0x12};
    for (int i = 0; i < kit::InputEventSize; ++i) EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
    EXPECT_EQ(bytes[kit::InputEventSize], 0xEE) << "nothing written past the record";

    // Decoding the expected bytes gives back every field, so the encoding and decoding agree.
    kit::InputEvent back = kit::decode_event(expected);
    EXPECT_EQ(back.Kind, event.Kind);
    EXPECT_EQ(back.KeyCode, event.KeyCode);
    EXPECT_EQ(back.ShiftFlags, event.ShiftFlags);
    EXPECT_EQ(back.ButtonState, event.ButtonState);
    EXPECT_EQ(back.PointerX, event.PointerX);
    EXPECT_EQ(back.PointerY, event.PointerY);
    EXPECT_EQ(back.TickCount, event.TickCount);
}

TEST_F(InputTest, PollingAnEmptyQueueSleepsUntilInputArrives) {
    ASSERT_EQ(kit::mouse_init(), kit::Ok);
    kit::event_handler(EventMask);
    // The kit clock counts nanoseconds, so this is 3 s of kit time.
    const int64_t click_at = 3'000'000'000;
    // The host runs the click once the kit clock reaches click_at. The poll loop ends only if
    // polling an empty queue lets that clock advance.
    host.at(click_at, [this] { click(0x01); });
    int count = 0, lost = 0, polls = 0;
    do {
        kit::event_queue_status(count, lost);
        ++polls;
    } while (count == 0);
    EXPECT_GE(kit::core::clock_ns(), click_at);
    EXPECT_LT(polls, 1000) << "an idle poller is put to sleep instead of spinning through the wait";
}

// With nothing scheduled and no input to come, polling for ever ends in test::Stalled instead of
// looping.
TEST_F(InputTest, PollingWithNothingToComeStalls) {
    kit::event_handler(EventMask);
    int count = 0, lost = 0;
    EXPECT_THROW(
        {
            for (;;) kit::event_queue_status(count, lost);
        },
        test::Stalled);
}

}  // namespace
