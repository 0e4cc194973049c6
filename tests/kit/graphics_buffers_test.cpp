// Off-screen buffers: memory kinds and their free figures, the gates the
// chooser walks through, copies to and from the screen, and refusals of
// records that do not name a live buffer.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "graphics_fixture.h"

namespace {

using graphics_test::GraphicsTest;
using BuffersTest = GraphicsTest;

constexpr int16_t Vga = kit::DisplayVga320x200x256;

TEST_F(BuffersTest, SizeRoundsRowsUpToWholeWords) {
    EXPECT_EQ(kit::virtual_buffer_size(Vga, 320, 200), 64000);
    EXPECT_EQ(kit::virtual_buffer_size(Vga, 107, 67), 108 * 67);
    EXPECT_EQ(kit::virtual_buffer_size(Vga, 1, 1), 2);
    EXPECT_LT(kit::virtual_buffer_size(Vga, 0, 5), 0);
    EXPECT_LT(kit::virtual_buffer_size(Vga, 5, 40000), 0);
}

// Saved at a corner and put back there, every pixel of the rectangle returns,
// its corners included, and nothing around it changes.
TEST_F(BuffersTest, SaveAndRestoreRoundTripsEveryPixel) {
    paint_gradient();
    const std::vector<uint8_t> original = screen_copy();
    kit::VirtualBuffer saved;
    ASSERT_EQ(kit::create_virtual_buffer(kit::Conventional, saved, Vga, 41, 17), kit::Ok);
    ASSERT_EQ(kit::screen_to_buffer(saved, 100, 60, 140, 76, 0), kit::Ok);
    kit::set_fill_style(0, 250, 0);
    kit::draw_box(90, 50, 150, 90, kit::BoxFill);
    ASSERT_EQ(kit::buffer_to_screen(saved, 0, 100, 60, 0), kit::Ok);
    for (int y = 50; y <= 90; ++y)
        for (int x = 90; x <= 150; ++x) {
            const bool restored = x >= 100 && x <= 140 && y >= 60 && y <= 76;
            EXPECT_EQ(pixel(x, y), restored ? original[y * kit::ScreenWidth + x] : 250) << x << "," << y;
        }
    EXPECT_EQ(kit::free_virtual_buffer(saved), kit::Ok);
}

TEST_F(BuffersTest, CopiesAreClippedAtTheScreenAndTheBuffer) {
    paint_gradient();
    const std::vector<uint8_t> original = screen_copy();
    kit::VirtualBuffer b;
    ASSERT_EQ(kit::create_virtual_buffer(kit::Conventional, b, Vga, 10, 10), kit::Ok);
    // A rectangle hanging off the bottom-right: only its on-screen part is read.
    ASSERT_EQ(kit::screen_to_buffer(b, 315, 195, 324, 204, 0), kit::Ok);
    // Put at the top-left corner and partly off it.
    ASSERT_EQ(kit::buffer_to_screen(b, 0, -2, -3, 0), kit::Ok);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const int bx = x + 2, by = y + 3;
            uint8_t expected = original[y * kit::ScreenWidth + x];
            if (bx < 10 && by < 10) expected = (bx < 5 && by < 5) ? original[(195 + by) * kit::ScreenWidth + 315 + bx] : 0;
            EXPECT_EQ(pixel(x, y), expected) << x << "," << y;
        }
    // An area from inside the buffer, cut by the buffer's edge: (vx, vy) = (3, 1).
    ASSERT_EQ(kit::buffer_area_to_screen(b, 3, 1, 200, 100, 250, 101, 0), kit::Ok);
    for (int x = 198; x <= 252; ++x) {
        const bool copied = x >= 200 && x <= 206;  // buffer columns 3..9
        const uint8_t from_buffer = (x - 200 + 3 < 5) ? original[(195 + 1) * kit::ScreenWidth + 315 + x - 200 + 3] : 0;
        EXPECT_EQ(pixel(x, 100), copied ? from_buffer : original[100 * kit::ScreenWidth + x]) << x;
    }
}

