// BMP, read here a row at a time: 1, 4, 8, 16, 24 and 32 bits a pixel, with
// or without bit fields, bottom-up or top-down, from the headers of every
// Windows version and OS/2's first; not the run-length or embedded kinds.
#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "companion/own_picture/decoders.h"

namespace tessera::own_picture {
namespace {

constexpr size_t FileHeader = 14;
constexpr uint32_t CoreHeader = 12;  // OS/2's: 16-bit sizes, 3-byte palette entries
constexpr uint32_t None = 0, BitFields = 3;

uint32_t le16(std::span<const uint8_t> file, size_t at) { return file[at] | file[at + 1] << 8; }
uint32_t le32(std::span<const uint8_t> file, size_t at) {
    return le16(file, at) | le16(file, at + 2) << 16;
}

// One channel of a pixel held in `mask`'s bits, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t largest = 0;

    explicit Channel(uint32_t m = 0) : mask(m) {
        if (mask == 0) return;
        shift = std::countr_zero(mask);
        largest = mask >> shift;
    }
    uint8_t of(uint32_t pixel) const {
        return static_cast<uint8_t>((uint64_t{(pixel & mask) >> shift} * 255 + largest / 2) / largest);
    }
};

struct Bmp {
    int width = 0, height = 0;
    bool top_down = false;
    int bits = 0;
    size_t data_at = 0;
    size_t row_bytes = 0;
    std::vector<std::array<uint8_t, 4>> palette;  // RGBA
    Channel red, green, blue, alpha;
};

// The header, or why it does not read.
std::string read_header(std::span<const uint8_t> file, Bmp& bmp) {
    if (file.size() < FileHeader + 4) return "the BMP picture does not read (no header)";
    const uint32_t header = le32(file, FileHeader);
    if (header != CoreHeader && header != 40 && header != 52 && header != 56 && header != 108 && header != 124)
        return "the BMP picture does not read (a header of " + std::to_string(header) + " bytes is not known)";
    const size_t header_end = FileHeader + header;
    if (file.size() < header_end) return "the BMP picture does not read (the header is cut short)";
    const size_t offset = le32(file, 10);
    uint32_t compression = None;
    int64_t height = 0;
    if (header == CoreHeader) {
        bmp.width = static_cast<int>(le16(file, 18));
        height = le16(file, 20);
        bmp.bits = static_cast<int>(le16(file, 24));
        if (le16(file, 22) != 1) return "the BMP picture does not read (not one plane)";
    } else {
        const int64_t width = static_cast<int32_t>(le32(file, 18));
        height = static_cast<int32_t>(le32(file, 22));
        if (width < 0 || width > INT32_MAX || height == INT32_MIN)
            return "the BMP picture does not read (its size is not possible)";
        bmp.width = static_cast<int>(width);
        bmp.bits = static_cast<int>(le16(file, 28));
        compression = le32(file, 30);
        if (le16(file, 26) != 1) return "the BMP picture does not read (not one plane)";
    }
    bmp.top_down = height < 0;
    bmp.height = static_cast<int>(height < 0 ? -height : height);
    if (bmp.bits != 1 && bmp.bits != 4 && bmp.bits != 8 && bmp.bits != 16 && bmp.bits != 24 && bmp.bits != 32)
        return "the BMP picture does not read (" + std::to_string(bmp.bits) + " bits a pixel)";
    if (compression != None && !(compression == BitFields && (bmp.bits == 16 || bmp.bits == 32)))
        return "the BMP picture does not read (its compression is not supported)";

    // The colour masks: after a Windows 3 header for bit fields, inside the
    // later headers (whose alpha mask counts even without bit fields).
    size_t palette_at = header_end;
    uint32_t masks[4] = {0, 0, 0, 0};
    bool alpha_may_be_unused = false;
    if (compression == BitFields) {
        const size_t masks_at = header >= 52 ? FileHeader + 40 : header_end;
        const int count = header >= 56 ? 4 : 3;
        if (file.size() < masks_at + 4 * count) return "the BMP picture does not read (the colour masks are cut short)";
        for (int i = 0; i < count; ++i) masks[i] = le32(file, masks_at + 4 * i);
        if (header == 40) palette_at += 12;
    } else if (bmp.bits == 16) {
        masks[0] = 0x1F << 10, masks[1] = 0x1F << 5, masks[2] = 0x1F;
    } else if (bmp.bits == 32) {
        // A fourth byte that is 0 throughout is padding, not a see-through
        // picture.
        masks[0] = 0xFF << 16, masks[1] = 0xFF << 8, masks[2] = 0xFF, masks[3] = 0xFFu << 24;
        alpha_may_be_unused = true;
    }
    if ((bmp.bits == 16 || bmp.bits == 32) && (masks[0] == 0 || masks[1] == 0 || masks[2] == 0))
        return "the BMP picture does not read (a colour has no bits)";
    bmp.red = Channel(masks[0]), bmp.green = Channel(masks[1]), bmp.blue = Channel(masks[2]);
    bmp.alpha = Channel(masks[3]);

    if (bmp.bits <= 8) {
        const size_t entry = header == CoreHeader ? 3 : 4;
        const size_t entries = offset > palette_at ? std::min<size_t>((offset - palette_at) / entry, 256) : 0;
        if (entries == 0 || file.size() < palette_at + entries * entry)
            return "the BMP picture does not read (no colour table)";
        for (size_t i = 0; i < entries; ++i) {
            const uint8_t* p = &file[palette_at + i * entry];
            bmp.palette.push_back({p[2], p[1], p[0], 255});
        }
        // Indices past the table show black.
        bmp.palette.resize(size_t{1} << bmp.bits, {0, 0, 0, 255});
    }
    bmp.data_at = offset;
    bmp.row_bytes = (static_cast<size_t>(bmp.width) * bmp.bits + 31) / 32 * 4;
    if (alpha_may_be_unused && bmp.data_at <= file.size()) {
        bool any = false;
        for (size_t at = bmp.data_at + 3; at < file.size() && !any; at += 4) any = file[at] != 0;
        if (!any) bmp.alpha = Channel();
    }
    return {};
}

void decode_row(const Bmp& bmp, const uint8_t* in, std::vector<uint8_t>& out) {
    for (int x = 0; x < bmp.width; ++x) {
        uint8_t* p = &out[static_cast<size_t>(x) * 4];
        if (bmp.bits <= 8) {
            const int per_byte = 8 / bmp.bits;
            const int index = in[x / per_byte] >> ((per_byte - 1 - x % per_byte) * bmp.bits) & ((1 << bmp.bits) - 1);
            std::copy_n(bmp.palette[static_cast<size_t>(index)].data(), 4, p);
            continue;
        }
        if (bmp.bits == 24) {
            const uint8_t* q = in + static_cast<size_t>(x) * 3;
            p[0] = q[2], p[1] = q[1], p[2] = q[0], p[3] = 255;
            continue;
        }
        const uint8_t* q = in + static_cast<size_t>(x) * (bmp.bits / 8);
        const uint32_t pixel = bmp.bits == 16 ? uint32_t{q[0]} | q[1] << 8
                                              : uint32_t{q[0]} | q[1] << 8 | q[2] << 16 | uint32_t{q[3]} << 24;
        p[0] = bmp.red.of(pixel), p[1] = bmp.green.of(pixel), p[2] = bmp.blue.of(pixel);
        p[3] = bmp.alpha.mask != 0 ? bmp.alpha.of(pixel) : 255;
    }
}

}  // namespace

std::string decode_bmp(std::span<const uint8_t> file, const DecodeLimits& limits, PictureRows& out) {
    Bmp bmp;
    if (std::string error = read_header(file, bmp); !error.empty()) return error;
    if (std::string refusal = size_refusal(bmp.width, bmp.height); !refusal.empty()) return refusal;
    if (std::string refusal = memory_refusal(int64_t{4} * bmp.width + (int64_t{4} << 10), limits); !refusal.empty())
        return refusal;
    if (bmp.data_at > file.size() || (file.size() - bmp.data_at) / bmp.row_bytes < static_cast<size_t>(bmp.height))
        return "the BMP picture is cut short";

    out.start(bmp.width, bmp.height, 1);
    std::vector<uint8_t> row(static_cast<size_t>(bmp.width) * 4);
    for (int stored = 0; stored < bmp.height; ++stored) {
        decode_row(bmp, &file[bmp.data_at + static_cast<size_t>(stored) * bmp.row_bytes], row);
        out.row(bmp.top_down ? stored : bmp.height - 1 - stored, 0, 1, row);
    }
    return {};
}

}  // namespace tessera::own_picture
