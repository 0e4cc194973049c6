// Pattern databases by breadth-first search back from the goal.
//
// The search walks placements of the pattern's tiles together with the gap.
// Slides of non-pattern tiles cost nothing, so the gap roams freely over its
// whole region (the cells it reaches without passing a pattern tile): each
// (placement, region) is expanded once, and the search goes layer by layer
// in the number of pattern-tile slides (a 0-1 breadth-first search). The first
// layer that reaches a placement holds its distance, the least over all gap
// regions.
//
// Memory, gone when the table is made: two bits for each (placement, gap
// region), a byte a placement for up to six tiles (5.8 MB for six tiles of
// 4 x 4, twice the table itself), two bytes for more. The
// layers are not kept as lists: each layer is a scan of every placement for
// the states marked as in it, which costs a few hundredths of a second a
// layer where lists of the layers in hand took 20 MB for six tiles of 4 x 4
// and more than the table itself for five of 5 x 5 (a first run's peak).
// A region is named by its number among the placement's regions in the order
// of their lowest cells; most placements have one, whose number costs nothing.
#include "solver/pattern_db.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace tessera::solver::detail {
namespace {

template <int N>
struct Geometry {
    static constexpr int R = N * N;
    std::uint32_t all = (1u << R) - 1;
    std::uint32_t not_first_col = 0, not_last_col = 0;
    std::array<std::uint32_t, R> neighbours{};

    Geometry() {
        for (int c = 0; c < R; ++c) {
            if (c % N != 0) not_first_col |= 1u << c;
            if (c % N != N - 1) not_last_col |= 1u << c;
            std::uint32_t m = 0;
            if (c >= N) m |= 1u << (c - N);
            if (c + N < R) m |= 1u << (c + N);
            if (c % N != 0) m |= 1u << (c - 1);
            if (c % N != N - 1) m |= 1u << (c + 1);
            neighbours[c] = m;
        }
    }

    // Cells of `open` reachable from `from` by steps through `open`.
    std::uint32_t region(std::uint32_t from, std::uint32_t open) const {
        std::uint32_t r = from;
        for (;;) {
            std::uint32_t grown = r | (r << N) | (r >> N) | ((r & not_last_col) << 1) | ((r & not_first_col) >> 1);
            grown &= open;
            if (grown == r) return r;
            r = grown;
        }
    }
};

// Each placement's gap regions, numbered in the order of their lowest cells.
template <int N>
struct Regions {
    std::array<std::uint32_t, N * N> cells{};
    int count = 0;
};

template <int N>
Regions<N> regions_of(const Geometry<N>& geo, std::uint32_t open) {
    Regions<N> r;
    for (std::uint32_t rest = open; rest; ++r.count) {
        r.cells[r.count] = geo.region(rest & (~rest + 1), open);
        rest &= ~r.cells[r.count];
    }
    return r;
}

// The number of the region that holds a cell among the regions of `open`.
// On boards up to 4 x 4 read from a table of every set of free cells (each
// cell's number, four bits each: 512 KB, made in a few milliseconds), since
// every slide looked at asks; on 5 x 5 found by filling regions.
template <int N>
class RegionNumbers {
public:
    static constexpr int R = N * N;
    static constexpr bool kTabled = R <= 16;

    explicit RegionNumbers(const Geometry<N>& geo) : geo_(geo) {
        if constexpr (kTabled) {
            labels_.resize(std::size_t{1} << R);
            for (std::uint32_t open = 0; open < labels_.size(); ++open) {
                const Regions<N> r = regions_of(geo, open);
                std::uint64_t label = 0;
                for (int n = 0; n < r.count; ++n)
                    for (std::uint32_t m = r.cells[n]; m; m &= m - 1)
                        label |= std::uint64_t(n) << (4 * std::countr_zero(m));
                labels_[open] = label;
            }
        }
    }

