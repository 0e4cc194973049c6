// libFuzzer target for the voice file reader and the play request around it.
// Build with -DTESSERA_FUZZ=ON under clang; add
// -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link so that the kit's own code is
// instrumented too. Run: voc_fuzz -max_total_time=60
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit/core/internal.h"
#include "kit/core/voice.h"
#include "test_host.h"

namespace {

test::TestHost& machine() {
    static test::TestHost host;
    static bool started = [] {
        kit::core::start(host, kit::core::Settings{}, 0, nullptr);
        return kit::sound_init(1) == kit::Ok;
    }();
    if (!started) std::abort();
    return host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    machine().sounds.clear();  // the host's log of sounds would otherwise grow with every run
    auto image_size = static_cast<uint32_t>(size);
    kit::core::VoiceBlock block;
    int parsed = kit::core::parse_voice(data, image_size, block);
    if (parsed == kit::Ok) {
        // The block must lie wholly inside the image, after the header.
        if (block.count == 0 || block.samples < data + 32 || block.samples + block.count > data + size)
            std::abort();
        volatile uint8_t last = block.samples[block.count - 1];  // the sanitizer checks the read
        (void)last;
    } else if (parsed != kit::ErrFormat) {
        std::abort();
    }

    kit::SoundRequest request;
    request.Tag = kit::SoundRequestTag;
    request.Channel = kit::SoundChannel;
    request.Size = image_size;
    request.Data = data;
    int played = kit::play_sound(request, 0, 1, 1);
    if ((played == kit::Ok) != (parsed == kit::Ok)) std::abort();
    // A sound is under way exactly when it was accepted (a very short one may
    // already have ended by the next poll, so the deadline is asked).
    if ((kit::core::sound_deadline_ns() != INT64_MAX) != (played == kit::Ok)) std::abort();
    // The channel must let go of the image before the fuzzer frees it.
    kit::sound_close(1);
    kit::sound_init(1);
    return 0;
}
