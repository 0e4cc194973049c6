// The printer targets the front ends share.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "kit/core/printer_device.h"

#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using test::file_bytes;

using kit::core::PrinterDevice;
using namespace std::string_literals;

// Each test gets its own temporary folder, which is removed afterwards.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the made name into pattern in place.
        char pattern[] = "/tmp/tessera-printer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Makes the FIFO printer.fifo in the test's folder. A second call in the same test fails its
    // check, because the name already exists.
    fs::path fifo() {
        const fs::path path = dir_ / "printer.fifo";
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
        return path;
    }

    fs::path dir_;
};

// Whether `check` holds, run in a child process that is stopped after
// `seconds`: a printer that waits for ever fails the test instead of hanging
// it, and a signal that would end the program shows as the child's death.
::testing::AssertionResult holds_within(unsigned seconds, const std::function<bool()>& check) {
    // Flushing before the fork stops output buffered in the parent from being written a second
    // time by the child.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // SIGALRM's default action ends the child, so a check that blocks shows up as WIFSIGNALED
        // rather than a hang.
        alarm(seconds);
        // _exit skips exit handlers and the flushing of the state the child copied from the
        // parent.
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "no child";
    if (WIFSIGNALED(status))
        return ::testing::AssertionFailure() << "ended by " << strsignal(WTERMSIG(status));
    // A status of 1 means check returned false.
    if (WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "did not hold";
    return ::testing::AssertionSuccess();
}

// Reads `path` from its opening to the end (or after `lines` line ends),
// as a program reading a FIFO would.
std::string read_fifo(const fs::path& path, int lines = -1) {
    // Opening a FIFO for reading blocks until a writer opens it, which is what lets the printer
    // see whether anyone reads. O_CLOEXEC keeps this descriptor out of any program this process
    // execs.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "cannot open";
    std::string got;
    char c;
    // With lines at -1 the count never reaches 0, so reading goes on until every writer has
    // closed. With lines at 1 the reader closes right after the first line end.
    while (lines != 0 && read(fd, &c, 1) == 1) {
        got += c;
        if (c == '\n') --lines;
    }
    close(fd);
    return got;
}

// No child of this process is left, running or unreaped.
bool no_child_left() { return waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD; }

// The file target appends to what is already there and keeps every byte as given: NUL, 0xFF, form
// feed and CR LF alike.
TEST_F(PrinterTest, FileTargetAppendsEveryWriteExactly) {
    const fs::path out = dir_ / "lpt1.txt";
    std::ofstream(out, std::ios::binary) << "before|";
    auto printer = PrinterDevice::to_file(out.string());
    EXPECT_TRUE(printer.write("     first line\r\n"));
    EXPECT_TRUE(printer.write(std::string("\0\xFF", 2)));
    EXPECT_TRUE(printer.write("\x0C\r\n"));
    EXPECT_TRUE(printer.finish());
    EXPECT_EQ(file_bytes(out), "before|     first line\r\n"s + std::string("\0\xFF", 2) + "\x0C\r\n");
}

// A missing file is made by the first write, and its bytes are there before any finish.
TEST_F(PrinterTest, FileTargetIsCreatedWhenMissing) {
    const fs::path out = dir_ / "new.prn";
    auto printer = PrinterDevice::to_file(out.string());
    EXPECT_TRUE(printer.write("x"));
    EXPECT_EQ(file_bytes(out), "x");
}

// A file in a missing folder fails and the folder is not made. The unreachable printer fails both
// write and finish, and a command that cannot be run fails on every write.
TEST_F(PrinterTest, UnreachableTargetsFail) {
    const fs::path nowhere = dir_ / "missing" / "lpt1";
    auto in_missing_folder = PrinterDevice::to_file(nowhere.string());
    EXPECT_FALSE(in_missing_folder.write("line\r\n"));
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));

    auto switched_off = PrinterDevice::unreachable();
    EXPECT_FALSE(switched_off.write("line\r\n"));
    EXPECT_FALSE(switched_off.finish());

    auto no_spooler = PrinterDevice::to_command({"tessera-no-such-spooler"});
    EXPECT_FALSE(no_spooler.write("line\r\n"));
    EXPECT_FALSE(no_spooler.write("line\r\n"));
}

// The command's output goes to the path given second, so what cat copied shows what reached its
// input: all three writes, as one stream.
TEST_F(PrinterTest, SpoolerGetsTheWholeDocumentAsOneJob) {
    // cat stands in for lp: whatever reaches its input is what was spooled.
    const fs::path spooled = dir_ / "spooled";
    auto printer = PrinterDevice::to_command({"cat"}, spooled.string());
    EXPECT_TRUE(printer.write("     one\r\n"));
    EXPECT_TRUE(printer.write("     two\r\n"));
    EXPECT_TRUE(printer.write("\x0C\r\n"));
    EXPECT_TRUE(printer.finish());
    EXPECT_EQ(file_bytes(spooled), "     one\r\n     two\r\n\x0C\r\n");
}

