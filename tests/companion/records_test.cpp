// Records: the text format read and written, the best of each picture and
// size kept, the file in the user's state folder written whole, two runs
// winning at once both kept, and a damaged file set aside with one line said
// about it; a lock another process holds leaves one win not kept, and the
// keeper beside a window does the file's work on its worker.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/file.h>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "companion/records.h"

namespace {

using namespace tessera::companion;
namespace fs = std::filesystem;

struct ParseCase {
    const char* name;
    std::string text;
    bool good;
};

class ParseRecords : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRecords, ReadsGoodFilesAndNamesWhatIsWrongWithBadOnes) {
    const ParseCase& c = GetParam();
    std::string why;
    const std::optional<RecordTable> table = parse_records(c.text, why);
    EXPECT_EQ(table.has_value(), c.good) << why;
    EXPECT_EQ(why.empty(), c.good) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseRecords,
    ::testing::Values(ParseCase{"header_only", "tessera-records 1\n", true},
                      ParseCase{"records_comments_blanks", "tessera-records 1\n# c\n\n1 3 20 5000\n2 5 300 900000\n", true},
                      ParseCase{"no_final_newline", "tessera-records 1\n1 3 20 5000", true},
                      ParseCase{"crlf", "tessera-records 1\r\n1 3 20 5000\r\n", true},
                      ParseCase{"empty", "", false},
                      ParseCase{"no_header", "1 3 20 5000\n", false},
                      ParseCase{"other_version", "tessera-records 2\n", false},
                      ParseCase{"three_fields", "tessera-records 1\n1 3 20\n", false},
                      ParseCase{"five_fields", "tessera-records 1\n1 3 20 5000 7\n", false},
                      ParseCase{"size_six", "tessera-records 1\n1 6 20 5000\n", false},
                      ParseCase{"picture_256", "tessera-records 1\n256 3 20 5000\n", false},
                      ParseCase{"no_moves", "tessera-records 1\n1 3 0 5000\n", false},
                      ParseCase{"negative_time", "tessera-records 1\n1 3 20 -5\n", false},
                      ParseCase{"word", "tessera-records 1\n1 3 twenty 5000\n", false},
                      ParseCase{"twice", "tessera-records 1\n1 3 20 5000\n1 3 21 4000\n", false},
                      ParseCase{"nul", std::string("tessera-records 1\n1 3 2\0 5\n", 27), false}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(RecordsText, WrittenTextReadsBackTheSame) {
    const RecordTable table{{{1, 3}, {20, 5000}}, {{3, 5}, {412, 1'234'567}}, {{0, 4}, {1, 0}}};
    std::string why;
    EXPECT_EQ(parse_records(format_records(table), why), table) << why;
}

class RecordBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tessera-records-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        path = (folder / "state" / "tessera" / "records").string();
    }
    void TearDown() override {
        let_go();
        ::chmod(folder.c_str(), 0700);
        fs::remove_all(folder);
    }

    std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::string& file, const std::string& text) {
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::vector<std::string> folder_names() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

    // Another process takes the records' lock and keeps it (a copy of the
    // program stopped at its win) until let_go().
    void hold_lock_elsewhere() {
        fs::create_directories(fs::path(path).parent_path());
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        holder = ::fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            const int fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
            const char said = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &said, 1);
            ::pause();
            ::_exit(0);
        }
        char said = 0;
        ASSERT_EQ(::read(ready[0], &said, 1), 1);
        ASSERT_EQ(said, 'y');
        ::close(ready[0]);
        ::close(ready[1]);
    }
    void let_go() {
        if (holder <= 0) return;
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        holder = -1;
    }
    pid_t holder = -1;

    fs::path folder;
    std::string path;
    std::ostringstream errors;
};

TEST_F(RecordBookTest, AFirstWinIsBothRecordsAndMakesTheFolder) {
    RecordBook book(path, errors);
    EXPECT_TRUE(book.table().empty());
    const Improvement improved = book.add(2, 4, 118, 254'300).improved;
    EXPECT_TRUE(improved.fewer_moves);
    EXPECT_TRUE(improved.better_time);
    EXPECT_EQ(read(path), "tessera-records 1\n# picture  tiles-per-side  fewest-moves  best-time-ms\n2 4 118 254300\n");
    // The folders it made are the user's alone; nothing else is left there
    // but the lock that two winners take in turn.
    struct stat info {};
    ASSERT_EQ(::stat((folder / "state").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"records", "records.lock"}));
    EXPECT_EQ(errors.str(), "");
}

