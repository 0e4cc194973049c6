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

#include "kit/host.h"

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

// The machine's input in the window, recorded on its way to the machine: the
// player's that reached the game (a key the companion took is not the
// game's), and the companion's presses, which a replay gives as clicks.
class RecordedInput final : public kit::core::Input {
public:
    // `recorder` null: nothing is recorded.
    explicit RecordedInput(std::unique_ptr<InputRecorder> recorder) : recorder_(std::move(recorder)) {}

    // The player's input handed over from now on was due at `due_ns` (the
    // clock may have run past it): it is recorded then, as a replay hands it
    // over. Unset, input is recorded at the clock (a press the companion
    // gives of its own, when the board comes to rest).
    void due_at(std::optional<int64_t> due_ns) { due_ns_ = due_ns; }

    void pointer_moved(int x, int y) override;
    void buttons_changed(uint8_t buttons) override;
    bool key_pressed(uint16_t key_word) override;

    InputRecorder* recorder() { return recorder_.get(); }
    // The run ends: the recording's last line, and nothing more after it.
    void finish(int64_t clock_ns, int exit_code);

private:
    int64_t moment() const;

    std::unique_ptr<InputRecorder> recorder_;
    std::optional<int64_t> due_ns_;
    int x_ = kit::ScreenWidth / 2, y_ = kit::ScreenHeight / 2;  // where a reset mouse driver puts it
    uint8_t buttons_ = 0;
};

}  // namespace tessera::desktop
