/*
 * Sends printer bytes to one of three targets chosen by the factory functions: a file that is
 * opened, appended to and closed on every write; a command spawned on the first write, whose
 * standard input is a pipe kept open as one job; or nothing, where every write fails. For the
 * command target, write() starts the job through start_job(), checks without blocking that the
 * child still runs, then feeds the pipe; finish() closes the pipe and waits for the child. pipe_,
 * child_ and job_failed_ are the job's shared state, and pipe_ at -1 means no job is open.
 */
#include "platform/core/printer_device.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <utility>

// Declared here so posix_spawnp can hand the child this program's environment unchanged.
extern char** environ;

namespace kit::core {
namespace {

// Loops because one write may take only part of the bytes, e.g. 6 of 10 and then the other 4;
// EINTR retries, while an error or a zero-byte write returns false with errno as write left it.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

// Writes to a pipe whose reader may have gone: the broken pipe becomes a
// failed write instead of a signal that would end the program.
bool write_to_pipe(int fd, std::string_view bytes) {
    sigset_t broken_pipe, previous_mask, pending;
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    // Blocked on this thread only, so writing to a pipe with no reader returns EPIPE instead of
    // delivering the signal.
    pthread_sigmask(SIG_BLOCK, &broken_pipe, &previous_mask);
    sigpending(&pending);
    // A SIGPIPE that was pending before this write is not taken below; it stays for when the old
    // mask comes back.
    bool already_pending = sigismember(&pending, SIGPIPE) == 1;
    bool written = write_all(fd, bytes);
    // The failed write raised its own SIGPIPE, held pending by the block; taking it with a zero
    // timeout keeps the mask restore from delivering it.
    if (!written && errno == EPIPE && !already_pending) {
        timespec no_wait{};
        while (sigtimedwait(&broken_pipe, nullptr, &no_wait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
    return written;
}

// Waits for the child; true when it exited with status 0.
bool reap(pid_t child) {
    int status = 0;
    pid_t done;
    do done = ::waitpid(child, &status, 0);
    while (done < 0 && errno == EINTR);
    // A child killed by a signal, a nonzero exit status and a waitpid error all count as failure.
    return done == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Searches each colon-separated PATH entry in order, an empty entry meaning the current folder;
// e.g. "/bin::/usr/bin" tries /bin/lp, ./lp and /usr/bin/lp, stopping at the first regular
// executable file.
bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return true;
        // The last entry has no colon after it, so the search ends there.
        if (colon == std::string_view::npos) return false;
        dirs.remove_prefix(colon + 1);
    }
}

}  // namespace

PrinterDevice PrinterDevice::to_file(std::string path) {
    PrinterDevice device(Kind::File);
    device.path_ = std::move(path);
    return device;
}

PrinterDevice PrinterDevice::to_spooler() {
    // -s: no "request id" line on our standard output, which mirrors the
    // text console.
    return to_command({"lp", "-s"});
}

PrinterDevice PrinterDevice::to_command(std::vector<std::string> argv, std::string output_path) {
    PrinterDevice device(Kind::Command);
    device.argv_ = std::move(argv);
    device.path_ = output_path.empty() ? "/dev/null" : std::move(output_path);
    return device;
}

PrinterDevice PrinterDevice::unreachable() { return PrinterDevice(Kind::Unreachable); }

bool PrinterDevice::spooler_available() { return on_path("lp"); }

// other is left with pipe_ and child_ at -1, so its destructor's finish() finds no job to close or
// reap.
PrinterDevice::PrinterDevice(PrinterDevice&& other) noexcept
    : kind_(other.kind_),
      path_(std::move(other.path_)),
      argv_(std::move(other.argv_)),
      pipe_(std::exchange(other.pipe_, -1)),
      child_(std::exchange(other.child_, -1)),
      job_failed_(other.job_failed_) {}

PrinterDevice& PrinterDevice::operator=(PrinterDevice&& other) noexcept {
    if (this != &other) {
        // The job held here is ended and waited for first; overwriting pipe_ and child_ would lose
        // it.
        finish();
        kind_ = other.kind_;
        path_ = std::move(other.path_);
        argv_ = std::move(other.argv_);
        pipe_ = std::exchange(other.pipe_, -1);
        child_ = std::exchange(other.child_, -1);
        job_failed_ = other.job_failed_;
    }
    return *this;
}

PrinterDevice::~PrinterDevice() { finish(); }

bool PrinterDevice::start_job() {
    if (argv_.empty()) return false;
    int ends[2];
    // Both ends close on exec; the child keeps only the copy made onto its standard input, so
    // closing our write end is what ends its input.
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, path_.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0666);
    std::vector<char*> args;
    for (auto& arg : argv_) args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t child = -1;
    int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (spawned != 0) {
        ::close(ends[1]);
        return false;
    }
    pipe_ = ends[1];
    child_ = child;
    job_failed_ = false;
    return true;
}

bool PrinterDevice::write(std::string_view bytes) {
    switch (kind_) {
    case Kind::Unreachable:
        return false;
    case Kind::File: {
        // Opened per write, so each write lands at the file's current end and a file removed
        // meanwhile is created again.
        int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0) return false;
        bool written = write_all(fd, bytes);
        return ::close(fd) == 0 && written;
    }
    case Kind::Command:
        break;
    }
    // A start that fails fails only this write; the next write tries to start a job again.
    if (pipe_ < 0 && !start_job()) return false;
    // A spooler that has already ended cannot take more of the job.
    int status = 0;
    pid_t ended;
    // WNOHANG returns 0 while the child runs; its pid means it ended and is now reaped, -1 an
    // error, and both end the job.
    do ended = ::waitpid(child_, &status, WNOHANG);
    while (ended < 0 && errno == EINTR);
    if (ended != 0) {
        // The child was reaped just above, so it is cleared instead of being passed to reap(); the
        // next write starts a new job.
        child_ = -1;
        ::close(std::exchange(pipe_, -1));
        return false;
    }
    if (!write_to_pipe(pipe_, bytes)) {
        job_failed_ = true;
        // finish() closes the pipe, reaps the child and clears job_failed_, so this job's failure
        // shows only in this write's false.
        finish();
        return false;
    }
    return true;
}

bool PrinterDevice::finish() {
    switch (kind_) {
    case Kind::Unreachable:
        return false;
    case Kind::File:
        return true;
    case Kind::Command:
        break;
    }
    if (pipe_ < 0) return true;
    ::close(std::exchange(pipe_, -1));
    bool accepted = reap(std::exchange(child_, -1));
    return accepted && !std::exchange(job_failed_, false);
}

}  // namespace kit::core
