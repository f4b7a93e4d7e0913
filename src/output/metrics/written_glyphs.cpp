#include "output/metrics/written_glyphs.h"

#include "fontdb/character.h"
#include "fontdb/kerning.h"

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
    for (const KernPair& pair : all) {
        if (IsWrittenGlyph(font, pair.left) && IsWrittenGlyph(font, pair.right))
            pairs.push_back({pair.left, pair.right, pair.value});
    }
    return pairs;
}

}  // namespace vm
