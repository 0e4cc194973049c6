// Files in the game's folder, as the program's run-time library gave them:
// opens and creates report their failure, while a failed read, write or
// close ends the program with a fault number (100 short read, 101 short
// write, 103 a file not open, otherwise the system's error number). Checked
// forms of the read, write and close answer instead, for a caller that tells
// the player.
//
// A created file is written under a temporary name beside its own and put in
// place by the close (flushed, then renamed over the old file), so a failed
// write or a program that ends half way leaves the old file whole. A name the
// folder lacks may be one of the program's built-in files, read from memory.
//
// Text reading keeps a read-ahead buffer per file; a binary read or write
// after text reading first gives the buffered bytes back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/dos_parts.h"
#include "platform/core/internal.h"

namespace kit::core {
namespace {

constexpr int16_t FaultShortRead = 100;
constexpr int16_t FaultShortWrite = 101;
constexpr int16_t FaultFileNotOpen = 103;
constexpr char CtrlZ = 26;
constexpr size_t ReadAheadBytes = 512;
// DOS gave the program's own files the handles from 5 on (0 to 4 were its
// standard devices); the kit hands out the same numbers.
constexpr int FirstHandle = 5;
// Tries at a free temporary name before a create gives up.
constexpr int TemporaryNameTries = 100;

struct OpenFile {
    std::string name;  // as the game named it, for the host
    int fd = -1;       // -1: a built-in file, read from `built_in`
    std::string_view built_in;
    size_t built_in_at = 0;
    bool writing = false;
    // A created file: written under `temporary`, renamed to `target` when
    // closed whole. Empty for a file written in place.
    std::string temporary;
    std::string target;
    bool write_failed = false;  // a checked write failed: never put in place
    std::vector<uint8_t> ahead;  // read but not yet taken
    size_t taken = 0;

