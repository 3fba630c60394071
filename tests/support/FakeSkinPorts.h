// In-memory skin ports: an engine that records every call, a catalogue of
// small distinct byte strings, and engine-file storage that records what was
// done to each path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "skin/SkinPorts.h"

namespace hetian::testing {

class FakeSkinEngine : public SkinEnginePort {
  public:
    struct Call {
        bool skinIsNull = true;
        uint32_t size = 0;
        std::string bytes;  // a copy of the bytes handed over
        const void* pointer = nullptr;
        bool textIsNull = true;
        std::string text;
        int32_t first = -1, second = -1, third = -1;
    };
    int32_t Attach(const void* skin, uint32_t size, const char* text, int32_t first, int32_t second,
                   int32_t third) override;

    std::vector<Call> calls;
    // Runs inside each call, after it was recorded (to look at the world as
    // the engine sees it).
    std::function<void()> onAttach;
    int32_t result = 1;
};

class FakeSkinCatalogue : public SkinCataloguePort {
  public:
    FakeSkinCatalogue();
    std::string_view EngineImage() override { return engineImage; }
    std::string_view Skin(int32_t n) override;

    std::string engineImage;
    std::vector<std::string> skins;  // skins[n - 1] is skin n
};

class FakeEngineFiles : public EngineFilePort {
  public:
    struct Entry {
        bool directory = false;
        std::string bytes;
        bool hidden = false;
        bool readOnly = false;
    };
    bool EntryExists(const std::filesystem::path& path) override;
    void WriteFile(const std::filesystem::path& path, std::string_view bytes) override;
    void SetHiddenAlone(const std::filesystem::path& path) override;

    std::map<std::filesystem::path, Entry> entries;
    // Every operation as "exists PATH", "write PATH" or "hide PATH".
    std::vector<std::string> log;
    // A folder that cannot be written: writes and attribute changes fail.
    bool failWrites = false;
};

// The three fakes and the SkinPorts over them.
struct FakeSkinPorts {
    FakeSkinEngine engine;
    FakeSkinCatalogue catalogue;
    FakeEngineFiles files;
    SkinPorts ports{engine, catalogue, files};
};

}  // namespace hetian::testing
