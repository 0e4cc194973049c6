// The one saved game: the file qorsave.dat in the game's folder, a single
// 154-byte record of the picture, the board size, the difficulty and the 25
// cells of the board.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "puzzle/board.h"
#include "shared/session_file_name.h"

// Sessions loaded since start-up, bumped once the loaded board is in place:
// what tells a loaded game from a new deal. Never saved.
extern uint32_t SessionsLoaded;
// None loaded yet.
void Reset_Session_File();
constexpr int SessionRecordSize = 154;

// The record, little-endian: PictureIndex (1 byte), GridSize (2 bytes),
// Difficulty (1 byte), then the cells column by column, 6 bytes each (Number,
// X, Y): cell (column, row) at SessionCellOffset(column, row).
struct SessionRecord {
    uint8_t PictureIndex;
    uint16_t GridSize;
    uint8_t Difficulty;
    BoardCells Board;  // [column][row], 1 to 5
};
constexpr int SessionCellOffset(int column, int row) { return 4 + 30 * (column - 1) + 6 * (row - 1); }

std::array<uint8_t, SessionRecordSize> Encode_Session_Record(const SessionRecord& record);
SessionRecord Decode_Session_Record(const std::array<uint8_t, SessionRecordSize>& bytes);
// Whether Load_Session can rebuild a board from the record: GridSize 3 to 5,
// a picture of the table, the square's Numbers each of 0 .. GridSize^2 - 1
// once, and its X and Y those of a fresh layout of that size. The cells
// outside the square may hold anything, and Difficulty any value: the
// rebuild does not read it.
bool Session_Record_Usable(const SessionRecord& record);

// Writes the game in play to the file; tells the player when there is none
// or the file cannot be written whole (the old file then stays as it was).
void Save_Session();
// Reads the file back and rebuilds its board on the screen; tells the player
// when there is no file, no memory for the rebuild, or a record it cannot
// use, and then changes nothing.
void Load_Session();
