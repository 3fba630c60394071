// Win32SkinPorts: the skin catalogue from the resources, the engine file
// written beside the program, and the engine loaded by its full path.
#include "win32/Win32Skins.h"

#include <algorithm>
#include <utility>

#include "core/GbkText.h"
#include "core/Texts.h"
#include "core/win32/Handles.h"
#include "skin/SkinCatalogueIds.h"
#include "skin/Skins.h"
#include "store/files/TempFileName.h"

namespace hetian::win32 {

std::string_view ResourceSkinCatalogue::Resource(int id) const {
    HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (found == nullptr)
        return {};
    HGLOBAL loaded = LoadResource(module_, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes == nullptr)
        return {};
    // Resources stay mapped as long as the module is loaded.
    return std::string_view(static_cast<const char*>(bytes), SizeofResource(module_, found));
}

std::string_view ResourceSkinCatalogue::EngineImage() {
    return Resource(kSkinEngineResourceId);
}

std::string_view ResourceSkinCatalogue::Skin(int32_t n) {
    if (n < 1 || n > kSkinCount)
        return {};
    return Resource(kFirstSkinResourceId + n - 1);
}

bool Win32EngineFiles::EntryExists(const std::filesystem::path& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    // An entry that is there but cannot be looked at still exists.
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

void Win32EngineFiles::WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    // Written whole or not at all: a temporary file in the same folder,
    // flushed, then moved to the engine's name. A failure at any step (a
    // full disk, say) removes the temporary file and leaves no engine file,
    // so the next start writes it again; a truncated engine would stop every
    // later start. An entry that appeared meanwhile is left as it is.
    const std::wstring temp = TempFileName(path, GetCurrentProcessId()).native();
    bool written = false;
    {
        KernelHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_HIDDEN, nullptr));
        if (!file)
            return;
        size_t done = 0;
        while (done < bytes.size()) {
            DWORD count = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
            if (!::WriteFile(file.Get(), bytes.data() + done, chunk, &count, nullptr) || count == 0)
                break;
            done += count;
        }
        written = done == bytes.size() && FlushFileBuffers(file.Get()) && file.Close();
    }
    if (!written || !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
        DeleteFileW(temp.c_str());
}

void Win32EngineFiles::SetHiddenAlone(const std::filesystem::path& path) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
}

SkinEngineLibrary::SkinEngineLibrary(std::filesystem::path path, Failure fail)
    : path_(std::move(path)), fail_(std::move(fail)) {
    path_.make_preferred();
}

bool SkinEngineLibrary::Load() {
    // The full path with the altered search order: the engine's own imports
    // are looked for beside it, and no other folder can supply the engine.
    Module module(LoadLibraryExW(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!module)
        return false;
    attach_ = reinterpret_cast<AttachFunction>(
        reinterpret_cast<void*>(GetProcAddress(module.Get(), "SkinEngine_Attach")));
    if (attach_ == nullptr)
        return false;
    // Windows of the process point into the engine from now on: it stays
    // loaded until the process ends.
    module.Release();
    return true;
}

int32_t SkinEngineLibrary::Attach(const void* skin, uint32_t size, const char* text, int32_t first,
                                  int32_t second, int32_t third) {
    if (attach_ == nullptr && !Load()) {
        // Which file to delete: the next start writes it anew.
        fail_(Text(texts::kSkinEngineFailedText) + PathToGbk(path_) + texts::kSkinEngineRepairText);
        return 0;
    }
    return attach_(skin, size, text, first, second, third);
}

void SkinEngineLibrary::ShowErrorAndExit(const Text& message) {
    MessageBoxW(nullptr, GbkToWide(message).c_str(), GbkToWide(texts::kErrorCaption).c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
    ExitProcess(1);
}

SkinEnginePort& ProcessSkinEngine(const std::filesystem::path& programFolder) {
    // Never destroyed: the engine stays loaded until the process ends.
    static SkinEngineLibrary* const engine =
        new SkinEngineLibrary(SkinEngineFilePath(programFolder));
    return *engine;
}

Win32SkinPorts::Win32SkinPorts(const std::filesystem::path& programFolder)
    : catalogue_(GetModuleHandleW(nullptr)),
      ports_{ProcessSkinEngine(programFolder), catalogue_, files_} {}

}  // namespace hetian::win32
