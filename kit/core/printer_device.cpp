#include "kit/core/printer_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

extern char** environ;

namespace kit::core {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A pause between two looks at something that cannot be waited on (a FIFO's
// reader coming, a child ending): short against the patience, long enough to
// cost nothing.
constexpr milliseconds LookInterval{10};

int ms_left(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1'000'000));
}

void pause_until_next_look(Clock::time_point deadline) {
    std::this_thread::sleep_for(std::min(LookInterval, milliseconds(ms_left(deadline))));
}

std::string seconds_text(int ms) {
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms) + " ms";
}

// Writes all of `bytes` to the non-blocking `fd`, waiting at most
// `patience_ms` for each part to be taken: false with errno (ETIMEDOUT when
// nothing was taken in time). A reader that has gone makes the write fail
// with EPIPE instead of raising the signal that would end the program.
bool write_patiently(int fd, std::string_view bytes, int patience_ms) {
    sigset_t broken_pipe, previous_mask, pending;
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &broken_pipe, &previous_mask);
    sigpending(&pending);
    const bool already_pending = sigismember(&pending, SIGPIPE) == 1;

    bool written = true;
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put > 0) {
            bytes.remove_prefix(static_cast<size_t>(put));
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const Clock::time_point deadline = Clock::now() + milliseconds(patience_ms);
            pollfd wanted{fd, POLLOUT, 0};
            int ready;
            do ready = ::poll(&wanted, 1, ms_left(deadline));
            while (ready < 0 && errno == EINTR);
            if (ready > 0) continue;  // writable, or an error the next write reports
            if (ready == 0) errno = ETIMEDOUT;
        } else if (put == 0) {
            errno = EIO;
        }
        written = false;
        break;
    }

    const int error = errno;
    if (!written && error == EPIPE && !already_pending) {
        timespec no_wait{};
        while (sigtimedwait(&broken_pipe, nullptr, &no_wait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
    errno = error;
    return written;
}

// Why a child that ended with `status` did not accept its job; empty when it did.
std::string refusal(const std::string& name, int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    if (WIFEXITED(status)) return name + " ended with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return name + " was ended by signal " + std::to_string(WTERMSIG(status));
    return name + " ended abnormally";
}

// Waits at most `limit_ms` for the child to end, and stops it past that.
// Empty when it ended accepting the job; otherwise why not.
std::string reap_within(pid_t child, const std::string& name, int limit_ms) {
    const Clock::time_point deadline = Clock::now() + milliseconds(limit_ms);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) return refusal(name, status);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return name + ": " + std::strerror(errno);
        if (Clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return name + " did not finish within " + seconds_text(limit_ms) + " and was stopped";
        }
        pause_until_next_look(deadline);
    }
}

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
        if (colon == std::string_view::npos) return false;
        dirs.remove_prefix(colon + 1);
    }
}

}  // namespace

PrinterDevice PrinterDevice::to_file(std::string path, Patience patience) {
    PrinterDevice device(Kind::File);
    device.path_ = std::move(path);
    device.patience_ = patience;
    return device;
}

PrinterDevice PrinterDevice::to_spooler() {
    // -s: no "request id" line on our standard output, which mirrors the
    // text console.
    return to_command({"lp", "-s"});
}

PrinterDevice PrinterDevice::to_command(std::vector<std::string> argv, std::string output_path, Patience patience) {
    PrinterDevice device(Kind::Command);
    device.argv_ = std::move(argv);
    device.path_ = output_path.empty() ? "/dev/null" : std::move(output_path);
    device.patience_ = patience;
    return device;
}

PrinterDevice PrinterDevice::unreachable() { return PrinterDevice(Kind::Unreachable); }

bool PrinterDevice::spooler_available() { return on_path("lp"); }

PrinterDevice::PrinterDevice(PrinterDevice&& other) noexcept
    : kind_(other.kind_),
      path_(std::move(other.path_)),
      argv_(std::move(other.argv_)),
      patience_(other.patience_),
      fd_(std::exchange(other.fd_, -1)),
      child_(std::exchange(other.child_, -1)),
      failure_(std::move(other.failure_)) {}

PrinterDevice& PrinterDevice::operator=(PrinterDevice&& other) noexcept {
    if (this != &other) {
        finish();
        kind_ = other.kind_;
        path_ = std::move(other.path_);
        argv_ = std::move(other.argv_);
        patience_ = other.patience_;
        fd_ = std::exchange(other.fd_, -1);
        child_ = std::exchange(other.child_, -1);
        failure_ = std::move(other.failure_);
    }
    return *this;
}

PrinterDevice::~PrinterDevice() { finish(); }

bool PrinterDevice::start_job() { return kind_ == Kind::File ? open_file() : spawn_command(); }

// Opened without waiting: a FIFO whose reader has not come yet refuses the
// open (ENXIO), so it is looked at again until the patience runs out.
bool PrinterDevice::open_file() {
    const Clock::time_point deadline = Clock::now() + milliseconds(patience_.write_ms);
    for (;;) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
        if (fd >= 0) {
            fd_ = fd;
            return true;
        }
        if (errno == EINTR) continue;
        if (errno != ENXIO) {
            failure_ = std::strerror(errno);
            return false;
        }
        if (Clock::now() >= deadline) {
            failure_ = "nothing read it within " + seconds_text(patience_.write_ms);
            return false;
        }
        pause_until_next_look(deadline);
    }
}

bool PrinterDevice::spawn_command() {
    if (argv_.empty()) return false;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        failure_ = std::strerror(errno);
        return false;
    }
    // Our end only: the spooler reads as it always does.
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, path_.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0666);
    // The spooler gets the signals as a program normally does, whatever this
    // one ignores or blocks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> args;
    for (auto& arg : argv_) args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (spawned != 0) {
        ::close(ends[1]);
        failure_ = argv_[0] + ": " + std::strerror(spawned);
        return false;
    }
    fd_ = ends[1];
    child_ = child;
    return true;
}

bool PrinterDevice::write(std::string_view bytes) {
    if (kind_ == Kind::Unreachable) return false;
    if (fd_ < 0 && !start_job()) return false;
    if (kind_ == Kind::Command) {
        // A spooler that has already ended cannot take more of the job.
        int status = 0;
        pid_t ended;
        do ended = ::waitpid(child_, &status, WNOHANG);
        while (ended < 0 && errno == EINTR);
        if (ended != 0) {
            const bool reaped = ended == std::exchange(child_, -1);
            failure_ = reaped ? refusal(argv_[0], status) : std::string();
            if (failure_.empty()) failure_ = argv_[0] + " ended before its job was written";
            release();
            return false;
        }
    }
    if (!write_patiently(fd_, bytes, patience_.write_ms)) {
        failure_ = errno == ETIMEDOUT ? "nothing was taken within " + seconds_text(patience_.write_ms)
                                      : std::string(std::strerror(errno));
        abandon();
        return false;
    }
    return true;
}

void PrinterDevice::abandon() {
    if (child_ > 0) ::kill(child_, SIGKILL);
    release();
}

void PrinterDevice::release() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (child_ > 0) {
        const pid_t child = std::exchange(child_, -1);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

bool PrinterDevice::finish() {
    if (kind_ == Kind::Unreachable) return false;
    if (fd_ < 0) return true;
    const bool closed = ::close(std::exchange(fd_, -1)) == 0 || errno == EINTR;
    if (kind_ == Kind::File) {
        if (!closed) failure_ = std::strerror(errno);
        return closed;
    }
    failure_ = reap_within(std::exchange(child_, -1), argv_[0], patience_.job_ms);
    return failure_.empty();
}

}  // namespace kit::core
