#include "companion/status_json.h"

namespace tessera::companion {

void write_status(files::JsonWriter& out, const Status& status) {
    out.key("moves").number(status.moves);
    out.key("time_ms").number(status.time_ms);
    out.key("game_on").boolean(status.game_on);
    out.key("board_play").boolean(status.board_play);
    out.key("won").boolean(status.won);
    out.key("title").text(status.title);
    out.key("menu").text(status.menu);
    out.key("bar_shown").boolean(status.bar_shown);
    out.key("open_menu").number(status.open_menu);
    out.key("bar_menus").begin_array();
    for (const Status::Menu& menu : status.menus) {
        out.begin_object().key("name").text(menu.name).key("items").begin_array();
        for (const std::string& item : menu.items) out.text(item);
        out.end_array().key("checked").number(menu.checked).end_object();
    }
    out.end_array();
    out.key("peek").boolean(status.peek);
    out.key("hint_tile").number(status.hint_tile);
    // Rows of home numbers, as a player reads the board (the dump's "board" is
    // the game's own cells, column by column).
    out.key("side").number(status.side);
    out.key("tiles").begin_array();
    const size_t side = status.side > 0 ? static_cast<size_t>(status.side) : 0;
    for (size_t row = 0; side > 0 && row * side < status.tiles.size(); ++row) {
        out.begin_array();
        for (size_t at = row * side; at < (row + 1) * side && at < status.tiles.size(); ++at)
            out.number(status.tiles[at]);
        out.end_array();
    }
    out.end_array();
    out.key("thinking").boolean(status.thinking);
    out.key("can_undo").boolean(status.can_undo);
    out.key("numbers").boolean(status.numbers);
    out.key("to_go_shown").boolean(status.to_go_shown);
    out.key("to_go").number(status.to_go);
    out.key("to_go_exact").boolean(status.to_go_exact);
    out.key("records_file").text(status.records_path);
    out.key("records").begin_array();
    for (const auto& [key, best] : status.records)
        out.begin_object()
            .key("picture").number(key.first)
            .key("size").number(key.second)
            .key("moves").number(best.moves)
            .key("time_ms").number(best.time_ms)
            .end_object();
    out.end_array();
}

std::string status_json(const Status& status) {
    files::JsonWriter out;
    out.begin_object();
    write_status(out, status);
    out.end_object();
    return out.str();
}

}  // namespace tessera::companion
