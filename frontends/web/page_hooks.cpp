// What the page can read back from the running machine: the screen as the
// headless runner's shots have it, and the game's state as its dumps do. The
// page's tests compare both with the headless runner; nothing here changes
// the machine.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/app/tessera.h"
#include "companion/companion_host.h"
#include "companion/status_json.h"
#include "frontends/common/state_dump.h"
#include "kit/host.h"
#include "frontends/web/page_contract.h"
#include "frontends/web/page_hooks.h"
#include "frontends/web/web_host.h"

namespace {

tessera::companion::CompanionHost* shown_beside = nullptr;

// The companion's fields of the headless runner's dump (when it is on).
void write_companion(tessera::files::JsonWriter& out) {
    if (shown_beside && shown_beside->on()) tessera::companion::write_status(out, shown_beside->status());
}

void write_game(tessera::files::JsonWriter& out) { tessera::frontends::write_game_state(out, Game_State_Dump()); }

// The frame as 8 + width x height x 3 bytes (see web_screen_rgb).
const uint8_t* rgb_of(const kit::core::IndexedImage& image) {
    static std::vector<uint8_t> out;
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    out.assign(8 + count * 3, 0);
    auto put_word = [](uint8_t* at, uint32_t value) {
        for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put_word(out.data(), static_cast<uint32_t>(image.width));
    put_word(out.data() + 4, static_cast<uint32_t>(image.height));
    uint8_t* rgb = out.data() + 8;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* colour = image.palette[image.pixels[i]];
        rgb[3 * i] = colour[0];
        rgb[3 * i + 1] = colour[1];
        rgb[3 * i + 2] = colour[2];
    }
    return out.data();
}

}  // namespace

namespace tessera::web {

void show_beside_in_read_backs(tessera::companion::CompanionHost& beside) { shown_beside = &beside; }

}  // namespace tessera::web

// What the page calls, each declared in page_contract.h: a definition that
// departs from the contract does not compile.
extern "C" {

// The frame without the mouse cursor: two 32-bit words (width, height), then
// width x height RGB triples. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_screen_rgb() { return rgb_of(kit::core::indexed_frame()); }

// The same with the companion's layer over the screen (the peek, the tiles'
// numbers, a hint's outline), as the canvas shows it but for the cursor.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_overlay_rgb() {
    kit::core::IndexedImage image = kit::core::indexed_frame();
    if (shown_beside)
        if (const uint8_t* layer = shown_beside->layer_now())
            image.pixels = layer;
    return rgb_of(image);
}

// The headless runner's dump as one JSON object. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* web_state_json() {
    static std::string json;
    json = tessera::frontends::dump_json(tessera::frontends::machine_now(), write_game, write_companion);
    return json.c_str();
}

// The text screen: 80 x 25 characters, row by row, in the screen's own
// bytes (code page 437).
EMSCRIPTEN_KEEPALIVE const char* web_text_screen() { return kit::core::frame().text; }

// 1 when the text screen holds lines written after the program last read a
// key (the closing screen's after the player's answer, a failed run's
// report): the page keeps them on show once the program has ended.
EMSCRIPTEN_KEEPALIVE int web_text_left_to_read() { return kit::core::text_left_to_read() ? 1 : 0; }

}  // extern "C"
