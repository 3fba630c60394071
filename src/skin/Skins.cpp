// Skins: the stored skin applied at start-up, the next skin on a click, and
// the engine file written beside the program when it is missing.
#include "skin/Skins.h"

#include <utility>
#include <vector>

#include "core/Conversions.h"
#include "core/Texts.h"
#include "skin/SkinCatalogueIds.h"

namespace hetian {

namespace {

// The engine's third argument: an empty text, never a null pointer.
constexpr char kEmptyText[] = "";

bool SelectsSkin(int32_t n) {
    return n >= 1 && n <= kSkinCount;
}

}  // namespace

std::filesystem::path SkinEngineFilePath(const std::filesystem::path& programFolder) {
    return programFolder / "SkinEngine.dll";
}

Skins::Skins(SkinPorts ports, std::filesystem::path programFolder, DataFile& file)
    : ports_(ports), engineFile_(SkinEngineFilePath(programFolder)), file_(file) {
    // A data file deleted while the program runs gets the number back.
    file_.KeepAcrossDeletion(texts::kSection, {texts::kKeySkin});
}

void Skins::ApplyStoredSkin(const DataFile::Snapshot& stored) {
    current_ = TextToInt(stored.ReadItem(texts::kSection, texts::kKeySkin));
    ApplySkin(current_);
}

void Skins::ApplySkin(int32_t n) {
    EnsureSkinEngineFile();
    // The engine sees the bytes only during the call and keeps its own copy.
    std::vector<unsigned char> buffer;
    if (SelectsSkin(n)) {
        const std::string_view skin = ports_.catalogue.Skin(n);
        buffer.assign(skin.begin(), skin.end());
    }
    const void* bytes = buffer.empty() ? nullptr : buffer.data();
    ports_.engine.Attach(bytes, static_cast<uint32_t>(buffer.size()), kEmptyText, 0, 0, 0);
}

void Skins::EnsureSkinEngineFile() {
    if (ports_.engineFile.EntryExists(engineFile_))
        return;
    ports_.engineFile.WriteFile(engineFile_, ports_.catalogue.EngineImage());
    ports_.engineFile.SetHiddenAlone(engineFile_);
}

void Skins::NextSkin() {
    if (current_ == kSkinCount)
        current_ = 0;
    // Wraps at the 32-bit limit instead of overflowing (a stored 2147483647
    // is followed by -2147483648).
    current_ = static_cast<int32_t>(static_cast<uint32_t>(current_) + 1u);
    ApplySkin(current_);
    file_.WriteItem(texts::kSection, texts::kKeySkin, IntToText(current_));
}

}  // namespace hetian
