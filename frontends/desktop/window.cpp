// The window is made hidden and mapped once, when its first frame is ready:
// no empty window flashes up, and the renderer (when there is one) is made
// before anything is on the screen, so the window is never made twice in
// view.
#include "frontends/desktop/window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "kit/kit.h"

namespace tessera::desktop {
namespace {

void set_draw_colour(SDL_Renderer* renderer, uint32_t rgb) {
    SDL_SetRenderDrawColor(renderer, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                           static_cast<uint8_t>(rgb), 255);
}

SDL_Renderer* create_renderer(SDL_Window* window, bool accelerated_only) {
    // A renderer that waits for the retrace first, so a sliding tile never
    // tears; when asked for one outright, any renderer at all after that.
    const Uint32 choices[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE,
                              SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_SOFTWARE, 0};
    for (Uint32 flags : choices) {
        if (accelerated_only && !(flags & SDL_RENDERER_ACCELERATED)) break;
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) return renderer;
    }
    return nullptr;
}

// SDL falls back to drivers that draw into memory when no display answers;
// a game nobody can see is no use unless someone asked for exactly that.
bool shows_nothing_unasked(const char* driver) {
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return !asked || !*asked;
}

bool display_named() {
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

bool video_driver_is(const char* name) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, name) == 0;
}

// Whether the display lets its clients draw on a GPU. An X server does when
// it offers direct rendering (DRI3 or DRI2); a virtual one, or a remote
// desktop's, does not, and OpenGL there is a software rasteriser. Wayland
// and KMS always draw on one.
bool display_renders_on_gpu(SDL_Window* window) {
    if (video_driver_is("wayland") || video_driver_is("kmsdrm")) return true;
    if (!video_driver_is("x11")) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // libX11 is already loaded by SDL; only its extension query is needed.
    void* library = SDL_LoadObject("libX11.so.6");
    if (!library) return false;
    using Query = int (*)(void*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<Query>(SDL_LoadFunction(library, "XQueryExtension"));
    bool direct = false;
    if (query) {
        int opcode = 0, event = 0, error = 0;
        void* display = info.info.x11.display;
        direct = query(display, "DRI3", &opcode, &event, &error) || query(display, "DRI2", &opcode, &event, &error);
    }
    SDL_UnloadObject(library);
    return direct;
}

// An OpenGL renderer drawing with the CPU: all of the GPU way's cost and
// none of its help.
bool renders_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return std::strcmp(info.name, "software") == 0;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string) return false;
    constexpr unsigned int GlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(get_string(GlRenderer));
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, software)) return true;
    return false;
}

// A remembered place is used when enough of it lies on a display to be
// grabbed; a display that went away sends the window back to the middle.
bool place_on_a_display(const WindowPlace& place) {
    constexpr int Margin = 32;
    for (int index = 0; index < SDL_GetNumVideoDisplays(); ++index) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(index, &bounds) != 0) continue;
        int left = std::max(place.x, bounds.x), right = std::min(place.x + place.w, bounds.x + bounds.w);
        int top = std::max(place.y, bounds.y), bottom = std::min(place.y + place.h, bounds.y + bounds.h);
        if (right - left >= Margin && bottom - top >= Margin) return true;
    }
    return false;
}

}  // namespace

