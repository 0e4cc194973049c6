#include "companion/records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

namespace tessera::companion {
namespace {

constexpr std::string_view HeaderWord = "tessera-records";
constexpr std::string_view HeaderVersion = "1";
// Far more than every picture and size could fill; a larger file is not ours.
constexpr size_t MaxRecordsBytes = 1 << 20;
constexpr int64_t MaxMoves = 1'000'000'000;
constexpr int64_t MaxTimeMs = int64_t{1} << 40;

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
    if (word.empty() || word.size() > 15) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    std::from_chars(word.data(), word.data() + word.size(), value);
    return value >= low && value <= high;
}

std::string error_text(int error) { return std::strerror(error); }

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes `folder` and the folders above it that are missing, for the user
// alone (as state folders are made).
bool make_folders(const std::string& folder, int& error) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        error = ENOTDIR;
        return false;
    }
    const std::string parent = folder_of(folder);
    if (parent != folder && !make_folders(parent, error)) return false;
    if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
    error = errno;
    return false;
}

// The whole file: true and `text` set, or false with `error` (ENOENT when
// there is none).
bool read_whole(const std::string& path, std::string& text, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = EISDIR;
        return false;
    }
    text.clear();
    char chunk[8192];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = errno;
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        text.append(chunk, static_cast<size_t>(got));
        // One byte past the limit is enough to know.
        if (text.size() > MaxRecordsBytes) break;
    }
    ::close(fd);
    return true;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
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
            if (words.size() != 2 || words[0] != HeaderWord || words[1] != HeaderVersion) {
                why = place + "not \"" + std::string(HeaderWord) + " " + std::string(HeaderVersion) + "\"";
                return std::nullopt;
            }
            header_seen = true;
            continue;
        }
        if (words.empty() || words[0].front() == '#') continue;
        int64_t picture = 0, side = 0, moves = 0, time_ms = 0;
        if (words.size() != 4 || !whole_number(words[0], 0, 255, picture) || !whole_number(words[1], 3, 5, side) ||
            !whole_number(words[2], 1, MaxMoves, moves) || !whole_number(words[3], 0, MaxTimeMs, time_ms)) {
            why = place + "not a picture (0-255), a size (3-5), moves and a time in ms";
            return std::nullopt;
        }
        const RecordKey key{static_cast<int>(picture), static_cast<int>(side)};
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

std::string default_records_path(const std::function<const char*(const char*)>& lookup) {
    // Relative folders in these variables are to be ignored.
    const char* state = lookup("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/tessera/records";
    const char* home = lookup("HOME");
    if (home && home[0] == '/') {
        std::string base(home);
        if (base.back() != '/') base += '/';
        return base + ".local/state/tessera/records";
    }
    return {};
}

RecordBook::RecordBook(std::string path, std::ostream& errors) : path_(std::move(path)), errors_(errors) {
    if (kept()) writable_ = load();
}

std::optional<Best> RecordBook::best(int picture, int side) const {
    const auto found = table_.find({picture, side});
    if (found == table_.end()) return std::nullopt;
    return found->second;
}

void RecordBook::say(const std::string& line) { errors_ << "tessera: " << line << std::endl; }

bool RecordBook::load() {
    std::string text;
    int error = 0;
    if (!read_whole(path_, text, error)) {
        if (error == ENOENT) {
            table_.clear();
            return true;
        }
        say("cannot read the records file '" + path_ + "': " + error_text(error) +
            "; records of this run are not kept");
        return false;
    }
    std::string why;
    if (std::optional<RecordTable> read = parse_records(text, why)) {
        table_ = std::move(*read);
        return true;
    }
    // Set aside under the first free name, so that nothing of it is lost.
    std::string aside = path_ + ".damaged";
    for (int n = 2; exists(aside) && n < 1000; ++n) aside = path_ + ".damaged." + std::to_string(n);
    if (exists(aside) || ::rename(path_.c_str(), aside.c_str()) != 0) {
        const std::string reason = exists(aside) ? "no free name" : error_text(errno);
        say("the records file '" + path_ + "' is damaged (" + why + ") and cannot be set aside (" + reason +
            "); it is left as it is and records of this run are not kept");
        return false;
    }
    say("the records file '" + path_ + "' is damaged (" + why + "); it is set aside as '" + aside +
        "' and records start afresh");
    table_.clear();
    return true;
}

Improvement RecordBook::add(int picture, int side, int moves, int64_t time_ms) {
    Improvement improved;
    if (kept() && writable_) writable_ = load();
    const auto found = table_.find({picture, side});
    if (found == table_.end()) {
        table_.emplace(RecordKey{picture, side}, Best{moves, time_ms});
        improved = Improvement{true, true};
    } else {
        Best& best = found->second;
        if (moves < best.moves) {
            improved.fewer_moves = true;
            best.moves = moves;
        }
        if (time_ms < best.time_ms) {
            improved.better_time = true;
            best.time_ms = time_ms;
        }
    }
    if (kept() && writable_ && (improved.fewer_moves || improved.better_time)) write();
    return improved;
}

void RecordBook::write() {
    const std::string folder = folder_of(path_);
    int error = 0;
    if (!make_folders(folder, error)) {
        say("cannot make the folder '" + folder + "' for the records: " + error_text(error));
        return;
    }
    const std::string name = path_.substr(path_.rfind('/') + 1);
    const std::string temporary = folder + "/." + name + "." + std::to_string(::getpid()) + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        say("cannot write the records file '" + path_ + "': " + error_text(errno));
        return;
    }
    const bool written = write_all(fd, format_records(table_)) && ::fsync(fd) == 0;
    error = errno;
    const bool closed = ::close(fd) == 0;
    if (!closed && written) error = errno;
    if (!written || !closed || ::rename(temporary.c_str(), path_.c_str()) != 0) {
        if (written && closed) error = errno;
        ::unlink(temporary.c_str());
        say("cannot write the records file '" + path_ + "': " + error_text(error));
    }
}

}  // namespace tessera::companion
