// The tables' kept form and their folder: read back as built, anything else
// refused with one line and rebuilt, a folder that takes no file said once.
// 3 x 3 tables throughout: they build in milliseconds and keep the same form
// as the larger ones.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/files/whole_file.h"
#include "solver/table_cache.h"
#include "solver/pattern_db.h"
#include "solver/tables.h"

namespace {

namespace detail = tessera::solver::detail;
namespace fs = std::filesystem;

// Makes a fresh folder of its own under the system's temporary directory and deletes it with all
// its contents when the test ends; the errors of that cleanup are ignored.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp needs a writable buffer: it replaces the six X's in place with a unique name,
        // and that name is what path_ then keeps.
        std::string pattern = (fs::temp_directory_path() / "tessera-tables-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        // Owner permissions go back first, so remove_all can still delete the contents of a folder
        // that a test has made read-only (FolderThatTakesNoFileIsSaidOnce sets it to 0555).
        fs::permissions(path_, fs::perms::owner_all, ignored);
        fs::remove_all(path_, ignored);
    }
    // Ends with a slash, so callers can append a file or folder name directly.
    std::string path() const { return path_.string() + "/"; }

private:
    fs::path path_;
};

// Counts newline characters, so a message with no trailing newline counts as zero lines.
int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Built once per test run, on first use, and shared by every test that needs good 3 x 3 bytes.
const std::string& built_3() {
    static const std::string bytes = detail::build_tables(detail::layout(3), nullptr)->bytes;
    return bytes;
}

TEST(SolverTableForm, ReadBackAsBuilt) {
    std::string why;
    const auto t = detail::parse_tables(detail::layout(3), built_3(), why);
    ASSERT_TRUE(t) << why;
    const auto& fresh = detail::tables(3);
    ASSERT_EQ(t->table.size(), fresh.table.size());
    for (std::size_t p = 0; p < t->table.size(); ++p) {
        // Each pattern's table takes table_bytes(9, tile count) bytes, so both tables are compared
        // over exactly that length.
        const std::size_t n = detail::table_bytes(9, static_cast<int>(fresh.layout.patterns[p].size()));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(t->table[p]), n),
                  std::string(reinterpret_cast<const char*>(fresh.table[p]), n));
    }
    // The header says what the file is, in words.
    EXPECT_EQ(built_3().rfind("tessera solver tables, format ", 0), 0u);
}

