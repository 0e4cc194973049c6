// The kit's host in a desktop window: paces the clock against the wall,
// feeds the window's input to the machine, shows its frames, plays its sounds
// and reaches the printer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/pacer.h"
#include "kit/core/printer_device.h"
#include "frontends/desktop/audio.h"
#include "frontends/desktop/event_router.h"
#include "frontends/desktop/gamepad_reader.h"
#include "frontends/desktop/input_schedule.h"
#include "frontends/desktop/recorder.h"
#include "frontends/desktop/window.h"
#include "kit/host.h"

namespace tessera::desktop {

class DesktopHost final : public kit::core::FrontEndHost {
public:
    // Looks at SDL's queue at most this often while the game is busy.
    static constexpr int64_t PollIntervalNs = 4'000'000;
    // How far the machine may run ahead of the wall between two frames: a
    // little more than a frame of a 60 Hz display. What it does meanwhile is
    // seen only in the next frame and heard only in the next sound, and each
    // of those waits for its moment, so a busy game wakes the loop about once
    // a frame shown rather than at every step of its work.
    static constexpr int64_t MaxAheadNs = 20'000'000;
    // A game waiting with no deadline: the longest single wait in SDL.
    static constexpr int64_t LongestIdleNs = 1'000'000'000;
    // How long a busy game may run on after its window was closed.
    static constexpr int64_t CloseGraceNs = 100'000'000;

    // `recording` may be null (no TESSERA_RECORD).
    DesktopHost(Window& window, kit::core::PrinterDevice printer, std::unique_ptr<std::ostream> recording);

    // Where F12's pictures go, and the file the window's place is kept in
    // when the program ends (empty: not kept).
    void keep_files(std::string screenshot_folder, std::string window_place_file);

    // The clock starts now: call right after kit::core::start. The window
    // comes on the screen here, with the machine's screen as it is.
    void begin(const std::vector<std::string>& game_arguments, bool sound_present, double speed);

    // Shows `title` as the window's title.
    void set_title(const std::string& title);
    // Something beside the game changed what it draws over the screen.
    void layer_changed() { frame_pending_ = true; }
    // Where the player's input goes once whatever is beside the game has
    // passed it on: the machine, recording it when asked to.
    kit::core::Input& machine_input() { return recorded_; }
    // Reads the player's game controllers from now on and hands each look at
    // them (at the wall's steady time) to `look`; `due` says when the looks'
    // receiver wants another with the pads unchanged (a held direction
    // repeats), INT64_MAX for never. False, with SDL's reason, when there are
    // no controllers to be had.
    using GamepadLook = std::function<void(const companion::PadSnapshot& pad, int64_t wall_ns)>;
    bool read_gamepads(GamepadLook look, std::function<int64_t()> due, std::string& error);
    // What to do with a file dropped on the window (called from the host's
    // calls, between the game's own).
    void on_file_dropped(std::function<void(const std::string& path)> take) { take_dropped_ = std::move(take); }

    void service() override;
    void idle(int64_t deadline_ns) override;
    void present() override;
    void sound_started(const uint8_t* samples, uint32_t count, uint32_t rate, uint32_t image_size) override;
    void sound_stopped(bool early) override;
    bool printer_write(std::string_view bytes) override;
    kit::TimeOfDay time_of_day() override;
    [[noreturn]] void end(int code) override;
    bool input_waiting() const override { return !schedule_.empty(); }

    // What ended a wait for the player to dismiss the last screen.
    enum class Dismissal { Key, Close };
    // Keeps the window's last frame up (redrawn when uncovered or resized,
    // full screen switched as ever) until a key is pressed or the window is
    // closed.
    static Dismissal wait_for_dismissal(Window& window);

private:
    // Hands the mouse driver and the BIOS keyboard the input that is due by
    // the clock, and records it at the moment it was due.
    void deliver_due_input();
    void deliver(const TimedInput& input);
    // Lets what is beside the game look at it while the wall is at `clock_ns`;
    // when it next wants to.
    int64_t look_beside(int64_t clock_ns);

    // Handles `first` (when given) and everything else waiting in SDL's
    // queue; machine input in them counts as taken at `clock_ns`.
    void handle_events(const SDL_Event* first, int64_t clock_ns);
    void carry_out(const FrontEndRequests& requests);
    // Hands the pads over when they changed or a look is due.
    void look_at_gamepads(bool changed);
    void end_on_close();
    // Waits up to `timeout_ns` for an event; true when one came (and was handled).
    bool wait_for_event(int64_t timeout_ns);
    // Waits, answering the window meanwhile, until the wall has reached the
    // clock; the wall time then.
    int64_t catch_up_with_clock();
    // Sleeps until the wall has reached the clock, taking no input: for the
    // calls made in the middle of the game's own.
    void sleep_until_clock();
    void show_frame();
    void save_screenshot();
    void remember_window_place();
    // Lets the audio device pause or close; when it wants to be asked again.
    int64_t settle_audio();

    Window& window_;
    AudioOutput audio_;
    kit::core::PrinterDevice printer_;
    std::unique_ptr<std::ostream> recording_file_;
    RecordedInput recorded_;
    InputSchedule schedule_;
    EventRouter router_;
    kit::core::Pacer pacer_;
    kit::TimeOfDay start_time_;  // the time of day at clock 0
    int64_t last_poll_wall_ns_ = 0;
    int64_t last_show_wall_ns_ = 0;
    int64_t show_interval_ns_ = 0;   // the least time between two frames shown
    bool frame_pending_ = false;
    bool close_requested_ = false;
    int64_t close_requested_wall_ns_ = 0;
    bool ending_ = false;
    kit::core::RgbaFrame frame_;
    std::string screenshot_folder_;
    std::string window_place_file_;
    std::string title_;  // as last set: the companion tells it again with each change of the board
    int64_t audio_check_wall_ns_ = -1;  // when settle_audio wants to run again
    std::function<void(const std::string&)> take_dropped_;
    std::unique_ptr<GamepadReader> gamepads_;
    GamepadLook gamepad_look_;
    std::function<int64_t()> gamepad_due_;
    bool gamepad_looked_ = false;  // since the wait for input began
};

}  // namespace tessera::desktop
