// The quadratic glyph and the stem analysis of one character.
#include "hinting/truetype/glyph_preparation.h"

#include "fontdb/geometry/element_iterator.h"
#include "hinting/truetype/truetype_hinting.h"
#include "outline/quadratic.h"

namespace vm {

namespace {

/// The conversion option of the glyphs: a one-piece fit may be kept.
constexpr uint8_t kPlainConversion = 0;

bool Simplified(uint32_t flags) {
    return (flags & static_cast<uint32_t>(TTGeneratorFlag::SimplifiedHinting)) != 0;
}

// The mark is ORed into the raw flags byte, so the stored flags and earlier marks stay. Marking a
// point twice, as two adjoining straight pieces do, changes nothing.
void MarkStraightEnd(MemHandle path, int16_t index) {
    PathPoint& point = PathPoints(path)[static_cast<size_t>(index)];
    point.flags =
        Flags<PointFlag>::FromBits(static_cast<uint8_t>(point.flags.bits() | kStraightEndMark));
}

/// A character of no font with the copy's record fields and its elements in quadratic form.
OwnedChar BuildQuadraticChar(CharHandle copy) {
    OwnedChar result(NewChar({}, copy->code));
    {
        const Character from = *copy;
        // Only the fields assigned here are carried over. The element list is not among them: the
        // loop below builds it element by element through AddNewElement.
        Character& to = *result.get();
        to.font = from.font;
        to.bounds = from.bounds;
        to.flags = from.flags;
        to.width = from.width;
        to.strokeWidth = from.strokeWidth;
        to.fillGray = from.fillGray;
        to.strokeGray = from.strokeGray;
        to.sourceEm = from.sourceEm;
        to.basepoint = from.basepoint;
    }
    for (uint16_t e = 0; e < copy->elementCount; ++e) {
        const MemHandle element = CharElement(copy, e);
        const ElementKind kind = GetElementKind(element);
        // A skipped image leaves the result with fewer elements than the copy, so e is an index
        // into the copy only; the new element is reached through the handle in made.
        if (kind == ElementKind::Image) continue;
        const MemHandle made = AddNewElement(result.get(), kind);
        if (IsPathKind(kind))
            ConvertContourToQuadratic(CharElement(copy, e), kPlainConversion, made);
        else
            *Handle<PartElement>(made) = *Handle<PartElement>(CharElement(copy, e));
    }
    return result;
}

}  // namespace

void ClassifyStraightSegments(CharHandle quadratic, FeatureLists& lists) {
    lists.horizontal.clear();
    lists.vertical.clear();
    lists.diagonal.clear();
    for (uint16_t e = 0; e < quadratic->elementCount; ++e) {
        const MemHandle path = CharElement(quadratic, e);
        if (!IsPathElement(path) || PathPointCount(path) == 0) continue;
        int16_t i = 0;
        do {
            // A negative index means an open path has ended. Turning it into 0 stops the loop just
            // as a closed path does when it comes back to its first point.
            int16_t next = NextPointIndex(path, i);
            if (next < 0) next = 0;
            const PathPoint piece = PathPoints(path)[static_cast<size_t>(i)];
            // A piece whose in coincides with its pos is straight and runs from pos to out.
            if (piece.in == piece.pos) {
                ClassifyStraightSegment({ToIntPoint(piece.pos), ToIntPoint(piece.out)},
                                        kQuadraticSlopeFactor, lists);
                MarkStraightEnd(path, i);
                MarkStraightEnd(path, next);
            }
            i = next;
        } while (i != 0);
    }
}

OwnedChar MakeQuadraticGlyph(CharHandle ch, TTStemSet& stems, DiagonalStemList& diagonals,
                             uint32_t generatorFlags) {
    FeatureLists lists;
    OwnedChar copy;
    // With false the segment lists stay empty here, and ClassifyStraightSegments must fill them
    // from the quadratic pieces before FindStems and FindOtherStems read them. The extremes still
    // come from the analysis copy, so the stems rest on both outlines.
    AnalyzeCharFeatures(ch, copy, lists, false);
    OwnedChar quadratic = BuildQuadraticChar(copy.get());
    ClassifyStraightSegments(quadratic.get(), lists);
    FindStems(copy.get(), stems, lists, generatorFlags);
    FindOtherStems(HintingEm(copy.get()), lists.diagonal, diagonals);
    return quadratic;
}

AnalyzedBox AnalyzeGlyphStems(CharHandle ch, TTStemSet& stems, DiagonalStemList& diagonals,
                              uint32_t generatorFlags) {
    FeatureLists lists;
    OwnedChar copy;
    AnalyzeCharFeatures(ch, copy, lists, true);
    // The box is taken by value because the copy is freed when this function returns.
    const AnalyzedBox box{copy->flags.has(CharFlag::BoundsValid), copy->bounds};
    FindStems(copy.get(), stems, lists, generatorFlags);
    // Simplified mode skips the search below, so without this the caller's list would keep what it
    // held before.
    diagonals.clear();
    if (!Simplified(generatorFlags))
        FindOtherStems(HintingEm(copy.get()), lists.diagonal, diagonals);
    return box;
}

}  // namespace vm
