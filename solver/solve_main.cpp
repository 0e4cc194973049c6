// tessera-solve: reads a board on standard input, prints the tiles to slide.
//
// Exit status: 0 solved (or already solved: an empty line), 1 the board
// cannot be solved, 2 the input or the options are wrong.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "solver/solver.h"

namespace {

constexpr const char* kUsage =
    "usage: tessera-solve [--size-only] < board\n"
    "\n"
    "Reads a 3 x 3, 4 x 4 or 5 x 5 sliding-puzzle board from standard input: one\n"
    "line a row, numbers separated by spaces or tabs, 0 for the gap. The goal is\n"
    "1 2 3 ... with the gap at the bottom right.\n"
    "Prints one line: the numbers of the tiles to slide into the gap, in order\n"
    "(an empty line when the board is already solved). Solutions are shortest\n"
    "on 3 x 3 and 4 x 4, at most 1.5 times the shortest on 5 x 5.\n"
    "\n"
    "  --size-only  print only the number of slides\n"
    "  --help       print this help\n"
    "\n"
    "Exit status: 0 solved, 1 the board cannot be solved, 2 bad input or option.\n";

int complain(const std::string& message, int status) {
    std::cerr << "tessera-solve: " << message << '\n';
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    bool size_only = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--size-only") {
            size_only = true;
            continue;
        }
        return complain("unknown option '" + std::string(arg) + "' (try --help)", 2);
    }

    // One byte past the limit is enough to know the input is too large.
    std::string text(tessera::solver::kMaxBoardText + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const std::size_t n = std::fread(text.data() + got, 1, text.size() - got, stdin);
        if (n == 0) break;
        got += n;
    }
    if (std::ferror(stdin)) return complain("cannot read standard input", 2);
    text.resize(got);

    const tessera::solver::Parsed parsed = tessera::solver::parse_board(text);
    if (!parsed.error.empty()) return complain(parsed.error, 2);
    if (!tessera::solver::is_solvable(parsed.board))
        return complain("this board cannot be solved: two tiles would have to swap places", 1);

    std::vector<int> moves;
    try {
        moves = tessera::solver::solve(parsed.board);
    } catch (const std::exception& e) {
        return complain(e.what(), 2);
    }
    if (size_only) {
        std::cout << moves.size() << '\n';
    } else {
        std::string line;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            if (i) line += ' ';
            line += std::to_string(moves[i]);
        }
        std::cout << line << '\n';
    }
    std::cout.flush();
    return std::cout ? 0 : 2;
}
