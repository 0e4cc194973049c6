// Pictures and the palette: what is on the screen, what the hardware shows,
// and the interface colours looked up against it.
#include "media/pictures.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/exit_handler.h"
#include "app/startup.h"
#include "frame_machine.h"
#include "media/assets.h"
#include "shared/globals.h"

namespace {

using frame_test::Hardware_Palette;
using frame_test::Palette;
using frame_test::Screen;

class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_test::Start_Graphics(host);
        kit::select_kit_cursor(1);
        kit::mouse_init();
        kit::cursor_show(1);
    }

    // The palette of a picture as the kit reads it from the file.
    static Palette Palette_Of(int picture) {
        Palette palette{};
        const AssetRef& asset = PictureTable[picture];
        EXPECT_EQ(kit::pcx_palette(DisplayType, asset.Address, asset.Size, palette.data()), 0);
        return palette;
    }

    test::TestHost host;
};

TEST_F(PicturesTest, ShowPictureBringsItsOwnPalette) {
    PictureIndex = 1;
    Show_Picture();
    const Palette earth = Palette_Of(1);
    EXPECT_EQ(PaletteBuffer, earth);
    EXPECT_EQ(Hardware_Palette(), earth);
    // Earth holds black, grey and white exactly at 0, 2 and 255.
    EXPECT_EQ(BlackIndex, 0);
    EXPECT_EQ(GreyIndex, 2);
    EXPECT_EQ(WhiteIndex, 255);
    EXPECT_EQ(CurrentProc.view(), "Procedure Set_Palette_From_Black");
    EXPECT_EQ(kit::core::cursor_hide_counter(), 0);
}

// A host that notes every frame it is given: what the screen held and what
// the hardware palette showed at that retrace.
class RecordingHost : public test::TestHost {
public:
    struct Shown {
        std::vector<uint8_t> screen;
        Palette dac;
    };
    std::vector<Shown> frames;
    void present() override { frames.push_back({Screen(), Hardware_Palette()}); }
};

// A picture is never seen in another picture's colours: every frame shown
// while Show_Picture changes Earth into Rocks is the old picture in its own
// palette, anything on a black palette, or the new picture in its own.
TEST(ShowPictureFramesTest, NoPictureIsSeenInAnotherPalette) {
    RecordingHost host;
    frame_test::Start_Graphics(host);
    PictureIndex = 1;
    Show_Picture();
    const std::vector<uint8_t> earth_screen = Screen();
    const Palette earth_palette = Hardware_Palette();

    host.frames.clear();
    PictureIndex = 2;
    Show_Picture();
    kit::delay_ms(100);
    const std::vector<uint8_t> rocks_screen = Screen();
    const Palette rocks_palette = Hardware_Palette();
    ASSERT_NE(rocks_screen, earth_screen);
    ASSERT_NE(rocks_palette, earth_palette);

    ASSERT_FALSE(host.frames.empty());
    for (size_t i = 0; i < host.frames.size(); ++i) {
        const RecordingHost::Shown& f = host.frames[i];
        const bool black = f.dac == Palette{};
        const bool old_picture = f.screen == earth_screen && f.dac == earth_palette;
        const bool new_picture = f.screen == rocks_screen && f.dac == rocks_palette;
        EXPECT_TRUE(black || old_picture || new_picture) << "frame " << i;
    }
    EXPECT_EQ(host.frames.back().dac, rocks_palette);
}

TEST_F(PicturesTest, SamePictureTwiceGivesTheSameIndices) {
    for (uint8_t picture : {2, 3}) {
        PictureIndex = picture;
        Show_Picture();
        const int16_t black = BlackIndex, grey = GreyIndex, white = WhiteIndex;
        const std::vector<uint8_t> screen = Screen();
        Show_Picture();
        EXPECT_EQ(BlackIndex, black);
        EXPECT_EQ(GreyIndex, grey);
        EXPECT_EQ(WhiteIndex, white);
        EXPECT_EQ(Screen(), screen);
    }
}

// An index that names no picture draws nothing and reads no palette: the
// screen keeps its pixels, the palette already in PaletteBuffer is
// programmed again, and the colours are looked up in it.
TEST_F(PicturesTest, IndexOutsideTheTableKeepsTheScreen) {
    PictureIndex = 1;
    Show_Picture();
    const std::vector<uint8_t> screen = Screen();

    // A palette of the program's own (as the victory sequence leaves one),
    // with black, grey and white at entries no picture uses for them.
    Palette own = frame_test::Palette_With({{40, 0, 0, 0}, {41, 25, 25, 25}, {42, 63, 63, 63}});
    PaletteBuffer = own;

    for (uint8_t picture : {4, 200, 255}) {
        kit::write_dac_palette(Palette_Of(1).data());
        PictureIndex = picture;
        Show_Picture();
        EXPECT_EQ(Screen(), screen) << "picture " << int(picture);
        EXPECT_EQ(PaletteBuffer, own);
        EXPECT_EQ(Hardware_Palette(), own);
        EXPECT_EQ(BlackIndex, 40);
        EXPECT_EQ(GreyIndex, 41);
        EXPECT_EQ(WhiteIndex, 42);
        EXPECT_EQ(kit::colour_lookup(PaletteType, 25, 25, 25), 41) << "the kit's palette copy was not set";
    }
}

