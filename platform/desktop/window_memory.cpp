#include "platform/desktop/window_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/desktop/folders.h"

namespace kit::desktop {
namespace {

// Far outside any display, but the window system's own limits.
constexpr long Farthest = 32767;
constexpr size_t LargestFile = 4096;

std::optional<long> whole(const std::string& text, long low, long high) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string(slash == 0 ? "/" : "") : path.substr(0, slash);
}

}  // namespace

std::string window_place_text(const WindowPlace& place) {
    std::ostringstream text;
    text << "# Tessera's window as the last run left it.\n"
         << "x=" << place.x << "\ny=" << place.y << "\nwidth=" << place.w << "\nheight=" << place.h
         << "\nfullscreen=" << (place.fullscreen ? 1 : 0) << "\n";
    return text.str();
}

std::optional<WindowPlace> parse_window_place(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos) return std::nullopt;
        std::string key = line.substr(0, equals);
        if (values.count(key)) return std::nullopt;
        values[key] = line.substr(equals + 1);
    }
    if (values.size() != 5) return std::nullopt;
    auto x = whole(values["x"], -Farthest, Farthest), y = whole(values["y"], -Farthest, Farthest);
    auto w = whole(values["width"], 1, Farthest), h = whole(values["height"], 1, Farthest);
    auto fullscreen = whole(values["fullscreen"], 0, 1);
    if (!x || !y || !w || !h || !fullscreen) return std::nullopt;
    return WindowPlace{static_cast<int>(*x), static_cast<int>(*y), static_cast<int>(*w), static_cast<int>(*h),
                       *fullscreen == 1};
}

std::optional<WindowPlace> load_window_place(const std::string& path, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno != ENOENT) problem = "tessera: cannot read the window settings " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[LargestFile + 1];
    in.read(buffer, sizeof buffer);
    text.assign(buffer, static_cast<size_t>(in.gcount()));
    std::optional<WindowPlace> place;
    if (text.size() <= LargestFile && !in.bad()) place = parse_window_place(text);
    if (!place) problem = "tessera: ignoring the damaged window settings in " + path;
    return place;
}

bool save_window_place(const std::string& path, const WindowPlace& place, std::string& problem) {
    auto fail = [&](const std::string& why) {
        problem = "tessera: cannot keep the window's place in " + path + ": " + why;
        return false;
    };
    std::string error;
    if (!make_folders(folder_of(path), error)) return fail(error);
    std::string temporary = path + ".new";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail(std::strerror(errno));
    std::string text = window_place_text(place);
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    int saved_errno = errno;
    if (close(fd) != 0 && written) {
        written = false;
        saved_errno = errno;
    }
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        if (written) saved_errno = errno;
        unlink(temporary.c_str());
        return fail(std::strerror(saved_errno ? saved_errno : EIO));
    }
    return true;
}

}  // namespace kit::desktop
