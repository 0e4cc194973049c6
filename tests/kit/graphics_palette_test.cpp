// The two palettes, colour lookup, and the palette effects.
#include <array>

#include "graphics_fixture.h"
#include "kit/core/clock.h"

namespace {

using graphics_test::GraphicsTest;
using PaletteTest = GraphicsTest;

using Palette = std::array<uint8_t, 768>;

// Every one of the 256 entries gets the same colour, so individual entries can then be changed
// against that background.
Palette uniform(uint8_t r, uint8_t g, uint8_t b) {
    Palette p{};
    for (int i = 0; i < 256; ++i) p[i * 3] = r, p[i * 3 + 1] = g, p[i * 3 + 2] = b;
    return p;
}

void set_entry(Palette& p, int entry, uint8_t r, uint8_t g, uint8_t b) {
    p[entry * 3] = r, p[entry * 3 + 1] = g, p[entry * 3 + 2] = b;
}

// Takes a snapshot of the 768 bytes of the hardware DAC.
Palette dac() {
    Palette p;
    std::copy_n(kit::core::dac_palette(), 768, p.begin());
    return p;
}

// The distance is the sum of squared component differences. (25,25,25) is 3 * 5² = 75 from entry
// 30 and also 75 from entry 40.
TEST_F(PaletteTest, LookupFindsTheNearestEntryAndTheLowestOnATie) {
    Palette p = uniform(63, 0, 63);
    set_entry(p, 40, 20, 20, 20);
    set_entry(p, 30, 30, 30, 30);  // as far from (25,25,25) as entry 40
    set_entry(p, 200, 30, 30, 30);  // the same colour again, higher up
    set_entry(p, 7, 63, 63, 63);
    ASSERT_EQ(kit::set_palette(kit::PaletteVga256, p.data()), kit::Ok);
    struct Case {
        int r, g, b, expected;
    };
    // (21,20,20) is 1 from entry 40 but 81 + 100 + 100 from entry 30. (60,0,60) is 9 + 9 = 18 from
    // (63,0,63), first held by entry 0.
    const Case cases[] = {
        {25, 25, 25, 30},  // 30 and 40 tie at 75; the lower index wins
        {30, 30, 30, 30},  // exact, and before 200
        {21, 20, 20, 40},
        {63, 63, 63, 7},
        {60, 0, 60, 0},    // every entry but four holds (63,0,63): the first one
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::colour_lookup(kit::PaletteVga256, c.r, c.g, c.b), c.expected) << c.r << "," << c.g << "," << c.b;
}

TEST_F(PaletteTest, LookupUsesOnlyTheLowSixBitsOfEachComponent) {
    Palette p = uniform(0, 0, 0);
    set_entry(p, 1, 56, 4, 0);
    set_entry(p, 2, 4, 56, 0);
    ASSERT_EQ(kit::set_palette(kit::PaletteVga256, p.data()), kit::Ok);
    // -8 & 63 = 56, 68 & 63 = 4, 64 & 63 = 0 and 128 & 63 = 0, so out-of-range components wrap
    // instead of clamping.
    EXPECT_EQ(kit::colour_lookup(kit::PaletteVga256, -8, 68, 64), 1);   // looked up as (56, 4, 0)
    EXPECT_EQ(kit::colour_lookup(kit::PaletteVga256, 68, -8, 128), 2);  // (4, 56, 0)
    // Palette id 3 is refused.
    EXPECT_EQ(kit::colour_lookup(3, 0, 0, 0), kit::ErrArgument);
}

TEST_F(PaletteTest, SettingTheKitCopyLeavesTheHardwareAlone) {
    const Palette before = dac();
    const Palette red = uniform(63, 0, 0);
    // set_palette changes only the copy that colour_lookup searches. The DAC is compared unchanged
    // below.
    kit::set_palette(kit::PaletteVga256, red.data());
    EXPECT_EQ(dac(), before);
}

TEST_F(PaletteTest, DacWriteWaitsForTheRetraceAndIsPresented) {
    const Palette grey = uniform(30, 30, 30);
    // The clock starts 12345 ns into retrace period 10. After the write it lies in period 11, so
    // the write waited for the next retrace.
    kit::core::advance_to(kit::core::RetraceNs * 10 + 12345);
    const int presents = host.presents;
    ASSERT_EQ(kit::write_dac_palette(grey.data()), kit::Ok);
    EXPECT_EQ(kit::core::clock_ns() / kit::core::RetraceNs, 11);
    EXPECT_EQ(dac(), grey);
    // The delay gives the host a chance to present, which raises its presents count.
    kit::delay_ms(30);
    EXPECT_GT(host.presents, presents);
    Palette read{};
    ASSERT_EQ(kit::read_dac_palette(read.data()), kit::Ok);
    EXPECT_EQ(read, grey);
}

TEST_F(PaletteTest, GraphicsModeLoadsTheCardsOwnPalette) {
    const Palette black{};
    kit::write_dac_palette(black.data());
    // Entering graphics mode reloads the card's own palette, even though the DAC was just set to
    // black: entry 0 black, 15 white and 4 at (42,0,0).
    kit::display_mode(1);
    const Palette p = dac();
    EXPECT_EQ((std::array<uint8_t, 3>{p[0], p[1], p[2]}), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ((std::array<uint8_t, 3>{p[15 * 3], p[15 * 3 + 1], p[15 * 3 + 2]}), (std::array<uint8_t, 3>{63, 63, 63}));
    EXPECT_EQ((std::array<uint8_t, 3>{p[4 * 3], p[4 * 3 + 1], p[4 * 3 + 2]}), (std::array<uint8_t, 3>{42, 0, 0}));
}

// A palette with every component value 0..63 somewhere, and 63 itself.
Palette fade_target() {
    Palette p{};
    // 7 and 64 share no factor, so i = 0 to 63 already give every value, and i = 9 gives 63.
    for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>((i * 7) % 64);
    return p;
}

TEST_F(PaletteTest, FadeFromBlackEndsOnTheTargetAndLeavesItUnchanged) {
    // Each of these steps divides 64, so the last pass lands exactly on the target.
    for (int step : {1, 2, 4, 64}) {
        SCOPED_TRACE(step);
        const Palette target = fade_target();
        Palette copy = target;
        const Palette black{};
        kit::write_dac_palette(black.data());
        ASSERT_EQ(kit::fade_palette(copy.data(), 0, 256, step, kit::FadeFromBlack), kit::Ok);
        EXPECT_EQ(dac(), target);
        // The caller's target array must come back unmodified.
        EXPECT_EQ(copy, target);
    }
}

// Step 5 does not divide 64: twelve passes reach 60, so larger components
// stop short of their targets, as the pass count says.
TEST_F(PaletteTest, FadeStopsAfterSixtyFourDivStepPasses) {
    const Palette target = uniform(63, 10, 60);
    ASSERT_EQ(kit::fade_palette(target.data(), 0, 256, 5, kit::FadeFromBlack), kit::Ok);
    const Palette p = dac();
    // Entry 1 is checked. 64 / 5 = 12 passes reach at most 60, so 63 stops at 60 while 10 and 60
    // arrive.
    EXPECT_EQ((std::array<uint8_t, 3>{p[3], p[4], p[5]}), (std::array<uint8_t, 3>{60, 10, 60}));
}

TEST_F(PaletteTest, FadeOfARangeLeavesTheOtherEntries) {
    const Palette before = dac();
    const Palette target = uniform(50, 40, 30);
    // Start 10 and count 5 cover bytes 30 to 44.
    ASSERT_EQ(kit::fade_palette(target.data(), 10, 5, 2, kit::FadeFromBlack), kit::Ok);
    const Palette after = dac();
    for (int i = 0; i < 768; ++i) EXPECT_EQ(after[i], (i >= 30 && i < 45) ? target[i] : before[i]) << i;
    // 250 + 7 runs past entry 255. A step of 0 and an unknown mode 1002 are also refused.
    EXPECT_EQ(kit::fade_palette(target.data(), 250, 7, 2, kit::FadeFromBlack), kit::ErrArgument);
    EXPECT_EQ(kit::fade_palette(target.data(), 0, 256, 0, kit::FadeFromBlack), kit::ErrArgument);
    EXPECT_EQ(kit::fade_palette(target.data(), 0, 256, 2, 1002), kit::ErrArgument);
}

TEST_F(PaletteTest, RotationMovesColoursUpAndLeavesEntry255) {
    Palette p{};
    // Entry e is (e % 64, e / 64, 1), so every entry is distinct and any misplaced move shows.
    for (int e = 0; e < 256; ++e) set_entry(p, e, static_cast<uint8_t>(e % 64), static_cast<uint8_t>(e / 64), 1);
    const Palette original = p;
    const Palette before = dac();
    ASSERT_EQ(kit::rotate_palette(p.data(), 0, 255, 10), kit::Ok);
    for (int e = 0; e < 255; ++e) {
        // For example, entry 3 takes old entry 248.
        const int from = (e - 10 + 255) % 255;  // ten steps up, wrapping inside 0..254
        for (int c = 0; c < 3; ++c) ASSERT_EQ(p[e * 3 + c], original[from * 3 + c]) << e;
    }
    for (int c = 0; c < 3; ++c) EXPECT_EQ(p[255 * 3 + c], original[255 * 3 + c]);
    // The hardware holds the rotated range; entry 255 there was never written.
    const Palette shown = dac();
    for (int i = 0; i < 255 * 3; ++i) ASSERT_EQ(shown[i], p[i]) << i;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(shown[255 * 3 + c], before[255 * 3 + c]);
    // Entry 255 of p has red 63. This check shows the DAC's old red differs, so the equality above
    // is meaningful.
    EXPECT_NE(shown[255 * 3], p[255 * 3]);  // so the check above can tell
}

TEST_F(PaletteTest, RotationWritesOnlyItsRange) {
    const Palette before = dac();
    Palette p = uniform(1, 2, 3);
    set_entry(p, 21, 40, 41, 42);
    // Entries 20 to 22 rotate by one: 21 goes to 22 and 22 wraps round to 20.
    ASSERT_EQ(kit::rotate_palette(p.data(), 20, 3, 1), kit::Ok);
    const Palette after = dac();
    for (int e = 0; e < 256; ++e) {
        if (e >= 20 && e < 23) continue;
        for (int c = 0; c < 3; ++c) ASSERT_EQ(after[e * 3 + c], before[e * 3 + c]) << e;
    }
    EXPECT_EQ(after[22 * 3], 40);  // 21 moved up to 22
}

}  // namespace
