// The 80 x 25 text console and the keyboard reads of text mode.
#include <gtest/gtest.h>

#include <string>

#include "kit/core/clock.h"
#include "kit/core/internal.h"
#include "test_host.h"

namespace {

using kit::core::TextColumns;
using kit::core::TextRows;

// Each test begins a new run on its own test host through start, which the last test shows also
// clears whatever was left to read.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override { kit::core::start(host, kit::core::Settings{}, 0, nullptr); }
    // Takes row r of the 80-column text screen and trims trailing spaces; an all-blank row gives
    // npos from find_last_not_of, and npos + 1 wraps to 0, so the result is empty.
    static std::string row(int r) {
        std::string text(kit::core::text_screen() + r * TextColumns, TextColumns);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    test::TestHost host;
};

TEST_F(ConsoleTest, StartsBlank) {
    for (int r = 0; r < TextRows; ++r) EXPECT_EQ(row(r), "");
    EXPECT_EQ(kit::core::text_cursor_row(), 0);
    EXPECT_EQ(kit::core::text_cursor_column(), 0);
}

TEST_F(ConsoleTest, WritesWrapAtColumnEighty) {
    // Writes also go to standard output, captured here both to keep the test quiet and to check
    // what was sent.
    testing::internal::CaptureStdout();
    kit::console_write(std::string(79, 'a'));
    EXPECT_EQ(kit::core::text_cursor_column(), 79);
    // b takes column 79, the last, and the line wraps, so c and d land at columns 0 and 1 of row
    // 1.
    kit::console_write("bcd");
    EXPECT_EQ(row(0), std::string(79, 'a') + "b");
    EXPECT_EQ(row(1), "cd");
    EXPECT_EQ(kit::core::text_cursor_row(), 1);
    EXPECT_EQ(kit::core::text_cursor_column(), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(79, 'a') + "bcd")
        << "standard output gets the text unwrapped";
}

TEST_F(ConsoleTest, EndLineIsCarriageReturnAndLineFeed) {
    testing::internal::CaptureStdout();
    kit::console_write("Exit = 1 Addr = ");
    kit::console_end_line();
    kit::console_write("Error: Not enough memory");
    kit::console_end_line();
    // The space written before the line end is trimmed by row, while standard output keeps it.
    EXPECT_EQ(row(0), "Exit = 1 Addr =");
    EXPECT_EQ(row(1), "Error: Not enough memory");
    EXPECT_EQ(kit::core::text_cursor_row(), 2);
    EXPECT_EQ(kit::core::text_cursor_column(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Exit = 1 Addr = \nError: Not enough memory\n");
}

TEST_F(ConsoleTest, TheTwentySixthLineScrollsTheScreenUp) {
    testing::internal::CaptureStdout();
    for (int line = 1; line <= 26; ++line) {
        kit::console_write("line " + std::to_string(line));
        kit::console_end_line();
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(row(0), "line 3");
    EXPECT_EQ(row(23), "line 26");
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(kit::core::text_cursor_row(), 24);
}

TEST_F(ConsoleTest, WrappingOnTheLastRowScrolls) {
    testing::internal::CaptureStdout();
    // Twenty-four line ends leave the cursor on the last row; the 81st character written there
    // wraps past it and scrolls the x's up one row.
    for (int line = 0; line < 24; ++line) kit::console_end_line();
    kit::console_write(std::string(80, 'x') + "y");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(row(23), std::string(80, 'x'));
    EXPECT_EQ(row(24), "y");
}

TEST_F(ConsoleTest, ClearAndTheSwitchToTextModeBlankTheScreen) {
    testing::internal::CaptureStdout();
    kit::console_write("hello");
    kit::console_clear();
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(kit::core::text_cursor_column(), 0);
    kit::console_write("again");
    kit::core::console_mode_switched();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(kit::core::text_cursor_row(), 0);
    EXPECT_EQ(kit::core::text_cursor_column(), 0);
}

TEST_F(ConsoleTest, KeyAvailableLeavesTheKeyAndReadKeyTakesIt) {
    EXPECT_FALSE(kit::key_available());
    // key_available only peeks, so asking twice still finds the key, and read_key removes it.
    kit::core::inject_key(0x1559);  // 'Y'
    EXPECT_TRUE(kit::key_available());
    EXPECT_TRUE(kit::key_available());
    EXPECT_EQ(kit::read_key(), 0x1559);
    EXPECT_FALSE(kit::key_available());
}

TEST_F(ConsoleTest, ReadKeyWaitsForTheNextKey) {
    const int64_t typed_at = 2'500'000'000;
    // The host injects F1 once the clock reaches 2.5 seconds; read_key can only return it after
    // that, so the clock has passed typed_at.
    host.at(typed_at, [] { kit::core::inject_key(0x3B00); });  // F1: character 0
    EXPECT_EQ(kit::read_key(), 0x3B00);
    EXPECT_GE(kit::core::clock_ns(), typed_at);
}

// With nothing queued or scheduled, the test host throws Stalled instead of letting read_key wait
// forever.
TEST_F(ConsoleTest, ReadKeyWithNoKeyToComeStalls) { EXPECT_THROW(kit::read_key(), test::Stalled); }

// What the closing screen does: a question, the key that answers it, a clear,
// and maybe lines that are then left for the player to read.
TEST_F(ConsoleTest, TextWrittenAfterTheLastKeyIsLeftToRead) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(kit::core::text_left_to_read());
    kit::console_write("Would you like to print out an order form? (Y/N):");
    EXPECT_TRUE(kit::core::text_left_to_read());
    kit::core::inject_key(0x1559);
    // Peeking leaves the key queued, so the text still counts as unread until read_key takes the
    // key.
    kit::key_available();
    EXPECT_TRUE(kit::core::text_left_to_read()) << "a key waiting is not read yet";
    kit::read_key();
    EXPECT_FALSE(kit::core::text_left_to_read());
    kit::console_clear();
    kit::console_write("");
    EXPECT_FALSE(kit::core::text_left_to_read()) << "nothing was written";
    kit::console_write("Unable to access printer....");
    kit::console_end_line();
    EXPECT_TRUE(kit::core::text_left_to_read());
    kit::console_clear();
    EXPECT_FALSE(kit::core::text_left_to_read()) << "a clear leaves nothing to read";
    kit::console_write("again");
    kit::core::console_mode_switched();
    EXPECT_FALSE(kit::core::text_left_to_read());
    kit::console_write("once more");
    kit::core::start(host, kit::core::Settings{}, 0, nullptr);
    EXPECT_FALSE(kit::core::text_left_to_read()) << "a new run starts with nothing";
    testing::internal::GetCapturedStdout();
}

}  // namespace
