// libpng reports errors by longjmp: everything that must be cleaned up on the
// way out is held in plain variables set up before the jump point.
#include "frontends/headless/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>
#include <vector>

#include "frontends/headless/output_file.h"

namespace tessera::headless {
namespace {

struct ErrorText {
    char message[256] = "";
};

void on_png_error(png_structp png, png_const_charp message) {
    auto* text = static_cast<ErrorText*>(png_get_error_ptr(png));
    std::snprintf(text->message, sizeof text->message, "%s", message);
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// The file is made in memory and written in one go, so that a failure part way
// never leaves half a picture.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        bytes->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    // Out of the handler before libpng jumps away.
    if (!appended) png_error(png, "out of memory");
}

void flush_nothing(png_structp) {}

// Fills rows and palette; returns false when libpng gave up (message in `text`).
bool encode(std::string& bytes, const kit::core::IndexedImage& image, png_bytep* rows, ErrorText& text) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &text, on_png_error, on_png_warning);
    if (!png) {
        std::snprintf(text.message, sizeof text.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(text.message, sizeof text.message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, append_bytes, flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        palette[i].red = image.palette[i][0];
        palette[i].green = image.palette[i][1];
        palette[i].blue = image.palette[i][2];
    }
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string write_indexed_png(const std::string& path, const kit::core::IndexedImage& image) {
    if (image.width <= 0 || image.height <= 0 || !image.pixels) return "the frame is empty";

    // libpng takes rows as non-const pointers but only reads them.
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(image.pixels + static_cast<size_t>(y) * image.width);

    ErrorText text;
    std::string bytes;
    if (!encode(bytes, image, rows.data(), text)) return text.message;
    return write_output_file(path, bytes);
}

}  // namespace tessera::headless
