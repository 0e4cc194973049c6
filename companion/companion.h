// The companion: what players of sliding puzzles expect today, beside the
// game in the front ends. It counts moves and time, plays from the keyboard,
// lets the player peek at the whole picture, hints the next move and keeps
// records. It reads the game only through its view (game/app/game_view.h) and
// gives input only as a player does, as presses through the kit; the game's
// rules, pixels, sounds and timing stay as they are.
//
// CompanionHost (companion_host.h) drives it from the host's calls (service,
// idle), which run in the game's thread:
//   - observe() with the game's view first thing in each, and game_waiting()
//     when the game only waits for input (idle);
//   - each key offered before the game (key_down: when it answers true, the
//     key is the companion's and the game never sees it), each release
//     (key_up), and the middle mouse button;
//   - the front end shows title() and draws draw_overlay() over the graphics
//     screen it presents, below the mouse cursor.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/app/game_view.h"
#include "companion/game_watch.h"
#include "companion/hints.h"
#include "companion/keyboard_play.h"
#include "companion/menu_keys.h"
#include "companion/moves_to_go.h"
#include "companion/records.h"
#include "companion/storage.h"
#include "companion/session_note.h"
#include "companion/view_choices.h"

namespace tessera::companion {

struct Options {
    // Hints are answered before the key that asked returns (the solver still
    // runs on its worker): a scripted run then repeats exactly. A window
    // leaves this off, so that it keeps its pace while the solver thinks.
    bool wait_for_hints = false;
    // Where records, the player's own pictures and the note beside a saved
    // game are kept for the next runs; null keeps them for this run only.
    // It outlives the companion.
    Storage* storage = nullptr;
    // How long a hint's outline stays, in clock time.
    int64_t hint_shown_ns = 2'000'000'000;
    // Gives the machine a left press at a screen point, as the player's
    // mouse would: CompanionHost hands it down with the player's input (the
    // pointer there and back to where the player left it). Unset: the
    // companion presses nothing.
    std::function<void(int x, int y)> press;
    // Moves the machine's pointer to a screen point and leaves it there, as
    // the player's mouse would (the menu keys walk the menus so); and a right
    // press there. Unset: nothing moves, nothing is pressed.
    std::function<void(int x, int y)> move_pointer;
    std::function<void(int x, int y)> right_press;
    // The solver on a worker thread: SolverBeside::hints (solver_hints.h) or
    // a test's own.
    HintSolver::Solve solve;
    // On a second worker, at leisure: the shortest way from the board dealt,
    // for the title after a win (SolverBeside::measures). A window asks as
    // soon as the player moves, and for the goal board of each size chosen,
    // so that its tables are ready before the first hint; a run that waits
    // for hints asks only at the win.
    HintSolver::Solve measure;
    // Called on the solver's worker thread when a hint's answer is ready, and
    // on the records' when a win's records are dealt with: a front end
    // waiting for input wakes up and calls observe(), which shows it.
    std::function<void()> hint_answered;
    // A win's records are read, merged and written on a worker of their own,
    // so that a lock another copy holds never holds up the caller (a
    // window's loop); the title shows them once written. Off, they are
    // written at the win itself, so that a scripted run repeats exactly.
    bool records_beside = false;
    // A front end without threads (a web page) hands requests to a solver of
    // its own (a browser's worker) and gives the answers back through
    // hint_delivered(); measures likewise, through measure_delivered().
    HintSolver::Post post_hint;
    HintSolver::Post post_measure;
    // The player's choices of numbers and moves to go are read from
    // `storage` at the start and kept there when changed (view_choices.h).
    // A scripted run leaves this off, so that every run starts alike.
    bool keep_view_choices = false;
};

struct Status {
    bool game_on = false;
    bool board_play = false; // a game is on and its board is shown: the companion's keys work
    bool can_undo = false;   // there is a move to take back now
    bool can_redo = false;   // there is a move taken back to make again
    bool counts = true;      // the game in play may set records
    bool won = false;
    int moves = 0;
    int64_t time_ms = 0;
    std::string title;
    // The open menu and its lit item in the game's words ("DIFFICULTY: Hard",
    // "PROJECT" with none lit), "" with no menu open.
    std::string menu;
    // The menu bar as a touch menu offers it (touch_menu): whether its
    // buttons take presses now, the open menu (0-based, -1 for none) and
    // each menu in the game's words.
    struct Menu {
        std::string name;
        std::vector<std::string> items;
        int checked = 0;  // the item with the check mark, 0 for none
        bool operator==(const Menu&) const = default;
    };
    bool bar_shown = false;
    int open_menu = -1;
    std::vector<Menu> menus;
    bool peek = false;       // the whole picture is shown over the board
    int hint_tile = 0;       // the tile outlined as the next move, 0 for none
    // The board of the game shown, row by row: each tile by its home place in
    // the whole picture (1 top left, in reading order), 0 for the gap; empty
    // with side 0 while no game is shown.
    int side = 0;
    std::vector<int> tiles;
    bool thinking = false;   // the solver is working on a hint
    bool near_shortest = false;  // the outlined move is of a way not known to be shortest
    bool numbers = false;        // the tiles' numbers are shown during play (N)
    bool to_go_shown = false;    // the moves still to go are shown during a game (M)
    int to_go = -1;              // ...how many, -1 when not shown or not known yet
    bool to_go_exact = false;    // ...and no way is shorter (else it is an upper bound)
    std::string records_path;
    RecordTable records;
};

// What the title and the status beside it are made of, to the second: when
// it changes, they are told again.
struct StatusKey {
    bool showing = false, game_on = false, won = false, board_play = false, thinking = false;
    bool near_shortest = false, measured = false, peek = false;
    int picture = 0, side = 0, moves = 0, hint_tile = 0, to_go = -1;
    int open_menu = 0, lit_item = 0, difficulty = 0;
    bool bar_shown = false;
    bool numbers = false, to_go_shown = false, to_go_exact = false;
    int64_t seconds = 0;
    uint64_t board_changes = 0;  // the board told beside the title, as it is now
    bool can_undo = false, counts = true;
    bool records_awaited = false, records_busy = false;
    bool operator==(const StatusKey&) const = default;
};

class Companion {
public:
    explicit Companion(Options options, std::ostream& errors);

