// Files replaced whole and read whole: what a failure leaves, what is never
// waited on, links, permissions, setting a damaged file aside, and the lock
// two copies of the program take in turn.
#include "kit/files/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace files = tessera::files;

class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("whole_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    static std::string text(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir)) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    fs::path dir;
};

TEST_F(WholeFileTest, ReplacesWholeKeepingPermissionsAndLinks) {
    std::ofstream(at("target")) << "old";
    ::chmod(at("target").c_str(), 0640);
    fs::create_symlink("target", at("link"));
    EXPECT_EQ(files::replace_file(at("link"), "new bytes"), "");
    EXPECT_TRUE(fs::is_symlink(at("link")));
    EXPECT_EQ(text(at("target")), "new bytes");
    struct stat info {};
    ASSERT_EQ(::stat(at("target").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(names(), (std::vector<std::string>{"link", "target"}));
}

TEST_F(WholeFileTest, AnUnfinishedReplacementLeavesTheOldFile) {
    std::ofstream(at("kept")) << "old";
    {
        std::string error;
        std::optional<files::Replacement> replacement = files::Replacement::begin(at("kept"), error);
        ASSERT_TRUE(replacement) << error;
        ASSERT_TRUE(replacement->write("half"));
    }  // dropped without a commit
    EXPECT_EQ(text(at("kept")), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"kept"});
}

TEST_F(WholeFileTest, RefusesWhatIsNotARegularFileWithoutWaiting) {
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0644), 0);
    fs::create_directory(at("folder"));
    std::ofstream(at("readonly")) << "x";
    ::chmod(at("readonly").c_str(), 0444);
    for (const char* name : {"fifo", "folder", "readonly"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(files::replace_file(at(name), "bytes"), "");
    }
    for (const char* name : {"fifo", "folder"}) {
        SCOPED_TRACE(name);
        const files::ReadFile read = files::read_file(at(name), 1024);
        EXPECT_TRUE(read.found);
        EXPECT_NE(read.error, "");
    }
    EXPECT_TRUE(fs::is_fifo(at("fifo")));
    EXPECT_EQ(text(at("readonly")), "x");
    const files::ReadFile missing = files::read_file(at("missing"), 1024);
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.error, "");
}

TEST_F(WholeFileTest, ReadsUpToItsLimit) {
    std::ofstream(at("small")) << "12345";
    EXPECT_EQ(files::read_file(at("small"), 5).bytes, "12345");
    const files::ReadFile large = files::read_file(at("small"), 4);
    EXPECT_TRUE(large.too_large);
    EXPECT_EQ(large.bytes, "");
}

TEST_F(WholeFileTest, KeepExistingNeverReplaces) {
    std::ofstream(at("taken")) << "first";
    std::string error;
    std::optional<files::Replacement> replacement = files::Replacement::begin(at("taken"), error);
    ASSERT_TRUE(replacement);
    ASSERT_TRUE(replacement->write("second"));
    EXPECT_EQ(replacement->commit(true), EEXIST);
    EXPECT_EQ(text(at("taken")), "first");
    EXPECT_EQ(names(), std::vector<std::string>{"taken"});
}

TEST_F(WholeFileTest, MakeFoldersMakesParentsAndRefusesAFileInTheWay) {
    EXPECT_EQ(files::make_folders(at("a/b/c")), "");
    EXPECT_TRUE(fs::is_directory(at("a/b/c")));
    EXPECT_EQ(files::make_folders(at("a/b/c")), "");  // already there
    std::ofstream(at("file")) << "x";
    const std::string error = files::make_folders(at("file/d"));
    EXPECT_NE(error.find(at("file")), std::string::npos) << error;
}

TEST_F(WholeFileTest, SetAsideTakesTheFirstFreeName) {
    std::ofstream(at("records")) << "one";
    std::ofstream(at("records.damaged")) << "earlier";
    std::string error;
    EXPECT_EQ(files::set_aside(at("records"), error), at("records.damaged.2")) << error;
    EXPECT_EQ(text(at("records.damaged")), "earlier");
    EXPECT_EQ(text(at("records.damaged.2")), "one");
    EXPECT_FALSE(fs::exists(at("records")));

    // Nothing there to set aside: no name, and the reason is said.
    error.clear();
    EXPECT_EQ(files::set_aside(at("gone"), error), "");
    EXPECT_NE(error, "");
}

