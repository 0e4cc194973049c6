// Files in the current directory, as the program's run-time library gave
// them: opens and creates report their failure, while a failed read, write or
// close ends the program with a fault number (100 short read, 101 short
// write, 103 a file not open, otherwise the system's error number).
//
// Text reading keeps a read-ahead buffer per file; a binary read or write
// after text reading first gives the buffered bytes back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

struct OpenFile {
    std::string name;
    bool writing = false;
    std::vector<uint8_t> ahead;  // read but not yet taken
    size_t taken = 0;

    size_t waiting() const { return ahead.size() - taken; }
};

std::map<int, OpenFile> open_files;  // by descriptor, which is the File's handle

// A plain name of a file in the current directory: no path, no way out of it,
// nothing the system would read differently from what was written.
bool plain_file_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

[[noreturn]] void fault_from_errno() {
    int number = errno;
    fault(static_cast<int16_t>(number > 0 && number <= INT16_MAX ? number : EIO));
}

OpenFile& open_file(const File& file) {
    auto found = open_files.find(file.handle);
    if (found == open_files.end()) fault(FaultFileNotOpen);
    return found->second;
}

// A File record opened again while still open: the old file is closed first,
// and a written one is stored like any other.
void close_quietly(File& file) {
    auto found = open_files.find(file.handle);
    if (found != open_files.end()) {
        ::close(found->first);
        const std::string name = std::move(found->second.name);
        const bool written = found->second.writing;
        open_files.erase(found);
        if (written) host().file_written(name);
    }
    file.handle = -1;
}

int open_named(File& file, std::string_view name, int flags) {
    charge(CallNs);
    note_activity();
    close_quietly(file);
    if (!plain_file_name(name)) return ErrArgument;
    const std::string path(name);
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    if (writing && !host().file_writable(name)) return ErrFile;
    // A file nobody may write is read-only, as the DOS attribute made it,
    // for every user: checked before the open, which could truncate it.
    if (writing) {
        struct stat existing {};
        if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
            (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return ErrFile;
    }
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return ErrFile;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return ErrFile;
    }
    OpenFile& open = open_files[fd];
    open.name = path;
    open.writing = writing;
    file.handle = fd;
    return Ok;
}

// Next byte of a text file without taking it; -1 at the end of the data.
int peek(int fd, OpenFile& open) {
    if (open.waiting() == 0) {
        open.ahead.resize(ReadAheadBytes);
        open.taken = 0;
        ssize_t got;
        do got = ::read(fd, open.ahead.data(), ReadAheadBytes);
        while (got < 0 && errno == EINTR);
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
void drop_read_ahead(int fd, OpenFile& open) {
    if (open.waiting() == 0) return;
    off_t back = -static_cast<off_t>(open.waiting());
    open.ahead.clear();
    open.taken = 0;
    if (::lseek(fd, back, SEEK_CUR) < 0) fault_from_errno();
}

}  // namespace

void reset_files() {
    for (auto& [fd, open] : open_files) ::close(fd);
    open_files.clear();
}

}  // namespace kit::core

namespace kit {
using namespace kit::core;

int file_create(File& file, std::string_view name) { return open_named(file, name, O_WRONLY | O_CREAT | O_TRUNC); }
int file_open_rw(File& file, std::string_view name) { return open_named(file, name, O_RDWR); }
int file_open_read(File& file, std::string_view name) { return open_named(file, name, O_RDONLY); }

void file_read(File& file, uint8_t* bytes, uint32_t count) {
    charge(CallNs);
    OpenFile& open = open_file(file);
    uint32_t done = 0;
    while (done < count && open.waiting() > 0) bytes[done++] = open.ahead[open.taken++];
    while (done < count) {
        ssize_t got = ::read(file.handle, bytes + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fault_from_errno();
        if (got == 0) fault(FaultShortRead);
        done += static_cast<uint32_t>(got);
    }
}

void file_write(File& file, const uint8_t* bytes, uint32_t count) {
    charge(CallNs);
    OpenFile& open = open_file(file);
    drop_read_ahead(file.handle, open);
    uint32_t done = 0;
    while (done < count) {
        ssize_t put = ::write(file.handle, bytes + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        // A full disk is a short write, as DOS reported it.
        if (put == 0 || (put < 0 && (errno == ENOSPC || errno == EDQUOT))) fault(FaultShortWrite);
        if (put < 0) fault_from_errno();
        done += static_cast<uint32_t>(put);
    }
}

void file_close(File& file) {
    charge(CallNs);
    note_activity();
    auto found = open_files.find(file.handle);
    // Closing a file that never opened does nothing, as the program expects.
    if (found == open_files.end()) {
        file.handle = -1;
        return;
    }
    int fd = found->first;
    const std::string name = std::move(found->second.name);
    const bool written = found->second.writing;
    open_files.erase(found);
    file.handle = -1;
    if (::close(fd) != 0 && errno != EINTR) fault_from_errno();
    if (written) host().file_written(name);
}

bool file_eof(File& file) {
    charge(CallNs);
    OpenFile& open = open_file(file);
    int next = peek(file.handle, open);
    return next < 0 || next == CtrlZ;
}

int file_read_line(File& file, char* line, int max) {
    charge(CallNs);
    OpenFile& open = open_file(file);
    int stored = 0;
    for (;;) {
        int next = peek(file.handle, open);
        // Ctrl-Z stays unread, so the file reads as ended from here on.
        if (next < 0 || next == CtrlZ) break;
        ++open.taken;
        if (next == '\n') break;
        if (next == '\r' && peek(file.handle, open) == '\n') {
            ++open.taken;
            break;
        }
        if (stored < max) line[stored++] = static_cast<char>(next);
    }
    return stored;
}

}  // namespace kit
