// Reading a Creative Voice File image: the first block must be 8-bit
// unsigned mono sound data, which is all the kit's sound channel plays.
#pragma once

#include <cstdint>

namespace kit::core {

struct VoiceBlock {
    const uint8_t* samples = nullptr;  // inside the image
    uint32_t count = 0;
    uint8_t time_constant = 0;         // sample period is 256 - time_constant microseconds
};

// Ok with `block` filled, or ErrFormat when the image is not a voice file
// whose first block is a non-empty, uncompressed sound block lying wholly
// inside the image. `block` is untouched on failure.
int parse_voice(const uint8_t* image, uint32_t size, VoiceBlock& block);

// Samples per second of a time constant: 1,000,000 / (256 - time constant).
inline uint32_t voice_rate(uint8_t time_constant) { return 1'000'000u / (256u - time_constant); }

}  // namespace kit::core
