// The tables' build: the same entries as a plain breadth-first search over
// every (placement, gap cell), the kept tables' bytes unchanged, progress told
// layer by layer.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "solver/pattern_db.h"
#include "solver/tables.h"

namespace {

namespace detail = tessera::solver::detail;

// A pattern's table from its definition: a 0-1 breadth-first search over
// every placement with every gap cell (a slide of a pattern tile costs one,
// of any other tile nothing), the least over the gap's cells, stored as the
// build stores it. Slow and simple: small patterns only.
std::vector<std::uint8_t> plain_table(int side, const std::vector<int>& tiles) {
    const int cells = side * side, k = static_cast<int>(tiles.size());
    const std::uint32_t placements = detail::placement_count(cells, k);
    struct State {
        std::array<std::uint8_t, 8> cell;
        int gap;
    };
    std::vector<int> distance(static_cast<std::size_t>(placements) * cells, -1);
    std::vector<int> least(placements, -1);
    const auto index = [&](const State& s) {
        return static_cast<std::size_t>(detail::rank_placement(s.cell.data(), k, cells)) * cells + s.gap;
    };
    std::deque<State> queue;
    State start{};
    for (int i = 0; i < k; ++i) start.cell[i] = static_cast<std::uint8_t>(tiles[i] - 1);
    start.gap = cells - 1;
    distance[index(start)] = 0;
    queue.push_back(start);
    while (!queue.empty()) {
        const State s = queue.front();
        queue.pop_front();
        const int d = distance[index(s)];
        const std::uint32_t rank = detail::rank_placement(s.cell.data(), k, cells);
        if (least[rank] < 0 || d < least[rank]) least[rank] = d;
        const int g = s.gap;
        for (int to : {g - side, g + side, g % side ? g - 1 : -1, g % side != side - 1 ? g + 1 : -1}) {
            if (to < 0 || to >= cells) continue;
            State next = s;
            next.gap = to;
            int cost = 0;
            for (int i = 0; i < k; ++i)
                if (next.cell[i] == to) next.cell[i] = static_cast<std::uint8_t>(g), cost = 1;
            int& seen = distance[index(next)];
            if (seen >= 0 && seen <= d + cost) continue;
            seen = d + cost;
            if (cost) queue.push_back(next);
            else queue.push_front(next);
        }
    }
    std::vector<std::uint8_t> table(detail::table_bytes(cells, k), 0);
    std::vector<int> digit(k, 0);
    for (std::uint32_t rank = 0; rank < placements; ++rank) {
        // The placement of this rank, to take its Manhattan distance.
        std::uint32_t r = rank, taken = 0;
        std::vector<int> d(k);
        for (int i = k - 1; i >= 0; --i) d[i] = static_cast<int>(r % (cells - i)), r /= cells - i;
        int manhattan = 0;
        for (int i = 0; i < k; ++i) {
            int c = 0;
            for (int left = d[i];; ++c)
                if (!((taken >> c) & 1) && left-- == 0) break;
            taken |= 1u << c;
            const int home = tiles[i] - 1;
            manhattan += std::abs(c / side - home / side) + std::abs(c % side - home % side);
        }
        EXPECT_GE(least[rank], 0) << "placement " << rank << " never reached";
        const int entry = std::min((least[rank] - manhattan) / 2, 15);
        table[rank >> 1] |= static_cast<std::uint8_t>(entry << ((rank & 1) * 4));
    }
    return table;
}

TEST(SolverTableBuild, SameEntriesAsAPlainBreadthFirstSearch) {
    struct Case {
        int side;
        std::vector<int> tiles;
        const char* why;
    };
    const Case cases[] = {
        {3, {1, 2, 3, 4}, "the 3 x 3 layout's first table"},
        {3, {2, 4, 6, 8}, "home, the gap is shut in its corner and four more cells are cut off: five regions"},
        {4, {1, 2, 3}, "a row"},
        {4, {13, 14, 15}, "beside the gap's home"},
        {4, {2, 5, 7, 10}, "tiles that cut corners and pockets off"},
        {5, {1, 7, 13}, "5 x 5, whose regions are filled rather than looked up"},
        {5, {19, 20, 24}, "5 x 5, around the gap's home"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> built(detail::table_bytes(c.side * c.side, static_cast<int>(c.tiles.size())));
        ASSERT_TRUE(detail::build_pattern_db(c.side, c.tiles, built, nullptr));
        EXPECT_EQ(built, plain_table(c.side, c.tiles)) << c.side << " x " << c.side << ", " << c.why;
    }
}

// The checksum line of the tables as built.
std::string checksum_of(const detail::Layout& layout) {
    const std::string bytes = detail::build_tables(layout, nullptr)->bytes;
    const std::size_t at = bytes.find("checksum ");
    return at == std::string::npos ? "" : bytes.substr(at, 25);
}

TEST(SolverTableBuild, KeptTablesAreTheSameBytesAsEver) {
    // The checksums of the tables that earlier builds kept in players' cache
    // folders: a build that changed one entry would make every kept file of
    // no use (and could make the entries wrong). The 4 x 4 tables take the
    // paths a small pattern does not: six tiles, with placements of five gap
    // regions and more. (The 5 x 5 tables, "checksum 52feddd0952333cb", take
    // the paths of the 5 x 5 cases above; built here they would double the
    // suite's longest test.)
    EXPECT_EQ(checksum_of(detail::layout(3)), "checksum 9b9df57d52f2056b");
    EXPECT_EQ(checksum_of(detail::layout(4)), "checksum a08b3e22547605eb");
}

TEST(SolverTableBuild, ProgressIsToldAfterEachLayer) {
    const std::vector<int> tiles{1, 2, 3, 4};
    std::vector<std::uint8_t> out(detail::table_bytes(9, 4));
    std::vector<int> slides;
    std::vector<double> reached;
    ASSERT_TRUE(detail::build_pattern_db(3, tiles, out, nullptr, [&](int s, double r) {
        slides.push_back(s);
        reached.push_back(r);
    }));
    ASSERT_GT(slides.size(), 5u);
    for (std::size_t i = 0; i < slides.size(); ++i) {
        EXPECT_EQ(slides[i], static_cast<int>(i) + 1);
        if (i) {
            EXPECT_GE(reached[i], reached[i - 1]);
        }
    }
    EXPECT_GT(reached.front(), 0.0);
    EXPECT_DOUBLE_EQ(reached.back(), 1.0);
}

}  // namespace
