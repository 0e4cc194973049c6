#include "companion/companion.h"

#include <climits>

#include "companion/board.h"
#include "solver/solver.h"
#include "companion/overlay.h"
#include "companion/tile_numbers.h"
#include "companion/title.h"
#include "kit/host.h"

namespace tessera::companion {
namespace {

constexpr uint16_t TabWord = 0x0F09;
constexpr uint16_t ShiftTabWord = 0x0F00;
// More arrows than this waiting behind a slide are dropped: a held key's
// repeats must not run on after it is let go.
constexpr size_t MaxArrowsWaiting = 2;
constexpr int64_t NsPerMs = 1'000'000;
constexpr int64_t NsPerSecond = 1'000'000'000;

bool is_tab(uint16_t key_word) { return key_word == TabWord || key_word == ShiftTabWord; }

// Backspace and Ctrl+Z take a move back; Ctrl+Y (the window and the page
// give Ctrl+Shift+Z this word too) makes it again.
constexpr uint16_t BackspaceWord = 0x0E08, CtrlZWord = 0x2C1A, CtrlYWord = 0x1519;

// The keys that work the menus, in some state of them.
bool could_be_menu_key(uint16_t key_word) {
    return key_word == F10Word || key_word == F2Word || key_word == EnterWord || key_word == EscWord ||
           arrow_of(key_word).has_value();
}

// A letter key in either case, as the player types it (Ctrl and Alt give
// other characters).
bool is_letter(uint16_t key_word, char lower) {
    const auto character = static_cast<char>(key_word & 0xFF);
    return character == lower || character == lower - 'a' + 'A';
}

bool is_hint_key(uint16_t key_word) { return is_letter(key_word, 'h'); }

}  // namespace

Companion::Companion(Options options, std::ostream& errors)
    : options_(std::move(options)),
      errors_(errors),
      records_(storage().path(Area::State, RecordsFileName), errors,
               [this] { storage().changed(Area::State, RecordsFileName); }, options_.records_beside,
               options_.hint_answered),
      solver_(options_.wait_for_hints, options_.solve, options_.hint_answered, options_.post_hint),
      measurer_(options_.wait_for_hints, options_.measure, options_.hint_answered, options_.post_measure,
                Kind::Measure) {
    if (options_.keep_view_choices) choices_ = load_view_choices(storage(), errors_);
}

Storage& Companion::storage() const {
    static NoStorage nothing_kept;
    return options_.storage ? *options_.storage : nothing_kept;
}

void Companion::observe(const GameView& view, int64_t now_ns) {
    view_ = view;
    now_ns_ = now_ns;
    watch_.observe(view, now_ns);
    if (watch_.deals() != seen_deals_) {
        seen_deals_ = watch_.deals();
        shown_picture_names_ = picture_names_;
    }
    if (watch_.board_changes() != seen_changes_) {
        seen_changes_ = watch_.board_changes();
        changed_ns_ = now_ns;
        dealt_ = watch_.showing() ? dealt_board() : Numbers{};
        // A hint being thought out for a board the player has left no longer matters.
        if ((thinking_ || pondering_) && !options_.wait_for_hints && seen_changes_ != hint_asked_changes_) {
            solver_.abandon();
            const bool busy = solver_.busy();
            thinking_ = thinking_ && busy;
            pondering_ = pondering_ && busy;
        }
    }
    if (watch_.take_new_win() && watch_.counts()) {
        const int64_t time_ms = watch_.time_ns(now_ns) / NsPerMs;
        records_.add(watch_.picture(), watch_.side(), watch_.moves(), time_ms);
        records_awaited_ = true;
        best_.reset();
        improved_ = {};
        records_busy_ = false;
        // A run that waits for hints measures the way now, so that it repeats exactly.
        if (options_.wait_for_hints && (options_.measure || options_.post_measure)) {
            measured_board_ = dealt_;
            measured_.reset();
            measurer_.request(measured_board_);
        }
    }
    if (records_awaited_) take_records();
    if (thinking_ || pondering_) take_hint_answer();
    ponder();
    look_ahead();
    take_measure();
    deliver_arrows();
    deliver_menu_asks();
    update_to_go();
}

void Companion::update_to_go() {
    if (to_go_changes_ == seen_changes_ && to_go_plans_ == plans_kept_) return;
    to_go_changes_ = seen_changes_;
    to_go_plans_ = plans_kept_;
    const Numbers board = board_numbers(view_);
    to_go_.reset();
    if (board.empty()) return;
    if (solver::is_solved(board))
        to_go_ = ToGo{0, true};
    else
        to_go_ = to_go_along(plan_, board);
}

std::optional<ToGo> Companion::to_go_now() const {
    if (!choices_.to_go || !watch_.game_on()) return std::nullopt;
    return to_go_;
}

void Companion::choose(bool ViewChoices::*choice) {
    choices_.*choice = !(choices_.*choice);
    if (options_.keep_view_choices) keep_view_choices(storage(), choices_, errors_);
}

void Companion::take_records() {
    std::optional<WinOutcome> outcome = records_.take_outcome();
    if (!outcome) return;
    records_awaited_ = false;
    improved_ = outcome->improved;
    // Without a records file there are no records to show.
    best_ = outcome->best;
    records_busy_ = outcome->busy;
}

// Readies, at leisure, what the player may want next: the tables of the size
// the next games are dealt at, and the shortest way from the board dealt
// once the player plays it. A new deal leaves a way measured for the old one.
void Companion::look_ahead() {
    if (options_.wait_for_hints || !(options_.measure || options_.post_measure)) return;
    const int side = view_.GridSize >= 3 && view_.GridSize <= 5 ? view_.GridSize : 0;
    if (side != 0 && side != tables_side_ && !watch_.game_on()) {
        tables_side_ = side;
        making_tables_ = true;
        measurer_.request(solver::goal(side));
    }
    if (!watch_.game_on() || !watch_.counts() || watch_.moves() == 0 || dealt_.empty() || dealt_ == measured_board_)
        return;
    measured_board_ = dealt_;
    measured_.reset();
    // Tables being made for this size serve the measure: it waits for them
    // rather than have them started again.
    const bool tables_in_hand = making_tables_ && tables_side_ == watch_.side();
    tables_side_ = watch_.side();
    making_tables_ = false;
    measurer_.request(measured_board_, !tables_in_hand);
}

// A player looking at a board for a while may well ask for a hint: it is
// thought out before it is asked for, so that H is answered at once. A fresh
// deal half a second after it comes to rest; a board of the player's own
// making after a longer pause only, since most are left within a second or
// two and each search would be for nothing. Once a board: a board the player
// leaves abandons its search. Not in a run that waits for hints, whose
// answers come when asked.
//
// With the moves to go shown, every board the player makes is thought out
// at once (its answer is the count), and a search for a board left behind
// gives way to the new one; a run that waits for hints then waits for these
// answers too, so that it repeats exactly.
bool Companion::ponder_due() const {
    const bool counting = choices_.to_go;
    const bool idle = !pondering_ || (counting && hint_asked_changes_ != seen_changes_);
    return (!options_.wait_for_hints || counting) && !thinking_ && idle && watch_.game_on() && board_play() &&
           pondered_changes_ != seen_changes_;
}

int64_t Companion::ponder_at_ns() const {
    if (watch_.moves() == 0) return changed_ns_ + kPonderDealAfterNs;
    return changed_ns_ + (choices_.to_go ? 0 : kPonderAfterNs);
}

void Companion::ponder() {
    if (!ponder_due() || now_ns_ < ponder_at_ns()) return;
    const Numbers board = board_numbers(view_);
    pondered_changes_ = seen_changes_;
    if (board.empty() || solver::is_solved(board) || plan_.next_for(board)) return;
    pondering_ = true;
    hint_asked_changes_ = seen_changes_;
    solver_.request(board);
    if (options_.wait_for_hints) take_hint_answer();
}

void Companion::take_measure() {
    if (std::optional<HintAnswer> answer = measurer_.take_answer()) {
        if (!answer->error.empty()) {
            errors_ << "tessera: the shortest way was not found: " << answer->error << std::endl;
        } else if (answer->board == measured_board_) {
            measured_ = std::move(*answer);
        }
    }
}

Numbers Companion::dealt_board() const {
    Numbers board = board_numbers(view_);
    const std::vector<int>& way = watch_.way();
    for (auto tile = way.rbegin(); tile != way.rend(); ++tile)
        if (!solver::slide(board, *tile)) return {};
    return board;
}

const HintAnswer* Companion::dealt_way() const {
    if (!measured_ || measured_board_.empty() || measured_board_ != dealt_) return nullptr;
    return &*measured_;
}

void Companion::game_waiting() {
    // A press answered without a slide meant nothing: the next slide is new.
    if (press_outstanding_) watch_.expect(GameWatch::Meant::NewMove);
    press_outstanding_ = false;
    menu_presses_outstanding_ = false;
}

bool Companion::board_play() const {
    return watch_.game_on() && board_side(view_) > 0 && !view_.MenuVisible && !view_.MenuOpen;
}

bool Companion::key_down(uint16_t key_word) {
    if (menu_presses_outstanding_ && could_be_menu_key(key_word)) {
        // Held back, a few at most: a key held down must not run on after it is let go.
        if (menu_asked_waiting_.size() < MaxArrowsWaiting) menu_asked_waiting_.push_back({key_word});
        return true;
    }
    if (std::optional<PointerSteps> steps = menu_key(view_, pointer_, key_word)) {
        take_steps(*steps);
        return true;
    }
    if (!board_play()) return false;
    std::optional<SlideAsked> asked;
    if (std::optional<Arrow> arrow = arrow_of(key_word)) asked = SlideAsked{arrow, GameWatch::Meant::NewMove};
    if (key_word == BackspaceWord || key_word == CtrlZWord) asked = SlideAsked{std::nullopt, GameWatch::Meant::Undo};
    if (key_word == CtrlYWord) asked = SlideAsked{std::nullopt, GameWatch::Meant::Redo};
    if (asked) {
        if (arrows_.size() < MaxArrowsWaiting) arrows_.push_back(*asked);
        deliver_arrows();
        return true;
    }
    if (is_tab(key_word)) {
        tab_held_ = true;
        return true;
    }
    if (is_hint_key(key_word)) {
        ask_for_hint();
        return true;
    }
    if (is_letter(key_word, 'n')) {
        choose(&ViewChoices::numbers);
        return true;
    }
    if (is_letter(key_word, 'm')) {
        choose(&ViewChoices::to_go);
        // The board on the screen is thought out again if its answer has gone.
        pondered_changes_ = UINT64_MAX;
        return true;
    }
    return false;
}

bool Companion::key_up(uint16_t key_word) {
    if (is_tab(key_word) && tab_held_) {
        tab_held_ = false;
        return true;
    }
    return false;
}

void Companion::middle_button(bool down) { middle_held_ = down; }

// One slide at a time: the next arrow goes to the board as the last one left
// it, so quick presses and a held key's repeats slide tile after tile.
void Companion::deliver_arrows() {
    if (press_outstanding_ && watch_.board_changes() != press_changes_) press_outstanding_ = false;
    if (!board_play()) {
        arrows_.clear();
        press_outstanding_ = false;
        return;
    }
    while (!press_outstanding_ && !arrows_.empty()) {
        const SlideAsked asked = arrows_.front();
        arrows_.pop_front();
        // At an edge there is no tile to come, and with nothing to take back or
        // make again nothing happens either.
        std::optional<Cell> tile;
        if (asked.arrow) tile = tile_for_arrow(view_, *asked.arrow);
        if (asked.meant == GameWatch::Meant::Undo && watch_.undo_tile() != 0) tile = cell_of(view_, watch_.undo_tile());
        if (asked.meant == GameWatch::Meant::Redo && watch_.redo_tile() != 0) tile = cell_of(view_, watch_.redo_tile());
        if (tile) {
            watch_.expect(asked.meant);
            press_at(cell_centre(view_, *tile));
            press_outstanding_ = true;
            press_changes_ = watch_.board_changes();
        }
    }
}

void Companion::press_at(Point point) {
    ++presses_given_;
    if (options_.press) options_.press(point.x, point.y);
}

void Companion::take_steps(const PointerSteps& steps) {
    for (const PointerStep& step : steps) {
        pointer_ = step.at;
        if (options_.move_pointer) options_.move_pointer(step.at.x, step.at.y);
        if (step.kind == PointerStep::Kind::Move) continue;
        if (step.kind == PointerStep::Kind::LeftPress && options_.press) options_.press(step.at.x, step.at.y);
        if (step.kind == PointerStep::Kind::RightPress && options_.right_press) options_.right_press(step.at.x, step.at.y);
        // The game takes the presses before it waits again; the next menu key waits for that.
        ++presses_given_;
        menu_presses_outstanding_ = true;
    }
}

void Companion::touch_menu(int menu, int item) {
    if (menu_presses_outstanding_) {
        if (menu_asked_waiting_.size() < MaxArrowsWaiting) menu_asked_waiting_.push_back({0, menu, item});
        return;
    }
    take_steps(companion::touch_menu(view_, menu, item));
}

void Companion::deliver_menu_asks() {
    while (!menu_presses_outstanding_ && !menu_asked_waiting_.empty()) {
        const MenuAsked asked = menu_asked_waiting_.front();
        menu_asked_waiting_.pop_front();
        // A key that is no menu key by now goes where it would have gone
        // then; one the companion does not take is dropped (the game
        // ignores such keys with the bar or a menu shown).
        if (asked.key_word != 0)
            key_down(asked.key_word);
        else
            touch_menu(asked.menu, asked.item);
    }
}

void Companion::ask_for_hint() {
    const Numbers board = board_numbers(view_);
    if (board.empty() || solver::is_solved(board)) return;
    if (std::optional<int> next = plan_.next_for(board)) {
        show_hint(*next, plan_.shortest());
        return;
    }
    thinking_ = true;
    // Being thought out already: its answer is this one's.
    if (pondering_ && hint_asked_changes_ == watch_.board_changes()) {
        pondering_ = false;
        return;
    }
    hint_asked_changes_ = watch_.board_changes();
    solver_.request(board);
    take_hint_answer();
}

void Companion::take_hint_answer() {
    // Asked before the answer is taken: an answer that comes between the two
    // waits for the next look.
    const bool busy = solver_.busy();
    std::optional<HintAnswer> answer = solver_.take_answer();
    if (!answer) {
        // A search stopped for a board the player has left answers nothing:
        // once the solver is idle, nothing is being thought out.
        if (!busy) thinking_ = pondering_ = false;
        return;
    }
    const bool asked = thinking_;
    thinking_ = asked && solver_.busy();
    pondering_ = !asked && solver_.busy();
    // A hint nobody asked for yet says nothing: the player's H asks again.
    if (!answer->error.empty()) {
        if (asked) errors_ << "tessera: no hint: " << answer->error << std::endl;
        return;
    }
    plan_.keep(answer->board, answer->moves, answer->shortest);
    ++plans_kept_;
    // An answer for a board the player has left since is kept, not shown.
    if (asked && board_play() && answer->board == board_numbers(view_) && !answer->moves.empty())
        show_hint(answer->moves.front(), answer->shortest);
}

void Companion::show_hint(int tile, bool shortest) {
    if (tile == 0) return;
    hint_tile_ = tile;
    hint_shortest_ = shortest;
    hint_until_ns_ = now_ns_ + options_.hint_shown_ns;
    hint_changes_ = watch_.board_changes();
}

bool Companion::hint_showing(int64_t now_ns) const {
    return hint_tile_ != 0 && now_ns < hint_until_ns_ && watch_.board_changes() == hint_changes_ && board_play();
}

bool Companion::peeking() const { return (tab_held_ || middle_held_) && board_play(); }

bool Companion::numbers_showing() const { return choices_.numbers && board_play() && !peeking(); }

Status Companion::status(int64_t now_ns) const {
    Status status;
    status.game_on = watch_.game_on();
    status.board_play = board_play();
    status.can_undo = status.board_play && watch_.undo_tile() != 0;
    status.can_redo = status.board_play && watch_.redo_tile() != 0;
    status.counts = watch_.counts();
    status.won = watch_.won();
    status.moves = watch_.showing() ? watch_.moves() : 0;
    status.time_ms = watch_.showing() ? watch_.time_ns(now_ns) / NsPerMs : 0;
    status.title = title(now_ns);
    status.menu = lit_item_text(view_);
    for (int menu = 0; menu < menu_count(view_); ++menu) {
        Status::Menu& shown = status.menus.emplace_back();
        shown.name = menu_name(view_, menu);
        for (int item = 1; item <= view_.Menus[size_t(menu)].ItemCount; ++item) {
            shown.items.push_back(item_name(view_, menu, item));
            if (item_checked(view_, menu, item)) shown.checked = item;
        }
    }
    status.bar_shown = bar_enabled(view_);
    status.open_menu = open_menu_index(view_);
    status.peek = peeking();
    status.hint_tile = hint_showing(now_ns) ? hint_tile_ : 0;
    if (watch_.showing()) {
        status.side = board_side(view_);
        status.tiles = board_numbers(view_);
    }
    status.thinking = thinking_;
    status.near_shortest = status.hint_tile != 0 && !hint_shortest_;
    status.numbers = choices_.numbers;
    status.to_go_shown = choices_.to_go;
    if (const std::optional<ToGo> to_go = to_go_now()) {
        status.to_go = to_go->moves;
        status.to_go_exact = to_go->shortest;
    }
    status.records_path = records_.path();
    if (records_.kept()) status.records = records_.table();
    return status;
}

void Companion::set_picture_name(int picture, std::string name) {
    if (picture >= 0 && picture < static_cast<int>(picture_names_.size())) picture_names_[picture] = std::move(name);
}

SessionNote Companion::note_for(std::string record, int64_t now_ns) const {
    SessionNote note;
    note.record = std::move(record);
    note.time_ms = watch_.time_ns(now_ns) / NsPerMs;
    note.counts = watch_.counts();
    note.way = watch_.way();
    note.redo = watch_.taken_back();
    return note;
}

void Companion::session_loaded(const std::optional<SessionNote>& note, int64_t now_ns) {
    if (note)
        watch_.resume(note->way, note->redo, note->time_ms * NsPerMs, note->counts, now_ns);
    else
        watch_.stop_counting();
    best_.reset();
    records_busy_ = false;
    dealt_ = watch_.showing() ? dealt_board() : Numbers{};
}

StatusKey Companion::status_key(int64_t now_ns) const {
    StatusKey key;
    key.showing = watch_.showing();
    key.game_on = watch_.game_on();
    key.won = watch_.won();
    key.board_play = board_play();
    key.can_undo = key.board_play && watch_.undo_tile() != 0;
    key.counts = watch_.counts();
    key.thinking = thinking_;
    key.near_shortest = hint_showing(now_ns) && !hint_shortest_;
    // A hint taken from the kept way, or a peek, changes nothing else.
    key.hint_tile = hint_tile_at(now_ns);
    key.peek = peeking();
    key.measured = dealt_way() != nullptr;
    key.picture = watch_.picture();
    key.side = watch_.side();
    key.moves = watch_.moves();
    key.seconds = watch_.time_ns(now_ns) / NsPerSecond;
    key.records_awaited = records_awaited_;
    key.records_busy = records_busy_;
    key.board_changes = watch_.board_changes();
    key.open_menu = view_.OpenMenu;
    key.lit_item = view_.LitItem;
    key.difficulty = view_.Difficulty;
    key.bar_shown = bar_enabled(view_);
    key.numbers = choices_.numbers;
    key.to_go_shown = choices_.to_go;
    if (const std::optional<ToGo> to_go = to_go_now()) {
        key.to_go = to_go->moves;
        key.to_go_exact = to_go->shortest;
    }
    return key;
}

std::string Companion::title(int64_t now_ns) const {
    TitleFacts facts;
    facts.showing = watch_.showing();
    facts.won = watch_.won();
    facts.thinking = thinking_ && watch_.game_on();
    facts.near_shortest = hint_showing(now_ns) && !hint_shortest_;
    facts.picture = watch_.picture();
    if (facts.picture >= 0 && facts.picture < static_cast<int>(shown_picture_names_.size()))
        facts.picture_name = shown_picture_names_[facts.picture];
    facts.side = watch_.side();
    facts.moves = watch_.moves();
    facts.time_ms = watch_.time_ns(now_ns) / NsPerMs;
    facts.counts = watch_.counts();
    facts.to_go_shown = choices_.to_go && watch_.game_on();
    facts.to_go = to_go_now();
    if (facts.won) {
        if (const HintAnswer* way = dealt_way()) {
            facts.shortest_moves = static_cast<int>(way->moves.size());
            facts.shortest_known = way->shortest;
        }
        facts.best = best_;
        facts.improved = improved_;
        facts.records_busy = records_busy_;
    }
    return title_text(facts);
}

bool Companion::overlay_showing(int64_t now_ns) const {
    return peeking() || hint_showing(now_ns) || numbers_showing();
}

void Companion::draw_overlay(const uint8_t* screen, uint8_t* out, int64_t now_ns) const {
    std::copy(screen, screen + ScreenWidth * ScreenHeight, out);
    if (peeking()) {
        if (peek_file_ != view_.PictureFile) {
            peek_file_ = view_.PictureFile;
            peek_picture_ = decode_picture(view_.PictureFile, view_.PictureFileSize);
        }
        draw_peek(peek_picture_, out);
        return;
    }
    if (numbers_showing()) draw_tile_numbers(view_, out);
    if (hint_showing(now_ns)) {
        if (std::optional<Cell> cell = cell_of(view_, hint_tile_))
            draw_outline(view_, *cell, view_.WhiteIndex, view_.BlackIndex, out);
    }
}

int64_t Companion::next_change_ns(int64_t now_ns) const {
    int64_t next = INT64_MAX;
    if (watch_.game_on()) {
        // The title's time shows whole seconds.
        const int64_t elapsed = watch_.time_ns(now_ns);
        next = now_ns + (NsPerSecond - elapsed % NsPerSecond);
    }
    if (hint_showing(now_ns)) next = std::min(next, hint_until_ns_);
    if (ponder_due()) next = std::min(next, std::max(now_ns, ponder_at_ns()));
    return next;
}

}  // namespace tessera::companion
