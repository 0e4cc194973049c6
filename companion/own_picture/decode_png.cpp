// PNG through libpng, a row at a time: every colour type, bit depth and
// interlacing to 8-bit RGBA, as its simplified interface gives them. Of an
// animated PNG this is the default image, the first frame: libpng passes
// over the animation's chunks.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "companion/own_picture/decoders.h"

namespace tessera::own_picture {
namespace {

// libpng's row buffers (the row and the one above it, up to 8 bytes a
// pixel each), ours of RGBA and the framing's spread-out interlaced row.
constexpr int64_t BytesPerColumn = 2 * 8 + 4 + 4;
// Its inflater, and the largest ancillary chunk it may hold (an ICC
// profile, text): larger ones are passed over.
constexpr int64_t ChunkMemory = int64_t{1} << 20;
constexpr int64_t FixedMemory = ChunkMemory + (int64_t{64} << 10);

// All that lives across libpng's calls, which return by longjmp on an
// error: kept here, outside the frame that calls setjmp.
struct PngRead {
    std::span<const uint8_t> file;
    size_t at = 0;
    std::string message;      // libpng's, for the error line
    bool header_read = false;
    std::string refusal;      // ours, before any row
    std::vector<uint8_t> row;
};

void read_from_memory(png_structp png, png_bytep out, size_t wanted) {
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    if (wanted > read->file.size() - read->at) png_error(png, "the file ends before the picture does");
    std::memcpy(out, read->file.data() + read->at, wanted);
    read->at += wanted;
}

void on_error(png_structp png, png_const_charp message) {
    static_cast<PngRead*>(png_get_error_ptr(png))->message = message != nullptr ? message : "unknown error";
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// Asks libpng for 8-bit RGBA, with gamma as browsers show it; false when
// the picture is refused (read->refusal says why).
bool set_up(png_structp png, png_infop info, PngRead* read, const DecodeLimits& limits) {
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    read->refusal = size_refusal(width, height);
    if (read->refusal.empty()) read->refusal = memory_refusal(BytesPerColumn * width + FixedMemory, limits);
    if (!read->refusal.empty()) return false;

    png_set_expand(png);  // palettes, grey below 8 bits and transparency chunks to whole samples
    png_set_gray_to_rgb(png);
    png_set_scale_16(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Samples stated in no gamma are sRGB (16-bit ones too), and those in
    // another gamma are turned to sRGB.
    png_set_gamma(png, PNG_DEFAULT_sRGB, PNG_DEFAULT_sRGB);
    png_read_update_info(png, info);
    read->row.resize(png_get_rowbytes(png, info));
    return true;
}

// The rows, pass by pass for an interlaced picture: each pass is a small
// picture of every eighth, fourth or second pixel.
void read_rows(png_structp png, png_infop info, PngRead* read, PictureRows& out) {
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    out.start(static_cast<int>(width), static_cast<int>(height), 1);
    if (png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, read->row.data(), nullptr);
            out.row(static_cast<int>(y), 0, 1, read->row);
        }
        return;
    }
    for (int pass = 0; pass < 7; ++pass) {
        const png_uint_32 columns = PNG_PASS_COLS(width, pass), rows = PNG_PASS_ROWS(height, pass);
        if (columns == 0 || rows == 0) continue;  // libpng passes it over
        const std::span<const uint8_t> pixels(read->row.data(), size_t{columns} * 4);
        for (png_uint_32 r = 0; r < rows; ++r) {
            png_read_row(png, read->row.data(), nullptr);
            out.row(static_cast<int>(PNG_ROW_FROM_PASS_ROW(r, pass)), static_cast<int>(PNG_PASS_START_COL(pass)),
                    1 << PNG_PASS_COL_SHIFT(pass), pixels);
        }
    }
}

// The one frame that calls setjmp: it holds nothing of its own that an
// error's longjmp could skip the destruction of.
bool read_png(png_structp png, png_infop info, PngRead* read, const DecodeLimits& limits, PictureRows& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, read, read_from_memory);
    png_set_user_limits(png, 1'000'000, 1'000'000);  // libpng's own, said here
    png_set_chunk_malloc_max(png, ChunkMemory);
    png_read_info(png, info);
    read->header_read = true;
    if (!set_up(png, info, read, limits)) return false;
    read_rows(png, info, read, out);
    return true;
}

}  // namespace

std::string decode_png(std::span<const uint8_t> file, const DecodeLimits& limits, PictureRows& out) {
    PngRead read;
    read.file = file;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, on_error, on_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "the PNG decoder could not start";
    }
    const bool whole = read_png(png, info, &read, limits, out);
    png_destroy_read_struct(&png, &info, nullptr);
    if (whole) return {};
    if (!read.refusal.empty()) return read.refusal;
    return (read.header_read ? "the PNG picture is damaged or cut short (" : "the PNG picture does not read (") +
           read.message + ")";
}

}  // namespace tessera::own_picture
