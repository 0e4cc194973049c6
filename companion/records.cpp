/*
 * Reads and writes the records file: a header line, then one "picture side moves time" line for
 * each picture and size, keeping the best of each. RecordBook holds the table. On each win it
 * reloads the file under a lock beside it, merges the win and writes back only an improvement.
 * RecordKeeper hands wins to the book either at once or through a worker thread. The book's
 * messages gather in said_, and take_outcome passes them to errors_ on the caller's side, with the
 * outcomes and tables.
 */
#include "companion/records.h"

#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "kit/files/quoted.h"
#include "kit/files/whole_file.h"

namespace tessera::companion {
namespace {

constexpr std::string_view HeaderWord = "tessera-records";
constexpr std::string_view HeaderVersion = "1";
// Far more than every picture and size could fill; a larger file is not ours.
constexpr size_t MaxRecordsBytes = 1 << 20;
constexpr int64_t MaxMoves = 1'000'000'000;
constexpr int64_t MaxTimeMs = int64_t{1} << 40;

// Splits on runs of spaces and tabs: " 1\t3 " gives "1" and "3", and a blank line gives no words.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool whole_number(std::string_view word, int64_t low, int64_t high, int64_t& value) {
    // Digits only, with no sign and at most 15 of them, so the value cannot overflow int64 before
    // the range check.
    if (word.empty() || word.size() > 15) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    std::from_chars(word.data(), word.data() + word.size(), value);
    return value >= low && value <= high;
}

}  // namespace

std::optional<RecordTable> parse_records(std::string_view text, std::string& why) {
    if (text.size() > MaxRecordsBytes) {
        why = "larger than any records file";
        return std::nullopt;
    }
    RecordTable table;
    int number = 0;
    bool header_seen = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still read; a final newline adds no empty line, since
        // the loop ends on empty text.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string place = "line " + std::to_string(number) + ": ";
        if (line.find('\0') != std::string_view::npos) {
            why = place + "a NUL byte";
            return std::nullopt;
        }
        const std::vector<std::string_view> words = words_of(line);
        if (!header_seen) {
            // The very first line must be the header, so a blank line before it is also refused.
            if (words.size() != 2 || words[0] != HeaderWord || words[1] != HeaderVersion) {
                why = place + "not \"" + std::string(HeaderWord) + " " + std::string(HeaderVersion) + "\"";
                return std::nullopt;
            }
            header_seen = true;
            continue;
        }
        // After the header, blank lines and lines whose first word starts with '#' are skipped.
        if (words.empty() || words[0].front() == '#') continue;
        int64_t picture = 0, side = 0, moves = 0, time_ms = 0;
        if (words.size() != 4 || !whole_number(words[0], 0, 255, picture) || !whole_number(words[1], 3, 5, side) ||
            !whole_number(words[2], 1, MaxMoves, moves) || !whole_number(words[3], 0, MaxTimeMs, time_ms)) {
            why = place + "not a picture (0-255), a size (3-5), moves and a time in ms";
            return std::nullopt;
        }
        const RecordKey key{static_cast<int>(picture), static_cast<int>(side)};
        // A second record for the same picture and size rejects the whole file.
        if (!table.emplace(key, Best{static_cast<int>(moves), time_ms}).second) {
            why = place + "a second record of picture " + std::to_string(picture) + " at size " +
                  std::to_string(side);
            return std::nullopt;
        }
    }
    if (!header_seen) {
        why = "empty";
        return std::nullopt;
    }
    return table;
}

std::string format_records(const RecordTable& table) {
    std::string text(HeaderWord);
    text += ' ';
    text += HeaderVersion;
    text += "\n# picture  tiles-per-side  fewest-moves  best-time-ms\n";
    for (const auto& [key, best] : table) {
        text += std::to_string(key.first) + ' ' + std::to_string(key.second) + ' ' + std::to_string(best.moves) +
                ' ' + std::to_string(best.time_ms) + '\n';
    }
    return text;
}

RecordBook::RecordBook(std::string path, std::ostream& errors, std::function<void()> written)
    : path_(std::move(path)), errors_(errors), written_(std::move(written)) {
    // Without a kept file the book works in memory only. writable_ is false after a read error, or
    // after a damaged file that could not be set aside.
    if (kept()) writable_ = load();
}