    int operator()(std::uint32_t open, int cell) const {
        if constexpr (kTabled) {
            return static_cast<int>((labels_[open] >> (4 * cell)) & 15);
        } else {
            const std::uint32_t region = geo_.region(1u << cell, open);
            int number = 0;
            // Only regions whose lowest cell is below this one's come first.
            for (std::uint32_t rest = open & ((region & (~region + 1)) - 1); rest; ++number)
                rest &= ~geo_.region(rest & (~rest + 1), open);
            return number;
        }
    }

private:
    const Geometry<N>& geo_;
    std::vector<std::uint64_t> labels_;
};

// Two bits for each (placement, gap region) state: unseen, in one of the two
// layers in hand (the one being expanded and the one being found, swapping
// roles each layer), or expanded. A placement's first regions share a word;
// the few placements with more regions than a word holds keep the rest in a
// map. Bytes for up to six tiles (four regions: a placement with five or more
// needs six tiles in a pattern few placements have), two bytes for more.
enum : unsigned { kUnseen = 0, kExpanded = 3 };

template <typename Word>
class RegionStates {
public:
    static constexpr int kInWord = static_cast<int>(sizeof(Word)) * 4;

    explicit RegionStates(std::uint32_t placements) : words_(placements, 0), has_more_(placements, false) {}

