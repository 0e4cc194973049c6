// Save Session and Load Session: the record byte for byte, a saved game
// loaded back to the same board and screen, the difficulty marks (none for a
// Difficulty no item has), the picture
// in the strips beside the board, a loaded game played to the end; and every
// file or disk that cannot be used told with a message, the game unchanged.
#include "puzzle/session_file.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "session_fixture.h"

namespace session_test {
namespace {

// The board as the player left it, through the menu's commands.
void Lay_Known_Board() {
    PictureIndex = 2;
    GridSize = 4;
    Difficulty = 2;
    LaidOutGridSize = 4;
    TileWidth = 79;
    TileHeight = 49;
    Board = Known_Board();
    GameStarted = true;
}

std::string Bytes(const Record& record) { return std::string(record.begin(), record.end()); }

TEST_F(SessionTest, AKnownBoardIsWrittenByteForByte) {
    Lay_Known_Board();
    Save_Session();
    EXPECT_TRUE(host.waits.empty()) << "nothing is shown on success";
    EXPECT_EQ(File_Bytes(), Bytes(KnownRecord));

    // The cells go column by column from the 1-based square.
    const struct {
        int column, row, offset;
    } cells[] = {{1, 1, 4}, {1, 2, 10}, {2, 1, 34}, {3, 3, 76}, {4, 5, 118}, {5, 5, 148}};
    for (const auto& cell : cells) {
        EXPECT_EQ(SessionCellOffset(cell.column, cell.row), cell.offset);
        const TileCell& expected = Board[cell.column][cell.row];
        const std::string bytes = File_Bytes().substr(static_cast<size_t>(cell.offset), 6);
        const std::string wanted = {static_cast<char>(expected.Number & 0xFF), static_cast<char>(expected.Number >> 8),
                                    static_cast<char>(expected.X & 0xFF),      static_cast<char>(expected.X >> 8),
                                    static_cast<char>(expected.Y & 0xFF),      static_cast<char>(expected.Y >> 8)};
        EXPECT_EQ(bytes, wanted) << "cell (" << cell.column << ", " << cell.row << ")";
    }
    EXPECT_EQ(Encode_Session_Record(Decode_Session_Record(KnownRecord)), KnownRecord);
}

// Within one run a save, a load and a save give the same file; a 3 x 3 game
// after a 5 x 5 one carries the 5 x 5 board's cells beyond its square, and a
// load puts their Numbers back.
TEST_F(SessionTest, SaveLoadSaveGivesTheSameBytesLeftoversAndAll) {
    Start_Game(5);
    Start_Game(3);
    const BoardCells played = Board;
    Save_Session();
    const std::string first = File_Bytes();
    ASSERT_EQ(first.size(), 154u);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(played[5][r].X, 252) << "row " << r;
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(played[c][5].Y, 156) << "column " << c;

    // A move, then the bar back, and the saved game is loaded over it.
    int gap_column = 0, gap_row = 0;
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r)
            if (Board[c][r].Number == 0) gap_column = c, gap_row = r;
    const TileCell& neighbour = Board[gap_column == 1 ? 2 : gap_column - 1][gap_row];
    Slide_Tile(static_cast<uint16_t>(neighbour.X + 10), static_cast<uint16_t>(neighbour.Y + 10), SlideImmediate);
    ASSERT_NE(Board[gap_column][gap_row].Number, 0) << "the move was made";
    Show_Menu_Bar();
    Load_Session();
    EXPECT_TRUE(host.waits.empty());
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 5; ++r) EXPECT_EQ(Board[c][r].Number, played[c][r].Number) << c << ", " << r;
    Save_Session();
    EXPECT_EQ(File_Bytes(), first);
}

