#include "frontends/web/page_pictures.h"

#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "companion/own_picture/convert.h"
#include "companion/title.h"

// The page's side, in web_library.js.
extern "C" {
// The size of the picture the page holds; 0 when it holds none.
int web_picture_waiting(int* width, int* height);
// Copies the held picture's width x height RGBA pixels to `rgba` and its
// file's name to `name` (room for `room` bytes), and lets it go.
void web_take_picture(uint8_t* rgba, char* name, int room);
// How it went: why the picture cannot be used (lower case, no full stop),
// or "" and the name of the built-in picture it takes the place of.
void web_picture_taken(const char* refusal, const char* replaced);
// Whether an own picture stands in for a built-in one now.
void web_own_pictures_in_use(int in_use);
}

namespace {

constexpr int NameRoom = 256;

void take_picture(tessera::companion::CompanionHost& beside) {
    int width = 0, height = 0;
    if (!web_picture_waiting(&width, &height)) return;
    std::string refusal = tessera::own_picture::size_refusal(width, height);
    std::vector<uint8_t> rgba;
    if (refusal.empty()) rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    char name_bytes[NameRoom] = {};
    web_take_picture(refusal.empty() ? rgba.data() : nullptr, name_bytes, NameRoom);
    const std::string name(name_bytes);
    if (refusal.empty() && !beside.on()) refusal = "this page plays without the companion (?companion=0)";
    const std::string replaced = tessera::companion::picture_name(beside.picture_chosen());
    if (refusal.empty()) refusal = beside.own_picture(tessera::own_picture::convert_picture_rgba(rgba.data(), width, height), name);
    if (!refusal.empty()) {
        web_picture_taken(refusal.c_str(), "");
        return;
    }
    web_own_pictures_in_use(beside.own_pictures_in_use() ? 1 : 0);
    web_picture_taken("", replaced.c_str());
}

void take_built_in(tessera::companion::CompanionHost& beside) {
    if (beside.own_pictures_in_use()) beside.built_in_pictures();
    web_own_pictures_in_use(beside.own_pictures_in_use() ? 1 : 0);
}

}  // namespace

namespace tessera::web {

void take_pictures_from_page(WebHost& host, tessera::companion::CompanionHost& beside) {
    host.on_picture_given([&beside] { take_picture(beside); });
    host.on_built_in_pictures([&beside] { take_built_in(beside); });
    web_own_pictures_in_use(beside.own_pictures_in_use() ? 1 : 0);
}

}  // namespace tessera::web

extern "C" {

// Why a picture of this size is refused, or "": the page asks before it has
// the browser decode the pixels. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* web_picture_size_refusal(double width, double height) {
    static std::string refusal;
    // A side far beyond any the rule allows is clamped, so the cast stays defined.
    auto whole = [](double side) {
        return side >= 1e12 ? int64_t{1'000'000'000'000} : side > 0 ? static_cast<int64_t>(side) : int64_t{0};
    };
    refusal = tessera::own_picture::size_refusal(whole(width), whole(height));
    return refusal.c_str();
}

}  // extern "C"
