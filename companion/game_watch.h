// Moves and time of the game in play, read from the game's view.
//
// The watch looks at the board at every call the clock makes into the host,
// between the game's kit calls, so it sees each change of the board on its
// own. The game counts the player's slides itself (GameView::PlayerSlides),
// bumped with the swap of the two tiles, so:
//   - a change that is one tile slid into the gap, seen together with one
//     more player's slide, is the player's move;
//   - any other change (a layout, a shuffle move, a loaded session) deals the
//     game afresh: no moves yet, and the time counts from it.
// A game is on from its deal while the game says it is started, and until the
// player's move that solves it (a won game keeps its moves and time) or until
// the game is over (a picture was chosen).
//
// The moves are the way from the deal to the board on the screen: a move taken
// back (undo) leaves it, a move made again (redo) rejoins it, and any new move
// clears what could be made again.
#pragma once

#include <cstdint>
#include <vector>

#include "game/app/game_view.h"
#include "companion/board.h"

namespace tessera::companion {

class GameWatch {
public:
    // One look at the game at clock time `now_ns`.
    void observe(const GameView& view, int64_t now_ns);

    // A dealt game is being played.
    bool game_on() const { return dealt_ && started_ && !won_; }
    // The game in play was solved by the player's last move.
    bool won() const { return dealt_ && won_; }
    // Either: there are moves and a time to show.
    bool showing() const { return game_on() || won(); }
    int moves() const { return static_cast<int>(way_.size()); }
    // The next player's slide is meant to take the last move back, or to make
    // the last one taken back again: if it slides that tile, it does.
    enum class Meant { NewMove, Undo, Redo };
    void expect(Meant meant) { meant_ = meant; }
    // The tile an undo slides back, and the one a redo slides again; 0 for none.
    int undo_tile() const { return way_.empty() ? 0 : way_.back(); }
    int redo_tile() const { return redo_.empty() ? 0 : redo_.back(); }
    const std::vector<int>& way() const { return way_; }
    const std::vector<int>& taken_back() const { return redo_; }

    // A loaded game goes on as it was saved: its way, what was taken back,
    // and its time so far, at clock time `now_ns`.
    void resume(std::vector<int> way, std::vector<int> taken_back, int64_t time_ns, bool counts, int64_t now_ns);
    // The game in play may set records: false for a loaded game whose way is
    // not known.
    bool counts() const { return counts_; }
    void stop_counting() { counts_ = false; }
    // Time of the game: from its deal to now, or to the winning move.
    int64_t time_ns(int64_t now_ns) const;
    // Picture and tiles per side of the game as dealt.
    uint8_t picture() const { return picture_; }
    int side() const { return side_; }
    // Counts every change of the board seen: a hint for an older count is
    // stale.
    uint64_t board_changes() const { return changes_; }
    // Counts the deals seen (every change that is no move of the player's):
    // the game shows its picture afresh at each.
    uint64_t deals() const { return deals_; }
    // True once for each win, right after the winning move was seen.
    bool take_new_win();

private:
    void take_move(int tile);

    bool seen_ = false;
    BoardPicture last_;
    uint32_t slides_ = 0;     // the player's slides as last seen
    bool dealt_ = false;
    bool started_ = false;    // GameStarted as last seen
    bool won_ = false;
    bool new_win_ = false;
    std::vector<int> way_;    // tiles slid, in order, from the deal
    std::vector<int> redo_;   // tiles taken back, the last taken back last
    Meant meant_ = Meant::NewMove;
    bool counts_ = true;
    int64_t dealt_ns_ = 0;
    int64_t won_ns_ = 0;
    uint8_t picture_ = 0;
    int side_ = 0;
    uint64_t changes_ = 0;
    uint64_t deals_ = 0;
};

}  // namespace tessera::companion
