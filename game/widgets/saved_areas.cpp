// Boxes drawn over the picture with the screen under them kept in an
// off-screen buffer, and put back. The buffers go wherever the machine has
// room: conventional memory first, then EMS, then XMS, then a swap file.
#include "widgets/saved_areas.h"

#include "shared/globals.h"

int Get_MemAvail_Type(int16_t display_type, int16_t width, int16_t height, kit::MemoryKind& kind) {
    CurrentProc = "Function Get_MemAvail_Type";
    // All figures are signed 32-bit: a kind that reports a negative amount is
    // unusable and so never "has room".
    const int32_t need = kit::virtual_buffer_size(display_type, width, height);

    kind = kit::Conventional;
    int32_t avail = kit::free_memory(kit::Conventional);

    if (need > avail && kit::ems_test() == 0) {
        kind = kit::Ems;
        avail = kit::free_memory(kit::Ems);
    }
    // The XMS bookkeeping is started only once a driver has answered.
    if (need > avail && kit::xms_test() == 0 && kit::xms_startup(0) == 0) {
        kind = kit::Xms;
        avail = kit::free_memory(kit::Xms);
    }
    // The swap file goes in the current drive and directory.
    if (need > avail && kit::disk_swap_startup("", 0) == 0) {
        kind = kit::Disk;
        avail = kit::free_memory(kit::Disk);
    }

    return need > avail ? NoMemoryKindFits : 0;
}

int Make_Virtual_Buffer(int16_t display_type, int16_t width, int16_t height, kit::VirtualBuffer& buffer) {
    CurrentProc = "Function Make_Virtual_Buffer";
    // Callers pass the difference of two inclusive corners; the buffer needs
    // one pixel more each way.
    const auto pixels_wide = static_cast<int16_t>(width + 1);
    const auto pixels_high = static_cast<int16_t>(height + 1);

    kit::MemoryKind kind = kit::Conventional;
    int result = Get_MemAvail_Type(display_type, pixels_wide, pixels_high, kind);
    if (result == 0) result = kit::create_virtual_buffer(kind, buffer, display_type, pixels_wide, pixels_high);
    return result;
}

namespace {

// Saving and restoring work on the screen itself; with drawing redirected the
// copy would pair the wrong pixels, so the program stops instead.
void Refuse_While_Drawing_To_Buffer() {
    if (kit::drawing_to_buffer() != 0) {
        ErrorMessage = "Internal Error: This Proc. can not work with virt. buffs.";
        kit::halt(1);
    }
}

}  // namespace

void Draw_Box_ND(int16_t x1, int16_t y1, int16_t x2, int16_t y2, kit::VirtualBuffer& buffer, const BoxColour& c) {
    const BoxColour colour = c;
    CurrentProc = "Procedure Draw_Box_ND";
    Refuse_While_Drawing_To_Buffer();

    // Without a buffer the box is still drawn; it just cannot be taken away
    // cleanly later. The kit refuses the copy into the invalid buffer.
    if (Make_Virtual_Buffer(DisplayType, static_cast<int16_t>(x2 - x1), static_cast<int16_t>(y2 - y1), buffer) != 0)
        ErrorMessage = "Error creating virtual buffer.";

    kit::cursor_show(0);
    kit::screen_to_buffer(buffer, x1, y1, x2, y2, 0);
    kit::cursor_show(1);

    DrawBox_Out(x1, y1, x2, y2, colour);
}

void UnDrawBox_ND(int16_t x, int16_t y, kit::VirtualBuffer& buffer) {
    CurrentProc = "Procedure UnDrawBox_ND";
    Refuse_While_Drawing_To_Buffer();

    kit::cursor_show(0);
    kit::buffer_to_screen(buffer, 0, x, y, 0);
    kit::cursor_show(1);

    // A buffer that was never made cannot be released; play goes on.
    if (kit::free_virtual_buffer(buffer) != 0) ErrorMessage = "Error while removing menu.";
}
