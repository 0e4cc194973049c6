// The whole program played through, with a front end's copy of the frame
// brought up to date a piece at a time at every frame the machine presents:
// the title's fade, the menus, a game's shuffle and slides, the closing
// screen. Every copy must equal a full render, so no way the program has of
// drawing escapes the changed areas the machine reports.
#include <gtest/gtest.h>

#include <vector>

#include "app/tessera.h"
#include "kit/host.h"
#include "kit/kit.h"
#include "test_host.h"

namespace {

constexpr int64_t Ms = 1'000'000;

struct CheckingHost : test::TestHost {
    kit::core::RgbaFrame frame;
    std::vector<uint32_t> full = std::vector<uint32_t>(640 * 400);
    int checked = 0, partial = 0, unlike = 0;

    void present() override {
        TestHost::present();
        const kit::core::FrameArea area = frame.update(nullptr);
        int width = 0, height = 0;
        kit::core::render_rgba(full.data(), width, height);
        ++checked;
        partial += !area.empty() && area.w * area.h < width * height;
        const auto count = static_cast<size_t>(width) * height;
        if (frame.width() != width || frame.height() != height ||
            !std::equal(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(count), frame.pixels())) {
            if (++unlike <= 3) ADD_FAILURE() << "the frame at " << kit::core::clock_ns() / Ms << " ms is unlike a full render";
        }
    }
};

void click(CheckingHost& host, int64_t ms, int x, int y) {
    host.at(ms * Ms, [x, y] {
        kit::core::inject_mouse_move(x, y);
        kit::core::inject_mouse_buttons(1);
        kit::core::inject_mouse_buttons(0);
    });
}

TEST(FrameUpdates, EveryFrameOfAPlayedGameEqualsAFullRender) {
    CheckingHost host;
    const char* const argv[] = {"tessera"};
    kit::core::start(host, kit::core::Settings{}, 1, argv);
    click(host, 2000, 260, 17);  // GO!: the first Easy shuffle of every run, and a slide
    // The pointer wanders with the cursor shown, over the board and the bar.
    for (int step = 0; step < 20; ++step)
        host.at((4000 + step * 40) * Ms, [step] { kit::core::inject_mouse_move(10 + step * 15, 5 + step * 9); });
    // The clicks (column, row) that solve that board.
    const int solution[][2] = {{2, 1}, {2, 2}, {2, 3}, {1, 3}, {1, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {1, 3},
                               {2, 3}, {2, 2}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}, {2, 2}, {3, 2}, {3, 3}};
    int64_t ms = 5000;
    for (const auto& cell : solution) {
        click(host, ms, (cell[0] - 1) * 106 + 53, (cell[1] - 1) * 66 + 33);
        ms += 1000;
    }
    // A click ends the victory text; a key answers the closing screen.
    click(host, ms + 5000, 160, 150);
    host.at((ms + 10000) * Ms, [] { kit::core::inject_key(0x316E); });  // "n"
    int code = -1;
    try {
        Tessera_Main();
    } catch (const test::ProgramEnded& ended) {
        code = ended.code;
    } catch (const test::Stalled& stalled) {
        ADD_FAILURE() << "the game waited at " << stalled.clock_ns / Ms << " ms: not solved?";
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(host.unlike, 0);
    // Enough frames to have seen the whole run, most of them partial.
    EXPECT_GT(host.checked, 500);
    EXPECT_GT(host.partial, host.checked / 2);
}

}  // namespace
