// The recording of a run's input as a tessera-headless script.
#include "frontends/desktop/recorder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using tessera::desktop::InputRecorder;

constexpr int64_t Ms = 1'000'000;

// The script's commands, without the comment lines.
std::vector<std::string> commands(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

TEST(Recorder, WritesClicksAndKeysWithWaitsInClockMilliseconds) {
    std::ostringstream out;
    InputRecorder recorder(out);
    recorder.buttons_changed(1500 * Ms, 0, 1, 40, 17);        // left down
    recorder.buttons_changed(1600 * Ms, 1, 0, 40, 17);        // left up: part of the click
    recorder.key_typed(2600 * Ms + 1, 0x011B);                // rounded up to 2601
    recorder.buttons_changed(2700 * Ms, 0, 2, 100, 150);      // right
    recorder.buttons_changed(2800 * Ms, 0, 3, 10, 20);        // both in one driver call
    recorder.buttons_changed(2900 * Ms, 3, 1, 10, 20);        // a release only
    recorder.buttons_changed(2950 * Ms, 1, 3, 10, 20);        // right while left is held
    recorder.finish(3000 * Ms, 0);
    EXPECT_EQ(commands(out.str()), (std::vector<std::string>{
                                       "wait 1500", "click 40 17", "wait 1101", "key 0x011B", "wait 99",
                                       "rclick 100 150", "wait 100", "bothclick 10 20", "wait 150", "rclick 10 20"}));
    EXPECT_NE(out.str().find("# The run ended with exit code 0 at 3000 ms."), std::string::npos);
}

TEST(Recorder, RoundingNeverAddsUpOverARun) {
    std::ostringstream out;
    InputRecorder recorder(out);
    // 1000 keys 1.4 ms apart: each wait is 1 or 2, and they add up to the
    // last key's moment rounded up, not to 1000 x 2.
    for (int i = 1; i <= 1000; ++i) recorder.key_typed(i * 1'400'000, 0x3920);
    int64_t total = 0;
    for (const std::string& line : commands(out.str()))
        if (line.rfind("wait ", 0) == 0) total += std::stoll(line.substr(5));
    EXPECT_EQ(total, 1400);
}

TEST(Recorder, AWaitTooLongForOneLineIsSplit) {
    std::ostringstream out;
    InputRecorder recorder(out);
    recorder.key_typed(int64_t{5'000'000'000} * Ms, 0x011B);   // about 58 days in
    EXPECT_EQ(commands(out.str()), (std::vector<std::string>{"wait 2000000000", "wait 2000000000",
                                                             "wait 1000000000", "key 0x011B"}));
}

TEST(Recorder, EveryPlaceThePointerWasHandedIsWritten) {
    std::ostringstream out;
    InputRecorder recorder(out);
    // A sweep 5 ms a step: with a menu open the game looks at each place, so
    // none may be left out of the replay, least of all the one before a press.
    for (int i = 0; i < 20; ++i) recorder.pointer_moved((1000 + 5 * i) * Ms, i, 50);
    recorder.pointer_moved(1097 * Ms, 200, 60);
    recorder.buttons_changed(1098 * Ms, 0, 1, 200, 61);
    recorder.finish(2000 * Ms, 0);

    std::vector<std::string> expected{"wait 1000", "move 0 50"};
    for (int i = 1; i < 20; ++i) {
        expected.push_back("wait 5");
        expected.push_back("move " + std::to_string(i) + " 50");
    }
    expected.insert(expected.end(), {"wait 2", "move 200 60", "wait 1", "click 200 61"});
    EXPECT_EQ(commands(out.str()), expected);
}

TEST(Recorder, AMoveToTheClickedPlaceAtTheClickIsLeftToTheClick) {
    std::ostringstream out;
    InputRecorder recorder(out);
    recorder.pointer_moved(500 * Ms, 30, 30);
    recorder.pointer_moved(1000 * Ms, 40, 17);
    recorder.buttons_changed(1000 * Ms, 0, 1, 40, 17);
    // A pointer that waits over the item before the press keeps its move:
    // the game may show the item lit meanwhile.
    recorder.pointer_moved(1500 * Ms, 40, 66);
    recorder.buttons_changed(2500 * Ms, 0, 1, 40, 66);
    recorder.finish(3000 * Ms, 0);
    EXPECT_EQ(commands(out.str()), (std::vector<std::string>{"wait 500", "move 30 30", "wait 500", "click 40 17",
                                                             "wait 500", "move 40 66", "wait 1000",
                                                             "click 40 66"}));
}

TEST(Recorder, TheHeaderNamesWhatTheReplayNeeds) {
    std::ostringstream out;
    InputRecorder recorder(out);
    recorder.header({"2", "evil\nclick 1 1"}, false, 2.0, "14:03:22.17");
    recorder.finish(0, 0);
    std::string text = out.str();
    EXPECT_NE(text.find("--time 14:03:22.17 --no-sound -- 2 evil?click 1 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TESSERA_SPEED=2"), std::string::npos);
    // An argument can never smuggle a command into the script.
    EXPECT_TRUE(commands(text).empty());
}

TEST(Recorder, NothingIsWrittenAfterTheEnd) {
    std::ostringstream out;
    InputRecorder recorder(out);
    recorder.pointer_moved(10 * Ms, 1, 2);
    recorder.finish(20 * Ms, 1);
    recorder.key_typed(30 * Ms, 0x1C0D);
    recorder.finish(40 * Ms, 0);
    EXPECT_EQ(commands(out.str()), (std::vector<std::string>{"wait 10", "move 1 2"}));
    EXPECT_NE(out.str().find("exit code 1 at 20 ms"), std::string::npos);
}

// Plays a short session into the recorder.
void play_a_session(InputRecorder& recorder) {
    recorder.header({"2"}, true, 1.0, "12:00:00.00");
    for (int i = 0; i < 50; ++i) {
        recorder.pointer_moved((100 + i) * Ms, i, i);
        recorder.buttons_changed((100 + i) * Ms, 0, 1, i, i);
        recorder.key_typed((100 + i) * Ms, 0x1E61);
    }
    recorder.finish(200 * Ms, 0);
}

TEST(Recorder, AFullDeviceIsSaidOnceAndThePlayGoesOn) {
    std::ofstream full("/dev/full");
    ASSERT_TRUE(full.is_open());
    std::ostringstream errors;
    InputRecorder recorder(full, errors);
    play_a_session(recorder);
    EXPECT_EQ(errors.str(),
              "tessera: cannot write the recording any more (No space left on device); playing on without recording\n");
}

// Takes the first `room` bytes, then refuses everything, as a disk that fills.
class FillingBuffer : public std::streambuf {
public:
    explicit FillingBuffer(size_t room) : room_(room) {}
    std::string taken;

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (taken.size() >= room_) return traits_type::eof();
        taken.push_back(traits_type::to_char_type(c));
        return c;
    }

private:
    size_t room_;
};

// The whole recording of play_a_session(), and that nothing is said about it.
std::string a_whole_session() {
    std::ostringstream out, errors;
    InputRecorder recorder(out, errors);
    play_a_session(recorder);
    EXPECT_EQ(errors.str(), "");
    return out.str();
}

TEST(Recorder, ARecordingThatFillsUpKeepsWhatWasWrittenAndSaysSoOnce) {
    FillingBuffer buffer(300);
    std::ostream out(&buffer);
    std::ostringstream errors;
    InputRecorder recorder(out, errors);
    play_a_session(recorder);
    EXPECT_EQ(errors.str(), "tessera: cannot write the recording any more; playing on without recording\n");
    std::string whole = a_whole_session();
    ASSERT_GT(whole.size(), 300u);
    EXPECT_EQ(buffer.taken, whole.substr(0, 300));
}

// The file TESSERA_RECORD names is opened without waiting on it: a regular
// file or a new name; anything else is one line, and the run plays on.
class RecordingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tessera-recording-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string read(const std::string& name) {
        std::ifstream in(dir_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string dir_;
};

TEST_F(RecordingFileTest, ANewNameOrARegularFileIsWrittenFromTheStart) {
    std::ofstream(dir_ + "/old.txt") << "an older recording, longer than the new one\n";
    for (const std::string name : {"new.txt", "old.txt"}) {
        SCOPED_TRACE(name);
        std::string problem;
        std::unique_ptr<std::ostream> file = tessera::desktop::open_recording(dir_ + "/" + name, problem);
        ASSERT_TRUE(file) << problem;
        EXPECT_EQ(problem, "");
        {
            std::ostringstream errors;
            InputRecorder recorder(*file, errors);
            recorder.key_typed(5 * Ms, 0x1559);
            // Each line reaches the file as it is written.
            EXPECT_EQ(read(name), "wait 5\nkey 0x1559\n");
            recorder.finish(6 * Ms, 0);
            EXPECT_EQ(errors.str(), "");
        }
        file.reset();
        EXPECT_EQ(read(name), "wait 5\nkey 0x1559\n# The run ended with exit code 0 at 6 ms.\n");
    }
}

struct Unrecordable {
    const char* name;
    const char* path;    // under the test's folder
    const char* reason;
};

TEST_F(RecordingFileTest, AnythingElseIsOneLineAndNoRecording) {
    ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(dir_ + "/folder");
    std::filesystem::create_symlink("/dev/null", dir_ + "/device");
    const Unrecordable cases[] = {
        {"a FIFO nobody reads", "/fifo", "not a regular file"},
        {"a device", "/device", "not a regular file"},
        {"a folder", "/folder", "Is a directory"},
        {"a missing folder", "/missing/run.txt", "No such file or directory"},
    };
    for (const Unrecordable& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ + c.path;
        std::string problem;
        EXPECT_FALSE(tessera::desktop::open_recording(path, problem));
        EXPECT_EQ(problem, "tessera: cannot write the recording to \"" + path + "\" (" + c.reason +
                               "); playing without recording");
    }
}

TEST_F(RecordingFileTest, ANameFromOutsideCannotSteerTheTerminal) {
    std::string problem;
    EXPECT_FALSE(tessera::desktop::open_recording(dir_ + "/missing/\x1b]0;owned\x07\x1b[2J", problem));
    EXPECT_EQ(problem.find('\x1b'), std::string::npos) << problem;
    EXPECT_NE(problem.find("/missing/\\x1b]0;owned\\x07\\x1b[2J\""), std::string::npos) << problem;
}

}  // namespace
