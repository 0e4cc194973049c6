// The message box and the two marquees: what each draws where, the one-pixel
// steps with their pauses, the character fed in after each eighth step, the
// event that ends them left in the queue, the screen given back, and the
// victory's sounds, palette flourish and "Thanks!".
#include "widgets/message_box.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "media/assets.h"
#include "menu_fixture.h"
#include "kit/core/clock.h"

namespace menu_test {
namespace {

constexpr int64_t Ms = kit::core::NsPerMs;
using Palette = std::array<uint8_t, 768>;

Palette Dac_Now() {
    Palette dac{};
    std::copy(kit::core::frame().dac, kit::core::frame().dac + 768, dac.begin());
    return dac;
}

class MessageBoxTest : public MenuTest {
protected:
    void Click_At(int64_t ns, int x = 160, int y = 150) {
        host.at(ns, [x, y] {
            kit::core::inject_mouse_move(x, y);
            kit::core::inject_mouse_buttons(1);
            kit::core::inject_mouse_buttons(0);
        });
    }
    // Starts the handler the event loop installs, so presses are queued.
    void Take_Input() {
        kit::event_handler(0x800A);
        kit::cursor_tracking(1);
    }
    // The screen as it was when the clock first passed `ns` during `call`.
    Screen Screen_During(int64_t ns, const std::function<void()>& call) {
        std::optional<Screen> seen;
        host.watcher = [&] {
            if (!seen && kit::core::clock_ns() >= ns) seen = Screen_Now();
        };
        call();
        host.watcher = nullptr;
        EXPECT_TRUE(seen.has_value()) << "the call ended before the moment to look";
        return seen.value_or(Screen{});
    }
    // Pixels of `colour` in the rectangle, inclusive.
    static int Count(const Screen& s, int x1, int y1, int x2, int y2, int colour) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += Pixel(s, x, y) == colour;
        return n;
    }
};

TEST_F(MessageBoxTest, AMessageStaysCentredUntilAnEventThenTheScreenComesBack) {
    const struct {
        const char* message;
    } cases[] = {{"No Game In Progress"}, {"NOT ENOUGH MEMORY"}, {"A"}, {"12345678901234567890123456789012345678"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Start_Machine();
        Take_Input();
        const Screen before = Screen_Now();
        const int64_t start = kit::core::clock_ns();
        Click_At(start + 1000 * Ms);
        const Screen shown = Screen_During(start + 500 * Ms, [&] { Show_Message(c.message); });

        const int length = static_cast<int>(std::string(c.message).size());
        const int tx = 160 - 4 * length;
        const int x1 = tx - 8, x2 = tx + 8 * length + 8;
        EXPECT_EQ(x1 + x2, 2 * 160) << "centred on column 160";
        // The raised box's black outline; the picture on either side. The
        // longest message that fits starts at column 0 and loses its right
        // edge to the screen's.
        EXPECT_EQ(Pixel(shown, x1, 85), Black);
        if (x2 <= 319) {
            EXPECT_EQ(Pixel(shown, x2, 105), Black);
        }
        if (x1 >= 1) {
            EXPECT_EQ(Pixel(shown, x1 - 1, 95), Pixel(before, x1 - 1, 95)) << "left of the box";
        }
        if (x2 <= 318) {
            EXPECT_EQ(Pixel(shown, x2 + 1, 95), Pixel(before, x2 + 1, 95)) << "right of the box";
        }
        // The text in the box's dark shade, on rows 92..99 from tx on.
        EXPECT_GT(Count(shown, tx, 92, tx + 8 * length - 1, 99, Dark), 0);
        EXPECT_EQ(Count(shown, x1 + 3, 88, tx - 1, 102, Dark), 0) << "ink left of the text";
        EXPECT_EQ(Count(shown, x1 + 3, 88, x2 - 3, 91, Dark), 0) << "ink above the text";

        EXPECT_EQ(Screen_Now(), before);
        EXPECT_EQ(kit::core::event_queue_count(), 1) << "the click stays for the event loop";
        EXPECT_GE(kit::core::clock_ns(), start + 1000 * Ms);
    }
}

TEST_F(MessageBoxTest, AQueuedEventClosesTheMessageRightAfterItIsDrawn) {
    Take_Input();
    const Screen before = Screen_Now();
    kit::core::inject_key(0x011B);
    const int64_t start = kit::core::clock_ns();
    std::optional<Screen> drawn;
    host.watcher = [&] {
        if (!drawn && Pixel_Now(160 - 4 * 17 - 8, 85) == Black) drawn = Screen_Now();
    };
    Show_Message("NOT ENOUGH MEMORY");
    host.watcher = nullptr;
    EXPECT_TRUE(drawn.has_value()) << "the box was never drawn";
    EXPECT_LT(kit::core::clock_ns() - start, 200 * Ms);
    EXPECT_EQ(Screen_Now(), before);
    // The key reaches the queue at the next timer tick and stays there.
    EXPECT_EQ(kit::core::event_queue_count(), 1);
}

TEST_F(MessageBoxTest, WithoutASaveAreaTheBoxIsDrawnAndStays) {
    settings.free_conventional = 0;
    settings.free_ems = settings.free_xms = settings.free_disk = -1;
    Start_Machine();
    Take_Input();
    kit::core::inject_key(0x011B);
    Show_Message("Disk Write Error");
    EXPECT_EQ(Pixel_Now(160 - 4 * 16 - 8, 85), Black) << "the box stays on the screen";
    EXPECT_EQ(kit::core::event_queue_count(), 1);
}

TEST_F(MessageBoxTest, ATooLongMessageIsClippedAtTheScreenEdges) {
    Take_Input();
    kit::core::inject_key(0x011B);
    Show_Message(PString(std::string(60, 'W')));  // 60 characters: the box would start at x = -88
    EXPECT_EQ(kit::core::event_queue_count(), 1) << "the game goes on";
}

TEST_F(MessageBoxTest, TheAboutNoticeIsTwoHundredAndFourCharactersEndingInFiveSpaces) {
    EXPECT_EQ(AboutNotice.length(), 204);
    EXPECT_EQ(AboutNotice.view().substr(199), "     ");
    EXPECT_EQ(AboutNotice.view().substr(0, 8), "Tessera ");
}

// Each step moves the inside of the box one pixel left, 5 ms apart; the first
// character lands at (298, 92) after eight steps; a cycle that saw an event
// finishes, and the About box goes away with the event still queued.
TEST_F(MessageBoxTest, AboutScrollsOnePixelAStepAndEndsAfterTheCycleThatSawTheEvent) {
    Take_Input();
    const Screen before = Screen_Now();
    const int64_t start = kit::core::clock_ns();
    // During the third cycle (each is eight steps of at least 5 ms).
    Click_At(start + 100 * Ms);
    std::vector<int64_t> move_times;
    std::optional<Screen> after_first_cycle;
    host.watcher = [&] {
        if (host.block_moves.size() > move_times.size()) {
            move_times.push_back(kit::core::clock_ns());
            if (move_times.size() == 9) after_first_cycle = Screen_Now();
        }
    };
    Show_About();
    host.watcher = nullptr;

    ASSERT_FALSE(host.block_moves.empty());
    EXPECT_EQ(host.block_moves.size() % 8, 0u) << "a cycle was cut short";
    const int64_t cycles = static_cast<int64_t>(host.block_moves.size()) / 8;
    const int64_t seen_in = (100 * Ms) / (8 * 5 * Ms);  // the click fell in this cycle or the next
    EXPECT_LE(cycles, seen_in + 2);
    for (const auto& m : host.block_moves) {
        EXPECT_EQ((std::array{m.x1, m.y1, m.x2, m.y2, m.dx, m.dy}), (std::array{14, 88, 306, 102, 13, 88}));
    }
    for (size_t i = 1; i < move_times.size(); ++i) EXPECT_GE(move_times[i] - move_times[i - 1], 5 * Ms);

    // After one cycle and one more step the first character's ink sits in
    // columns 297..304 and nowhere else in the box.
    ASSERT_TRUE(after_first_cycle.has_value());
    EXPECT_GT(Count(*after_first_cycle, 297, 92, 304, 99, Dark), 0);
    EXPECT_EQ(Count(*after_first_cycle, 13, 88, 296, 102, Dark), 0);

    EXPECT_EQ(Screen_Now(), before);
    EXPECT_EQ(kit::core::event_queue_count(), 1);
}

TEST_F(MessageBoxTest, AnEventQueuedBeforeAboutEndsItAfterItsFirstCycle) {
    Take_Input();
    kit::core::inject_mouse_move(100, 17);
    kit::core::inject_mouse_buttons(1);
    kit::core::inject_mouse_buttons(0);
    Show_About();
    EXPECT_EQ(host.block_moves.size(), 8u);
    EXPECT_EQ(kit::core::event_queue_count(), 1);
}

class VictoryTest : public MessageBoxTest {
protected:
    void SetUp() override {
        MessageBoxTest::SetUp();
        settings.sound_present = true;
        Start_Machine();
        Init_Sound();
        ASSERT_TRUE(SoundAvailable);
        Take_Input();
    }
    static uint8_t Code_Of(uint32_t image_size) {
        for (uint8_t k = 1; k <= 7; ++k)
            if (SoundTable[k].Size == image_size) return k;
        return 0;
    }
};

// Bells, the picture with its colours turned ten entries (each step shown,
// entry 255 left alone), the fanfare, white text scrolling until a click,
// then "Thanks!" in the emptied box and the falling cadence heard to its end.
TEST_F(VictoryTest, TheWholeSequence) {
    std::vector<Palette> dacs;
    std::optional<Screen> scrolling;
    int64_t click_at = INT64_MAX;
    host.watcher = [&] {
        const Palette dac = Dac_Now();
        if (dacs.empty() || dacs.back() != dac) dacs.push_back(dac);
        // Once the fanfare is over and the text has scrolled a while, click
        // (a click during the fanfare leaves the cadence queued for later).
        const bool fanfare_over = host.sounds.size() == 2 && host.sounds[1].end_ns >= 0;
        if (click_at == INT64_MAX && fanfare_over && host.block_moves.size() % 8 == 1) {
            scrolling = Screen_Now();
            click_at = kit::core::clock_ns();
            Click_At(click_at + 1);
        }
    };
    // Anything typed before the text starts is dropped.
    kit::core::inject_key(0x011B);
    Play_Victory();
    host.watcher = nullptr;

    std::vector<uint8_t> codes;
    for (const auto& s : host.sounds) codes.push_back(Code_Of(s.image_size));
    EXPECT_EQ(codes, (std::vector<uint8_t>{1, 5, 4}));
    ASSERT_EQ(host.sounds.size(), 3u);
    EXPECT_GE(kit::core::clock_ns(), host.sounds[2].end_ns) << "returns after the last sound";
    EXPECT_GE(host.sounds[1].start_ns, host.sounds[0].end_ns) << "the fanfare waits for the bells";

    // The true palette, then ten rotations of it, then the true one again.
    ASSERT_FALSE(dacs.empty());
    const Palette truth = dacs.back();
    const auto rotation = std::find(dacs.begin(), dacs.end(), truth) + 1;
    ASSERT_LT(rotation, dacs.end());
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        ASSERT_LT(rotation + (k - 1), dacs.end());
        const Palette& step = *(rotation + (k - 1));
        for (int i = 0; i < 255; ++i)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(step[i * 3 + c], truth[((i - k + 255 * 10) % 255) * 3 + c]);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(step[255 * 3 + c], truth[255 * 3 + c]);
    }

    // The scroll in white, 8 x 16: ink on rows 92..107, inside the box.
    ASSERT_TRUE(scrolling.has_value());
    EXPECT_GT(Count(*scrolling, 13, 92, 306, 107, WhiteIndex), 0);
    EXPECT_EQ(Count(*scrolling, 13, 83, 306, 91, WhiteIndex), 0);
    for (const auto& m : host.block_moves)
        EXPECT_EQ((std::array{m.x1, m.y1, m.x2, m.y2, m.dx, m.dy}), (std::array{14, 83, 306, 115, 13, 83}));
    EXPECT_EQ(host.block_moves.size() % 8, 0u);
    EXPECT_LE(kit::core::clock_ns() - click_at, 2 * 8 * 6 * Ms + host.sounds[2].end_ns - host.sounds[2].start_ns)
        << "the cycle after the click's must be the last";

    // "Thanks!": seven 8 x 16 cells from column 131, in the box's dark shade,
    // nothing else in the box; the box stays.
    const Screen end = Screen_Now();
    const int dark = kit::colour_lookup(PaletteType, 17, 17, 17);
    EXPECT_GT(Count(end, 131, 92, 131 + 55, 107, dark), 0);
    EXPECT_EQ(Count(end, 13, 83, 130, 115, WhiteIndex), 0);
    EXPECT_EQ(Count(end, 187, 83, 306, 115, WhiteIndex), 0);
    EXPECT_EQ(kit::core::event_queue_count(), 1) << "the click is still queued";
}

}  // namespace
}  // namespace menu_test
