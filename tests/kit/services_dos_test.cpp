// DOS services: files in the current directory with their faults, text-line
// reading, the command line, the heap, the exit chain, time and printer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/core/clock.h"
#include "kit/core/internal.h"
#include "test_files.h"
#include "test_host.h"

namespace {

namespace fs = std::filesystem;
using test::ending_code;
using test::file_bytes;
using test::put_file;


// Each test runs in its own new directory, made current because the kit resolves every file name
// there, and begins a new run on a test host.
class DosTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_dir_ = fs::current_path();
        // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable array, not a
        // string literal.
        char pattern[] = "/tmp/tessera-dos-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
        kit::core::start(host, kit::core::Settings{}, 0, nullptr);
    }
    void TearDown() override {
        // Done before leaving and removing the directory, so the kit holds no file in it when it
        // is removed.
        kit::core::start(host, kit::core::Settings{}, 0, nullptr);  // closes what a test left open
        fs::current_path(previous_dir_);
        fs::remove_all(dir_);
    }

    test::TestHost host;
    fs::path previous_dir_, dir_;
};

TEST_F(DosTest, NamesOutsideTheCurrentDirectoryAreRefused) {
    put_file("inside", "x");
    // Refused: empty and dot names, separators of either kind, a newline, and a name with an
    // embedded NUL, built with an explicit length of 11 so the NUL and the .txt after it stay in
    // the string.
    const std::string refused[] = {"", ".", "..", "a/b", "../inside", "/etc/passwd", "..\\inside",
                                   "sub\\x", "a\nb", std::string("inside\0.txt", 11)};
    for (const auto& name : refused) {
        kit::File file;
        EXPECT_EQ(kit::file_create(file, name), kit::ErrArgument) << name;
        EXPECT_EQ(kit::file_open_rw(file, name), kit::ErrArgument) << name;
        EXPECT_EQ(kit::file_open_read(file, name), kit::ErrArgument) << name;
        EXPECT_EQ(file.handle, -1);
    }
    // Only the file put there beforehand is found, so no refused name made a file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "nothing was created";
    EXPECT_EQ(file_bytes("inside"), "x");
}

// A directory in the file's place fails as a file fault, not as a refused name.
TEST_F(DosTest, OpeningWhatIsNotThereFails) {
    fs::create_directory("folder");
    kit::File file;
    EXPECT_EQ(kit::file_open_read(file, "missing.dat"), kit::ErrFile);
    EXPECT_EQ(kit::file_open_rw(file, "missing.dat"), kit::ErrFile);
    EXPECT_EQ(kit::file_open_read(file, "folder"), kit::ErrFile);
    EXPECT_EQ(kit::file_create(file, "folder"), kit::ErrFile);
    EXPECT_EQ(file.handle, -1);
    EXPECT_FALSE(fs::exists("missing.dat"));
    kit::file_close(file);  // closing a file that never opened does nothing
}

// A file without write permission is read-only for every user, as the DOS
// attribute was (a superuser's override of permissions does not apply):
// create and read-write opens fail and leave it whole, reading still works.
TEST_F(DosTest, AReadOnlyFileCannotBeCreatedOverOrOpenedForWriting) {
    put_file("qorsave.dat", "saved");
    fs::permissions("qorsave.dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    kit::File file;
    EXPECT_EQ(kit::file_create(file, "qorsave.dat"), kit::ErrFile);
    EXPECT_EQ(kit::file_open_rw(file, "qorsave.dat"), kit::ErrFile);
    EXPECT_EQ(file.handle, -1);
    // The failed create has not truncated it.
    EXPECT_EQ(file_bytes("qorsave.dat"), "saved");
    ASSERT_EQ(kit::file_open_read(file, "qorsave.dat"), kit::Ok);
    kit::file_close(file);
}

// A host whose own storage refuses writes (a browser's full store) makes a
// create fail before the file is touched; what was kept can still be opened,
// for reading and for reading and writing (the game's Load does that).
TEST_F(DosTest, AHostsRefusingStorageFailsCreatesAndKeepsTheFile) {
    put_file("qorsave.dat", "saved");
    // The test host's flag makes its storage refuse writes.
    host.storage_refuses = true;
    kit::File file;
    EXPECT_EQ(kit::file_create(file, "qorsave.dat"), kit::ErrFile);
    EXPECT_EQ(kit::file_create(file, "new.dat"), kit::ErrFile);
    EXPECT_EQ(file.handle, -1);
    EXPECT_EQ(file_bytes("qorsave.dat"), "saved");
    EXPECT_FALSE(fs::exists("new.dat"));
    ASSERT_EQ(kit::file_open_read(file, "qorsave.dat"), kit::Ok);
    kit::file_close(file);
    // Opening for reading and writing is still allowed and reads back the kept contents.
    ASSERT_EQ(kit::file_open_rw(file, "qorsave.dat"), kit::Ok);
    uint8_t back[5] = {};
    kit::file_read(file, back, sizeof back);
    kit::file_close(file);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back), sizeof back), "saved");
}

