// PCX pictures: decoding onto the screen and into buffers, the palette at the
// end of the file, and refusal of everything the decoder cannot read, without
// ever reading past the image.
#include <cstring>
#include <random>

#include "graphics_fixture.h"

namespace {

using graphics_test::GraphicsTest;
using PcxTest = GraphicsTest;

std::vector<uint8_t> header(int width, int height, int bytes_per_line) {
    std::vector<uint8_t> h(128, 0);
    h[0] = 10, h[1] = 5, h[2] = 1, h[3] = 8;
    h[8] = static_cast<uint8_t>((width - 1) & 0xFF), h[9] = static_cast<uint8_t>((width - 1) >> 8);
    h[10] = static_cast<uint8_t>((height - 1) & 0xFF), h[11] = static_cast<uint8_t>((height - 1) >> 8);
    h[65] = 1;
    h[66] = static_cast<uint8_t>(bytes_per_line & 0xFF), h[67] = static_cast<uint8_t>(bytes_per_line >> 8);
    return h;
}

// Run-length encodes whole scan lines (padding bytes of value 0), then adds
// the palette trailer when given one.
std::vector<uint8_t> encode(int width, int height, int bytes_per_line, const std::vector<uint8_t>& pixels,
                            const std::vector<uint8_t>* palette = nullptr) {
    std::vector<uint8_t> out = header(width, height, bytes_per_line);
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> line(bytes_per_line, 0);
        std::memcpy(line.data(), &pixels[y * width], width);
        for (size_t i = 0; i < line.size();) {
            size_t run = 1;
            while (i + run < line.size() && run < 63 && line[i + run] == line[i]) ++run;
            if (run > 1 || (line[i] & 0xC0) == 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
            out.push_back(line[i]);
            i += run;
        }
    }
    if (palette) {
        out.push_back(12);
        out.insert(out.end(), palette->begin(), palette->end());
    }
    return out;
}

// A 5 x 3 picture written by hand: a run of four 7s that stops one short of
// the line, a literal 9, then a run of seven 0xC5 (a byte that needs the run
// form) that crosses into the third line, and one padding byte per line.
const std::vector<uint8_t> hand_made = [] {
    std::vector<uint8_t> image = header(5, 3, 6);
    const uint8_t data[] = {0xC4, 7, 9, 0, 0xC7, 0xC5, 1, 2, 3, 0xC1, 0xC4, 0};
    image.insert(image.end(), std::begin(data), std::end(data));
    return image;
}();

TEST_F(PcxTest, DecodesAHandMadePictureAtItsPlace) {
    ASSERT_EQ(kit::display_pcx(hand_made.data(), static_cast<uint32_t>(hand_made.size()), 10, 20, 0), kit::Ok);
    const uint8_t expected[3][5] = {{7, 7, 7, 7, 9}, {0xC5, 0xC5, 0xC5, 0xC5, 0xC5}, {0xC5, 1, 2, 3, 0xC4}};
    for (int y = 19; y <= 23; ++y)
        for (int x = 9; x <= 15; ++x) {
            const bool inside = x >= 10 && x < 15 && y >= 20 && y < 23;
            EXPECT_EQ(pixel(x, y), inside ? expected[y - 20][x - 10] : 0) << x << "," << y;
        }
}

// Load Session shows a picture while lines, boxes and fills go into its
// buffer: the picture still lands on the screen and the buffer stays as it was.
TEST_F(PcxTest, PicturesGoToTheScreenWhileDrawingIsRedirected) {
    kit::VirtualBuffer b;
    ASSERT_EQ(kit::create_virtual_buffer(kit::Conventional, b, kit::DisplayVga320x200x256, 320, 200), kit::Ok);
    ASSERT_EQ(kit::set_drawing_target(b), kit::Ok);
    ASSERT_EQ(kit::virtual_drawing(1), kit::Ok);
    ASSERT_EQ(kit::display_pcx(hand_made.data(), static_cast<uint32_t>(hand_made.size()), 10, 20, 0), kit::Ok);
    ASSERT_EQ(kit::virtual_drawing(0), kit::Ok);
    EXPECT_EQ(pixel(10, 20), 7);
    EXPECT_EQ(pixel(14, 22), 0xC4);
    ASSERT_EQ(kit::buffer_area_to_screen(b, 10, 20, 100, 100, 104, 102, 0), kit::Ok);
    for (int y = 100; y <= 102; ++y)
        for (int x = 100; x <= 104; ++x) EXPECT_EQ(pixel(x, y), 0) << x << "," << y;
}

TEST_F(PcxTest, PictureIsClippedAtEveryEdge) {
    std::vector<uint8_t> pixels(30 * 20);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(1 + i % 200);
    const std::vector<uint8_t> image = encode(30, 20, 30, pixels);
    for (auto [x, y] : {std::pair{-7, -5}, std::pair{300, 190}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        kit::set_fill_style(0, 0, 0);
        kit::draw_box(0, 0, 319, 199, kit::BoxFill);
        ASSERT_EQ(kit::display_pcx(image.data(), static_cast<uint32_t>(image.size()), x, y, 0), kit::Ok);
        for (int sy = 0; sy < kit::ScreenHeight; ++sy)
            for (int sx = 0; sx < kit::ScreenWidth; ++sx) {
                const int px = sx - x, py = sy - y;
                const bool inside = px >= 0 && px < 30 && py >= 0 && py < 20;
                ASSERT_EQ(pixel(sx, sy), inside ? pixels[py * 30 + px] : 0) << sx << "," << sy;
            }
    }
}

TEST_F(PcxTest, DecodesIntoABufferClippedAtItsSize) {
    std::vector<uint8_t> pixels(12 * 6);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i + 1);
    const std::vector<uint8_t> image = encode(12, 6, 12, pixels);
    kit::VirtualBuffer b;
    ASSERT_EQ(kit::create_virtual_buffer(kit::Conventional, b, kit::DisplayVga320x200x256, 10, 5), kit::Ok);
    ASSERT_EQ(kit::pcx_to_buffer(image.data(), static_cast<uint32_t>(image.size()), b, 2, 1), kit::Ok);
    EXPECT_EQ(screen_copy(), std::vector<uint8_t>(64000, 0));  // the screen is not the target
    kit::buffer_to_screen(b, 0, 0, 0, 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) {
            const int px = x - 2, py = y - 1;
            EXPECT_EQ(pixel(x, y), (px >= 0 && py >= 0) ? pixels[py * 12 + px] : 0) << x << "," << y;
        }
    kit::VirtualBuffer invalid;
    EXPECT_EQ(kit::pcx_to_buffer(image.data(), static_cast<uint32_t>(image.size()), invalid, 0, 0),
              kit::ErrInvalidBuffer);
}

TEST_F(PcxTest, RefusesWhatItCannotReadAndLeavesTheScreen) {
    struct Case {
        const char* name;
        size_t offset;
        uint8_t value;
    };
    const Case cases[] = {{"manufacturer", 0, 11}, {"version", 1, 3}, {"encoding", 2, 0},
                          {"bits per pixel", 3, 4}, {"planes", 65, 3}, {"bytes per line below width", 66, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image = hand_made;
        image[c.offset] = c.value;
        EXPECT_EQ(kit::display_pcx(image.data(), static_cast<uint32_t>(image.size()), 0, 0, 0), kit::ErrFormat);
    }
    // Data that runs out: every cut of the stream, even inside a run.
    for (size_t cut = 0; cut < hand_made.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(kit::display_pcx(hand_made.data(), static_cast<uint32_t>(cut), 0, 0, 0), kit::ErrFormat);
    }
    EXPECT_EQ(screen_copy(), std::vector<uint8_t>(64000, 0));
}

std::vector<uint8_t> test_palette() {
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i * 37) & 0xFF);
    return palette;
}

