// The player's own picture: converting a 12-megapixel photograph (4000 x
// 3000), from its JPEG file and from decoded pixels, and the steps apart.
// The photograph is cut from a wallpaper of the lomiri-wallpapers-16.04
// package (or the file named by $TESSERA_BENCH_PHOTO) and encoded afresh at
// quality 92; without it, a made-up busy picture stands in.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>

#include "companion/own_picture/convert_file.h"
#include "companion/own_picture/palette_fit.h"
#include "companion/own_picture/screen_framing.h"

namespace {

using namespace tessera::own_picture;

constexpr int Width = 4000, Height = 3000;
const char* const DefaultPhoto = "/usr/share/backgrounds/Dragonfly_by_Bolly.jpg";

struct Photo {
    std::vector<uint8_t> rgba;  // Width x Height
    std::vector<uint8_t> jpeg;
};

// Leaves, sky and noise: a picture with much detail in every part.
std::vector<uint8_t> made_up_picture() {
    std::vector<uint8_t> rgba(size_t{Width} * Height * 4);
    uint32_t seed = 12345;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            seed = seed * 1664525 + 1013904223;
            const int noise = static_cast<int>(seed >> 27) - 16;
            const double wave = std::sin(x * 0.013) * std::cos(y * 0.021) + std::sin((x + y) * 0.002);
            uint8_t* p = &rgba[(size_t{static_cast<size_t>(y)} * Width + x) * 4];
            p[0] = static_cast<uint8_t>(std::clamp(90 + static_cast<int>(60 * wave) + noise, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(140 + static_cast<int>(70 * wave) + noise, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp(80 + y * 150 / Height + noise, 0, 255));
            p[3] = 255;
        }
    return rgba;
}

std::vector<uint8_t> photo_pixels() {
    const char* path = std::getenv("TESSERA_BENCH_PHOTO");
    std::ifstream in(path != nullptr ? path : DefaultPhoto, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const DecodedPicture source = decode_picture_file(file);
    if (!source.error.empty() || source.width < Width || source.height < Height) return made_up_picture();
    std::vector<uint8_t> rgba(size_t{Width} * Height * 4);
    const int left = (source.width - Width) / 2, top = (source.height - Height) / 2;
    for (int y = 0; y < Height; ++y)
        std::copy_n(&source.rgba[(static_cast<size_t>(top + y) * source.width + left) * 4], size_t{Width} * 4,
                    &rgba[static_cast<size_t>(y) * Width * 4]);
    return rgba;
}

const Photo& photo() {
    static const Photo made = [] {
        Photo p;
        p.rgba = photo_pixels();
        tjhandle encoder = tjInitCompress();
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        if (tjCompress2(encoder, p.rgba.data(), Width, 0, Height, TJPF_RGBA, &jpeg, &size, TJSAMP_420, 92, 0) != 0)
            throw std::runtime_error(tjGetErrorStr2(encoder));
        p.jpeg.assign(jpeg, jpeg + size);
        tjFree(jpeg);
        tjDestroy(encoder);
        return p;
    }();
    return made;
}

void ConvertJpegFile(benchmark::State& state) {
    const Photo& p = photo();
    for (auto _ : state) {
        ConvertResult result = convert_picture_file(p.jpeg);
        if (!result.error.empty()) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result.pcx.data());
    }
    state.counters["file_bytes"] = static_cast<double>(p.jpeg.size());
}
BENCHMARK(ConvertJpegFile)->Unit(benchmark::kMillisecond);

void ConvertRgba(benchmark::State& state) {
    const Photo& p = photo();
    for (auto _ : state) {
        ConvertResult result = convert_picture_rgba(p.rgba.data(), Width, Height);
        if (!result.error.empty()) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result.pcx.data());
    }
}
BENCHMARK(ConvertRgba)->Unit(benchmark::kMillisecond);

void DecodeJpegReduced(benchmark::State& state) {
    const Photo& p = photo();
    for (auto _ : state) benchmark::DoNotOptimize(decode_picture_file(p.jpeg, 640).rgba.data());
}
BENCHMARK(DecodeJpegReduced)->Unit(benchmark::kMillisecond);

void FrameForScreen(benchmark::State& state) {
    const Photo& p = photo();
    for (auto _ : state) benchmark::DoNotOptimize(frame_for_screen(p.rgba.data(), Width, Height).data());
}
BENCHMARK(FrameForScreen)->Unit(benchmark::kMillisecond);

void FitPalette(benchmark::State& state) {
    const std::vector<uint8_t> screen = frame_for_screen(photo().rgba.data(), Width, Height);
    size_t bytes = 0;
    for (auto _ : state) {
        ConvertResult result = fit_picture(screen);
        bytes = result.pcx.size();
        benchmark::DoNotOptimize(result.pcx.data());
    }
    state.counters["pcx_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(FitPalette)->Unit(benchmark::kMillisecond);

}  // namespace
