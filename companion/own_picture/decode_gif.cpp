// GIF through giflib, record by record, so that only the first frame of an
// animation is ever decoded. The frame is placed on the logical screen,
// which starts transparent (as browsers show it).
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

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

}  // namespace

DecodedPicture decode_gif(std::span<const uint8_t> file) {
    Reader reader{file};
    int error = 0;
    const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, read_from_memory, &error));
    if (!gif) {
        const char* why = GifErrorString(error);
        return failed(std::string("the GIF picture does not read (") + (why ? why : "unknown error") + ")");
    }
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return failed(damaged(gif.get()));
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return failed(damaged(gif.get()));
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
                GraphicsControlBlock control;
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
            }
            while (block != nullptr)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return failed(damaged(gif.get()));
            continue;
        }
        if (type == TERMINATE_RECORD_TYPE) return failed("the GIF file holds no picture");
        if (type != IMAGE_DESC_RECORD_TYPE) return failed(damaged(gif.get()));

        // The first frame: the only one read.
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return failed(damaged(gif.get()));
        const GifImageDesc desc = gif->Image;
        if (desc.Left < 0 || desc.Top < 0) return failed(damaged(gif.get()));
        // The screen, grown to hold the frame when it says less.
        const int64_t width = std::max<int64_t>(gif->SWidth, int64_t{desc.Left} + desc.Width);
        const int64_t height = std::max<int64_t>(gif->SHeight, int64_t{desc.Top} + desc.Height);
        if (std::string refusal = size_refusal(width, height); !refusal.empty()) return failed(refusal);
        if (desc.Width <= 0 || desc.Height <= 0) return failed("the GIF picture has no pixels");
        const ColorMapObject* colours = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
        if (colours == nullptr) return failed("the GIF picture has no colours");

        std::vector<GifPixelType> frame(static_cast<size_t>(desc.Width) * desc.Height);
        auto read_line = [&](int y) {
            return DGifGetLine(gif.get(), &frame[static_cast<size_t>(y) * desc.Width], desc.Width) != GIF_ERROR;
        };
        if (desc.Interlace) {
            // Every 8th line from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
            constexpr int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = starts[pass]; y < desc.Height; y += steps[pass])
                    if (!read_line(y)) return failed(damaged(gif.get()));
        } else {
            for (int y = 0; y < desc.Height; ++y)
                if (!read_line(y)) return failed(damaged(gif.get()));
        }

        DecodedPicture picture;
        picture.width = static_cast<int>(width);
        picture.height = static_cast<int>(height);
        picture.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x) {
                const int index = frame[static_cast<size_t>(y) * desc.Width + x];
                // Transparent, and indices beyond the colour table, show the screen.
                if (index == transparent || index >= colours->ColorCount) continue;
                uint8_t* p = &picture.rgba[(static_cast<size_t>(desc.Top + y) * width + desc.Left + x) * 4];
                p[0] = colours->Colors[index].Red;
                p[1] = colours->Colors[index].Green;
                p[2] = colours->Colors[index].Blue;
                p[3] = 255;
            }
        return picture;
    }
}

}  // namespace tessera::own_picture