TEST_F(PcxTest, PaletteComesFromTheEndShiftedToSixBits) {
    const std::vector<uint8_t> palette = test_palette();
    const std::vector<uint8_t> image = encode(4, 4, 4, std::vector<uint8_t>(16, 3), &palette);
    uint8_t got[768];
    ASSERT_EQ(kit::pcx_palette(kit::DisplayVga320x200x256, image.data(), static_cast<uint32_t>(image.size()), got),
              kit::Ok);
    for (int i = 0; i < 768; ++i) EXPECT_EQ(got[i], palette[i] >> 2) << i;
}

TEST_F(PcxTest, PaletteRefusalsLeaveTheBufferUntouched) {
    const std::vector<uint8_t> palette = test_palette();
    const std::vector<uint8_t> good = encode(4, 4, 4, std::vector<uint8_t>(16, 3), &palette);
    std::vector<uint8_t> wrong_version = good;
    wrong_version[1] = 3;
    std::vector<uint8_t> no_marker = good;
    no_marker[good.size() - 769] = 11;
    const std::vector<uint8_t> without_trailer = encode(4, 4, 4, std::vector<uint8_t>(16, 3));
    const std::vector<uint8_t>* refused[] = {&wrong_version, &no_marker, &without_trailer};
    for (const std::vector<uint8_t>* image : refused) {
        uint8_t got[768];
        std::memset(got, 0x5A, sizeof got);
        EXPECT_EQ(kit::pcx_palette(kit::DisplayVga320x200x256, image->data(), static_cast<uint32_t>(image->size()), got),
                  kit::ErrFormat);
        for (uint8_t v : got) ASSERT_EQ(v, 0x5A);
    }
}

