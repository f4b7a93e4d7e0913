#include "output/metrics/written_glyphs.h"

#include <algorithm>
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
    // A glyph takes part in many pairs: whether it is written is found once.
    std::vector<bool> written(font->slotCount);
    for (uint16_t code = 0; code < font->slotCount; ++code)
        written[code] = IsWrittenGlyph(font, code);
    const auto isWritten = [&](uint16_t code) {
        return code < written.size() ? written[code] : IsWrittenGlyph(font, code);
    };
    for (const KernPair& pair : all) {
        if (isWritten(pair.left) && isWritten(pair.right))
            pairs.push_back({pair.left, pair.right, pair.value});
    }
    return pairs;
}

OutputGlyphNames::OutputGlyphNames(FontHandle font) : font_(font) {
    const std::vector<NameResult> names = GetGlyphNames(font);
    const size_t count = std::min<size_t>(font->slotCount, names.size());
    names_.reserve(count);
    for (uint32_t code = 0; code < count; ++code)
        names_.push_back(MakePostScriptName(names[code].text, CodeGlyphName(code)));
}

std::string OutputGlyphNames::operator()(uint16_t code) const {
    return code < names_.size() ? names_[code] : OutputGlyphName(font_, code);
}

}  // namespace vm
