/*
 * Splits the program's arguments into the front end's own requests and the arguments passed on to
 * the game. read_command_line walks the arguments in order, and the first one that matters decides
 * the result. "--" passes everything after it to the game untouched. --help, -h and --version stop
 * the walk with their action. Any other argument that looks like an option is refused with a
 * message. Every other argument goes to the game. help_text and version_text give the text for the
 * Help and Version actions.
 */
#include "frontends/desktop/command_line.h"

#include <cctype>

namespace tessera::desktop {
namespace {

// "-x", "--word": an option. "-1" and "-" are the game's (a picture number
// may be written with a sign).
bool looks_like_option(const std::string& argument) {
    // "-" is too short to be an option. A dash followed by a digit, as in "-7", goes to the game.
    // "-a" and "--x" are treated as options.
    if (argument.size() < 2 || argument[0] != '-') return false;
    return argument[1] == '-' || std::isalpha(static_cast<unsigned char>(argument[1]));
}

}  // namespace

// For example, ["2", "--help"] gives Help with no game arguments, while ["--", "--help"] gives
// Play with game_arguments ["--help"].
CommandLine read_command_line(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == "--") {
            // Arguments after "--" are never checked for help or for unknown options, so they
            // reach the game exactly as written.
            line.game_arguments.insert(line.game_arguments.end(), arguments.begin() + static_cast<long>(index) + 1,
                                       arguments.end());
            break;
        }
        // Game arguments gathered before this point are dropped, so Help and Version never carry
        // any.
        if (argument == "--help" || argument == "-h" || argument == "--version") {
            line.action = argument == "--version" ? CommandLine::Action::Version : CommandLine::Action::Help;
            line.game_arguments.clear();
            return line;
        }
        // This is checked after the exact help and version words, so "-h" is taken as help and
        // never refused.
        if (looks_like_option(argument)) {
            line.action = CommandLine::Action::Refuse;
            line.message = "tessera: unknown option '" + argument + "' (tessera --help lists the options)";
            line.game_arguments.clear();
            return line;
        }
        // Order and repeated arguments are kept as given.
        line.game_arguments.push_back(argument);
    }
    return line;
}

std::string help_text() {
    // The string is fixed text; this function reads none of the variables it lists.
    return "Usage: tessera [PICTURE]\n"
           "       tessera --help | --version\n"
           "\n"
           "Tessera, a sliding picture puzzle, in a window.\n"
           "PICTURE is the picture to start with: 1 Earth, 2 Rocks, 3 Grass.\n"
           "\n"
           "  --help      show this help and end\n"
           "  --version   show the version and end\n"
           "  --          what follows goes to the game as it is\n"
           "\n"
           "The window's settings are environment variables:\n"
           "  TESSERA_SCALE=N        window size as N times 320 x 240 (1 to 16; default 3)\n"
           "  TESSERA_FULLSCREEN=1   start full screen (Alt+Enter or F11 switch)\n"
           "  TESSERA_ASPECT=0       square pixels instead of the 4:3 monitor shape\n"
           "  TESSERA_SPEED=X        speed of the emulated machine's work (0.01 to 100; default 1)\n"
           "  TESSERA_SOUND=0        play without a sound card\n"
           "  TESSERA_PRINTER=PATH   file, device or FIFO the order form is printed to (default: lp)\n"
           "  TESSERA_RECORD=FILE    write this run's input as a script for tessera-headless\n"
           "  TESSERA_COMPANION=0    no moves, time and records in the title, no arrows, peek or hints\n"
           "  TESSERA_SHUFFLE=fresh  deal new boards each launch instead of the game's own sequence\n"
           "  TESSERA_PICTURE=FILE   your own picture in place of the one chosen, kept for later runs\n"
           "                         (or drop an image on the window); =builtin goes back to the game's\n"
           "  TESSERA_GAMEPAD=0      read no gamepad\n"
           "\n"
           "During a game the arrow keys slide tiles, Tab or the middle button shows the whole\n"
           "picture while held, H outlines the next move, Backspace or Ctrl+Z takes a move back\n"
           "and Ctrl+Y makes it again; N shows each tile's number in its corner and M the moves\n"
           "still to go in the title (both kept for later runs in $XDG_STATE_HOME/tessera/view).\n"
           "Records are kept in $XDG_STATE_HOME/tessera/records.\n"
           "Without a mouse: F10 opens the PROJECT menu (during a game it brings the bar back\n"
           "first); with a menu open Left and Right go to the next menu, Up and Down light its\n"
           "items, Enter chooses, Esc closes it. F2 is GO!: a new game.\n"
           "A gamepad: d-pad or left stick = arrows, A = Enter, B = Esc, Start = F10, Back = F2,\n"
           "X = H (hint), Y = Tab (peek, held), shoulders = undo and redo, right stick = the\n"
           "pointer, right trigger = the left button.\n"
           "F12 saves the screen as a PNG in your pictures folder.\n"
           "The window remembers its size and place in $XDG_CONFIG_HOME/tessera/;\n"
           "saved sessions live in $XDG_DATA_HOME/tessera/.\n";
}

std::string version_text() {
    // The macro must be usable as a C string. The result ends in a newline, as help_text's does.
    return std::string("tessera ") + TESSERA_DESKTOP_VERSION + "\n";
}

}  // namespace tessera::desktop
