// tessera-solve: reads boards on standard input, prints the tiles to slide,
// one line a board, in order. Each board is answered as soon as it is read.
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "solver/solver.h"
#include "solver/table_cache.h"
#include "kit/files/folders.h"

namespace {

// Printed verbatim for --help or -h and nowhere else; the exit statuses it lists are the ones
// answer and main return, so keep the two in step.
constexpr const char* kUsage =
    "usage: tessera-solve [--size-only] [--fast] < boards\n"
    "       tessera-solve --build-strong-tables\n"
    "\n"
    "Reads 3 x 3, 4 x 4 or 5 x 5 sliding-puzzle boards from standard input: one\n"
    "line a row, numbers separated by spaces or tabs, 0 for the gap; boards are\n"
    "separated by a blank line. The goal is 1 2 3 ... with the gap at the bottom\n"
    "right.\n"
    "Prints one line a board, in order: the numbers of the tiles to slide into\n"
    "the gap (an empty line when the board is already solved), or 'error: '\n"
    "and why the board has no answer (also said on standard error). Solutions\n"
    "are shortest on 3 x 3 and 4 x 4, at most 1.5 times the shortest on 5 x 5\n"
    "(rarely longer: a board the weighted search gives up on is reduced row\n"
    "and column first). Most boards take milliseconds; the 4 x 4 boards\n"
    "farthest from the goal take minutes, shared among the machine's cores\n"
    "(--fast answers them at once), or seconds with the stronger tables.\n"
    "\n"
    "  --size-only  print only the number of slides\n"
    "  --fast       a bounded search for each board (about a second at most):\n"
    "               shortest when found in time, else near-shortest\n"
    "  --help       print this help\n"
    "  --build-strong-tables\n"
    "               build stronger 4 x 4 tables, keep them beside the others and\n"
    "               stop (no boards are read). From then on every run answers\n"
    "               4 x 4 boards with them: the farthest from the goal in\n"
    "               seconds rather than minutes. They cost 288 MB on disk and\n"
    "               288 MB of memory in each run that answers a 4 x 4 board\n"
    "               (read in about a second); building them takes about 1.4 GB\n"
    "               of memory and 6 minutes of one core on this project's\n"
    "               2-core build machine (28 minutes when it is shared and\n"
    "               busy). Delete tables-4x4-7-8.bin to go back.\n"
    "\n"
    "The first run builds the solver's tables (a few seconds) and keeps them in\n"
    "$XDG_CACHE_HOME/tessera/ (~/.cache/tessera/ by default) for the next runs.\n"
    "\n"
    "Exit status: 0 every board answered, 1 a board cannot be solved, 2 a board\n"
    "is malformed or an option is wrong (the other boards are still answered).\n";

// Returns `status` so that a caller can end with `return complain(...)`; say passes 0 for notes
// that must not change the exit status.
int complain(const std::string& message, int status) {
    std::cerr << "tessera-solve: " << message << '\n';
    return status;
}

// A message fit for one line of a terminal: no control characters from the input.
std::string printable(std::string text) {
    // Bytes below 0x20 and DEL become '?', and bytes from 0x80 up are kept, so a tab in "a\tb"
    // prints as "a?b" while UTF-8 text passes through.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

struct Options {
    bool size_only = false;
    bool fast = false;
    bool build_strong = false;
};

std::string table_folder() { return tessera::files::cache_folder(tessera::files::process_environment); }

// Builds the stronger tables into the folder, the progress on one line of
// standard error, rewritten as it goes.
int build_strong_tables_into_folder() {
    namespace solver = tessera::solver;
    const std::string folder = table_folder();
    if (folder.empty()) return complain("no folder to keep the tables in (set XDG_CACHE_HOME or HOME)", 2);
    // The store's messages are gathered here rather than written at once, so they never land in
    // the middle of the progress line.
    std::ostringstream problems;
    solver::FolderTableStore store(folder, problems);
    const auto say_problems = [&] {
        if (!problems.str().empty()) std::cerr << problems.str();
        problems.str("");
    };
    // Stronger tables that the store already holds and that parse are not built again, and that
    // counts as success.
    if (solver::use_strong_tables(store)) {
        say_problems();
        std::cerr << "tessera-solve: the stronger tables are already in " << folder << '\n';
        return 0;
    }
    say_problems();
    std::cerr << "tessera-solve: building the stronger 4 x 4 tables into " << folder << ": "
              << solver::strong_table_bytes() / 1000000 << " MB on disk, about 1.4 GB of memory while they are built\n";
    try {
        solver::build_strong_tables(store, [](const std::string& line) {
            // "\r" returns to the start of the same line, and the trailing spaces blank out what
            // is left of a longer line written before it.
            std::cerr << "\r" << line << "    " << std::flush;
        });
    } catch (const std::bad_alloc&) {
        // Ends the half-written progress line before the message.
        std::cerr << '\n';
        return complain("not enough memory to build the stronger tables", 2);
    }
    std::cerr << '\n';
    // Read before say_problems empties the stream: any message from the store during the build or
    // the save means the tables were not kept, and the status is 2.
    const bool kept = problems.str().empty();
    say_problems();
    if (!kept) return 2;
    std::cerr << "tessera-solve: the stronger tables are kept in " << folder << '\n';
    return 0;
}

// Lives for the whole run: looked_for_strong_ makes the stronger tables be looked for at most
// once, on the first 4 x 4 board that is solved without --fast.
class Answerer {
public:
    explicit Answerer(Options options) : options_(options), folder_(table_folder()) {}

    // Answers the board in `text` (its first line is line `first_line` of
    // the input); returns the exit status it calls for.
    int answer(std::string_view text, int first_line, int number, bool too_large) {
        namespace solver = tessera::solver;
        const std::string name = "board " + std::to_string(number);
        // main has already thrown this board's text away, so the board is reported without being
        // parsed.
        if (too_large) return fail(name, "input too large", 2);
        const solver::Parsed parsed = solver::parse_board(text, first_line);
        if (!parsed.error.empty()) return fail(name, printable(parsed.error), 2);
        if (!solver::is_solvable(parsed.board))
            return fail(name, "this board cannot be solved: two tiles would have to swap places", 1);
        std::vector<int> moves;
        try {
            std::ostringstream problems;
            const int side = solver::side_of(parsed.board);
            solver::prepare(side, folder_, problems);
            // The stronger tables, when kept, serve the unbounded search only.
            if (side == 4 && !options_.fast && !looked_for_strong_ && !folder_.empty()) {
                looked_for_strong_ = true;
                solver::FolderTableStore store(folder_, problems);
                solver::use_strong_tables(store);
            }
            say(problems.str());
            if (options_.fast) {
                // No stop flag is passed, so the header's empty case, a stop request, does not
                // come up here.
                moves = solver::solve_within(parsed.board, solver::kHintBudget)->moves;
            } else {
                moves = solver::solve(parsed.board);
            }
        } catch (const std::exception& e) {
            // Any std::exception becomes an error line with status 2, including std::bad_alloc and
            // the std::invalid_argument the solver throws.
            return fail(name, e.what(), 2);
        }
        if (options_.size_only) {
            std::cout << moves.size() << '\n';
        } else {
            std::string line;
            for (std::size_t i = 0; i < moves.size(); ++i) {
                if (i) line += ' ';
                line += std::to_string(moves[i]);
            }
            std::cout << line << '\n';
        }
        std::cout.flush();  // each answer as soon as it is known
        return 0;
    }

private:
    int fail(const std::string& name, const std::string& why, int status) {
        // The "error: " line keeps one line on standard output for each board, in input order, so
        // the answers still line up with the boards.
        std::cout << "error: " << why << '\n';
        std::cout.flush();
        return complain(name + ": " + why, status);
    }

    // The cache's messages, each line with the program's name.
    static void say(const std::string& lines) {
        // A last piece with no newline is still said. A trailing newline ends the loop with at
        // equal to the size, so "a\nb\n" gives "a" and "b" and no empty line.
        std::size_t at = 0;
        while (at < lines.size()) {
            const std::size_t end = lines.find('\n', at);
            complain(lines.substr(at, end - at), 0);
            if (end == std::string::npos) break;
            at = end + 1;
        }
    }

    Options options_;
    std::string folder_;
    bool looked_for_strong_ = false;
};

// An empty line, or one holding only spaces, tabs or a CR, is blank, so CRLF input still separates
// boards.
bool blank(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r') return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Help is printed and the run ends at once, even when a later argument is unknown.
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--size-only") {
            options.size_only = true;
        } else if (arg == "--fast") {
            options.fast = true;
        } else if (arg == "--build-strong-tables") {
            options.build_strong = true;
        } else {
            // An unknown option stops the run before any input is read.
            return complain("unknown option '" + printable(std::string(arg)) + "' (try --help)", 2);
        }
    }

