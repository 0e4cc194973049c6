#include "companion/status_json.h"


namespace tessera::companion {

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            constexpr char Hex[] = "0123456789abcdef";
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string status_json_members(const Status& status) {
    auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    std::string records = "[";
    for (const auto& [key, best] : status.records) {
        if (records.size() > 1) records += ", ";
        records += "{\"picture\": " + std::to_string(key.first) + ", \"size\": " + std::to_string(key.second) +
                   ", \"moves\": " + std::to_string(best.moves) + ", \"time_ms\": " + std::to_string(best.time_ms) +
                   "}";
    }
    records += "]";
    return "\"moves\": " + std::to_string(status.moves) + ", \"time_ms\": " + std::to_string(status.time_ms) +
           ", \"game_on\": " + flag(status.game_on) + ", \"won\": " + flag(status.won) +
           ", \"title\": " + json_string(status.title) + ", \"peek\": " + flag(status.peek) +
           ", \"hint_tile\": " + std::to_string(status.hint_tile) + ", \"thinking\": " + flag(status.thinking) +
           ", \"records_file\": " + json_string(status.records_path) + ", \"records\": " + records;
}

}  // namespace tessera::companion
