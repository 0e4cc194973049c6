// The game's files beyond what DOS gave: a created file put in place only
// when closed whole, the checked read, write and close, the folder the files
// live in, the files the program carries built in, and a disk that fills up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kit/core/internal.h"
#include "test_files.h"
#include "test_host.h"

namespace {

namespace fs = std::filesystem;
using test::ending_code;
using test::file_bytes;
using test::put_file;


const std::string OldRecord = "the old saved game, whole";
const std::vector<uint8_t> NewRecord(154, 0x5A);

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_dir_ = fs::current_path();
        char pattern[] = "/tmp/tessera-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
        Start();
    }
    void TearDown() override {
        settings = kit::core::Settings{};
        Start();  // closes what a test left open
        fs::current_path(previous_dir_);
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }
    void Start() { kit::core::start(host, settings, 0, nullptr); }

    // The names in a folder, to see that nothing was left behind.
    static std::vector<std::string> names_in(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TestHost host;
    kit::core::Settings settings;
    fs::path previous_dir_, dir_;
};

// Until the close, the old file is what the folder holds; the close puts the
// new one in its place with the old one's permissions, and nothing else is
// left in the folder.
TEST_F(FilesTest, ACreatedFileReplacesTheOldOneOnlyWhenClosed) {
    put_file("qorsave.dat", OldRecord);
    fs::permissions("qorsave.dat", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    kit::File file;
    ASSERT_EQ(kit::file_create(file, "qorsave.dat"), kit::Ok);
    ASSERT_EQ(kit::file_write_checked(file, NewRecord.data(), 100), kit::Ok);
    kit::file_write(file, NewRecord.data() + 100, 54);
    EXPECT_EQ(file_bytes("qorsave.dat"), OldRecord) << "not before the close";
    // The new file is written beside the old one: without a name yet where
    // the file system allows, else under a hidden one.
    const std::vector<std::string> during = names_in(dir_);
    EXPECT_TRUE(during == std::vector<std::string>{"qorsave.dat"} ||
                (during.size() == 2 && during[0].rfind(".qorsave.dat.", 0) == 0 && during[1] == "qorsave.dat"))
        << testing::PrintToString(during);

    EXPECT_EQ(kit::file_close_checked(file), kit::Ok);
    EXPECT_EQ(file.handle, -1);
    EXPECT_EQ(file_bytes("qorsave.dat"), std::string(NewRecord.begin(), NewRecord.end()));
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"qorsave.dat"});
    EXPECT_EQ(fs::status("qorsave.dat").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(host.files_written, std::vector<std::string>{"qorsave.dat"});
}