    if (options.build_strong) return build_strong_tables_into_folder();

    // Boards are runs of non-blank lines. Each is answered when the blank
    // line (or the end) after it is read; a board longer than any board can
    // be is not kept, only said to be too large.
    Answerer answerer(options);
    // status keeps the highest status any board returns, so 2 outranks 1, which outranks 0.
    // first_line is 0 while no board is in progress.
    int status = 0, boards = 0, line_no = 0, first_line = 0;
    bool too_large = false;
    std::string board, pending;
    auto finish_board = [&] {
        // Runs of blank lines, and blank lines before the first board, answer nothing.
        if (first_line == 0) return;
        const int s = answerer.answer(board, first_line, ++boards, too_large);
        status = std::max(status, s);
        board.clear();
        first_line = 0;
        too_large = false;
    };
    auto take_line = [&](std::string_view line) {
        // Every line is counted, even those of a board that is too large, so the line numbers in
        // later errors stay right.
        ++line_no;
        if (blank(line)) return finish_board();
        if (first_line == 0) first_line = line_no;
        if (too_large) return;
        // The +1 is for the newline appended after the line. With the 64 KiB limit, a board
        // already holding 65530 bytes cannot take a 6-byte line, since 65530 + 6 + 1 > 65536.
        if (board.size() + line.size() + 1 > tessera::solver::kMaxBoardText) {
            too_large = true;
            board.clear();
            return;
        }
        board.append(line);
        board += '\n';
    };
    // A line may cross the edge of a chunk: its start waits in pending until the newline arrives
    // in a later read.
    char chunk[65536];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, stdin);
        if (n == 0) break;
        std::string_view rest(chunk, n);
        for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
            if (pending.empty()) {
                take_line(rest.substr(0, end));
            } else {
                // A line split between two reads: kept only up to what a board may hold.
                if (pending.size() <= tessera::solver::kMaxBoardText) pending.append(rest.substr(0, end));
                take_line(pending);
                pending.clear();
            }
            rest.remove_prefix(end + 1);
        }
        // Once pending is past the limit, more text is not appended, so an overlong line stays
        // bounded yet still exceeds the limit and marks its board too large.
        if (pending.size() <= tessera::solver::kMaxBoardText) pending.append(rest);
    }
    if (std::ferror(stdin)) return complain("cannot read standard input", 2);
    // A last line without a newline still counts.
    if (!pending.empty()) take_line(pending);
    finish_board();
    // Input with no board at all, only blank lines or nothing, is an error in itself.
    if (boards == 0) return complain("empty input: expected 3, 4 or 5 rows of numbers", 2);
    std::cout.flush();
    // A failed write to standard output turns the exit status into 2, whatever the boards
    // returned.
    return std::cout ? status : 2;
}
