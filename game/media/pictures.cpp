// Pictures on the screen and everything about the palette.
//
// The kit keeps two palettes: the hardware palette, which is what the screen
// shows, and its own copy, which colour lookups search. Pictures are drawn
// only while the hardware palette is black, so no picture is ever seen in
// another picture's colours.
#include "media/pictures.h"

#include "media/assets.h"
#include "kit/kit.h"
#include "shared/globals.h"

std::array<uint8_t, 768> PaletteBuffer{};
int16_t BlackIndex = 0;
int16_t GreyIndex = 0;
int16_t WhiteIndex = 0;

namespace {

constexpr uint8_t LastPictureIndex = 3;

// Menus, boxes and board lines need colours the current palette holds.
void Look_Up_Interface_Colours() {
    GreyIndex = static_cast<int16_t>(kit::colour_lookup(PaletteType, 25, 25, 25));
    WhiteIndex = static_cast<int16_t>(kit::colour_lookup(PaletteType, 63, 63, 63));
    BlackIndex = static_cast<int16_t>(kit::colour_lookup(PaletteType, 0, 0, 0));
}

}  // namespace

namespace {

// A front end's replacements, by picture index; Address null: the built-in one.
std::array<AssetRef, 4> Replacements{};

}  // namespace

void Reset_Picture_Globals() {
    PaletteBuffer.fill(0);
    BlackIndex = 0;
    GreyIndex = 2;
    WhiteIndex = 255;
    Replacements.fill(AssetRef{nullptr, 0});
}

AssetRef Picture_Asset(uint8_t index) {
    if (index >= PictureTable.size()) return AssetRef{nullptr, 0};
    return Replacements[index].Address != nullptr ? Replacements[index] : PictureTable[index];
}

void Replace_Picture_Asset(uint8_t index, const uint8_t* file, uint16_t size) {
    if (index < 1 || index > LastPictureIndex) return;
    Replacements[index] = file != nullptr ? AssetRef{file, size} : AssetRef{nullptr, 0};
}

void Set_Palette_To_Black() {
    CurrentProc = "Procedure Set_Palette_To_Black";
    const std::array<uint8_t, 768> black{};
    kit::write_dac_palette(black.data());
}

void Set_Palette_From_Black() {
    CurrentProc = "Procedure Set_Palette_From_Black";
    kit::write_dac_palette(PaletteBuffer.data());
    kit::set_palette(PaletteType, PaletteBuffer.data());
}

void Fade_Palette_From_Black(int16_t step) {
    CurrentProc = "Procedure Fade_Palette_From_Black";
    int colours = 0;
    switch (DisplayType) {
        case 6: colours = 2; break;
        case 7: colours = 16; break;
        case 8: colours = 256; break;
        default:
            ErrorMessage = "Error: Unsupported display type.";
            kit::halt(1);
    }
    kit::fade_palette(PaletteBuffer.data(), 0, colours, step, kit::FadeFromBlack);
    kit::set_palette(PaletteType, PaletteBuffer.data());
}

void Init_Display(void (*init_mouse)()) {
    kit::set_display_type(DisplayType);
    kit::display_mode(1);
    init_mouse();
    // The title is drawn behind a black palette; the start-up fades it in
    // once the menu bar is on it.
    Set_Palette_To_Black();
    const AssetRef title = Picture_Asset(0);
    kit::pcx_palette(DisplayType, title.Address, title.Size, PaletteBuffer.data());
    kit::set_palette(PaletteType, PaletteBuffer.data());
    Look_Up_Interface_Colours();
    kit::cursor_show(0);
    kit::display_pcx(title.Address, title.Size, 0, 0, 0);
    kit::cursor_show(1);
}

void Show_Picture() {
    Set_Palette_To_Black();
    // Another index names no picture: the screen keeps its pixels and the
    // palette already in PaletteBuffer comes back.
    const bool known_picture = PictureIndex <= LastPictureIndex;
    if (known_picture) {
        const AssetRef picture = Picture_Asset(PictureIndex);
        kit::pcx_palette(DisplayType, picture.Address, picture.Size, PaletteBuffer.data());
    }
    kit::cursor_show(0);
    if (known_picture) {
        const AssetRef picture = Picture_Asset(PictureIndex);
        kit::display_pcx(picture.Address, picture.Size, 0, 0, 0);
    }
    Set_Palette_From_Black();
    Look_Up_Interface_Colours();
    kit::cursor_show(1);
}
