// Speed and quality of the solver on the published benchmark boards:
//   korf100.txt        100 random 4 x 4 boards: every length must equal the
//                      published optimum; goal under 60 s in all on one core.
//   korf-felner50.txt  50 random 5 x 5 boards: goal under 1 s each and an
//                      average length at most 1.5 times the optimum.
// plus boards from random walks of each size. Every solution is replayed.
//
// usage: solver_bench [DATA_DIR] [--quick]
// DATA_DIR defaults to $TESSERA_SOLVER_DATA, then to the folder set at build
// time. --quick takes the first ten boards of each file. Exit status 1 when a
// solution is wrong or a 4 x 4 length is not the optimum.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "solver/internal.h"
#include "solver/solver.h"

#ifndef TESSERA_SOLVER_DATA_DIR
#define TESSERA_SOLVER_DATA_DIR "../shared/data"
#endif

namespace {

using tessera::solver::Board;
// Processor time of this process: the benchmark runs on one thread, and on a
// shared machine wall time would count other programs' turns too.
struct Clock {
    using time_point = double;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
};

double seconds_since(Clock::time_point start) { return Clock::now() - start; }

struct Instance {
    int number = 0, optimum = 0;
    Board board;
};

// The files' goal has the gap at the top left; a half turn with every tile t
// renumbered cells - t poses the same problem with the gap at the bottom right.
std::vector<Instance> read_instances(const std::string& path, int side) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "solver_bench: cannot read %s\n", path.c_str());
        std::exit(2);
    }
    const int cells = side * side;
    std::vector<Instance> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Instance x;
        words >> x.number >> x.optimum;
        std::vector<int> korf(cells);
        for (int& v : korf) words >> v;
        if (!words) {
            std::fprintf(stderr, "solver_bench: bad line in %s: %s\n", path.c_str(), line.c_str());
            std::exit(2);
        }
        x.board.assign(cells, 0);
        for (int i = 0; i < cells; ++i) x.board[cells - 1 - i] = korf[i] == 0 ? 0 : cells - korf[i];
        out.push_back(std::move(x));
    }
    return out;
}

bool replays_to_goal(Board board, const std::vector<int>& moves) {
    for (int tile : moves)
        if (!tessera::solver::slide(board, tile)) return false;
    return tessera::solver::is_solved(board);
}

