// Where a front end sends the printer's bytes: appended to a named file,
// device or FIFO, piped to the system's print spooler (`lp`), or nowhere
// (every write fails, as with a printer that is switched off).
//
// Either way one print job stays open from the first write until finish()
// (or destruction), so a document written line by line prints as one job
// and a FIFO's reader sees it as one stream.
//
// Nothing waits on the printer for long (PrinterPatience). A printer that
// takes no byte for write_ms (a FIFO nobody reads, a spooler that reads
// nothing) is a printer that is switched off: that write fails. A spooler
// still busy job_ms after its job's last byte is stopped, and the job has
// failed. A reader that goes away makes the write fail, never a signal.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace kit::core {

// How long a printer may keep the program waiting.
struct PrinterPatience {
    int write_ms = 2000;   // for a write to be taken (a FIFO's reader to come)
    int job_ms = 10000;    // for the spooler to end once its job is all written
};

class PrinterDevice {
public:
    using Patience = PrinterPatience;

    // Appends each write to `path` (a regular file, created if missing, a
    // device or a FIFO), opened at the first write of a job.
    static PrinterDevice to_file(std::string path, Patience patience = {});
    // Pipes to the system's `lp`, searched on PATH.
    static PrinterDevice to_spooler();
    // Pipes to `argv` (argv[0] searched on PATH), run without a shell; its
    // standard output goes to /dev/null, or to `output_path` when given.
    static PrinterDevice to_command(std::vector<std::string> argv, std::string output_path = {},
                                    Patience patience = {});
    static PrinterDevice unreachable();
    // Whether `lp` is on PATH.
    static bool spooler_available();

    PrinterDevice(PrinterDevice&& other) noexcept;
    PrinterDevice& operator=(PrinterDevice&& other) noexcept;
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;
    ~PrinterDevice();

    // True when every byte was handed on. A failed write ends the job (a
    // spooler is stopped: the job is not printed).
    bool write(std::string_view bytes);
    // Whether a job has been started and not yet finished.
    bool job_open() const { return fd_ >= 0; }
    // Ends the open job, waiting for a spooler at most its job_ms:
    // false when the job was not accepted (why: failure()). True with no
    // job open, except for the unreachable target.
    bool finish();
    // What went wrong with the last job that failed, in a few words.
    const std::string& failure() const { return failure_; }

private:
    enum class Kind { File, Command, Unreachable };
    explicit PrinterDevice(Kind kind) : kind_(kind) {}
    bool start_job();
    bool open_file();
    bool spawn_command();
    // Ends the job at once after a failed write: a spooler is stopped.
    void abandon();
    void release();

    Kind kind_;
    std::string path_;                // File: the target; Command: where its output goes
    std::vector<std::string> argv_;   // Command
    Patience patience_;
    int fd_ = -1;                     // the open job: the file, or the spooler's standard input
    pid_t child_ = -1;
    std::string failure_;
};

}  // namespace kit::core
