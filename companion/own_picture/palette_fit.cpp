/*
 * Turns a 320 x 200 screen picture into a PCX file below PictureSizeLimit, trying attempts from
 * the best-looking to the smallest. Fitter converts the screen to 6-bit colours and gathers its
 * colour cells once. It builds one palette per free-colour count when first asked and reuses it
 * after that. Each file_for lays out all 256 entries, dithers, then renumbers the movable entries
 * by use before encoding. fit_picture tries the first attempt, then the last, then halves the
 * range between them, keeping every file it has made.
 */
#include "companion/own_picture/palette_fit.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>

#include "companion/own_picture/dither.h"
#include "companion/own_picture/palette_builder.h"
#include "companion/own_picture/pcx_writer.h"

namespace tessera::own_picture {
namespace {

constexpr int FewestColours = 128;

struct Attempt {
    int free_colours = 0;
    int strength = 16;                 // dithering, in sixteenths
    bool white_for_interface_only = false;
};

// Best looking first; later ones give smaller files. The last always fits:
// with at most 2 + 128 movable entries every index used is below 0xC0.
std::vector<Attempt> attempts() {
    // With the two bevel greys this is 251, so the list runs 251, 239 and so on down to 131 (11
    // attempts), then 128 at strengths 12, 8, 4 and 0, then the white-only attempt: 16 in all.
    const int free_most = 256 - 3 - static_cast<int>(BevelGreys.size());
    std::vector<Attempt> list;
    for (int free = free_most; free >= FewestColours; free -= 12) list.push_back({free, 16});
    for (int strength : {12, 8, 4, 0}) list.push_back({FewestColours, strength});
    list.push_back({FewestColours, 0, true});
    return list;
}

class Fitter {
public:
    explicit Fitter(const std::vector<uint8_t>& screen_rgb) {
        image_.resize(ScreenPixels);
        for (size_t i = 0; i < image_.size(); ++i)
            image_[i] = {to_fine(screen_rgb[i * 3]), to_fine(screen_rgb[i * 3 + 1]), to_fine(screen_rgb[i * 3 + 2])};
        cells_ = colour_cells_of(image_);
    }

    std::vector<uint8_t> file_for(const Attempt& attempt) {
        // The movable entries: the bevels' greys, then the picture's colours.
        std::vector<Rgb6> movable(BevelGreys.begin(), BevelGreys.end());
        const std::vector<Rgb6>& own = palette_for(attempt.free_colours);
        movable.insert(movable.end(), own.begin(), own.end());

        Palette palette;
        palette.fill(InterfaceBlack);  // entries nothing uses
        palette[BlackEntry] = InterfaceBlack;
        palette[GreyEntry] = InterfaceGrey;
        palette[WhiteEntry] = InterfaceWhite;
        std::vector<int> open_slots;
        for (int i = 0; i < 256; ++i)
            if (i != BlackEntry && i != GreyEntry && i != WhiteEntry) open_slots.push_back(i);
        // Entries 0, 2 and 255 are skipped, so the bevel greys land in 1 and 3 and the picture's
        // colours from 4 upward; at most 251 own colours keep movable within the 253 open slots.
        for (size_t k = 0; k < movable.size(); ++k) palette[static_cast<size_t>(open_slots[k])] = movable[k];

        std::vector<bool> usable;
        // Only the last attempt bars entry 255, so no pixel is drawn with white's index, which
        // from 0xC0 up would cost a run byte.
        if (attempt.white_for_interface_only) {
            usable.assign(256, true);
            usable[WhiteEntry] = false;
        }
        std::vector<uint8_t> indices = dither(image_, palette, attempt.strength, usable);

        // Renumber the movable entries, most used first (ties keep their order).
        std::vector<int64_t> use(256, 0);
        for (uint8_t i : indices) ++use[i];
        std::vector<int> slots(open_slots.begin(), open_slots.begin() + static_cast<std::ptrdiff_t>(movable.size()));
        std::vector<int> ranked = slots;
        // Example: movable entries in slots 1, 3 and 4, used 5, 9 and 9 times, rank 3, 4, 1. Slot
        // 3 is then renumbered 1, slot 4 becomes 3 and slot 1 becomes 4. Entries 0, 2 and 255 keep
        // their numbers through the iota.
        std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) { return use[a] > use[b]; });
        std::array<uint8_t, 256> renumber;
        std::iota(renumber.begin(), renumber.end(), 0);
        Palette reordered = palette;
        for (size_t k = 0; k < slots.size(); ++k) {
            renumber[static_cast<size_t>(ranked[k])] = static_cast<uint8_t>(slots[k]);
            reordered[static_cast<size_t>(slots[k])] = palette[static_cast<size_t>(ranked[k])];
        }
        for (uint8_t& i : indices) i = renumber[i];
        return encode_pcx(indices, reordered);
    }

private:
    // A reference into the map stays valid as later counts are added. Only the interface colours
    // are forbidden, so no own colour duplicates entry 0, 2 or 255.
    const std::vector<Rgb6>& palette_for(int free_colours) {
        auto found = palettes_.find(free_colours);
        if (found == palettes_.end()) {
            std::vector<Rgb6> fixed{InterfaceBlack, InterfaceGrey, InterfaceWhite};
            fixed.insert(fixed.end(), BevelGreys.begin(), BevelGreys.end());
            const std::vector<Rgb6> forbidden{InterfaceBlack, InterfaceGrey, InterfaceWhite};
            found = palettes_.emplace(free_colours, build_palette(cells_, free_colours, fixed, forbidden)).first;
        }
        return found->second;
    }

    FineImage image_;
    ColourCells cells_;
    std::map<int, std::vector<Rgb6>> palettes_;
};

}  // namespace

ConvertResult fit_picture(const std::vector<uint8_t>& screen_rgb) {
    const std::vector<Attempt> list = attempts();
    Fitter fitter(screen_rgb);
    std::vector<std::optional<std::vector<uint8_t>>> files(list.size());
    // An attempt is encoded only the first time it is asked for, so none is dithered twice.
    auto fits = [&](size_t i) {
        if (!files[i]) files[i] = fitter.file_for(list[i]);
        return files[i]->size() < PictureSizeLimit;
    };
    // Most pictures fit at the first attempt. Otherwise the files grow
    // smaller along the list, so halving finds the first that fits in a few
    // attempts instead of trying each.
    if (fits(0)) return {std::move(*files[0]), {}};
    // Halving keeps failing on an attempt too large and fitting on one that fits. With 16 attempts
    // it tries 7, then 3 or 11, and so on: about four more files.
    size_t failing = 0, fitting = list.size() - 1;
    if (!fits(fitting)) return {{}, "the picture does not fit in the game's 64 KiB"};
    while (fitting - failing > 1) {
        const size_t middle = (failing + fitting) / 2;
        (fits(middle) ? fitting : failing) = middle;
    }
    return {std::move(*files[fitting]), {}};
}

}  // namespace tessera::own_picture
