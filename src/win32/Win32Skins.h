// The skin ports over Win32: the catalogue from the program's resources, the
// engine file through the file functions, and SkinEngine.dll loaded by its
// full path in the program's folder.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "core/Text.h"
#include "skin/SkinPorts.h"

namespace hetian::win32 {

// The engine image and the skins as RCDATA resources of a module (ids in
// skin/SkinCatalogueIds.h). A resource that is missing reads as empty.
class ResourceSkinCatalogue : public SkinCataloguePort {
  public:
    explicit ResourceSkinCatalogue(HMODULE module) : module_(module) {}
    std::string_view EngineImage() override;
    std::string_view Skin(int32_t n) override;

  private:
    std::string_view Resource(int id) const;
    HMODULE module_;
};

class Win32EngineFiles : public EngineFilePort {
  public:
    bool EntryExists(const std::filesystem::path& path) override;
    void WriteFile(const std::filesystem::path& path, std::string_view bytes) override;
    void SetHiddenAlone(const std::filesystem::path& path) override;
};

// SkinEngine.dll, loaded on the first Attach from exactly the given path
// (never through the library search), its entry point looked up once and
// kept; the library stays loaded until the process ends. When it cannot be
// loaded or lacks SkinEngine_Attach, `fail` is called with the message (the
// default shows it and ends the process); Attach then returns 0.
class SkinEngineLibrary : public SkinEnginePort {
  public:
    using Failure = std::function<void(const Text& message)>;
    explicit SkinEngineLibrary(std::filesystem::path path, Failure fail = ShowErrorAndExit);

    int32_t Attach(const void* skin, uint32_t size, const char* text, int32_t first, int32_t second,
                   int32_t third) override;

    // The fatal error of a program that cannot run without its engine.
    static void ShowErrorAndExit(const Text& message);

  private:
    using AttachFunction = int32_t(WINAPI*)(const void*, uint32_t, const char*, int32_t, int32_t,
                                            int32_t);
    bool Load();

    std::filesystem::path path_;
    Failure fail_;
    AttachFunction attach_ = nullptr;
};

// The process's own engine: one SkinEngineLibrary for the whole process,
// made by the first call from that program folder's engine file. Later calls
// (windows of other folders, as in the tests) share it, so one engine dresses
// the process however many windows it opens.
SkinEnginePort& ProcessSkinEngine(const std::filesystem::path& programFolder);

// The real skin ports of a program folder: the resources of the executable,
// the file system, and the process's engine.
class Win32SkinPorts {
  public:
    explicit Win32SkinPorts(const std::filesystem::path& programFolder);
    SkinPorts& Ports() { return ports_; }

  private:
    ResourceSkinCatalogue catalogue_;
    Win32EngineFiles files_;
    SkinPorts ports_;
};

}  // namespace hetian::win32
