#include "puzzle/shuffle.h"

#include "media/sound_queue.h"
#include "puzzle/board.h"
#include "puzzle/sliding.h"
#include "shared/globals.h"

// Nothing reseeds the generator during play, so the walks of a run repeat
// from one run of the program to the next.
uint32_t RandomSeed = 0;

void Reset_Random() { RandomSeed = 0; }

uint16_t Random(uint16_t n) {
    RandomSeed = RandomSeed * 134775813u + 1u;  // wraps mod 2^32
    // The high half of the 64-bit product: an even spread over 0 .. n - 1.
    return static_cast<uint16_t>((static_cast<uint64_t>(RandomSeed) * n) >> 32);
}

namespace {

// Where a Direction takes the gap, and the direction that would undo it
// (index 0 unused).
struct DirectionStep {
    int8_t Column;
    int8_t Row;
    uint8_t Opposite;
};
constexpr DirectionStep Steps[5] = {
    {0, 0, 0}, {0, -1, DirDown}, {0, 1, DirUp}, {1, 0, DirLeft}, {-1, 0, DirRight},
};

int Walk_Length(uint8_t difficulty) {
    switch (difficulty) {
        case 1: return 155;
        case 2: return 275;
        case 3: return 395;
        default: return 100;
    }
}

}  // namespace

// A random walk of the gap from the bottom-right corner of a freshly laid
// board; each step slides a neighbouring tile into the gap at once, so the
// result can always be solved. Only the step that would undo the one before
// is excluded.
void Shuffle_Board() {
    Play_Queued_Sound();
    uint8_t gap_column = GridSize;
    uint8_t gap_row = GridSize;
    uint8_t forbidden = 0;

    const int moves = Walk_Length(Difficulty);
    for (int move = 0; move < moves; ++move) {
        Play_Queued_Sound();

        uint8_t candidates[4] = {};
        uint16_t count = 0;
        for (uint8_t direction = DirUp; direction <= DirLeft; ++direction) {
            const bool off_board = (direction == DirUp && gap_row == 1) ||
                                   (direction == DirDown && gap_row == GridSize) ||
                                   (direction == DirRight && gap_column == GridSize) ||
                                   (direction == DirLeft && gap_column == 1);
            if (!off_board && direction != forbidden) candidates[count++] = direction;
        }

        // Random(1) in a corner still advances the generator: every move
        // draws exactly once.
        const uint8_t direction = candidates[Random(count)];
        gap_column = static_cast<uint8_t>(gap_column + Steps[direction].Column);
        gap_row = static_cast<uint8_t>(gap_row + Steps[direction].Row);
        forbidden = Steps[direction].Opposite;

        // A point just inside the cell the gap moves to: that tile slides
        // into the old gap.
        const TileCell& target = Board[gap_column][gap_row];
        Slide_Tile(static_cast<uint16_t>(target.X + 1), static_cast<uint16_t>(target.Y + 1),
                   SlideImmediate);
    }
}
