// Layouts, the tables' serialised form, and the one copy of each side's tables.
#include "solver/tables.h"

#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "solver/pattern_db.h"

namespace tessera::solver::detail {
namespace {

// Bumped whenever the entries' meaning or their order changes, so that
// tables kept by an older solver are rebuilt rather than trusted.
constexpr int kFormatVersion = 2;

Layout make_layout(int side) {
    Layout l;
    l.side = side;
    switch (side) {
    case 3:
        l.patterns = {{1, 2, 3, 4}, {5, 6, 7, 8}};
        l.partitions = {{0, 1}};
        break;
    case 4:
        // Two partitions into 6-6-3 (see search.cpp). Neither is its own
        // image in the diagonal, so the reflected sums group the tiles
        // differently and add information. The three blocks come first:
        // their two six-tile tables mirror each other across the board, so
        // they are made in the time of one, and a search may start with
        // them while the other partition is still being made.
        l.patterns = {{1, 2, 5, 6, 9, 10}, {3, 4, 7, 8, 11, 12}, {13, 14, 15},
                      {1, 5, 6, 9, 10, 13}, {7, 8, 11, 12, 14, 15}, {2, 3, 4}};
        l.partitions = {{0, 1, 2}, {3, 4, 5}};
        break;
    case 5:
        // 5-5-5-5-4: five-tile tables take 3 MB each; six-tile ones would be
        // twenty times the size and time. Of six groupings tried, this one
        // visited the fewest boards on the published set.
        l.patterns = {{1, 2, 3, 4, 5}, {6, 7, 8, 11, 12}, {9, 10, 13, 14, 15}, {16, 17, 18, 21, 22}, {19, 20, 23, 24}};
        l.partitions = {{0, 1, 2, 3, 4}};
        break;
    default: throw std::invalid_argument("a board's side is 3, 4 or 5");
    }
    return l;
}

// The header names everything the entries depend on (not how the search adds
// them up); a kept file whose header differs in anything but the checksum is
// another solver's.
std::string header_without_checksum(const Layout& l) {
    std::string h = "tessera solver tables, format " + std::to_string(kFormatVersion) + "\n";
    h += "side " + std::to_string(l.side) + "\n";
    h += "entries: half the excess over the tiles' Manhattan distance, 4 bits, dense placement ranks\n";
    std::size_t size = 0;
    for (const std::vector<int>& p : l.patterns) {
        h += "pattern";
        for (int t : p) h += " " + std::to_string(t);
        h += "\n";
        size += table_bytes(l.side * l.side, static_cast<int>(p.size()));
    }
    h += "bytes " + std::to_string(size) + "\n";
    return h;
}

std::size_t payload_size(const Layout& l) {
    std::size_t size = 0;
    for (const std::vector<int>& p : l.patterns) size += table_bytes(l.side * l.side, static_cast<int>(p.size()));
    return size;
}

// FNV-1a over little-endian 64-bit words (the tail padded with zeros): quick
// enough to check every load, and any damage short of a deliberate one shows.
std::uint64_t checksum(std::string_view bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&w, bytes.data() + i, 8);
        } else {
            for (int b = 7; b >= 0; --b) w = (w << 8) | static_cast<unsigned char>(bytes[i + b]);
        }
        h = (h ^ w) * 0x100000001b3ull;
    }
    std::uint64_t w = 0;
    for (std::size_t b = bytes.size(); b-- > i;) w = (w << 8) | static_cast<unsigned char>(bytes[b]);
    return (h ^ w ^ bytes.size()) * 0x100000001b3ull;
}

std::string hex(std::uint64_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[i] = digits[v & 15];
    return s;
}

void point_tables(Tables& t, std::size_t payload_at) {
    t.table.clear();
    std::size_t at = payload_at;
    for (const std::vector<int>& p : t.layout.patterns) {
        t.table.push_back(reinterpret_cast<const std::uint8_t*>(t.bytes.data() + at));
        at += table_bytes(t.layout.side * t.layout.side, static_cast<int>(p.size()));
    }
}

}  // namespace