// false exits at once without reading, so at least one of the two calls must report failure.
TEST_F(PrinterTest, ASpoolerThatRefusesTheJobIsNeverReportedAsDelivered) {
    auto printer = PrinterDevice::to_command({"false"});
    // Whether the refusal shows at the write or only at the end of the job
    // depends on when the spooler gives up; it must show at one of them.
    bool wrote = printer.write("line\r\n");
    bool finished = printer.finish();
    EXPECT_FALSE(wrote && finished);
}

// With no reader the write gives up after the wait, the failure text names it, and no job stays
// open. finish then succeeds, as there is no job left to end. Running in holds_within turns a
// write that blocks into a failed test.
TEST_F(PrinterTest, AFifoNobodyReadsIsAPrinterSwitchedOff) {
    const fs::path path = fifo();
    EXPECT_TRUE(holds_within(10, [&] {
        auto printer = PrinterDevice::to_file(path.string());
        return !printer.write("     line\r\n") && printer.failure() == "nothing read it within 2 s" &&
               !printer.job_open() && printer.finish();
    }));
}

TEST_F(PrinterTest, AFifoReaderThatComesLateGetsTheWholeJobInOneStream) {
    const fs::path path = fifo();
    EXPECT_TRUE(holds_within(10, [&] {
        std::string got;
        std::thread reader([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            got = read_fifo(path);
        });
        // The reader opens 100 ms late, within the limits given here. All three writes must still
        // arrive in one stream, read to the end that finish makes by closing.
        auto printer = PrinterDevice::to_file(path.string(), {5000, 1000});
        const bool written = printer.write("     one\r\n") && printer.write("     two\r\n") && printer.write("\f\r\n");
        const bool finished = printer.finish();
        reader.join();
        return written && finished && got == "     one\r\n     two\r\n\f\r\n";
    }));
}

// The reader takes one line and leaves. The second write fails with EPIPE, given as its strerror
// text, rather than the child dying of SIGPIPE, and the job is closed.
TEST_F(PrinterTest, AFifoReaderThatLeavesFailsTheWriteAndNothingElse) {
    const fs::path path = fifo();
    EXPECT_TRUE(holds_within(10, [&] {
        std::string got;
        std::thread reader([&] { got = read_fifo(path, 1); });
        auto printer = PrinterDevice::to_file(path.string(), {5000, 1000});
        const bool first = printer.write("     one\r\n");
        reader.join();
        const bool second = printer.write("     two\r\n");
        return first && got == "     one\r\n" && !second && printer.failure() == std::strerror(EPIPE) &&
               !printer.job_open();
    }));
}

// Writing to /dev/null opens a job, and finish closes it.
TEST_F(PrinterTest, ADeviceTakesTheJob) {
    auto printer = PrinterDevice::to_file("/dev/null");
    EXPECT_TRUE(printer.write("     line\r\n"));
    EXPECT_TRUE(printer.job_open());
    EXPECT_TRUE(printer.finish());
    EXPECT_FALSE(printer.job_open());
}

// sleep never reads or ends. The short line still fits in the pipe and the write succeeds, but
// finish stops sleep after the 300 ms wait and reaps it, leaving no child.
TEST_F(PrinterTest, ASpoolerThatNeverEndsIsStoppedAndTheJobFails) {
    EXPECT_TRUE(holds_within(10, [&] {
        auto printer = PrinterDevice::to_command({"sleep", "30"}, {}, {200, 300});
        const bool written = printer.write("     line\r\n");
        return written && !printer.finish() &&
               printer.failure() == "sleep did not finish within 300 ms and was stopped" && no_child_left();
    }));
}

// Four MiB cannot fit in the pipe, so with nothing reading, the write fails after 200 ms. The
// spooler is then stopped and reaped.
TEST_F(PrinterTest, ASpoolerThatReadsNothingFailsTheWriteAndIsStopped) {
    EXPECT_TRUE(holds_within(10, [&] {
        auto printer = PrinterDevice::to_command({"sleep", "30"}, {}, {200, 60000});
        // More than any pipe holds.
        const bool written = printer.write(std::string(4 << 20, 'x'));
        return !written && printer.failure() == "nothing was taken within 200 ms" && !printer.job_open() &&
               no_child_left();
    }));
}

// sh reads everything, so the write succeeds; the nonzero exit shows only at finish, and its
// status appears in the failure text.
TEST_F(PrinterTest, ASpoolerThatFailsSaysHowItEnded) {
    auto printer = PrinterDevice::to_command({"sh", "-c", "cat >/dev/null; exit 3"});
    EXPECT_TRUE(printer.write("     line\r\n"));
    EXPECT_FALSE(printer.finish());
    EXPECT_EQ(printer.failure(), "sh ended with status 3");
}

}  // namespace