    unsigned get(std::uint32_t rank, int region) const {
        if (region < kInWord) return (words_[rank] >> (2 * region)) & 3u;
        if (!has_more_[rank]) return kUnseen;
        const auto it = more_.find(rank);
        return it == more_.end() ? kUnseen : (it->second >> (2 * (region - kInWord))) & 3u;
    }
    void set(std::uint32_t rank, int region, unsigned state) {
        if (region < kInWord) {
            const int shift = 2 * region;
            words_[rank] = static_cast<Word>((words_[rank] & ~(Word{3} << shift)) | (Word(state) << shift));
            return;
        }
        if (region - kInWord >= 16) throw std::logic_error("too many gap regions");
        has_more_[rank] = true;
        std::uint32_t& w = more_[rank];
        const int shift = 2 * (region - kInWord);
        w = (w & ~(3u << shift)) | (state << shift);
    }
    // Whether any region of the placement was reached.
    bool seen(std::uint32_t rank) const { return words_[rank] != 0 || has_more_[rank]; }
    // Marks, when a placement is first reached, the regions past its
    // `count` as expanded, so that all_seen can tell without its regions.
    void first_sight(std::uint32_t rank, int count) {
        for (int r = count; r < kInWord; ++r) set(rank, r, kExpanded);
        if (count > kInWord) {
            // Its regions in the map too, so that it is never all_seen by its word alone.
            for (int r = count; r < kInWord + 16; ++r) set(rank, r, kExpanded);
        }
    }
    // Whether every region of a placement marked by first_sight was reached:
    // for most of the slides looked at, which need not number the gap's
    // region then.
    bool all_seen(std::uint32_t rank) const {
        constexpr Word kLow = static_cast<Word>(static_cast<Word>(~Word{0}) / 3);  // each state's low bit
        const Word w = words_[rank];
        return static_cast<Word>((w | (w >> 1)) & kLow) == kLow && !has_more_[rank];
    }
    // Whether some region of the placement is in state `state` (for the word's
    // regions only; the map's are listed by more_in).
    bool word_has(std::uint32_t rank, unsigned state) const {
        Word w = words_[rank];
        for (int i = 0; i < kInWord; ++i, w >>= 2)
            if ((w & 3u) == state) return true;
        return false;
    }
    // Whether any of the kBlock words from `first` holds `state`: eight bytes
    // at a time, since a layer's scan passes over every placement while few
    // of them are in the layer.
    static constexpr std::uint32_t kBlock = 8 / sizeof(Word);
    bool block_has(std::uint32_t first, unsigned state) const {
        constexpr std::uint64_t kLow = 0x5555555555555555ull;
        std::uint64_t w = 0;
        std::memcpy(&w, &words_[first], sizeof w);
        const std::uint64_t x = w ^ (kLow * state);  // a state equal to `state` becomes 0
        return (~(x | (x >> 1)) & kLow) != 0;
    }
    const void* address(std::uint32_t rank) const { return &words_[rank]; }
    // The placements whose mapped regions include one in state `state`.
    std::vector<std::uint32_t> more_in(unsigned state) const {
        std::vector<std::uint32_t> ranks;
        for (const auto& [rank, w] : more_)
            for (std::uint32_t v = w; v; v >>= 2)
                if ((v & 3u) == state) {
                    ranks.push_back(rank);
                    break;
                }
        std::sort(ranks.begin(), ranks.end());
        return ranks;
    }

private:
    std::vector<Word> words_;
    std::vector<bool> has_more_;  // whether the map holds any of the placement's regions
    std::unordered_map<std::uint32_t, std::uint32_t> more_;
};

// The cells of placement `rank`, each tile's digit counted among the cells
// its predecessors leave free (the inverse of rank_placement).
template <int R>
void unrank_placement(std::uint32_t rank, int k, std::uint8_t* cell) {
    std::array<int, 8> digit{};
    for (int i = k - 1; i >= 0; --i) {
        const auto base = static_cast<std::uint32_t>(R - i);
        digit[i] = static_cast<int>(rank % base);
        rank /= base;
    }
    std::uint32_t taken = 0;
    for (int i = 0; i < k; ++i) {
        std::uint32_t free = ~taken & ((1u << R) - 1);
        for (int d = digit[i]; d > 0; --d) free &= free - 1;
        const int c = std::countr_zero(free);
        taken |= 1u << c;
        cell[i] = static_cast<std::uint8_t>(c);
    }
}

template <int N, typename Word>
bool build(std::span<const int> tiles, std::span<std::uint8_t> out, const StopFlag* stop, const BuildProgress& progress) {
    constexpr int R = N * N;
    static const Geometry<N> geo;
    const int k = static_cast<int>(tiles.size());
    const std::uint32_t size = placement_count(R, k);

    std::array<std::uint8_t, 8> home{};
    for (int i = 0; i < k; ++i) home[i] = static_cast<std::uint8_t>(tiles[i] - 1);
    const std::array<std::uint32_t, 8> weight = rank_weights(R, k);
    const auto manhattan = [&](const std::uint8_t* cell) {
        int sum = 0;
        for (int i = 0; i < k; ++i) sum += std::abs(cell[i] / N - home[i] / N) + std::abs(cell[i] % N - home[i] % N);
        return sum;
    };

    const RegionNumbers<N> region_number(geo);
    std::uint32_t placed = 1;  // placements whose entry is set
    RegionStates<Word> states(size);
    std::fill(out.begin(), out.end(), 0);
    // The layers in hand take states 1 and 2 in turn: the one found in a
    // layer is the one expanded in the next.
    unsigned expanding = 1, found = 2;
    {
        std::uint32_t occupied = 0;
        for (int i = 0; i < k; ++i) occupied |= 1u << home[i];
        const std::uint32_t rank = rank_placement(home.data(), k, R);
        const std::uint32_t open = geo.all & ~occupied;
        states.first_sight(rank, regions_of(geo, open).count);
        states.set(rank, region_number(open, R - 1), expanding);
    }

    // A state reached from the layer being expanded: its placement's rank,
    // its free cells, the gap's cell and the tiles' cells (for the
    // Manhattan distance).
    struct Successor {
        std::uint32_t rank, open;
        int gap;
        std::array<std::uint8_t, 8> cell;
    };
    std::vector<Successor> batch;
    constexpr std::size_t kBatch = 256;
    // Reached states are marked a batch at a time, their words prefetched
    // first, so that the cache misses overlap instead of following one another.
    const auto mark = [&](int d) {
        for (const Successor& s : batch) {
            if (states.all_seen(s.rank)) continue;
            const bool first = !states.seen(s.rank);
            if (first) states.first_sight(s.rank, regions_of(geo, s.open).count);
            const int region = region_number(s.open, s.gap);
            if (states.get(s.rank, region) != kUnseen) continue;
            if (first) {
                // The first layer to reach a placement holds its distance.
                const int excess = std::min((d - manhattan(s.cell.data())) / 2, 15);
                out[s.rank >> 1] |= static_cast<std::uint8_t>(excess << ((s.rank & 1) * 4));
                ++placed;
            }
            states.set(s.rank, region, found);
        }
        batch.clear();
    };
    // Every slide of a pattern tile from the state (`rank`, its region
    // `region` of the free cells `open`) into the region.
    const auto expand = [&](std::uint32_t rank, const std::uint8_t* cell, std::uint32_t open, std::uint32_t region,
                            int d) {
        std::array<std::uint32_t, R> weight_at{};
        for (int i = 0; i < k; ++i) weight_at[cell[i]] = weight[i];
        for (int i = 0; i < k; ++i) {
            const int from = cell[i];
            for (std::uint32_t m = geo.neighbours[from] & region; m; m &= m - 1) {
                const int to = std::countr_zero(m);
                Successor s;
                s.rank = rank + static_cast<std::uint32_t>(rank_step<N>(from, to, weight_at.data()));
                std::copy(cell, cell + k, s.cell.begin());
                s.cell[i] = static_cast<std::uint8_t>(to);
                s.open = (open | (1u << from)) & ~(1u << to);
                s.gap = from;
                __builtin_prefetch(states.address(s.rank));
                __builtin_prefetch(&out[s.rank >> 1]);
                batch.push_back(s);
            }
        }
        if (batch.size() >= kBatch) mark(d);
    };
    // Expands the placement's regions that are in the layer being expanded.
    const auto expand_placement = [&](std::uint32_t rank, int d) {
        std::array<std::uint8_t, 8> cell{};
        unrank_placement<R>(rank, k, cell.data());
        std::uint32_t occupied = 0;
        for (int i = 0; i < k; ++i) occupied |= 1u << cell[i];
        const std::uint32_t open = geo.all & ~occupied;
        const Regions<N> regions = regions_of(geo, open);
        for (int r = 0; r < regions.count; ++r) {
            if (states.get(rank, r) != expanding) continue;
            states.set(rank, r, kExpanded);
            expand(rank, cell.data(), open, regions.cells[r], d);
        }
    };

    for (int d = 1;; ++d) {
        bool any = false;
        constexpr std::uint32_t kBlock = RegionStates<Word>::kBlock;
        for (std::uint32_t first = 0; first < size; first += kBlock) {
            if ((first & 0xFFFF) == 0 && stop_asked(stop)) return false;
            if (first + kBlock <= size && !states.block_has(first, expanding)) continue;
            for (std::uint32_t rank = first; rank < std::min(size, first + kBlock); ++rank) {
                if (!states.word_has(rank, expanding)) continue;
                any = true;
                expand_placement(rank, d);
            }
        }
        for (std::uint32_t rank : states.more_in(expanding)) {
            any = true;
            expand_placement(rank, d);
        }
        mark(d);
        if (!any) return true;
        if (progress) progress(d, static_cast<double>(placed) / size);
        std::swap(expanding, found);
    }
}

int mirror_cell(int cell, int side) { return cell / side * side + side - 1 - cell % side; }

// The cells the gap may be on at the goal of `tiles`: those the bottom-right
// cell reaches without crossing a tile.
std::uint32_t goal_gap_region(int side, std::span<const int> tiles) {
    const int cells = side * side;
    std::vector<bool> open(static_cast<std::size_t>(cells), true);
    for (int t : tiles) open[static_cast<std::size_t>(t - 1)] = false;
    std::uint32_t region = 1u << (cells - 1), grown = region;
    do {
        region = grown;
        for (int c = 0; c < cells; ++c) {
            if (!((region >> c) & 1)) continue;
            for (int to : {c - side, c + side, c % side ? c - 1 : -1, c % side != side - 1 ? c + 1 : -1})
                if (to >= 0 && to < cells && open[static_cast<std::size_t>(to)]) grown |= 1u << to;
        }
    } while (grown != region);
    return region;
}

}  // namespace

