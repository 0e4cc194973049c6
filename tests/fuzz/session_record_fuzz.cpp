// The saved game's record as Load Session reads it: the first 154 bytes of
// the file, decoded field by field and judged usable or not. Whatever the
// bytes, nothing is read outside the record or the board, and the record
// holds every byte it was read from (written back, it is the same bytes).
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/puzzle/session_file.h"
#include "game/shared/globals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The screen's size, as the game knows it once started.
    static const bool started = (Reset_Shared_Globals(), true);
    (void)started;
    // A shorter file is a failed read, refused before anything is decoded.
    if (size < SessionRecordSize) return 0;
    std::array<uint8_t, SessionRecordSize> bytes;
    std::memcpy(bytes.data(), data, SessionRecordSize);

    const SessionRecord record = Decode_Session_Record(bytes);
    if (Encode_Session_Record(record) != bytes) std::abort();
    if (Session_Record_Usable(record)) {
        // What Load Session then relies on: a board it can lay out.
        const int side = record.GridSize & 0xFF;
        if (side < 3 || side > 5) std::abort();
        for (int column = 1; column <= side; ++column)
            for (int row = 1; row <= side; ++row)
                if (record.Board[column][row].Number >= side * side) std::abort();
    }
    return 0;
}
