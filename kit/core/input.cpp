// Input: the mouse driver and the kit's handler registered with it, the
// kit-drawn cursor with its hide counter, the BIOS keyboard buffer, the event
// queue and the timer-tick poller that feeds keys into it.
//
// On the original machine the mouse handler and the poller ran at interrupt
// time beside the game. Here they run in the game's own thread: a host calls
// inject_* only from inside service() or idle(), which the clock calls between
// the game's kit calls, so every queue operation sees a consistent queue.
#include <array>
#include <climits>
#include <cstdint>

#include "kit/core/bios_keyboard.h"
#include "kit/core/clock.h"
#include "kit/core/internal.h"

namespace kit::core {
namespace {

// Mouse driver condition bits, as the driver hands them to a handler.
constexpr uint16_t ConditionMoved = 0x0001;
constexpr uint16_t ConditionLeftDown = 0x0002;
constexpr uint16_t ConditionLeftUp = 0x0004;
constexpr uint16_t ConditionRightDown = 0x0008;
constexpr uint16_t ConditionRightUp = 0x0010;
constexpr uint16_t MouseConditions =
    ConditionMoved | ConditionLeftDown | ConditionLeftUp | ConditionRightDown | ConditionRightUp;

constexpr uint8_t ButtonLeft = 0x01;
constexpr uint8_t ButtonRight = 0x02;

constexpr int ScreenMiddleX = ScreenWidth / 2;
constexpr int ScreenMiddleY = ScreenHeight / 2;

// The BIOS type-ahead buffer holds 15 keys; further keys are dropped (the
// BIOS beeps).
constexpr int BiosKeyboardSlots = 15;
// The poller moves at most this many keys from the BIOS buffer per tick.
constexpr int KeysPerTick = 2;

// The shapes the kit can draw; the game uses shape 0, the arrow.
constexpr int CursorShapeCount = 1;

struct MouseState {
    int pointer_x = ScreenMiddleX, pointer_y = ScreenMiddleY;
    uint8_t buttons = 0;
    bool initialised = false;  // the kit's handler is registered with the driver
    bool kit_cursor = false;
    bool tracking = false;
    int hide_counter = -1;
    int cursor_x = ScreenMiddleX, cursor_y = ScreenMiddleY;  // where the cursor is drawn
    int shape = 0;
    uint8_t colour = 255;
    // Pointer as the last mouse_position poll reported it, to tell an idle
    // poll from one that found movement.
    int polled_x = -1, polled_y = -1;
};

struct BiosKeyboard {
    std::array<uint16_t, BiosKeyboardSlots> keys{};
    int first = 0;
    int count = 0;
    uint8_t shift_flags = 0;  // no front end reports shift state; it stays 0

    void put(uint16_t key) {
        if (count == BiosKeyboardSlots) return;
        keys[(first + count) % BiosKeyboardSlots] = key;
        ++count;
    }
    uint16_t take() {
        uint16_t key = keys[first];
        first = (first + 1) % BiosKeyboardSlots;
        --count;
        return key;
    }
};

struct EventQueue {
    std::array<InputEvent, EventQueueSize> slots{};
    int first = 0;
    int count = 0;
    int lost = 0;
    bool installed = false;
    uint16_t mask = 0;