TEST_F(BuffersTest, InvalidAndReleasedRecordsAreRefusedAndTouchNothing) {
    paint_gradient();
    const std::vector<uint8_t> original = screen_copy();
    kit::VirtualBuffer never_created;
    kit::VirtualBuffer first;
    ASSERT_EQ(kit::create_virtual_buffer(kit::Conventional, first, Vga, 16, 16), kit::Ok);
    const kit::VirtualBuffer stale_copy = first;
    ASSERT_EQ(kit::free_virtual_buffer(first), kit::Ok);
    // A new buffer made after the release must not answer to the old record.
    kit::VirtualBuffer second;
    ASSERT_EQ(kit::create_virtual_buffer(kit::Conventional, second, Vga, 16, 16), kit::Ok);

    for (kit::VirtualBuffer record : {never_created, first, stale_copy}) {
        SCOPED_TRACE(record.handle);
        EXPECT_EQ(kit::screen_to_buffer(record, 0, 0, 15, 15, 0), kit::ErrInvalidBuffer);
        EXPECT_EQ(kit::buffer_to_screen(record, 0, 0, 0, 0), kit::ErrInvalidBuffer);
        EXPECT_EQ(kit::buffer_area_to_screen(record, 0, 0, 0, 0, 15, 15, 0), kit::ErrInvalidBuffer);
        EXPECT_EQ(kit::set_drawing_target(record), kit::ErrInvalidBuffer);
        EXPECT_EQ(kit::free_virtual_buffer(record), kit::ErrInvalidBuffer);
    }
    EXPECT_EQ(screen_copy(), original);
    EXPECT_EQ(kit::free_virtual_buffer(second), kit::Ok);
    EXPECT_EQ(kit::free_virtual_buffer(second), kit::ErrInvalidBuffer);
}

TEST_F(BuffersTest, CreatingOverALiveRecordIsRefusedSoTheBufferIsNotLost) {
    kit::VirtualBuffer b;
    ASSERT_EQ(kit::create_virtual_buffer(kit::Conventional, b, Vga, 4, 4), kit::Ok);
    const uint32_t handle = b.handle;
    EXPECT_EQ(kit::create_virtual_buffer(kit::Conventional, b, Vga, 4, 4), kit::ErrArgument);
    EXPECT_EQ(b.handle, handle);
    EXPECT_EQ(kit::free_virtual_buffer(b), kit::Ok);
}

TEST_F(BuffersTest, ConventionalMemoryIsTakenAndGivenBackByTheByte) {
    kit::core::Settings s;
    s.free_conventional = 70000;
    restart(s);
    EXPECT_EQ(kit::free_memory(kit::Conventional), 70000);
    kit::VirtualBuffer screen_sized, small;
    ASSERT_EQ(kit::create_virtual_buffer(kit::Conventional, screen_sized, Vga, 320, 200), kit::Ok);
    EXPECT_EQ(kit::free_memory(kit::Conventional), 6000);
    EXPECT_EQ(kit::create_virtual_buffer(kit::Conventional, small, Vga, 100, 61), kit::ErrNoMemory);
    EXPECT_EQ(small.handle, 0u);
    ASSERT_EQ(kit::free_virtual_buffer(screen_sized), kit::Ok);
    EXPECT_EQ(kit::free_memory(kit::Conventional), 70000);
}

