// The random generator and the shuffle's walk of the gap.
#include "puzzle_fixture.h"

#include <algorithm>
#include <vector>

namespace puzzle_test {
namespace {

using PuzzleShuffleTest = PuzzleTest;

// state := state * 134775813 + 1 mod 2^32; result := state * n div 2^32.
TEST_F(PuzzleShuffleTest, TheGeneratorFollowsItsSequenceFromZero) {
    RandomSeed = 0;
    // 0 * 134775813 + 1 = 1; 1 * 2 div 2^32 = 0.
    EXPECT_EQ(Random(2), 0);
    EXPECT_EQ(RandomSeed, 1u);
    // 1 * 134775813 + 1 = 134775814; 134775814 * 3 = 404327442 < 2^32: 0.
    EXPECT_EQ(Random(3), 0);
    EXPECT_EQ(RandomSeed, 134775814u);
    // 134775814 * 134775813 + 1 = 18164519904586783 = 4229256 * 2^32 + 3698175007.
    // Random(1) is always 0 and still advances the state.
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(RandomSeed, 3698175007u);
    // 3698175007 * 134775813 + 1 = 498424543184705692 = 116048507 * 2^32 + 870078620;
    // 870078620 * 65535 = 57020602361700 = 13276 * 2^32 + 616540004.
    EXPECT_EQ(Random(65535), 13276);
    EXPECT_EQ(RandomSeed, 870078620u);
}

// The first move of a run's first shuffle: with two candidates, up and left,
// Random(2) gives 0, so the gap goes up and the tile above it comes down at
// once, without its left and top border line.
TEST_F(PuzzleShuffleTest, TheFirstMoveOfARunsFirstShuffleTakesTheGapUp) {
    struct Case {
        uint8_t grid;
        Move first;
    };
    const Case cases[] = {
        {3, {213, 67, 318, 132, 213, 133}},
        {4, {238, 99, 316, 147, 238, 148}},
        {5, {253, 118, 315, 156, 253, 157}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.grid));
        Lay_Out(c.grid);
        RandomSeed = 0;
        host.block_moves.clear();
        Shuffle_Board();
        ASSERT_FALSE(host.block_moves.empty());
        EXPECT_EQ(Move_Of(host.block_moves[0]), c.first);
    }
}

// One immediate move a step, and one draw of the generator a step, whatever
// the number of candidates. The states are the generator's after that many
// draws from 0.
TEST_F(PuzzleShuffleTest, TheWalkLengthFollowsTheDifficulty) {
    struct Case {
        uint8_t grid, difficulty;
        size_t moves;
        uint32_t state_after;
    };
    const Case cases[] = {
        {3, 1, 155, 3981467495u},
        {4, 2, 275, 644764495u},
        {5, 3, 395, 251700279u},
        {4, 0, 100, 3176944188u},
        {3, 7, 100, 3176944188u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "grid " << int(c.grid) << ", difficulty " << int(c.difficulty));
        Lay_Out(c.grid);
        Difficulty = c.difficulty;
        RandomSeed = 0;
        host.block_moves.clear();
        Shuffle_Board();
        EXPECT_EQ(host.block_moves.size(), c.moves);
        EXPECT_EQ(RandomSeed, c.state_after);
    }
}

TEST_F(PuzzleShuffleTest, TheSoundPumpRunsOnceAtTheStartAndOnceAStep) {
    Lay_Out(3);
    SoundQueue = PString();
    for (int i = 0; i < 200; ++i) Queue_Sound(6);
    Shuffle_Board();
    EXPECT_EQ(SoundQueue.length(), 200 - 1 - 155);
}

// The first shuffle of each difficulty in a fresh run. Each board is pinned:
// a run of the program always starts with it.
TEST_F(PuzzleShuffleTest, TheFirstShuffleOfARunGivesTheSameBoardEveryRun) {
    struct Case {
        uint8_t grid;
        std::vector<int> rows;  // Numbers in reading order
    };
    const Case cases[] = {
        {3, {2, 3, 4, 7, 6, 0, 8, 1, 5}},
        {4, {4, 13, 1, 15, 3, 5, 7, 8, 12, 6, 14, 10, 11, 9, 0, 2}},
        {5, {7, 4, 9, 21, 2, 20, 12, 0, 24, 19, 1, 8, 3, 5, 13,
             17, 16, 14, 6, 15, 11, 23, 22, 10, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.grid));
        Lay_Out(c.grid);  // Difficulty 1, 2, 3 for 3, 4, 5
        RandomSeed = 0;
        Shuffle_Board();
        std::vector<int> rows;
        for (int r = 1; r <= c.grid; ++r)
            for (int col = 1; col <= c.grid; ++col) rows.push_back(Board[col][r].Number);
        EXPECT_EQ(rows, c.rows);
    }
}

// A board can be solved when its arrangement, the gap counted as the last
// tile, is a permutation whose parity equals the parity of the gap's distance
// from the bottom-right cell.
bool Solvable(int grid) {
    std::vector<int> at(grid * grid);
    int gap_column = 0, gap_row = 0;
    for (int r = 1; r <= grid; ++r)
        for (int c = 1; c <= grid; ++c) {
            const int number = Board[c][r].Number;
            at[(r - 1) * grid + c - 1] = (number == 0 ? grid * grid : number) - 1;
            if (number == 0) gap_column = c, gap_row = r;
        }
    std::vector<int> sorted = at;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < grid * grid; ++i)
        if (sorted[i] != i) return false;
    int transpositions = 0;
    std::vector<bool> seen(at.size());
    for (size_t i = 0; i < at.size(); ++i) {
        if (seen[i]) continue;
        int length = 0;
        for (size_t j = i; !seen[j]; j = at[j]) seen[j] = true, ++length;
        transpositions += length - 1;
    }
    const int distance = (grid - gap_column) + (grid - gap_row);
    return transpositions % 2 == distance % 2;
}

// Several shuffles of one run, each followed by a player's solve: the walk
// read back from the shuffle's block moves, undone click by click. The
// solved board looks exactly as the fresh one did.
TEST_F(PuzzleShuffleTest, EveryShuffledBoardIsSolvable) {
    RandomSeed = 0;
    for (uint8_t grid : {3, 4, 5, 3, 4, 5}) {
        SCOPED_TRACE(int(grid));
        const Screen fresh = Lay_Out(grid);
        host.block_moves.clear();
        Shuffle_Board();
        const std::vector<test::TestHost::BlockMove> walk = host.block_moves;
        EXPECT_TRUE(Solvable(grid));
        Expect_Screen_Shows_Board(fresh);

        // Each immediate move put a tile into the old gap, one pixel inside
        // it: clicking that tile again, last move first, undoes the walk.
        for (auto move = walk.rbegin(); move != walk.rend(); ++move) {
            const int column = (move->dx - 1) / TileWidth + 1;
            const int row = (move->dy - 1) / TileHeight + 1;
            ASSERT_NE(Board[column][row].Number, 0);
            Click_Cell(column, row);
            ASSERT_EQ(Board[column][row].Number, 0) << "the tile at (" << column << ", " << row << ") did not move";
        }
        EXPECT_TRUE(Puzzle_Solved());
        EXPECT_TRUE(Screen_Now() == fresh);
    }
}

}  // namespace
}  // namespace puzzle_test