TEST_F(RecordBookTest, EachRecordKeepsItsOwnBest) {
    // The storage hears of each write, and of no win that changed nothing.
    int writes = 0;
    RecordBook book(path, errors, [&writes] { ++writes; });
    book.add(1, 3, 30, 60'000);
    EXPECT_EQ(writes, 1);
    struct Win {
        int moves;
        int64_t time_ms;
        bool fewer, faster;
        Best best;
    };
    const Win wins[] = {
        {32, 50'000, false, true, {30, 50'000}},   // slower in moves, quicker
        {25, 70'000, true, false, {25, 50'000}},   // fewer moves, slower
        {25, 50'000, false, false, {25, 50'000}},  // a tie is no record
        {20, 40'000, true, true, {20, 40'000}},
    };
    int writes_expected = 1;
    for (const Win& win : wins) {
        const Improvement improved = book.add(1, 3, win.moves, win.time_ms).improved;
        EXPECT_EQ(improved.fewer_moves, win.fewer) << win.moves;
        EXPECT_EQ(improved.better_time, win.faster) << win.moves;
        EXPECT_EQ(book.best(1, 3), win.best) << win.moves;
        ++writes_expected;
        if (!win.fewer && !win.faster) --writes_expected;
        EXPECT_EQ(writes, writes_expected) << win.moves;
    }
    // Another picture, another size: records of their own.
    EXPECT_EQ(book.best(2, 3), std::nullopt);
    EXPECT_EQ(book.best(1, 4), std::nullopt);
    // What was written reads back.
    RecordBook again(path, errors);
    EXPECT_EQ(again.best(1, 3), (Best{20, 40'000}));
}

TEST_F(RecordBookTest, AnotherRunsRecordsAreMergedNotLost) {
    RecordBook first(path, errors);
    RecordBook second(path, errors);
    first.add(1, 3, 30, 60'000);
    second.add(3, 5, 400, 900'000);
    RecordBook later(path, errors);
    EXPECT_EQ(later.best(1, 3), (Best{30, 60'000}));
    EXPECT_EQ(later.best(3, 5), (Best{400, 900'000}));
}

// Two copies of the program winning at the same moment: real processes,
// held at a gate until both are ready, each adding a record of its own to
// the same file. Every pair must leave both records, and every earlier one.
TEST_F(RecordBookTest, TwoWinsAtOnceKeepBothRecords) {
    constexpr int Pairs = 40;
    // A child process: waits at the gate, wins, and says by its exit status
    // whether the book complained.
    auto winner = [&](const int (&gate)[2], int picture, int moves) -> pid_t {
        const pid_t pid = ::fork();
        if (pid != 0) return pid;
        ::close(gate[1]);
        std::ostringstream child_errors;
        RecordBook book(path, child_errors);
        char byte;
        while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {}
        book.add(picture, 4, moves, 1000 * moves);
        ::_exit(child_errors.str().empty() ? 0 : 1);
    };
    int pairs_losing = 0;
    for (int pair = 0; pair < Pairs; ++pair) {
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        const pid_t first = winner(gate, 2 * pair, 100 + pair);
        const pid_t second = winner(gate, 2 * pair + 1, 200 + pair);
        ::close(gate[0]);
        ::close(gate[1]);  // opens the gate for both at once
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        for (pid_t child : {first, second}) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "pair " << pair;
        }
        const RecordBook after(path, errors);
        const bool both = after.best(2 * pair, 4) == Best{100 + pair, 1000 * (100 + pair)} &&
                          after.best(2 * pair + 1, 4) == Best{200 + pair, 1000 * (200 + pair)};
        if (!both) ++pairs_losing;
    }
    EXPECT_EQ(pairs_losing, 0) << "a record was lost in " << pairs_losing << " of " << Pairs << " pairs";
    EXPECT_EQ(RecordBook(path, errors).table().size(), size_t{2 * Pairs}) << read(path);
    EXPECT_EQ(errors.str(), "");
}

TEST_F(RecordBookTest, ALockHeldElsewhereLeavesThisWinNotKept) {
    const std::string before = "tessera-records 1\n1 3 30 60000\n";
    write(path, before);
    RecordBook book(path, errors);
    hold_lock_elsewhere();
    const WinOutcome outcome = book.add(1, 3, 20, 40'000);
    EXPECT_TRUE(outcome.busy);
    EXPECT_EQ(outcome.best, std::nullopt);
    EXPECT_FALSE(outcome.improved.fewer_moves || outcome.improved.better_time);
    EXPECT_EQ(errors.str(), "tessera: records not kept: another Tessera is writing them\n");
    EXPECT_EQ(read(path), before);
    EXPECT_EQ(book.best(1, 3), (Best{30, 60'000}));
    // The next win, the lock let go, is kept as any.
    let_go();
    const WinOutcome next = book.add(1, 3, 25, 50'000);
    EXPECT_FALSE(next.busy);
    EXPECT_EQ(next.best, (Best{25, 50'000}));
    EXPECT_EQ(RecordBook(path, errors).best(1, 3), (Best{25, 50'000}));
    EXPECT_EQ(lines(errors.str()), 1);
}

// The keeper beside a window: the win is handed to its worker and the caller
// goes on; the outcome, what was said and the storage's news come in the
// caller's thread when it takes them.
class RecordKeeperTest : public RecordBookTest {
protected:
    std::function<void()> worked() {
        return [this] {
            std::lock_guard<std::mutex> lock(mutex);
            ++wins_worked;
            woken.notify_all();
        };
    }
    // Waits for the worker to have dealt with `count` wins; a generous
    // bound fails the test rather than hang it.
    bool wait_for_worked(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        return woken.wait_for(lock, std::chrono::seconds(20), [&] { return wins_worked >= count; });
    }
    std::mutex mutex;
    std::condition_variable woken;
    int wins_worked = 0;
};

TEST_F(RecordKeeperTest, AWinBesideIsWrittenByTheWorkerAndTakenInTheCallersThread) {
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id written_in;
    RecordKeeper keeper(path, errors, [&] { written_in = std::this_thread::get_id(); }, true, worked());
    hold_lock_elsewhere();
    keeper.add(1, 3, 30, 60'000);
    // The lock is still held: a keeper that waited for it in add() would
    // have its outcome in hand by now.
    EXPECT_EQ(keeper.take_outcome(), std::nullopt);
    ASSERT_TRUE(wait_for_worked(1));
    EXPECT_EQ(errors.str(), "");  // said only when taken, in this thread
    std::optional<WinOutcome> busy = keeper.take_outcome();
    ASSERT_TRUE(busy);
    EXPECT_TRUE(busy->busy);
    EXPECT_EQ(errors.str(), "tessera: records not kept: another Tessera is writing them\n");
    EXPECT_EQ(keeper.take_outcome(), std::nullopt);  // each outcome once
    EXPECT_FALSE(fs::exists(path));

    let_go();
    keeper.add(1, 3, 30, 60'000);
    ASSERT_TRUE(wait_for_worked(2));
    std::optional<WinOutcome> kept = keeper.take_outcome();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->busy);
    EXPECT_EQ(kept->best, (Best{30, 60'000}));
    EXPECT_EQ(written_in, caller);
    EXPECT_EQ(keeper.table(), (RecordTable{{{1, 3}, {30, 60'000}}}));
    EXPECT_EQ(RecordBook(path, errors).best(1, 3), (Best{30, 60'000}));
}

TEST_F(RecordKeeperTest, WinsInHandAreWrittenBeforeTheKeeperGoes) {
    {
        RecordKeeper keeper(path, errors, {}, true, worked());
        keeper.add(1, 3, 30, 60'000);
        keeper.add(2, 4, 90, 80'000);
    }
    const RecordBook after(path, errors);
    EXPECT_EQ(after.best(1, 3), (Best{30, 60'000}));
    EXPECT_EQ(after.best(2, 4), (Best{90, 80'000}));
    EXPECT_EQ(errors.str(), "");
}

TEST_F(RecordKeeperTest, WithoutAWorkerTheOutcomeIsThereAtOnce) {
    int writes = 0;
    RecordKeeper keeper(path, errors, [&] { ++writes; }, false);
    keeper.add(1, 3, 30, 60'000);
    std::optional<WinOutcome> outcome = keeper.take_outcome();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->best, (Best{30, 60'000}));
    EXPECT_EQ(writes, 1);
}

TEST_F(RecordBookTest, ADamagedFileIsSetAsideWithOneLine) {
    write(path, "tessera-records 1\n1 3 banana 5000\n");
    RecordBook book(path, errors);
    EXPECT_TRUE(book.table().empty());
    EXPECT_EQ(read(path + ".damaged"), "tessera-records 1\n1 3 banana 5000\n");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(lines(errors.str()), 1);
    EXPECT_NE(errors.str().find("damaged (line 2"), std::string::npos) << errors.str();
    EXPECT_NE(errors.str().find(path + ".damaged"), std::string::npos) << errors.str();
    // Records start afresh and are written again.
    book.add(1, 3, 30, 60'000);
    EXPECT_EQ(RecordBook(path, errors).best(1, 3), (Best{30, 60'000}));
    EXPECT_EQ(lines(errors.str()), 1);
}

TEST_F(RecordBookTest, AnEarlierDamagedFileIsNotWrittenOver) {
    write(path + ".damaged", "older\n");
    write(path, "garbage\n");
    RecordBook book(path, errors);
    EXPECT_EQ(read(path + ".damaged"), "older\n");
    EXPECT_EQ(read(path + ".damaged.2"), "garbage\n");
}

TEST_F(RecordBookTest, AFileDamagedWhileRunningIsSetAsideAtTheNextWin) {
    RecordBook book(path, errors);
    book.add(1, 3, 30, 60'000);
    write(path, "tessera-records 1\n1 3 30\n");
    book.add(1, 3, 28, 50'000);
    EXPECT_EQ(read(path + ".damaged"), "tessera-records 1\n1 3 30\n");
    EXPECT_EQ(RecordBook(path, errors).best(1, 3), (Best{28, 50'000}));
    EXPECT_EQ(lines(errors.str()), 1);
}

TEST_F(RecordBookTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    // A folder where the file should be: not readable as records, and not
    // to be replaced.
    fs::create_directories(path);
    RecordBook book(path, errors);
    book.add(1, 3, 30, 60'000);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(lines(errors.str()), 1);
    EXPECT_NE(errors.str().find("cannot read"), std::string::npos) << errors.str();
    // The run keeps its records in memory.
    EXPECT_EQ(book.best(1, 3), (Best{30, 60'000}));
}

TEST_F(RecordBookTest, AFolderThatTakesNoFileIsSaidAndTheGameGoesOn) {
    if (::geteuid() == 0) {
        // Root writes anywhere; a file where the folder should be stops it.
        write((folder / "state").string(), "not a folder");
    } else {
        fs::create_directories(folder / "state" / "tessera");
        ::chmod((folder / "state" / "tessera").c_str(), 0500);
    }
    RecordBook book(path, errors);
    const Improvement improved = book.add(1, 3, 30, 60'000).improved;
    EXPECT_TRUE(improved.fewer_moves);
    EXPECT_EQ(lines(errors.str()), 1) << errors.str();
    ::chmod((folder / "state" / "tessera").c_str(), 0700);
}

TEST_F(RecordBookTest, APathFromOutsideIsShownNotObeyed) {
    // XDG_STATE_HOME may hold anything, what a terminal obeys included.
    path = (folder / "\x1b]0;owned\x07" / "records").string();
    write(path, "garbage\n");
    RecordBook book(path, errors);
    book.add(1, 3, 30, 60'000);
    EXPECT_EQ(lines(errors.str()), 1);
    EXPECT_EQ(errors.str().find('\x1b'), std::string::npos) << errors.str();
    EXPECT_NE(errors.str().find("/\\x1b]0;owned\\x07/records.damaged'"), std::string::npos) << errors.str();
}

TEST_F(RecordBookTest, NoPathKeepsNothingAndWritesNothing) {
    RecordBook book("", errors);
    EXPECT_FALSE(book.kept());
    EXPECT_TRUE(book.add(1, 3, 30, 60'000).improved.fewer_moves);
    EXPECT_EQ(book.best(1, 3), (Best{30, 60'000}));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(errors.str(), "");
}

}  // namespace
