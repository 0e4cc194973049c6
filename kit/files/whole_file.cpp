#include "kit/files/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

// A new file with no name, given one once it is whole: Linux's O_TMPFILE,
// named through /proc/self/fd. (The page's file system has neither.)
#if defined(__linux__) && defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
#include <sys/random.h>
#define TESSERA_UNNAMED_FILES 1
#else
#define TESSERA_UNNAMED_FILES 0
#endif

namespace tessera::files {
namespace {

// As many links in a row as the system itself follows before giving up.
constexpr int MaxLinkHops = 40;
constexpr mode_t AnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

std::string error_text(int error) { return std::strerror(error); }

// The rename reaches the disk with its folder. The file is in place either
// way, so a folder that cannot be flushed changes nothing.
void flush_folder(const std::string& path) {
    const std::string folder = folder_of(path);
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    (void)flush(dir);
    ::close(dir);
}

// A new file's name beside its target: ".NAME." and six letters or digits,
// as mkostemp makes them.
constexpr size_t NameTailLength = 6;
constexpr std::string_view NameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Names tried before a folder full of them is given up on.
constexpr int NameTries = 100;
// Between two tries of a lock held elsewhere.
constexpr std::chrono::milliseconds LockRetryPause{20};

std::atomic<bool> unnamed_allowed{true};

std::string new_file_prefix(const std::string& target) {
    return "." + target.substr(folder_of(target).size()) + ".";
}

bool new_file_name_of(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + NameTailLength || name.substr(0, prefix.size()) != prefix) return false;
    for (const char c : name.substr(prefix.size()))
        if (NameLetters.find(c) == std::string_view::npos) return false;
    return true;
}

std::string folder_or_here(const std::string& path) {
    const std::string folder = folder_of(path);
    return folder.empty() ? "." : folder;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A writer holds its new file's lock from the moment it makes it until it is
// in place: a new file whose lock can be taken was left by a writer that is
// gone. False, with errno, when it cannot be taken now.
bool hold(int fd) {
    int locked;
    do locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    return locked == 0;
}

// A named new file beside `target`, held; -1 with errno when none can be made.
int make_named(const std::string& target, std::string& temporary) {
    for (int tries = 0; tries < NameTries; ++tries) {
        temporary = folder_of(target) + new_file_prefix(target) + "XXXXXX";
        // Exclusive creation leaves any other file alone.
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        // A file system without locks cannot tell a live writer's file from
        // one left behind, and so never removes either.
        if (!hold(fd)) {
            if (errno != EWOULDBLOCK) return fd;
            // Another writer, cleaning up, took it for left behind in the
            // moment before the lock: it removes it, and a new one is made.
            ::close(fd);
            continue;
        }
        // Likewise if it did so and let go before the lock was taken.
        struct stat mine {}, named {};
        if (::fstat(fd, &mine) == 0 && ::lstat(temporary.c_str(), &named) == 0 && same_file(mine, named)) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Removes the new files left beside `target` (".NAME.XXXXXX") by writers that
// are gone (killed before they finished); one a live writer holds is left.
void remove_left_behind(const std::string& target) {
    DIR* folder = ::opendir(folder_or_here(target).c_str());
    if (folder == nullptr) return;
    const std::string prefix = new_file_prefix(target);
    const int folder_fd = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        if (!new_file_name_of(entry->d_name, prefix)) continue;
        const int fd = ::openat(folder_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        // Only a regular file of this user's whose lock nobody holds, still
        // under the name it was found by.
        struct stat held {}, named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() && hold(fd) &&
            ::fstatat(folder_fd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(held, named))
            (void)::unlinkat(folder_fd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(folder);
}

#if TESSERA_UNNAMED_FILES
bool unnamed_files_linkable() {
    static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
    return linkable;
}

// A new file with no name in `target`'s folder, held; -1 when the file system
// makes none.
int make_unnamed(const std::string& target) {
    if (!unnamed_allowed || !unnamed_files_linkable()) return -1;
    const int fd = ::open(folder_or_here(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) (void)hold(fd);  // kept through the moment it has a name of its own
    return fd;
}

std::string random_name_tail() {
    unsigned char bytes[NameTailLength] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // No randomness now: any letters do, as a name taken is tried again.
        static std::atomic<unsigned> counter{0};
        const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + counter++;
        for (size_t i = 0; i < NameTailLength; ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
    }
    std::string tail;
    for (const unsigned char byte : bytes) tail += NameLetters[byte % NameLetters.size()];
    return tail;
}

// Gives the unnamed file open as `fd` the new name `name`: 0 or errno
// (EEXIST when the name is taken).
int link_unnamed(int fd, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}
#endif

mode_t creation_mask() {
    // Read without changing it for good: the mask is the process's, and
    // another thread could create a file in between, so only once.
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return mask;
}

}  // namespace

bool flush(int fd) {
    int synced;
    do synced = ::fsync(fd);
    while (synced != 0 && errno == EINTR);
    // A file system that cannot flush (some virtual ones) has nothing more to do.
    return synced == 0 || errno == EINVAL || errno == EROFS;
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        if (put == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

std::string write_target(const std::string& given, std::string& error) {
    std::string path = given;
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::vector<char> target(256);
        for (;;) {
            const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
            if (length < 0) {
                error = error_text(errno);
                return {};
            }
            if (static_cast<size_t>(length) < target.size()) {
                target.resize(static_cast<size_t>(length));
                break;
            }
            target.resize(target.size() * 2);
        }
        std::string next(target.begin(), target.end());
        if (next.empty()) {
            error = error_text(ENOENT);
            return {};
        }
        path = next.front() == '/' ? next : folder_of(path) + next;
    }
    error = error_text(ELOOP);
    return {};
}

std::optional<Replacement> Replacement::begin(const std::string& path, std::string& error, mode_t new_mode) {
    const std::string target = write_target(path, error);
    if (target.empty()) return std::nullopt;

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        error = error_text(errno);
        return std::nullopt;
    }
    if (exists && S_ISDIR(existing.st_mode)) {
        error = error_text(EISDIR);
        return std::nullopt;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        error = "not a regular file";
        return std::nullopt;
    }
    // A file nobody may write is read-only for every user, root included; and
    // a file this user may not write is not replaced behind its back either.
    if (exists && ((existing.st_mode & AnyWriteBit) == 0 || ::access(target.c_str(), W_OK) != 0)) {
        error = error_text(EACCES);
        return std::nullopt;
    }
    // Likewise a folder nobody may write takes no new file.
    struct stat folder {};
    const std::string folder_path = folder_of(target).empty() ? "." : folder_of(target);
    if (::stat(folder_path.c_str(), &folder) != 0) {
        error = error_text(errno);
        return std::nullopt;
    }
    if ((folder.st_mode & AnyWriteBit) == 0) {
        error = error_text(EACCES);
        return std::nullopt;
    }

    // A killed writer's new file goes before this one is made.
    remove_left_behind(target);
    // The new file is made in the same folder, so that a rename replaces the
    // old file in one step: without a name where it can, so that it vanishes
    // if the program is killed before it is in place.
    std::string temporary;
    int fd = -1;
#if TESSERA_UNNAMED_FILES
    fd = make_unnamed(target);
#endif
    if (fd < 0) fd = make_named(target, temporary);
    if (fd < 0) {
        error = error_text(errno);
        return std::nullopt;
    }
    Replacement replacement;
    replacement.fd_ = fd;
    replacement.temporary_ = std::move(temporary);
    replacement.target_ = target;
    // The old file's owner where the program may give it (as root), then its
    // mode: a change of owner clears the set-id bits that the mode restores.
    if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()))
        (void)!::fchown(fd, existing.st_uid, existing.st_gid);
    const mode_t mode = exists ? (existing.st_mode & 07777) : (new_mode & ~creation_mask());
    if (::fchmod(fd, mode) != 0) {
        error = error_text(errno);
        return std::nullopt;  // the destructor drops the new file
    }
    return replacement;
}

Replacement::Replacement(Replacement&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      temporary_(std::move(other.temporary_)),
      target_(std::move(other.target_)) {
    other.temporary_.clear();
}

Replacement& Replacement::operator=(Replacement&& other) noexcept {
    if (this != &other) {
        abandon();
        fd_ = std::exchange(other.fd_, -1);
        temporary_ = std::exchange(other.temporary_, std::string());
        target_ = std::move(other.target_);
    }
    return *this;
}

Replacement::~Replacement() { abandon(); }

bool Replacement::write(std::string_view bytes) { return fd_ >= 0 && write_all(fd_, bytes); }

int Replacement::commit(bool keep_existing) {
    if (fd_ < 0) return EBADF;
    int error = flush(fd_) ? 0 : errno;
    std::string placed_from = temporary_;  // the name renamed over the target
#if TESSERA_UNNAMED_FILES
    if (error == 0 && !named()) {
        if (keep_existing) {
            // The name itself, refused when taken.
            error = link_unnamed(fd_, target_);
        } else {
            // A link cannot replace a file, so the new file takes a fresh
            // name beside it first, and that is renamed over the old one. Its
            // lock, held until the rename, keeps other writers off it.
            error = EEXIST;
            for (int tries = 0; tries < NameTries && error == EEXIST; ++tries) {
                placed_from = folder_of(target_) + new_file_prefix(target_) + random_name_tail();
                error = link_unnamed(fd_, placed_from);
            }
        }
    }
#endif
    if (error == 0 && !placed_from.empty()) {
        // A link is a new name that refuses a taken one; the new file's name
        // then goes, leaving the file under its own.
        const bool placed = keep_existing ? ::link(placed_from.c_str(), target_.c_str()) == 0
                                          : ::rename(placed_from.c_str(), target_.c_str()) == 0;
        if (!placed) {
            error = errno;
            if (!named()) ::unlink(placed_from.c_str());
        } else if (keep_existing) {
            ::unlink(placed_from.c_str());
        }
    }
    if (error != 0) {
        abandon();
        return error;
    }
    // Flushed already, the bytes are in place: closing only lets the lock go.
    ::close(std::exchange(fd_, -1));
    temporary_.clear();
    flush_folder(target_);
    return 0;
}

void Replacement::abandon() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

void allow_unnamed_files(bool allowed) { unnamed_allowed = allowed; }

std::string replace_file(const std::string& path, std::string_view bytes, mode_t new_mode) {
    std::string error;
    std::optional<Replacement> replacement = Replacement::begin(path, error, new_mode);
    if (!replacement) return error;
    if (!replacement->write(bytes)) return error_text(errno);
    const int failed = replacement->commit();
    return failed == 0 ? std::string() : error_text(failed);
}

std::string make_folders(const std::string& given) {
    if (given.empty()) return {};
    std::string folder = given.back() == '/' ? given : given + "/";
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return part + ": " + error_text(errno);
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return given + ": " + error_text(errno);
    if (!S_ISDIR(info.st_mode)) return given + ": " + error_text(ENOTDIR);
    return {};
}

int open_regular(const std::string& path, int flags) {
    // Non-blocking, so a FIFO with no writer cannot hold the open; the mode is
    // looked at through the open file, so nothing can be swapped in between.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    // Reads of a regular file never wait; blocking mode keeps them whole.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) (void)::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

ReadFile read_file(const std::string& path, size_t max_bytes) {
    ReadFile file;
    const int fd = open_regular(path, O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT) return file;
        file.found = true;
        file.error = errno == EINVAL ? "not a regular file" : error_text(errno);
        return file;
    }
    file.found = true;
    // Room for the whole file at once: growing by doubling would hold a
    // large file (the solver's stronger tables, 288 MB) twice at its peak.
    struct stat about {};
    if (::fstat(fd, &about) == 0 && about.st_size > 0 && static_cast<unsigned long long>(about.st_size) <= max_bytes)
        file.bytes.reserve(static_cast<size_t>(about.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            file.error = error_text(errno);
            break;
        }
        if (got == 0) break;
        if (file.bytes.size() + static_cast<size_t>(got) > max_bytes) {
            file.too_large = true;
            file.error = "larger than " + std::to_string(max_bytes) + " bytes";
            break;
        }
        file.bytes.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    if (!file.error.empty()) file.bytes.clear();
    return file;
}

std::string remove_file(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return error_text(errno);
    flush_folder(path);
    return {};
}

std::string set_aside(const std::string& path, std::string& error) {
    const std::string target = write_target(path, error);
    if (target.empty()) return {};
    constexpr int Names = 1000;
    for (int n = 1; n < Names; ++n) {
        const std::string aside = target + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
        // A new link refuses a name in use, so no other file is ever lost.
        if (::link(target.c_str(), aside.c_str()) == 0) {
            if (::unlink(target.c_str()) != 0) {
                error = error_text(errno);
                ::unlink(aside.c_str());
                return {};
            }
            flush_folder(target);
            return aside;
        }
        if (errno != EEXIST) {
            error = error_text(errno);
            return {};
        }
    }
    error = "no free name beside it";
    return {};
}

LockAttempt FileLock::take(const std::string& path, std::chrono::milliseconds patience) {
    LockAttempt attempt;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        attempt.error = error_text(errno);
        return attempt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        attempt.error = "not a regular file";
        return attempt;
    }
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (hold(fd)) {
            FileLock lock;
            lock.fd_ = fd;
            attempt.lock = std::move(lock);
            return attempt;
        }
        if (errno != EWOULDBLOCK) {
            attempt.error = error_text(errno);
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            attempt.busy = true;
            attempt.error = "another process holds it";
            break;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(LockRetryPause, deadline - now));
    }
    ::close(fd);
    return attempt;
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

}  // namespace tessera::files
