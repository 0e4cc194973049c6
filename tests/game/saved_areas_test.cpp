// Saved screen areas: the memory chooser, the buffer size, saving and
// restoring the screen under a box, and the failures that let play go on.
#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "menu_fixture.h"

namespace menu_test {
namespace {

// Runs each test in a fresh empty folder: the disk swap start-up creates and
// deletes a file in the current directory.
class SavedAreaTest : public MenuTest {
protected:
    std::filesystem::path previous_folder;
    std::filesystem::path folder;

    void SetUp() override {
        previous_folder = std::filesystem::current_path();
        std::string name = (std::filesystem::temp_directory_path() / "tessera-saved-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder = name;
        std::filesystem::current_path(folder);
        MenuTest::SetUp();
    }
    void TearDown() override {
        std::filesystem::current_path(previous_folder);
        std::filesystem::remove_all(folder);
    }

    void Restart_With_Memory(int32_t conventional, int32_t ems, int32_t xms, int32_t disk) {
        settings.free_conventional = conventional;
        settings.free_ems = ems;
        settings.free_xms = xms;
        settings.free_disk = disk;
        Start_Machine();
    }
};

constexpr int32_t None = -1;       // the kind is not there at all
constexpr int32_t Plenty = -2;     // stands for a generous amount, 64 KB pages
constexpr int32_t Need = -3;       // exactly what the buffer needs
constexpr int32_t NeedLess1 = -4;  // one byte short
constexpr int32_t Empty = 0;       // there, but full

struct ChooserCase {
    const char* name;
    int32_t conventional, ems, xms, disk;
    int result;
    kit::MemoryKind kind;
    bool xms_started, disk_started;
};

int32_t Amount(int32_t code, int32_t need) {
    switch (code) {
        case Plenty: return 4 * 16384;
        case Need: return need;
        case NeedLess1: return need - 1;
        default: return code;
    }
}

// Conventional memory first, then EMS, XMS and the disk; a kind is taken only
// when its gate passes, and the XMS and disk start-ups happen only when the
// chooser gets that far.
TEST_F(SavedAreaTest, TheChooserTakesTheFirstKindWithRoomInItsOrder) {
    const ChooserCase cases[] = {
        {"plenty of conventional memory", Plenty, Plenty, Plenty, Plenty, 0, kit::Conventional, false, false},
        {"conventional exactly enough", Need, Plenty, Plenty, Plenty, 0, kit::Conventional, false, false},
        {"conventional one byte short", NeedLess1, Plenty, Plenty, Plenty, 0, kit::Ems, false, false},
        {"EMS full", Empty, Empty, Plenty, Plenty, 0, kit::Xms, true, false},
        {"no EMS manager", Empty, None, Plenty, Plenty, 0, kit::Xms, true, false},
        {"only the disk", Empty, None, None, Plenty, 0, kit::Disk, false, true},
        {"XMS full", Empty, None, Empty, Plenty, 0, kit::Disk, true, true},
        // A negative figure is compared signed: it never has room.
        {"conventional unusable", None, Plenty, None, None, 0, kit::Ems, false, false},
        {"EMS full and nothing else", Empty, Empty, None, None, NoMemoryKindFits, kit::Ems, false, false},
        {"nothing at all", Empty, None, None, None, NoMemoryKindFits, kit::Conventional, false, false},
    };
    const int32_t need = kit::virtual_buffer_size(kit::DisplayVga320x200x256, 100, 50);
    ASSERT_EQ(need, 5000);
    for (const ChooserCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart_With_Memory(Amount(c.conventional, need), Amount(c.ems, need), Amount(c.xms, need),
                            Amount(c.disk, need));
        kit::MemoryKind kind = kit::Disk;
        EXPECT_EQ(Get_MemAvail_Type(DisplayType, 100, 50, kind), c.result);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(kit::free_memory(kit::Xms) >= 0, c.xms_started);
        EXPECT_EQ(kit::free_memory(kit::Disk) >= 0, c.disk_started);
        EXPECT_EQ(CurrentProc.view(), "Function Get_MemAvail_Type");
    }
}

// With no conventional memory, no EMS manager and no XMS driver, the first
// saved area starts the disk swap, which proves itself with a temporary file
// created and deleted in the current directory.
TEST_F(SavedAreaTest, TheDiskSwapStartsWithATemporaryFileInTheCurrentFolder) {
    Restart_With_Memory(0, None, None, 4 * 16384);
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_DELETE), 0);

    kit::MemoryKind kind = kit::Conventional;
    EXPECT_EQ(Get_MemAvail_Type(DisplayType, 100, 50, kind), 0);
    EXPECT_EQ(kind, kit::Disk);

