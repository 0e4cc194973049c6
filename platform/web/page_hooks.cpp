// What the page can read back from the running machine: the screen as the
// headless runner's shots have it, and the game's state as its dumps do. The
// page's tests compare both with the headless runner; nothing here changes
// the machine.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/tessera.h"
#include "platform/host.h"

extern "C" {

// The frame without the mouse cursor: two 32-bit words (width, height), then
// width x height RGB triples. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_screen_rgb() {
    static std::vector<uint8_t> out;
    const kit::core::IndexedImage image = kit::core::indexed_frame();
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

// The headless runner's dump as one JSON object. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* web_state_json() {
    static std::string json;
    json = "{\"clock_ms\": " + std::to_string(kit::core::clock_ns() / 1'000'000) + ", \"mode\": \"" +
           (kit::core::frame().text_mode ? "text" : "graphics") +
           "\", \"queue_count\": " + std::to_string(kit::core::event_queue_count()) +
           ", \"cursor_hidden\": " + std::to_string(kit::core::cursor_hide_counter()) + ", " +
           Game_State_Json_Members() + "}";
    return json.c_str();
}

// The text screen: 80 x 25 characters, row by row, in the screen's own
// bytes (code page 437).
EMSCRIPTEN_KEEPALIVE const char* web_text_screen() { return kit::core::frame().text; }

}  // extern "C"