TEST(SolverTableForm, RefusesAnythingElseSayingWhy) {
    const std::string good = built_3();
    // The entries start just after the first blank line, which ends the header.
    const std::size_t payload = good.find("\n\n") + 2;
    std::string flipped = good;
    // Flips one bit of a byte 100 bytes into the entries, leaving the header and its checksum as
    // they were.
    flipped[payload + 100] = static_cast<char>(flipped[payload + 100] ^ 0x10);
    std::string other_version = good;
    // Overwrites the single character after "format " with '9'.
    other_version.replace(other_version.find("format ") + 7, 1, "9");
    std::string other_side = good;
    // Six is the length of "side 3", so only the digit changes.
    other_side.replace(good.find("side 3"), 6, "side 4");
    std::string bad_checksum = good;
    // The checksum's first digit becomes '0', or '1' if it was already '0', so it always differs
    // from the good one.
    bad_checksum[good.find("checksum ") + 9] = bad_checksum[good.find("checksum ") + 9] == '0' ? '1' : '0';
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    // Each why is a fragment that must appear somewhere in the reason given, not the whole reason.
    const std::vector<Case> cases = {
        {"empty", "", "truncated"},
        {"header cut short", good.substr(0, 40), "truncated"},
        {"entries cut short", good.substr(0, good.size() - 1), "truncated"},
        {"a byte more", good + "x", "longer"},
        {"an entry changed", flipped, "damaged"},
        {"checksum changed", bad_checksum, "damaged"},
        {"another format version", other_version, "another format"},
        {"not tables at all", "hello\n", "another format"},
        {"another side's header", other_side, "another format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(detail::parse_tables(detail::layout(3), c.bytes, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    // Good 3 x 3 tables are foreign to 4 x 4.
    std::string why;
    // Only the refusal is checked here, not the reason.
    EXPECT_FALSE(detail::parse_tables(detail::layout(4), good, why));
}

TEST(SolverTableForm, BuildGivesWayToStop) {
    // The flag is set before the build starts, so the 4 x 4 build gives back nothing.
    const tessera::solver::StopFlag stop{true};
    EXPECT_FALSE(detail::build_tables(detail::layout(4), &stop));
}

// A store holding given bytes under one name, which notes what it is told.
class OneFileStore : public tessera::solver::TableStore {
public:
    // Gives back the same kept bytes for any name it is asked for, and records every name it is
    // asked, told to save or told is rejected.
    explicit OneFileStore(std::optional<std::string> kept) : kept_(std::move(kept)) {}
    std::optional<std::string> load(const std::string& name) override {
        asked.push_back(name);
        return kept_;
    }
    void save(const std::string& name, std::string_view) override { saved.push_back(name); }
    // Records "name: why", the form the checks of UsedOnlyWhenAStoreKeepsGoodOnes compare against.
    void rejected(const std::string& name, const std::string& why) override { this->why.push_back(name + ": " + why); }
    std::vector<std::string> asked, saved, why;

private:
    std::optional<std::string> kept_;
};

TEST(SolverStrongTables, UsedOnlyWhenAStoreKeepsGoodOnes) {
    // Nothing kept, another layout's tables, or a cut file: not used, and
    // bytes of no use are said. Good ones would take minutes to build: the
    // benchmark checks them (bench/solver_bench.cpp).
    const std::string name = tessera::solver::strong_table_name();
    struct Case {
        const char* what;
        std::optional<std::string> kept;
        const char* why;  // what the store is told, or nothing
    };
    const std::vector<Case> cases = {
        {"nothing kept", std::nullopt, nullptr},
        {"the 3 x 3 tables", built_3(), "another format or layout"},
        {"a header cut short", std::string("tessera solver tables, format 2\nside 4\n"), "truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneFileStore store(c.kept);
        // In every case the store is asked for the one strong name exactly once, and nothing is
        // saved, even after the kept bytes are refused.
        EXPECT_FALSE(tessera::solver::use_strong_tables(store));
        EXPECT_EQ(store.asked, std::vector<std::string>{name});
        if (c.why) {
            ASSERT_EQ(store.why.size(), 1u);
            EXPECT_EQ(store.why[0], name + ": " + c.why);
        } else {
            EXPECT_TRUE(store.why.empty());
        }
        EXPECT_TRUE(store.saved.empty());
    }
}

TEST(SolverStrongTables, BuildGivesWayToStopKeepingNothing) {
    OneFileStore store(std::nullopt);
    const tessera::solver::StopFlag stop{true};
    int lines_told = 0;
    // The callback counts each line it is told; with the stop set before the start, none may come.
    EXPECT_FALSE(tessera::solver::build_strong_tables(store, [&](const std::string&) { ++lines_told; }, &stop));
    EXPECT_TRUE(store.saved.empty());
    EXPECT_EQ(lines_told, 0);
}

TEST(SolverTableFolder, KeepsTablesAndReadsThemBack) {
    TempFolder temp;
    // None of these subfolders exists yet, so the store has to create them before it can keep a
    // file.
    const std::string folder = temp.path() + "made/on/demand/";
    std::ostringstream errors;
    tessera::solver::FolderTableStore store(folder, errors);
    bool built = false;
    // Nothing kept yet: built, then kept.
    auto first = detail::load_or_build(detail::layout(3), &store, nullptr, built);
    ASSERT_TRUE(first);
    EXPECT_TRUE(built);
    // The test saves the built bytes itself, then reads the file straight from disk to check that
    // the bytes kept there are the bytes built.
    store.save(detail::table_file_name(3), first->bytes);
    const tessera::files::ReadFile kept = tessera::files::read_file(folder + "tables-3x3.bin", 1 << 20);
    EXPECT_EQ(kept.bytes, first->bytes);
    // Kept: read, not built.
    auto second = detail::load_or_build(detail::layout(3), &store, nullptr, built);
    ASSERT_TRUE(second);
    EXPECT_FALSE(built);
    EXPECT_EQ(second->bytes, first->bytes);
    // When everything works, the store writes nothing to its error stream.
    EXPECT_EQ(errors.str(), "");
}

TEST(SolverTableFolder, DamagedOrForeignFileIsSaidAndRebuilt) {
    TempFolder temp;
    const std::string file = temp.path() + "tables-3x3.bin";
    const std::string good = built_3();
    // The three bad files: the first half only, text that is not tables, and the whole file with
    // one bit of its last byte flipped.
    for (const std::string& bad : {good.substr(0, good.size() / 2), std::string("not tables\n"),
                                   good.substr(0, good.size() - 1) + static_cast<char>(good.back() ^ 1)}) {
        ASSERT_EQ(tessera::files::replace_file(file, bad), "");
        std::ostringstream errors;
        tessera::solver::FolderTableStore store(temp.path(), errors);
        bool built = false;
        auto t = detail::load_or_build(detail::layout(3), &store, nullptr, built);
        ASSERT_TRUE(t);
        EXPECT_TRUE(built);
        EXPECT_EQ(t->bytes, good);
        // Each bad file must give exactly one line, and that line must name the file's full path.
        EXPECT_EQ(lines(errors.str()), 1) << errors.str();
        EXPECT_NE(errors.str().find(file), std::string::npos) << errors.str();
    }
    // A folder where the file should be: not readable, said, rebuilt in memory.
    ASSERT_EQ(::remove(file.c_str()), 0);
    // A directory now stands under the file's name, so loading it cannot succeed.
    ASSERT_EQ(::mkdir(file.c_str(), 0700), 0);
    std::ostringstream errors;
    tessera::solver::FolderTableStore store(temp.path(), errors);
    bool built = false;
    // Tables still come back: built in memory, with the failure said in one line.
    EXPECT_TRUE(detail::load_or_build(detail::layout(3), &store, nullptr, built));
    EXPECT_TRUE(built);
    EXPECT_EQ(lines(errors.str()), 1) << errors.str();
}

TEST(SolverTableFolder, FolderThatTakesNoFileIsSaidOnce) {
    TempFolder temp;
    // 0555 leaves the folder readable and searchable but not writable, so no file can be created
    // in it.
    ASSERT_EQ(::chmod(temp.path().c_str(), 0555), 0);
    std::ostringstream errors;
    tessera::solver::FolderTableStore store(temp.path(), errors);
    store.save("tables-3x3.bin", built_3());
    store.save("tables-4x4.bin", built_3());
    // A second store on the same folder, writing to the same stream: across the three saves by
    // both stores, only one line may appear.
    tessera::solver::FolderTableStore again(temp.path(), errors);
    again.save("tables-3x3.bin", built_3());
    EXPECT_EQ(lines(errors.str()), 1) << errors.str();
    EXPECT_NE(errors.str().find("built anew"), std::string::npos) << errors.str();
}

// The names a store must hold before prepare() asks (the page's worker fetches
// them first): every name prepare() asks for is listed, in the order asked.
TEST(SolverTableStore, PrepareAsksOnlyForTheListedNames) {
    EXPECT_EQ(tessera::solver::table_names(3), std::vector<std::string>{"tables-3x3.bin"});
    // Side 5 lists the 4 x 4 tables before its own; side 6 has no list and throws.
    EXPECT_EQ(tessera::solver::table_names(5), (std::vector<std::string>{"tables-4x4.bin", "tables-5x5.bin"}));
    EXPECT_THROW(tessera::solver::table_names(6), std::invalid_argument);

    // The shared folder's tables, noting each name asked for.
    class Noting : public tessera::solver::TableStore {
    public:
        // Its errors go to std::cerr, since this test checks only the names asked for.
        explicit Noting(std::string folder) : folder_(std::move(folder), std::cerr) {}
        std::optional<std::string> load(const std::string& name) override {
            asked.push_back(name);
            return folder_.load(name);
        }
        void save(const std::string& name, std::string_view bytes) override { folder_.save(name, bytes); }
        void rejected(const std::string& name, const std::string& why) override { folder_.rejected(name, why); }
        std::vector<std::string> asked;

    private:
        tessera::solver::FolderTableStore folder_;
    };
    // When the variable is set, runs share one folder of tables already built, so the 5 x 5 tables
    // need not be rebuilt each time; otherwise a new empty folder is used.
    const char* shared = std::getenv("TESSERA_SOLVER_TEST_TABLES");
    TempFolder temp;
    for (int side : {3, 5}) {
        SCOPED_TRACE(side);
        // A fresh store for each side, so the asked list starts empty.
        Noting store(shared ? shared : temp.path());
        ASSERT_TRUE(tessera::solver::prepare(side, &store));
        const std::vector<std::string> listed = tessera::solver::table_names(side);
        auto next = listed.begin();
        for (const std::string& name : store.asked) {
            // The search starts just past the previous match, so a name asked twice, or out of
            // order, fails: for side 5, asked {4x4, 5x5} passes, while asked {5x5, 4x4} finds
            // nothing for 4x4 after 5x5.
            next = std::find(next, listed.end(), name);
            ASSERT_NE(next, listed.end()) << name << " asked for, not listed or not in that order";
            ++next;
        }
    }
}

}  // namespace
