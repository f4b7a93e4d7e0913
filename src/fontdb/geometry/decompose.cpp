// Decomposing composite characters.
#include "fontdb/geometry/decompose.h"

#include <algorithm>

#include "fontdb/geometry/char_transform.h"
#include "fontdb/undo.h"
#include "foundation/failure.h"

namespace vm {
namespace {

/// Parts with this word are references whose content is copied.
constexpr uint16_t kReferencePart = 0;
/// Parts with this word hold nothing to copy, and decomposing removes them.
constexpr uint16_t kEmptyPart = 1;

// The copying pass and the removing pass both choose parts with this test, so a part is removed
// only if the first pass also took it.
bool IsChosenPart(MemHandle element, bool all) {
    return GetElementKind(element) == ElementKind::Part &&
           (all || GetElementFlags(element).has(ElementFlag::Selected));
}

// Keeps the path's kind, so an open path stays open. Position and controls go through the same
// rounded transform, so a control equal to its point is still equal afterwards and a straight
// segment stays straight.
void AppendTransformedPath(CharHandle target, MemHandle path, const AffineMatrix& m) {
    const MemHandle copy = AddNewElement(target, GetElementKind(path));
    const uint16_t count = PathPointCount(path);
    for (uint16_t j = 0; j < count; ++j) {
        // A copy by value, so the transform leaves the referenced character's own point untouched.
        PathPoint point = PathPoints(path)[j];
        point.pos = ToFontPoint(TransformPointRounded(m, ToIntPoint(point.pos)));
        point.in = ToFontPoint(TransformPointRounded(m, ToIntPoint(point.in)));
        point.out = ToFontPoint(TransformPointRounded(m, ToIntPoint(point.out)));
        InsertPoint(copy, j, &point);
    }
}

/// Deletes the elements from `count` on: what a failed decomposition appended.
void TruncateElements(CharHandle ch, uint16_t count) {
    while (ch->elementCount > count) DeleteElement(ch, static_cast<uint16_t>(ch->elementCount - 1));
}

// `count` is the element count before any copying. The copies are appended behind it, so the loop
// never meets its own output.
bool DecomposeChosenParts(CharHandle ch, bool all, uint16_t count) {
    bool decomposed = false;
    for (uint16_t i = 0; i < count; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (!IsChosenPart(element, all)) continue;
        if (!decomposed) SaveCharUndo(ch, UndoKind::ExpandPart);
        decomposed = true;
        // The chain starts with the character itself and is new for each part. If 65 holds a part
        // for 66, and 66 one for 65, the chain grows to {65, 66} and the second 65 is found on it.
        std::vector<uint16_t> chain{ch->code};
        DecomposePart(ch, element, ch, LoadElementMatrix<PartElement>(element), chain);
    }
    return decomposed;
}

// Deleting moves the next element into slot i, so i stays and `count` shrinks. With parts at 0 and
// 1 and a path at 2, slot 0 is deleted twice, then the path is passed over.
void RemoveDecomposedParts(CharHandle ch, bool all, uint16_t count) {
    for (uint16_t i = 0; i < count;) {
        const MemHandle element = CharElement(ch, i);
        // The kind test must come first, because only a part may be read as a PartElement. Parts
        // whose word is above kEmptyPart stay.
        const bool removable =
            IsChosenPart(element, all) && Handle<PartElement>(element)->notReference <= kEmptyPart;
        if (removable) {
            DeleteElement(ch, i);
            --count;
        } else {
            ++i;
        }
    }
}

}  // namespace

DecomposeResult DecomposePart(CharHandle target, MemHandle part, CharHandle source,
                              const AffineMatrix& m, std::vector<uint16_t>& chain) {
    if (Handle<PartElement>(part)->notReference != kReferencePart) return DecomposeResult::Done;
    const uint16_t code = Handle<PartElement>(part)->code;
    if (!source->font) return DecomposeResult::MissingCharacter;
    const HeldChar referenced(source->font, code);
    if (!referenced) return DecomposeResult::MissingCharacter;
    // The chain holds only the characters around this part, so using one character twice side by
    // side is allowed. The size test also ends long chains that never repeat.
    if (std::ranges::find(chain, code) != chain.end() || chain.size() > kMaxPartWalkDepth) {
        Failure(Message::PartTooDeeplyNested);
    }
    chain.push_back(code);
    const CharHandle from = referenced.get();
    for (uint16_t i = 0; i < from->elementCount; ++i) {
        const MemHandle element = CharElement(from, i);
        switch (GetElementKind(element)) {
            case ElementKind::OpenPath:
            case ElementKind::ClosedPath:
                AppendTransformedPath(target, element, m);
                break;
            case ElementKind::Part: {
                // A fresh copy for each inner part, so siblings still start from `m`. Matrices are
                // combined before any point is transformed, so coordinates are rounded once
                // however deep the nesting.
                AffineMatrix nested = m;
                ConcatMatrix(LoadElementMatrix<PartElement>(element), nested);
                DecomposePart(target, element, from, nested, chain);
                break;
            }
            case ElementKind::Image:
                break;
        }
    }
    // Takes this character off again, so that a later sibling may refer to it.
    chain.pop_back();
    return DecomposeResult::Done;
}

bool DecomposeComposite(CharHandle ch, bool all) {
    const uint16_t count = ch->elementCount;
    bool decomposed = false;
    try {
        decomposed = DecomposeChosenParts(ch, all, count);
    } catch (...) {
        // The original parts are still in place here, since removal waits until all copying has
        // succeeded. Cutting back to `count` therefore restores the element list.
        TruncateElements(ch, count);
        throw;
    }
    RemoveDecomposedParts(ch, all, count);
    return decomposed;
}

}  // namespace vm
