/*
 * Writes the machine's indexed image as a palette PNG through libpng into a new file, and picks a
 * name stamped with the local time inside a folder, trying numbered names when one is taken.
 * write_indexed_png begins a files::Replacement for the path, writes through a stdio stream opened
 * on a duplicate of its descriptor, and commits only after the PNG, the flush and the close have
 * all succeeded. libpng reports errors through a callback that records the message and long-jumps
 * back into write_png_to.
 */
#include "frontends/desktop/screenshot.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "kit/files/folders.h"
#include "kit/files/whole_file.h"

namespace tessera::desktop {
namespace {

// Carries libpng's error text from the callback back to the setjmp point in write_png_to.
struct PngFailure {
    std::string message;
};

void on_png_error(png_structp png, png_const_charp message) {
    // The error pointer is the PngFailure handed to png_create_write_struct; png_longjmp does not
    // return, so control resumes at the setjmp in write_png_to with a nonzero result.
    static_cast<PngFailure*>(png_get_error_ptr(png))->message = message ? message : "PNG error";
    png_longjmp(png, 1);
}

// Warnings are dropped, so nothing is printed for them.
void on_png_warning(png_structp, png_const_charp) {}

bool write_png_to(FILE* file, const kit::core::IndexedImage& image, std::string& error) {
    PngFailure failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Both vectors are built before setjmp is armed, so a jump back lands after their
    // construction.
    std::vector<png_color> palette(256);
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    // setjmp gives 0 when armed and nonzero when on_png_error jumps back. A missing info struct,
    // or a jump with no message, is reported as out of memory.
    if (!info || setjmp(png_jmpbuf(png))) {
        error = failure.message.empty() ? "out of memory" : failure.message;
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Bit depth 8 with a palette type: each byte of image.pixels is an index into the 256 entries
    // set below.
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    for (int i = 0; i < 256; ++i)
        palette[static_cast<size_t>(i)] = {image.palette[i][0], image.palette[i][1], image.palette[i][2]};
    png_set_PLTE(png, info, palette.data(), 256);
    // Rows point straight into image.pixels, each one `width` bytes after the last, so no pixel is
    // copied.
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(image.pixels + static_cast<size_t>(y) * image.width);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// A new file of that name, never one that is there already (EEXIST).
bool write_indexed_png(const std::string& path, const kit::core::IndexedImage& image, std::string& error) {
    if (!image.pixels || image.width <= 0 || image.height <= 0) {
        error = "there is no screen to save";
        return false;
    }
    std::optional<tessera::files::Replacement> replacement = tessera::files::Replacement::begin(path, error, 0644);
    if (!replacement) return false;
    // The stream gets its own duplicate descriptor, so fclose closes only that copy and the
    // Replacement keeps its descriptor for commit.
    const int fd = ::dup(replacement->fd());
    FILE* file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (!file) {
        error = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    bool written = write_png_to(file, image, error);
    // Only the first failure's message is kept: a flush or close error replaces `error` only when
    // the write itself succeeded.
    if (std::fflush(file) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    if (std::fclose(file) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written) return false;
    // commit gives an errno value, or 0 when it succeeded.
    if (const int failed = replacement->commit(true); failed != 0) {
        error = std::strerror(failed);
        return false;
    }
    return true;
}

std::string save_screenshot(const std::string& folder, const kit::core::IndexedImage& image, std::string& error) {
    if (error = tessera::files::make_folders(folder); !error.empty()) return {};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    // Up to 100 names: count 1 has no suffix, then -2, -3 and so on. Only an EEXIST failure moves
    // on to the next name. It is recognised by its strerror text, because write_indexed_png
    // reports every error as text.
    for (int count = 1; count <= 100; ++count) {
        std::string path = folder + "/tessera-" + stamp + (count > 1 ? "-" + std::to_string(count) : "") + ".png";
        if (write_indexed_png(path, image, error)) return path;
        if (error != std::strerror(EEXIST)) {
            error = path + ": " + error;
            return {};
        }
    }
    error = folder + ": too many screenshots this second";
    return {};
}

}  // namespace tessera::desktop
