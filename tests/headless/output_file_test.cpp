// Output files: a write that fails never removes or damages what was there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "frontends/headless/output_file.h"

namespace tessera::headless {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder from mkdtemp under the system temporary directory and loses it in
// TearDown, so names() can prove that a write left no stray file beside its target.
class OutputFile : public testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is passed as writable data
    // and then kept as the folder path; a null return stops the test before anything is written.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tessera-output-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    // The mode is set with chmod after writing, so it does not depend on the umask. The stream is
    // a temporary and is closed before chmod runs.
    void put(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        ::chmod(path(name).c_str(), mode);
    }

    // Reads the whole file as bytes, keeping any NULs; a missing file gives an empty string.
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Everything in the folder: a temporary file left behind shows here.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_)) found.insert(entry.path().filename().string());
        return found;
    }

    // Masking with 07777 keeps the permission, set-id and sticky bits and drops the file-type
    // bits, so the result compares directly with modes like 0644.
    mode_t mode_of(const std::string& name) const {
        struct stat info {};
        ::stat(path(name).c_str(), &info);
        return info.st_mode & 07777;
    }

    fs::path folder_;
};

// With the umask at 022 a newly created file should come out 0644. The nine-byte string carries an
// embedded NUL to show the bytes are written whole rather than as a C string.
TEST_F(OutputFile, ANewFileHoldsTheBytesWithTheUsualPermissions) {
    mode_t previous = ::umask(022);
    std::string error = write_output_file(path("shot.png"), std::string("new\0bytes", 9));
    ::umask(previous);
    EXPECT_EQ(error, "");
    EXPECT_EQ(read("shot.png"), std::string("new\0bytes", 9));
    EXPECT_EQ(mode_of("shot.png"), 0644u);
    EXPECT_EQ(names(), std::set<std::string>{"shot.png"});
}

// The old text is longer than "{}", so a leftover tail would show in read(). The 0640 mode set by
// put must survive the replacement.
TEST_F(OutputFile, ARewriteReplacesTheFileAndKeepsItsPermissions) {
    put("dump.json", "an older and longer dump", 0640);
    EXPECT_EQ(write_output_file(path("dump.json"), "{}"), "");
    EXPECT_EQ(read("dump.json"), "{}");
    EXPECT_EQ(mode_of("dump.json"), 0640u);
    EXPECT_EQ(names(), std::set<std::string>{"dump.json"});
}

// Writes past the file size limit fail as on a full disk, without needing one.
class FileSizeLimit {
public:
    // Lowers only the soft file-size limit, keeping the hard one, and ignores SIGXFSZ, so a write
    // past the limit fails with EFBIG instead of the signal ending the test process.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previous_signal_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, previous_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts the old limit back before the old signal handling, so by the time SIGXFSZ acts as
    // before, writes are no longer held to the lowered size.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previous_signal_);
    }

private:
    rlimit previous_{};
    sighandler_t previous_signal_;
};

TEST_F(OutputFile, AFailedRewriteLeavesTheOldFileAndNothingElse) {
    put("keep.txt", "the text that was there", 0600);
    std::string error;
    {
        FileSizeLimit limit(4096);
        error = write_output_file(path("keep.txt"), std::string(10000, 'x'));
        EXPECT_EQ(write_output_file(path("new.txt"), std::string(10000, 'x')), error);
    }
    EXPECT_EQ(error, std::strerror(EFBIG));
    EXPECT_EQ(read("keep.txt"), "the text that was there");
    EXPECT_EQ(mode_of("keep.txt"), 0600u);
    EXPECT_EQ(names(), std::set<std::string>{"keep.txt"});
}

