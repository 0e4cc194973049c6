// Creative Voice File: a 26-byte header ("Creative Voice File", byte 26, the
// offset of the first block, version and check word), then typed blocks of a
// type byte and a 24-bit length. Every check is made against the image's own
// size before a byte is read, so no image can make the reader leave it.
#include "kit/core/voice.h"

#include <cstring>

#include "kit/kit.h"

namespace kit::core {
namespace {

constexpr char Signature[] = "Creative Voice File\x1A";
constexpr uint32_t SignatureLength = sizeof Signature - 1;  // 20
constexpr uint32_t FirstBlockField = 20;
constexpr uint32_t HeaderLength = 26;
constexpr uint8_t BlockSoundData = 1;
constexpr uint32_t BlockHeaderLength = 4;    // type and 24-bit length
constexpr uint32_t SoundPrefixLength = 2;    // time constant and pack type
constexpr uint8_t PackUnsigned8Bit = 0;

}  // namespace

int parse_voice(const uint8_t* image, uint32_t size, VoiceBlock& block) {
    if (image == nullptr || size < HeaderLength) return ErrFormat;
    if (std::memcmp(image, Signature, SignatureLength) != 0) return ErrFormat;
    uint32_t first = image[FirstBlockField] | (image[FirstBlockField + 1] << 8);
    // The header cannot overlap the first block. Sizes are compared by
    // subtraction so that nothing wraps.
    if (first < HeaderLength || first > size || size - first < BlockHeaderLength) return ErrFormat;
    const uint8_t* header = image + first;
    if (header[0] != BlockSoundData) return ErrFormat;
    uint32_t length = header[1] | (header[2] << 8) | (static_cast<uint32_t>(header[3]) << 16);
    if (length > size - first - BlockHeaderLength) return ErrFormat;
    if (length <= SoundPrefixLength) return ErrFormat;  // no samples to play
    if (header[BlockHeaderLength + 1] != PackUnsigned8Bit) return ErrFormat;
    block.time_constant = header[BlockHeaderLength];
    block.samples = header + BlockHeaderLength + SoundPrefixLength;
    block.count = length - SoundPrefixLength;
    return Ok;
}

}  // namespace kit::core
