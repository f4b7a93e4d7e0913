#include "output/metrics/written_glyphs.h"

#include <algorithm>
#include <memory_resource>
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
std::string FreeCodeName(uint16_t code, const std::pmr::unordered_set<std::string_view>& taken) {
    for (std::string name :
         {MakePostScriptName(GetGlyphName(FontHandle{}, code).text, {}), CodeGlyphName(code)})
        if (!name.empty() && !taken.contains(name)) return name;
    const std::string base = CodeGlyphName(code) + '.';
    for (uint32_t n = 1;; ++n)
        if (std::string name = base + std::to_string(n); !taken.contains(name)) return name;
}

/// The pairs of the font's table between glyphs that `isWritten` answers true for.
std::vector<OutputKernPair> PairsBetweenWrittenGlyphs(FontHandle font, auto isWritten) {
    std::vector<OutputKernPair> pairs;
    const MemHandle table = font->kernTable;
    if (!table) return pairs;
    // A copy: finding whether a glyph is written may move the table.
    const std::vector<KernPair> all = GetKernPairs(table);
    pairs.reserve(all.size());
    for (const KernPair& pair : all) {
        if (isWritten(pair.left) && isWritten(pair.right))
            pairs.push_back({pair.left, pair.right, pair.value});
    }
    return pairs;
}

}  // namespace

bool IsWrittenGlyph(FontHandle font, uint16_t code) {
    const HeldChar ch(font, code);
    return ch && ch->elementCount > 0;
}

std::vector<bool> WrittenGlyphs(FontHandle font) {
    std::vector<bool> written(font->slotCount);
    for (const CharHandle ch : CharsInCodeOrder(font)) written[ch->code] = ch->elementCount > 0;
    return written;
}

std::vector<OutputKernPair> WrittenKernPairs(FontHandle font) {
    // A glyph takes part in many pairs, and most glyphs in none: whether a glyph is written is
    // found once, when a pair first asks.
    std::vector<std::optional<bool>> written(font->slotCount);
    return PairsBetweenWrittenGlyphs(font, [&](uint16_t code) {
        if (code >= written.size()) return IsWrittenGlyph(font, code);
        std::optional<bool>& known = written[code];
        if (!known) known = IsWrittenGlyph(font, code);
        return *known;
    });
}

std::vector<OutputKernPair> WrittenKernPairs(FontHandle font, const std::vector<bool>& written) {
    return PairsBetweenWrittenGlyphs(font, [&](uint16_t code) {
        return code < written.size() ? written[code] : IsWrittenGlyph(font, code);
    });
}

OutputGlyphNames::OutputGlyphNames(FontHandle font) : font_(font), written_(WrittenGlyphs(font)) {
    const std::vector<NameResult> names = GetGlyphNamesBelow(font, font->slotCount);
    names_.reserve(names.size());
    for (uint32_t code = 0; code < names.size(); ++code) {
        // The code's own name stands in for one that leaves nothing once made safe.
        std::string name = MakePostScriptName(names[code].text, {});
        names_.push_back(name.empty() ? CodeGlyphName(code) : std::move(name));
    }
    GiveEachGlyphItsOwnName();
}

void OutputGlyphNames::GiveEachGlyphItsOwnName() {
    // A name held twice would lose one of the glyphs in every reader, so the lower code keeps
    // it and the others are named after their codes, avoiding every name the font writes. The
    // set views the names in place: a name is only replaced after its view was refused.
    // The set is made and dropped in one go, so its nodes come from one arena.
    std::pmr::monotonic_buffer_resource arena;
    std::pmr::unordered_set<std::string_view> taken({kNotDefName}, names_.size() + 1, &arena);
    std::vector<size_t> repeated;
    for (size_t code = 0; code < names_.size(); ++code)
        if (written_[code] && !taken.insert(names_[code]).second) repeated.push_back(code);
    for (const size_t code : repeated) {
        names_[code] = FreeCodeName(static_cast<uint16_t>(code), taken);
        taken.insert(names_[code]);
    }
}

const std::string& OutputGlyphNames::OtherName(uint16_t code) const {
    const auto [at, made] = others_.try_emplace(code);
    if (made) at->second = OutputGlyphName(font_, code);
    return at->second;
}

}  // namespace vm