    size_t waiting() const { return ahead.size() - taken; }
};

std::map<int, OpenFile> open_files;  // by the File's handle
int64_t disk_left = -1;              // bytes the disk still takes; negative: no limit of ours

// A plain name of a file in the game's folder: no path, no way out of it,
// nothing the system would read differently from what was written.
bool plain_file_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

std::string path_of(std::string_view name) {
    const std::string& folder = settings().game_folder;
    if (folder.empty()) return std::string(name);
    return folder.back() == '/' ? folder + std::string(name) : folder + "/" + std::string(name);
}

// The folder part of `path` with its last slash; empty for a bare name.
std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int16_t fault_number_of(int number) {
    return static_cast<int16_t>(number > 0 && number <= INT16_MAX ? number : EIO);
}

[[noreturn]] void fault_from_errno() { fault(fault_number_of(errno)); }

const BuiltInFile* built_in_file(std::string_view name) {
    for (const BuiltInFile& file : settings().built_in_files)
        if (file.name == name) return &file;
    return nullptr;
}

// The lowest handle no open file holds, as DOS gave them.
int free_handle() {
    int handle = FirstHandle;
    while (open_files.count(handle) != 0) ++handle;
    return handle;
}

OpenFile& open_file(const File& file) {
    auto found = open_files.find(file.handle);
    if (found == open_files.end()) fault(FaultFileNotOpen);
    return found->second;
}

// The folder of the game's files, with its parents, where it is missing.
bool make_game_folder() {
    std::string folder = settings().game_folder;
    if (folder.empty()) return true;
    if (folder.back() != '/') folder += '/';
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Writes the bytes; 0 when all were written, else the fault they make: 101
// for a full disk (ours or the host's) or a write that took nothing, the
// system's error number otherwise.
int put_bytes(int fd, const uint8_t* bytes, uint32_t count) {
    uint32_t allowed = count;
    if (disk_left >= 0 && disk_left < static_cast<int64_t>(count)) allowed = static_cast<uint32_t>(disk_left);
    uint32_t done = 0;
    while (done < allowed) {
        ssize_t put = ::write(fd, bytes + done, allowed - done);
        if (put < 0 && errno == EINTR) continue;
        // A full disk is a short write, as DOS reported it.
        if (put == 0 || (put < 0 && (errno == ENOSPC || errno == EDQUOT))) return FaultShortWrite;
        if (put < 0) return fault_number_of(errno);
        done += static_cast<uint32_t>(put);
        if (disk_left >= 0) disk_left -= put;
    }
    return done < count ? FaultShortWrite : 0;
}

// Takes the file out of the open ones and finishes it: a created file is
// flushed and renamed into place, or dropped when anything failed. 0 when
// all went well, else the fault number of what failed. The host hears of a
// file that was written and is now in place.
int finish_file(int handle) {
    auto found = open_files.find(handle);
    if (found == open_files.end()) return 0;
    OpenFile open = std::move(found->second);
    open_files.erase(found);
    if (open.fd < 0) return 0;  // built in: nothing to give back

    int failure = open.write_failed ? FaultShortWrite : 0;
    const bool created = !open.temporary.empty();
    if (created && failure == 0) {
        int synced;
        do synced = ::fsync(open.fd);
        while (synced != 0 && errno == EINTR);
        if (synced != 0) failure = fault_number_of(errno);
    }
    if (::close(open.fd) != 0 && errno != EINTR && failure == 0) failure = fault_number_of(errno);
    if (created) {
        if (failure == 0 && ::rename(open.temporary.c_str(), open.target.c_str()) != 0)
            failure = fault_number_of(errno);
        if (failure != 0) {
            ::unlink(open.temporary.c_str());
            return failure;
        }
        // The rename itself reaches the disk with the folder; the file is in
        // place either way, so a folder that cannot be flushed changes nothing.
        const std::string folder = folder_of(open.target);
        int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            (void)::fsync(dir);
            ::close(dir);
        }
    }
    if (failure == 0 && open.writing) host().file_written(open.name);
    return failure;
}

// A File record opened again while still open: the old file is closed
// first, and a written one is finished like any other.
void close_quietly(File& file) {
    (void)finish_file(file.handle);
    file.handle = -1;
}

int register_file(File& file, OpenFile open) {
    const int handle = free_handle();
    open_files.emplace(handle, std::move(open));
    file.handle = handle;
    return Ok;
}

// Opens a file that is there (or a built-in one, for reading).
int open_existing(File& file, std::string_view name, int flags) {
    charge(CallNs);
    note_activity();
    close_quietly(file);
    if (!plain_file_name(name)) return ErrArgument;
    const std::string path = path_of(name);
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    // A file nobody may write is read-only, as the DOS attribute made it,
    // for every user: checked before the open.
    if (writing) {
        struct stat existing {};
        if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
            (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return ErrFile;
    }
    OpenFile open;
    open.name = std::string(name);
    open.writing = writing;
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const BuiltInFile* built_in = errno == ENOENT && !writing ? built_in_file(name) : nullptr;
        if (built_in == nullptr) return ErrFile;
        open.built_in = built_in->bytes;
        return register_file(file, std::move(open));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return ErrFile;
    }
    open.fd = fd;
    return register_file(file, std::move(open));
}

// Where a create writes: the name itself, or the file a symbolic link of
// that name leads to. False when the link leads nowhere.
bool create_target(const std::string& path, std::string& target) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
        target = path;
        return true;
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return false;
    target = resolved;
    std::free(resolved);
    return true;
}

int create_file(File& file, std::string_view name) {
    charge(CallNs);
    note_activity();
    close_quietly(file);
    if (!plain_file_name(name)) return ErrArgument;
    if (!host().file_writable(name)) return ErrFile;
    if (!make_game_folder()) return ErrFile;

    std::string target;
    if (!create_target(path_of(name), target)) return ErrFile;
    OpenFile open;
    open.name = std::string(name);
    open.writing = true;

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return ErrFile;
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device (a printer port, /dev/null) takes the bytes as they come.
        int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) return ErrFile;
        open.fd = fd;
        return register_file(file, std::move(open));
    }
    // Read-only for every user, as the DOS attribute made it; and a file this
    // user may not write is not replaced behind its back either.
    if (exists && ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0))
        return ErrFile;

    // A folder nobody may write takes no new file, for every user, as a
    // write-protected disk took none; and the new file needs the folder.
    struct stat folder {};
    const std::string folder_path = folder_of(target).empty() ? "." : folder_of(target);
    if (::stat(folder_path.c_str(), &folder) != 0 || (folder.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return ErrFile;

    // A new name in the same folder, so that the rename replaces the old
    // file in one step. Exclusive creation keeps another file of that name
    // (a second copy of the game) untouched.
    const std::string base = target.substr(folder_of(target).size());
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        const std::string temporary = folder_of(target) + "." + base + "." + std::to_string(::getpid()) + "." +
                                      std::to_string(attempt) + ".new";
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return ErrFile;
        // The new file keeps the old one's permissions.
        if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return ErrFile;
        }
        open.fd = fd;
        open.temporary = temporary;
        open.target = target;
        return register_file(file, std::move(open));
    }
    return ErrFile;
}

// Reads from the file or the built-in bytes; -1 with errno on a failure.
ssize_t read_raw(OpenFile& open, uint8_t* bytes, size_t count) {
    if (open.fd < 0) {
        const size_t got = std::min(count, open.built_in.size() - open.built_in_at);
        std::copy_n(open.built_in.data() + open.built_in_at, got, bytes);
        open.built_in_at += got;
        return static_cast<ssize_t>(got);
    }
    ssize_t got;
    do got = ::read(open.fd, bytes, count);
    while (got < 0 && errno == EINTR);
    return got;
}

