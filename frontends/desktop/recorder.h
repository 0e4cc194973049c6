// Writes a run's input as a script for tessera-headless, so that a session
// played in the window can be replayed, shot and checked without one.
#pragma once

#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tessera::desktop {

// The file a recording goes to: a regular file (emptied) or a new name,
// opened without waiting on it. Anything else (a FIFO, a device, a folder)
// or a file that cannot be written: null, with `problem` set to one line.
std::unique_ptr<std::ostream> open_recording(const std::string& path, std::string& problem);

class InputRecorder {
public:
    // Lines go to `out` as they happen and are flushed, so the file is whole
    // up to the last input however the program ends. When `out` stops taking
    // them (a full disk, say), that is said once on `errors` and the run
    // goes on without its recording.
    explicit InputRecorder(std::ostream& out, std::ostream& errors = std::cerr);

    // Comment lines naming what the replay needs besides the script.
    void header(const std::vector<std::string>& game_arguments, bool sound_present, double speed,
                const std::string& time_of_day);

    // Every place is written: while a menu is open the game looks at the
    // pointer on every pass, so a place it only passed through can still
    // open a menu.
    void pointer_moved(int64_t clock_ns, int x, int y);
    // The buttons changed from `before` to `after` in one driver call (bit 0
    // left, bit 1 right). Only presses are written; a click in the script is a
    // press and its release.
    void buttons_changed(int64_t clock_ns, uint8_t before, uint8_t after, int x, int y);
    void key_typed(int64_t clock_ns, uint16_t key_word);
    // The program ends: the last resting place of the pointer is written.
    void finish(int64_t clock_ns, int exit_code);

private:
    struct PendingMove {
        int64_t clock_ns;
        int x, y;
    };

    void write_pending_move();
    void write_command(int64_t clock_ns, const std::string& command);
    // Flushes what was written, and says once if it could not be.
    void flush();

    std::ostream& out_;
    std::ostream& errors_;
    bool failure_reported_ = false;
    int64_t last_command_ms_ = 0;
    int written_x_ = -1, written_y_ = -1;   // where the replayed pointer is
    std::optional<PendingMove> pending_;
    bool finished_ = false;
};

}  // namespace tessera::desktop