// SDL opens X's input method in the locale the environment names, and in
// a UTF-8 locale that loads its compose tables: about 10 ms, most of the
// time SDL takes to start. The game reads keys as key presses, never through
// an input method, so SDL starts in the C locale; the environment is put
// back as it was straight after.
class PlainLocaleWhileStarting {
public:
    PlainLocaleWhileStarting() {
        if (const char* value = std::getenv("LC_ALL")) saved_ = value;
        setenv("LC_ALL", "C", 1);
    }
    ~PlainLocaleWhileStarting() {
        if (saved_)
            setenv("LC_ALL", saved_->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    PlainLocaleWhileStarting(const PlainLocaleWhileStarting&) = delete;
    PlainLocaleWhileStarting& operator=(const PlainLocaleWhileStarting&) = delete;

private:
    std::optional<std::string> saved_;
};

bool start_video(std::string& error) {
    constexpr int Tries = 5;
    for (int attempt = 1;; ++attempt) {
        int started = 0;
        {
            PlainLocaleWhileStarting plain;
            started = SDL_Init(SDL_INIT_VIDEO);
        }
        if (started != 0) {
            error = SDL_GetError();
            return false;
        }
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

bool Window::open(const WindowOptions& options, std::string& error) {
    aspect_ = options.aspect;
    const Rect size = window_size_at(options.scale, aspect_);
    int width = size.w;
    int height = size.h;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    bool fullscreen = options.fullscreen;
    if (options.place && options.place->w > 0 && options.place->h > 0) {
        width = options.place->w;
        height = options.place->h;
        if (place_on_a_display(*options.place)) {
            x = options.place->x;
            y = options.place->y;
        }
    }
    if (options.place) fullscreen = options.place->fullscreen;
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Tessera", x, y, width, height, flags);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    // Where the window stands when it is not full screen, for the next run:
    // a centred one in the middle of the first display.
    windowed_ = WindowPlace{x, y, width, height, false};
    if (x == SDL_WINDOWPOS_CENTERED) {
        SDL_Rect bounds{0, 0, width, height};
        SDL_GetDisplayBounds(0, &bounds);
        windowed_.x = bounds.x + (bounds.w - width) / 2;
        windowed_.y = bounds.y + (bounds.h - height) / 2;
    }
    SDL_SetWindowMinimumSize(window_, kit::ScreenWidth / 2, kit::ScreenHeight / 2);

    bool want_renderer = options.presentation == Presentation::Renderer ||
                         (options.presentation == Presentation::Automatic && display_renders_on_gpu(window_));
    if (want_renderer && !make_renderer(options.presentation)) {
        if (options.presentation == Presentation::Renderer) {
            error = SDL_GetError();
            close();
            return false;
        }
    }
    if (!renderer_ && video_driver_is("x11")) {
        // The window's own pixels, sent with shared memory: asking for them
        // must not bring in a renderer after all.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    return true;
}

bool Window::make_renderer(Presentation presentation) {
    bool asked = presentation == Presentation::Renderer;
    renderer_ = create_renderer(window_, !asked);
    if (renderer_ && !asked && renders_in_software(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (!renderer_) return false;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    vsync_ = info.flags & SDL_RENDERER_PRESENTVSYNC;
    render_targets_ = SDL_RenderTargetSupported(renderer_);
    max_texture_side_ = std::min(info.max_texture_width > 0 ? info.max_texture_width : 4096,
                                 info.max_texture_height > 0 ? info.max_texture_height : 4096);
    return true;
}

void Window::drop_textures() {
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    if (frame_) SDL_DestroyTexture(frame_);
    prescaled_ = frame_ = nullptr;
    prescaled_factor_ = 0;
    frame_w_ = frame_h_ = 0;
    if (renderer_) has_frame_ = false;
}

void Window::close() {
    drop_textures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    surface_ = nullptr;
    mapped_ = false;
}

int Window::refresh_hz() const {
    SDL_DisplayMode mode{};
    if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

int64_t Window::frame_interval_ns() const {
    if (renderer_ && !vsync_) return 0;
    return 1'000'000'000 / std::max(refresh_hz(), 1);
}

void Window::show_window() {
    if (mapped_ || !window_) return;
    SDL_ShowWindow(window_);
    mapped_ = true;
}

WindowPlace Window::place() const {
    WindowPlace place = windowed_;
    if (!window_) return place;
    bool fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!fullscreen) {
        SDL_GetWindowPosition(window_, &place.x, &place.y);
        SDL_GetWindowSize(window_, &place.w, &place.h);
    }
    place.fullscreen = fullscreen;
    return place;
}

// ---------------------------------------------------------------- surface

void Window::draw_to_surface(Rect changed, bool everything) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    const uint32_t* pixels = last_frame_.data();
    const int width = last_w_, height = last_h_;
    Rect view = fit_aspect(surface->w, surface->h, aspect_);
    if (surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_ || scaler_.width() != width ||
        scaler_.height() != height || scaler_.view_w() != view.w || scaler_.view_h() != view.h) {
        scaler_.configure(width, height, view.w, view.h);
        surface_ = surface;
        surface_w_ = surface->w;
        surface_h_ = surface->h;
        everything = true;
    }
    if (border_colour_ != surface_border_) everything = true;
    if (everything) changed = Rect{0, 0, width, height};

    bool direct = (surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                   surface->format->format == SDL_PIXELFORMAT_ARGB8888) &&
                  surface->pitch % 4 == 0;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* bytes = static_cast<uint8_t*>(surface->pixels);
    Rect written;  // in the view
    if (direct) {
        int pitch = surface->pitch / 4;
        uint32_t* out = reinterpret_cast<uint32_t*>(bytes) + static_cast<size_t>(view.y) * pitch + view.x;
        written = scaler_.update(pixels, changed, out, pitch);
    } else {
        staging_.resize(static_cast<size_t>(view.w) * view.h);
        written = scaler_.update(pixels, changed, staging_.data(), view.w);
        if (written.w > 0 && written.h > 0) {
            int depth = surface->format->BytesPerPixel;
            SDL_ConvertPixels(written.w, written.h, SDL_PIXELFORMAT_ARGB8888,
                              staging_.data() + static_cast<size_t>(written.y) * view.w + written.x,
                              view.w * 4, surface->format->format,
                              bytes + static_cast<size_t>(view.y + written.y) * surface->pitch +
                                  static_cast<size_t>(view.x + written.x) * depth,
                              surface->pitch);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

    if (everything) {
        Uint32 border = SDL_MapRGB(surface->format, static_cast<uint8_t>(border_colour_ >> 16),
                                   static_cast<uint8_t>(border_colour_ >> 8), static_cast<uint8_t>(border_colour_));
        const SDL_Rect bars[] = {{0, 0, surface->w, view.y},
                                 {0, view.y + view.h, surface->w, surface->h - view.y - view.h},
                                 {0, view.y, view.x, view.h},
                                 {view.x + view.w, view.y, surface->w - view.x - view.w, view.h}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, border);
        surface_border_ = border_colour_;
        if (mapped_) SDL_UpdateWindowSurface(window_);
    } else if (mapped_ && written.w > 0 && written.h > 0) {
        SDL_Rect rect{view.x + written.x, view.y + written.y, written.w, written.h};
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
}

// ---------------------------------------------------------------- renderer

bool Window::upload(Rect changed) {
    const int width = last_w_, height = last_h_;
    if (!frame_ || width != frame_w_ || height != frame_h_) {
        if (frame_) SDL_DestroyTexture(frame_);
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!frame_) return false;
        SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
        frame_w_ = width;
        frame_h_ = height;
        prescaled_factor_ = 0;  // the render target follows the frame's size
        changed = Rect{0, 0, width, height};
    }
    if (changed.w <= 0 || changed.h <= 0) return true;
    const SDL_Rect rect{changed.x, changed.y, changed.w, changed.h};
    const uint32_t* first = last_frame_.data() + static_cast<size_t>(changed.y) * width + changed.x;
    return SDL_UpdateTexture(frame_, &rect, first, width * static_cast<int>(sizeof(uint32_t))) == 0;
}

bool Window::ensure_prescaled(const Rect& view) {
    if (!render_targets_) return false;
    int factor = prescale_factor(frame_w_, frame_h_, view, max_texture_side_);
    if (prescaled_ && factor == prescaled_factor_) return true;
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, frame_w_ * factor,
                                   frame_h_ * factor);
    prescaled_factor_ = prescaled_ ? factor : 0;
    if (!prescaled_) return false;
    SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    return true;
}

void Window::compose() {
    int output_w = 0, output_h = 0;
    SDL_GetRendererOutputSize(renderer_, &output_w, &output_h);
    Rect view = fit_aspect(output_w, output_h, aspect_);
    SDL_Rect target{view.x, view.y, view.w, view.h};

    SDL_SetRenderTarget(renderer_, nullptr);
    set_draw_colour(renderer_, border_colour_);
    SDL_RenderClear(renderer_);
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

// ---------------------------------------------------------------- both

void Window::show(const uint32_t* pixels, int width, int height, Rect changed, uint32_t border_colour) {
    if (!window_ || width <= 0 || height <= 0) return;
    const bool border_changed = border_colour != border_colour_;
    border_colour_ = border_colour;
    if (width != last_w_ || height != last_h_ || !has_frame_) {
        last_frame_.assign(pixels, pixels + static_cast<size_t>(width) * height);
        last_w_ = width;
        last_h_ = height;
        changed = Rect{0, 0, width, height};
    } else {
        changed = clip_to(changed, width, height);
        for (int y = changed.y; y < changed.y + changed.h; ++y) {
            const size_t row = static_cast<size_t>(y) * width + changed.x;
            std::memcpy(last_frame_.data() + row, pixels + row, static_cast<size_t>(changed.w) * sizeof(uint32_t));
        }
    }
    if (mapped_ && has_frame_ && !border_changed && (changed.w <= 0 || changed.h <= 0)) return;
    if (renderer_) {
        has_frame_ = upload(changed);
        show_window();
        compose();
        return;
    }
    has_frame_ = true;
    bool first = !mapped_;
    draw_to_surface(changed, false);
    if (first) {
        show_window();
        SDL_UpdateWindowSurface(window_);
    }
}

void Window::show_again() {
    if (!window_ || !mapped_ || last_frame_.empty()) return;
    if (renderer_) {
        // Textures lost with the graphics device are made again from the frame.
        if (!has_frame_) has_frame_ = upload(Rect{0, 0, last_w_, last_h_});
        compose();
    } else if (has_frame_) {
        draw_to_surface(Rect{}, true);
    }
}

void Window::toggle_fullscreen() {
    if (!window_) return;
    bool fullscreen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!fullscreen) windowed_ = place();
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

ScreenPoint Window::to_screen(int window_x, int window_y) const {
    int width = 0, height = 0;
    if (window_) SDL_GetWindowSize(window_, &width, &height);
    return area_to_screen(window_x, window_y, fit_aspect(width, height, aspect_), kit::ScreenWidth,
                          kit::ScreenHeight);
}

}  // namespace tessera::desktop