    void put(const InputEvent& event) {
        if (count == EventQueueSize) {
            ++lost;
            return;
        }
        slots[(first + count) % EventQueueSize] = event;
        ++count;
    }
    InputEvent take() {
        InputEvent event = slots[first];
        first = (first + 1) % EventQueueSize;
        --count;
        return event;
    }
    void empty() {
        first = 0;
        count = 0;
    }
};

MouseState mouse;
BiosKeyboard keyboard;
EventQueue queue;

bool cursor_visible() { return mouse.initialised && mouse.hide_counter == 0; }

// An event with the machine's state at this moment.
InputEvent event_now(uint16_t kind, uint16_t key_code) {
    InputEvent event;
    event.Kind = kind;
    event.KeyCode = key_code;
    event.ShiftFlags = keyboard.shift_flags;
    event.ButtonState = mouse.buttons;
    event.PointerX = static_cast<uint16_t>(mouse.pointer_x);
    event.PointerY = static_cast<uint16_t>(mouse.pointer_y);
    event.TickCount = bios_ticks();
    return event;
}

// The kit's handler, as the mouse driver calls it: once per driver call with
// every condition that call reports.
void mouse_handler(uint16_t conditions) {
    if (!mouse.initialised) return;
    if ((conditions & ConditionMoved) && mouse.tracking) {
        bool moved = mouse.cursor_x != mouse.pointer_x || mouse.cursor_y != mouse.pointer_y;
        mouse.cursor_x = mouse.pointer_x;
        mouse.cursor_y = mouse.pointer_y;
        if (moved && cursor_visible()) mark_frame_changed();
    }
    if (!queue.installed) return;
    uint16_t selected = conditions & queue.mask & MouseConditions;
    if (selected != 0) queue.put(event_now(selected, 0));
}

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// A poll of the input side: it costs machine time first, so that input due
// by now is delivered before the poll looks.
void charge_poll() { charge(PollNs); }

void report_poll(bool found_something) {
    if (found_something)
        note_activity();
    else
        note_idle_poll();
}

}  // namespace

// ---------------------------------------------------------------- core side

void reset_input() {
    mouse = MouseState{};
    keyboard = BiosKeyboard{};
    queue = EventQueue{};
}

CursorState cursor_state() {
    CursorState state;
    state.visible = cursor_visible();
    state.x = mouse.cursor_x;
    state.y = mouse.cursor_y;
    state.shape = mouse.shape;
    state.colour = mouse.colour;
    return state;
}

int event_queue_count() { return queue.count; }
int cursor_hide_counter() { return mouse.hide_counter; }
bool event_handler_installed() { return queue.installed; }

void on_timer_ticks(uint32_t ticks) {
    if (!queue.installed) return;
    for (uint32_t tick = 0; tick < ticks && keyboard.count > 0; ++tick) {
        for (int moved = 0; moved < KeysPerTick && keyboard.count > 0; ++moved) {
            uint16_t key = keyboard.take();
            queue.put(event_now(EventKey, key));
        }
    }
}

int64_t input_deadline_ns() {
    if (!queue.installed || keyboard.count == 0) return INT64_MAX;
    return (static_cast<int64_t>(bios_ticks()) + 1) * TimerTickNs;
}

void inject_mouse_move(int x, int y) {
    if (!settings().mouse_present) return;
    x = clamp(x, 0, ScreenWidth - 1);
    y = clamp(y, 0, ScreenHeight - 1);
    if (x == mouse.pointer_x && y == mouse.pointer_y) return;
    mouse.pointer_x = x;
    mouse.pointer_y = y;
    mouse_handler(ConditionMoved);
}

void inject_mouse_buttons(uint8_t buttons) {
    if (!settings().mouse_present) return;
    buttons &= ButtonLeft | ButtonRight;
    uint8_t changed = buttons ^ mouse.buttons;
    if (changed == 0) return;
    uint16_t conditions = 0;
    if (changed & ButtonLeft) conditions |= (buttons & ButtonLeft) ? ConditionLeftDown : ConditionLeftUp;
    if (changed & ButtonRight) conditions |= (buttons & ButtonRight) ? ConditionRightDown : ConditionRightUp;
    mouse.buttons = buttons;
    mouse_handler(conditions);
}

void inject_key(uint16_t key_word) { keyboard.put(key_word); }

bool bios_key_waiting() { return keyboard.count > 0; }
uint16_t bios_take_key() { return keyboard.take(); }

}  // namespace kit::core

