#include "frontends/web/page_pictures.h"

#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "companion/own_picture/convert.h"
#include "companion/title.h"
#include "frontends/web/page_contract.h"
#include "kit/files/quoted.h"

namespace tessera::web {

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
    const std::string shown = tessera::files::shown_name(name);
    if (!refusal.empty()) {
        web_picture_taken(refusal.c_str(), "", shown.c_str());
        return;
    }
    web_own_pictures_in_use(beside.own_pictures_in_use() ? 1 : 0);
    web_picture_taken("", replaced.c_str(), shown.c_str());
}

void take_built_in(tessera::companion::CompanionHost& beside) {
    if (beside.own_pictures_in_use()) beside.built_in_pictures();
    web_own_pictures_in_use(beside.own_pictures_in_use() ? 1 : 0);
}

}  // namespace

void take_pictures_from_page(WebHost& host, tessera::companion::CompanionHost& beside) {
    host.on_picture_given([&beside] { take_picture(beside); });
    host.on_built_in_pictures([&beside] { take_built_in(beside); });
    web_own_pictures_in_use(beside.own_pictures_in_use() ? 1 : 0);
}

}  // namespace tessera::web

// What the page calls, each declared in page_contract.h: a definition that
// departs from the contract does not compile.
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

namespace {
char name_room[tessera::web::NameRoomBytes];
}  // namespace

EMSCRIPTEN_KEEPALIVE char* web_name_room() { return name_room; }

EMSCRIPTEN_KEEPALIVE const char* web_shown_name() {
    static std::string shown;
    shown = tessera::files::shown_name(std::string_view(name_room, strnlen(name_room, sizeof name_room)));
    return shown.c_str();
}

}  // extern "C"
