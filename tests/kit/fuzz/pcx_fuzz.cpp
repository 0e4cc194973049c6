// Coverage-guided fuzzing of the PCX decoder: any bytes, as a picture for the
// screen, for a buffer and for its palette. The decoder must refuse what it
// cannot read and never touch memory outside the image or its target.
//
// Build with clang and -DTESSERA_FUZZ=ON; for coverage of the decoder itself
// also compile the core with -fsanitize=fuzzer-no-link,address.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kit/core/internal.h"
#include "kit/kit.h"
#include "test_host.h"

namespace {

test::TestHost fuzz_host;
kit::VirtualBuffer small_buffer;

bool start_machine() {
    kit::core::start(fuzz_host, kit::core::Settings{}, 0, nullptr);
    kit::set_display_type(kit::DisplayVga320x200x256);
    kit::display_mode(1);
    return kit::create_virtual_buffer(kit::Conventional, small_buffer, kit::DisplayVga320x200x256, 41, 27) == kit::Ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = start_machine();
    if (!started) std::abort();
    // An exact-size copy, so a read one past the end is caught.
    std::vector<uint8_t> image(data, data + size);
    const uint8_t* bytes = image.empty() ? nullptr : image.data();
    const auto length = static_cast<uint32_t>(image.size());
    // Placement from the picture's own unused header bytes, so the fuzzer can
    // steer clipping too.
    const int x = size > 70 ? static_cast<int8_t>(data[68]) * 3 : 0;
    const int y = size > 70 ? static_cast<int8_t>(data[69]) * 2 : 0;

    auto check = [](int r) {
        if (r != kit::Ok && r != kit::ErrFormat && r != kit::ErrArgument) std::abort();
    };
    check(kit::display_pcx(bytes, length, x, y, 0));
    check(kit::pcx_to_buffer(bytes, length, small_buffer, x / 8, y / 8));
    uint8_t palette[768];
    check(kit::pcx_palette(kit::DisplayVga320x200x256, bytes, length, palette));
    return 0;
}
