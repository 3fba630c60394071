// Skins: the skin number the program remembers, the engine file beside the
// program, and handing one of the built-in skins to the skin engine.
//
// CurrentSkinNumber is 0 until the start-up load sets it from the key "皮肤";
// the numbers 1..kSkinCount select a skin, every other number none. Only
// equality with kSkinCount wraps, so a number above it (from an edited data
// file) grows by one per click and a negative one counts up through 0 to 1.
#pragma once

#include <cstdint>
#include <filesystem>

#include "skin/SkinPorts.h"
#include "store/datafile/DataFile.h"

namespace hetian {

// The engine file: the program's folder, a separator, "SkinEngine.dll".
std::filesystem::path SkinEngineFilePath(const std::filesystem::path& programFolder);

class Skins {
  public:
    Skins(SkinPorts ports, std::filesystem::path programFolder, DataFile& file);

    int32_t CurrentSkinNumber() const { return current_; }

    // The start-up: CurrentSkinNumber = TextToInt of the stored "皮肤" (0 when
    // absent), then ApplySkin with it, whatever the value.
    void ApplyStoredSkin(const DataFile::Snapshot& stored);

    // Makes sure of the engine file, then hands skin n (a copy of its bytes,
    // released as soon as the engine returns) to the engine, or null and 0
    // when n selects no skin. The engine's answer is not looked at: a skin
    // it rejects changes nothing and shows nothing.
    void ApplySkin(int32_t n);

    // Writes the engine image, hidden, when no entry of the engine file's
    // name exists; an existing one (any content, even a directory) is left
    // exactly as it is. Failures are ignored: loading the engine finds out.
    void EnsureSkinEngineFile();

    // 按钮6 "更换皮肤": the next number (kSkinCount wraps to 1), applied, then
    // stored under "皮肤" on every click; a failed write is ignored.
    void NextSkin();

  private:
    SkinPorts ports_;
    std::filesystem::path engineFile_;
    DataFile& file_;
    int32_t current_ = 0;
};

}  // namespace hetian