bool mirrors(int side, std::span<const int> tiles, std::span<const int> source) {
    if (tiles.size() != source.size()) return false;
    for (int t : tiles)
        if (std::find(source.begin(), source.end(), mirror_cell(t - 1, side) + 1) == source.end()) return false;
    std::uint32_t mirrored = 0;
    const std::uint32_t region = goal_gap_region(side, source);
    for (int c = 0; c < side * side; ++c)
        if ((region >> c) & 1) mirrored |= 1u << mirror_cell(c, side);
    return mirrored == goal_gap_region(side, tiles);
}

void mirror_pattern_db(int side, std::span<const int> tiles, std::span<const int> source,
                       std::span<const std::uint8_t> from, std::span<std::uint8_t> out) {
    const int cells = side * side, k = static_cast<int>(tiles.size());
    if (!mirrors(side, tiles, source)) throw std::logic_error("not a mirror image");
    // The place in `source` of each tile's mirror image.
    std::array<int, 8> partner{};
    for (int i = 0; i < k; ++i)
        partner[i] = static_cast<int>(std::find(source.begin(), source.end(), mirror_cell(tiles[i] - 1, side) + 1) -
                                      source.begin());
    const std::uint32_t size = placement_count(cells, k);
    if (from.size() != table_bytes(cells, k) || out.size() != table_bytes(cells, k))
        throw std::logic_error("bad table size");
    std::fill(out.begin(), out.end(), 0);
    // Every placement in rank order: an odometer of each tile's digit (its
    // cell among those its predecessors leave free).
    std::array<int, 8> digit{};
    std::array<std::uint8_t, 8> cell{}, mirrored{};
    for (std::uint32_t rank = 0; rank < size; ++rank) {
        std::uint32_t taken = 0;
        for (int i = 0; i < k; ++i) {
            int c = 0;
            for (int d = digit[i];; ++c)
                if (!((taken >> c) & 1) && d-- == 0) break;
            taken |= 1u << c;
            cell[i] = static_cast<std::uint8_t>(c);
            mirrored[partner[i]] = static_cast<std::uint8_t>(mirror_cell(c, side));
        }
        const int entry = table_entry(from.data(), rank_placement(mirrored.data(), k, cells));
        out[rank >> 1] |= static_cast<std::uint8_t>(entry << ((rank & 1) * 4));
        for (int i = k - 1; i >= 0; --i) {
            if (++digit[i] < cells - i) break;
            digit[i] = 0;
        }
    }
}