Board random_walk(int side, int steps, std::mt19937& rng) {
    Board b = tessera::solver::goal(side);
    int last = 0;
    for (int s = 0; s < steps;) {
        const int tile = static_cast<int>(rng() % (side * side - 1)) + 1;
        if (tile != last && tessera::solver::slide(b, tile)) {
            last = tile;
            ++s;
        }
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick")
            quick = true;
        else
            dir = arg;
    }
    if (dir.empty()) {
        const char* env = std::getenv("TESSERA_SOLVER_DATA");
        dir = env && *env ? env : TESSERA_SOLVER_DATA_DIR;
    }
    int failures = 0;

    // The tables are built on several threads: wall time as well as processor time.
    for (int side : {3, 4, 5}) {
        const auto start = Clock::now();
        const auto wall_start = std::chrono::steady_clock::now();
        tessera::solver::prepare(side);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
        std::printf("tables %dx%d: built in %.2f s (processor time %.2f s)%s\n", side, side, wall,
                    seconds_since(start), side == 5 ? ", with the 4x4 tables already there" : "");
    }

    // 4 x 4: every length must be the optimum.
    {
        std::vector<Instance> set = read_instances(dir + "/korf100.txt", 4);
        if (quick) set.resize(std::min<std::size_t>(set.size(), 10));
        double total = 0, slowest = 0;
        int slowest_number = 0, optimal = 0;
        for (const Instance& x : set) {
            const auto start = Clock::now();
            const std::vector<int> moves = tessera::solver::solve(x.board);
            const double t = seconds_since(start);
            total += t;
            if (t > slowest) slowest = t, slowest_number = x.number;
            const bool valid = replays_to_goal(x.board, moves);
            if (valid && static_cast<int>(moves.size()) == x.optimum) {
                ++optimal;
            } else {
                ++failures;
                std::printf("4x4 #%d: length %zu, optimum %d%s\n", x.number, moves.size(), x.optimum,
                            valid ? "" : ", DOES NOT SOLVE");
            }
        }
        std::printf("4x4 korf100: %zu boards, %d of optimal length, total %.2f s, slowest #%d %.2f s\n", set.size(),
                    optimal, total, slowest_number, slowest);
    }

    // 5 x 5: time for each board, length against the optimum.
    {
        std::vector<Instance> set = read_instances(dir + "/korf-felner50.txt", 5);
        if (quick) set.resize(std::min<std::size_t>(set.size(), 10));
        double total = 0, slowest = 0, ratio_sum = 0, worst_ratio = 0, reduced_ratio_sum = 0, reduced_slowest = 0;
        long length_sum = 0, optimum_sum = 0;
        int slowest_number = 0, fell_back = 0;
        for (const Instance& x : set) {
            const auto start = Clock::now();
            const std::vector<int> moves = tessera::solver::solve(x.board);
            const double t = seconds_since(start);
            total += t;
            if (t > slowest) slowest = t, slowest_number = x.number;
            const double ratio = static_cast<double>(moves.size()) / x.optimum;
            ratio_sum += ratio;
            worst_ratio = std::max(worst_ratio, ratio);
            length_sum += static_cast<long>(moves.size());
            optimum_sum += x.optimum;
            // The fallback alone, for comparison.
            const auto reduce_start = Clock::now();
            const std::vector<int> reduced = tessera::solver::detail::reduce_5(x.board);
            reduced_slowest = std::max(reduced_slowest, seconds_since(reduce_start));
            reduced_ratio_sum += static_cast<double>(reduced.size()) / x.optimum;
            if (reduced == moves) ++fell_back;
            const bool valid = replays_to_goal(x.board, moves) && replays_to_goal(x.board, reduced);
            if (!valid) ++failures;
            std::printf("5x5 #%-2d optimum %3d length %3zu (%.2fx) %.3f s, reduction alone %3zu%s\n", x.number,
                        x.optimum, moves.size(), ratio, t, reduced.size(), valid ? "" : " DOES NOT SOLVE");
        }
        const double n = static_cast<double>(set.size());
        std::printf("5x5 korf-felner50: %zu boards, total %.2f s, slowest #%d %.3f s, average length %.1f vs "
                    "optimum %.1f (ratio of averages %.3f, average ratio %.3f, worst %.3f), %d reduced\n",
                    set.size(), total, slowest_number, slowest, length_sum / n, optimum_sum / n,
                    static_cast<double>(length_sum) / optimum_sum, ratio_sum / n, worst_ratio, fell_back);
        std::printf("5x5 korf-felner50, reduction alone: average ratio %.3f, slowest %.3f s\n", reduced_ratio_sum / n,
                    reduced_slowest);
    }

    // Random walks: boards nearer the goal, as a game's hint meets them.
    {
        std::mt19937 rng(20240611);
        for (int side : {3, 4, 5}) {
            for (int steps : {10, 30, 100, 1000}) {
                // Long 5 x 5 walks are as good as random boards: more of them, for the search's tail.
                const int count = side == 5 && steps == 1000 ? 60 : 20;
                double total = 0, slowest = 0;
                long lengths = 0;
                for (int i = 0; i < count; ++i) {
                    const Board b = random_walk(side, steps, rng);
                    const auto start = Clock::now();
                    const std::vector<int> moves = tessera::solver::solve(b);
                    const double t = seconds_since(start);
                    total += t;
                    slowest = std::max(slowest, t);
                    lengths += static_cast<long>(moves.size());
                    if (!replays_to_goal(b, moves) || (side < 5 && static_cast<int>(moves.size()) > steps)) {
                        ++failures;
                        std::printf("%dx%d walk of %d: length %zu, WRONG\n", side, side, steps, moves.size());
                    }
                }
                std::printf("%dx%d walks of %4d slides: %d boards, average length %.1f, total %.3f s, slowest %.3f s\n",
                            side, side, steps, count, static_cast<double>(lengths) / count, total, slowest);
            }
        }
    }

    std::printf("%s\n", failures ? "FAILED" : "all solutions valid");
    return failures ? 1 : 0;
}
