// The printer targets the front ends share.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/printer_device.h"

#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using test::file_bytes;

using kit::core::PrinterDevice;
using namespace std::string_literals;

class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tessera-printer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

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

TEST_F(PrinterTest, FileTargetIsCreatedWhenMissing) {
    const fs::path out = dir_ / "new.prn";
    auto printer = PrinterDevice::to_file(out.string());
    EXPECT_TRUE(printer.write("x"));
    EXPECT_EQ(file_bytes(out), "x");
}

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

TEST_F(PrinterTest, ASpoolerThatRefusesTheJobIsNeverReportedAsDelivered) {
    auto printer = PrinterDevice::to_command({"false"});
    // Whether the refusal shows at the write or only at the end of the job
    // depends on when the spooler gives up; it must show at one of them.
    bool wrote = printer.write("line\r\n");
    bool finished = printer.finish();
    EXPECT_FALSE(wrote && finished);
}

}  // namespace
