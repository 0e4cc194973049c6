// Where a front end sends the printer's bytes: appended to a named file or
// device, piped to the system's print spooler (`lp`), or nowhere (every write
// fails, as with a printer that is switched off).
//
// The spooler target keeps one print job open from the first write until
// finish() (or destruction), so a document written line by line prints as
// one job. A write fails when the spooler is missing, has already ended, or
// cannot take the bytes; finish() reports whether the job was accepted.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace kit::core {

class PrinterDevice {
public:
    // Appends each write to `path`, opened for that write and created if
    // missing; fails when it cannot be opened or written.
    static PrinterDevice to_file(std::string path);
    // Pipes to the system's `lp`, searched on PATH.
    static PrinterDevice to_spooler();
    // Pipes to `argv` (argv[0] searched on PATH), run without a shell; its
    // standard output goes to /dev/null, or to `output_path` when given.
    static PrinterDevice to_command(std::vector<std::string> argv, std::string output_path = {});
    static PrinterDevice unreachable();
    // Whether `lp` is on PATH.
    static bool spooler_available();

    PrinterDevice(PrinterDevice&& other) noexcept;
    PrinterDevice& operator=(PrinterDevice&& other) noexcept;
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;
    ~PrinterDevice();

    // True when every byte was handed on.
    bool write(std::string_view bytes);
    // Ends an open spooler job and waits for the spooler: true when nothing
    // failed since the job began. For the other targets: true, or false for
    // the unreachable one.
    bool finish();

private:
    enum class Kind { File, Command, Unreachable };
    explicit PrinterDevice(Kind kind) : kind_(kind) {}
    bool start_job();

    Kind kind_;
    std::string path_;                // File: the target; Command: where its output goes
    std::vector<std::string> argv_;   // Command
    int pipe_ = -1;                   // Command: the open job's standard input
    pid_t child_ = -1;
    bool job_failed_ = false;
};

}  // namespace kit::core
