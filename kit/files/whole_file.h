// Files replaced whole and read whole: the one home for how Tessera's
// programs keep a file on disk (the game's folder, records, settings, shots,
// the solver's tables). Plain POSIX, nothing of the kit or SDL.
//
// A file is never half-written: its new bytes go to a new file beside it,
// which is flushed to disk, renamed over the name, and the folder flushed, so
// a full disk, a crash or a second copy of the program leaves the old file
// whole. Nor is anything left behind: the new file has no name until it is
// complete where the file system allows it (it vanishes with a killed
// process), and otherwise a named one is held locked while it is written, so
// that the next writer of the same file removes one whose writer is gone.
// A file is never waited on: every open is non-blocking, anything that is not
// a regular file (a FIFO, a device, a folder) is refused as that file being
// unreadable or unwritable, and a lock is waited for a moment only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessera::files {

// Where a file is written to: `path` itself, or the file a symbolic link of
// that name leads to (the link stays a link). Empty with `error` set when a
// link cannot be followed (a loop, a link into nothing's folder).
std::string write_target(const std::string& path, std::string& error);

// A new file being written to take the place of `target` (see write_target).
// It keeps the old file's permission bits; a new name gets `new_mode`, less
// the creation mask. Dropped unless committed.
class Replacement {
public:
    // Refused (nullopt, `error` set) when `path` names something other than a
    // regular file, a file the program may not write, or a folder that takes
    // no new file.
    static std::optional<Replacement> begin(const std::string& path, std::string& error, mode_t new_mode = 0666);
    Replacement(Replacement&& other) noexcept;
    Replacement& operator=(Replacement&& other) noexcept;
    ~Replacement();

    // False, with errno, when the bytes could not all be written.
    bool write(std::string_view bytes);
    int fd() const { return fd_; }
    // Flushes the new file, puts it in the target's place and flushes the
    // folder: 0, or the errno of what failed (the old file stays as it was).
    // `keep_existing`: a file already at the target is never replaced (EEXIST).
    int commit(bool keep_existing = false);
    // Drops the new file; the old one stays as it was.
    void abandon();

    // Whether the new file has a name of its own (".NAME.XXXXXX" beside the
    // target) while it is written, rather than none until commit.
    bool named() const { return !temporary_.empty(); }

private:
    Replacement() = default;
    int fd_ = -1;
    std::string temporary_;  // the named new file's path; empty while it has no name
    std::string target_;
};

// Whether a Replacement may use a new file without a name where the file
// system allows it (the default): false gives every one a named file, as a
// file system without them would, so that both ways can be tried.
void allow_unnamed_files(bool allowed);


// begin, write and commit in one: empty, or why the old file is as it was.
std::string replace_file(const std::string& path, std::string_view bytes, mode_t new_mode = 0666);

// Makes `folder` and any missing parents (new ones 0700). Empty, or why not
// ("PATH: reason").
std::string make_folders(const std::string& folder);

// A whole regular file read without waiting on it. `found` is false when
// nothing is at the path; `error` says why a thing that is there could not be
// read (not a regular file, too large, a failed read).
struct ReadFile {
    bool found = false;
    bool too_large = false;  // more than max_bytes: `error` says so
    std::string bytes;
    std::string error;
};
ReadFile read_file(const std::string& path, size_t max_bytes);

// Opens `path` with `flags` (O_RDONLY or O_RDWR) without waiting on it, only
// when it is a regular file or a link to one: -1 with errno otherwise (EINVAL
// for anything but a folder).
int open_regular(const std::string& path, int flags);

// Makes sure a flush to disk reached it: fsync, going on after interruptions.
bool flush(int fd);

// Removes the file at `path` (a link's own name, not what it leads to), and
// flushes its folder. Empty, or why not; nothing there is no error.
std::string remove_file(const std::string& path);

// Moves the file at `path` (the file a link of that name leads to) aside to
// the first free name of PATH.damaged, PATH.damaged.2, ...: the new name, or
// empty with `error` set, the file left where it was.
std::string set_aside(const std::string& path, std::string& error);

// How long FileLock::take tries for a lock another process holds.
inline constexpr std::chrono::milliseconds LockPatience{2000};

struct LockAttempt;

// An exclusive lock on a file of its own (`path`, created when missing),
// held until the object goes: for a read, merge and write again that other
// copies of the program must not interleave with. Never waited on for ever:
// a lock held elsewhere is tried again for `patience`, then given up as busy
// (a stopped copy of the program, or any process, may hold it for good).
class FileLock {
public:
    static LockAttempt take(const std::string& path, std::chrono::milliseconds patience = LockPatience);
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    ~FileLock();

private:
    FileLock() = default;
    int fd_ = -1;
};

struct LockAttempt {
    std::optional<FileLock> lock;
    bool busy = false;   // another process held it all the while
    std::string error;   // why there is no lock: busy, or the file could not be had
};

// The folder part of `path` with its last slash; empty for a bare name.
std::string folder_of(const std::string& path);

// Writes all of `bytes` to `fd`, going on after interruptions. False, with
// errno, when it could not.
bool write_all(int fd, std::string_view bytes);

}  // namespace tessera::files
