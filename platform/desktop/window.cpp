// The scaling chain: the frame is blown up by a whole number with
// nearest-neighbour into a render target, then drawn to the window's size with
// linear filtering. The first step keeps pixels square-edged, the second only
// shrinks by less than one pixel's worth, so edges stay crisp at any size.
#include "platform/desktop/window.h"

#include <algorithm>
#include <cstring>

#include "platform/kit.h"

namespace kit::desktop {
namespace {

// Splits 0xRRGGBB into bytes, e.g. 0x102030 gives 16, 32, 48, fully opaque.
void set_draw_colour(SDL_Renderer* renderer, uint32_t rgb) {
    SDL_SetRenderDrawColor(renderer, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                           static_cast<uint8_t>(rgb), 255);
}

SDL_Renderer* create_renderer(SDL_Window* window) {
    // A renderer that waits for the retrace first, so a sliding tile never
    // tears; any renderer at all after that.
    const Uint32 choices[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE,
                              SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_SOFTWARE, 0};
    // Tried in order; the final 0 lets SDL choose any renderer it has.
    for (Uint32 flags : choices)
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) return renderer;
    return nullptr;
}

// SDL falls back to drivers that draw into memory when no display answers;
// a game nobody can see is no use unless someone asked for exactly that.
bool shows_nothing_unasked(const char* driver) {
    // Only the offscreen and dummy drivers count as showing nothing, and only when SDL_VIDEODRIVER
    // did not ask for one.
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return !asked || !*asked;
}

bool display_named() {
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

bool start_video(std::string& error) {
    constexpr int Tries = 5;
    // Up to five tries: a memory-only driver chosen unasked is shut down and, when a display is
    // named, tried again after 20, 40, 60 and 80 ms; with no display named it gives up at once.
    for (int attempt = 1;; ++attempt) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        // Returns with SDL still started; the caller's SDL_Quit undoes it.
        if (!shows_nothing_unasked(SDL_GetCurrentVideoDriver())) return true;
        SDL_Quit();
        if (!display_named() || attempt == Tries) {
            error = "no display could be reached (is DISPLAY or WAYLAND_DISPLAY set?)";
            return false;
        }
        SDL_Delay(static_cast<Uint32>(20 * attempt));
    }
}

Window::~Window() { close(); }

bool Window::open(const WindowOptions& options, uint32_t first_colour, std::string& error) {
    aspect_ = options.aspect;
    // A scale below 1 is treated as 1.
    int scale = std::max(options.scale, 1);
    int width = kit::ScreenWidth * scale;
    // Height follows width through the aspect, divided before scaling; e.g. width 320, aspect 4:3
    // and scale 2 give 320 * 3 / 4 * 2 = 480.
    int height = kit::ScreenWidth * aspect_.h / aspect_.w * scale;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Tessera", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kit::ScreenWidth / 2, kit::ScreenHeight / 2);
    renderer_ = create_renderer(window_);
    if (!renderer_) {
        error = SDL_GetError();
        close();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    // Kept because any renderer after the first choice may not wait for the retrace.
    vsync_ = info.flags & SDL_RENDERER_PRESENTVSYNC;
    render_targets_ = SDL_RenderTargetSupported(renderer_);
    // A side of 0 from the renderer means unknown and 4096 is assumed; the smaller side bounds the
    // prescaled texture.
    max_texture_side_ = std::min(info.max_texture_width > 0 ? info.max_texture_width : 4096,
                                 info.max_texture_height > 0 ? info.max_texture_height : 4096);
    border_colour_ = first_colour;
    // The window shows the first colour at once, before any frame arrives.
    set_draw_colour(renderer_, first_colour);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
}

void Window::drop_textures() {
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    if (frame_) SDL_DestroyTexture(frame_);
    // With the factor and sizes reset, the next upload and compose create both textures again.
    prescaled_ = frame_ = nullptr;
    prescaled_factor_ = 0;
    frame_w_ = frame_h_ = 0;
    has_frame_ = false;
}

// Textures go first, then the renderer that made them, then the window.
void Window::close() {
    drop_textures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
}

int Window::refresh_hz() const {
    SDL_DisplayMode mode{};
    // 60 when the window or its display mode gives no rate.
    if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

bool Window::upload(const uint32_t* pixels, int width, int height) {
    // The streaming texture is created again only when the frame's size changes.
    if (!frame_ || width != frame_w_ || height != frame_h_) {
        if (frame_) SDL_DestroyTexture(frame_);
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!frame_) return false;
        SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
        frame_w_ = width;
        frame_h_ = height;
        prescaled_factor_ = 0;  // the render target follows the frame's size
    }
    // The pitch is bytes per row: the pixels are packed, width * 4 bytes each row.
    return SDL_UpdateTexture(frame_, nullptr, pixels, width * static_cast<int>(sizeof(uint32_t))) == 0;
}

bool Window::ensure_prescaled(const Rect& view) {
    // False sends compose to its direct copy; the same happens when the texture cannot be created.
    if (!render_targets_) return false;
    int factor = prescale_factor(frame_w_, frame_h_, view, max_texture_side_);
    // Created again only when the factor changes, e.g. after a resize.
    if (prescaled_ && factor == prescaled_factor_) return true;
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, frame_w_ * factor,
                                   frame_h_ * factor);
    // A failed creation leaves the factor at 0, so the next call tries again.
    prescaled_factor_ = prescaled_ ? factor : 0;
    if (!prescaled_) return false;
    SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    return true;
}

void Window::compose() {
    int output_w = 0, output_h = 0;
    // Sized in output pixels rather than window units, so the view is fitted to the pixels
    // actually drawn.
    SDL_GetRendererOutputSize(renderer_, &output_w, &output_h);
    Rect view = fit_aspect(output_w, output_h, aspect_);
    SDL_Rect target{view.x, view.y, view.w, view.h};

    // The target is reset before clearing, so the border colour fills the window and not the
    // prescaled texture.
    SDL_SetRenderTarget(renderer_, nullptr);
    set_draw_colour(renderer_, border_colour_);
    SDL_RenderClear(renderer_);
    // Without a frame, only the border colour is shown.
    if (has_frame_) {
        if (ensure_prescaled(view)) {
            SDL_SetRenderTarget(renderer_, prescaled_);
            SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_RenderCopy(renderer_, prescaled_, nullptr, &target);
        } else {
            // No render targets: plain nearest-neighbour straight to the window.
            SDL_RenderCopy(renderer_, frame_, nullptr, &target);
        }
    }
    SDL_RenderPresent(renderer_);
}

void Window::show(const uint32_t* pixels, int width, int height, uint32_t border_colour) {
    if (!renderer_) return;
    border_colour_ = border_colour;
    // A failed upload leaves has_frame_ false, so compose draws the border alone.
    has_frame_ = upload(pixels, width, height);
    compose();
}

// Composes the last uploaded frame again, e.g. after the window was resized.
void Window::show_again() {
    if (renderer_) compose();
}

void Window::toggle_fullscreen() {
    if (!window_) return;
    // Switches between a window and desktop fullscreen; the display's mode is never changed.
    bool fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

ScreenPoint Window::to_screen(int window_x, int window_y) const {
    int width = 0, height = 0;
    // Uses the window size in window units, unlike compose's output pixels, and stays 0 by 0
    // without a window.
    if (window_) SDL_GetWindowSize(window_, &width, &height);
    return area_to_screen(window_x, window_y, fit_aspect(width, height, aspect_), kit::ScreenWidth,
                          kit::ScreenHeight);
}

}  // namespace kit::desktop
