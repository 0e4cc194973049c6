// The window's place, size and full-screen state kept between runs, as a
// small text file in the config folder. A file that cannot be read as one,
// or a folder that cannot be written, costs one line on standard error and
// nothing else: the window opens where it would have without it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontends/desktop/window.h"

namespace tessera::desktop {

// Where a window may stand on a display: its usable area (without the
// desktop's panels), in the desktop's coordinates.
struct DisplayArea {
    int x = 0, y = 0, w = 0, h = 0;
};

// The displays SDL's video sees now, the first display first.
std::vector<DisplayArea> display_areas();

// `place` made to fit the display it is on (the first when it overlaps
// none): its size cut to the display's, and, when it lies partly off that
// display, moved onto it. A place on no display keeps its corner (the window
// then opens in the middle, as for a display that has gone).
WindowPlace fit_to_displays(const WindowPlace& place, const std::vector<DisplayArea>& displays);

// `scale` (see window_size_at) cut to the largest whose window fits the first
// display, where a window with no place of its own opens; 1 at the least.
// When it was cut, `problem` says so in one line.
int fit_scale_to_displays(int scale, Aspect aspect, const std::vector<DisplayArea>& displays, std::string& problem);

// The remembered place, or nothing when there is no file (silently) or it is
// damaged (with `problem` set to one line). With `displays`, it is fit to
// them, and a size larger than its display is said in `problem`.
std::optional<WindowPlace> load_window_place(const std::string& path, std::string& problem,
                                             const std::vector<DisplayArea>& displays = {});

// Writes the place (through a new file put in place whole). False with
// `problem` set to one line when it cannot.
bool save_window_place(const std::string& path, const WindowPlace& place, std::string& problem);

// The file's text for a place, and the place a text describes.
std::string window_place_text(const WindowPlace& place);
std::optional<WindowPlace> parse_window_place(const std::string& text);

}  // namespace tessera::desktop
