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
#include <optional>
#include <string>
#include <vector>

#include "kit/core/clock.h"
#include "kit/core/dos_parts.h"
#include "kit/core/internal.h"
#include "kit/files/folders.h"
#include "kit/files/whole_file.h"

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

struct OpenFile {
    std::string name;  // as the game named it, for the host
    int fd = -1;       // -1: a built-in file, read from `built_in`
    std::string_view built_in;
    size_t built_in_at = 0;
    // A created file: put in place when closed whole, else dropped.
    std::optional<tessera::files::Replacement> replacement;
    bool write_failed = false;  // a checked write failed: never put in place
    bool written = false;       // bytes went to it: the host hears of it at the close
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

std::string path_of(std::string_view name) { return tessera::files::path_in(settings().game_folder, name); }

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
bool make_game_folder() { return tessera::files::make_folders(settings().game_folder).empty(); }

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

    int failure = 0;
    if (open.replacement) {
        if (open.write_failed) return FaultShortWrite;  // dropped with the replacement
        if (const int error = open.replacement->commit(); error != 0) failure = fault_number_of(error);
    } else if (::close(open.fd) != 0 && errno != EINTR) {
        failure = fault_number_of(errno);
    }
    // A file opened for writing but only read (Load opens the session so)
    // is not news to the host; a created one is, even when empty.
    if (failure == 0 && (open.written || open.replacement)) host().file_written(open.name);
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
    // Only a regular file is the game's: anything else (a FIFO, a device, a
    // folder) is a file that cannot be opened, and never waited on.
    const int fd = tessera::files::open_regular(path, flags);
    if (fd < 0) {
        const BuiltInFile* built_in = errno == ENOENT && !writing ? built_in_file(name) : nullptr;
        if (built_in == nullptr) return ErrFile;
        open.built_in = built_in->bytes;
        return register_file(file, std::move(open));
    }
    open.fd = fd;
    return register_file(file, std::move(open));
}

int create_file(File& file, std::string_view name) {
    charge(CallNs);
    note_activity();
    close_quietly(file);
    if (!plain_file_name(name)) return ErrArgument;
    if (!host().file_writable(name)) return ErrFile;
    if (!make_game_folder()) return ErrFile;

    // Written beside the old file and put in its place by the close; a file
    // nobody may write, a folder that takes no file, or anything but a
    // regular file is refused as a write-protected disk was.
    std::string error;
    std::optional<tessera::files::Replacement> replacement = tessera::files::Replacement::begin(path_of(name), error);
    if (!replacement) return ErrFile;
    OpenFile open;
    open.name = std::string(name);
    open.fd = replacement->fd();
    open.replacement = std::move(replacement);
    return register_file(file, std::move(open));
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
// Reads up to `count` bytes into `done`; false, with errno, when a read failed.
bool read_bytes(OpenFile& open, uint8_t* bytes, uint32_t count, uint32_t& done) {
    done = 0;
    while (done < count && open.waiting() > 0) bytes[done++] = open.ahead[open.taken++];
    while (done < count) {
        ssize_t got = read_raw(open, bytes + done, count - done);
        if (got < 0) return false;
        if (got == 0) break;
        done += static_cast<uint32_t>(got);
    }
    return true;
}

uint32_t read_bytes_or_fault(OpenFile& open, uint8_t* bytes, uint32_t count) {
    uint32_t done = 0;
    if (!read_bytes(open, bytes, count, done)) fault_from_errno();
    return done;
}

// Writes, or answers the fault the write makes (0 when all went well).
int write_bytes(File& file, const uint8_t* bytes, uint32_t count) {
    charge(CallNs);
    OpenFile& open = open_file(file);
    drop_read_ahead(open);
    // A built-in file is open for reading only, like any file so opened.
    if (open.fd < 0) return EBADF;
    open.written = open.written || count > 0;
    return put_bytes(open.fd, bytes, count);
}

}  // namespace

void reset_files() {
    end_files();
    disk_left = settings().disk_space;
}

void end_files() {
    // A created file never finished is dropped with its replacement: the old
    // file of its name stays as it was.
    for (auto& [handle, open] : open_files)
        if (open.fd >= 0 && !open.replacement) ::close(open.fd);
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
    if (read_bytes_or_fault(open_file(file), bytes, count) < count) fault(FaultShortRead);
}

uint32_t file_read_some(File& file, uint8_t* bytes, uint32_t count) {
    charge(CallNs);
    return read_bytes_or_fault(open_file(file), bytes, count);
}

int file_read_checked(File& file, uint8_t* bytes, uint32_t count, uint32_t& got) {
    charge(CallNs);
    return read_bytes(open_file(file), bytes, count, got) ? Ok : ErrFile;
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
