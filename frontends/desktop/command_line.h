// The front end's own options. The command line is the game's (its first
// argument is the picture number); the front end takes only --help and
// --version before the game sees it, and refuses anything else that looks
// like an option, so a mistyped option is said rather than read by the game
// as a picture number.
#pragma once

#include <string>
#include <vector>

namespace tessera::desktop {

struct CommandLine {
    enum class Action { Play, Help, Version, Refuse };
    Action action = Action::Play;
    std::vector<std::string> game_arguments;  // Play: what the game gets after the program name
    std::string message;                      // Refuse: one line for standard error
};

// `arguments` without the program name. "--" ends the front end's options:
// everything after it goes to the game as it is.
CommandLine read_command_line(const std::vector<std::string>& arguments);

std::string help_text();
std::string version_text();

}  // namespace tessera::desktop
