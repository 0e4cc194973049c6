// The host of a headless run: a virtual clock driven by the script, outputs
// written to files, the end of the program or of the script ending the process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "frontends/common/state_dump.h"
#include "kit/core/printer_device.h"
#include "frontends/headless/options.h"
#include "frontends/headless/program.h"
#include "frontends/headless/script.h"
#include "frontends/headless/sound_log.h"
#include "kit/host.h"

namespace tessera::headless {

// Exit status when the script and its grace time are over and the program
// still runs.
constexpr int ScriptEndedStatus = 3;
// Exit status of a sanitizer build that finds memory leaked at the end.
constexpr int LeakFoundStatus = 23;

class HeadlessHost final : public kit::core::FrontEndHost {
public:
    HeadlessHost(Script script, const Options& options, const Program& program);

    // Plays every command that is due by the clock.
    void service() override;
    // Nothing happens until the next command: the clock jumps there (or to the
    // game's own deadline, or to the end of the grace time).
    void idle(int64_t deadline_ns) override;
    void sound_started(const uint8_t* samples, uint32_t count, uint32_t rate, uint32_t image_size) override;
    void sound_stopped(bool early) override;
    bool printer_write(std::string_view bytes) override;
    kit::TimeOfDay time_of_day() override;
    // Writes the sound log and the text screen, then ends the process with the
    // low 8 bits of `code`.
    [[noreturn]] void end(int code) override;

    // What is beside the game adds these members to every dump.
    void add_to_dumps(frontends::DumpMembers members) { beside_members_ = std::move(members); }

private:
    void play_key(const Command& command);
    void write_overlay(const Command& command, const std::string& line);
    void play_due_commands();
    void play(const Command& command);
    void end_if_script_over();
    [[noreturn]] void finish(int status);
    // Writes `bytes` to `path` (see write_output_file: a failure leaves what
    // was there as it was); a failure is reported on standard error and the
    // run goes on. `what` names the output in the message.
    void write_output(const std::string& path, const std::string& bytes, const std::string& what);
    static void report_unwritten(const std::string& what, const std::string& path, const std::string& error);

    Script script_;
    size_t next_command_ = 0;
    int64_t grace_end_ns_;
    std::string sound_log_path_;
    std::string text_path_;
    kit::TimeOfDay start_time_;  // time of day at clock 0
    Program program_;
    kit::core::PrinterDevice printer_;
    SoundLog sound_log_;
    frontends::DumpMembers beside_members_;
};

}  // namespace tessera::headless