std::optional<Best> RecordBook::best(int picture, int side) const {
    const auto found = table_.find({picture, side});
    if (found == table_.end()) return std::nullopt;
    return found->second;
}

// A path or an error about one, fit for a message.
static std::string shown(const std::string& text) { return tessera::files::quoted(text); }

void RecordBook::say(const std::string& line) { errors_ << "tessera: " << line << std::endl; }

bool RecordBook::load() {
    const files::ReadFile file = files::read_file(path_, MaxRecordsBytes);
    // No file yet is a clean start with an empty table.
    if (!file.found) {
        table_.clear();
        return true;
    }
    std::string why;
    // An oversized file is treated as damaged and set aside, like one that does not parse. A read
    // error instead keeps the table as it was and stops all writing.
    if (file.too_large) {
        why = "larger than any records file";
    } else if (!file.error.empty()) {
        say("cannot read the records file '" + shown(path_) + "': " + file.error +
            "; records of this run are not kept");
        return false;
    } else if (std::optional<RecordTable> read = parse_records(file.bytes, why)) {
        table_ = std::move(*read);
        return true;
    }
    // Set aside under the first free name, so that nothing of it is lost.
    std::string error;
    const std::string aside = files::set_aside(path_, error);
    if (aside.empty()) {
        say("the records file '" + shown(path_) + "' is damaged (" + why + ") and cannot be set aside (" + error +
            "); it is left as it is and records of this run are not kept");
        return false;
    }
    say("the records file '" + shown(path_) + "' is damaged (" + why + "); it is set aside as '" + shown(aside) +
        "' and records start afresh");
    table_.clear();
    return true;
}

// Another copy of the program may win at the same moment: the file is read,
// merged and written again under a lock beside it, so neither win is lost.
WinOutcome RecordBook::add(int picture, int side, int moves, int64_t time_ms) {
    WinOutcome outcome;
    std::optional<files::FileLock> lock;
    // Only a kept, writable book touches the file; otherwise the win is merged in memory alone.
    if (kept() && writable_) {
        if (const std::string made = files::make_folders(files::folder_of(path_)); !made.empty()) {
            say("cannot make the folder for the records: " + shown(made));
            writable_ = false;
        } else if (files::LockAttempt attempt = files::FileLock::take(path_ + ".lock"); attempt.busy) {
            // A stopped copy may hold it for good: this win only is not
            // kept, and the next one tries again.
            say(std::string(RecordsBusyLine));
            // A busy lock returns at once: the win is not merged, no best is reported and
            // writable_ stays as it was, so the next win tries again.
            outcome.busy = true;
            return outcome;
        } else if (!attempt.lock) {
            say("cannot lock the records file '" + shown(path_) + "': " + attempt.error +
                "; records of this run are not kept");
            writable_ = false;
        } else {
            // The lock is held until add returns. Reloading under it takes in wins that another
            // copy wrote since, before this one is merged.
            lock = std::move(attempt.lock);
            writable_ = load();
        }
    }
    Improvement& improved = outcome.improved;
    const auto found = table_.find({picture, side});
    if (found == table_.end()) {
        table_.emplace(RecordKey{picture, side}, Best{moves, time_ms});
        improved = Improvement{true, true};
    } else {
        Best& best = found->second;
        // Moves and time are kept apart. With a best of 40 moves and 90000 ms, a win of 35 moves
        // in 120000 ms sets only fewer_moves, and the best becomes 35 moves and 90000 ms, from two
        // different wins.
        if (moves < best.moves) {
            improved.fewer_moves = true;
            best.moves = moves;
        }
        if (time_ms < best.time_ms) {
            improved.better_time = true;
            best.time_ms = time_ms;
        }
    }
    // Written only on an improvement, so a win that improves nothing leaves the file untouched.
    if (kept() && writable_ && (improved.fewer_moves || improved.better_time)) write();
    if (kept()) outcome.best = best(picture, side);
    return outcome;
}

void RecordBook::write() {
    // written_ is called only after a successful replace.
    if (const std::string error = files::replace_file(path_, format_records(table_), 0644); !error.empty())
        say("cannot write the records file '" + shown(path_) + "': " + error);
    else if (written_)
        written_();
}

