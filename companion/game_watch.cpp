#include "companion/game_watch.h"

#include <cstdlib>

namespace tessera::companion {

void GameWatch::block_moved(int x1, int y1, int dx, int dy) {
    glided_ = std::abs(dx - x1) + std::abs(dy - y1) == 1;
}

void GameWatch::observe(const GameView& view, int64_t now_ns) {
    // Choosing a picture ends the game; the board stays on the screen.
    if (started_ && !view.GameStarted) dealt_ = false;
    started_ = view.GameStarted;

    const BoardPicture now = board_picture(view);
    if (!seen_) {
        seen_ = true;
        last_ = now;
        return;
    }
    if (now == last_) return;

    ++changes_;
    if (glided_ && dealt_ && !won_ && one_slide_apart(last_, now)) {
        ++moves_;
        if (is_solved(board_numbers(view))) {
            won_ = true;
            new_win_ = true;
            won_ns_ = now_ns;
        }
    } else {
        dealt_ = true;
        won_ = false;
        new_win_ = false;
        moves_ = 0;
        dealt_ns_ = now_ns;
        picture_ = view.PictureIndex;
        side_ = board_side(view);
    }
    last_ = now;
    glided_ = false;
}

int64_t GameWatch::time_ns(int64_t now_ns) const {
    if (!dealt_) return 0;
    const int64_t end = won_ ? won_ns_ : now_ns;
    return end > dealt_ns_ ? end - dealt_ns_ : 0;
}

bool GameWatch::take_new_win() {
    const bool win = new_win_;
    new_win_ = false;
    return win;
}

}  // namespace tessera::companion
