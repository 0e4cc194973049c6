// Block moves on the screen: the source is read as if whole before anything
// is written, so a block can slide over its own old place.
#include <cstring>

#include "kit/core/clock.h"
#include "kit/core/graphics.h"
#include "kit/core/internal.h"

namespace kit {

int move_block(int x1, int y1, int x2, int y2, int source_page, int dx, int dy, int dest_page) {
    core::charge(core::CallNs);
    if (x2 < x1 || y2 < y1 || source_page != 0 || dest_page != 0) return ErrArgument;
    core::gfx::Surface screen;
    if (int r = core::gfx::screen_surface(screen); r != Ok) return r;
    core::note_activity();

    // Source pixel (x, y) lands on (x + shift_x, y + shift_y); keep the pixels
    // whose source and destination are both on the screen.
    const int64_t shift_x = static_cast<int64_t>(dx) - x1, shift_y = static_cast<int64_t>(dy) - y1;
    const core::gfx::Rect on_screen = core::gfx::Rect{x1, y1, x2, y2}.clipped(screen.width, screen.height);
    const core::gfx::Rect dest =
        core::gfx::Rect{on_screen.x1 + shift_x, on_screen.y1 + shift_y, on_screen.x2 + shift_x,
                        on_screen.y2 + shift_y}
            .clipped(screen.width, screen.height);
    const core::gfx::Rect source{dest.x1 - shift_x, dest.y1 - shift_y, dest.x2 - shift_x, dest.y2 - shift_y};

    if (!dest.empty()) {
        const auto width = static_cast<size_t>(dest.width());
        auto copy_row = [&](int64_t row) {
            std::memmove(screen.row(static_cast<int>(dest.y1 + row)) + dest.x1,
                         screen.row(static_cast<int>(source.y1 + row)) + source.x1, width);
        };
        // Moving down, copy the bottom row first so no source row is
        // overwritten before it is read; memmove settles overlap within a row.
        if (shift_y > 0) {
            for (int64_t row = dest.height() - 1; row >= 0; --row) copy_row(row);
        } else {
            for (int64_t row = 0; row < dest.height(); ++row) copy_row(row);
        }
        core::gfx::screen_changed(dest);
    }
    core::host().block_moved(x1, y1, x2, y2, dx, dy);
    core::charge_pixels(dest.area(), core::PixelCopyNs);
    return Ok;
}

}  // namespace kit
