// Off-screen buffers, the four kinds of memory they live in, and the copies
// between them and the screen.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kit/core/clock.h"
#include "kit/core/graphics.h"
#include "kit/core/internal.h"

namespace kit::core {
namespace {

constexpr int64_t PageBytes = 16384;  // EMS, XMS and the swap file hand out 16 KB pages
constexpr int MaxSide = 32767;        // buffer sides are the machine's 16-bit words

struct MemoryPool {
    bool present = false;  // the manager, driver or disk is there
    bool started = false;  // and usable: XMS and disk need their start-up first
    int64_t free_bytes = 0;
};

struct Buffer {
    MemoryKind kind = Conventional;
    int width = 0, height = 0, stride = 0;
    int64_t charged = 0;  // bytes taken from the kind's free memory
    std::vector<uint8_t> pixels;
};

struct BufferState {
    MemoryPool pools[4];
    // Every buffer ever created gets a new handle, never reused, so a copy of
    // a released record cannot reach a later buffer that took its place.
    std::map<uint32_t, Buffer> live;
    uint32_t next_handle = 1;
};
BufferState buffers;

bool is_kind(int kind) { return kind >= Conventional && kind <= Xms; }
bool is_page_kind(MemoryKind kind) { return kind != Conventional; }

MemoryPool pool_from_setting(int32_t free_bytes, bool needs_startup) {
    MemoryPool pool;
    pool.present = free_bytes >= 0;
    pool.started = pool.present && !needs_startup;
    pool.free_bytes = pool.present ? free_bytes : 0;
    return pool;
}

// What the kind reports free: bytes for conventional memory, whole pages for
// the others.
int64_t reported_free(MemoryKind kind) {
    const MemoryPool& pool = buffers.pools[kind];
    if (!pool.started) return ErrNoDevice;
    if (!is_page_kind(kind)) return pool.free_bytes;
    return pool.free_bytes / PageBytes * PageBytes;
}

int64_t bytes_charged(MemoryKind kind, int64_t size) {
    if (!is_page_kind(kind)) return size;
    return (size + PageBytes - 1) / PageBytes * PageBytes;
}

Buffer* find(const VirtualBuffer& record) {
    if (record.handle == 0) return nullptr;
    auto it = buffers.live.find(record.handle);
    return it == buffers.live.end() ? nullptr : &it->second;
}

gfx::Surface surface_of(Buffer& buffer) {
    return gfx::Surface{buffer.pixels.data(), buffer.width, buffer.height, buffer.stride, false};
}

gfx::Rect bounds(const gfx::Surface& surface) { return {0, 0, surface.width - 1, surface.height - 1}; }

gfx::Rect intersect(const gfx::Rect& a, const gfx::Rect& b) {
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

// Copies into `to` the rectangle `area` (in `to`'s coordinates), reading the
// pixel for (x, y) from `from` at (x + dx, y + dy); clipped at both surfaces.
// Returns the pixels copied.
int64_t copy_area(const gfx::Surface& from, const gfx::Surface& to, gfx::Rect area, int64_t dx, int64_t dy) {
    gfx::Rect from_bounds = bounds(from);
    area = intersect(area, bounds(to));
    area = intersect(area, {from_bounds.x1 - dx, from_bounds.y1 - dy, from_bounds.x2 - dx, from_bounds.y2 - dy});
    if (area.empty()) return 0;
    for (int64_t y = area.y1; y <= area.y2; ++y) {
        std::memcpy(to.row(static_cast<int>(y)) + area.x1, from.row(static_cast<int>(y + dy)) + area.x1 + dx,
                    static_cast<size_t>(area.width()));
    }
    if (to.is_screen) gfx::screen_changed(area);
    return area.area();
}

int check_page(int page) { return page == 0 ? Ok : ErrArgument; }

}  // namespace

namespace gfx {

bool buffer_surface(const VirtualBuffer& record, Surface& out) {
    Buffer* buffer = find(record);
    if (buffer == nullptr) return false;
    out = surface_of(*buffer);
    return true;
}

void reset_buffers() {
    const Settings& s = settings();
    buffers = BufferState{};
    buffers.pools[Conventional] = pool_from_setting(s.free_conventional, false);
    buffers.pools[Ems] = pool_from_setting(s.free_ems, false);
    buffers.pools[Xms] = pool_from_setting(s.free_xms, true);
    buffers.pools[Disk] = pool_from_setting(s.free_disk, true);
}

}  // namespace gfx

}  // namespace kit::core

namespace kit {

int32_t virtual_buffer_size(int16_t display_type, int w, int h) {
    core::charge(core::CallNs);
    if (display_type != DisplayVga320x200x256) return ErrArgument;
    if (w < 1 || h < 1 || w > core::MaxSide || h > core::MaxSide) return ErrArgument;
    const int64_t row_bytes = (static_cast<int64_t>(w) + 1) / 2 * 2;  // rows are whole words
    return static_cast<int32_t>(row_bytes * h);
}

int32_t free_memory(MemoryKind kind) {
    core::charge(core::CallNs);
    if (!core::is_kind(kind)) return ErrArgument;
    return static_cast<int32_t>(std::min<int64_t>(core::reported_free(kind), INT32_MAX));
}

int ems_test() {
    core::charge(core::CallNs);
    return core::buffers.pools[Ems].present ? Ok : ErrNoDevice;
}

int xms_test() {
    core::charge(core::CallNs);
    return core::buffers.pools[Xms].present ? Ok : ErrNoDevice;
}

int xms_startup(int flags) {
    core::charge(core::CallNs);
    if (flags != 0) return ErrArgument;
    core::MemoryPool& pool = core::buffers.pools[Xms];
    if (!pool.present) return ErrNoDevice;
    core::note_activity();
    pool.started = true;
    return Ok;
}

int disk_swap_startup(std::string_view path, int flags) {
    core::charge(core::CallNs);
    if (flags != 0) return ErrArgument;
    core::MemoryPool& pool = core::buffers.pools[Disk];
    if (pool.started) return Ok;
    if (!pool.present) return ErrNoDevice;
    // Prove the directory takes a swap file: create one under a fresh name
    // (never an existing file), close it and delete it again.
    std::string name(path.empty() ? std::string_view(".") : path);
    if (name.find('\0') != std::string::npos) return ErrArgument;
    if (name.back() != '/') name += '/';
    name += "TSWAPXXXXXX";
    int fd = mkstemp(name.data());
    if (fd < 0) return ErrFile;
    bool closed = close(fd) == 0;
    bool deleted = unlink(name.c_str()) == 0;
    if (!closed || !deleted) return ErrFile;
    core::note_activity();
    pool.started = true;
    return Ok;
}

int create_virtual_buffer(MemoryKind kind, VirtualBuffer& buffer, int16_t display_type, int w, int h) {
    core::charge(core::CallNs);
    if (!core::is_kind(kind)) return ErrArgument;
    const int32_t size = virtual_buffer_size(display_type, w, h);
    if (size < 0) return size;
    // A record that still names a live buffer would lose it for good.
    if (core::find(buffer) != nullptr) return ErrArgument;
    core::MemoryPool& pool = core::buffers.pools[kind];
    if (!pool.started) return ErrNoDevice;
    const int64_t cost = core::bytes_charged(kind, size);
    if (cost > core::reported_free(kind)) return ErrNoMemory;
    core::note_activity();

    auto& live = core::buffers.live;
    uint32_t handle = core::buffers.next_handle;
    while (handle == 0 || live.count(handle) != 0) ++handle;
    core::buffers.next_handle = handle + 1;

    core::Buffer& created = live[handle];
    created.kind = kind;
    created.width = w;
    created.height = h;
    created.stride = size / h;
    created.charged = cost;
    created.pixels.assign(static_cast<size_t>(size), 0);
    pool.free_bytes -= cost;
    buffer.handle = handle;
    return Ok;
}

int free_virtual_buffer(VirtualBuffer& buffer) {
    core::charge(core::CallNs);
    core::Buffer* found = core::find(buffer);
    if (found == nullptr) return ErrInvalidBuffer;
    core::note_activity();
    core::buffers.pools[found->kind].free_bytes += found->charged;
    core::buffers.live.erase(buffer.handle);
    buffer.handle = 0;
    return Ok;
}

int screen_to_buffer(VirtualBuffer& buffer, int x1, int y1, int x2, int y2, int page) {
    core::charge(core::CallNs);
    core::Buffer* target = core::find(buffer);
    if (target == nullptr) return ErrInvalidBuffer;
    if (x2 < x1 || y2 < y1 || core::check_page(page) != Ok) return ErrArgument;
    core::gfx::Surface screen;
    if (int r = core::gfx::screen_surface(screen); r != Ok) return r;
    core::note_activity();
    // Buffer pixel (bx, by) takes screen pixel (x1 + bx, y1 + by).
    const core::gfx::Rect area{0, 0, static_cast<int64_t>(x2) - x1, static_cast<int64_t>(y2) - y1};
    core::charge_pixels(core::copy_area(screen, core::surface_of(*target), area, x1, y1), core::PixelCopyNs);
    return Ok;
}

int buffer_to_screen(VirtualBuffer& buffer, int mode, int x, int y, int page) {
    core::charge(core::CallNs);
    core::Buffer* source = core::find(buffer);
    if (source == nullptr) return ErrInvalidBuffer;
    if (mode != 0 || core::check_page(page) != Ok) return ErrArgument;
    core::gfx::Surface screen;
    if (int r = core::gfx::screen_surface(screen); r != Ok) return r;
    core::note_activity();
    const core::gfx::Rect area{x, y, static_cast<int64_t>(x) + source->width - 1,
                               static_cast<int64_t>(y) + source->height - 1};
    core::charge_pixels(core::copy_area(core::surface_of(*source), screen, area, -static_cast<int64_t>(x),
                                        -static_cast<int64_t>(y)),
                        core::PixelCopyNs);
    return Ok;
}

int buffer_area_to_screen(VirtualBuffer& buffer, int vx, int vy, int x1, int y1, int x2, int y2, int page) {
    core::charge(core::CallNs);
    core::Buffer* source = core::find(buffer);
    if (source == nullptr) return ErrInvalidBuffer;
    if (x2 < x1 || y2 < y1 || core::check_page(page) != Ok) return ErrArgument;
    core::gfx::Surface screen;
    if (int r = core::gfx::screen_surface(screen); r != Ok) return r;
    core::note_activity();
    // Screen pixel (x, y) takes buffer pixel (vx + x - x1, vy + y - y1).
    const core::gfx::Rect area{x1, y1, x2, y2};
    core::charge_pixels(core::copy_area(core::surface_of(*source), screen, area, static_cast<int64_t>(vx) - x1,
                                        static_cast<int64_t>(vy) - y1),
                        core::PixelCopyNs);
    return Ok;
}

}  // namespace kit
