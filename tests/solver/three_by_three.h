// Every 3 x 3 board's distance from the goal, for the solver's tests.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "solver/solver.h"

namespace tessera::solver::testing {

// Every 3 x 3 board's distance, by breadth-first search from the goal; boards
// are numbered by their rank among the 9! orders.
class ThreeByThree {
public:
    // A breadth-first search from the goal; each board's distance is set when it is first queued,
    // so it is the least number of slides. The vector is never popped: head walks it. Boards that
    // are never reached stay at -1.
    ThreeByThree() : distance_(kBoards, -1) {
        std::vector<int> queue{rank(goal(3))};
        distance_[queue[0]] = 0;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const Board b = unrank(queue[head]);
            const int gap = static_cast<int>(std::find(b.begin(), b.end(), 0) - b.begin());
            // Up and down are checked by range alone; left is allowed only when the gap is not in
            // column 0, and right only when it is not in column 2; -1 marks a move skipped.
            for (int to : {gap - 3, gap + 3, gap % 3 ? gap - 1 : -1, gap % 3 != 2 ? gap + 1 : -1}) {
                if (to < 0 || to >= 9) continue;
                Board next = b;
                std::swap(next[gap], next[to]);
                const int r = rank(next);
                if (distance_[r] >= 0) continue;
                distance_[r] = distance_[queue[head]] + 1;
                queue.push_back(r);
            }
        }
    }
    // Mixed-radix rank of the order: each position adds the count of smaller values after it. The
    // values must be 0 to 8, each once. 0..8 in order ranks 0, the reverse ranks 362879.
    static int rank(const Board& b) {
        int r = 0;
        for (int i = 0; i < 9; ++i) {
            int smaller_after = 0;
            for (int j = i + 1; j < 9; ++j) smaller_after += b[j] < b[i];
            r = r * (9 - i) + smaller_after;
        }
        return r;
    }
    // The inverse of rank: the digits are taken from the last position back, and each digit picks
    // the d-th smallest value not yet used.
    static Board unrank(int r) {
        std::array<int, 9> digits{};
        for (int i = 8; i >= 0; --i) {
            digits[i] = r % (9 - i);
            r /= 9 - i;
        }
        std::vector<int> left{0, 1, 2, 3, 4, 5, 6, 7, 8};
        Board b;
        for (int d : digits) {
            b.push_back(left[d]);
            left.erase(left.begin() + d);
        }
        return b;
    }
    static constexpr int kBoards = 362880;  // 9!
    // -1 when the goal cannot be reached.
    int distance(const Board& b) const { return distance_[rank(b)]; }
    int distance_of_rank(int r) const { return distance_[r]; }
    std::size_t reachable() const {
        auto known = [](int d) { return d >= 0; };
        return static_cast<std::size_t>(std::count_if(distance_.begin(), distance_.end(), known));
    }

private:
    std::vector<int> distance_;
};

}  // namespace tessera::solver::testing
