// The machine as a game leaves it, for the tests of the session file and the
// closing screen: a folder of the test's own for the game's files, the Earth
// picture under the menu bar, the input handler of the event loop, and a host
// that looks at the screen each time the game sits waiting and then types a
// key, so a message box shows and goes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/event_loop.h"
#include "app/startup.h"
#include "media/pictures.h"
#include "media/sound_queue.h"
#include "kit/host.h"
#include "kit/kit.h"
#include "puzzle/board.h"
#include "puzzle/session_file.h"
#include "puzzle/shuffle.h"
#include "puzzle/sliding.h"
#include "shared/globals.h"
#include "test_host.h"
#include "widgets/drop_menus.h"
#include "widgets/menu_bar.h"
#include "widgets/message_box.h"
#include "widgets/saved_areas.h"

namespace session_test {

namespace fs = std::filesystem;
using Screen = std::vector<uint8_t>;
using Record = std::array<uint8_t, SessionRecordSize>;
constexpr int64_t Ms = 1'000'000;
constexpr uint16_t KeyX = 0x2D78;

inline Screen Screen_Now() {
    const uint8_t* pixels = kit::core::frame().screen;
    return Screen(pixels, pixels + kit::ScreenWidth * kit::ScreenHeight);
}
inline uint8_t Pixel(const Screen& screen, int x, int y) { return screen[y * kit::ScreenWidth + x]; }

// A known board, byte for byte: Rocks (2), 4 x 4, Hard, two moves from
// solved (the gap walked up from (4, 4) to (4, 3), then left to (3, 3)), with
// column 5 and row 5 left from an earlier 5 x 5 board (tile size 63 x 39).
// Cell (c, r) starts at 4 + 30 (c - 1) + 6 (r - 1): Number, X, Y, each two
// bytes, low byte first.
constexpr Record KnownRecord = {
    0x02, 0x04, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x31, 0x00,
    0x09, 0x00, 0x00, 0x00, 0x62, 0x00, 0x0D, 0x00, 0x00, 0x00, 0x93, 0x00, 0x15, 0x00, 0x00, 0x00,
    0x9C, 0x00, 0x02, 0x00, 0x4F, 0x00, 0x00, 0x00, 0x06, 0x00, 0x4F, 0x00, 0x31, 0x00, 0x0A, 0x00,
    0x4F, 0x00, 0x62, 0x00, 0x0E, 0x00, 0x4F, 0x00, 0x93, 0x00, 0x16, 0x00, 0x3F, 0x00, 0x9C, 0x00,
    0x03, 0x00, 0x9E, 0x00, 0x00, 0x00, 0x07, 0x00, 0x9E, 0x00, 0x31, 0x00, 0x00, 0x00, 0x9E, 0x00,
    0x62, 0x00, 0x0F, 0x00, 0x9E, 0x00, 0x93, 0x00, 0x17, 0x00, 0x7E, 0x00, 0x9C, 0x00, 0x04, 0x00,
    0xED, 0x00, 0x00, 0x00, 0x08, 0x00, 0xED, 0x00, 0x31, 0x00, 0x0B, 0x00, 0xED, 0x00, 0x62, 0x00,
    0x0C, 0x00, 0xED, 0x00, 0x93, 0x00, 0x18, 0x00, 0xBD, 0x00, 0x9C, 0x00, 0x05, 0x00, 0xFC, 0x00,
    0x00, 0x00, 0x0A, 0x00, 0xFC, 0x00, 0x27, 0x00, 0x0F, 0x00, 0xFC, 0x00, 0x4E, 0x00, 0x14, 0x00,
    0xFC, 0x00, 0x75, 0x00, 0x00, 0x00, 0xFC, 0x00, 0x9C, 0x00,
};
// The same board as cells [column][row].
inline BoardCells Known_Board() {
    BoardCells board{};
    const uint16_t numbers[4][4] = {{1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 0, 15}, {4, 8, 11, 12}};
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 4; ++r)
            board[c][r] = {numbers[c - 1][r - 1], static_cast<uint16_t>((c - 1) * 79), static_cast<uint16_t>((r - 1) * 49)};
    const uint16_t column5[5] = {5, 10, 15, 20, 0};
    for (int r = 1; r <= 5; ++r) board[5][r] = {column5[r - 1], 252, static_cast<uint16_t>((r - 1) * 39)};
    for (int c = 1; c <= 4; ++c) board[c][5] = {static_cast<uint16_t>(20 + c), static_cast<uint16_t>((c - 1) * 63), 156};
    return board;
}

