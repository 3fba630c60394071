// Splitting the data file into lines and telling what each line is.
#include "store/datafile/ProfileLines.h"

#include "store/datafile/ProfileText.h"

namespace hetian::profile {

LineMeaning Classify(std::string_view text) {
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    LineMeaning meaning;
    const std::string_view body = TrimLeadingBlanks(text);
    if (TrimTrailingBlanks(body).empty())
        return meaning;
    if (body.front() == '[') {
        // The name runs to the last "]" that stands at a character boundary:
        // a GBK second byte 0x5D is not a bracket.
        size_t close = std::string_view::npos;
        for (size_t i = 1; i < body.size(); i += CharLength(body, i)) {
            if (body[i] == ']')
                close = i;
        }
        if (close != std::string_view::npos) {
            meaning.kind = LineKind::Header;
            meaning.name = TrimBlanks(body.substr(1, close - 1));
            return meaning;
        }
    }
    meaning.kind = LineKind::Entry;
    // "=" (0x3D) is never a GBK second byte, so the first one found byte by
    // byte is the first one at a character boundary.
    const size_t equals = body.find('=');
    if (equals == std::string_view::npos) {
        meaning.name = TrimTrailingBlanks(body);
        return meaning;
    }
    meaning.name = TrimTrailingBlanks(body.substr(0, equals));
    meaning.hasValue = true;
    meaning.raw = TrimBlanks(body.substr(equals + 1));
    return meaning;
}

std::string_view Unquote(std::string_view raw) {
    // Quotes are below 0x40, so the last byte is never half of a character.
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
        return raw.substr(1, raw.size() - 2);
    return raw;
}

std::optional<std::string_view> FindValue(std::string_view bytes, std::string_view section,
                                          std::string_view key) {
    // The part above the first header is the section "". A later "[]" header
    // repeats it and, like every repeated section, cannot be reached.
    bool inSection = section.empty();
    bool done = false;
    std::optional<std::string_view> found;
    ForEachLine(bytes, [&](const Line& line) {
        if (done)
            return;
        const LineMeaning meaning = Classify(line.text);
        if (meaning.kind == LineKind::Header) {
            if (inSection) {
                done = true;
            } else if (!section.empty() && SameName(meaning.name, section)) {
                inSection = true;
            }
            return;
        }
        if (!inSection || meaning.kind != LineKind::Entry || !SameName(meaning.name, key))
            return;
        if (meaning.hasValue)
            found = Unquote(meaning.raw);
        done = true;
    });
    return found;
}

}  // namespace hetian::profile