// Next byte of a text file without taking it; -1 at the end of the data.
int peek(OpenFile& open) {
    if (open.waiting() == 0) {
        open.ahead.resize(ReadAheadBytes);
        open.taken = 0;
        ssize_t got = read_raw(open, open.ahead.data(), ReadAheadBytes);
        if (got < 0) {
            open.ahead.clear();
            fault_from_errno();
        }
        open.ahead.resize(static_cast<size_t>(got));
        if (got == 0) return -1;
    }
    return open.ahead[open.taken];
}

// Before a binary write, hands the read-ahead back to the file position.
void drop_read_ahead(OpenFile& open) {
    if (open.waiting() == 0) return;
    off_t back = -static_cast<off_t>(open.waiting());
    open.ahead.clear();
    open.taken = 0;
    if (open.fd < 0) {
        open.built_in_at -= static_cast<size_t>(-back);
        return;
    }
    if (::lseek(open.fd, back, SEEK_CUR) < 0) fault_from_errno();
}

// Reads up to `count` bytes, the read-ahead first; the number read.
uint32_t read_bytes(OpenFile& open, uint8_t* bytes, uint32_t count) {
    uint32_t done = 0;
    while (done < count && open.waiting() > 0) bytes[done++] = open.ahead[open.taken++];
    while (done < count) {
        ssize_t got = read_raw(open, bytes + done, count - done);
        if (got < 0) fault_from_errno();
        if (got == 0) break;
        done += static_cast<uint32_t>(got);
    }
    return done;
}

// Writes, or answers the fault the write makes (0 when all went well).
int write_bytes(File& file, const uint8_t* bytes, uint32_t count) {
    charge(CallNs);
    OpenFile& open = open_file(file);
    drop_read_ahead(open);
    // A built-in file is open for reading only, like any file so opened.
    if (open.fd < 0) return EBADF;
    return put_bytes(open.fd, bytes, count);
}

}  // namespace

void reset_files() {
    end_files();
    disk_left = settings().disk_space;
}

void end_files() {
    for (auto& [handle, open] : open_files) {
        if (open.fd >= 0) ::close(open.fd);
        // Never finished: the old file of its name stays as it was.
        if (!open.temporary.empty()) ::unlink(open.temporary.c_str());
    }
    open_files.clear();
}

}  // namespace kit::core

namespace kit {
using namespace kit::core;

int file_create(File& file, std::string_view name) { return create_file(file, name); }
int file_open_rw(File& file, std::string_view name) { return open_existing(file, name, O_RDWR); }
int file_open_read(File& file, std::string_view name) { return open_existing(file, name, O_RDONLY); }

void file_read(File& file, uint8_t* bytes, uint32_t count) {
    charge(CallNs);
    if (read_bytes(open_file(file), bytes, count) < count) fault(FaultShortRead);
}

uint32_t file_read_some(File& file, uint8_t* bytes, uint32_t count) {
    charge(CallNs);
    return read_bytes(open_file(file), bytes, count);
}

void file_write(File& file, const uint8_t* bytes, uint32_t count) {
    if (int failure = write_bytes(file, bytes, count); failure != 0) fault(static_cast<int16_t>(failure));
}

int file_write_checked(File& file, const uint8_t* bytes, uint32_t count) {
    if (write_bytes(file, bytes, count) == 0) return Ok;
    open_files[file.handle].write_failed = true;
    return ErrFile;
}

void file_close(File& file) {
    charge(CallNs);
    note_activity();
    // Closing a file that never opened does nothing, as the program expects.
    const int failure = finish_file(file.handle);
    file.handle = -1;
    if (failure != 0) fault(static_cast<int16_t>(failure));
}

int file_close_checked(File& file) {
    charge(CallNs);
    note_activity();
    const int failure = finish_file(file.handle);
    file.handle = -1;
    return failure == 0 ? Ok : ErrFile;
}

bool file_eof(File& file) {
    charge(CallNs);
    OpenFile& open = open_file(file);
    int next = peek(open);
    return next < 0 || next == CtrlZ;
}

int file_read_line(File& file, char* line, int max) {
    charge(CallNs);
    OpenFile& open = open_file(file);
    int stored = 0;
    for (;;) {
        int next = peek(open);
        // Ctrl-Z stays unread, so the file reads as ended from here on.
        if (next < 0 || next == CtrlZ) break;
        ++open.taken;
        if (next == '\n') break;
        if (next == '\r' && peek(open) == '\n') {
            ++open.taken;
            break;
        }
        if (stored < max) line[stored++] = static_cast<char>(next);
    }
    return stored;
}

}  // namespace kit
