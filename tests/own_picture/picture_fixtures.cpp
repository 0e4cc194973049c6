/*
 * Builds the test pictures in memory and encodes them with each format's own library: a row-major
 * RGBA Picture, encoders to PNG, JPEG with an optional EXIF orientation block, progressive JPEG,
 * lossy, lossless and animated WebP, GIF and 24-bit BMP, and small files patched to claim huge
 * sizes. The claiming helpers encode an 8 x 8 picture and overwrite its size fields at fixed
 * offsets, so they rely on the layout those encoders write. Where a helper checks its encoder, a
 * failure throws std::runtime_error. grey_png_of writes its chunks by hand and streams rows
 * through zlib one at a time.
 */
#include "picture_fixtures.h"

#include <gif_lib.h>
#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace own_picture_test {

// Four bytes a pixel, r, g, b, a; the size_t cast keeps the byte count out of int arithmetic.
Picture::Picture(int w, int h, Rgba fill_colour) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4) {
    fill(0, 0, w, h, fill_colour);
}

// x and y must lie inside the picture: the byte offset is (y * width + x) * 4 with no check.
Rgba Picture::at(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Picture::set(int x, int y, Rgba c) {
    uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

// Columns x1..x2-1 and rows y1..y2-1; nothing is filled when x2 <= x1 or y2 <= y1.
void Picture::fill(int x1, int y1, int x2, int y2, Rgba c) {
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) set(x, y, c);
}

// libpng's simplified writer is called twice: first for an upper bound on the size, then to write,
// after which the buffer is cut to the size actually written. Row stride 0 lets libpng work it out
// from the width.
Bytes png_of(const Picture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, picture.rgba.data(), 0, nullptr))
        throw std::runtime_error(image.message);
    Bytes out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.rgba.data(), 0, nullptr))
        throw std::runtime_error(image.message);
    out.resize(size);
    return out;
}

namespace {

// An APP1 block with a TIFF structure of one directory entry: orientation.
Bytes exif_block(int orientation, bool big_endian) {
    // Writes the low 16 bits of v in the byte order the block declares.
    auto u16 = [&](Bytes& out, int v) {
        if (big_endian)
            out.push_back(static_cast<uint8_t>(v >> 8)), out.push_back(static_cast<uint8_t>(v));
        else
            out.push_back(static_cast<uint8_t>(v)), out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Two 16-bit halves, high half first for big endian, low half first otherwise.
    auto u32 = [&](Bytes& out, int v) {
        if (big_endian)
            u16(out, v >> 16), u16(out, v & 0xFFFF);
        else
            u16(out, v & 0xFFFF), u16(out, v >> 16);
    };
    Bytes tiff;
    // The TIFF header: byte order mark, the number 42, then the offset of the first directory.
    tiff.push_back(big_endian ? 'M' : 'I'), tiff.push_back(big_endian ? 'M' : 'I');
    u16(tiff, 42);
    u32(tiff, 8);  // the first directory, right after this header
    u16(tiff, 1);  // one entry
    // Tag 0x0112 (orientation), type 3 (16-bit), count 1; the value fills the first two of the
    // entry's four value bytes and zero pads the rest, in either byte order.
    u16(tiff, 0x0112), u16(tiff, 3), u32(tiff, 1), u16(tiff, orientation), u16(tiff, 0);
    u32(tiff, 0);  // no next directory
    Bytes block{0xFF, 0xE1};
    // The APP1 length counts its own two bytes, the 6 of "Exif\0\0" and the TIFF data, not the FF
    // E1 marker: 2 + 6 + 26 = 34.
    const size_t length = 2 + 6 + tiff.size();
    block.push_back(static_cast<uint8_t>(length >> 8)), block.push_back(static_cast<uint8_t>(length));
    // The explicit length of 6 keeps both NUL bytes, which building the string from the literal
    // alone would drop.
    for (char c : std::string("Exif\0\0", 6)) block.push_back(static_cast<uint8_t>(c));
    block.insert(block.end(), tiff.begin(), tiff.end());
    return block;
}

}  // namespace

// Pitch 0 tells turbojpeg the rows are packed; 4:4:4 sampling at quality 95 keeps colours close to
// the source. Orientation 0 gives a file with no EXIF block.
Bytes jpeg_of(const Picture& picture, int orientation, bool big_endian_exif) {
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(encoder, picture.rgba.data(), picture.width, 0, picture.height, TJPF_RGBA, &jpeg, &size, TJSAMP_444,
                    95, 0) != 0)
        throw std::runtime_error(tjGetErrorStr2(encoder));
    Bytes out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(encoder);
    if (orientation != 0) {
        const Bytes block = exif_block(orientation, big_endian_exif);
        out.insert(out.begin() + 2, block.begin(), block.end());  // right after the start-of-image marker
    }
    return out;
}

