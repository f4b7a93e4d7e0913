// The paste check, the use test and Get part, with the walk limits that a damaged file needs.
#include "fontdb/parts.h"

#include <algorithm>

#include "fontdb/element.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/limits.h"
#include "fontdb/serialized_char.h"
#include "foundation/failure.h"

namespace vm {
namespace {

/// Copies of the parts of `ch`, in drawing order, so that nothing points into its elements
/// while the walk goes on.
std::vector<PartElement> PartsOf(CharHandle ch) {
    std::vector<PartElement> parts;
    for (const MemHandle element : CharElements(ch))
        if (GetElementKind(element) == ElementKind::Part)
            parts.push_back(*Handle<PartElement>(element));
    return parts;
}

bool OnBackground(uint16_t code) { return (code & kBackgroundBit) != 0; }

/// The characters a walk has already looked through without finding what it seeks.
class Visited {
public:
    bool insert(uint16_t code) {
        if (std::ranges::find(codes_, code) != codes_.end()) return false;
        codes_.push_back(code);
        return true;
    }

private:
    std::vector<uint16_t> codes_;
};

bool UsesChar(CharHandle ch, CharHandle other, int depth, Visited& visited) {
    if (ch == other) return true;
    if (depth >= kMaxPartWalkDepth || !visited.insert(ch->code)) return false;
    const FontHandle font = ch->font;
    if (!font) return false;
    for (const PartElement& part : PartsOf(ch)) {
        if (part.notReference != 0) continue;
        const HeldChar used(font, part.code);
        if (used && UsesChar(used.get(), other, depth + 1, visited)) return true;
    }
    return false;
}

/// The characters whose chains passed the paste check, with the deepest level at which each
/// passed: a chain that passed there passes at any shallower level, so a wide graph of parts is
/// looked through once per level at most.
class CheckedChars {
public:
    bool passedAt(uint16_t code, int depth) const {
        const auto found = std::ranges::find(passed_, code, &Passed::code);
        return found != passed_.end() && found->depth >= depth;
    }
    void pass(uint16_t code, int depth) {
        const auto found = std::ranges::find(passed_, code, &Passed::code);
        if (found == passed_.end())
            passed_.push_back({code, depth});
        else
            found->depth = std::max(found->depth, depth);
    }

private:
    struct Passed {
        uint16_t code;
        int depth;
    };
    std::vector<Passed> passed_;
};

void CheckNesting(CharHandle ch, uint16_t target, int depth, CheckedChars& checked) {
    const FontHandle font = ch->font;
    for (const PartElement& part : PartsOf(ch)) {
        if (depth > kMaxPartNestingDepth || part.code == target)
            Failure(Message::PartTooDeeplyNested);
        if (OnBackground(part.code) != OnBackground(target)) Failure(Message::CannotMixPlaneParts);
        if (!font || checked.passedAt(part.code, depth + 1)) continue;
        // A part of a missing character draws nothing; the parts after it are still checked.
        const HeldChar used(font, part.code);
        if (!used) continue;
        CheckNesting(used.get(), target, depth + 1, checked);
        checked.pass(part.code, depth + 1);
    }
}

}  // namespace

void CheckPartNesting(CharHandle ch, uint16_t target, int depth) {
    CheckedChars checked;
    CheckNesting(ch, target, depth, checked);
}

bool CharUsesChar(CharHandle ch, CharHandle other) {
    if (!ch || !other) return false;
    if (ch == other) return true;
    Visited visited;
    return UsesChar(ch, other, 0, visited);
}

std::optional<std::vector<uint8_t>> MakePartClipboardBlock(FontHandle font, uint16_t code,
                                                           uint16_t notReference) {
    const HeldChar source(font, code);
    if (!source) return std::nullopt;
    // Through the cache, which is not valid yet after a file was read or the character changed.
    FontRect bounds;
    GetCharBounds(source.get(), bounds, BoundsFlag::EmptyFirst);
    const CharHandle carrier = NewChar(FontHandle(), kPartCarrierCode);
    try {
        const Handle<PartElement> part(AddNewElement(carrier, ElementKind::Part));
        part->code = code;
        part->notReference = notReference;
        part->cachedBounds = bounds;
        carrier->width = source->width;
        const CharHandle chars[] = {carrier};
        std::vector<uint8_t> block = BuildClipboardBlock(chars);
        UnlinkAndFreeChar(FontHandle(), carrier);
        return block;
    } catch (...) {
        UnlinkAndFreeChar(FontHandle(), carrier);
        throw;
    }
}

}  // namespace vm
