// What the program's run-time library gave it: the command line, a small
// heap that is never freed, and the chain of exit procedures that every end
// of the program runs.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "kit/core/dos_parts.h"
#include "kit/core/internal.h"

namespace kit::core {
namespace {

constexpr int16_t FaultHeapOverflow = 203;
// The game builds records holding pointers in the heap with placement new,
// so every block is aligned for any type.
constexpr uint32_t HeapAlignment = alignof(std::max_align_t);

std::vector<std::string> arguments;  // after the program name

alignas(std::max_align_t) uint8_t heap_arena[HeapSize];
uint32_t heap_used = 0;

ExitProc installed_exit_proc = nullptr;
int16_t ending_code = 0;

}  // namespace

void set_command_line(int argc, const char* const* argv) {
    arguments.clear();
    for (int i = 1; i < argc && argv != nullptr; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
}

void reset_runtime() {
    arguments.clear();
    // Zeroed so that every run starts from the same bytes.
    std::fill(std::begin(heap_arena), std::end(heap_arena), uint8_t{0});
    heap_used = 0;
    installed_exit_proc = nullptr;
    ending_code = 0;
}

}  // namespace kit::core

namespace kit {
using namespace kit::core;

int param_count() { return static_cast<int>(arguments.size()); }

std::string_view param_str(int index) {
    if (index < 1 || index > param_count()) return {};
    return arguments[index - 1];
}

void* heap_alloc(uint32_t bytes) {
    uint64_t rounded = (static_cast<uint64_t>(bytes == 0 ? 1 : bytes) + HeapAlignment - 1) /
                       HeapAlignment * HeapAlignment;
    if (rounded > HeapSize - heap_used) fault(FaultHeapOverflow);
    void* block = heap_arena + heap_used;
    heap_used += static_cast<uint32_t>(rounded);
    return block;
}

ExitProc exit_proc() { return installed_exit_proc; }
void set_exit_proc(ExitProc proc) { installed_exit_proc = proc; }
int16_t exit_code() { return ending_code; }

void halt(int16_t code) {
    ending_code = code;
    // Each procedure is taken off before it runs; one that reinstalls the
    // procedure it replaced passes the end on down the chain.
    while (ExitProc proc = installed_exit_proc) {
        installed_exit_proc = nullptr;
        proc();
    }
    end_files();
    host().end(ending_code);
    // A host's end never returns; if one did, stopping here beats running on.
    std::abort();
}

void fault(int16_t number) { halt(number); }

}  // namespace kit