// The four kinds as the chooser meets them: EMS usable once present, XMS and
// the swap file only after their start-ups; paged kinds report and spend
// whole 16 KB pages.
TEST_F(BuffersTest, PagedKindsAndTheirGates) {
    kit::core::Settings s;
    s.free_conventional = 0;
    s.free_ems = 3 * 16384 + 100;
    s.free_xms = 16384;
    s.free_disk = 5 * 16384;
    restart(s);
    EXPECT_EQ(kit::ems_test(), kit::Ok);
    EXPECT_EQ(kit::free_memory(kit::Ems), 3 * 16384);
    EXPECT_EQ(kit::xms_test(), kit::Ok);
    EXPECT_LT(kit::free_memory(kit::Xms), 0);  // not started
    kit::VirtualBuffer b;
    EXPECT_EQ(kit::create_virtual_buffer(kit::Xms, b, Vga, 8, 8), kit::ErrNoDevice);
    ASSERT_EQ(kit::xms_startup(0), kit::Ok);
    ASSERT_EQ(kit::xms_startup(0), kit::Ok);  // already started
    EXPECT_EQ(kit::free_memory(kit::Xms), 16384);

    // 100 x 200 = 20,000 bytes take two pages.
    kit::VirtualBuffer e;
    ASSERT_EQ(kit::create_virtual_buffer(kit::Ems, e, Vga, 100, 200), kit::Ok);
    EXPECT_EQ(kit::free_memory(kit::Ems), 16384);
    kit::VirtualBuffer x;
    EXPECT_EQ(kit::create_virtual_buffer(kit::Xms, x, Vga, 100, 200), kit::ErrNoMemory);
    ASSERT_EQ(kit::free_virtual_buffer(e), kit::Ok);
    EXPECT_EQ(kit::free_memory(kit::Ems), 3 * 16384);

    EXPECT_LT(kit::free_memory(kit::Disk), 0);
    EXPECT_EQ(kit::free_memory(kit::Conventional), 0);
}

TEST_F(BuffersTest, AbsentKindsFailTheirTests) {
    kit::core::Settings s;  // by default: no EMS, no XMS
    s.free_disk = -1;
    restart(s);
    EXPECT_NE(kit::ems_test(), kit::Ok);
    EXPECT_NE(kit::xms_test(), kit::Ok);
    EXPECT_NE(kit::xms_startup(0), kit::Ok);
    EXPECT_NE(kit::disk_swap_startup("", 0), kit::Ok);
    EXPECT_LT(kit::free_memory(kit::Ems), 0);
    EXPECT_LT(kit::free_memory(kit::Disk), 0);
}

class TempDirectory {
public:
    TempDirectory() {
        char name[] = "/tmp/tessera-swap-test-XXXXXX";
        path_ = mkdtemp(name) ? name : "";
    }
    ~TempDirectory() {
        if (!path_.empty()) rmdir(path_.c_str());
    }
    const std::string& path() const { return path_; }
    int entries() const {
        int count = 0;
        if (DIR* dir = opendir(path_.c_str())) {
            while (dirent* entry = readdir(dir))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") ++count;
            closedir(dir);
        }
        return count;
    }

private:
    std::string path_;
};

// The swap start-up proves the directory takes a file: it creates one there,
// closes and deletes it, so the directory is left as it was.
TEST_F(BuffersTest, DiskSwapStartupCreatesAndDeletesAFileInTheGivenDirectory) {
    TempDirectory dir;
    ASSERT_FALSE(dir.path().empty());
    EXPECT_LT(kit::free_memory(kit::Disk), 0);
    ASSERT_EQ(kit::disk_swap_startup(dir.path(), 0), kit::Ok);
    EXPECT_EQ(dir.entries(), 0);
    EXPECT_EQ(kit::free_memory(kit::Disk), 64 * 1024 * 1024);
    kit::VirtualBuffer b;
    ASSERT_EQ(kit::create_virtual_buffer(kit::Disk, b, Vga, 320, 200), kit::Ok);
    EXPECT_EQ(kit::free_memory(kit::Disk), 64 * 1024 * 1024 - 4 * 16384);
}

TEST_F(BuffersTest, DiskSwapStartupFailsWhereNoFileCanBeMade) {
    TempDirectory dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string missing = dir.path() + "/no-such-directory";
    EXPECT_EQ(kit::disk_swap_startup(missing, 0), kit::ErrFile);
    EXPECT_LT(kit::free_memory(kit::Disk), 0);
    // The failure leaves the kind unstarted; a usable directory starts it.
    EXPECT_EQ(kit::disk_swap_startup(dir.path(), 0), kit::Ok);
    EXPECT_EQ(kit::disk_swap_startup(missing, 0), kit::Ok);  // already started
}

TEST_F(BuffersTest, DiskSwapStartupInTheCurrentDirectory) {
    TempDirectory dir;
    ASSERT_FALSE(dir.path().empty());
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const int result = kit::disk_swap_startup("", 0);
    const int left_behind = dir.entries();
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(result, kit::Ok);
    EXPECT_EQ(left_behind, 0);
}

}  // namespace