std::uint32_t placement_count(int cells, int k) {
    std::uint64_t n = 1;
    for (int i = 0; i < k; ++i) n *= static_cast<std::uint64_t>(cells - i);
    if (n > (std::uint64_t{1} << 31)) throw std::logic_error("pattern too large");
    return static_cast<std::uint32_t>(n);
}

bool build_pattern_db(int side, std::span<const int> tiles, std::span<std::uint8_t> out, const StopFlag* stop,
                      const BuildProgress& progress) {
    if (tiles.empty() || tiles.size() > 8) throw std::logic_error("bad pattern");
    if (out.size() != table_bytes(side * side, static_cast<int>(tiles.size()))) throw std::logic_error("bad table size");
    switch (side) {
    // Two bytes a placement where a pattern of seven tiles or more leaves
    // many placements with five regions or more.
    case 3: return build<3, std::uint16_t>(tiles, out, stop, progress);
    case 4: return tiles.size() > 6 ? build<4, std::uint16_t>(tiles, out, stop, progress) : build<4, std::uint8_t>(tiles, out, stop, progress);
    case 5: return tiles.size() > 6 ? build<5, std::uint16_t>(tiles, out, stop, progress) : build<5, std::uint8_t>(tiles, out, stop, progress);
    default: throw std::logic_error("bad side");
    }
}

}  // namespace tessera::solver::detail
