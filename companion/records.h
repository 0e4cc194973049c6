// Records: the fewest moves and the best time for each picture and board
// size, kept in a small text file of their own.
//
//   tessera-records 1
//   # picture  tiles-per-side  fewest-moves  best-time-ms
//   2 4 118 254300
//
// Lines starting with '#' and blank lines are skipped; every other line after
// the first holds four whole numbers: the picture (1 Earth, 2 Rocks, 3 Grass,
// any other the game was started with), the tiles per side (3 to 5), the
// fewest moves and the best time in milliseconds, each the best of any game
// (the two may come from different games). A file that does not read so is
// damaged: it is set aside under another name, said in one line on the error
// stream, and the records start afresh. The file is replaced whole (a new file
// renamed over it), so it is never seen half-written.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace tessera::companion {

struct Best {
    int moves = 0;
    int64_t time_ms = 0;
    bool operator==(const Best&) const = default;
};

// (picture, tiles per side)
using RecordKey = std::pair<int, int>;
using RecordTable = std::map<RecordKey, Best>;

// Reads the text of a records file; nothing, with `why` set, when it is
// damaged.
std::optional<RecordTable> parse_records(std::string_view text, std::string& why);
std::string format_records(const RecordTable& table);

// The records file's name in the state area (companion/storage.h).
inline constexpr std::string_view RecordsFileName = "records";

// What a win changed.
struct Improvement {
    bool fewer_moves = false;
    bool better_time = false;
};

class RecordBook {
public:
    // `path` empty keeps no records. The file is read now. `written` is
    // called each time the file has been written.
    RecordBook(std::string path, std::ostream& errors, std::function<void()> written = {});

    bool kept() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::optional<Best> best(int picture, int side) const;
    const RecordTable& table() const { return table_; }

    // A game won: the file is read again (another run may have written it),
    // the new result merged in, and the file written when it changed.
    Improvement add(int picture, int side, int moves, int64_t time_ms);

private:
    // Reads the file into table_; a damaged one is set aside. False when the
    // file could not be read or set aside: then it must not be written over.
    bool load();
    void write();
    void say(const std::string& line);

    std::string path_;
    std::ostream& errors_;
    std::function<void()> written_;
    RecordTable table_;
    bool writable_ = true;
};

}  // namespace tessera::companion
