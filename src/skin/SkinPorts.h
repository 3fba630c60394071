// SkinPorts: what the skins need from the platform, as three small ports: the
// skin engine's one entry point, the catalogue of assets compiled into the
// program, and the engine file beside the program. The Win32 shell implements
// them over a loaded DLL, the program's resources and the file system; tests
// implement them in memory.
//
// All calls come from the UI thread. Nothing here reports failure: a write or
// attribute change that fails is ignored, and an engine that cannot be loaded
// ends the process inside Attach (in the Win32 implementation).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace hetian {

// SkinEngine_Attach of SkinEngine.dll.
class SkinEnginePort {
  public:
    virtual ~SkinEnginePort() = default;
    // The six arguments as the engine takes them: the skin's bytes (null and
    // 0 for no skin), a text, and three integers. The engine copies what it
    // needs before it returns, so the bytes may be released right after. The
    // result is the engine's own; the program does not look at it.
    virtual int32_t Attach(const void* skin, uint32_t size, const char* text, int32_t first,
                           int32_t second, int32_t third) = 0;
};

// The engine image and the skins compiled into the program. The bytes are
// read-only and stay valid for the life of the process.
class SkinCataloguePort {
  public:
    virtual ~SkinCataloguePort() = default;
    // The complete file SkinEngine.dll.
    virtual std::string_view EngineImage() = 0;
    // Skin n, for n in 1..kSkinCount; empty for any other n.
    virtual std::string_view Skin(int32_t n) = 0;
};

// The file system, for the engine file alone.
class EngineFilePort {
  public:
    virtual ~EngineFilePort() = default;
    // True when any entry of this name exists: a file of any content or
    // attributes, or a directory.
    virtual bool EntryExists(const std::filesystem::path& path) = 0;
    // Creates (or truncates) the file, writes the bytes and closes it.
    virtual void WriteFile(const std::filesystem::path& path, std::string_view bytes) = 0;
    // Sets the file's attributes to hidden alone (read-only, system and
    // archive cleared).
    virtual void SetHiddenAlone(const std::filesystem::path& path) = 0;
};

struct SkinPorts {
    SkinEnginePort& engine;
    SkinCataloguePort& catalogue;
    EngineFilePort& engineFile;
};

}  // namespace hetian
