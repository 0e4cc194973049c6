/*
 * Produces the machine's dump as one JSON object. machine_now takes a snapshot from the kit's
 * core; dump_json opens the object, writes the machine's four fields, then calls the program's and
 * the companion's member writers in turn into the same open object, and closes it.
 * write_game_state is one such writer for the game's fields, each under the game's own name and in
 * a fixed order.
 */
#include "frontends/common/state_dump.h"

#include "kit/host.h"

namespace tessera::frontends {

MachineView machine_now() {
    return MachineView{kit::core::clock_ns(), kit::core::frame().text_mode, kit::core::event_queue_count(),
                       kit::core::cursor_hide_counter()};
}

void write_game_state(files::JsonWriter& out, const GameStateDump& state) {
    out.key("PictureIndex").number(state.PictureIndex);
    out.key("GridSize").number(state.GridSize);
    out.key("Difficulty").number(state.Difficulty);
    out.key("TileWidth").number(state.TileWidth);
    out.key("TileHeight").number(state.TileHeight);
    out.key("MenuVisible").boolean(state.MenuVisible);
    out.key("GameStarted").boolean(state.GameStarted);
    out.key("BlackIndex").number(state.BlackIndex);
    out.key("GreyIndex").number(state.GreyIndex);
    out.key("WhiteIndex").number(state.WhiteIndex);
    // The game's strings are written as bytes, not as text.
    out.key("CurrentProc").bytes(state.CurrentProc);
    out.key("ErrorMessage").bytes(state.ErrorMessage);
    out.key("SoundQueue").begin_array();
    // Each queued sound code is a plain number in the array.
    for (const uint8_t code : state.SoundQueue) out.number(code);
    out.end_array();
    out.key("SoundAvailable").boolean(state.SoundAvailable);
    out.key("board").begin_array();
    // The board is an array of columns, each an array of cell objects, so board[column][row] as in
    // the game.
    for (const auto& column : state.board) {
        out.begin_array();
        for (const DumpedCell& cell : column)
            out.begin_object().key("Number").number(cell.Number).key("X").number(cell.X).key("Y").number(cell.Y).end_object();
        out.end_array();
    }
    out.end_array();
    out.key("buttons").begin_array();
    for (const DumpedButton& button : state.buttons)
        out.begin_object()
            .key("Key").number(button.Key)
            .key("Pressed").boolean(button.Pressed)
            .key("Enabled").boolean(button.Enabled)
            .end_object();
    out.end_array();
    out.key("menus").begin_array();
    for (const DumpedMenu& menu : state.menus)
        out.begin_object().key("Key").number(menu.Key).key("Open").boolean(menu.Open).key("Items").bytes(menu.Items).end_object();
    out.end_array();
}

std::string dump_json(const MachineView& machine, const DumpMembers& program, const DumpMembers& beside, int indent) {
    files::JsonWriter out(indent);
    out.begin_object();
    // Whole milliseconds by truncation: 2500999999 ns gives 2500.
    out.key("clock_ms").number(machine.clock_ns / 1'000'000);
    out.key("mode").text(machine.text_mode ? "text" : "graphics");
    out.key("queue_count").number(machine.queue_count);
    out.key("cursor_hidden").number(machine.cursor_hidden);
    // An empty writer adds nothing, so a dump without the game or companion stays valid.
    if (program) program(out);
    if (beside) beside(out);
    out.end_object();
    return out.str() + "\n";
}

}  // namespace tessera::frontends