// The host hears of each file written once it is closed (or closed by being
// opened again), with its contents complete; files only read are not reported.
TEST_F(DosTest, TheHostHearsOfEachWrittenFileWhenItIsClosed) {
    put_file("ODERFORM.TXT", "order\r\n");
    kit::File file;
    ASSERT_EQ(kit::file_open_read(file, "ODERFORM.TXT"), kit::Ok);
    kit::file_close(file);
    // Opening only to read is not reported.
    EXPECT_TRUE(host.files_written.empty());

    ASSERT_EQ(kit::file_create(file, "qorsave.dat"), kit::Ok);
    const uint8_t record[] = {1, 3, 0};
    kit::file_write(file, record, sizeof record);
    EXPECT_TRUE(host.files_written.empty()) << "not before the close";
    kit::file_close(file);
    EXPECT_EQ(host.files_written, std::vector<std::string>{"qorsave.dat"});
    kit::file_close(file);  // a second close is of no file
    EXPECT_EQ(host.files_written.size(), 1u);

    ASSERT_EQ(kit::file_open_rw(file, "qorsave.dat"), kit::Ok);
    kit::file_write(file, record, 1);
    ASSERT_EQ(kit::file_open_read(file, "ODERFORM.TXT"), kit::Ok);  // closes the read-write one first
    // The same name is reported again, as a new entry, for the second file written.
    EXPECT_EQ(host.files_written, (std::vector<std::string>{"qorsave.dat", "qorsave.dat"}));
    kit::file_close(file);
    EXPECT_EQ(host.files_written.size(), 2u);
}

// The existing 200 bytes are cut away, and bytes such as 0xFF and 0x00 come back unchanged, so
// binary records pass untranslated.
TEST_F(DosTest, CreateTruncatesAndWritesExactBytes) {
    put_file("qorsave.dat", std::string(200, 'z'));
    kit::File file;
    ASSERT_EQ(kit::file_create(file, "qorsave.dat"), kit::Ok);
    const uint8_t record[] = {3, 5, 0, 3, 0xFF, 0x00, 0x10};
    kit::file_write(file, record, sizeof record);
    kit::file_close(file);
    // Closing leaves the handle at -1, as for a file that is not open.
    EXPECT_EQ(file.handle, -1);
    EXPECT_EQ(file_bytes("qorsave.dat"), std::string(reinterpret_cast<const char*>(record), sizeof record));

    ASSERT_EQ(kit::file_open_rw(file, "qorsave.dat"), kit::Ok);
    uint8_t back[sizeof record] = {};
    kit::file_read(file, back, sizeof back);
    EXPECT_EQ(std::vector<uint8_t>(back, back + sizeof back), std::vector<uint8_t>(record, record + sizeof record));
    kit::file_close(file);
}

TEST_F(DosTest, ShortReadIsFault100) {
    put_file("qorsave.dat", std::string(100, 'a'));
    kit::File file;
    ASSERT_EQ(kit::file_open_rw(file, "qorsave.dat"), kit::Ok);
    uint8_t record[154];
    // Asking for 154 bytes where only 100 are there ends the run; ending_code returns the code it
    // ended with, which exit_code also reports.
    EXPECT_EQ(ending_code([&] { kit::file_read(file, record, sizeof record); }), 100);
    EXPECT_EQ(kit::exit_code(), 100);
}

TEST_F(DosTest, OtherFailuresEndWithTheSystemErrorNumber) {
    put_file("readonly", "abc");
    kit::File file;
    ASSERT_EQ(kit::file_open_read(file, "readonly"), kit::Ok);
    const uint8_t byte = 1;
    // The file was opened only for reading, so the system's write fails with EBADF, and that
    // number becomes the ending code.
    EXPECT_EQ(ending_code([&] { kit::file_write(file, &byte, 1); }), EBADF);
}

TEST_F(DosTest, UsingAFileThatIsNotOpenIsFault103) {
    kit::File never_opened;
    uint8_t byte;
    // The end-of-file query on a file never opened ends the run with 103 as well.
    EXPECT_EQ(ending_code([&] { kit::file_read(never_opened, &byte, 1); }), 103);
    EXPECT_EQ(ending_code([&] { kit::file_eof(never_opened); }), 103);
}