TEST_F(WholeFileTest, TheLockIsTakenInTurn) {
    files::LockAttempt first = files::FileLock::take(at("lock"));
    ASSERT_TRUE(first.lock) << first.error;
    std::atomic<bool> second_has_it{false};
    std::thread second([&] {
        // Patient enough for any machine: the first lets go long before.
        files::LockAttempt attempt = files::FileLock::take(at("lock"), std::chrono::minutes(1));
        second_has_it = attempt.lock.has_value();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(second_has_it);  // still waiting for the first
    first.lock.reset();
    second.join();
    EXPECT_TRUE(second_has_it);
}

TEST_F(WholeFileTest, ALockHeldElsewhereIsGivenUpAsBusy) {
    // Another process holds it (a copy of the program stopped at its win):
    // the lock is given up as busy rather than waited on for ever.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        files::LockAttempt held = files::FileLock::take(at("lock"));
        const char said = held.lock ? 'y' : 'n';
        (void)!::write(ready[1], &said, 1);
        ::pause();
        ::_exit(0);
    }
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ASSERT_EQ(said, 'y');
    const files::LockAttempt attempt = files::FileLock::take(at("lock"), std::chrono::milliseconds(100));
    EXPECT_FALSE(attempt.lock);
    EXPECT_TRUE(attempt.busy);
    EXPECT_NE(attempt.error, "");
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // Its holder gone, it is free again; a lock that cannot be had for
    // another reason is not busy.
    EXPECT_TRUE(files::FileLock::take(at("lock"), std::chrono::milliseconds(0)).lock);
    fs::create_directory(at("folder"));
    const files::LockAttempt folder = files::FileLock::take(at("folder"));
    EXPECT_FALSE(folder.lock);
    EXPECT_FALSE(folder.busy);
    EXPECT_NE(folder.error, "");
}

// Both ways a new file is made: with no name until it is in place, and named
// beside its target, as on a file system without unnamed files.
class NewFileTest : public WholeFileTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        WholeFileTest::SetUp();
        files::allow_unnamed_files(GetParam());
    }
    void TearDown() override {
        files::allow_unnamed_files(true);
        WholeFileTest::TearDown();
    }
};

TEST_P(NewFileTest, ReplacesAndKeepsExistingAsBefore) {
    std::ofstream(at("target")) << "old";
    ::chmod(at("target").c_str(), 0640);
    EXPECT_EQ(files::replace_file(at("target"), "new bytes"), "");
    EXPECT_EQ(text(at("target")), "new bytes");
    struct stat info {};
    ASSERT_EQ(::stat(at("target").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    std::string error;
    std::optional<files::Replacement> fresh = files::Replacement::begin(at("fresh"), error, 0600);
    ASSERT_TRUE(fresh) << error;
    EXPECT_EQ(fresh->named(), !GetParam());
    ASSERT_TRUE(fresh->write("first"));
    EXPECT_EQ(fresh->commit(true), 0);
    std::optional<files::Replacement> second = files::Replacement::begin(at("fresh"), error);
    ASSERT_TRUE(second) << error;
    ASSERT_TRUE(second->write("second"));
    EXPECT_EQ(second->commit(true), EEXIST);
    EXPECT_EQ(text(at("fresh")), "first");
    EXPECT_EQ(names(), (std::vector<std::string>{"fresh", "target"}));
}

TEST_P(NewFileTest, ALiveWritersNewFileIsLeftAndADeadOnesRemoved) {
    std::string error;
    std::optional<files::Replacement> live = files::Replacement::begin(at("records"), error);
    ASSERT_TRUE(live) << error;
    ASSERT_TRUE(live->write("live"));
    // What a killed writer leaves: a new file of the same name that nobody
    // holds; and beside it names that only look alike.
    for (const char* name : {".records.Ab3xZ9", ".records.aaaaaa", ".records.short", ".records.ABCDEF.x",
                             ".other.Ab3xZ9", "records.Ab3xZ9"})
        std::ofstream(at(name)) << "left";
    EXPECT_EQ(files::replace_file(at("records"), "next"), "");
    const std::vector<std::string> expected = {".other.Ab3xZ9", ".records.ABCDEF.x", ".records.short",
                                               "records", "records.Ab3xZ9"};
    std::vector<std::string> found = names();
    // The live writer's own, when it has a name, is still there.
    if (live->named()) {
        ASSERT_EQ(found.size(), expected.size() + 1);
        found.erase(std::find_if(found.begin(), found.end(), [&](const std::string& name) {
            return name.rfind(".records.", 0) == 0 && std::find(expected.begin(), expected.end(), name) == expected.end();
        }));
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(live->commit(), 0);
    EXPECT_EQ(text(at("records")), "live");
}

// A writer killed in the middle of its write, the next one after it: the old
// file whole, and nothing left beside it.
TEST_P(NewFileTest, AWriteAfterAKilledOneLeavesTheFolderClean) {
    std::ofstream(at("tables.bin")) << "old";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        std::string error;
        std::optional<files::Replacement> replacement = files::Replacement::begin(at("tables.bin"), error);
        const bool half = replacement && replacement->write(std::string(1 << 20, 'x'));
        const char said = half ? 'y' : 'n';
        (void)!::write(ready[1], &said, 1);
        ::pause();  // killed here, half-way
        ::_exit(0);
    }
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ASSERT_EQ(said, 'y');
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(text(at("tables.bin")), "old");
    EXPECT_EQ(files::replace_file(at("tables.bin"), "new"), "");
    EXPECT_EQ(text(at("tables.bin")), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"tables.bin"});
}

INSTANTIATE_TEST_SUITE_P(Ways, NewFileTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Unnamed" : "Named"; });

}  // namespace
