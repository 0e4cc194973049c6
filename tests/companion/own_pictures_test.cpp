// The player's own pictures kept for the next runs: what one run keeps the
// next reads back, the storage hears of every file written or removed, going
// back to the built-in pictures leaves nothing behind, and a kept file that is
// no picture is said and left out; a folder whose name comes from outside is
// shown in messages, never obeyed.
#include "companion/own_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using tessera::companion::Area;
using tessera::companion::OwnPictures;

// The data area in a folder of its own (none: not kept), and the files it
// was told of.
class DataFolder final : public tessera::companion::Storage {
public:
    explicit DataFolder(std::string folder) : folder_(std::move(folder)) {}
    std::string folder(Area area) const override { return area == Area::Data ? folder_ : std::string(); }
    void changed(Area area, std::string_view name) override {
        EXPECT_EQ(area, Area::Data);
        told.insert(std::string(name));
    }
    std::set<std::string> told;

private:
    std::string folder_;
};

std::vector<uint8_t> asset(const std::string& name) {
    std::ifstream in(std::string(TESSERA_ASSETS_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class OwnPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = (fs::path(::testing::TempDir()) / "own_pictures" / "data").string();
        fs::remove_all(fs::path(folder).parent_path());
    }
    std::string folder;
    std::ostringstream errors;
};

TEST_F(OwnPicturesTest, WhatOneRunKeepsTheNextReadsBack) {
    const std::vector<uint8_t> rocks = asset("rocks.pcx");
    DataFolder storage(folder);
    {
        OwnPictures first(storage, errors);
        first.load();
        EXPECT_TRUE(first.take_changes().empty());
        EXPECT_FALSE(first.any());
        EXPECT_TRUE(first.keep(1, rocks, "beach.jpg"));
        EXPECT_TRUE(first.any());
        EXPECT_EQ(first.take_changes(), std::vector<int>{1});
        EXPECT_TRUE(first.take_changes().empty());
        // A storage of its own (the page's) follows the files it is told
        // of: they are every file the folder holds.
        std::set<std::string> held;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            held.insert(entry.path().filename().string());
        EXPECT_EQ(held, (std::set<std::string>{"picture-1.pcx", "picture-1.name"}));
        EXPECT_EQ(storage.told, held);
    }
    storage.told.clear();
    OwnPictures next(storage, errors);
    next.load();
    EXPECT_EQ(next.take_changes(), std::vector<int>{1});
    ASSERT_NE(next.file_of(1), nullptr);
    EXPECT_EQ(*next.file_of(1), rocks);
    EXPECT_EQ(next.name_of(1), "beach.jpg");
    EXPECT_EQ(next.file_of(2), nullptr);

    EXPECT_TRUE(next.any());
    next.forget_all();
    EXPECT_FALSE(next.any());
    EXPECT_EQ(next.take_changes(), std::vector<int>{1});
    EXPECT_EQ(next.file_of(1), nullptr);
    EXPECT_TRUE(fs::is_empty(folder));
    // Told of the removals too, of every picture's files.
    EXPECT_EQ(storage.told.count("picture-1.pcx"), 1u);
    EXPECT_EQ(storage.told.count("picture-1.name"), 1u);
    EXPECT_EQ(errors.str(), "");
}

TEST_F(OwnPicturesTest, WhatIsNoPictureIsNotKept) {
    DataFolder storage(folder);
    OwnPictures pictures(storage, errors);
    EXPECT_FALSE(pictures.keep(1, {1, 2, 3}, "x.png"));
    EXPECT_FALSE(pictures.keep(0, asset("earth.pcx"), "the title"));
    EXPECT_FALSE(pictures.keep(4, asset("earth.pcx"), "no such picture"));
    EXPECT_TRUE(pictures.take_changes().empty());

    fs::create_directories(folder);
    std::ofstream(folder + "/picture-2.pcx") << "not a picture";
    OwnPictures next(storage, errors);
    next.load();
    EXPECT_EQ(next.file_of(2), nullptr);
    EXPECT_NE(errors.str().find("picture-2.pcx"), std::string::npos) << errors.str();
}

// A name the player gave is kept and shown clean: what a terminal would obey,
// line breaks and bytes that are no UTF-8 are replaced, in this run, in the
// kept file and in one an older run kept unclean.
TEST_F(OwnPicturesTest, ANameIsKeptClean) {
    const std::string R = "\xEF\xBF\xBD";
    const std::string given = "ctl\x1b[31mred\nnew\rline\a\xE9.png";
    const std::string clean = "ctl" + R + "[31mred" + R + "new" + R + "line" + R + R + ".png";
    DataFolder storage(folder);
    {
        OwnPictures first(storage, errors);
        ASSERT_TRUE(first.keep(1, asset("rocks.pcx"), given));
        EXPECT_EQ(first.name_of(1), clean);
    }
    std::ifstream kept(folder + "/picture-1.name", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), clean);
    std::ofstream(folder + "/picture-1.name", std::ios::binary) << given;
    OwnPictures next(storage, errors);
    next.load();
    EXPECT_EQ(next.name_of(1), clean);
    // The longest name a file can have, every byte made three: whole, never
    // cut inside a character.
    const std::string longest(255, '\xFF');
    ASSERT_TRUE(next.keep(2, asset("rocks.pcx"), longest));
    OwnPictures again(storage, errors);
    again.load();
    std::string replaced;
    for (int i = 0; i < 255; ++i) replaced += R;
    EXPECT_EQ(again.name_of(2), replaced);
    EXPECT_EQ(errors.str(), "");
}

