// The window the screen is shown in: SDL window, renderer and the two
// textures of the scaling chain.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/viewport.h"

namespace kit::desktop {

// Starts SDL's video. A display server that turns a connection away (a busy
// virtual X server does, now and then) is given a few more tries before SDL's
// fallback to drawing into memory is taken. False with `error` set when no
// display answers.
bool start_video(std::string& error);

struct WindowOptions {
    int scale = 3;
    bool fullscreen = false;
    Aspect aspect = MonitorAspect;
};

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // Opens the window and shows it in `first_colour` (0xRRGGBB). False with
    // `error` set when there is no display to open it on.
    bool open(const WindowOptions& options, uint32_t first_colour, std::string& error);
    void close();

    // Shows a frame of 0xAARRGGBB words (320 x 200 or 640 x 400) with the
    // letterbox in `border_colour` (0xRRGGBB).
    void show(const uint32_t* pixels, int width, int height, uint32_t border_colour);
    // Shows the last frame again (the window was uncovered or resized).
    void show_again();

    // The renderer lost its textures (graphics device reset): they are made
    // again with the next frame.
    void drop_textures();

    void toggle_fullscreen();

    // The screen pixel under a point in window coordinates.
    ScreenPoint to_screen(int window_x, int window_y) const;

    uint32_t window_id() const { return window_ ? SDL_GetWindowID(window_) : 0; }
    // Whether presents wait for the display's retrace, and how often that comes.
    bool synced_to_retrace() const { return vsync_; }
    int refresh_hz() const;

private:
    bool upload(const uint32_t* pixels, int width, int height);
    void compose();
    bool ensure_prescaled(const Rect& view);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;      // the frame as it comes, streaming
    SDL_Texture* prescaled_ = nullptr;  // blown up by a whole number, nearest-neighbour
    int frame_w_ = 0, frame_h_ = 0;
    int prescaled_factor_ = 0;
    int max_texture_side_ = 0;
    bool render_targets_ = false;
    bool vsync_ = false;
    bool has_frame_ = false;
    uint32_t border_colour_ = 0;
    Aspect aspect_ = MonitorAspect;
};

}  // namespace kit::desktop