// A fresh run loads the known board: the globals, the marks, the sounds, the
// cells, each tile's piece with its outline where the record has it, and the
// picture itself in the strips right of and below the board.
TEST_F(SessionTest, LoadingRebuildsTheSavedBoardOnTheScreen) {
    Put_Record(KnownRecord);
    SoundQueue = PString();
    Load_Session();
    EXPECT_TRUE(host.waits.empty());
    const Screen loaded = Screen_Now();

    EXPECT_TRUE(GameStarted);
    EXPECT_FALSE(MenuVisible);
    EXPECT_EQ(PictureIndex, 2);
    EXPECT_EQ(GridSize, 4);
    EXPECT_EQ(LaidOutGridSize, 4);
    EXPECT_EQ(Difficulty, 2);
    EXPECT_EQ(Difficulty_Items(), " Easy@>Hard@ Mind Boggling@");
    EXPECT_EQ(SoundQueue, PString(std::string_view("\x06\x07", 2))) << "the deal, then the tick";
    const BoardCells known = Known_Board();
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 5; ++r) {
            EXPECT_EQ(Board[c][r].Number, known[c][r].Number) << c << ", " << r;
            if (c <= 4 && r <= 4) {
                EXPECT_EQ(Board[c][r].X, known[c][r].X);
            }
            if (c <= 4 && r <= 4) {
                EXPECT_EQ(Board[c][r].Y, known[c][r].Y);
            }
        }
    EXPECT_EQ(kit::core::cursor_hide_counter(), 0);

    // Then the picture alone, and a fresh board on it, for comparison.
    Show_Picture();
    const Screen rocks = Screen_Now();
    New_Board();
    const Screen fresh = Screen_Now();
    Expect_Cells_Show_Tiles(loaded, fresh, known, 4);
    int strip_pixels = 0, strip_black_in_fresh = 0;
    for (int y = 0; y < kit::ScreenHeight; ++y)
        for (int x = 0; x < kit::ScreenWidth; ++x)
            if (x > 4 * 79 || y > 4 * 49) {
                ++strip_pixels;
                EXPECT_EQ(Pixel(loaded, x, y), Pixel(rocks, x, y)) << x << ", " << y;
                strip_black_in_fresh += Pixel(fresh, x, y) == BlackIndex;
                if (Pixel(loaded, x, y) != Pixel(rocks, x, y)) return;
            }
    EXPECT_EQ(strip_pixels, 3 * 200 + 3 * 317);
    EXPECT_EQ(strip_black_in_fresh, strip_pixels) << "the fresh board has its strips black";
}

// Whatever the menu marked before, a load marks the record's difficulty only.
TEST_F(SessionTest, LoadingMarksTheSavedDifficulty) {
    const struct {
        uint8_t grid;
        const char* items;
    } cases[] = {{3, ">Easy@ Hard@ Mind Boggling@"}, {4, " Easy@>Hard@ Mind Boggling@"}, {5, " Easy@ Hard@>Mind Boggling@"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.grid));
        Start_Machine();
        Start_Game(c.grid);
        Save_Session();
        Start_Machine();
        Choose_Difficulty(c.grid == 4 ? 5 : 4);
        Load_Session();
        EXPECT_EQ(Difficulty_Items(), c.items);
        EXPECT_EQ(Difficulty, c.grid - 2);
        EXPECT_EQ(GridSize, c.grid);
    }
}

// The known board is two moves from solved: the loaded game goes on from it.
TEST_F(SessionTest, ALoadedGamePlaysOnAndCanBeSolved) {
    Put_Record(KnownRecord);
    Load_Session();
    EXPECT_FALSE(Puzzle_Solved());
    auto click = [](int column, int row) {
        const TileCell& cell = Board[column][row];
        Slide_Tile(static_cast<uint16_t>(cell.X + TileWidth / 2), static_cast<uint16_t>(cell.Y + TileHeight / 2),
                   SlideAnimated);
    };
    click(4, 3);  // 11 slides left into the gap
    EXPECT_EQ(Board[3][3].Number, 11);
    EXPECT_FALSE(Puzzle_Solved());
    click(4, 4);  // 12 slides up: solved
    EXPECT_TRUE(Puzzle_Solved());
    const Screen solved = Screen_Now();
    const BoardCells board = Board;

    Show_Picture();
    New_Board();
    Expect_Cells_Show_Tiles(solved, Screen_Now(), board, 4);
}