// Each time the game only waits (a message box, the closing question), the
// screen and the text screen are kept and a key is typed, which ends the
// wait. A watcher may look at the machine whenever the clock moves; the
// printer may fail after a number of writes.
struct WaitingHost : test::TestHost {
    std::vector<Screen> waits;
    std::vector<std::string> texts;  // the 80 x 25 text screen at each wait
    std::vector<std::pair<int, int>> text_cursors;
    uint16_t key_to_type = KeyX;
    int64_t last_key_ns = -1'000'000'000;
    std::function<void()> watcher;
    int printer_writes_left = -1;  // negative: the printer never fails on its own

    void service() override {
        if (watcher) watcher();
        TestHost::service();
    }
    void idle(int64_t deadline_ns) override {
        const int64_t now = kit::core::clock_ns();
        if (inputs.empty() && now - last_key_ns > 200 * Ms) {
            const kit::core::FrameView frame = kit::core::frame();
            waits.push_back(Screen_Now());
            texts.emplace_back(frame.text, kit::core::TextColumns * kit::core::TextRows);
            text_cursors.emplace_back(frame.text_cursor_row, frame.text_cursor_column);
            last_key_ns = now;
            const uint16_t key = key_to_type;
            at(now, [key] { kit::core::inject_key(key); });
        }
        TestHost::idle(deadline_ns);
    }
    bool printer_write(std::string_view bytes) override {
        if (printer_writes_left == 0) return false;
        if (printer_writes_left > 0) --printer_writes_left;
        return TestHost::printer_write(bytes);
    }
};

// The game's state that a failed command must leave as it was.
struct GameState {
    uint8_t PictureIndex, GridSize, Difficulty, LaidOutGridSize;
    bool GameStarted, MenuVisible;
    uint16_t TileWidth, TileHeight;
    std::vector<uint16_t> Cells;  // Number, X, Y of all 25 cells
    std::string DifficultyItems;
    Screen Pixels;
    std::vector<uint8_t> Palette;

    static GameState Now() {
        GameState s{::PictureIndex, ::GridSize,  ::Difficulty, ::LaidOutGridSize, ::GameStarted, ::MenuVisible,
                    ::TileWidth,    ::TileHeight, {},           {},                Screen_Now(),  {}};
        for (int c = 1; c <= 5; ++c)
            for (int r = 1; r <= 5; ++r) s.Cells.insert(s.Cells.end(), {Board[c][r].Number, Board[c][r].X, Board[c][r].Y});
        for (const DropMenu* m = MenuList; m != nullptr; m = m->Next)
            if (m->Key == DifficultyKey) s.DifficultyItems = std::string(m->Items.view());
        s.Palette.assign(kit::core::frame().dac, kit::core::frame().dac + 768);
        return s;
    }
    bool operator==(const GameState&) const = default;
};

// Public, so that tables of cases can prepare a machine through it.
class SessionTest : public ::testing::Test {
public:
    WaitingHost host;
    kit::core::Settings settings;
    fs::path folder;
    Screen picture;  // the Earth picture alone, as Show_Picture draws it

    void SetUp() override {
        char pattern[] = "/tmp/tessera-session-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        settings.sound_present = false;
        settings.game_folder = folder.string();
        Start_Machine();
    }
    void TearDown() override {
        kit::core::start(host, kit::core::Settings{}, 0, nullptr);
        fs::permissions(folder, fs::perms::owner_all);
        std::error_code ignored;
        if (fs::exists(Path()) && !fs::is_directory(Path())) fs::permissions(Path(), fs::perms::owner_all, ignored);
        fs::remove_all(folder);
    }

