#include "output/metrics/written_glyphs.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/glyph_names.h"
#include "fontdb/kerning.h"
#include "output/postscript/postscript_names.h"

namespace vm {
namespace {

/// The font program always holds this glyph; no character may take its name.
constexpr std::string_view kNotDefName = ".notdef";

/// A name for the glyph of `code` that no name in `taken` has: its default name, else "c" and
/// its code, else that with a number behind it.
std::string FreeCodeName(uint16_t code, const std::unordered_set<std::string>& taken) {
    for (std::string name :
         {MakePostScriptName(GetGlyphName(FontHandle{}, code).text, {}), CodeGlyphName(code)})
        if (!name.empty() && !taken.contains(name)) return name;
    const std::string base = CodeGlyphName(code) + '.';
    for (uint32_t n = 1;; ++n)
        if (std::string name = base + std::to_string(n); !taken.contains(name)) return name;
}

}  // namespace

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
    GiveEachGlyphItsOwnName(WrittenGlyphs(font));
}

void OutputGlyphNames::GiveEachGlyphItsOwnName(const std::vector<bool>& written) {
    // A name held twice would lose one of the glyphs in every reader, so the lower code keeps
    // it and the others are named after their codes, avoiding every name the font writes.
    std::unordered_set<std::string> taken{std::string(kNotDefName)};
    for (size_t code = 0; code < names_.size(); ++code)
        if (written[code]) taken.insert(names_[code]);
    std::unordered_set<std::string> given{std::string(kNotDefName)};
    for (size_t code = 0; code < names_.size(); ++code) {
        if (!written[code] || given.insert(names_[code]).second) continue;
        names_[code] = FreeCodeName(static_cast<uint16_t>(code), taken);
        taken.insert(names_[code]);
        given.insert(names_[code]);
    }
}

const std::string& OutputGlyphNames::OtherName(uint16_t code) const {
    const auto [at, made] = others_.try_emplace(code);
    if (made) at->second = OutputGlyphName(font_, code);
    return at->second;
}

}  // namespace vm