// Each link resolves from its own folder: to-to-old leads through to-old to pictures/old.png, and
// pictures/to-fresh leads to ../fresh.png, which does not yet exist and is created in the top
// folder. Afterwards all three links must still be links, with to-old's target unchanged.
TEST_F(OutputFile, LinksAreFollowedAndStay) {
    fs::create_directory(folder_ / "pictures");
    put("pictures/old.png", "old");
    fs::create_symlink("pictures/old.png", folder_ / "to-old");          // relative to the link's folder
    fs::create_symlink(folder_ / "to-old", folder_ / "to-to-old");       // a link to a link
    fs::create_symlink("../fresh.png", folder_ / "pictures" / "to-fresh");  // leads to no file yet

    EXPECT_EQ(write_output_file(path("to-to-old"), "first"), "");
    EXPECT_EQ(read("pictures/old.png"), "first");
    EXPECT_EQ(write_output_file(path("pictures/to-fresh"), "second"), "");
    EXPECT_EQ(read("fresh.png"), "second");

    for (const char* link : {"to-old", "to-to-old", "pictures/to-fresh"})
        EXPECT_TRUE(fs::is_symlink(folder_ / link)) << link;
    EXPECT_EQ(fs::read_symlink(folder_ / "to-old"), "pictures/old.png");
    EXPECT_EQ(names(), (std::set<std::string>{"fresh.png", "pictures", "to-old", "to-to-old"}));
}

// a and b point at each other, so resolving never ends; the write must give ELOOP's message and
// leave both links as they were.
TEST_F(OutputFile, LinksInACircleAreRefusedAndStay) {
    fs::create_symlink("b", folder_ / "a");
    fs::create_symlink("a", folder_ / "b");
    EXPECT_EQ(write_output_file(path("a"), "x"), std::strerror(ELOOP));
    EXPECT_TRUE(fs::is_symlink(folder_ / "a"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "b"));
    EXPECT_EQ(names(), (std::set<std::string>{"a", "b"}));
}

// /dev/full fails every write with ENOSPC, whether named directly or reached through the link. The
// device and the link must both stay as they are, while /dev/null takes the write and stays a
// character device.
TEST_F(OutputFile, ADeviceIsWrittenAsItIsAndLeftAloneOnFailure) {
    fs::create_symlink("/dev/full", folder_ / "full");
    for (const std::string& target : {std::string("/dev/full"), path("full")})
        EXPECT_EQ(write_output_file(target, "bytes"), std::strerror(ENOSPC)) << target;
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "full"));
    EXPECT_EQ(write_output_file("/dev/null", "bytes"), "");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(names(), std::set<std::string>{"full"});
}

// The reader is opened first and with O_NONBLOCK, because opening a FIFO to read otherwise blocks
// until a writer appears, and the write needs a reader to go through. 16 is the length of "through
// the pipe". The FIFO must still be a FIFO afterwards.
TEST_F(OutputFile, AFifoIsWrittenAsItIs) {
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    int reader = ::open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(write_output_file(path("pipe"), "through the pipe"), "");
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 16);
    EXPECT_STREQ(got, "through the pipe");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(folder_ / "pipe"));
}

// A folder gives EISDIR, a path through missing folders gives ENOENT, and a path running through a
// regular file as if it were a folder gives ENOTDIR. None of them creates or changes anything.
TEST_F(OutputFile, AFolderOrAMissingFolderIsRefused) {
    fs::create_directory(folder_ / "shots");
    put("shots/inside.png", "inside");
    EXPECT_EQ(write_output_file(path("shots"), "x"), std::strerror(EISDIR));
    EXPECT_EQ(write_output_file(path("no/such/shot.png"), "x"), std::strerror(ENOENT));
    EXPECT_EQ(write_output_file(path("shots/inside.png/x"), "x"), std::strerror(ENOTDIR));
    EXPECT_EQ(read("shots/inside.png"), "inside");
    EXPECT_EQ(names(), std::set<std::string>{"shots"});
}

// Root may write any file; the refusal is checked as another user then.
TEST_F(OutputFile, AFileThatMayNotBeWrittenIsNotReplaced) {
    // The 0444 file sits in a folder anyone may write to, yet the write must still fail with
    // EACCES and keep "kept". When root, the child first becomes uid and gid 65534, exiting with 2
    // if that fails. It reports 0 on EACCES and 1 otherwise through _exit, which ends it at once
    // so it never returns into the test.
    put("read-only.txt", "kept", 0444);
    ::chmod(folder_.c_str(), 0777);  // anyone may make new files beside it
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(write_output_file(path("read-only.txt"), "replaced") == std::strerror(EACCES) ? 0 : 1);
    }
    // The parent accepts only a normal exit with status 0; a crash or a signal in the child fails
    // WIFEXITED.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read("read-only.txt"), "kept");
    EXPECT_EQ(names(), std::set<std::string>{"read-only.txt"});
}

}  // namespace
}  // namespace tessera::headless
