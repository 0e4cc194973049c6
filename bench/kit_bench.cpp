// Speed of the kit's hot paths: presenting a frame, block moves, and picture
// decoding.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "kit/core/internal.h"
#include "kit/host.h"
#include "kit/kit.h"

namespace {

// A host that asks for nothing: no pacing, no input, nothing shown.
class BenchHost : public kit::core::Host {
public:
    void service() override {}
    void idle(int64_t deadline_ns) override {
        if (deadline_ns != INT64_MAX) kit::core::advance_to(deadline_ns);
    }
    bool printer_write(std::string_view) override { return false; }
    kit::TimeOfDay time_of_day() override { return {12, 0, 0, 0}; }
    [[noreturn]] void end(int) override { std::abort(); }
};

BenchHost bench_host;

// A machine in graphics mode showing a busy picture under a full palette.
void start_machine() {
    kit::core::start(bench_host, kit::core::Settings{}, 0, nullptr);
    kit::set_display_type(kit::DisplayVga320x200x256);
    kit::display_mode(1);
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i * 13) % 64);
    kit::write_dac_palette(palette.data());
    for (int y = 0; y < kit::ScreenHeight; y += 4)
        for (int x = 0; x < kit::ScreenWidth; x += 4) {
            kit::set_fill_style(0, (x * 7 + y * 3) % 256, 0);
            kit::draw_box(x, y, x + 3, y + 3, kit::BoxFill);
        }
}

// Indices through the palette into 0xAARRGGBB, as every front end does first.
void BM_FrameToRgba(benchmark::State& state) {
    start_machine();
    std::vector<uint32_t> rgba(640 * 400);
    int width = 0, height = 0;
    for (auto _ : state) {
        kit::core::render_rgba(rgba.data(), width, height);
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_FrameToRgba);

// The desktop's whole frame path: RGBA, then each pixel as a 3 x 3 square of
// the 960 x 600 texture.
void BM_FrameToRgbaUpscaled3x(benchmark::State& state) {
    start_machine();
    std::vector<uint32_t> rgba(640 * 400);
    std::vector<uint32_t> scaled(960 * 600);
    int width = 0, height = 0;
    for (auto _ : state) {
        kit::core::render_rgba(rgba.data(), width, height);
        for (int y = 0; y < height; ++y) {
            uint32_t* out = &scaled[static_cast<size_t>(y) * 3 * width * 3];
            const uint32_t* in = &rgba[static_cast<size_t>(y) * width];
            for (int x = 0; x < width; ++x) out[x * 3] = out[x * 3 + 1] = out[x * 3 + 2] = in[x];
            std::memcpy(out + width * 3, out, sizeof(uint32_t) * width * 3);
            std::memcpy(out + width * 6, out, sizeof(uint32_t) * width * 3);
        }
        benchmark::DoNotOptimize(scaled.data());
    }
    state.SetItemsProcessed(state.iterations() * 960 * 600);
}
BENCHMARK(BM_FrameToRgbaUpscaled3x);

// One step of a 3 x 3 tile slide: 107 x 67 moved one pixel right, overlapping.
void BM_MoveBlockOnePixel(benchmark::State& state) {
    start_machine();
    int sx = 0;
    for (auto _ : state) {
        kit::move_block(sx, 0, sx + 106, 66, 0, sx + 1, 0, 0);
        sx = sx == 105 ? 0 : sx + 1;
    }
    state.SetItemsProcessed(state.iterations() * 107 * 67);
}
BENCHMARK(BM_MoveBlockOnePixel);

// A full-screen picture: runs where the picture is flat, literals where it
// is busy, as a photograph gives.
std::vector<uint8_t> make_picture() {
    std::vector<uint8_t> image(128, 0);
    image[0] = 10, image[1] = 5, image[2] = 1, image[3] = 8;
    image[8] = 319 & 0xFF, image[9] = 319 >> 8, image[10] = 199;
    image[65] = 1, image[66] = 320 & 0xFF, image[67] = 320 >> 8;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320;) {
            const auto value = static_cast<uint8_t>(x < 160 ? (y / 4) : (x * 31 + y * 17) % 256);
            int run = 1;
            if (x < 160) run = std::min(63, 160 - x);
            if (run > 1 || (value & 0xC0) == 0xC0) image.push_back(static_cast<uint8_t>(0xC0 | run));
            image.push_back(value);
            x += run;
        }
    }
    image.push_back(12);
    for (int i = 0; i < 768; ++i) image.push_back(static_cast<uint8_t>(i & 0xFC));
    return image;
}

void BM_PcxDecodeFullScreen(benchmark::State& state) {
    start_machine();
    const std::vector<uint8_t> picture = make_picture();
    for (auto _ : state) {
        int r = kit::display_pcx(picture.data(), static_cast<uint32_t>(picture.size()), 0, 0, 0);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * 320 * 200);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(picture.size()));
}
BENCHMARK(BM_PcxDecodeFullScreen);

}  // namespace
