// The recording skin engine, the catalogue of small distinct byte strings,
// and the engine-file storage that records what was done to each path.
#include "support/FakeSkinPorts.h"

#include "skin/SkinCatalogueIds.h"

namespace hetian::testing {

// Test doubles that stand in for the skin engine, its catalogue and the engine-file storage. Calls
// leave a record in public members, which a test fills beforehand and reads afterwards. The byte
// contents are copied as they arrive, so they can still be compared once the caller's buffers are
// gone.
int32_t FakeSkinEngine::Attach(const void* skin, uint32_t size, const char* text, int32_t first,
                               int32_t second, int32_t third) {
    Call call;
    call.skinIsNull = skin == nullptr;
    call.size = size;
    call.pointer = skin;
    if (skin != nullptr)
        call.bytes.assign(static_cast<const char*>(skin), size);
    call.textIsNull = text == nullptr;
    if (text != nullptr)
        call.text = text;
    call.first = first;
    call.second = second;
    call.third = third;
    calls.push_back(call);
    if (onAttach)
        onAttach();
    return result;
}

// The length 26 is 15 characters, the NUL and 10 more; without it the string would end at the NUL.
// Skin 9 is 12 + 1 + 9 = 22 bytes long, skin 10 is 12 + 2 + 10 = 24.
FakeSkinCatalogue::FakeSkinCatalogue() : engineImage("MZ engine image\0with a NUL", 26) {
    // Different sizes, so a skin handed over with another's length shows.
    for (int n = 1; n <= kSkinCount; ++n)
        skins.push_back("HTSKIN skin " + std::to_string(n) +
                        std::string(static_cast<size_t>(n), '#'));
}

std::string_view FakeSkinCatalogue::Skin(int32_t n) {
    // Numbers start at 1; outside the range the view is empty with null data.
    if (n < 1 || n > static_cast<int32_t>(skins.size()))
        return {};
    return skins[static_cast<size_t>(n - 1)];
}

bool FakeEngineFiles::EntryExists(const std::filesystem::path& path) {
    log.push_back("exists " + path.generic_string());
    return entries.count(path) != 0;
}

void FakeEngineFiles::WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    log.push_back("write " + path.generic_string());
    if (failWrites)
        return;
    Entry& entry = entries[path];
    entry.bytes.assign(bytes.data(), bytes.size());
}

void FakeEngineFiles::SetHiddenAlone(const std::filesystem::path& path) {
    log.push_back("hide " + path.generic_string());
    auto found = entries.find(path);
    // The attempt is already in the log, so a refused change still shows there.
    if (failWrites || found == entries.end())
        return;
    found->second.hidden = true;
    found->second.readOnly = false;
}

}  // namespace hetian::testing
