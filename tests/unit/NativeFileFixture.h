// The real file layer's tests share this fixture: a temporary folder of
// their own with 数据.ini's path in it, removed afterwards even when a test
// left it or a file in it read-only, and the folder and files read and
// written around the file layer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "store/files/FileSystem.h"

namespace hetian::testing {

class NativeFileFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() /
                  ("hetian-native-fs-" + std::to_string(random()) + std::to_string(random()));
        ASSERT_TRUE(std::filesystem::create_directory(folder_));
        file_ = folder_ / std::filesystem::u8path(u8"\u6570\u636e.ini");  // 数据.ini
    }
    // Every entry made writable first, so that a test that made one read-only
    // leaves nothing behind. The walk stops, without throwing, where it cannot
    // go on (under Wine it cannot walk a path longer than MAX_PATH).
    void TearDown() override {
        namespace fs = std::filesystem;
        std::error_code ignored;
        std::error_code walk;
        for (fs::recursive_directory_iterator it(folder_, walk), end; !walk && it != end;
             it.increment(walk)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
#ifdef _WIN32
            SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
        }
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder_, ignored);
    }

    // The names in a folder, sorted.
    static std::vector<std::string> Names(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().u8string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Written past the file layer, as another program would.
    static void WriteDirectly(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Read through the file layer, which must succeed.
    static std::string ReadBack(const std::filesystem::path& path) {
        std::string bytes;
        EXPECT_EQ(NativeFileSystem().ReadAll(path, bytes), ReadResult::Ok);
        return bytes;
    }

    std::filesystem::path folder_;
    std::filesystem::path file_;
};

}  // namespace hetian::testing
