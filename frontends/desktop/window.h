// The window the screen is shown in. Frames reach it one of two ways:
//   surface   the CPU scales the part of the frame that changed (scaler.h)
//             into the window's own pixel buffer and sends that rectangle; no
//             graphics driver is loaded, so it stays light where there is no
//             GPU to draw with
//   renderer  SDL's accelerated renderer: the frame is blown up by a whole
//             number with nearest-neighbour into a render target (the frame's
//             texture takes only the part that changed), then drawn
//             to the window's size with linear filtering, and presents wait
//             for the display's retrace, so nothing tears
// The renderer is taken when the display offers direct rendering on a GPU and
// its OpenGL is not a software rasteriser; the surface everywhere else.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/desktop/scaler.h"
#include "frontends/desktop/viewport.h"
#include "kit/kit.h"

namespace tessera::desktop {

// Starts SDL's video. A display server that turns a connection away (a busy
// virtual X server does, now and then) is given a few more tries before SDL's
// fallback to drawing into memory is taken. False with `error` set when no
// display answers.
bool start_video(std::string& error);

enum class Presentation { Automatic, Surface, Renderer };

// Where the window was, as the desktop keeps it between runs: its place and
// size while not full screen, and whether it was full screen.
struct WindowPlace {
    int x = 0, y = 0, w = 0, h = 0;
    bool fullscreen = false;
    bool operator==(const WindowPlace&) const = default;
};

// The window's size at `scale` times the screen (at least once), shown in
// `aspect`: 320 wide and as high as the aspect makes it, both times the scale.
inline Rect window_size_at(int scale, Aspect aspect) {
    const int times = scale > 1 ? scale : 1;
    return Rect{0, 0, kit::ScreenWidth * times, kit::ScreenWidth * aspect.h / aspect.w * times};
}

struct WindowOptions {
    int scale = 3;
    bool fullscreen = false;
    Aspect aspect = MonitorAspect;
    Presentation presentation = Presentation::Automatic;
    // The place of the last run; used when it is still on a display.
    std::optional<WindowPlace> place;
};

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // Makes the window, hidden until the first frame is shown. False with
    // `error` set when there is no display to open it on.
    bool open(const WindowOptions& options, std::string& error);
    void close();

    // Shows a frame of 0xAARRGGBB words (320 x 200 or 640 x 400) with the
    // letterbox in `border_colour` (0xRRGGBB), where only `changed` differs
    // from the last frame shown (a frame of another size, or the first,
    // counts as changed everywhere). The first frame maps the window.
    void show(const uint32_t* pixels, int width, int height, Rect changed, uint32_t border_colour);
    // Shows all of the last frame again (the window was uncovered or resized).
    void show_again();

    // The renderer lost its textures (graphics device reset): they are made
    // again with the next frame.
    void drop_textures();

    void toggle_fullscreen();

    // The screen pixel under a point in window coordinates.
    ScreenPoint to_screen(int window_x, int window_y) const;

    uint32_t window_id() const { return window_ ? SDL_GetWindowID(window_) : 0; }
    bool is_open() const { return window_ != nullptr; }
    bool mapped() const { return mapped_; }
    bool uses_renderer() const { return renderer_ != nullptr; }
    // The shortest time between two frames worth showing: the display's
    // refresh period (a renderer's presents wait for it).
    int64_t frame_interval_ns() const;
    int refresh_hz() const;

    // Where the window is now, to be remembered for the next run.
    WindowPlace place() const;

private:
    bool make_renderer(Presentation presentation);
    void show_window();
    // The surface way: the part of the last frame that changed, or all of it.
    void draw_to_surface(Rect changed, bool everything);
    // The renderer way: the part of the last frame that changed.
    bool upload(Rect changed);
    void compose();
    bool ensure_prescaled(const Rect& view);

    SDL_Window* window_ = nullptr;
    bool mapped_ = false;
    Aspect aspect_ = MonitorAspect;
    uint32_t border_colour_ = 0;
    bool has_frame_ = false;
    // The windowed place, kept while full screen hides it.
    WindowPlace windowed_;

    // Surface.
    Scaler scaler_;
    SDL_Surface* surface_ = nullptr;
    int surface_w_ = 0, surface_h_ = 0;
    uint32_t surface_border_ = 0xFFFFFFFFu;
    std::vector<uint32_t> last_frame_;  // both ways: what is shown, for showing it again
    int last_w_ = 0, last_h_ = 0;
    std::vector<uint32_t> staging_;  // for a window whose pixels are not 32-bit RGB

    // Renderer.
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;      // the frame as it comes, streaming
    SDL_Texture* prescaled_ = nullptr;  // blown up by a whole number, nearest-neighbour
    int frame_w_ = 0, frame_h_ = 0;
    int prescaled_factor_ = 0;
    int max_texture_side_ = 0;
    bool render_targets_ = false;
    bool vsync_ = false;
};

}  // namespace tessera::desktop
