// The window's way with one frame of a 3 x 3 slide: the machine moves a
// 107 x 67 tile a few pixels (the steps between two frames), the frame is
// brought up to date where it changed and that is scaled into the 960 x 720
// view of the default window (three times, 4:3), as the window does without
// a GPU. Also the same for the whole frame, as after a palette change.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "frontends/desktop/scaler.h"
#include "kit/host.h"
#include "kit/kit.h"

namespace {

struct QuietHost final : kit::core::Host {
    void service() override {}
    void idle(int64_t deadline_ns) override { kit::core::advance_to(deadline_ns); }
    bool printer_write(std::string_view) override { return true; }
    kit::TimeOfDay time_of_day() override { return {}; }
    [[noreturn]] void end(int) override { std::abort(); }
};
QuietHost quiet_host;

void start_machine() {
    kit::core::start(quiet_host, kit::core::Settings{}, 0, nullptr);
    kit::set_display_type(kit::DisplayVga320x200x256);
    kit::display_mode(1);
    for (int y = 0; y < kit::ScreenHeight; y += 4)
        for (int x = 0; x < kit::ScreenWidth; x += 4) {
            kit::set_fill_style(0, (x * 7 + y * 3) % 256, 0);
            kit::draw_box(x, y, x + 3, y + 3, kit::BoxFill);
        }
}

constexpr int ViewWidth = 960, ViewHeight = 720;

void BM_SlideFrameToView(benchmark::State& state) {
    start_machine();
    kit::core::RgbaFrame frame;
    tessera::desktop::Scaler scaler;
    std::vector<uint32_t> view(static_cast<size_t>(ViewWidth) * ViewHeight);
    frame.update(nullptr);
    scaler.configure(frame.width(), frame.height(), ViewWidth, ViewHeight);
    scaler.update(frame.pixels(), {0, 0, frame.width(), frame.height()}, view.data(), ViewWidth);
    int x = 0, dx = 1;
    for (auto _ : state) {
        // About five steps of a slide between two frames, back and forth.
        for (int step = 0; step < 5; ++step, x += dx) {
            if (x == 0) dx = 1;
            if (x == 100) dx = -1;
            kit::move_block(x + 1, 66, x + 107, 132, 0, x + 1 + dx, 66, 0);
        }
        const kit::core::FrameArea area = frame.update(nullptr);
        benchmark::DoNotOptimize(
            scaler.update(frame.pixels(), {area.x, area.y, area.w, area.h}, view.data(), ViewWidth));
    }
}
BENCHMARK(BM_SlideFrameToView);

void BM_WholeFrameToView(benchmark::State& state) {
    start_machine();
    kit::core::RgbaFrame frame;
    tessera::desktop::Scaler scaler;
    std::vector<uint32_t> view(static_cast<size_t>(ViewWidth) * ViewHeight);
    scaler.configure(kit::ScreenWidth, kit::ScreenHeight, ViewWidth, ViewHeight);
    for (auto _ : state) {
        frame.invalidate();
        frame.update(nullptr);
        benchmark::DoNotOptimize(
            scaler.update(frame.pixels(), {0, 0, frame.width(), frame.height()}, view.data(), ViewWidth));
    }
    state.SetItemsProcessed(state.iterations() * ViewWidth * ViewHeight);
}
BENCHMARK(BM_WholeFrameToView);

}  // namespace