// The progressive encoding writes an SOF2 frame header, which jpeg_claiming also searches for.
Bytes progressive_jpeg_of(const Picture& picture) {
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(encoder, picture.rgba.data(), picture.width, 0, picture.height, TJPF_RGBA, &jpeg, &size, TJSAMP_444,
                    95, TJFLAG_PROGRESSIVE) != 0)
        throw std::runtime_error(tjGetErrorStr2(encoder));
    Bytes out(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(encoder);
    return out;
}

Bytes lossy_webp_of(const Picture& picture) {
    uint8_t* data = nullptr;
    const size_t size =
        WebPEncodeRGBA(picture.rgba.data(), picture.width, picture.height, picture.width * 4, 95, &data);
    if (size == 0) throw std::runtime_error("WebP encoding failed");
    Bytes out(data, data + size);
    WebPFree(data);
    return out;
}

// Lossless, so colours decode exactly; webp_claiming relies on this writing a VP8L chunk.
Bytes webp_of(const Picture& picture) {
    uint8_t* data = nullptr;
    const size_t size =
        WebPEncodeLosslessRGBA(picture.rgba.data(), picture.width, picture.height, picture.width * 4, &data);
    if (size == 0) throw std::runtime_error("WebP encoding failed");
    Bytes out(data, data + size);
    WebPFree(data);
    return out;
}

// The canvas takes the first frame's size, so frames must not be empty. Frames are lossless and
// 100 ms apart.
Bytes animated_webp_of(const std::vector<Picture>& frames) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(frames[0].width, frames[0].height, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    int timestamp = 0;
    for (const Picture& frame : frames) {
        WebPPicture pic;
        WebPPictureInit(&pic);
        pic.use_argb = 1;
        pic.width = frame.width;
        pic.height = frame.height;
        WebPPictureImportRGBA(&pic, frame.rgba.data(), frame.width * 4);
        WebPAnimEncoderAdd(encoder, &pic, timestamp, &config);
        WebPPictureFree(&pic);
        timestamp += 100;
    }
    // The closing call with no frame gives the last frame its duration up to this timestamp.
    WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder, &data)) throw std::runtime_error("WebP animation failed");
    Bytes out(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return out;
}

namespace {

// giflib's output callback: appends to the Bytes held in UserData and reports every byte as
// written.
int write_to_bytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

}  // namespace

// Two passes: the first gives every distinct colour an index in the order it is first seen, the
// second writes each pixel's index.
Bytes gif_of(const std::vector<Picture>& frames) {
    // One colour table for all frames, of every colour they use.
    std::map<uint32_t, int> index_of;
    std::vector<GifColorType> colours;
    for (const Picture& frame : frames)
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const Rgba c = frame.at(x, y);
                // Packs r, g, b into 24 bits; alpha is left out, as GIF frames here have no
                // transparency.
                const uint32_t key = static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b);
                if (index_of.emplace(key, static_cast<int>(colours.size())).second) colours.push_back({c.r, c.g, c.b});
            }
    if (colours.size() > 256) throw std::runtime_error("more than 256 colours for a GIF");
    while (colours.size() < 256) colours.push_back({0, 0, 0});

    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write_to_bytes, &error);
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    // Asks for GIF89a, the version that carries graphics control extensions.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, frames[0].width, frames[0].height, 8, 0, map);
    for (const Picture& frame : frames) {
        // Each frame: a 10-hundredths delay with no transparent colour, then a full-size,
        // non-interlaced image with no local colour map, rows top to bottom.
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.DelayTime = 10;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
        EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, false, nullptr);
        std::vector<GifPixelType> line(static_cast<size_t>(frame.width));
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const Rgba c = frame.at(x, y);
                line[static_cast<size_t>(x)] = static_cast<GifPixelType>(index_of[static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b)]);
            }
            EGifPutLine(gif, line.data(), frame.width);
        }
    }
    GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) == GIF_ERROR) throw std::runtime_error(GifErrorString(error));
    return out;
}

