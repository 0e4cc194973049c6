// tessera-solve's input: any text is a board the solver can take or one line
// saying why not, and a board written out again reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "solver/solver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessera::solver;
    const Parsed parsed = parse_board(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.error.empty()) {
        if (!parsed.board.empty() || parsed.error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    const int side = side_of(parsed.board);
    if (side == 0 || !check_board(parsed.board).empty()) std::abort();
    (void)is_solvable(parsed.board);

    std::string text;
    for (int cell = 0; cell < side * side; ++cell)
        text += std::to_string(parsed.board[cell]) + ((cell + 1) % side == 0 ? "\n" : " ");
    const Parsed again = parse_board(text);
    if (!again.error.empty() || again.board != parsed.board) std::abort();
    return 0;
}