namespace kit {
using namespace kit::core;

// ---------------------------------------------------------------- mouse

int select_kit_cursor(int on) {
    charge(CallNs);
    if (on != 0 && on != 1) return ErrArgument;
    mouse.kit_cursor = on == 1;
    return Ok;
}

int mouse_init() {
    charge(CallNs);
    note_activity();
    if (!settings().mouse_present) return ErrNoDevice;
    bool was_visible = cursor_visible();
    // The driver's reset centres the pointer and forgets the buttons.
    mouse.pointer_x = mouse.cursor_x = ScreenMiddleX;
    mouse.pointer_y = mouse.cursor_y = ScreenMiddleY;
    mouse.buttons = 0;
    mouse.hide_counter = -1;
    mouse.initialised = true;
    if (was_visible) mark_frame_changed();
    return Ok;
}

int mouse_reset() {
    charge(CallNs);
    note_activity();
    if (!settings().mouse_present) return ErrNoDevice;
    bool was_visible = cursor_visible();
    mouse.initialised = false;
    mouse.tracking = false;
    mouse.buttons = 0;
    if (was_visible) mark_frame_changed();
    return Ok;
}

int set_cursor_shape(int shape, int colour) {
    charge(CallNs);
    if (shape < 0 || shape >= CursorShapeCount || colour < 0 || colour > 255) return ErrArgument;
    bool changed = shape != mouse.shape || colour != mouse.colour;
    mouse.shape = shape;
    mouse.colour = static_cast<uint8_t>(colour);
    if (changed && cursor_visible()) mark_frame_changed();
    return Ok;
}

int cursor_tracking(int on) {
    charge(CallNs);
    if (on != 0 && on != 1) return ErrArgument;
    mouse.tracking = on == 1;
    if (mouse.tracking && (mouse.cursor_x != mouse.pointer_x || mouse.cursor_y != mouse.pointer_y)) {
        mouse.cursor_x = mouse.pointer_x;
        mouse.cursor_y = mouse.pointer_y;
        if (cursor_visible()) mark_frame_changed();
    }
    return Ok;
}

int cursor_show(int show) {
    charge(CallNs);
    if (show != 0 && show != 1) return ErrArgument;
    bool was_visible = cursor_visible();
    if (show == 1) {
        if (mouse.hide_counter < 0) ++mouse.hide_counter;
    } else {
        --mouse.hide_counter;
    }
    // A cursor coming back is drawn where the pointer is now.
    if (!was_visible && cursor_visible() && mouse.tracking) {
        mouse.cursor_x = mouse.pointer_x;
        mouse.cursor_y = mouse.pointer_y;
    }
    if (was_visible != cursor_visible()) mark_frame_changed();
    return Ok;
}

int mouse_position(int& x, int& y) {
    charge_poll();
    if (!mouse.initialised) {
        note_activity();
        return ErrNoDevice;
    }
    x = mouse.pointer_x;
    y = mouse.pointer_y;
    bool moved = x != mouse.polled_x || y != mouse.polled_y;
    mouse.polled_x = x;
    mouse.polled_y = y;
    report_poll(moved);
    return Ok;
}

// ---------------------------------------------------------------- input queue

void encode_event(const InputEvent& event, uint8_t* bytes) {
    auto put16 = [&](int offset, uint16_t value) {
        bytes[offset] = static_cast<uint8_t>(value);
        bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
    };
    put16(0, event.Kind);
    put16(2, event.KeyCode);
    bytes[4] = event.ShiftFlags;
    bytes[5] = event.ButtonState;
    put16(6, event.PointerX);
    put16(8, event.PointerY);
    put16(10, static_cast<uint16_t>(event.TickCount));
    put16(12, static_cast<uint16_t>(event.TickCount >> 16));
}

InputEvent decode_event(const uint8_t* bytes) {
    auto get16 = [&](int offset) { return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8)); };
    InputEvent event;
    event.Kind = get16(0);
    event.KeyCode = get16(2);
    event.ShiftFlags = bytes[4];
    event.ButtonState = bytes[5];
    event.PointerX = get16(6);
    event.PointerY = get16(8);
    event.TickCount = static_cast<uint32_t>(get16(10)) | (static_cast<uint32_t>(get16(12)) << 16);
    return event;
}

int event_handler(uint16_t mask) {
    charge(CallNs);
    note_activity();
    queue.installed = mask != 0;
    queue.mask = mask;
    queue.empty();
    return Ok;
}

int clear_event_queue() {
    charge(CallNs);
    note_activity();
    queue.empty();
    return Ok;
}

int event_queue_status(int& count, int& lost) {
    charge_poll();
    count = queue.count;
    lost = queue.lost;
    queue.lost = 0;
    report_poll(count > 0);
    return Ok;
}

int next_event(InputEvent& event) {
    charge_poll();
    note_activity();
    if (queue.count == 0) return ErrArgument;
    event = queue.take();
    return Ok;
}

}  // namespace kit