    std::set<std::string> created, deleted;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
        for (char* at = events; at < events + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0) (event->mask & IN_CREATE ? created : deleted).insert(event->name);
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    EXPECT_FALSE(created.empty());
    EXPECT_EQ(created, deleted);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// The chooser is asked for one pixel more each way than the corners'
// difference: 10 x 4 becomes an 11 x 5 buffer of 60 bytes (rows of 12).
TEST_F(SavedAreaTest, MakeVirtualBufferAddsOnePixelEachWay) {
    const int32_t need = kit::virtual_buffer_size(kit::DisplayVga320x200x256, 11, 5);
    ASSERT_EQ(need, 60);
    const struct {
        int32_t conventional;
        int result;
    } cases[] = {{need, 0}, {need - 1, NoMemoryKindFits}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conventional);
        Restart_With_Memory(c.conventional, None, None, None);
        kit::VirtualBuffer buffer;
        EXPECT_EQ(Make_Virtual_Buffer(DisplayType, 10, 4, buffer), c.result);
        EXPECT_EQ(kit::free_virtual_buffer(buffer) == 0, c.result == 0);
    }
}

struct Area {
    int16_t x1, y1, x2, y2;
};

// Whatever was under the box comes back pixel for pixel, corners and edges
// included, also for a box on the screen's last column and for the whole
// screen; the buffer is released.
TEST_F(SavedAreaTest, ARestoredAreaGivesBackEveryPixel) {
    const Area areas[] = {
        {50, 40, 150, 90},  // an odd width: the kit pads its rows
        {2, 2, 317, 33},    // the menu bar
        {235, 25, 319, 53}, // the GO! menu, on the last column
        {0, 0, 319, 199},   // the Load Session work buffer's size
        {100, 100, 104, 104},  // the smallest box whose bevel stays inside it
    };
    const Screen picture = Screen_Now();
    for (const Area& a : areas) {
        SCOPED_TRACE(testing::Message() << "(" << a.x1 << ", " << a.y1 << ")-(" << a.x2 << ", " << a.y2 << ")");
        kit::VirtualBuffer buffer;
        Draw_Box_ND(a.x1, a.y1, a.x2, a.y2, buffer, DefaultBoxColour);
        EXPECT_EQ(Pixel_Now(a.x1, a.y1), Black);
        EXPECT_EQ(Pixel_Now(a.x2, a.y2), Black);

        UnDrawBox_ND(a.x1, a.y1, buffer);
        EXPECT_EQ(Screen_Now(), picture);
        EXPECT_EQ(CurrentProc.view(), "Procedure UnDrawBox_ND");
        EXPECT_NE(kit::free_virtual_buffer(buffer), 0) << "the buffer was not released";
    }
    EXPECT_TRUE(ErrorMessage.empty());
}

// No kind has room: the box is drawn all the same, "Error creating virtual
// buffer." is kept, and removing it later restores nothing and keeps
// "Error while removing menu."; play goes on.
TEST_F(SavedAreaTest, WithNoMemoryTheBoxStaysAndBothMessagesAreKept) {
    Restart_With_Memory(0, None, None, None);
    kit::VirtualBuffer buffer;
    Draw_Box_ND(50, 40, 150, 90, buffer, DefaultBoxColour);
    EXPECT_EQ(ErrorMessage.view(), "Error creating virtual buffer.");
    EXPECT_EQ(Pixel_Now(50, 40), Black);
    EXPECT_EQ(Pixel_Now(51, 41), Light);
    EXPECT_EQ(Pixel_Now(100, 60), Base);
    EXPECT_EQ(Pixel_Now(149, 89), Dark);

    const Screen with_box = Screen_Now();
    ErrorMessage = PString();
    UnDrawBox_ND(50, 40, buffer);
    EXPECT_EQ(ErrorMessage.view(), "Error while removing menu.");
    EXPECT_EQ(Screen_Now(), with_box);
}

TEST_F(SavedAreaTest, RemovingAnAreaThatWasNeverSavedChangesNothing) {
    const Screen picture = Screen_Now();
    kit::VirtualBuffer never_saved;
    UnDrawBox_ND(60, 60, never_saved);
    EXPECT_EQ(ErrorMessage.view(), "Error while removing menu.");
    EXPECT_EQ(Screen_Now(), picture);
}

// Both operations work on the screen itself; with drawing redirected into a
// buffer the program stops with exit code 1 before touching anything.
TEST_F(SavedAreaTest, WhileDrawingGoesToABufferBothStopTheProgram) {
    const struct {
        const char* label;
        std::function<void(kit::VirtualBuffer&)> call;
    } cases[] = {
        {"Procedure Draw_Box_ND", [](kit::VirtualBuffer& b) { Draw_Box_ND(20, 20, 80, 60, b, DefaultBoxColour); }},
        {"Procedure UnDrawBox_ND", [](kit::VirtualBuffer& b) { UnDrawBox_ND(20, 20, b); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Start_Machine();
        kit::VirtualBuffer target, area;
        ASSERT_EQ(Make_Virtual_Buffer(DisplayType, 319, 199, target), 0);
        ASSERT_EQ(Make_Virtual_Buffer(DisplayType, 60, 40, area), 0);
        kit::set_drawing_target(target);
        kit::virtual_drawing(1);
        const Screen before = Screen_Now();

        EXPECT_EQ(test::ending_code([&] { c.call(area); }), 1);
        EXPECT_EQ(ErrorMessage.view(), "Internal Error: This Proc. can not work with virt. buffs.");
        EXPECT_EQ(CurrentProc.view(), c.label);
        EXPECT_EQ(Screen_Now(), before);
    }
}

}  // namespace
}  // namespace menu_test