    // One look at the game at clock time `now_ns`.
    void observe(const GameView& view, int64_t now_ns);
    // The game polls with nothing to do: a press the companion gave has been
    // taken and answered. Call observe() after it: arrows held back behind
    // that press go then.
    void game_waiting();
    // Presses given so far: a front end that sees this grow while the game
    // waits lets the game take the press before it waits on.
    uint64_t presses_given() const { return presses_given_; }

    // A key went down (BIOS key word): true when the companion takes it.
    // F10 and F2 work the menu bar (menu_keys.h), and with a menu open so do
    // the arrows, Enter and Esc. Otherwise arrows slide a tile, Tab peeks while it is held, H asks for a hint,
    // Backspace or Ctrl+Z takes the last move back and Ctrl+Y makes it again,
    // N shows or hides the tiles' numbers and M the moves still to go; each
    // only while a game is on and its board is shown (the menu bar hidden).
    // Every other key, and these at other times, belong to the game.
    bool key_down(uint16_t key_word);
    // A key went up: true when it ends what its press started (a peek).
    bool key_up(uint16_t key_word);
    // The middle mouse button peeks like Tab.
    void middle_button(bool down);
    // The player moved the pointer: the menu keys go on from there.
    void pointer_moved(int x, int y) { pointer_ = {x, y}; }
    // Pointer steps worked out by menu_keys.h (a key's, or another way of
    // choosing such as a touch menu's), given as the player's mouse.
    void take_steps(const PointerSteps& steps);
    // A tap on a touch menu's button (`item` 0) or on an item of the open
    // menu (menu_keys.h's touch_menu): judged, like a menu key, once the
    // game has taken the presses of the one before.
    void touch_menu(int menu, int item);
    // A hint's answer from a solver outside the program (Options::post_hint);
    // it is shown at the next observe().
    void hint_delivered(HintAnswer answer) { solver_.deliver(std::move(answer)); }
    void measure_delivered(HintAnswer answer) { measurer_.deliver(std::move(answer)); }

    Status status(int64_t now_ns) const;
    StatusKey status_key(int64_t now_ns) const;

    // The player's own picture for `picture` is called `name` (empty: the
    // built-in picture's name).
    void set_picture_name(int picture, std::string name);

    // The game was saved as `record` (the session file's bytes): the note
    // that lets a Load of it play on.
    SessionNote note_for(std::string record, int64_t now_ns) const;
    // A session was loaded; `note` is its note when the record is the one
    // the note was made for. Without one the game plays on from 0 moves and
    // sets no record.
    void session_loaded(const std::optional<SessionNote>& note, int64_t now_ns);
    std::string title(int64_t now_ns) const;
    // Whether anything is drawn over the screen now; the picture while the
    // player peeks; the outlined tile (0 for none).
    bool overlay_showing(int64_t now_ns) const;
    bool peeking() const;
    // The tiles' numbers are drawn over the board now.
    bool numbers_showing() const;
    // Counts every change of the board seen (what the numbers are drawn by).
    uint64_t board_changes() const { return watch_.board_changes(); }
    const ViewChoices& view_choices() const { return choices_; }
    int hint_tile_at(int64_t now_ns) const { return hint_showing(now_ns) ? hint_tile_ : 0; }
    // `out` (320 x 200 indices) becomes `screen` with the overlays on it.
    void draw_overlay(const uint8_t* screen, uint8_t* out, int64_t now_ns) const;
    // The next clock time at which the title or the overlay changes with no
    // input (the time's next second, a hint's outline going), or INT64_MAX.
    int64_t next_change_ns(int64_t now_ns) const;
    // The game in play was won by the player's last move.
    bool game_won() const { return watch_.won(); }
    // A hint was asked for and its answer has not been taken yet.
    bool thinking() const { return thinking_; }
    // The solver's worker has a hint in hand or waiting, right now.
    bool solving() const { return solver_.busy(); }
    // The measuring worker has a board in hand or waiting.
    bool measuring() const { return measurer_.busy(); }

