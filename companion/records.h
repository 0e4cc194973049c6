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
// renamed over it), so it is never seen half-written. A win reads, merges and
// writes it under a lock beside it; a lock another copy holds past a moment
// leaves that win's records not kept (said in one line), and the game goes on.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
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

// What became of a win in the records.
struct WinOutcome {
    Improvement improved;
    std::optional<Best> best;  // its picture and size's records, this game included (none when not kept)
    bool busy = false;         // another copy held the lock all the while: this win is not kept
};

// The one line said, on the error stream and in the title, when it is.
inline constexpr std::string_view RecordsBusyLine = "records not kept: another Tessera is writing them";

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
    WinOutcome add(int picture, int side, int moves, int64_t time_ms);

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

// The records as the companion keeps them: a RecordBook whose file is dealt
// with at the win itself (a scripted run then repeats exactly, and a page has
// no threads), or on a worker beside the game, so that a window's loop never
// waits on the file: a lock is tried for up to two seconds. Everything but
// the worker's own file work happens in the caller's thread: what the book
// says is passed to `errors` and `written` is called there, when an outcome
// is taken.
class RecordKeeper {
public:
    // `worked` is called on the worker's thread each time a win has been
    // dealt with, so that a front end waiting for input wakes up and takes it.
    RecordKeeper(std::string path, std::ostream& errors, std::function<void()> written, bool beside,
                 std::function<void()> worked = {});
    // Waits for the wins in hand to be written.
    ~RecordKeeper();
    RecordKeeper(const RecordKeeper&) = delete;
    RecordKeeper& operator=(const RecordKeeper&) = delete;

    bool kept() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // The records as of the last outcome taken.
    const RecordTable& table() const { return table_; }

    void add(int picture, int side, int moves, int64_t time_ms);
    // The outcome of the last win added, once its file has been dealt with
    // (at once without a worker); nothing while a newer win is in hand.
    std::optional<WinOutcome> take_outcome();

private:
    struct Win {
        int picture, side, moves;
        int64_t time_ms;
    };
    struct Done {
        WinOutcome outcome;
        RecordTable table;
        std::string said;  // what the book said meanwhile
        bool written = false;
    };
    Done deal_with(const Win& win);  // in the worker's thread when there is one
    void pass_on(Done done);
    void work();

    std::string path_;
    std::ostream& errors_;
    std::function<void()> written_;
    std::function<void()> worked_;
    std::ostringstream said_;  // the book's stream: its lines wait here for the caller's thread
    bool book_wrote_ = false;
    RecordBook book_;
    RecordTable table_;
    std::optional<WinOutcome> outcome_;
    uint64_t wins_added_ = 0, wins_done_ = 0;

    struct Beside;
    std::unique_ptr<Beside> beside_;
};

}  // namespace tessera::companion
