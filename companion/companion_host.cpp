#include "companion/companion_host.h"

#include <algorithm>
#include <climits>

#include "companion/overlay.h"
#include "kit/files/quoted.h"
#include "kit/files/whole_file.h"

namespace tessera::companion {

CompanionHost::CompanionHost(kit::core::FrontEndHost& inner, Display& display, GameHooks hooks,
                             std::optional<Options> companion, std::optional<uint32_t> seed, std::ostream& errors,
                             kit::core::Input& machine)
    : inner_(inner), display_(display), machine_(machine), hooks_(hooks), seed_(seed), errors_(errors) {
    if (companion && hooks_.view) {
        if (!companion->press) companion->press = [this](int x, int y) { press(x, y); };
        if (!companion->move_pointer) companion->move_pointer = [this](int x, int y) { move_pointer(x, y); };
        if (!companion->right_press) companion->right_press = [this](int x, int y) { right_press(x, y); };
        companion_ = std::make_unique<Companion>(std::move(*companion), errors_);
        own_pictures_ = std::make_unique<OwnPictures>(companion_->storage(), errors_);
        own_pictures_->load();
    }
}

void CompanionHost::look(int64_t clock_ns) {
    // The game clears its generator before its first kit call, which is what
    // brings the clock, and so this host, here first.
    if (seed_ && hooks_.seed_random) {
        hooks_.seed_random(*seed_);
        seed_.reset();
    }
    if (!companion_) return;
    const GameView view = hooks_.view();
    if (view.PictureIndex >= 1 && view.PictureIndex <= 3) picture_index_ = view.PictureIndex;
    // The game's pictures change only here, between its own calls.
    for (const int index : own_pictures_->take_changes()) {
        const std::vector<uint8_t>* file = own_pictures_->file_of(index);
        if (hooks_.replace_picture)
            hooks_.replace_picture(static_cast<uint8_t>(index), file ? file->data() : nullptr,
                                   file ? static_cast<uint32_t>(file->size()) : 0);
        companion_->set_picture_name(index, own_pictures_->name_of(index));
    }
    GameView seen = hooks_.view();
    // Presses reach the game only through its event handler, which its loop
    // installs, clearing the queue: before it (the start-up's fade) and after
    // it (the shutdown) the buttons drawn take none, and no menu key or tap
    // is worked out for them.
    if (!kit::core::event_handler_installed())
        for (GameViewMenu& menu : seen.Menus) menu.Enabled = false;
    companion_->observe(seen, clock_ns);
    // The game bumps its count once the loaded board is in place, after the
    // changes that dealt it afresh.
    if (view.SessionsLoaded != sessions_loaded_) {
        sessions_loaded_ = view.SessionsLoaded;
        companion_->session_loaded(note_of_saved_session(), clock_ns);
    }
    tell_display(clock_ns);
}

std::optional<SessionNote> CompanionHost::note_of_saved_session() const {
    constexpr size_t LargestRecord = 4096, LargestNote = 256 * 1024;
    const Storage& storage = companion_->storage();
    const files::ReadFile record = files::read_file(storage.path(Area::Game, SessionFileName), LargestRecord);
    const files::ReadFile text = files::read_file(storage.path(Area::Game, SessionNoteName), LargestNote);
    if (!record.error.empty() || !text.error.empty() || !record.found || !text.found) return std::nullopt;
    std::optional<SessionNote> note = parse_session_note(text.bytes);
    if (!note || note->record != record.bytes) return std::nullopt;
    return note;
}

std::string CompanionHost::own_picture(tessera::own_picture::ConvertResult picture, std::string name) {
    if (!picture.error.empty()) return picture.error;
    if (own_pictures_) own_pictures_->keep(picture_index_, std::move(picture.pcx), std::move(name));
    return {};
}

void CompanionHost::built_in_pictures() {
    if (own_pictures_) own_pictures_->forget_all();
}

void CompanionHost::file_written(std::string_view name) {
    inner_.file_written(name);
    if (!companion_ || name != SessionFileName) return;
    Storage& storage = companion_->storage();
    const files::ReadFile record = files::read_file(storage.path(Area::Game, SessionFileName), 4096);
    if (!record.found || !record.error.empty()) return;
    const std::string note = format_session_note(companion_->note_for(record.bytes, kit::core::clock_ns()));
    const std::string note_path = storage.path(Area::Game, SessionNoteName);
    if (const std::string error = files::replace_file(note_path, note); !error.empty()) {
        errors_ << "tessera: cannot keep the moves of the saved game beside it in '" << tessera::files::quoted(note_path)
                << "': " << error << std::endl;
        return;
    }
    storage.changed(Area::Game, SessionNoteName);
}

void CompanionHost::tell_display(int64_t clock_ns) {
    const StatusKey key = companion_->status_key(clock_ns);
    if (key != status_key_) {
        status_key_ = key;
        display_.show_status(companion_->status(clock_ns));
    }
    if (shown_at(clock_ns) != shown_) display_.show_layer();
}

void CompanionHost::service() {
    look(kit::core::clock_ns());
    inner_.service();
}

void CompanionHost::idle(int64_t deadline_ns) {
    if (companion_) {
        // The game waits: a press the companion gave has been taken and
        // answered, unless the front end still holds it. One it gives now is
        // the game's to take before the clock moves on.
        const uint64_t presses = companion_->presses_given();
        if (!inner_.input_waiting()) companion_->game_waiting();
        look(kit::core::clock_ns());
        if (companion_->presses_given() != presses && !inner_.input_waiting()) return;
    } else {
        look(kit::core::clock_ns());
    }
    inner_.idle(deadline_ns);
}

// ---------------------------------------------------------------- input

void CompanionHost::pointer_moved(int x, int y) {
    // The companion's presses leave the pointer where the player put it.
    pointer_x_ = x;
    pointer_y_ = y;
    machine_.pointer_moved(x, y);
    if (companion_) companion_->pointer_moved(x, y);
}

void CompanionHost::move_pointer(int x, int y) {
    if (x == pointer_x_ && y == pointer_y_) return;
    pointer_x_ = x;
    pointer_y_ = y;
    machine_.pointer_moved(x, y);
}

void CompanionHost::buttons_changed(uint8_t buttons) {
    buttons_ = buttons;
    machine_.buttons_changed(buttons);
}

namespace {
constexpr uint8_t LeftButton = 0x01, RightButton = 0x02;
}  // namespace

void CompanionHost::press(int x, int y) {
    if (buttons_ & LeftButton) return;
    machine_.pointer_moved(x, y);
    machine_.buttons_changed(static_cast<uint8_t>(buttons_ | LeftButton));
    machine_.buttons_changed(buttons_);
    machine_.pointer_moved(pointer_x_, pointer_y_);
}

void CompanionHost::right_press(int x, int y) {
    if (buttons_ & RightButton) return;
    move_pointer(x, y);
    machine_.buttons_changed(static_cast<uint8_t>(buttons_ | RightButton));
    machine_.buttons_changed(buttons_);
}

bool CompanionHost::key_pressed(uint16_t key_word) {
    // Once the game has left its event loop (the wipe and the closing
    // screen after Quit) its view still holds the last board, but no board
    // is played: every key is the game's, the closing question's N too.
    if (companion_ && kit::core::event_handler_installed()) {
        // The companion judges the key by the game as it is at this moment.
        look(kit::core::clock_ns());
        if (companion_->key_down(key_word)) {
            tell_display(kit::core::clock_ns());
            return false;
        }
    }
    return machine_.key_pressed(key_word);
}

void CompanionHost::touch_menu(int menu, int item) {
    if (!companion_ || !kit::core::event_handler_installed()) return;
    look(kit::core::clock_ns());
    companion_->touch_menu(menu, item);
    tell_display(kit::core::clock_ns());
}

void CompanionHost::key_released(uint16_t key_word) {
    if (!companion_) return;
    look(kit::core::clock_ns());
    companion_->key_up(key_word);
    tell_display(kit::core::clock_ns());
}

void CompanionHost::middle_button(bool down) {
    if (!companion_) return;
    companion_->middle_button(down);
    tell_display(kit::core::clock_ns());
}

void CompanionHost::gamepad(const PadSnapshot& pad, int64_t now_ns) {
    if (companion_) take_pad_actions(pad_.update(pad, now_ns));
}

void CompanionHost::take_pad_actions(const std::vector<PadAction>& actions) {
    for (const PadAction& action : actions) {
        switch (action.kind) {
        case PadAction::Kind::KeyDown:
            key_pressed(action.key_word);
            break;
        case PadAction::Kind::KeyUp:
            key_released(action.key_word);
            break;
        case PadAction::Kind::PointerBy:
            pointer_moved(std::clamp(pointer_x_ + action.dx, 0, ScreenWidth - 1),
                          std::clamp(pointer_y_ + action.dy, 0, ScreenHeight - 1));
            break;
        case PadAction::Kind::LeftButton:
            buttons_changed(action.down ? static_cast<uint8_t>(buttons_ | LeftButton)
                                        : static_cast<uint8_t>(buttons_ & ~LeftButton));
            break;
        }
    }
}

void CompanionHost::hint_delivered(HintAnswer answer) {
    if (companion_) companion_->hint_delivered(std::move(answer));
}

void CompanionHost::measure_delivered(HintAnswer answer) {
    if (companion_) companion_->measure_delivered(std::move(answer));
}

// ---------------------------------------------------------------- what is shown

int64_t CompanionHost::look_while_waiting(int64_t clock_ns) {
    if (!companion_) return INT64_MAX;
    look(clock_ns);
    return companion_->next_change_ns(clock_ns);
}

CompanionHost::Shown CompanionHost::shown_at(int64_t clock_ns) const {
    Shown shown;
    if (!companion_ || kit::core::frame().text_mode || !companion_->overlay_showing(clock_ns)) return shown;
    shown.drawn = true;
    shown.peek = companion_->peeking();
    shown.hint = companion_->hint_tile_at(clock_ns);
    if (companion_->numbers_showing()) shown.numbered_board = companion_->board_changes() + 1;
    return shown;
}

const uint8_t* CompanionHost::layer(int64_t clock_ns) {
    shown_ = shown_at(clock_ns);
    if (!shown_.drawn) return nullptr;
    layer_.resize(size_t{ScreenWidth} * ScreenHeight);
    companion_->draw_overlay(kit::core::frame().screen, layer_.data(), clock_ns);
    return layer_.data();
}

Status CompanionHost::status() const {
    return companion_ ? companion_->status(kit::core::clock_ns()) : Status{};
}

}  // namespace tessera::companion
