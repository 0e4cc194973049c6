// The front end's two options, and everything else left to the game.
#include "frontends/desktop/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tessera::desktop::CommandLine;
using tessera::desktop::read_command_line;
using Action = CommandLine::Action;

// One command line: the arguments after the program name, the action expected and what is passed
// on to the game.
struct Case {
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    std::vector<std::string> game_arguments;
};

TEST(CommandLine, TakesHelpAndVersionAndLeavesTheRestToTheGame) {
    // Only --help, -h and --version are options. A dash followed by a digit, or a lone dash, stays
    // with the game. "--" is dropped and makes everything after it the game's. Help outranks an
    // earlier picture, and Help, Version and Refuse pass nothing on.
    const Case cases[] = {
        {"nothing", {}, Action::Play, {}},
        {"a picture", {"2"}, Action::Play, {"2"}},
        {"a signed number is the game's", {"-1"}, Action::Play, {"-1"}},
        {"a lone dash is the game's", {"-"}, Action::Play, {"-"}},
        {"a hexadecimal picture", {"$2", "more"}, Action::Play, {"$2", "more"}},
        {"help", {"--help"}, Action::Help, {}},
        {"short help", {"-h"}, Action::Help, {}},
        {"version", {"--version"}, Action::Version, {}},
        {"help after a picture", {"2", "--help"}, Action::Help, {}},
        {"after -- all is the game's", {"--", "--help", "-x"}, Action::Play, {"--help", "-x"}},
        {"a picture before --", {"3", "--", "--version"}, Action::Play, {"3", "--version"}},
        {"an unknown long option", {"--fullscreen"}, Action::Refuse, {}},
        {"an unknown short option", {"-f", "2"}, Action::Refuse, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandLine line = read_command_line(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.game_arguments, c.game_arguments);
        // Only a refusal carries a message; every other action leaves it empty.
        EXPECT_EQ(line.message.empty(), c.action != Action::Refuse);
    }
}

TEST(CommandLine, AnUnknownOptionIsNamedInOneLine) {
    CommandLine line = read_command_line({"2", "--speed=3"});
    // The whole argument, "=3" included, is quoted in the message, even after a valid picture
    // argument.
    EXPECT_EQ(line.message, "tessera: unknown option '--speed=3' (tessera --help lists the options)");
    EXPECT_EQ(line.message.find('\n'), std::string::npos);
}

TEST(CommandLine, HelpNamesTheOptionsAndEveryVariable) {
    std::string help = tessera::desktop::help_text();
    // Every environment variable and key the front end reads must appear somewhere in the help
    // text.
    for (const char* word : {"--help", "--version", "TESSERA_SCALE", "TESSERA_FULLSCREEN", "TESSERA_ASPECT",
                             "TESSERA_SPEED", "TESSERA_SOUND", "TESSERA_PRINTER", "TESSERA_RECORD", "TESSERA_COMPANION",
                             "TESSERA_SHUFFLE", "TESSERA_PICTURE", "TESSERA_GAMEPAD", "F12", "F10", "F2",
                             "gamepad"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    // rfind with position 0 only matches at the start, so this checks that the version text begins
    // with "tessera ".
    EXPECT_EQ(tessera::desktop::version_text().rfind("tessera ", 0), 0u);
}

}  // namespace