const Layout& layout(int side) {
    static const std::array<Layout, 3>* layouts = new std::array<Layout, 3>{make_layout(3), make_layout(4), make_layout(5)};
    if (side < 3 || side > 5) throw std::invalid_argument("a board's side is 3, 4 or 5");
    return (*layouts)[static_cast<std::size_t>(side - 3)];
}

const Layout& strong_layout() {
    static const Layout* strong = [] {
        auto* l = new Layout;
        l->side = 4;
        // The eight tiles of the top two rows and the seven below: the
        // reflection groups them by columns instead.
        l->patterns = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15}};
        l->partitions = {{0, 1}};
        return l;
    }();
    return *strong;
}

std::size_t serialised_size(const Layout& l) {
    constexpr std::string_view kChecksumLine = "checksum 0123456789abcdef\n\n";
    return header_without_checksum(l).size() + kChecksumLine.size() + payload_size(l);
}

std::string table_file_name(int side) {
    return "tables-" + std::to_string(side) + "x" + std::to_string(side) + ".bin";
}

std::unique_ptr<Tables> build_tables(const Layout& l, const StopFlag* stop,
                                     const std::function<void(std::unique_ptr<Tables>)>& first_partition_made,
                                     const TablesProgress& progress) {
    if (stop_asked(stop)) return nullptr;  // before taking the memory
    auto t = std::make_unique<Tables>();
    t->layout = l;
    const std::string head = header_without_checksum(l);
    constexpr std::string_view kChecksumLine = "checksum 0123456789abcdef\n\n";
    const std::size_t payload_at = head.size() + kChecksumLine.size();
    // Made at its full size at once: the entries never move, so a search may
    // read the first partition's while the rest are made.
    t->bytes.assign(payload_at + payload_size(l), '\0');
    point_tables(*t, payload_at);
    Tables* handed_out = nullptr;
    const std::vector<int>& first = l.partitions.front();
    for (std::size_t p = 0; p < l.patterns.size(); ++p) {
        const std::vector<int>& tiles = l.patterns[p];
        const std::size_t n = table_bytes(l.side * l.side, static_cast<int>(tiles.size()));
        const std::span<std::uint8_t> out(const_cast<std::uint8_t*>(t->table[p]), n);
        std::size_t source = 0;
        while (source < p && !mirrors(l.side, tiles, l.patterns[source])) ++source;
        if (source < p) {
            mirror_pattern_db(l.side, tiles, l.patterns[source], std::span(t->table[source], n), out);
        } else if (!build_pattern_db(l.side, tiles, out, stop,
                                     progress ? BuildProgress([&](int slides, double reached) {
                                         progress(p, slides, reached);
                                     })
                                              : BuildProgress())) {
            // What was handed out keeps the entries it reads.
            if (handed_out) handed_out->unfinished = std::move(t);
            return nullptr;
        }
        const bool first_done = std::all_of(first.begin(), first.end(), [&](int q) { return q <= static_cast<int>(p); });
        if (first_partition_made && !handed_out && first_done && l.partitions.size() > 1) {
            auto part = std::make_unique<Tables>();
            part->layout = l;
            part->layout.partitions = {first};
            part->table = t->table;
            handed_out = part.get();
            first_partition_made(std::move(part));
        }
    }
    const std::string check = "checksum " + hex(checksum(std::string_view(t->bytes).substr(payload_at))) + "\n\n";
    t->bytes.replace(0, payload_at, head + check);
    point_tables(*t, payload_at);
    return t;
}

