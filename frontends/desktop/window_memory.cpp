/*
 * Keeps the window's place between runs as a small text file of key=value lines, reads it back
 * strictly, and fits a loaded place or a starting scale to the displays SDL reports. Loading reads
 * the file, parses it, then fits the place to the display it mostly lies on, with problems
 * reported through `problem` text rather than failing. Saving makes the folder and then replaces
 * the file whole.
 */
#include "frontends/desktop/window_memory.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

#include "kit/files/quoted.h"
#include "kit/files/whole_file.h"

namespace tessera::desktop {
namespace {

// Far outside any display, but the window system's own limits.
constexpr long Farthest = 32767;
// A file that read_file marks too large is not parsed and gets the damaged-settings message, not
// the read error.
constexpr size_t LargestFile = 4096;

// Accepts only text that is entirely a decimal whole number within low..high inclusive; empty
// text, trailing characters such as "12px", a leading '+', spaces or overflow all give nullopt.
std::optional<long> whole(const std::string& text, long low, long high) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Shared length of two spans, worked in long so start plus length cannot overflow int; disjoint
// spans give 0. Spans 100+50 and 120+100 share 150-120 = 30.
long overlap(int start, int length, int area_start, int area_length) {
    const long low = std::max<long>(start, area_start);
    const long high = std::min<long>(long{start} + length, long{area_start} + area_length);
    return std::max<long>(high - low, 0);
}

// The display the place is mostly on; null when it is on none.
const DisplayArea* display_under(const WindowPlace& place, const std::vector<DisplayArea>& displays) {
    const DisplayArea* best = nullptr;
    long best_area = 0;
    for (const DisplayArea& display : displays) {
        const long area =
            overlap(place.x, place.w, display.x, display.w) * overlap(place.y, place.h, display.y, display.h);
        // Strictly greater keeps the first display on a tie and leaves the result null when every
        // overlap is zero.
        if (area > best_area) {
            best_area = area;
            best = &display;
        }
    }
    return best;
}

// `start` moved so that `length` lies within the area, when it can.
int moved_within(int start, int length, int area_start, int area_length) {
    // The upper bound collapses to area_start when the span is longer than the area, pinning it to
    // that edge. Start 1900, length 400, area 0+1920 gives 1520.
    return std::clamp(start, area_start, std::max(area_start, area_start + area_length - length));
}

}  // namespace

std::vector<DisplayArea> display_areas() {
    std::vector<DisplayArea> displays;
    for (int index = 0; index < SDL_GetNumVideoDisplays(); ++index) {
        SDL_Rect bounds{};
        // A display without usable bounds falls back to its full bounds, and one with neither is
        // skipped.
        if (SDL_GetDisplayUsableBounds(index, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
            if (SDL_GetDisplayBounds(index, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) continue;
        }
        displays.push_back(DisplayArea{bounds.x, bounds.y, bounds.w, bounds.h});
    }
    return displays;
}

WindowPlace fit_to_displays(const WindowPlace& place, const std::vector<DisplayArea>& displays) {
    // A place on no display keeps its position and only has its size capped by the first display.
    if (displays.empty()) return place;
    const DisplayArea* under = display_under(place, displays);
    const DisplayArea& display = under ? *under : displays.front();
    WindowPlace fitted = place;
    fitted.w = std::min(place.w, display.w);
    fitted.h = std::min(place.h, display.h);
    if (under) {
        fitted.x = moved_within(place.x, fitted.w, display.x, display.w);
        fitted.y = moved_within(place.y, fitted.h, display.y, display.h);
    }
    return fitted;
}

// Raises a scale below 1 to 1, then lowers it one step at a time until the window fits the first
// display; 1 is kept even when it does not fit. At 4:3, scale 5 wants 1600 x 1200, and on a 1920 x
// 1080 display scale 4 gives 1280 x 960, which fits.
int fit_scale_to_displays(int scale, Aspect aspect, const std::vector<DisplayArea>& displays, std::string& problem) {
    scale = std::max(scale, 1);
    if (displays.empty()) return scale;
    const DisplayArea& first = displays.front();
    auto fits = [&](int at) {
        const Rect size = window_size_at(at, aspect);
        return size.w <= first.w && size.h <= first.h;
    };
    int fitted = scale;
    while (fitted > 1 && !fits(fitted)) --fitted;
    if (fitted != scale) {
        const Rect asked = window_size_at(scale, aspect), opened = window_size_at(fitted, aspect);
        problem = "tessera: the window size " + std::to_string(asked.w) + " x " + std::to_string(asked.h) +
                  " of TESSERA_SCALE=" + std::to_string(scale) + " is larger than the display; opening it at " +
                  std::to_string(opened.w) + " x " + std::to_string(opened.h) + " (TESSERA_SCALE=" +
                  std::to_string(fitted) + ")";
    }
    return fitted;
}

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
        // Blank and '#' lines are skipped; any other line without '=', or with a key already seen,
        // rejects the whole text.
        if (line.empty() || line[0] == '#') continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos) return std::nullopt;
        std::string key = line.substr(0, equals);
        if (values.count(key)) return std::nullopt;
        values[key] = line.substr(equals + 1);
    }
    // Five distinct keys are required; an unknown key leaves a real one absent, and its lookup
    // then yields empty text, which whole() rejects.
    if (values.size() != 5) return std::nullopt;
    auto x = whole(values["x"], -Farthest, Farthest), y = whole(values["y"], -Farthest, Farthest);
    auto w = whole(values["width"], 1, Farthest), h = whole(values["height"], 1, Farthest);
    auto fullscreen = whole(values["fullscreen"], 0, 1);
    if (!x || !y || !w || !h || !fullscreen) return std::nullopt;
    return WindowPlace{static_cast<int>(*x), static_cast<int>(*y), static_cast<int>(*w), static_cast<int>(*h),
                       *fullscreen == 1};
}

// A missing file gives nullopt and no problem. When the size is cut to fit a display, the size
// message is the problem; a position that is only moved is not reported.
std::optional<WindowPlace> load_window_place(const std::string& path, std::string& problem,
                                             const std::vector<DisplayArea>& displays) {
    const tessera::files::ReadFile file = tessera::files::read_file(path, LargestFile);
    if (!file.found) return std::nullopt;
    const std::string shown = tessera::files::quoted(path);
    std::optional<WindowPlace> place;
    if (file.error.empty()) place = parse_window_place(file.bytes);
    if (!file.error.empty() && !file.too_large)
        problem = "tessera: cannot read the window settings " + shown + ": " + tessera::files::quoted(file.error);
    else if (!place)
        problem = "tessera: ignoring the damaged window settings in " + shown;
    if (!place) return place;

    const WindowPlace fitted = fit_to_displays(*place, displays);
    if (fitted.w != place->w || fitted.h != place->h)
        problem = "tessera: the window size " + std::to_string(place->w) + " x " + std::to_string(place->h) + " in " +
                  shown + " is larger than the display; opening it at " + std::to_string(fitted.w) + " x " +
                  std::to_string(fitted.h);
    return fitted;
}

bool save_window_place(const std::string& path, const WindowPlace& place, std::string& problem) {
    std::string error = tessera::files::make_folders(tessera::files::folder_of(path));
    // The file is replaced only when the folder could be made, with mode 0600; either failure's
    // text goes into problem.
    if (error.empty()) error = tessera::files::replace_file(path, window_place_text(place), 0600);
    if (error.empty()) return true;
    problem = "tessera: cannot keep the window's place in " + tessera::files::quoted(path) + ": " + tessera::files::quoted(error);
    return false;
}

}  // namespace tessera::desktop
