// Save Session and Load Session. The record is written and read byte by
// byte at its offsets, never as a copy of the board's memory. Loading lays
// out a fresh board off the screen (its outlines and gap drawn into a
// buffer that holds the whole picture) and then copies each tile's piece,
// outline and all, to the cell where the saved game had that tile.
#include "puzzle/session_file.h"

#include <algorithm>

#include "media/assets.h"
#include "media/pictures.h"
#include "media/sound_queue.h"
#include "kit/kit.h"
#include "shared/globals.h"
#include "widgets/drop_menus.h"
#include "widgets/menu_bar.h"
#include "widgets/message_box.h"
#include "widgets/saved_areas.h"

namespace {

constexpr uint8_t LargestGrid = 5;

void Put_Word(std::array<uint8_t, SessionRecordSize>& bytes, int offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t Get_Word(const std::array<uint8_t, SessionRecordSize>& bytes, int offset) {
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// The difficulty that lays out a board of `grid_size` tiles a side.
uint8_t Difficulty_Of(uint16_t grid_size) { return static_cast<uint8_t>(grid_size - 2); }

// Where the DIFFICULTY menu carries the mark of each difficulty (index 0 unused).
constexpr uint8_t MarkPosition[4] = {0, EasyMark, HardMark, MindBogglingMark};
constexpr uint8_t HighestDifficulty = 3;

}  // namespace

std::array<uint8_t, SessionRecordSize> Encode_Session_Record(const SessionRecord& record) {
    std::array<uint8_t, SessionRecordSize> bytes{};
    bytes[0] = record.PictureIndex;
    Put_Word(bytes, 1, record.GridSize);
    bytes[3] = record.Difficulty;
    for (int column = 1; column <= LargestGrid; ++column)
        for (int row = 1; row <= LargestGrid; ++row) {
            const TileCell& cell = record.Board[column][row];
            const int at = SessionCellOffset(column, row);
            Put_Word(bytes, at, cell.Number);
            Put_Word(bytes, at + 2, cell.X);
            Put_Word(bytes, at + 4, cell.Y);
        }
    return bytes;
}

SessionRecord Decode_Session_Record(const std::array<uint8_t, SessionRecordSize>& bytes) {
    SessionRecord record{};
    record.PictureIndex = bytes[0];
    record.GridSize = Get_Word(bytes, 1);
    record.Difficulty = bytes[3];
    for (int column = 1; column <= LargestGrid; ++column)
        for (int row = 1; row <= LargestGrid; ++row) {
            const int at = SessionCellOffset(column, row);
            record.Board[column][row] = TileCell{Get_Word(bytes, at), Get_Word(bytes, at + 2), Get_Word(bytes, at + 4)};
        }
    return record;
}

uint32_t SessionsLoaded = 0;

void Reset_Session_File() { SessionsLoaded = 0; }

// The program reads only GridSize's low byte.
bool Session_Record_Usable(const SessionRecord& record) {
    const uint16_t size = record.GridSize & 0xFF;
    if (size < 3 || size > LargestGrid) return false;
    if (record.PictureIndex >= PictureTable.size()) return false;

    // The same tile size New_Board will give this board.
    const auto tile_width = static_cast<uint16_t>(ScreenMaxX / size);
    const auto tile_height = static_cast<uint16_t>(ScreenMaxY / size);
    bool seen[LargestGrid * LargestGrid] = {};
    for (int column = 1; column <= size; ++column)
        for (int row = 1; row <= size; ++row) {
            const TileCell& cell = record.Board[column][row];
            if (cell.Number >= size * size || seen[cell.Number]) return false;
            seen[cell.Number] = true;
            if (cell.X != (column - 1) * tile_width || cell.Y != (row - 1) * tile_height) return false;
        }
    return true;
}

void Save_Session() {
    if (!GameStarted) {
        Show_Message("No Game In Progress");
        return;
    }
    kit::File file;
    if (kit::file_create(file, SessionFileName) != kit::Ok) {
        Show_Message("Disk Write Error");
        return;
    }

    // The board on the screen keeps its layout when a difficulty is chosen
    // during the game; the record gives the size and difficulty it was laid
    // out with, so that loading it rebuilds this board.
    SessionRecord record{PictureIndex, GridSize, Difficulty, Board};
    if (LaidOutGridSize != GridSize) {
        record.GridSize = LaidOutGridSize;
        record.Difficulty = Difficulty_Of(LaidOutGridSize);
    }
    const std::array<uint8_t, SessionRecordSize> bytes = Encode_Session_Record(record);

    // A full disk or a folder that cannot take the file is told, not fatal;
    // the old file is replaced only by a whole new one.
    const int written = kit::file_write_checked(file, bytes.data(), SessionRecordSize);
    const int closed = kit::file_close_checked(file);
    if (written != kit::Ok || closed != kit::Ok) Show_Message("Disk Write Error");
}

void Load_Session() {
    kit::VirtualBuffer PictureBuffer{};
    if (Make_Virtual_Buffer(DisplayType, ScreenMaxX, ScreenMaxY, PictureBuffer) != 0) {
        Show_Message("NOT ENOUGH MEMORY");
        return;
    }
    kit::File file;
    if (kit::file_open_rw(file, SessionFileName) != kit::Ok) {
        kit::free_virtual_buffer(PictureBuffer);
        Show_Message("No Saved Game to Load");
        return;
    }
    // The record is the file's first bytes; whatever follows is not read.
    std::array<uint8_t, SessionRecordSize> bytes{};
    uint32_t length = 0;
    const bool read = kit::file_read_checked(file, bytes.data(), SessionRecordSize, length) == kit::Ok;
    kit::file_close(file);

    // Nothing has changed yet: a record that cannot be read or rebuilt is
    // told and the game goes on as it was.
    const SessionRecord saved = Decode_Session_Record(bytes);
    if (!read || length != SessionRecordSize || !Session_Record_Usable(saved)) {
        kit::free_virtual_buffer(PictureBuffer);
        Show_Message("Saved Game Damaged");
        return;
    }

    // The Difficulty byte is taken as it is, as the program took it: one no
    // menu item has (say 0) marks no item, and the next NEW walks the board
    // the shuffle's length for such a value.
    GameStarted = true;
    Difficulty = saved.Difficulty;
    Set_Menu_Char(DifficultyKey, HardMark, ' ');
    Set_Menu_Char(DifficultyKey, MindBogglingMark, ' ');
    Set_Menu_Char(DifficultyKey, EasyMark, ' ');
    if (Difficulty >= 1 && Difficulty <= HighestDifficulty) Set_Menu_Char(DifficultyKey, MarkPosition[Difficulty], '>');
    PictureIndex = saved.PictureIndex;
    GridSize = static_cast<uint8_t>(saved.GridSize & 0xFF);

    if (MenuVisible) Hide_Menu_Bar();
    Show_Picture();
    kit::cursor_show(0);

    // The fresh board's outlines, gap and black strips go into the buffer,
    // over the whole picture; the screen gets only the picture.
    const AssetRef picture = Picture_Asset(PictureIndex);
    kit::pcx_to_buffer(picture.Address, picture.Size, PictureBuffer, 0, 0);
    kit::set_drawing_target(PictureBuffer);
    kit::virtual_drawing(1);
    New_Board();
    kit::virtual_drawing(0);

    // Each tile's piece of the fresh board, outline included, to the cell
    // where the saved game had that tile; the gap's grey likewise.
    for (int column = 1; column <= GridSize; ++column)
        for (int row = 1; row <= GridSize; ++row) {
            const TileCell& fresh = Board[column][row];
            const TileCell* target = nullptr;
            for (int c = 1; c <= GridSize && target == nullptr; ++c)
                for (int r = 1; r <= GridSize && target == nullptr; ++r)
                    if (saved.Board[c][r].Number == fresh.Number) target = &saved.Board[c][r];
            kit::buffer_area_to_screen(PictureBuffer, fresh.X, fresh.Y, target->X, target->Y, target->X + TileWidth,
                                       target->Y + TileHeight, 0);
        }

    kit::cursor_show(1);
    kit::free_virtual_buffer(PictureBuffer);
    Queue_Sound(SoundTick);

    // The saved tiles; the cells keep the fresh layout's places.
    for (int column = 1; column <= LargestGrid; ++column)
        for (int row = 1; row <= LargestGrid; ++row) Board[column][row].Number = saved.Board[column][row].Number;
    ++SessionsLoaded;
}
