// The headless runner's script: any text is a script or one line that names
// what is wrong with it, and that line can be shown on a terminal as it is.
// A script's commands fall due in order, the pointer never leaves the screen
// and the script's end never passes the clock's limit.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frontends/headless/script.h"
#include "kit/kit.h"

namespace {

bool fit_for_a_terminal(std::string_view message) {
    for (const char c : message)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return !message.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tessera::headless::Script script;
    try {
        script = tessera::headless::parse_script(text);
    } catch (const tessera::headless::ScriptError& error) {
        if (error.line() < 1 || !fit_for_a_terminal(error.what())) std::abort();
        return 0;
    }
    int64_t last_ms = 0;
    int last_line = 0;
    for (const tessera::headless::Command& command : script.commands) {
        if (command.at_ms < last_ms || command.line <= last_line) std::abort();
        if (command.x < 0 || command.x >= kit::ScreenWidth || command.y < 0 || command.y >= kit::ScreenHeight)
            std::abort();
        last_ms = command.at_ms;
        last_line = command.line;
    }
    if (script.end_ms < last_ms || script.end_ms > tessera::headless::MaxScriptMs) std::abort();
    return 0;
}