TEST_F(PicturesTest, BlackThenFromBlackRestoresTheScreen) {
    PictureIndex = 2;
    Show_Picture();
    const Palette shown = Hardware_Palette();
    Set_Palette_To_Black();
    EXPECT_EQ(Hardware_Palette(), Palette{});
    EXPECT_EQ(PaletteBuffer, shown);
    EXPECT_EQ(CurrentProc.view(), "Procedure Set_Palette_To_Black");
    Set_Palette_From_Black();
    EXPECT_EQ(Hardware_Palette(), shown);
}

TEST_F(PicturesTest, InitDisplayDrawsTheTitleBehindBlack) {
    // Values other than the title's own entries, so that the lookups show,
    // and the cursor shows that the mouse was started before them.
    BlackIndex = 5;
    GreyIndex = 6;
    WhiteIndex = 37;
    Init_Display(Init_Mouse);
    EXPECT_EQ(Hardware_Palette(), Palette{}) << "the title must stay invisible";
    EXPECT_EQ(PaletteBuffer, Palette_Of(0));
    EXPECT_EQ(BlackIndex, 0);
    EXPECT_EQ(GreyIndex, 2);
    EXPECT_EQ(WhiteIndex, 255);
    EXPECT_EQ(kit::colour_lookup(PaletteType, 25, 25, 25), 2) << "the kit's palette copy is not the title's";
    EXPECT_EQ(kit::core::frame().cursor_colour, 37);
    EXPECT_TRUE(kit::core::frame().cursor_visible);

    // The screen holds the title: the same pixels the kit decodes from it.
    const std::vector<uint8_t> title = Screen();
    frame_test::Fill_Screen(7);
    kit::display_pcx(PictureTable[0].Address, PictureTable[0].Size, 0, 0, 0);
    EXPECT_EQ(Screen(), title);
}

// The fade ends with the hardware showing PaletteBuffer entry for entry,
// whatever the odd components, and leaves the buffer as it was.
TEST_F(PicturesTest, FadeEndsOnPaletteBuffer) {
    Palette target{};
    for (int i = 0; i < 768; ++i) target[i] = static_cast<uint8_t>((i * 7 + 1) % 64);
    PaletteBuffer = target;
    Set_Palette_To_Black();
    Fade_Palette_From_Black(2);
    EXPECT_EQ(Hardware_Palette(), target);
    EXPECT_EQ(PaletteBuffer, target);
    EXPECT_EQ(CurrentProc.view(), "Procedure Fade_Palette_From_Black");
    // The kit's palette copy is the buffer too: every colour of it is found.
    for (int entry : {0, 1, 100, 255}) {
        const int found =
            kit::colour_lookup(PaletteType, target[3 * entry], target[3 * entry + 1], target[3 * entry + 2]);
        EXPECT_EQ(target[3 * found], target[3 * entry]);
        EXPECT_EQ(target[3 * found + 1], target[3 * entry + 1]);
        EXPECT_EQ(target[3 * found + 2], target[3 * entry + 2]);
    }
}

// The other display types fade only their own colours: 2 for type 6, 16 for
// type 7; the rest of the hardware palette stays as it was.
TEST_F(PicturesTest, FadeCoversTheColoursOfTheDisplayType) {
    struct Case {
        int16_t display_type;
        int colours;
    };
    Palette target{};
    for (int i = 0; i < 768; ++i) target[i] = static_cast<uint8_t>(1 + i % 63);
    for (const Case c : {Case{6, 2}, Case{7, 16}, Case{8, 256}}) {
        DisplayType = c.display_type;
        PaletteBuffer = target;
        Set_Palette_To_Black();
        Fade_Palette_From_Black(2);
        const Palette shown = Hardware_Palette();
        for (int i = 0; i < 768; ++i)
            ASSERT_EQ(shown[i], i < 3 * c.colours ? target[i] : 0) << "type " << c.display_type << " byte " << i;
    }
}

TEST_F(PicturesTest, FadeRefusesAnUnknownDisplayType) {
    DisplayType = 5;
    SavedExitProc = nullptr;
    int code = -1;
    try {
        Fade_Palette_From_Black(2);
    } catch (const test::ProgramEnded& ended) {
        code = ended.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(ErrorMessage.view(), "Error: Unsupported display type.");
}

}  // namespace