// The folder comes from XDG_DATA_HOME, which may hold what a terminal obeys.
TEST_F(OwnPicturesTest, AFolderNameFromOutsideIsShownNotObeyed) {
    const fs::path odd = fs::path(folder).parent_path() / "\x1b]0;owned\x07";
    const std::string shown = (fs::path(folder).parent_path() / "\\x1b]0;owned\\x07").string();
    auto one_shown_line = [&](const std::string& text, const std::string& where) {
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
        EXPECT_NE(text.find(where), std::string::npos) << text;
    };
    struct Case {
        const char* what;
        std::function<void(const std::string& data)> make;
        std::function<void(OwnPictures&)> act;
        std::string where;
    };
    const Case cases[] = {
        {"a kept file that is no picture",
         [](const std::string& data) {
             fs::create_directories(data);
             std::ofstream(data + "/picture-2.pcx") << "not a picture";
         },
         [](OwnPictures& pictures) { pictures.load(); }, shown + "/data/picture-2.pcx' does not read"},
        {"a folder that cannot be made",
         [&](const std::string&) { std::ofstream(odd.string()) << "a file where the folder goes"; },
         [](OwnPictures& pictures) { pictures.keep(1, asset("rocks.pcx"), "beach.jpg"); },
         "in this run only: " + shown + "/data: "},
        {"a kept file that cannot be removed",
         [](const std::string& data) { fs::create_directories(data + "/picture-3.name/inside"); },
         [](OwnPictures& pictures) { pictures.forget_all(); }, "cannot remove '" + shown + "/data/picture-3.name': "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(odd);
        const std::string data = (odd / "data").string();
        c.make(data);
        std::ostringstream said;
        DataFolder storage(data);
        OwnPictures pictures(storage, said);
        c.act(pictures);
        one_shown_line(said.str(), c.where);
    }
    fs::remove_all(odd);
}

TEST_F(OwnPicturesTest, WithoutAFolderTheyLastTheRun) {
    DataFolder nowhere("");
    OwnPictures pictures(nowhere, errors);
    EXPECT_TRUE(pictures.keep(3, asset("grass.pcx"), "own.png"));
    EXPECT_NE(pictures.file_of(3), nullptr);
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
