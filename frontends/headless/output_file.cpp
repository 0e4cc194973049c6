#include "frontends/headless/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "kit/files/whole_file.h"

namespace tessera::headless {
namespace {

std::string error_text(int error) { return std::strerror(error); }

// Writes into what is already there (a device, a FIFO), as it is. Opened
// without waiting: a FIFO nobody reads is a write that fails.
std::string write_in_place(const std::string& path, std::string_view bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return error_text(errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int error = 0;
    if (!tessera::files::write_all(fd, bytes)) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? std::string() : error_text(error);
}

}  // namespace

std::string write_output_file(const std::string& given_path, std::string_view bytes) {
    std::string error;
    const std::string path = tessera::files::write_target(given_path, error);
    if (path.empty()) return error;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return write_in_place(path, bytes);
    return tessera::files::replace_file(path, bytes);
}

}  // namespace tessera::headless
