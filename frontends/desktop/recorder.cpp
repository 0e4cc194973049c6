// Script lines with `wait` between them in whole milliseconds of clock time.
// The host hands input over at whole milliseconds (see InputSchedule); any
// other moment is rounded up, so the replay never acts before the input
// reached the live run, and waits are differences of those moments, so
// rounding never adds up over a long run.
#include "frontends/desktop/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <streambuf>
#include <utility>

#include "kit/files/quoted.h"
#include "kit/files/whole_file.h"

namespace tessera::desktop {
namespace {

constexpr int64_t LongestWaitMs = 2'000'000'000;

int64_t ms_rounded_up(int64_t ns) { return ns <= 0 ? 0 : (ns + 999'999) / 1'000'000; }

// Comment text stays on its own line whatever the arguments hold.
std::string printable(const std::string& text) {
    std::string result;
    for (unsigned char c : text) result += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    return result;
}

std::string point(const char* command, int x, int y) {
    return std::string(command) + " " + std::to_string(x) + " " + std::to_string(y);
}

// A stream onto a file descriptor it owns; a flush that cannot write all
// fails the stream, errno saying why.
class FileOutput final : public std::streambuf {
public:
    explicit FileOutput(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;
    ~FileOutput() override {
        sync();
        ::close(fd_);
    }

protected:
    int overflow(int c) override {
        if (sync() != 0) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    int sync() override {
        const std::string_view pending(pbase(), static_cast<size_t>(pptr() - pbase()));
        setp(buffer_, buffer_ + sizeof buffer_);
        return tessera::files::write_all(fd_, pending) ? 0 : -1;
    }

private:
    int fd_;
    char buffer_[4096];
};

class RecordingFile final : public std::ostream {
public:
    explicit RecordingFile(int fd) : std::ostream(nullptr), output_(fd) { rdbuf(&output_); }

private:
    FileOutput output_;
};

}  // namespace

std::unique_ptr<std::ostream> open_recording(const std::string& path, std::string& problem) {
    int fd = tessera::files::open_regular(path, O_WRONLY);
    // A new name: nothing is there that could keep the open waiting.
    if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(std::exchange(fd, -1));
        errno = error;
    }
    if (fd < 0) {
        // ENXIO: a FIFO with no reader, a device with nothing behind it.
        const std::string why = errno == EINVAL || errno == ENXIO ? "not a regular file" : std::strerror(errno);
        problem = "tessera: cannot write the recording to \"" + tessera::files::quoted(path) + "\" (" + why +
                  "); playing without recording";
        return nullptr;
    }
    return std::make_unique<RecordingFile>(fd);
}

InputRecorder::InputRecorder(std::ostream& out, std::ostream& errors) : out_(out), errors_(errors) {}

void InputRecorder::flush() {
    errno = 0;
    out_.flush();
    if (out_ || failure_reported_) return;
    int error = errno;
    failure_reported_ = true;
    errors_ << "tessera: cannot write the recording any more";
    if (error != 0) errors_ << " (" << std::strerror(error) << ")";
    errors_ << "; playing on without recording" << std::endl;
}

void InputRecorder::header(const std::vector<std::string>& game_arguments, bool sound_present, double speed,
                           const std::string& time_of_day) {
    out_ << "# Input recorded by tessera, in clock milliseconds.\n";
    out_ << "# Replay: tessera-headless --script FILE --time " << time_of_day;
    if (!sound_present) out_ << " --no-sound";
    if (!game_arguments.empty()) {
        out_ << " --";
        for (const std::string& argument : game_arguments) out_ << " " << printable(argument);
    }
    out_ << "\n";
    if (speed != 1.0) out_ << "# Recorded at TESSERA_SPEED=" << speed << "; a replay runs at speed 1.\n";
    flush();
}

void InputRecorder::write_command(int64_t clock_ns, const std::string& command) {
    int64_t at_ms = std::max(ms_rounded_up(clock_ns), last_command_ms_);
    // A script's wait is a 32-bit number: weeks of idling take several.
    for (int64_t left = at_ms - last_command_ms_; left > 0; left -= LongestWaitMs)
        out_ << "wait " << std::min(left, LongestWaitMs) << "\n";
    last_command_ms_ = at_ms;
    out_ << command << "\n";
    flush();
}

void InputRecorder::write_pending_move() {
    if (!pending_) return;
    PendingMove move = *pending_;
    pending_.reset();
    if (move.x == written_x_ && move.y == written_y_) return;
    written_x_ = move.x;
    written_y_ = move.y;
    write_command(move.clock_ns, point("move", move.x, move.y));
}

void InputRecorder::pointer_moved(int64_t clock_ns, int x, int y) {
    if (finished_) return;
    // Held back only until the next input: a click at the same place and
    // moment makes it say nothing more.
    write_pending_move();
    pending_ = PendingMove{clock_ns, x, y};
}

void InputRecorder::buttons_changed(int64_t clock_ns, uint8_t before, uint8_t after, int x, int y) {
    if (finished_) return;
    uint8_t pressed = static_cast<uint8_t>(after & ~before & 3);
    if (pressed == 0) return;
    // A click moves the replayed pointer itself: a move to the same place at
    // the same moment says nothing more.
    if (pending_ && pending_->x == x && pending_->y == y &&
        ms_rounded_up(pending_->clock_ns) == ms_rounded_up(clock_ns))
        pending_.reset();
    write_pending_move();
    const char* command = pressed == 3 ? "bothclick" : pressed == 1 ? "click" : "rclick";
    write_command(clock_ns, point(command, x, y));
    written_x_ = x;
    written_y_ = y;
}

void InputRecorder::key_typed(int64_t clock_ns, uint16_t key_word) {
    if (finished_) return;
    write_pending_move();
    char text[16];
    std::snprintf(text, sizeof text, "key 0x%04X", key_word);
    write_command(clock_ns, text);
}

void InputRecorder::finish(int64_t clock_ns, int exit_code) {
    if (finished_) return;
    write_pending_move();
    finished_ = true;
    out_ << "# The run ended with exit code " << exit_code << " at " << ms_rounded_up(clock_ns) << " ms.\n";
    flush();
}

// ---------------------------------------------------------------- on the way

int64_t RecordedInput::moment() const { return due_ns_.value_or(kit::core::clock_ns()); }

void RecordedInput::pointer_moved(int x, int y) {
    x_ = x;
    y_ = y;
    if (recorder_) recorder_->pointer_moved(moment(), x, y);
    Input::pointer_moved(x, y);
}

void RecordedInput::buttons_changed(uint8_t buttons) {
    const uint8_t before = buttons_;
    buttons_ = buttons;
    if (recorder_) recorder_->buttons_changed(moment(), before, buttons, x_, y_);
    Input::buttons_changed(buttons);
}

bool RecordedInput::key_pressed(uint16_t key_word) {
    if (recorder_) recorder_->key_typed(moment(), key_word);
    return Input::key_pressed(key_word);
}

void RecordedInput::finish(int64_t clock_ns, int exit_code) {
    if (recorder_) recorder_->finish(clock_ns, exit_code);
    recorder_.reset();
}

}  // namespace tessera::desktop