// Reads a text file line by line as the closing screen does.
std::vector<std::string> read_lines(const std::string& name, int max) {
    // The buffer has at least one byte so data() points somewhere even when max is 0, and the loop
    // stops at 100 lines so a reader that never reaches the end fails the test instead of running
    // on.
    kit::File file;
    EXPECT_EQ(kit::file_open_read(file, name), kit::Ok);
    std::vector<std::string> lines;
    std::vector<char> buffer(max > 0 ? max : 1);
    while (!kit::file_eof(file) && lines.size() < 100) {
        // The buffer is exactly max bytes, so a line of max characters leaves no room for a
        // terminator; the returned length, without the line end, bounds the string.
        int length = kit::file_read_line(file, buffer.data(), max);
        EXPECT_LE(length, max);
        lines.emplace_back(buffer.data(), length);
    }
    kit::file_close(file);
    return lines;
}

TEST_F(DosTest, TextLines) {
    struct Case {
        const char* what;
        std::string bytes;
        int max;
        std::vector<std::string> lines;
    };
    // Worked case: with max 4, abcdefghij gives abcd and the rest up to its line end is skipped,
    // so klm follows; Ctrl-Z (0x1A) ends the file even mid-line; a CR not followed by LF stays in
    // the line.
    const Case cases[] = {
        {"CR LF ends", "first\r\nsecond\r\n", 255, {"first", "second"}},
        {"LF ends", "first\nsecond\n", 255, {"first", "second"}},
        {"last line without a line end", "first\r\nlast", 255, {"first", "last"}},
        {"empty file", "", 255, {}},
        {"empty lines", "\r\n\r\nx\r\n", 255, {"", "", "x"}},
        {"long line cut, rest skipped", "abcdefghij\r\nklm\r\n", 4, {"abcd", "klm"}},
        {"line of exactly max", "abcd\r\nefgh", 4, {"abcd", "efgh"}},
        {"Ctrl-Z ends the file", "one\r\ntwo\r\n\x1Athree\r\n", 255, {"one", "two"}},
        {"Ctrl-Z inside a line", "one\r\ntw\x1Ao\r\n", 255, {"one", "tw"}},
        {"Ctrl-Z first", "\x1A" "one\r\n", 255, {}},
        {"a lone CR is a character", "a\rb\r\n", 255, {"a\rb"}},
        {"long line across the read-ahead", std::string(700, 'q') + "\r\nend", 255,
         {std::string(255, 'q'), "end"}},
    };
    for (const Case& c : cases) {
        put_file("ODERFORM.TXT", c.bytes);
        EXPECT_EQ(read_lines("ODERFORM.TXT", c.max), c.lines) << c.what;
    }
}

// Line reading reads ahead of the line, yet file_read here starts at the byte just after its CR
// LF.
TEST_F(DosTest, BinaryReadAfterTextReadingContinuesAfterTheLine) {
    put_file("mixed", "line\r\nBIN");
    kit::File file;
    ASSERT_EQ(kit::file_open_rw(file, "mixed"), kit::Ok);
    char line[10];
    ASSERT_EQ(kit::file_read_line(file, line, 10), 4);
    uint8_t bytes[3];
    kit::file_read(file, bytes, 3);
    EXPECT_EQ(std::string(bytes, bytes + 3), "BIN");
    kit::file_close(file);
}

// Blocks of 160 bytes are handed out until the heap runs out, which ends the run with 203; the
// count must equal HeapSize / 160 rounded down.
TEST_F(DosTest, HeapGivesItsTenKilobytesAndThenFault203) {
    int blocks = 0;
    EXPECT_EQ(ending_code([&] {
                  for (;;) {
                      kit::heap_alloc(160);
                      ++blocks;
                  }
              }),
              203);
    EXPECT_EQ(blocks, int(kit::HeapSize / 160));
}

TEST_F(DosTest, HeapBlocksAreAlignedForAnyRecordAndDoNotOverlap) {
    // The game builds records holding pointers here with placement new.
    uintptr_t previous_end = 0;
    // Odd sizes and zero included: each block starts on a max_align_t boundary and no earlier than
    // the end of the one before, so blocks neither overlap nor come back in falling order.
    for (uint32_t size : {3u, 1u, 17u, 8u, 0u, 33u}) {
        auto block = reinterpret_cast<uintptr_t>(kit::heap_alloc(size));
        EXPECT_EQ(block % alignof(std::max_align_t), 0u) << size;
        EXPECT_GE(block, previous_end) << size;
        previous_end = block + size;
    }
}

