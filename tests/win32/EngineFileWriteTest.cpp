// The skin engine file is written whole or not at all: a write that fails
// part of the way (a full disk) leaves neither a truncated engine nor a
// temporary file, so the next start writes it again; and an engine that
// cannot be loaded says which file to delete.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/GbkText.h"
#include "core/Texts.h"
#include "win32/Win32Skins.h"
#include "MainWindowKit.h"

namespace hetian::win32 {
namespace {

namespace fs = std::filesystem;

std::vector<std::wstring> Names(const fs::path& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().wstring());
    return names;
}

class EngineFileWriteTest : public ::testing::Test {
  protected:
    fs::path EngineFile() const { return folder_.Path() / L"SkinEngine.dll"; }
    testkit::ProgramFolder folder_{L"engine-write"};
    Win32EngineFiles files_;
};

TEST_F(EngineFileWriteTest, AWriteThatFailsPartWayLeavesNothing) {
    // Bytes whose second page cannot be read: the system's write stops
    // there, as a full disk would stop it.
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
    char* bytes = static_cast<char*>(
        VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(bytes, nullptr);
    std::fill(bytes, bytes + page, 'M');
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(bytes + page, page, PAGE_NOACCESS, &old));
    files_.WriteFile(EngineFile(), std::string_view(bytes, 2 * page));
    VirtualFree(bytes, 0, MEM_RELEASE);
    EXPECT_TRUE(Names(folder_.Path()).empty()) << "no engine file, no temporary file";
}

TEST_F(EngineFileWriteTest, AWholeWriteLeavesOnlyTheEngineFile) {
    const std::string image(300000, 'E');
    files_.WriteFile(EngineFile(), image);
    EXPECT_EQ(Names(folder_.Path()), std::vector<std::wstring>{L"SkinEngine.dll"});
    EXPECT_EQ(testkit::ReadFileBytes(EngineFile()), image);
}

TEST_F(EngineFileWriteTest, AnEngineThatCannotBeLoadedSaysWhichFileToDelete) {
    ASSERT_TRUE(testkit::WriteFileBytes(EngineFile(), "MZ, cut short by a full disk"));
    std::vector<Text> failures;
    SkinEngineLibrary library(EngineFile(), [&](const Text& m) { failures.push_back(m); });
    EXPECT_EQ(library.Attach(nullptr, 0, "", 0, 0, 0), 0);
    ASSERT_EQ(failures.size(), 1u);
    const std::wstring message = GbkToWide(failures[0]);
    const std::wstring path = fs::path(EngineFile()).make_preferred().wstring();
    const std::wstring repair = GbkToWide(texts::kSkinEngineRepairText);
    ASSERT_NE(message.find(path), std::wstring::npos);
    EXPECT_NE(message.find(repair, message.find(path)), std::wstring::npos)
        << "after the path: delete it and start again";
}

}  // namespace
}  // namespace hetian::win32