    // The machine as start-up leaves it: the Earth picture, the bar and its
    // menus, Easy marked, and the event loop's input handler.
    void Start_Machine() {
        kit::core::start(host, settings, 0, nullptr);
        Reset_Game_Globals();
        kit::set_display_type(DisplayType);
        kit::display_mode(1);
        kit::select_kit_cursor(1);
        kit::mouse_init();
        kit::cursor_show(1);
        PictureIndex = 1;
        Show_Picture();
        picture = Screen_Now();
        Create_Menu_Bar();
        Create_Drop_Menus();
        Draw_Box_ND(2, 2, 317, 33, MenuBarSave, DefaultBoxColour);
        Enable_All_Buttons();
        kit::event_handler(EventMask);
        host.waits.clear();
        host.last_key_ns = kit::core::clock_ns() - 1000 * Ms;
    }

    // A game as GO! starts one, after the difficulty of `grid` was chosen.
    static void Start_Game(uint8_t grid, uint8_t picture_index = 1) {
        Choose_Difficulty(grid);
        PictureIndex = picture_index;
        Queue_Sound(SoundSwoosh);
        New_Board();
        Shuffle_Board();
        GameStarted = true;
    }
    // The DIFFICULTY menu's choice, marks and all, as the menu makes it.
    static void Choose_Difficulty(uint8_t grid) {
        const uint8_t difficulty = static_cast<uint8_t>(grid - 2);
        Set_Menu_Char(DifficultyKey, HardMark, difficulty == 2 ? '>' : ' ');
        Set_Menu_Char(DifficultyKey, MindBogglingMark, difficulty == 3 ? '>' : ' ');
        Set_Menu_Char(DifficultyKey, EasyMark, difficulty == 1 ? '>' : ' ');
        Difficulty = difficulty;
        GridSize = grid;
    }

    fs::path Path() const { return folder / "qorsave.dat"; }
    // The file's bytes; empty when there is no file of that name.
    std::string File_Bytes() const {
        if (!fs::is_regular_file(Path())) return {};
        std::ifstream in(Path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Put_File(const std::string& bytes) const { std::ofstream(Path(), std::ios::binary) << bytes; }
    void Put_Record(const Record& record) const { Put_File(std::string(record.begin(), record.end())); }

    // The screen while Show_Message shows `message` over the screen as it is
    // now: what a command that tells this and changes nothing shows.
    Screen Message_Screen(const char* message) {
        host.waits.clear();
        host.last_key_ns = kit::core::clock_ns() - 1000 * Ms;
        Show_Message(message);
        kit::clear_event_queue();
        EXPECT_EQ(host.waits.size(), 1u);
        const Screen shown = host.waits.empty() ? Screen{} : host.waits.front();
        host.waits.clear();
        return shown;
    }

    static std::string Difficulty_Items() {
        for (const DropMenu* m = MenuList; m != nullptr; m = m->Next)
            if (m->Key == DifficultyKey) return std::string(m->Items.view());
        return {};
    }

    // In `shown`, each cell of `board` (a square of `size`) shows the piece
    // of `fresh`, a freshly laid out board on the same picture, under the
    // home cell of its tile, outline included; the gap shows the fresh gap.
    static void Expect_Cells_Show_Tiles(const Screen& shown, const Screen& fresh, const BoardCells& board, int size) {
        const int width = ScreenMaxX / size, height = ScreenMaxY / size;
        int wrong = 0;
        for (int c = 1; c <= size; ++c)
            for (int r = 1; r <= size; ++r) {
                const int number = board[c][r].Number;
                const int home = (number == 0 ? size * size : number) - 1;
                const int home_x = (home % size) * width, home_y = (home / size) * height;
                const int x = (c - 1) * width, y = (r - 1) * height;
                bool right = true;
                for (int dy = 0; dy <= height && right; ++dy)
                    for (int dx = 0; dx <= width && right; ++dx)
                        right = Pixel(shown, x + dx, y + dy) == Pixel(fresh, home_x + dx, home_y + dy);
                if (!right) {
                    ++wrong;
                    ADD_FAILURE() << "cell (" << c << ", " << r << ") does not show tile " << number;
                }
            }
        EXPECT_EQ(wrong, 0);
    }
};

}  // namespace session_test
