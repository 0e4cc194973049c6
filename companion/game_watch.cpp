/*
 * Follows the game from one look at its view to the next and sorts each change of the board. A
 * change is either the player's slide, which is added to the way or taken back, or a new deal,
 * which starts the moves and the clock afresh. observe() must be called at every look. expect()
 * marks only the next change, because observe() puts meant_ back to NewMove after each one.
 */
#include "companion/game_watch.h"

#include "solver/solver.h"

namespace tessera::companion {
namespace {

// The tile that moved into the cell the gap left.
int slid_tile(const BoardPicture& before, const BoardPicture& after) {
    // The cell that held the gap and now holds a tile gives the slid tile; for before {1,0,2} and
    // after {1,2,0} that is 2; 0 when no such cell is found.
    for (size_t i = 0; i < before.numbers.size(); ++i)
        if (before.numbers[i] == 0 && after.numbers[i] != 0) return after.numbers[i];
    return 0;
}

}  // namespace

void GameWatch::observe(const GameView& view, int64_t now_ns) {
    // Choosing a picture ends the game; the board stays on the screen.
    if (started_ && !view.GameStarted) dealt_ = false;
    started_ = view.GameStarted;

    const BoardPicture now = board_picture(view);
    // Two slides counted between looks fail this test, so the change is taken as a deal.
    const bool slid = view.PlayerSlides == slides_ + 1;
    slides_ = view.PlayerSlides;
    // The first look only learns the board; it counts neither as a move nor as a deal.
    if (!seen_) {
        seen_ = true;
        last_ = now;
        return;
    }
    if (now == last_) return;

    ++changes_;
    // After a win any further change is a deal, which clears the won game's way.
    if (slid && dealt_ && !won_ && one_slide_apart(last_, now)) {
        take_move(slid_tile(last_, now));
        if (solver::is_solved(board_numbers(view))) {
            won_ = true;
            new_win_ = true;
            won_ns_ = now_ns;
        }
    } else {
        ++deals_;
        dealt_ = true;
        won_ = false;
        new_win_ = false;
        way_.clear();
        redo_.clear();
        counts_ = true;
        dealt_ns_ = now_ns;
        picture_ = view.PictureIndex;
        side_ = board_side(view);
    }
    last_ = now;
    meant_ = Meant::NewMove;
}

void GameWatch::resume(std::vector<int> way, std::vector<int> taken_back, int64_t time_ns, bool counts,
                       int64_t now_ns) {
    way_ = std::move(way);
    redo_ = std::move(taken_back);
    counts_ = counts;
    // The clock is set back by the saved time: a saved 4 s resumed at 10 s dates the deal at 6 s.
    dealt_ns_ = now_ns - time_ns;
}

void GameWatch::take_move(int tile) {
    if (meant_ == Meant::Undo && tile == undo_tile()) {
        redo_.push_back(tile);
        way_.pop_back();
    } else if (meant_ == Meant::Redo && tile == redo_tile()) {
        way_.push_back(tile);
        redo_.pop_back();
    } else {
        way_.push_back(tile);
        redo_.clear();
    }
}

int64_t GameWatch::time_ns(int64_t now_ns) const {
    if (!dealt_) return 0;
    const int64_t end = won_ ? won_ns_ : now_ns;
    // A clock earlier than the deal gives 0 rather than a negative time.
    return end > dealt_ns_ ? end - dealt_ns_ : 0;
}

bool GameWatch::take_new_win() {
    const bool win = new_win_;
    new_win_ = false;
    return win;
}

}  // namespace tessera::companion
