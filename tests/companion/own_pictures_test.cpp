// The player's own pictures kept for the next runs: what one run keeps the
// next reads back, going back to the built-in pictures leaves nothing behind,
// and a kept file that is no picture is said and left out.
#include "companion/own_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using tessera::companion::OwnPictures;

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
    {
        OwnPictures first(folder, errors);
        first.load();
        EXPECT_TRUE(first.take_changes().empty());
        EXPECT_FALSE(first.any());
        EXPECT_TRUE(first.keep(1, rocks, "beach.jpg"));
        EXPECT_TRUE(first.any());
        EXPECT_EQ(first.take_changes(), std::vector<int>{1});
        EXPECT_TRUE(first.take_changes().empty());
        // A front end keeping the folder in storage of its own follows the
        // names it is told of: they are every file the folder holds.
        const std::vector<std::string> names = OwnPictures::file_names();
        int kept = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            ++kept;
            EXPECT_NE(std::find(names.begin(), names.end(), entry.path().filename().string()), names.end())
                << entry.path();
        }
        EXPECT_EQ(kept, 2);
    }
    OwnPictures next(folder, errors);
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
    EXPECT_EQ(errors.str(), "");
}

TEST_F(OwnPicturesTest, WhatIsNoPictureIsNotKept) {
    OwnPictures pictures(folder, errors);
    EXPECT_FALSE(pictures.keep(1, {1, 2, 3}, "x.png"));
    EXPECT_FALSE(pictures.keep(0, asset("earth.pcx"), "the title"));
    EXPECT_FALSE(pictures.keep(4, asset("earth.pcx"), "no such picture"));
    EXPECT_TRUE(pictures.take_changes().empty());

    fs::create_directories(folder);
    std::ofstream(folder + "/picture-2.pcx") << "not a picture";
    OwnPictures next(folder, errors);
    next.load();
    EXPECT_EQ(next.file_of(2), nullptr);
    EXPECT_NE(errors.str().find("picture-2.pcx"), std::string::npos) << errors.str();
}

TEST_F(OwnPicturesTest, WithoutAFolderTheyLastTheRun) {
    OwnPictures pictures("", errors);
    EXPECT_TRUE(pictures.keep(3, asset("grass.pcx"), "own.png"));
    EXPECT_NE(pictures.file_of(3), nullptr);
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