// A disk that fills part way through the record: the checked write says so,
// the close drops the new file, and the old one stays whole. The unchecked
// write ends the program with 101 as before, and the ending drops the new
// file too.
TEST_F(FilesTest, AWriteThatFailsHalfWayLeavesTheOldFileWhole) {
    struct Case {
        const char* what;
        std::function<int(kit::File&)> write_and_close;  // the exit code, or -1 when the program goes on
        int expected_end;
    };
    const Case cases[] = {
        {"checked",
         [](kit::File& file) {
             EXPECT_EQ(kit::file_write_checked(file, NewRecord.data(), 154), kit::ErrFile);
             EXPECT_EQ(kit::file_close_checked(file), kit::ErrFile);
             EXPECT_EQ(file.handle, -1);
             return -1;
         },
         -1},
        {"unchecked", [](kit::File& file) { return ending_code([&] { kit::file_write(file, NewRecord.data(), 154); }); },
         101},
        {"checked write, unchecked close",
         [](kit::File& file) {
             EXPECT_EQ(kit::file_write_checked(file, NewRecord.data(), 154), kit::ErrFile);
             return ending_code([&] { kit::file_close(file); });
         },
         101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_file("qorsave.dat", OldRecord);
        settings.disk_space = 100;
        Start();
        host.files_written.clear();
        kit::File file;
        ASSERT_EQ(kit::file_create(file, "qorsave.dat"), kit::Ok);
        EXPECT_EQ(c.write_and_close(file), c.expected_end);
        EXPECT_EQ(file_bytes("qorsave.dat"), OldRecord);
        EXPECT_EQ(names_in(dir_), std::vector<std::string>{"qorsave.dat"}) << "no new file left behind";
        EXPECT_TRUE(host.files_written.empty());
    }
}

// The disk's space is used by every write and counted across files.
TEST_F(FilesTest, TheDiskSpaceIsSharedByEveryWrite) {
    settings.disk_space = 200;
    Start();
    kit::File file;
    ASSERT_EQ(kit::file_create(file, "first"), kit::Ok);
    EXPECT_EQ(kit::file_write_checked(file, NewRecord.data(), 154), kit::Ok);
    EXPECT_EQ(kit::file_close_checked(file), kit::Ok);
    ASSERT_EQ(kit::file_create(file, "second"), kit::Ok);
    EXPECT_EQ(kit::file_write_checked(file, NewRecord.data(), 46), kit::Ok);
    EXPECT_EQ(kit::file_write_checked(file, NewRecord.data(), 1), kit::ErrFile);
    EXPECT_EQ(kit::file_close_checked(file), kit::ErrFile);
    EXPECT_EQ(fs::file_size("first"), 154u);
    EXPECT_FALSE(fs::exists("second"));
}

// Each of these refuses the create before anything is written, whoever runs
// the game: the old file, the folder and the other names stay as they were.
TEST_F(FilesTest, ACreateThatCannotReplaceTheFileFailsAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"a read-only file",
         [] {
             put_file("qorsave.dat", OldRecord);
             fs::permissions("qorsave.dat", fs::perms::owner_read | fs::perms::group_read);
         }},
        {"a folder of that name", [] { fs::create_directory("qorsave.dat"); }},
        {"a read-only folder",
         [this] {
             put_file("qorsave.dat", OldRecord);
             fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
         }},
        {"a link that leads nowhere", [] { fs::create_symlink("nowhere/at/all", "qorsave.dat"); }},
        {"storage the host refuses",
         [this] {
             put_file("qorsave.dat", OldRecord);
             host.storage_refuses = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all("qorsave.dat");
        host.storage_refuses = false;
        c.prepare();
        const std::vector<std::string> before = names_in(dir_);
        const bool had_file = fs::is_regular_file("qorsave.dat");
        kit::File file;
        EXPECT_EQ(kit::file_create(file, "qorsave.dat"), kit::ErrFile);
        EXPECT_EQ(file.handle, -1);
        EXPECT_EQ(names_in(dir_), before);
        if (had_file) {
            EXPECT_EQ(file_bytes("qorsave.dat"), OldRecord);
        }
    }
}

// Only a regular file is the game's: a FIFO nobody writes to or reads from,
// or a device, is a file that cannot be opened or created, at once and
// without waiting on it; the thing itself is left alone. A link to a file
// stays a link, and the file it leads to is the one replaced.
TEST_F(FilesTest, OnlyRegularFilesAreTheGamesAndLinksStay) {
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    fs::create_symlink("/dev/null", "device");
    fs::create_symlink("fifo", "to-fifo");
    for (const char* name : {"fifo", "device", "to-fifo"}) {
        SCOPED_TRACE(name);
        kit::File file;
        EXPECT_EQ(kit::file_open_read(file, name), kit::ErrFile);
        EXPECT_EQ(kit::file_open_rw(file, name), kit::ErrFile);
        EXPECT_EQ(kit::file_create(file, name), kit::ErrFile);
    }
    EXPECT_TRUE(fs::is_fifo("fifo"));
    EXPECT_TRUE(fs::is_symlink("device"));
    kit::File file;

    fs::create_directory("elsewhere");
    put_file("elsewhere/saved", OldRecord);
    fs::create_symlink("elsewhere/saved", "qorsave.dat");
    ASSERT_EQ(kit::file_create(file, "qorsave.dat"), kit::Ok);
    kit::file_write(file, NewRecord.data(), 3);
    kit::file_close(file);
    EXPECT_TRUE(fs::is_symlink("qorsave.dat"));
    EXPECT_EQ(file_bytes("elsewhere/saved"), "ZZZ");
    EXPECT_EQ(names_in("elsewhere"), std::vector<std::string>{"saved"});
}

// Load opens the session for reading and writing and only reads it: the host
// hears of no write (it would store, or note, a file nobody changed).
TEST_F(FilesTest, AFileOpenedForWritingButOnlyReadIsNoNews) {
    put_file("qorsave.dat", OldRecord);
    kit::File file;
    ASSERT_EQ(kit::file_open_rw(file, "qorsave.dat"), kit::Ok);
    uint8_t record[3];
    kit::file_read(file, record, sizeof record);
    kit::file_close(file);
    EXPECT_TRUE(host.files_written.empty());
    ASSERT_EQ(kit::file_open_rw(file, "qorsave.dat"), kit::Ok);
    kit::file_write(file, record, 1);
    kit::file_close(file);
    EXPECT_EQ(host.files_written, std::vector<std::string>{"qorsave.dat"});
}

// The program ends while a created file is still open: the old file stays.
TEST_F(FilesTest, AnEndBeforeTheCloseKeepsTheOldFile) {
    put_file("qorsave.dat", OldRecord);
    kit::File file;
    ASSERT_EQ(kit::file_create(file, "qorsave.dat"), kit::Ok);
    kit::file_write(file, NewRecord.data(), 154);
    EXPECT_EQ(ending_code([] { kit::halt(0); }), 0);
    EXPECT_EQ(file_bytes("qorsave.dat"), OldRecord);
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"qorsave.dat"});
}

