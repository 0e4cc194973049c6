#include "frontends/headless/dump_writer.h"

#include <nlohmann/json.hpp>

namespace tessera::headless {

std::string dump_json(const MachineView& machine, std::string_view game_members) {
    // Ordered, so that the file lists the fields as the runner and the game
    // give them.
    using Json = nlohmann::ordered_json;
    Json dump = Json::object();
    dump["clock_ms"] = machine.clock_ns / 1'000'000;
    dump["mode"] = machine.text_mode ? "text" : "graphics";
    dump["queue_count"] = machine.queue_count;
    dump["cursor_hidden"] = machine.cursor_hidden;

    std::string game_object = "{";
    game_object.append(game_members);
    game_object.append("}");
    Json game = Json::parse(game_object, nullptr, false);
    if (game.is_discarded() || !game.is_object()) {
        dump["game_state_error"] = "the game's state is not a list of JSON object members";
        // Keep every byte the game gave, readable whatever its encoding.
        std::string text;
        for (unsigned char c : game_members) {
            if (c < 0x80) {
                text.push_back(static_cast<char>(c));
            } else {
                text.push_back(static_cast<char>(0xC0 | c >> 6));
                text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
        dump["game_state_text"] = text;
    } else {
        for (auto& [name, value] : game.items()) {
            // The runner's own fields keep their meaning.
            if (!dump.contains(name)) dump[name] = value;
        }
    }
    return dump.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace tessera::headless