std::unique_ptr<Tables> parse_tables(const Layout& l, std::string bytes, std::string& error) {
    const std::string head = header_without_checksum(l);
    constexpr std::string_view kChecksum = "checksum ";
    const std::size_t payload_at = head.size() + kChecksum.size() + 16 + 2;
    if (bytes.compare(0, head.size(), head) != 0 || bytes.size() < payload_at ||
        bytes.compare(head.size(), kChecksum.size(), kChecksum) != 0 || bytes.compare(payload_at - 2, 2, "\n\n") != 0) {
        // A header cut short is a truncated file; one that says something else is foreign.
        const std::size_t common = std::min(bytes.size(), head.size());
        error = bytes.size() < payload_at && bytes.compare(0, common, head, 0, common) == 0
                    ? "truncated"
                    : "another format or layout";
        return nullptr;
    }
    const std::size_t size = payload_size(l);
    if (bytes.size() < payload_at + size) {
        error = "truncated";
        return nullptr;
    }
    if (bytes.size() > payload_at + size) {
        error = "longer than its header says";
        return nullptr;
    }
    const std::string_view stated(bytes.data() + head.size() + kChecksum.size(), 16);
    if (stated != hex(checksum(std::string_view(bytes).substr(payload_at)))) {
        error = "damaged (the checksum does not match)";
        return nullptr;
    }
    auto t = std::make_unique<Tables>();
    t->layout = l;
    t->bytes = std::move(bytes);
    point_tables(*t, payload_at);
    return t;
}

std::unique_ptr<Tables> load_or_build(const Layout& l, TableStore* store, const StopFlag* stop, bool& built,
                                      const std::function<void(std::unique_ptr<Tables>)>& first_partition_made) {
    built = false;
    const std::string name = table_file_name(l.side);
    if (store) {
        if (std::optional<std::string> kept = store->load(name)) {
            std::string why;
            if (std::unique_ptr<Tables> t = parse_tables(l, std::move(*kept), why)) return t;
            store->rejected(name, why);
        }
    }
    std::unique_ptr<Tables> t = build_tables(l, stop, first_partition_made);
    built = t != nullptr;
    return t;
}

namespace {

// One side's tables: made by one thread at a time, then never changed nor
// destroyed.
struct Slot {
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<const Tables*> ready{nullptr};
    // The first partition's tables, while the rest are being made; every
    // one handed out is kept, since a search may still read an older one.
    std::atomic<const Tables*> partial{nullptr};
    std::vector<std::unique_ptr<Tables>> partials;
    bool making = false;
};

Slot& slot(int side) {
    // Never destroyed. A search reads the tables through a slot, and the
    // thread it runs on (a hint helper's) is stopped and joined only when
    // its owner is destroyed at exit; slots of static storage, made at their
    // first use after that owner, would be destroyed before it, under a
    // search still reading them or waiting on their mutex.
    static Slot* slots = new Slot[3];
    return slots[side - 3];
}

}  // namespace

const Tables* tables_if_made(int side, bool& being_made) {
    Slot& s = slot(side);
    std::lock_guard lock(s.mutex);
    being_made = s.making;
    return s.ready.load();
}

const Tables* obtain_tables(int side, TableStore* store, const StopFlag* stop, Need need) {
    const Layout& l = layout(side);
    Slot& s = slot(side);
    if (const Tables* t = s.ready.load(std::memory_order_acquire)) return t;
    {
        std::unique_lock lock(s.mutex);
        const auto enough = [&] { return need == Need::ToSearch ? s.partial.load() : nullptr; };
        // Looks at the flag now and then: whoever sets it cannot wake this wait.
        while (s.ready.load() == nullptr && s.making && !enough()) {
            if (stop_asked(stop)) return nullptr;
            s.changed.wait_for(lock, std::chrono::milliseconds(20));
        }
        if (const Tables* t = s.ready.load()) return t;
        if (s.making) return enough();
        s.making = true;
    }
    // Whatever happens, the next thread may try.
    struct Done {
        Slot& s;
        ~Done() {
            std::lock_guard lock(s.mutex);
            s.making = false;
            s.changed.notify_all();
        }
    } done{s};

    bool built = false;
    std::unique_ptr<Tables> made = load_or_build(l, store, stop, built, [&s](std::unique_ptr<Tables> part) {
        std::lock_guard lock(s.mutex);
        s.partial.store(part.get(), std::memory_order_release);
        s.partials.push_back(std::move(part));
        s.changed.notify_all();
    });
    if (!made) return nullptr;
    const Tables* t = made.release();  // lives as long as the process
    {
        std::lock_guard lock(s.mutex);
        s.ready.store(t, std::memory_order_release);
        s.changed.notify_all();
    }
    if (built && store) store->save(table_file_name(side), t->bytes);  // the waiting threads go on meanwhile
    return t;
}

}  // namespace tessera::solver::detail
