// The files the program carries: the order form, byte for byte the file in
// assets/, read through the kit as a file of the game's folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/core/built_in_files.h"
#include "test_host.h"

namespace {

std::string asset_bytes(const std::string& name) {
    std::ifstream in(std::string(TESSERA_ASSETS_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BuiltInFilesTest, TheOrderFormIsTheAssetFile) {
    const std::vector<kit::core::BuiltInFile> files = kit::core::program_built_in_files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "ODERFORM.TXT");
    const std::string expected = asset_bytes("ODERFORM.TXT");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(files[0].bytes, expected);
    EXPECT_EQ(kit::core::OrderForm.bytes, expected);
}

// Handed to the kit, it reads as a text file: the first line of the asset.
TEST(BuiltInFilesTest, TheKitReadsTheOrderFormWhereTheFolderHasNone) {
    test::TestHost host;
    kit::core::Settings settings;
    settings.game_folder = "/nonexistent/tessera-folder";
    settings.built_in_files = kit::core::program_built_in_files();
    kit::core::start(host, settings, 0, nullptr);
    kit::File file;
    ASSERT_EQ(kit::file_open_read(file, "ODERFORM.TXT"), kit::Ok);
    char line[255];
    const int length = kit::file_read_line(file, line, 255);
    kit::file_close(file);
    const std::string expected = asset_bytes("ODERFORM.TXT");
    EXPECT_EQ(std::string(line, length), expected.substr(0, expected.find("\r\n")));
    kit::core::start(host, kit::core::Settings{}, 0, nullptr);
}

}  // namespace
