// GIF through giflib, record by record and a line at a time, so that only
// the first frame of an animation is ever decoded and never held whole. The
// frame is placed on the logical screen, which starts transparent (as
// browsers show it).
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "companion/own_picture/decoders.h"

namespace tessera::own_picture {
namespace {

struct Reader {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

int read_from_memory(GifFileType* gif, GifByteType* out, int wanted) {
    auto* reader = static_cast<Reader*>(gif->UserData);
    const size_t count = std::min(static_cast<size_t>(std::max(wanted, 0)), reader->bytes.size() - reader->at);
    std::memcpy(out, reader->bytes.data() + reader->at, count);
    reader->at += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

std::string damaged(const GifFileType* gif) {
    const char* why = GifErrorString(gif->Error);
    return std::string("the GIF picture is damaged or cut short (") + (why ? why : "unknown error") + ")";
}

// giflib's decompressor's tables, and our line of indices and of RGBA.
constexpr int64_t FixedMemory = int64_t{64} << 10;
constexpr int64_t BytesPerColumn = 1 + 4;

}  // namespace

std::string decode_gif(std::span<const uint8_t> file, const DecodeLimits& limits, PictureRows& out) {
    Reader reader{file};
    int error = 0;
    const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, read_from_memory, &error));
    if (!gif) {
        const char* why = GifErrorString(error);
        return std::string("the GIF picture does not read (") + (why ? why : "unknown error") + ")";
    }
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return damaged(gif.get());
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return damaged(gif.get());
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
                GraphicsControlBlock control;
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
            }
            while (block != nullptr)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return damaged(gif.get());
            continue;
        }
        if (type == TERMINATE_RECORD_TYPE) return "the GIF file holds no picture";
        if (type != IMAGE_DESC_RECORD_TYPE) return damaged(gif.get());

        // The first frame: the only one read.
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return damaged(gif.get());
        const GifImageDesc desc = gif->Image;
        if (desc.Left < 0 || desc.Top < 0) return damaged(gif.get());
        // The screen, grown to hold the frame when it says less.
        const int64_t width = std::max<int64_t>(gif->SWidth, int64_t{desc.Left} + desc.Width);
        const int64_t height = std::max<int64_t>(gif->SHeight, int64_t{desc.Top} + desc.Height);
        if (std::string refusal = size_refusal(width, height); !refusal.empty()) return refusal;
        if (desc.Width <= 0 || desc.Height <= 0) return "the GIF picture has no pixels";
        const ColorMapObject* colours = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
        if (colours == nullptr) return "the GIF picture has no colours";

        if (std::string refusal = memory_refusal(BytesPerColumn * desc.Width + FixedMemory, limits); !refusal.empty())
            return refusal;

        out.start(static_cast<int>(width), static_cast<int>(height), 1);
        std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
        std::vector<uint8_t> rgba(line.size() * 4);
        auto read_line = [&](int y) {
            if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) return false;
            for (size_t x = 0; x < line.size(); ++x) {
                const int index = line[x];
                uint8_t* p = &rgba[x * 4];
                // Transparent, and indices beyond the colour table, show the screen.
                if (index == transparent || index >= colours->ColorCount) {
                    std::memset(p, 0, 4);
                    continue;
                }
                p[0] = colours->Colors[index].Red;
                p[1] = colours->Colors[index].Green;
                p[2] = colours->Colors[index].Blue;
                p[3] = 255;
            }
            out.row(desc.Top + y, desc.Left, 1, rgba);
            return true;
        };
        if (desc.Interlace) {
            // Every 8th line from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
            constexpr int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = starts[pass]; y < desc.Height; y += steps[pass])
                    if (!read_line(y)) return damaged(gif.get());
        } else {
            for (int y = 0; y < desc.Height; ++y)
                if (!read_line(y)) return damaged(gif.get());
        }
        return {};
    }
}

}  // namespace tessera::own_picture
