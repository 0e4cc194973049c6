// JPEG through libjpeg-turbo, a row at a time. A large photograph is decoded
// already reduced by a whole number of eighths (the decoder scales inside its
// inverse transform), as far as the framing still has enough pixels to
// average: most of a 12-megapixel photograph's time saved, and its rows
// small. Turned upright as its EXIF orientation says, as browsers show it.
//
// A progressive JPEG (or one whose colours come in separate scans) keeps
// every coefficient of the whole picture until its last scan, 128 bytes for
// each 8 x 8 block of each colour, however much it is reduced: reckoned from
// the header and refused before decoding when it passes the memory given.
#include <stdio.h>  // jpeglib.h needs FILE declared

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <vector>

#include "companion/own_picture/decoders.h"
#include "companion/own_picture/jpeg_markers.h"

namespace tessera::own_picture {
namespace {

// More scans than any encoder writes: a file of endless scans is refused.
constexpr int MostScans = 500;
// Rows of samples the decoder keeps for each column and colour as it
// scales and smooths them, ours of RGBA, and its tables.
constexpr int64_t BytesPerColumnAndColour = 64;
constexpr int64_t FixedMemory = int64_t{256} << 10;

struct JpegRead {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    std::string message;  // the library's, or ours, for the error line
    bool header_read = false;
    std::string refusal;
    std::vector<uint8_t> row;
};

JpegRead* read_of(j_common_ptr info) { return reinterpret_cast<JpegRead*>(info->client_data); }

void on_error(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    read_of(info)->message = text;
    std::longjmp(read_of(info)->jump, 1);
}

// Warnings leave a whole picture (browsers show those) unless the data ran
// out before its end: then the rest is not decoded, as it would be from
// nothing. None is written anywhere.
void on_message(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) on_error(info);
}

void on_progress(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MostScans) {
        read_of(info)->message = "more than " + std::to_string(MostScans) + " scans";
        std::longjmp(read_of(info)->jump, 1);
    }
}

// Width of the largest centred 4:3 area of a width x height picture.
int64_t crop_width(int64_t width, int64_t height) { return std::min(width, height * 4 / 3); }

// The strongest reduction, in eighths, that leaves the upright picture's
// 4:3 area at least `enough_width` wide; none when enough_width is 0.
unsigned reduction_eighths(int64_t width, int64_t height, bool sideways, int enough_width) {
    if (enough_width <= 0) return 8;
    for (unsigned eighths = 1; eighths < 8; ++eighths) {
        const int64_t w = (width * eighths + 7) / 8, h = (height * eighths + 7) / 8;
        if (crop_width(sideways ? h : w, sideways ? w : h) >= enough_width) return eighths;
    }
    return 8;
}

// What decoding takes beside the rows: every coefficient when the picture
// comes in more than one scan.
int64_t memory_needed(const jpeg_decompress_struct& info) {
    int64_t needed = FixedMemory + BytesPerColumnAndColour * info.output_width * (info.num_components + 1);
    if (info.progressive_mode || info.comps_in_scan < info.num_components)
        for (int c = 0; c < info.num_components; ++c) {
            const jpeg_component_info& component = info.comp_info[c];
            auto rounded_up = [](int64_t n, int64_t to) { return (n + to - 1) / to * to; };
            needed += rounded_up(component.width_in_blocks, component.h_samp_factor) *
                      rounded_up(component.height_in_blocks, component.v_samp_factor) *
                      static_cast<int64_t>(sizeof(JBLOCK));
        }
    return needed;
}

// Ink to light; Adobe's files hold the inks inverted.
void cmyk_to_rgba(std::vector<uint8_t>& row, bool adobe) {
    for (size_t i = 0; i + 4 <= row.size(); i += 4) {
        uint8_t* p = &row[i];
        const int k = adobe ? p[3] : 255 - p[3];
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((adobe ? p[c] : 255 - p[c]) * k / 255);
        p[3] = 255;
    }
}

// The one frame that calls setjmp: it holds nothing of its own that an
// error's longjmp could skip the destruction of.
bool read_jpeg(JpegRead* read, std::span<const uint8_t> file, const DecodeLimits& limits, const JpegMarkers& markers,
               PictureRows& out) {
    jpeg_decompress_struct& info = read->info;
    if (setjmp(read->jump)) return false;
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    read->header_read = true;
    read->refusal = size_refusal(info.image_width, info.image_height);
    if (!read->refusal.empty()) return false;

    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    info.scale_num = reduction_eighths(info.image_width, info.image_height, turns_sideways(markers.orientation),
                                       limits.enough_width);
    info.scale_denom = 8;
    jpeg_calc_output_dimensions(&info);
    read->refusal = memory_refusal(memory_needed(info), limits);
    if (!read->refusal.empty()) return false;
    info.mem->max_memory_to_use = static_cast<long>(limits.memory);

    jpeg_start_decompress(&info);
    read->row.resize(size_t{info.output_width} * 4);
    out.start(static_cast<int>(info.output_width), static_cast<int>(info.output_height), markers.orientation);
    JSAMPROW rows[1] = {read->row.data()};
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        if (cmyk) cmyk_to_rgba(read->row, markers.adobe);
        out.row(y, 0, 1, read->row);
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

std::string decode_jpeg(std::span<const uint8_t> file, const DecodeLimits& limits, PictureRows& out) {
    JpegRead read;
    read.info.err = jpeg_std_error(&read.errors);
    read.errors.error_exit = on_error;
    read.errors.emit_message = on_message;
    read.info.client_data = &read;
    if (setjmp(read.jump)) {
        jpeg_destroy_decompress(&read.info);
        return "the JPEG decoder could not start (" + read.message + ")";
    }
    jpeg_create_decompress(&read.info);
    read.progress.progress_monitor = on_progress;
    read.info.progress = &read.progress;

    const bool whole = read_jpeg(&read, file, limits, read_jpeg_markers(file), out);
    jpeg_destroy_decompress(&read.info);
    if (whole) return {};
    if (!read.refusal.empty()) return read.refusal;
    return (read.header_read ? "the JPEG picture is damaged or cut short (" : "the JPEG picture does not read (") +
           read.message + ")";
}

}  // namespace tessera::own_picture
