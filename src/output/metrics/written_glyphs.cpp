#include "output/metrics/written_glyphs.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/glyph_names.h"
#include "fontdb/kerning.h"
#include "output/postscript/postscript_names.h"

namespace vm {

bool IsWrittenGlyph(FontHandle font, uint16_t code) {
    const HeldChar ch(font, code);
    return ch && ch->elementCount > 0;
}

std::vector<bool> WrittenGlyphs(FontHandle font) {
    std::vector<bool> written(font->slotCount);
    for (uint16_t code = 0; code < font->slotCount; ++code)
        written[code] = IsWrittenGlyph(font, code);
    return written;
}

std::vector<OutputKernPair> WrittenKernPairs(FontHandle font) {
    std::vector<OutputKernPair> pairs;
    const MemHandle table = font->kernTable;
    if (!table) return pairs;
    const uint16_t count = KernPairCount(table);
    std::vector<KernPair> all(count);
    {
        const HandleLock lock(table);
        const auto* stored = reinterpret_cast<const KernPair*>(lock.data() + kKernCountSize);
        all.assign(stored, stored + count);
    }
    // A glyph takes part in many pairs, and most glyphs in none: whether a glyph is written is
    // found once, when a pair first asks.
    std::vector<std::optional<bool>> written(font->slotCount);
    const auto isWritten = [&](uint16_t code) {
        if (code >= written.size()) return IsWrittenGlyph(font, code);
        std::optional<bool>& known = written[code];
        if (!known) known = IsWrittenGlyph(font, code);
        return *known;
    };
    pairs.reserve(all.size());
    for (const KernPair& pair : all) {
        if (isWritten(pair.left) && isWritten(pair.right))
            pairs.push_back({pair.left, pair.right, pair.value});
    }
    return pairs;
}

OutputGlyphNames::OutputGlyphNames(FontHandle font) : font_(font) {
    const std::vector<NameResult> names = GetGlyphNamesBelow(font, font->slotCount);
    names_.reserve(names.size());
    for (uint32_t code = 0; code < names.size(); ++code) {
        // The code's own name stands in for one that leaves nothing once made safe.
        std::string name = MakePostScriptName(names[code].text, {});
        names_.push_back(name.empty() ? CodeGlyphName(code) : std::move(name));
    }
}

const std::string& OutputGlyphNames::OtherName(uint16_t code) const {
    const auto [at, made] = others_.try_emplace(code);
    if (made) at->second = OutputGlyphName(font_, code);
    return at->second;
}

}  // namespace vm