// State shared by the caller and the worker thread, all guarded by mutex: wins waiting to be dealt
// with, and outcomes done but not yet taken.
struct RecordKeeper::Beside {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Win> waiting;
    std::deque<Done> done;
    bool stopping = false;
    std::thread thread;
};

// book_ writes into said_ and sets book_wrote_, so its messages and writes can be handed on to the
// caller later.
RecordKeeper::RecordKeeper(std::string path, std::ostream& errors, std::function<void()> written, bool beside,
                           std::function<void()> worked)
    : path_(std::move(path)),
      errors_(errors),
      written_(std::move(written)),
      worked_(std::move(worked)),
      book_(path_, said_, [this] { book_wrote_ = true; }),
      table_(book_.table()) {
    // What reading the file had to say is said now.
    errors_ << said_.str() << std::flush;
    said_.str({});
    // Without a file there is nothing to wait on.
    if (beside && kept()) {
        beside_ = std::make_unique<Beside>();
        // Started last, after book_ has loaded and its messages are said.
        beside_->thread = std::thread([this] { work(); });
    }
}

RecordKeeper::~RecordKeeper() {
    if (!beside_) return;
    {
        std::lock_guard<std::mutex> lock(beside_->mutex);
        // stopping is set under the mutex, so the worker cannot miss the wake. It still deals with
        // every waiting win before it returns.
        beside_->stopping = true;
    }
    beside_->wake.notify_all();
    beside_->thread.join();
    // Nobody takes these outcomes now, but what was said is still said.
    for (Done& done : beside_->done) errors_ << done.said << std::flush;
}

RecordKeeper::Done RecordKeeper::deal_with(const Win& win) {
    Done done;
    // Cleared before add, so only a write during this add sets done.written.
    book_wrote_ = false;
    done.outcome = book_.add(win.picture, win.side, win.moves, win.time_ms);
    done.table = book_.table();
    done.said = said_.str();
    said_.str({});
    done.written = book_wrote_;
    return done;
}

void RecordKeeper::work() {
    std::unique_lock<std::mutex> lock(beside_->mutex);
    for (;;) {
        beside_->wake.wait(lock, [this] { return beside_->stopping || !beside_->waiting.empty(); });
        // Wins in hand are written before the worker stops.
        if (beside_->waiting.empty()) return;
        const Win win = beside_->waiting.front();
        beside_->waiting.pop_front();
        lock.unlock();
        Done done = deal_with(win);
        lock.lock();
        beside_->done.push_back(std::move(done));
        if (worked_) {
            // worked_ runs without the mutex, so it may take the mutex itself, through
            // take_outcome for example, without deadlock.
            lock.unlock();
            worked_();
            lock.lock();
        }
    }
}

void RecordKeeper::add(int picture, int side, int moves, int64_t time_ms) {
    ++wins_added_;
    // Any pending outcome of an earlier win is dropped, so take_outcome reports this win's.
    outcome_.reset();
    const Win win{picture, side, moves, time_ms};
    if (!beside_) {
        pass_on(deal_with(win));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(beside_->mutex);
        beside_->waiting.push_back(win);
    }
    beside_->wake.notify_all();
}

void RecordKeeper::pass_on(Done done) {
    ++wins_done_;
    errors_ << done.said << std::flush;
    table_ = std::move(done.table);
    if (done.written && written_) written_();
    outcome_ = done.outcome;
}

std::optional<WinOutcome> RecordKeeper::take_outcome() {
    if (beside_) {
        std::deque<Done> done;
        {
            std::lock_guard<std::mutex> lock(beside_->mutex);
            // The done queue is swapped out under the mutex and passed on after the mutex is
            // released, so the messages and written_ run outside it.
            done.swap(beside_->done);
        }
        for (Done& each : done) pass_on(std::move(each));
    }
    // Returns nothing until every added win is done; then it returns the last win's outcome, once.
    // With two wins added and one done it gives nullopt. Once both are done it gives the second's
    // outcome, and the next call gives nullopt.
    if (wins_done_ != wins_added_) return std::nullopt;
    return std::exchange(outcome_, std::nullopt);
}

}  // namespace tessera::companion
