// What the page can read back from the running machine: the screen as the
// headless runner's shots have it, and the game's state as its dumps do. The
// page's tests compare both with the headless runner; nothing here changes
// the machine.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/tessera.h"
#include "companion/companion.h"
#include "platform/host.h"
#include "platform/web/web_host.h"

namespace {

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

// The companion's fields of the headless runner's dump (when it is on).
std::string companion_members() {
    const tessera::companion::FrontEnd* front = kit::web::page_companion();
    if (!front || !front->companion()) return "";
    const tessera::companion::Status s = front->companion()->status(kit::core::clock_ns());
    auto flag = [](bool value) { return value ? std::string("true") : std::string("false"); };
    std::string records = "[";
    for (const auto& [key, best] : s.records) {
        if (records.size() > 1) records += ", ";
        records += "{\"picture\": " + std::to_string(key.first) + ", \"size\": " + std::to_string(key.second) +
                   ", \"moves\": " + std::to_string(best.moves) + ", \"time_ms\": " + std::to_string(best.time_ms) + "}";
    }
    records += "]";
    return ", \"moves\": " + std::to_string(s.moves) + ", \"time_ms\": " + std::to_string(s.time_ms) +
           ", \"game_on\": " + flag(s.game_on) + ", \"won\": " + flag(s.won) + ", \"title\": " + json_string(s.title) +
           ", \"peek\": " + flag(s.peek) + ", \"hint_tile\": " + std::to_string(s.hint_tile) +
           ", \"thinking\": " + flag(s.thinking) + ", \"records_file\": " + json_string(s.records_path) +
           ", \"records\": " + records;
}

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

extern "C" {

// The frame without the mouse cursor: two 32-bit words (width, height), then
// width x height RGB triples. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_screen_rgb() { return rgb_of(kit::core::indexed_frame()); }

// The same with the companion's layer over the screen (the peek, a hint's
// outline), as the canvas shows it but for the cursor.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_overlay_rgb() {
    static std::vector<uint8_t> layer;
    kit::core::IndexedImage image = kit::core::indexed_frame();
    const tessera::companion::FrontEnd* front = kit::web::page_companion();
    const int64_t now = kit::core::clock_ns();
    if (front && front->companion() && !kit::core::frame().text_mode && front->companion()->overlay_showing(now)) {
        layer.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
        front->companion()->draw_overlay(image.pixels, layer.data(), now);
        image.pixels = layer.data();
    }
    return rgb_of(image);
}

// The headless runner's dump as one JSON object. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* web_state_json() {
    static std::string json;
    json = "{\"clock_ms\": " + std::to_string(kit::core::clock_ns() / 1'000'000) + ", \"mode\": \"" +
           (kit::core::frame().text_mode ? "text" : "graphics") +
           "\", \"queue_count\": " + std::to_string(kit::core::event_queue_count()) +
           ", \"cursor_hidden\": " + std::to_string(kit::core::cursor_hide_counter()) + ", " +
           Game_State_Json_Members() + companion_members() + "}";
    return json.c_str();
}

// The text screen: 80 x 25 characters, row by row, in the screen's own
// bytes (code page 437).
EMSCRIPTEN_KEEPALIVE const char* web_text_screen() { return kit::core::frame().text; }

}  // extern "C"
