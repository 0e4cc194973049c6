// A host for unit tests: no window, no pacing. Input is scripted by time, the
// printer is a string, and the end of the program or a game that would wait
// for ever comes back to the test as an exception.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/host.h"

namespace test {

struct ProgramEnded {
    int code;
};
struct Stalled {
    int64_t clock_ns;
};

class TestHost : public kit::core::Host {
public:
    // Input that happens at a given clock time (ns), in order.
    std::multimap<int64_t, std::function<void()>> inputs;
    std::string printed;
    bool printer_works = true;
    // Storage of the host's own that refuses every write (a full browser store).
    bool storage_refuses = false;
    std::vector<std::string> files_written;
    kit::TimeOfDay time{12, 0, 0, 0};
    int presents = 0;
    struct SoundPlayed {
        int64_t start_ns;
        int64_t end_ns;
        uint32_t image_size;
        bool early;
    };
    std::vector<SoundPlayed> sounds;
    struct BlockMove {
        int x1, y1, x2, y2, dx, dy;
    };
    std::vector<BlockMove> block_moves;
    // A waiting game with no input left ends the test after this much clock time.
    int64_t stall_after_ns = 60'000'000'000;

    void at(int64_t ns, std::function<void()> input) { inputs.emplace(ns, std::move(input)); }

    void service() override { deliver_due(); }
    void idle(int64_t deadline_ns) override {
        int64_t next = inputs.empty() ? INT64_MAX : inputs.begin()->first;
        int64_t until = std::min(deadline_ns, next);
        if (until == INT64_MAX || until - kit::core::clock_ns() > stall_after_ns)
            throw Stalled{kit::core::clock_ns()};
        kit::core::advance_to(until);
        deliver_due();
    }
    void present() override { ++presents; }
    void sound_started(const uint8_t*, uint32_t, uint32_t, uint32_t image_size) override {
        sounds.push_back({kit::core::clock_ns(), -1, image_size, false});
    }
    void sound_stopped(bool early) override {
        if (!sounds.empty()) {
            sounds.back().end_ns = kit::core::clock_ns();
            sounds.back().early = early;
        }
    }
    void block_moved(int x1, int y1, int x2, int y2, int dx, int dy) override {
        block_moves.push_back({x1, y1, x2, y2, dx, dy});
    }
    bool printer_write(std::string_view bytes) override {
        if (!printer_works) return false;
        printed.append(bytes);
        return true;
    }
    bool file_writable(std::string_view) override { return !storage_refuses; }
    void file_written(std::string_view name) override { files_written.emplace_back(name); }
    kit::TimeOfDay time_of_day() override { return time; }
    [[noreturn]] void end(int code) override { throw ProgramEnded{code}; }

private:
    void deliver_due() {
        while (!inputs.empty() && inputs.begin()->first <= kit::core::clock_ns()) {
            auto input = std::move(inputs.begin()->second);
            inputs.erase(inputs.begin());
            input();
        }
    }
};

// Runs `body`, which must end the program; the exit code it ended with.
template <typename Body>
int ending_code(Body body) {
    try {
        body();
    } catch (const ProgramEnded& ended) {
        return ended.code;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
}

}  // namespace test
