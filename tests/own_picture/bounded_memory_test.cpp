// However large a picture's header says it is, converting it takes no more
// than a picture may: the two bombs (a 100 KB PNG of 10,000 x 10,000 pixels,
// a small progressive JPEG claiming as many) run in a child whose address
// space is held to what it had plus that bound, and each decoder refuses,
// before decoding, what its library would hold past it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "companion/own_picture/convert_file.h"
#include "kit_view.h"
#include "picture_fixtures.h"

namespace {

using namespace own_picture_test;
using tessera::own_picture::convert_picture_file;
using tessera::own_picture::PictureMemory;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

// The bytes of address space this process has now.
rlim_t address_space_now() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
    return 0;
}

struct Outcome {
    bool finished = false;  // the child came back, neither killed nor out of memory
    std::string error;
    std::vector<uint8_t> pcx;
};

// convert_picture_file in a child allowed no more address space than it
// starts with plus the bound: an allocation past it fails there (and ends
// the child) instead of being counted. The address sanitizer reserves
// terabytes of shadow, so under it the limit is left off and only the
// outcome checked.
Outcome convert_within_bound(const Bytes& file) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        if (!AddressSanitizer) {
            const rlim_t limit = address_space_now() + static_cast<rlim_t>(PictureMemory);
            const rlimit held{limit, limit};
            if (setrlimit(RLIMIT_AS, &held) != 0) _exit(3);
        }
        // Out of memory ends the child here, not in the test framework's
        // handler, which would go on with the other tests in it.
        std::string message;
        try {
            const tessera::own_picture::ConvertResult result = convert_picture_file(file);
            message = result.error + '\0';
            message.append(result.pcx.begin(), result.pcx.end());
        } catch (...) {
            _exit(5);
        }
        for (size_t at = 0; at < message.size();) {
            const ssize_t written = write(pipe_ends[1], message.data() + at, message.size() - at);
            if (written <= 0) _exit(4);
            at += static_cast<size_t>(written);
        }
        _exit(0);
    }
    close(pipe_ends[1]);
    std::string received;
    char buffer[65536];
    for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<size_t>(got));
    close(pipe_ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return {};
    Outcome outcome;
    outcome.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const size_t end = received.find('\0');
    if (!outcome.finished || end == std::string::npos) return outcome;
    outcome.error = received.substr(0, end);
    outcome.pcx.assign(received.begin() + static_cast<std::ptrdiff_t>(end) + 1, received.end());
    return outcome;
}

constexpr const char* MemoryRefusal = "MiB a picture may take";

TEST(BoundedMemory, TheTwoBombsAreDecodedOrRefusedWithinTheBound) {
    const Bytes png = grey_png_of(10000, 10000, 140);
    ASSERT_LT(png.size(), 200'000u);
    {
        SCOPED_TRACE("a PNG of 10,000 x 10,000 pixels in 100 KB: decoded, the rows framed as they come");
        const Outcome outcome = convert_within_bound(png);
        ASSERT_TRUE(outcome.finished);
        ASSERT_EQ(outcome.error, "");
        KitView view;
        ASSERT_TRUE(view.show(outcome.pcx));
        EXPECT_TRUE(keeps_colour(view, 0, 0, 320, 200, 140, 140, 140));
    }
    {
        SCOPED_TRACE("a progressive JPEG claiming 10,000 x 10,000: all its coefficients, 600 MB, refused");
        const Outcome outcome = convert_within_bound(jpeg_claiming(10000, 10000, true));
        ASSERT_TRUE(outcome.finished);
        EXPECT_TRUE(outcome.pcx.empty());
        EXPECT_NE(outcome.error.find(MemoryRefusal), std::string::npos) << outcome.error;
    }
}

// The picture inside a WebP animation's canvas header claimed larger.
Bytes animation_claiming(int width, int height) {
    Bytes file = animated_webp_of({Picture(8, 8, {1, 2, 3}), Picture(8, 8, {4, 5, 6})});
    // "RIFF", size, "WEBP", "VP8X", size, flags: then the canvas's width - 1
    // and height - 1, 24 bits each.
    constexpr size_t at = 24;
    for (int i = 0; i < 3; ++i) {
        file[at + i] = static_cast<uint8_t>((width - 1) >> (8 * i));
        file[at + 3 + i] = static_cast<uint8_t>((height - 1) >> (8 * i));
    }
    return file;
}

TEST(BoundedMemory, WhatALibraryWouldHoldIsReckonedFromTheHeaderBeforeDecoding) {
    const Picture photo(2000, 1500, {120, 90, 60});
    const struct {
        const char* name;
        Bytes file;
        const char* error;  // empty: converted
    } cases[] = {
        // Every coefficient is kept until the last scan: 3 x 250 x 188
        // blocks of 128 bytes is 18 MB, within the bound.
        {"progressive JPEG of 2000 x 1500", progressive_jpeg_of(photo), ""},
        {"progressive JPEG claiming 6000 x 6000", jpeg_claiming(6000, 6000, true), MemoryRefusal},
        // A baseline JPEG is decoded a row of blocks at a time: this one's
        // blocks past its data come out grey, as browsers show them.
        {"baseline JPEG claiming 10000 x 10000", jpeg_claiming(10000, 10000), ""},
        // A lossless WebP is held whole by its decoder; one of a single
        // colour spends no bits on a pixel, so any size decodes.
        {"lossless WebP claiming 16000 x 6000", webp_claiming(16000, 6000), MemoryRefusal},
        {"lossless WebP claiming 3000 x 3000", webp_claiming(3000, 3000), ""},
        // An animation's decoder keeps two canvases.
        {"WebP animation claiming 4000 x 3000", animation_claiming(4000, 3000), MemoryRefusal},
        // PNG, GIF and BMP keep a row or two: only their data running out
        // stops them.
        {"PNG claiming 10000 x 10000", png_claiming(10000, 10000), "the PNG picture is damaged or cut short"},
        {"GIF claiming 10000 x 10000", gif_claiming(10000, 10000), ""},
        {"BMP claiming 10000 x 10000", bmp_claiming(10000, 10000), "the BMP picture is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = convert_within_bound(c.file);
        EXPECT_TRUE(outcome.finished);
        if (!outcome.finished) continue;
        if (*c.error == '\0') {
            EXPECT_EQ(outcome.error, "");
            EXPECT_FALSE(outcome.pcx.empty());
        } else {
            EXPECT_TRUE(outcome.pcx.empty());
            EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
        }
    }
}

TEST(BoundedMemory, TheFileItselfCountsAgainstTheBound) {
    // A small PNG followed by as many bytes as the whole bound: they alone
    // leave nothing to decode with.
    Bytes file = png_of(Picture(8, 8, {1, 2, 3}));
    file.resize(static_cast<size_t>(PictureMemory), 0);
    const auto result = convert_picture_file(file);
    EXPECT_TRUE(result.pcx.empty());
    EXPECT_NE(result.error.find(MemoryRefusal), std::string::npos) << result.error;

    // From a file, one that large is refused before it is read.
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "large.png";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), 64);
    }
    std::filesystem::resize_file(path, static_cast<uintmax_t>(PictureMemory));  // sparse: nothing written
    const auto from_path = tessera::own_picture::convert_picture_path(path.string());
    std::filesystem::remove(path);
    EXPECT_TRUE(from_path.pcx.empty());
    EXPECT_EQ(from_path.error, "the file is larger than the 60 MiB a picture file may be");
}

}  // namespace
