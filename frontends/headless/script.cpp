// Script lines: one command and its arguments, separated by blanks.
#include "frontends/headless/script.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "kit/files/quoted.h"
#include "frontends/headless/key_names.h"
#include "kit/kit.h"

namespace tessera::headless {
namespace {

// Splits on runs of spaces and tabs only, so leading, trailing or repeated blanks give no empty
// words: " click  5\t7 " gives "click", "5", "7". The views point into the text given to
// parse_script.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string quoted(std::string_view word) { return "'" + tessera::files::quoted(word) + "'"; }

// One line being parsed: its number and words, and the messages it can fail with.
struct Line {
    // 1-based count of every line read, blank and comment lines included, so a message names the
    // line as it stands in the file.
    int number;
    std::vector<std::string_view> words;

    // Only valid when words is not empty; parse_script skips empty lines before anything calls
    // this.
    std::string_view command() const { return words.front(); }

    [[noreturn]] void fail(const std::string& message) const { throw ScriptError(number, message); }

    // Counts the words after the command: "click 5" against a count of 2 fails with "click takes 2
    // arguments (X Y), got 1".
    void expect_arguments(size_t count, const char* usage) const {
        size_t given = words.size() - 1;
        if (given == count) return;
        fail(std::string(command()) + " takes " + std::to_string(count) +
             (count == 1 ? " argument" : " arguments") + " (" + usage + "), got " + std::to_string(given));
    }

    // Base 10 only, whole word required: "12px" and "0x10" are not whole numbers, "+5" is refused
    // because from_chars takes no plus sign, and "9999999999" is out of range, which is checked
    // first.
    int32_t integer(size_t index, const char* what) const {
        std::string_view word = words[index];
        int32_t value = 0;
        auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error == std::errc::result_out_of_range)
            fail(std::string(command()) + ": " + what + " " + quoted(word) + " is out of range");
        if (error != std::errc{} || end != word.data() + word.size())
            fail(std::string(command()) + ": " + what + " " + quoted(word) + " is not a whole number");
        return value;
    }
};

// "click -5 99999" is played at x 0 and y ScreenHeight - 1, with no error.
Command pointer_command(const Line& line, CommandKind kind) {
    line.expect_arguments(2, "X Y");
    Command command;
    command.kind = kind;
    // The pointer cannot leave the screen, whatever the script asks.
    command.x = std::clamp<int32_t>(line.integer(1, "X"), 0, kit::ScreenWidth - 1);
    command.y = std::clamp<int32_t>(line.integer(2, "Y"), 0, kit::ScreenHeight - 1);
    return command;
}

// The name is copied because the words are views into the script text, which run_headless does not
// keep once parsing is done.
Command file_command(const Line& line, CommandKind kind) {
    line.expect_arguments(1, "FILE");
    // The system's calls would end the name at the NUL and write another file.
    if (line.words[1].find('\0') != std::string_view::npos)
        line.fail(std::string(line.command()) + ": FILE holds a NUL byte, which no file name can");
    Command command;
    command.kind = kind;
    command.path = std::string(line.words[1]);
    return command;
}

// "K" types a key; "K-down" presses it and holds it, "K-up" lets it go.
Command key_command(const Line& line) {
    line.expect_arguments(1, "K");
    std::string_view name = line.words[1];
    Command command;
    command.kind = CommandKind::Key;
    auto ends_with = [&](std::string_view suffix) {
        return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
    };
    // The word must be longer than the suffix, so a bare "-down" or "-up" is looked up as a key
    // name itself; "a-down" holds "a".
    if (ends_with("-down")) {
        command.held = true;
        name.remove_suffix(5);
    } else if (ends_with("-up")) {
        command.kind = CommandKind::KeyUp;
        name.remove_suffix(3);
    }
    // The error message quotes the word as written, suffix and all, not the stripped name.
    auto word = key_word_for(name);
    if (!word)
        line.fail("key: unknown key " + quoted(line.words[1]) +
                  " (esc, enter, space, tab, up, down, left, right, one printable character, or a key word in hex"
                  " such as 0x011B; K-down holds a key, K-up lets it go)");
    command.key_word = *word;
    return command;
}

// Zero is accepted and adds nothing; a negative wait is refused, so the clock never runs back and
// the commands stay in time order.
int32_t wait_ms(const Line& line) {
    line.expect_arguments(1, "MS");
    int32_t ms = line.integer(1, "MS");
    if (ms < 0) line.fail("wait: MS " + quoted(line.words[1]) + " is negative");
    return ms;
}

}  // namespace

// Waits are not commands: each adds to now_ms, and every command after it is stamped with that
// total, so "wait 100", "click 1 2", "key a" gives two commands both at 100 ms, kept in file
// order.
Script parse_script(std::string_view text) {
    Script script;
    int64_t now_ms = 0;
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        // A last line without a final newline is still parsed; a final newline adds no extra line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        // One carriage return is dropped so files with CRLF line ends parse the same.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

        Line line{number, split_words(raw)};
        // Only a first word starting with "#" makes a comment: "click 1 2 # x" fails as four
        // arguments.
        if (line.words.empty() || line.command().front() == '#') continue;

        std::string_view name = line.command();
        if (name == "wait") {
            now_ms += wait_ms(line);
            // Each wait is at most the int32 maximum and the total is checked after every add, so
            // now_ms never comes near int64 overflow.
            if (now_ms > MaxScriptMs) line.fail("wait: the script would run longer than the clock can count");
            continue;
        }
        Command command;
        if (name == "move") command = pointer_command(line, CommandKind::Move);
        else if (name == "click") command = pointer_command(line, CommandKind::Click);
        else if (name == "rclick") command = pointer_command(line, CommandKind::RightClick);
        else if (name == "bothclick") command = pointer_command(line, CommandKind::BothClick);
        else if (name == "key") command = key_command(line);
        else if (name == "shot") command = file_command(line, CommandKind::Shot);
        else if (name == "overlay") command = file_command(line, CommandKind::Overlay);
        else if (name == "dump") command = file_command(line, CommandKind::Dump);
        else if (name == "text") command = file_command(line, CommandKind::Text);
        else line.fail("unknown command " + quoted(name));
        command.at_ms = now_ms;
        command.line = number;
        script.commands.push_back(std::move(command));
    }
    // Waits after the last command count; a script with no commands ends at its waits' total, or
    // 0.
    script.end_ms = now_ms;
    return script;
}

}  // namespace tessera::headless