// A difficulty chosen during a game changes GridSize but not the board on the
// screen; the record keeps the board's own size and difficulty, so the load
// gives that board back.
TEST_F(SessionTest, ADifficultyChosenDuringTheGameDoesNotChangeTheSavedBoard) {
    Start_Game(3);
    const BoardCells played = Board;
    Choose_Difficulty(5);
    Save_Session();
    const std::string bytes = File_Bytes();
    EXPECT_EQ(bytes.substr(1, 3), std::string("\x03\x00\x01", 3));

    Start_Machine();
    Load_Session();
    EXPECT_TRUE(host.waits.empty()) << "the record loads";
    EXPECT_EQ(GridSize, 3);
    EXPECT_EQ(Difficulty, 1);
    EXPECT_EQ(Difficulty_Items(), ">Easy@ Hard@ Mind Boggling@");
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r) EXPECT_EQ(Board[c][r].Number, played[c][r].Number);
}

// Each bad file: the message, then the game exactly as it was (globals, marks,
// board, screen, palette) and the file as it was.
TEST_F(SessionTest, AFileThatCannotBeLoadedIsToldAndChangesNothing) {
    auto with = [](std::function<void(Record&)> change) {
        Record record = KnownRecord;
        change(record);
        return Bytes(record);
    };
    const struct Case {
        const char* what;
        std::function<void(SessionTest&)> prepare;
        const char* message;
    } cases[] = {
        {"missing", [](SessionTest&) {}, "No Saved Game to Load"},
        {"read-only",
         [](SessionTest& t) {
             t.Put_Record(KnownRecord);
             fs::permissions(t.Path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         "No Saved Game to Load"},
        {"a folder of that name", [](SessionTest& t) { fs::create_directory(t.Path()); }, "No Saved Game to Load"},
        {"empty", [](SessionTest& t) { t.Put_File(""); }, "Saved Game Damaged"},
        {"153 bytes", [](SessionTest& t) { t.Put_File(Bytes(KnownRecord).substr(0, 153)); }, "Saved Game Damaged"},
        {"a read that fails",
         [](SessionTest& t) { fs::create_symlink("/proc/self/mem", t.Path()); }, "Saved Game Damaged"},
        {"GridSize 9", [&](SessionTest& t) { t.Put_File(with([](Record& r) { r[1] = 9; })); }, "Saved Game Damaged"},
        {"PictureIndex 7", [&](SessionTest& t) { t.Put_File(with([](Record& r) { r[0] = 7; })); },
         "Saved Game Damaged"},
        {"duplicate numbers",  // cell (1, 2) holds 1 as cell (1, 1) does; 5 is missing
         [&](SessionTest& t) { t.Put_File(with([](Record& r) { r[SessionCellOffset(1, 2)] = 1; })); },
         "Saved Game Damaged"},
        {"a number beyond the square",
         [&](SessionTest& t) { t.Put_File(with([](Record& r) { r[SessionCellOffset(2, 2)] = 16; })); },
         "Saved Game Damaged"},
        {"X not of the layout",
         [&](SessionTest& t) { t.Put_File(with([](Record& r) { r[SessionCellOffset(2, 2) + 2] = 80; })); },
         "Saved Game Damaged"},
        {"Y not of the layout",
         [&](SessionTest& t) { t.Put_File(with([](Record& r) { r[SessionCellOffset(4, 4) + 5] = 1; })); },
         "Saved Game Damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start_Machine();
        Start_Game(3);
        Show_Menu_Bar();  // the command comes from the PROJECT menu
        std::error_code ignored;
        fs::permissions(Path(), fs::perms::owner_all, ignored);
        fs::remove_all(Path());
        c.prepare(*this);
        const bool was_file = fs::is_regular_file(Path());
        // A link into /proc cannot be read back: the link itself must stay.
        auto file_now = [&] { return fs::is_symlink(Path()) ? fs::read_symlink(Path()).string() : File_Bytes(); };
        const std::string file_before = file_now();
        const GameState before = GameState::Now();

        Load_Session();
        ASSERT_EQ(host.waits.size(), 1u) << "one message";
        const Screen shown = host.waits.front();
        EXPECT_EQ(kit::core::event_queue_count(), 1) << "the key that closed it stays queued";
        kit::clear_event_queue();
        EXPECT_TRUE(GameState::Now() == before) << "the game changed";
        EXPECT_EQ(fs::is_regular_file(Path()), was_file);
        EXPECT_EQ(file_now(), file_before);
        EXPECT_EQ(shown, Message_Screen(c.message));
    }
}

// The program reads the record's first 154 bytes, GridSize's low byte and
// the Difficulty byte as it is: such files load.
TEST_F(SessionTest, LoadTakesTheRecordAsTheProgramReadsIt) {
    const struct {
        const char* what;
        std::function<std::string()> file;
        uint8_t difficulty;
    } cases[] = {
        {"bytes after the record", [] { return Bytes(KnownRecord) + "more"; }, 2},
        {"GridSize with a high byte",
         [] {
             Record r = KnownRecord;
             r[2] = 1;
             return Bytes(r);
         },
         2},
        {"Difficulty not of the board's size",
         [] {
             Record r = KnownRecord;
             r[3] = 3;
             return Bytes(r);
         },
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start_Machine();
        Put_File(c.file());
        Load_Session();
        EXPECT_TRUE(host.waits.empty()) << "no message";
        EXPECT_TRUE(GameStarted);
        EXPECT_EQ(GridSize, 4);
        EXPECT_EQ(LaidOutGridSize, 4);
        EXPECT_EQ(Difficulty, c.difficulty);
        EXPECT_EQ(Board[2][2].Number, KnownRecord[SessionCellOffset(2, 2)]);
    }
}

// A Difficulty no menu item has loads as the program loaded it: the game
// takes the byte, no item is marked, and the next NEW walks the board the
// shuffle's 100 moves for such a value (the generator's state after 100
// draws from 0, as the shuffle's tests have it).
TEST_F(SessionTest, ADifficultyNoItemHasLoadsMarksNoItemAndTheNextNewWalks100Moves) {
    for (const uint8_t difficulty : {0, 4, 255}) {
        SCOPED_TRACE(int(difficulty));
        Start_Machine();
        Record record = KnownRecord;
        record[3] = difficulty;
        Put_Record(record);
        Load_Session();
        EXPECT_TRUE(host.waits.empty()) << "no message";
        EXPECT_TRUE(GameStarted);
        EXPECT_EQ(Difficulty, difficulty);
        EXPECT_EQ(GridSize, 4);
        EXPECT_EQ(Board[2][2].Number, KnownRecord[SessionCellOffset(2, 2)]);
        EXPECT_EQ(Difficulty_Items(), " Easy@ Hard@ Mind Boggling@");

        // NEW, as the GO! menu makes it.
        Queue_Sound(SoundSwoosh);
        New_Board();
        RandomSeed = 0;
        host.block_moves.clear();
        Shuffle_Board();
        EXPECT_EQ(host.block_moves.size(), 100u);
        EXPECT_EQ(RandomSeed, 3176944188u);
        EXPECT_EQ(Difficulty, difficulty);
    }
}

// No memory for the rebuild: told before the file is looked at.
TEST_F(SessionTest, NoMemoryForTheRebuildIsToldAndChangesNothing) {
    settings.free_conventional = 40 * 1024;  // the bar's and a message's save areas, not a screen
    settings.free_disk = -1;
    Start_Machine();
    Put_Record(KnownRecord);
    Start_Game(3);
    Show_Menu_Bar();
    const GameState before = GameState::Now();
    Load_Session();
    ASSERT_EQ(host.waits.size(), 1u);
    const Screen shown = host.waits.front();
    kit::clear_event_queue();
    EXPECT_TRUE(GameState::Now() == before);
    EXPECT_EQ(shown, Message_Screen("NOT ENOUGH MEMORY"));
}

// Save with nothing to save, or where the file cannot be replaced whole: the
// message, the game as it was, and the old file (if any) whole.
TEST_F(SessionTest, ASaveThatCannotBeMadeIsToldAndKeepsTheOldFile) {
    const std::string old_file = Bytes(KnownRecord);
    const struct Case {
        const char* what;
        bool game;
        std::function<void(SessionTest&)> prepare;
        const char* message;
    } cases[] = {
        {"no game in progress", false, [](SessionTest&) {}, "No Game In Progress"},
        {"no game, an old file", false, [&](SessionTest& t) { t.Put_File(old_file); }, "No Game In Progress"},
        {"a read-only file", true,
         [&](SessionTest& t) {
             t.Put_File(old_file);
             fs::permissions(t.Path(), fs::perms::owner_read | fs::perms::group_read);
         },
         "Disk Write Error"},
        {"a folder of that name", true, [](SessionTest& t) { fs::create_directory(t.Path()); }, "Disk Write Error"},
        {"a read-only folder", true,
         [&](SessionTest& t) {
             t.Put_File(old_file);
             fs::permissions(t.folder, fs::perms::owner_read | fs::perms::owner_exec);
         },
         "Disk Write Error"},
        {"a disk that fills half way through the record", true,
         [&](SessionTest& t) {
             t.Put_File(old_file);
             t.settings.disk_space = 100;
         },
         "Disk Write Error"},
        {"storage the host refuses", true,
         [&](SessionTest& t) {
             t.Put_File(old_file);
             t.host.storage_refuses = true;
         },
         "Disk Write Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::permissions(folder, fs::perms::owner_all);
        std::error_code ignored;
        fs::permissions(Path(), fs::perms::owner_all, ignored);
        fs::remove_all(Path());
        settings.disk_space = -1;
        host.storage_refuses = false;
        c.prepare(*this);
        Start_Machine();
        if (c.game) {
            Start_Game(4);
            Show_Menu_Bar();
        }
        const bool was_file = fs::is_regular_file(Path());
        // A link into /proc cannot be read back: the link itself must stay.
        auto file_now = [&] { return fs::is_symlink(Path()) ? fs::read_symlink(Path()).string() : File_Bytes(); };
        const std::string file_before = file_now();
        const std::vector<std::string> folder_before = [&] {
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
            std::sort(names.begin(), names.end());
            return names;
        }();
        const GameState before = GameState::Now();

        Save_Session();
        ASSERT_EQ(host.waits.size(), 1u) << "one message";
        const Screen shown = host.waits.front();
        kit::clear_event_queue();
        EXPECT_TRUE(GameState::Now() == before);
        EXPECT_EQ(fs::is_regular_file(Path()), was_file);
        EXPECT_EQ(file_now(), file_before);
        std::vector<std::string> folder_after;
        for (const auto& entry : fs::directory_iterator(folder)) folder_after.push_back(entry.path().filename());
        std::sort(folder_after.begin(), folder_after.end());
        EXPECT_EQ(folder_after, folder_before) << "nothing left behind";
        EXPECT_EQ(shown, Message_Screen(c.message));
    }
}

// The checks a record must pass, on the known record and its changes.
TEST(SessionRecordTest, OnlyARecordOfAWholeLayoutIsUsable) {
    Reset_Game_Globals();
    EXPECT_TRUE(Session_Record_Usable(Decode_Session_Record(KnownRecord)));
    const struct {
        const char* what;
        int offset;
        uint8_t value;
        bool usable;
    } cases[] = {
        {"GridSize 2", 1, 2, false},
        {"GridSize 6", 1, 6, false},
        {"PictureIndex 0, the title", 0, 0, true},
        {"PictureIndex 3", 0, 3, true},
        {"PictureIndex 4", 0, 4, false},
        {"Difficulty 0", 3, 0, true},
        {"Difficulty 4", 3, 4, true},
        {"Difficulty 255", 3, 255, true},
        {"Difficulty 3 on a 4 x 4 board", 3, 3, true},
        {"GridSize with a high byte", 2, 1, true},
        {"a leftover cell's Number", SessionCellOffset(5, 3), 99, true},
        {"a leftover cell's X", SessionCellOffset(2, 5) + 2, 7, true},
        {"the gap's Number", SessionCellOffset(3, 3), 1, false},
    };
    for (const auto& c : cases) {
        Record record = KnownRecord;
        record[c.offset] = c.value;
        EXPECT_EQ(Session_Record_Usable(Decode_Session_Record(record)), c.usable) << c.what;
    }
}

}  // namespace
}  // namespace session_test
