// The script a headless run plays: parsed whole before the program starts, so
// that a mistake on any line stops the runner before anything has happened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessera::headless {

enum class CommandKind {
    Move,        // the pointer moves; no event
    Click,       // move, left button down, left button up
    RightClick,  // the same with the right button
    BothClick,   // move, both buttons down in one driver call, both up
    Key,         // a key is typed (pressed and let go, or only pressed: held)
    KeyUp,       // a held key is let go
    Shot,        // the screen as an indexed PNG
    Overlay,     // the screen with what the companion draws over it, as a shot
    Dump,        // the game's state as JSON
    Text,        // the text screen as 25 lines
};

struct Command {
    CommandKind kind = CommandKind::Move;
    int64_t at_ms = 0;   // clock time the command falls due
    int line = 0;        // 1-based line of the script, for messages
    int x = 0, y = 0;    // Move and the clicks, clamped to the screen
    uint16_t key_word = 0;
    bool held = false;   // Key: pressed only, let go by a KeyUp
    std::string path;    // Shot, Overlay, Dump, Text
};

struct Script {
    std::vector<Command> commands;  // in the order they are played
    // The moment the script is over: the last command's time plus any waits
    // after it. The program's grace time counts from here.
    int64_t end_ms = 0;
};

class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// Longest total of waits a script may ask for: about 31 years of clock time,
// far below where the clock's nanoseconds would overflow.
constexpr int64_t MaxScriptMs = int64_t{1} << 40;

// Largest script the runner reads: far more than hours of recorded play, and
// a bound on what a script that never ends (a device, say) can take.
constexpr size_t MaxScriptBytes = size_t{64} << 20;

// Parses the whole script; throws ScriptError naming the first bad line.
Script parse_script(std::string_view text);

}  // namespace tessera::headless
