// Options are "--name value" or "--name=value".
#include "frontends/headless/options.h"

#include <charconv>
#include <limits>
#include <string_view>

#include "kit/files/quoted.h"

namespace tessera::headless {

// The help text printed for --help. parse_options matches each option by name separately, so an
// option added there also needs its line here.
const char* const UsageText =
    "usage: tessera-headless [options] [--] [game arguments...]\n"
    "  --script FILE        commands to play; - reads standard input\n"
    "  --no-mouse           no mouse driver is found\n"
    "  --no-sound           no sound card is found\n"
    "  --time HH:MM:SS.hh   time of day the program reads (default 12:00:00.00)\n"
    "  --printer PATH|fail  where printed bytes go (default: fail)\n"
    "  --memory K=V,...     free bytes per memory kind: conventional, ems, xms, disk; a value or 'none'\n"
    "  --sound-log FILE     one line per sound started: start_ms end_ms size\n"
    "  --text FILE          at the end, the text screen as 25 lines\n"
    "  --grace MS           how long the program may run on after the script's last command (default 10000)\n"
    "  --companion          the companion beside the game: moves and time, arrow keys, peek (Tab), hints (H),\n"
    "                       tiles' numbers (N), moves to go (M; the runner waits for each count),\n"
    "                       records, the menus by keys (F10, arrows, Enter, Esc; F2 is GO!); the dumps show\n"
    "                       it ('menu': the open menu and its lit item) and 'overlay FILE' shoots what it draws\n"
    "  --records FILE|none  the companion's records file (default: $XDG_STATE_HOME/tessera/records)\n"
    "  --shuffle fresh|N    seed the game's random generator once at start: from the clock, or with N\n"
    "  --own-picture FILE   with --companion: the image FILE (PNG, JPEG, WebP, GIF, BMP) takes the place of\n"
    "                       the picture chosen at start, for this run only\n"
    "Keys in scripts: a character, esc, enter, space, tab, up, down, left, right, f1 to f12, or a BIOS\n"
    "key word such as 0x4400.\n";

namespace {

// Wraps the escaped text in single quotes, for the messages of UsageError.
std::string quoted(std::string_view text) { return "'" + tessera::files::quoted(text) + "'"; }

template <typename Number>
bool parse_number(std::string_view text, Number& value) {
    // The number must take up the whole text, so "12ms" and " 12" fail. A value out of the type's
    // range makes from_chars fail. Signed types accept a leading '-', so callers refuse negatives
    // themselves.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// Exactly two digits, at most `max`.
bool two_digits(std::string_view text, uint8_t max, uint8_t& value) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return false;
    // This is written even when the value exceeds `max`. The caller then gets false and throws, so
    // the partly set time is never used.
    value = static_cast<uint8_t>((text[0] - '0') * 10 + (text[1] - '0'));
    return value <= max;
}

kit::TimeOfDay parse_time(std::string_view text) {
    kit::TimeOfDay time;
    // The text must have exactly this layout, e.g. "09:30:00.50": 11 characters, with ':' at 2 and
    // 5 and '.' at 8. Each pair of digits is bounded: hour 23, minute and second 59, hundredths
    // 99.
    bool ok = text.size() == 11 && text[2] == ':' && text[5] == ':' && text[8] == '.' &&
              two_digits(text.substr(0, 2), 23, time.hour) && two_digits(text.substr(3, 2), 59, time.minute) &&
              two_digits(text.substr(6, 2), 59, time.second) && two_digits(text.substr(9, 2), 99, time.hundredths);
    if (!ok) throw UsageError("--time: " + quoted(text) + " is not a time of day HH:MM:SS.hh");
    return time;
}

int32_t parse_free_bytes(std::string_view kind, std::string_view value) {
    // A kind that is not there reports a negative free figure.
    if (value == "none") return -1;
    int32_t bytes = 0;
    // int32_t makes from_chars refuse anything above 2147483647. "-5" parses but is refused by the
    // sign test.
    if (!parse_number(value, bytes) || bytes < 0)
        throw UsageError("--memory: " + std::string(kind) + "=" + quoted(value) +
                         " is neither a number of bytes (0 to 2147483647) nor 'none'");
    return bytes;
}

void parse_memory(std::string_view list, kit::core::Settings& settings) {
    if (list.empty()) throw UsageError("--memory: expected K=V,... with K one of conventional, ems, xms, disk");
    while (true) {
        size_t comma = list.find(',');
        // With no comma, find gives npos and substr takes the rest, which is the last item. A
        // trailing comma leaves an empty last item that has no '=' and is refused.
        std::string_view item = list.substr(0, comma);
        size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            throw UsageError("--memory: " + quoted(item) + " is not K=V (K one of conventional, ems, xms, disk)");
        std::string_view kind = item.substr(0, equals);
        int32_t bytes = parse_free_bytes(kind, item.substr(equals + 1));
        // A kind given twice keeps its last value. The value is parsed before the kind is checked,
        // so a bad value under an unknown kind reports the value.
        if (kind == "conventional") settings.free_conventional = bytes;
        else if (kind == "ems") settings.free_ems = bytes;
        else if (kind == "xms") settings.free_xms = bytes;
        else if (kind == "disk") settings.free_disk = bytes;
        else throw UsageError("--memory: unknown memory kind " + quoted(kind) + " (conventional, ems, xms, disk)");
        if (comma == std::string_view::npos) break;
        list = list.substr(comma + 1);
    }
}

int64_t parse_grace(std::string_view text) {
    // Read as int32_t, so the grace is bounded to 2147483647 ms before it widens to the int64_t
    // the caller keeps.
    int32_t ms = 0;
    if (!parse_number(text, ms) || ms < 0)
        throw UsageError("--grace: " + quoted(text) + " is not a number of milliseconds (0 to 2147483647)");
    return ms;
}

void parse_shuffle(std::string_view text, Options& options) {
    // When the seed fails to parse, the UsageError thrown below ends parsing, so the flag set here
    // goes with a run that never starts.
    options.shuffle_seeded = true;
    if (text == "fresh") {
        options.shuffle_fresh = true;
        return;
    }
    if (!parse_number(text, options.shuffle_seed))
        throw UsageError("--shuffle: " + quoted(text) + " is neither 'fresh' nor a seed (0 to 4294967295)");
}

}  // namespace

Options parse_options(int argc, const char* const* argv) {
    Options options;
    // Declared outside the loop so that, after the options, the loop at the end copies the
    // arguments that remain from the same position.
    int i = 1;
    for (; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--") {
            ++i;
            break;
        }
        // The first argument not starting with "--" ends the options. That includes "-x" and a
        // lone "-", which go to the game with everything after them.
        if (argument.size() < 2 || argument.substr(0, 2) != "--") break;  // the game's arguments begin

        std::string_view name = argument;
        std::string_view inline_value;
        bool has_inline_value = false;
        // Splits at the first '=', so "--time=12:00:00.00" gives name "--time". A value may itself
        // contain '=', as in "--memory=ems=0".
        if (size_t equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            inline_value = argument.substr(equals + 1);
            has_inline_value = true;
        }
        auto flag = [&] {
            if (has_inline_value) throw UsageError(std::string(name) + " takes no value");
        };
        auto value = [&]() -> std::string_view {
            if (!has_inline_value && i + 1 >= argc) throw UsageError(std::string(name) + " needs a value");
            // The separate form takes the next argument whatever it looks like, even one starting
            // with "--", and steps `i` past it. This is how "--script -" reads standard input.
            std::string_view given = has_inline_value ? inline_value : std::string_view(argv[++i]);
            if (given.empty()) throw UsageError(std::string(name) + " needs a value, got an empty one");
            return given;
        };

        // The comma operator runs flag() first, so "--help=yes" throws before anything is set.
        if (name == "--help") flag(), options.help = true;
        else if (name == "--no-mouse") flag(), options.settings.mouse_present = false;
        else if (name == "--no-sound") flag(), options.settings.sound_present = false;
        else if (name == "--script") options.script_path = value();
        else if (name == "--time") options.start_time = parse_time(value());
        else if (name == "--printer") {
            std::string_view printer = value();
            // "fail" becomes an empty path, which the host turns into an unreachable printer.
            options.printer_path = printer == "fail" ? "" : std::string(printer);
        } else if (name == "--memory") parse_memory(value(), options.settings);
        else if (name == "--sound-log") options.sound_log_path = value();
        else if (name == "--text") options.text_path = value();
        else if (name == "--grace") options.grace_ms = parse_grace(value());
        else if (name == "--companion") flag(), options.companion = true;
        else if (name == "--records") {
            std::string_view records = value();
            options.records_given = true;
            // records_given tells "--records none" (given, with an empty path) apart from no
            // --records at all.
            options.records_path = records == "none" ? "" : std::string(records);
        } else if (name == "--shuffle") parse_shuffle(value(), options);
        else if (name == "--own-picture") options.own_picture_path = std::string(value());
        else throw UsageError("unknown option " + quoted(name));
    }
    // Checked after the loop, so --records and --own-picture may come before or after --companion.
    if (options.records_given && !options.companion) throw UsageError("--records is the companion's: give --companion too");
    if (!options.own_picture_path.empty() && !options.companion)
        throw UsageError("--own-picture is the companion's: give --companion too");
    // The game's arguments are copied as they are, including any that start with "--".
    for (; i < argc; ++i) options.game_arguments.emplace_back(argv[i]);
    return options;
}

}  // namespace tessera::headless
