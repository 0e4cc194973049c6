#include "platform/headless/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace kit::headless {
namespace {

// As many links in a row as the system itself follows before giving up.
constexpr int MaxLinkHops = 40;

std::string error_text(int error) { return std::strerror(error); }

// The folder part of `path` with its last slash; empty for a bare name.
std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows the symbolic links that `path` names, one after another, to the
// name that is written. False (with errno) when a link cannot be read or the
// links go round in a circle. A name that cannot be looked at is left as it
// is: writing it reports why.
bool follow_links(std::string& path) {
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        std::vector<char> target(256);
        while (true) {
            ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
            if (length < 0) return false;
            if (static_cast<size_t>(length) < target.size()) {
                target.resize(static_cast<size_t>(length));
                break;
            }
            target.resize(target.size() * 2);
        }
        std::string next(target.begin(), target.end());
        if (next.empty()) {
            errno = ENOENT;
            return false;
        }
        path = next.front() == '/' ? next : folder_of(path) + next;
    }
    errno = ELOOP;
    return false;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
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

// The runner has one thread, so reading the mask by setting it is safe here.
mode_t creation_mask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Writes a new file beside `path` and renames it over `path` when whole.
// `old` is the file being replaced, if there is one.
std::string replace_file(const std::string& path, std::string_view bytes, const struct stat* old) {
    std::string temporary = folder_of(path) + ".tessera-XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return error_text(errno);

    int error = 0;
    // The old file's owner, where the runner may give it (as root); else the
    // new file is the runner's own. The owner first: a change of owner
    // clears the set-id bits that the mode then restores.
    if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
        int given = ::fchown(fd, old->st_uid, old->st_gid);
        (void)given;
    }
    mode_t mode = old ? (old->st_mode & 07777) : (0666 & ~creation_mask());
    if (::fchmod(fd, mode) != 0) error = errno;
    if (error == 0 && !write_all(fd, bytes)) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return error_text(error);
    }
    return {};
}

// Writes into what is already there (a device, a FIFO), as it is.
std::string write_in_place(const std::string& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return error_text(errno);
    int error = 0;
    if (!write_all(fd, bytes)) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? std::string() : error_text(error);
}

}  // namespace

std::string write_output_file(const std::string& given_path, std::string_view bytes) {
    std::string path = given_path;
    if (!follow_links(path)) return error_text(errno);

    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) return error_text(errno);
        return replace_file(path, bytes, nullptr);
    }
    if (!S_ISREG(info.st_mode)) return write_in_place(path, bytes);

    // A file that could not be opened for writing is not replaced either.
    int probe = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) return error_text(errno);
    ::close(probe);
    return replace_file(path, bytes, &info);
}

}  // namespace kit::headless
