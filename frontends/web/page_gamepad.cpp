#include "frontends/web/page_gamepad.h"

#include <emscripten.h>

#include "frontends/web/page_contract.h"

namespace {

// The newest look the page gave, kept until the program takes it.
tessera::companion::PadSnapshot newest;

}  // namespace

namespace tessera::web {

void play_gamepad_from_page(WebHost& host, tessera::companion::CompanionHost& beside) {
    host.on_gamepad([&beside](int64_t wall_ns, bool) {
        beside.gamepad(newest, wall_ns);
        return beside.gamepad_due_ns();
    });
}

}  // namespace tessera::web

// Declared in page_contract.h: a definition that departs from the contract
// does not compile.
extern "C" {

EMSCRIPTEN_KEEPALIVE void web_gamepad(int buttons, double left_x, double left_y, double right_x, double right_y,
                                      double left_trigger, double right_trigger) {
    tessera::companion::PadSnapshot pad;
    for (int i = 0; i < tessera::companion::PadButtonCount; ++i) pad.buttons[static_cast<size_t>(i)] = (buttons >> i) & 1;
    pad.left_x = static_cast<float>(left_x);
    pad.left_y = static_cast<float>(left_y);
    pad.right_x = static_cast<float>(right_x);
    pad.right_y = static_cast<float>(right_y);
    pad.left_trigger = static_cast<float>(left_trigger);
    pad.right_trigger = static_cast<float>(right_trigger);
    newest = pad;
}

}  // extern "C"