// Random pictures, and mutations of good ones, fed to all three readers. The
// decoder must answer Ok or ErrFormat and never read outside the image: each
// image sits in a vector of exactly its size, so the sanitizer build catches
// any read past its end.
TEST_F(PcxTest, RandomAndMutatedImagesNeverCrash) {
    std::mt19937 random(20240611);
    kit::VirtualBuffer b;
    ASSERT_EQ(kit::create_virtual_buffer(kit::Conventional, b, kit::DisplayVga320x200x256, 37, 23), kit::Ok);
    const std::vector<uint8_t> palette = test_palette();
    int decoded = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<uint8_t> image;
        if (round % 4 == 0) {
            image.resize(random() % 1200);
            for (auto& v : image) v = static_cast<uint8_t>(random());
            if (image.size() >= 4 && random() % 2) image[0] = 10, image[1] = 5, image[2] = 1, image[3] = 8;
        } else {
            const int w = 1 + random() % 40, h = 1 + random() % 30;
            std::vector<uint8_t> pixels(w * h);
            for (auto& v : pixels) v = static_cast<uint8_t>(random() % 4 == 0 ? random() : 0xC7);
            image = encode(w, h, w + random() % 3, pixels, random() % 2 ? &palette : nullptr);
            for (int m = random() % 6; m > 0; --m) {
                switch (random() % 3) {
                case 0: image[random() % image.size()] = static_cast<uint8_t>(random()); break;
                case 1: image.resize(random() % (image.size() + 1)); break;
                default:  // the picture's corners
                    if (image.size() > 12) image[4 + random() % 8] = static_cast<uint8_t>(random());
                    break;
                }
                if (image.empty()) break;
            }
        }
        const auto size = static_cast<uint32_t>(image.size());
        const uint8_t* data = image.empty() ? nullptr : image.data();
        int r = kit::display_pcx(data, size, static_cast<int>(random() % 400) - 40, static_cast<int>(random() % 260) - 30, 0);
        ASSERT_TRUE(r == kit::Ok || r == kit::ErrFormat || (data == nullptr && r == kit::ErrArgument)) << r;
        decoded += r == kit::Ok;
        r = kit::pcx_to_buffer(data, size, b, static_cast<int>(random() % 60) - 20, static_cast<int>(random() % 40) - 10);
        ASSERT_TRUE(r == kit::Ok || r == kit::ErrFormat || (data == nullptr && r == kit::ErrArgument)) << r;
        uint8_t got[768];
        r = kit::pcx_palette(kit::DisplayVga320x200x256, data, size, got);
        ASSERT_TRUE(r == kit::Ok || r == kit::ErrFormat || (data == nullptr && r == kit::ErrArgument)) << r;
    }
    EXPECT_GT(decoded, 500);  // the mutations leave plenty of readable pictures
}

}  // namespace