    // A game is on and its board is shown (the menu bar hidden, no menu open).
    bool board_play() const;

    // Where files are kept (Options::storage, or nowhere).
    Storage& storage() const;

private:
    bool hint_showing(int64_t now_ns) const;
    void ask_for_hint();
    void take_hint_answer();
    void show_hint(int tile, bool shortest);
    bool ponder_due() const;
    int64_t ponder_at_ns() const;
    void ponder();
    void look_ahead();
    void take_measure();
    // Flips one of the player's view choices and keeps them.
    void choose(bool ViewChoices::*choice);
    // The moves to go from the board on the screen, once the board or the
    // kept solution changed.
    void update_to_go();
    // The moves to go the title and the status show: none unless chosen and a game is on.
    std::optional<ToGo> to_go_now() const;
    // The board the game in play was dealt: the one on the screen with the
    // way to it taken back.
    Numbers dealt_board() const;
    // The way measured from the board dealt, once known.
    const HintAnswer* dealt_way() const;
    void deliver_arrows();
    void press_at(Point point);

    Options options_;
    std::ostream& errors_;
    GameView view_{};
    int64_t now_ns_ = 0;
    GameWatch watch_;
    RecordKeeper records_;
    HintSolver solver_;
    HintPlan plan_;
    HintSolver measurer_;
    int tables_side_ = 0;                    // the side whose tables were asked for
    bool making_tables_ = false;             // ...and the goal board was the last asked about
    Numbers measured_board_;                 // the dealt board asked about
    uint64_t seen_changes_ = 0;              // board changes at the last look
    Numbers dealt_;                          // the board dealt, as of the last look
    uint64_t hint_asked_changes_ = 0;        // board changes when a hint was asked for
    std::optional<HintAnswer> measured_;     // its answer

    std::array<std::string, 4> picture_names_;  // the player's own pictures'
    // The names as they were at the last deal: a picture replaced (or put
    // back) shows from its next showing, so the title names the one the
    // board shows until then.
    std::array<std::string, 4> shown_picture_names_;
    uint64_t seen_deals_ = 0;

    // The result of the last win, for the title, once its records are dealt with.
    void take_records();
    bool records_awaited_ = false;
    std::optional<Best> best_;
    Improvement improved_;
    bool records_busy_ = false;

    // A slide asked for from the keyboard: an arrow's, or an undo or a redo.
    struct SlideAsked {
        std::optional<Arrow> arrow;
        GameWatch::Meant meant = GameWatch::Meant::NewMove;
    };
    std::deque<SlideAsked> arrows_;          // asked for, not yet delivered
    bool press_outstanding_ = false;         // a press given, its slide not yet seen
    uint64_t presses_given_ = 0;
    uint64_t press_changes_ = 0;             // board changes when it was given

    Point pointer_{160, 100};                // where a reset mouse driver puts it
    // Menu keys and touches that came before the game took the presses of
    // the last one: each is judged once it has (game_waiting), against the
    // menus it left.
    struct MenuAsked {
        uint16_t key_word = 0;   // a key's, else a touch's:
        int menu = 0, item = 0;
    };
    bool menu_presses_outstanding_ = false;
    std::deque<MenuAsked> menu_asked_waiting_;
    void deliver_menu_asks();

    bool tab_held_ = false;
    bool middle_held_ = false;

    bool thinking_ = false;
    // A hint thought out before it is asked for (ponder), once the board has
    // been still this long.
    static constexpr int64_t kPonderDealAfterNs = 500'000'000;
    static constexpr int64_t kPonderAfterNs = 2'000'000'000;
    bool pondering_ = false;
    uint64_t pondered_changes_ = UINT64_MAX;  // board changes when the last board was pondered
    int64_t changed_ns_ = 0;                  // clock time of the last board change seen
    uint64_t plans_kept_ = 0;                 // solutions kept so far
    int hint_tile_ = 0;
    bool hint_shortest_ = true;
    int64_t hint_until_ns_ = 0;
    uint64_t hint_changes_ = 0;              // board changes when it was shown

    ViewChoices choices_;
    // The moves to go from the board on the screen, as of these counts.
    std::optional<ToGo> to_go_;
    uint64_t to_go_changes_ = UINT64_MAX, to_go_plans_ = UINT64_MAX;

    mutable const uint8_t* peek_file_ = nullptr;
    mutable std::vector<uint8_t> peek_picture_;
};

}  // namespace tessera::companion