TEST_F(DosTest, TheWholeHeapIsOneBlockAndStartResetsIt) {
    // One request for the whole heap succeeds, after which a single byte more ends the run with
    // 203; start empties the heap again.
    EXPECT_NE(kit::heap_alloc(kit::HeapSize), nullptr);
    EXPECT_EQ(ending_code([] { kit::heap_alloc(1); }), 203);
    kit::core::start(host, kit::core::Settings{}, 0, nullptr);
    EXPECT_NE(kit::heap_alloc(kit::HeapSize), nullptr);
}

// The exit chain: procedures record their run and the code they saw.
std::vector<std::string> chain_log;
// The procedures are plain functions, so their log and the links each one saves live in globals
// that each test sets.
kit::ExitProc saved_by_first = nullptr, saved_by_second = nullptr, saved_by_third = nullptr;
// Each procedure logs, then reinstalls the one installed before it, so the chain goes on to the
// next on the way out; when that link is null the chain ends.
void first_proc() {
    chain_log.push_back("first " + std::to_string(kit::exit_code()));
    kit::set_exit_proc(saved_by_first);
}
void second_proc() {
    chain_log.push_back("second " + std::to_string(kit::exit_code()));
    kit::set_exit_proc(saved_by_second);
}
void third_proc() {
    chain_log.push_back("third " + std::to_string(kit::exit_code()));
    kit::set_exit_proc(saved_by_third);
}

TEST_F(DosTest, ExitChainRunsEachProcedureOnceNewestFirst) {
    chain_log.clear();
    EXPECT_EQ(kit::exit_proc(), nullptr);
    // Each link is read just before its own procedure is installed, so it holds the one before:
    // null, first, then second.
    saved_by_first = kit::exit_proc();
    kit::set_exit_proc(first_proc);
    saved_by_second = kit::exit_proc();
    kit::set_exit_proc(second_proc);
    saved_by_third = kit::exit_proc();
    kit::set_exit_proc(third_proc);
    EXPECT_EQ(ending_code([] { kit::halt(7); }), 7);
    // halt(7) runs third, which reinstates second, which reinstates first; each sees exit code 7,
    // and the chain ends empty.
    EXPECT_EQ(chain_log, (std::vector<std::string>{"third 7", "second 7", "first 7"}));
    EXPECT_EQ(kit::exit_proc(), nullptr);
}

TEST_F(DosTest, AFaultRunsTheChainWithItsNumber) {
    chain_log.clear();
    // Set to null so the chain stops after first_proc whatever an earlier test left here.
    saved_by_first = nullptr;
    kit::set_exit_proc(first_proc);
    EXPECT_EQ(ending_code([] { kit::fault(203); }), 203);
    EXPECT_EQ(chain_log, (std::vector<std::string>{"first 203"}));
}

TEST_F(DosTest, CommandLineArgumentsAfterTheProgramName) {
    const char* argv[] = {"tessera", "$3", "extra"};
    kit::core::start(host, kit::core::Settings{}, 3, argv);
    // argv[0] names the program and is not counted, so there are two parameters; index 0 and
    // indexes past the last give an empty string.
    EXPECT_EQ(kit::param_count(), 2);
    EXPECT_EQ(kit::param_str(1), "$3");
    EXPECT_EQ(kit::param_str(2), "extra");
    EXPECT_EQ(kit::param_str(3), "");
    EXPECT_EQ(kit::param_str(0), "");
    // A new start with only the program name leaves no parameters.
    kit::core::start(host, kit::core::Settings{}, 1, argv);
    EXPECT_EQ(kit::param_count(), 0);
}

TEST_F(DosTest, TimeDelayAndPrinterAreTheHosts) {
    // The time of day is the host's fields passed through unchanged.
    host.time = kit::TimeOfDay{23, 59, 58, 99};
    kit::TimeOfDay now = kit::time_of_day();
    EXPECT_EQ(now.hour, 23);
    EXPECT_EQ(now.minute, 59);
    EXPECT_EQ(now.second, 58);
    EXPECT_EQ(now.hundredths, 99);

    const int64_t before = kit::core::clock_ns();
    // The delay moves the kit's clock by exactly 35 ms and no more.
    kit::delay_ms(35);
    EXPECT_EQ(kit::core::clock_ns(), before + 35 * kit::core::NsPerMs);

    EXPECT_TRUE(kit::printer_write("     line\r\n"));
    host.printer_works = false;
    // printer_write returns whether the host's printer worked, and a failed write adds nothing to
    // what was printed.
    EXPECT_FALSE(kit::printer_write("\x0C\r\n"));
    EXPECT_EQ(host.printed, "     line\r\n");
}

}  // namespace