Bytes bmp_of(const Picture& picture) {
    // BMP rows are padded to a multiple of 4 bytes: width 7 gives 21 bytes, padded to 24.
    const int row = (picture.width * 3 + 3) / 4 * 4;
    const int data_size = row * picture.height;
    // 54 bytes of headers, the 14-byte file header and the 40-byte info header, then the pixels;
    // fields left zero include compression 0, uncompressed.
    Bytes out(54 + static_cast<size_t>(data_size), 0);
    auto put32 = [&](size_t at, int v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B', out[1] = 'M';
    put32(2, static_cast<int>(out.size()));
    put32(10, 54);  // where the pixels start
    put32(14, 40);  // the info header's size
    put32(18, picture.width);
    put32(22, picture.height);  // positive: bottom row first
    out[26] = 1;                // planes
    out[28] = 24;               // bits a pixel
    put32(34, data_size);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Output row y holds picture row height - 1 - y, and each pixel is stored b, g, r.
            const Rgba c = picture.at(x, picture.height - 1 - y);
            uint8_t* p = &out[54 + static_cast<size_t>(y) * row + static_cast<size_t>(x) * 3];
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    return out;
}

// IHDR's data starts at byte 16, after the 8-byte signature and the chunk's length and type; width
// and height are big endian.
Bytes png_claiming(uint32_t width, uint32_t height) {
    Bytes file = png_of(Picture(8, 8, {1, 2, 3}));
    for (int i = 0; i < 4; ++i) {
        file[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        file[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    // The CRC over the type and 13 data bytes is rewritten so the chunk still checks and only the
    // claimed size is wrong.
    const uLong crc = crc32(0, file.data() + 12, 17);  // the chunk's type and data
    for (int i = 0; i < 4; ++i) file[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return file;
}

Bytes jpeg_claiming(int width, int height, bool progressive) {
    const Picture small(8, 8, {1, 2, 3});
    Bytes file = progressive ? progressive_jpeg_of(small) : jpeg_of(small);
    // Finds the first SOF0 or SOF2 marker; after it come two length bytes and the precision, then
    // height and width, 16 bits each, so claimed sizes must fit in 65535.
    for (size_t i = 2; i + 9 < file.size(); ++i)
        if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) {  // the frame header: height, then width
            file[i + 5] = static_cast<uint8_t>(height >> 8), file[i + 6] = static_cast<uint8_t>(height);
            file[i + 7] = static_cast<uint8_t>(width >> 8), file[i + 8] = static_cast<uint8_t>(width);
            break;
        }
    return file;
}

Bytes gif_claiming(int width, int height) {
    Bytes file = gif_of({Picture(8, 8, {1, 2, 3})});
    // Only the logical screen size at bytes 6..9, little endian, is changed; the image descriptor
    // still says 8 x 8.
    file[6] = static_cast<uint8_t>(width), file[7] = static_cast<uint8_t>(width >> 8);
    file[8] = static_cast<uint8_t>(height), file[9] = static_cast<uint8_t>(height >> 8);
    return file;
}

Bytes bmp_claiming(int width, int height) {
    Bytes file = bmp_of(Picture(8, 8, {1, 2, 3}));
    for (int i = 0; i < 4; ++i) {
        // The info header's width at byte 18 and height at byte 22, little endian; the pixel data
        // stays 8 x 8.
        file[18 + i] = static_cast<uint8_t>(width >> (8 * i));
        file[22 + i] = static_cast<uint8_t>(height >> (8 * i));
    }
    return file;
}

// A lossy WebP's frame header states 14-bit sizes: at most 16383 x 16383.
Bytes webp_claiming(int width, int height) {
    Bytes file = webp_of(Picture(8, 8, {1, 2, 3}));
    // Lossless: the signature 0x2F, then 14 bits of width - 1 and of height - 1.
    const uint32_t bits = static_cast<uint32_t>(width - 1) | static_cast<uint32_t>(height - 1) << 14;
    // 12 bytes of RIFF header and 8 of the VP8L chunk header, then the one signature byte.
    const size_t at = 21;  // after "RIFF", size, "WEBP", "VP8L", size and the signature
    for (int i = 0; i < 4; ++i)
        file[at + i] = static_cast<uint8_t>((i == 3 ? file[at + 3] & 0xF0 : 0) | ((bits >> (8 * i)) & 0xFF));
    return file;
}

// A grey picture: the rows go to the compressor one at a time, never
// held together.
Bytes grey_png_of(int width, int height, uint8_t grey) {
    // The PNG signature, then chunks of big-endian length, type, data and a CRC over type and
    // data.
    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const Bytes& data) {
        const uint32_t length = static_cast<uint32_t>(data.size());
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(length >> (24 - 8 * i)));
        const size_t type_at = file.size();
        file.insert(file.end(), type, type + 4);
        file.insert(file.end(), data.begin(), data.end());
        const uLong crc = crc32(0, &file[type_at], static_cast<uInt>(4 + data.size()));
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<uint8_t>(crc >> (24 - 8 * i)));
    };
    Bytes header(13, 0);
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * i));
        header[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * i));
    }
    // Byte 9, colour type, stays 0 for grey, as do compression, filter and interlace.
    header[8] = 8;  // bits, then colour type 0: grey
    chunk("IHDR", header);

    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK) throw std::runtime_error("deflateInit failed");
    // Each row is a filter byte and then width grey bytes; only the compressed stream grows, so a
    // huge grey picture stays a small file.
    Bytes row(static_cast<size_t>(width) + 1, grey), compressed, buffer(1 << 16);
    row[0] = 0;  // no filter
    // One pass beyond the last row gives no input and Z_FINISH, which ends the stream.
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = last ? nullptr : row.data();
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        // Drains deflate until it leaves room in the 64 KiB buffer, which means it has nothing
        // more to give for now.
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.insert(compressed.end(), buffer.data(), buffer.data() + (buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    chunk("IDAT", compressed);
    chunk("IEND", {});
    return file;
}

}  // namespace own_picture_test
