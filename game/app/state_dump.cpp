// The game's state as JSON members, for the headless runner's dumps.
#include <string>
#include <string_view>

#include "app/tessera.h"
#include "media/pictures.h"
#include "media/sound_queue.h"
#include "puzzle/board.h"
#include "shared/globals.h"
#include "widgets/drop_menus.h"
#include "widgets/menu_bar.h"

namespace {

constexpr int DumpedBoardSide = 5;

void Append_Number(std::string& out, long long value) { out += std::to_string(value); }

void Append_Bool(std::string& out, bool value) { out += value ? "true" : "false"; }

// The game's strings are bytes; anything outside printable ASCII is written
// as a \u escape of that byte, so the dump is valid JSON whatever they hold.
void Append_String(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
}

void Append_Key(std::string& out, std::string_view name) {
    if (!out.empty() && out.back() != '{' && out.back() != '[') out += ',';
    Append_String(out, name);
    out += ':';
}

void Append_Board(std::string& out) {
    out += '[';
    for (int column = 1; column <= DumpedBoardSide; ++column) {
        if (column > 1) out += ',';
        out += '[';
        for (int row = 1; row <= DumpedBoardSide; ++row) {
            if (row > 1) out += ',';
            const TileCell& cell = Board[column][row];
            out += '{';
            Append_Key(out, "Number");
            Append_Number(out, cell.Number);
            Append_Key(out, "X");
            Append_Number(out, cell.X);
            Append_Key(out, "Y");
            Append_Number(out, cell.Y);
            out += '}';
        }
        out += ']';
    }
    out += ']';
}

void Append_Buttons(std::string& out) {
    out += '[';
    for (const MenuButton* button = ButtonList; button != nullptr; button = button->Next) {
        if (button != ButtonList) out += ',';
        out += '{';
        Append_Key(out, "Key");
        Append_Number(out, button->Key);
        Append_Key(out, "Pressed");
        Append_Bool(out, button->Pressed != 0);
        Append_Key(out, "Enabled");
        Append_Bool(out, button->Enabled != 0);
        out += '}';
    }
    out += ']';
}

void Append_Menus(std::string& out) {
    out += '[';
    for (const DropMenu* menu = MenuList; menu != nullptr; menu = menu->Next) {
        if (menu != MenuList) out += ',';
        out += '{';
        Append_Key(out, "Key");
        Append_Number(out, menu->Key);
        Append_Key(out, "Open");
        Append_Bool(out, menu->Open != 0);
        Append_Key(out, "Items");
        Append_String(out, menu->Items.view());
        out += '}';
    }
    out += ']';
}

void Append_Sound_Queue(std::string& out) {
    out += '[';
    for (int position = 1; position <= SoundQueue.length(); ++position) {
        if (position > 1) out += ',';
        Append_Number(out, static_cast<uint8_t>(SoundQueue.at(position)));
    }
    out += ']';
}

}  // namespace

std::string Game_State_Json_Members() {
    std::string out;
    Append_Key(out, "PictureIndex");
    Append_Number(out, PictureIndex);
    Append_Key(out, "GridSize");
    Append_Number(out, GridSize);
    Append_Key(out, "Difficulty");
    Append_Number(out, Difficulty);
    Append_Key(out, "TileWidth");
    Append_Number(out, TileWidth);
    Append_Key(out, "TileHeight");
    Append_Number(out, TileHeight);
    Append_Key(out, "MenuVisible");
    Append_Bool(out, MenuVisible);
    Append_Key(out, "GameStarted");
    Append_Bool(out, GameStarted);
    Append_Key(out, "BlackIndex");
    Append_Number(out, BlackIndex);
    Append_Key(out, "GreyIndex");
    Append_Number(out, GreyIndex);
    Append_Key(out, "WhiteIndex");
    Append_Number(out, WhiteIndex);
    Append_Key(out, "CurrentProc");
    Append_String(out, CurrentProc.view());
    Append_Key(out, "ErrorMessage");
    Append_String(out, ErrorMessage.view());
    Append_Key(out, "SoundQueue");
    Append_Sound_Queue(out);
    Append_Key(out, "SoundAvailable");
    Append_Bool(out, SoundAvailable);
    Append_Key(out, "board");
    Append_Board(out);
    Append_Key(out, "buttons");
    Append_Buttons(out);
    Append_Key(out, "menus");
    Append_Menus(out);
    return out;
}