// The checked read gives what there is: fewer bytes only at the end.
TEST_F(FilesTest, ReadSomeGivesWhatThereIs) {
    struct Case {
        std::string bytes;
        uint32_t asked;
        uint32_t got;
    };
    const Case cases[] = {{"", 155, 0}, {std::string(153, 'a'), 155, 153}, {std::string(154, 'a'), 155, 154},
                          {std::string(300, 'a'), 155, 155}, {"abc", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        put_file("qorsave.dat", c.bytes);
        kit::File file;
        ASSERT_EQ(kit::file_open_rw(file, "qorsave.dat"), kit::Ok);
        std::vector<uint8_t> buffer(155, 0);
        EXPECT_EQ(kit::file_read_some(file, buffer.data(), c.asked), c.got);
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + c.got), c.bytes.substr(0, c.got));
        EXPECT_EQ(kit::file_close_checked(file), kit::Ok);
    }
}

// The files live in the folder the front end names, which the first create
// makes; the current directory is left alone.
TEST_F(FilesTest, FilesLiveInTheGameFolderMadeOnFirstUse) {
    settings.game_folder = (dir_ / "data" / "tessera").string();
    Start();
    put_file("qorsave.dat", OldRecord);  // in the current directory: not the game's
    kit::File file;
    EXPECT_EQ(kit::file_open_rw(file, "qorsave.dat"), kit::ErrFile);
    EXPECT_FALSE(fs::exists(dir_ / "data")) << "opening makes no folder";

    ASSERT_EQ(kit::file_create(file, "qorsave.dat"), kit::Ok);
    kit::file_write(file, NewRecord.data(), 154);
    ASSERT_EQ(kit::file_close_checked(file), kit::Ok);
    EXPECT_EQ(fs::file_size(dir_ / "data" / "tessera" / "qorsave.dat"), 154u);
    EXPECT_EQ(file_bytes("qorsave.dat"), OldRecord);

    ASSERT_EQ(kit::file_open_rw(file, "qorsave.dat"), kit::Ok);
    uint8_t record[154] = {};
    kit::file_read(file, record, sizeof record);
    kit::file_close(file);
    EXPECT_EQ(std::vector<uint8_t>(record, record + 154), NewRecord);
    EXPECT_EQ(names_in(dir_ / "data" / "tessera"), std::vector<std::string>{"qorsave.dat"});
}

// A built-in file reads like a file of the folder when the folder has none;
// a file of that name in the folder wins; it is never opened for writing.
TEST_F(FilesTest, BuiltInFilesAreReadWhenTheFolderHasNone) {
    static const char form[] = "ORDER FORM\r\nline two\r\n\x1A" "after the end";
    settings.built_in_files = {{"ODERFORM.TXT", std::string_view(form, sizeof form - 1)}};
    Start();

    auto lines_of = [](const char* name) {
        kit::File file;
        std::vector<std::string> lines;
        EXPECT_EQ(kit::file_open_read(file, name), kit::Ok);
        char line[255];
        while (!kit::file_eof(file)) lines.emplace_back(line, kit::file_read_line(file, line, 255));
        kit::file_close(file);
        return lines;
    };
    EXPECT_EQ(lines_of("ODERFORM.TXT"), (std::vector<std::string>{"ORDER FORM", "line two"}));

    kit::File file;
    EXPECT_EQ(kit::file_open_read(file, "oderform.txt"), kit::ErrFile) << "names match exactly";
    EXPECT_EQ(kit::file_open_rw(file, "ODERFORM.TXT"), kit::ErrFile);
    ASSERT_EQ(kit::file_open_read(file, "ODERFORM.TXT"), kit::Ok);
    uint8_t byte = 0;
    EXPECT_NE(ending_code([&] { kit::file_write(file, &byte, 1); }), 0);
    EXPECT_FALSE(fs::exists("ODERFORM.TXT"));
    EXPECT_TRUE(host.files_written.empty());

    Start();
    put_file("ODERFORM.TXT", "our own form\r\n");
    EXPECT_EQ(lines_of("ODERFORM.TXT"), std::vector<std::string>{"our own form"});
    EXPECT_EQ(file_bytes("ODERFORM.TXT"), "our own form\r\n");
}

// Handles are numbered as DOS numbered them: the lowest free one from 5.
TEST_F(FilesTest, HandlesAreTheLowestFreeFromFive) {
    put_file("a", "a");
    kit::File first, second, third;
    ASSERT_EQ(kit::file_open_read(first, "a"), kit::Ok);
    ASSERT_EQ(kit::file_open_read(second, "a"), kit::Ok);
    EXPECT_EQ(first.handle, 5);
    EXPECT_EQ(second.handle, 6);
    kit::file_close(first);
    ASSERT_EQ(kit::file_open_read(third, "a"), kit::Ok);
    EXPECT_EQ(third.handle, 5);
}

}  // namespace
