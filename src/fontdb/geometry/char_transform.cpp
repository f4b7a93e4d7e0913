// Character transforms, centroids, view scaling, part placement and em change.
#include "fontdb/geometry/char_transform.h"

#include <utility>
#include <vector>

#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_bounds.h"

namespace vm {
namespace {

using E = MatrixElement;

FontPoint Transform(const AffineMatrix& m, FontPoint p) {
    return ToFontPoint(TransformPointRounded(m, ToIntPoint(p)));
}

// The arms are positions, not offsets from the point, so they take the whole matrix, translation
// included. An arm that lies on its point stays on it, and a straight segment stays straight.
void TransformPoint(PathPoint& point, const AffineMatrix& m) {
    point.pos = Transform(m, point.pos);
    point.in = Transform(m, point.in);
    point.out = Transform(m, point.out);
}

/// first, then second.
AffineMatrix Followed(const AffineMatrix& first, const AffineMatrix& second) {
    // ConcatMatrix puts its first argument in front of the matrix it updates, so `second` is
    // copied to receive the product. Swapping the two would apply the transforms in the wrong
    // order.
    AffineMatrix result = second;
    ConcatMatrix(first, result);
    return result;
}

/// A translation word of a part times the scale factor, in the part matrix's own form. A part
/// whose matrix went over to floats keeps floats; reading those bits as 16.16 would throw the
/// part far away.
uint32_t ScaleTranslationWord(const AffineMatrix& part, E e, const AffineMatrix& m, E factor) {
    AffineMatrix scaled = part;
    if (part.IsFloat()) {
        scaled.SetFloat(e, static_cast<float>(part.FloatAt(e) * GetMatrixElement(m, factor)));
    } else if (m.IsFloat()) {
        // Only the factor is a float here. The product goes back to 16.16 because the part's other
        // words stay fixed.
        scaled.SetFixed(e, DoubleToFixed(FixedToDouble(part.FixedAt(e)) * m.FloatAt(factor)));
    } else {
        scaled.SetFixed(e, FixedMul(m.FixedAt(factor), part.FixedAt(e)));
    }
    return scaled.Word(e);
}

int16_t ScaleEdge(const AffineMatrix& m, E factor, int16_t edge) {
    if (m.IsFloat()) return FixedRound(DoubleToFixed(edge * GetMatrixElement(m, factor)));
    return FixedMulInt(m.FixedAt(factor), edge);
}

// Only the scale factors A and D of `m` are used, so this fits a plain scaling without rotation or
// skew. The part's own A to D stay unchanged, since the character it refers to is scaled by
// itself. At a scale of 0.5 a part placed at (200, 100) moves to (100, 50) and draws a character
// that is already half as large.
void ScalePartPlacement(MemHandle element, const AffineMatrix& m) {
    AffineMatrix part = LoadElementMatrix<PartElement>(element);
    part.words[static_cast<int>(E::Tx)] = ScaleTranslationWord(part, E::Tx, m, E::A);
    part.words[static_cast<int>(E::Ty)] = ScaleTranslationWord(part, E::Ty, m, E::D);
    StoreElementMatrix<PartElement>(element, part);
    FontRect& bounds = Handle<PartElement>(element)->cachedBounds;
    bounds = {ScaleEdge(m, E::A, bounds.left), ScaleEdge(m, E::D, bounds.top),
              ScaleEdge(m, E::A, bounds.right), ScaleEdge(m, E::D, bounds.bottom)};
}

void TransformPart(CharHandle ch, MemHandle element, const AffineMatrix& m, TransformScope scope) {
    // Scaling the placement takes precedence: with scaleParts set, skipModifiedReferences is not
    // looked at.
    if (scope.scaleParts) {
        ScalePartPlacement(element, m);
        return;
    }
    if (scope.skipModifiedReferences && ch->font &&
        IsCharModified(ch->font, Handle<PartElement>(element)->code)) {
        return;
    }
    StoreElementMatrix<PartElement>(element, Followed(LoadElementMatrix<PartElement>(element), m));
}

// Paths must be sorted out by the caller, because whatever is not an image is read as a part. The
// rectangle is in the item's own coordinates and means a place in the character only together with
// `matrix`.
FontRect ItemRect(MemHandle element, AffineMatrix& matrix) {
    if (GetElementKind(element) == ElementKind::Image) {
        matrix = LoadElementMatrix<ImageElement>(element);
        return Handle<ImageElement>(element)->placement;
    }
    matrix = LoadElementMatrix<PartElement>(element);
    return Handle<PartElement>(element)->cachedBounds;
}

/// Removes the pairs whose value became 0: a stored table never holds one.
void ScaleKerning(MemHandle table, int16_t newEm, int16_t oldEm) {
    // Vanished pairs are collected first and removed after the walk, since removing one inside the
    // loop would change the table that `i` and `count` run over. From em 1000 to 100 a pair of 40
    // becomes 4, while a pair of 4 becomes 0.4, rounds to 0 and is removed.
    std::vector<std::pair<uint16_t, uint16_t>> vanished;
    const uint16_t count = KernPairCount(table);
    for (uint16_t i = 0; i < count; ++i) {
        KernPair& pair = reinterpret_cast<KernPair*>(DerefHandle(table) + kKernCountSize)[i];
        const int16_t value = MulDivRound16(pair.value, newEm, oldEm);
        if (value == 0) {
            vanished.emplace_back(pair.left, pair.right);
        } else {
            pair.value = value;
        }
    }
    for (const auto& [left, right] : vanished) SetKernPair(table, left, right, 0);
}

}  // namespace

void TransformPathPoints(MemHandle path, const AffineMatrix& m) {
    const std::span<PathPoint> points = PathPoints(path);
    for (auto it = points.rbegin(); it != points.rend(); ++it) TransformPoint(*it, m);
}

void TransformCharElements(CharHandle ch, const AffineMatrix& m, TransformScope scope) {
    const uint16_t mask = scope.all ? kVisitAll : kVisitSelected;
    ElementIterator it{.character = ch, .elementMask = mask, .pointMask = mask};
    while (NextElementItem(it)) {
        switch (it.kind) {
            case ElementKind::Image:
                StoreElementMatrix<ImageElement>(
                    it.element, Followed(LoadElementMatrix<ImageElement>(it.element), m));
                break;
            case ElementKind::Part:
                TransformPart(ch, it.element, m, scope);
                break;
            case ElementKind::OpenPath:
            case ElementKind::ClosedPath: {
                // The iterator stops at a path once for each point, so one turn moves one point
                // with its two arms, not the whole path.
                PathPoint& point = PathPoints(it.element)[static_cast<size_t>(it.pointIndex)];
                TransformPoint(point, m);
                point.flags.clear(PointFlag::AutomaticControls);
                break;
            }
        }
    }
}

// A path point counts once and its arms not at all, while an image or part weighs as much as four
// points. A point at (0, 0) and an untransformed image from (100, 100) to (200, 200) give sumX =
// 600 over 5 positions, so x is 120. The division drops the fraction toward zero.
uint16_t CharCentroid(CharHandle ch, FontPoint& out) {
    ElementIterator it{.character = ch, .elementMask = kVisitSelected, .pointMask = kVisitSelected};
    int32_t sumX = 0, sumY = 0;
    uint16_t count = 0;
    while (NextElementItem(it)) {
        if (IsPathKind(it.kind)) {
            const FontPoint p = PathPoints(it.element)[static_cast<size_t>(it.pointIndex)].pos;
            sumX += p.x;
            sumY += p.y;
            ++count;
            continue;
        }
        AffineMatrix matrix;
        FontRect rect = ItemRect(it.element, matrix);
        for (IntPoint corner : TransformRectCorners(rect, matrix)) {
            sumX += corner.x;
            sumY += corner.y;
            ++count;
        }
    }
    out = count == 0
              ? FontPoint{}
              : FontPoint{static_cast<int16_t>(sumX / count), static_cast<int16_t>(sumY / count)};
    return count;
}

FontPoint ScalePointFixed(ScaleFraction s, FontPoint p) {
    return {MulDivRound16(p.x, s.numerator, s.denominator),
            MulDivRound16(p.y, s.numerator, s.denominator)};
}

FontRect ScaleRectFixed(ScaleFraction s, const FontRect& r) {
    const FontPoint a = ScalePointFixed(s, {r.left, r.top});
    const FontPoint b = ScalePointFixed(s, {r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

// The fraction is turned over, which undoes ScalePointFixed except for rounding: at 1/3, 100
// becomes 33 and comes back as 99.
FontPoint ScalePointRatio(ScaleFraction s, FontPoint p) {
    return {MulDivRound16(p.x, s.denominator, s.numerator),
            MulDivRound16(p.y, s.denominator, s.numerator)};
}

FontRect ScaleRectRatio(ScaleFraction s, const FontRect& r) {
    const FontPoint a = ScalePointRatio(s, {r.left, r.top});
    const FontPoint b = ScalePointRatio(s, {r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

void UpdateCharPartBounds(FontHandle font, CharHandle ch, bool replace) {
    // Only the parts matter: the points of the paths are not walked.
    if (!HasParts(ch)) return;
    // Stays 0 until the base is found, so parts listed before the base keep their place.
    int16_t shift = 0;
    // The base is the first part placed at the origin. Every later part is an accent, also one
    // whose offset happens to be (0, 0), as when a composite's accent offset equals its side
    // bearing.
    bool baseFound = false;
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (GetElementKind(element) != ElementKind::Part) continue;
        const HeldChar referenced(font, Handle<PartElement>(element)->code);
        // A part whose character is absent keeps its old bounds and matrix and cannot become the
        // base.
        if (!referenced) continue;
        FontRect bounds;
        GetCharBounds(referenced.get(), bounds, BoundsFlag::EmptyFirst | BoundsFlag::Tight);
        // These bounds are in the referenced character's own coordinates; the part's matrix is not
        // applied to them.
        Handle<PartElement>(element)->cachedBounds = bounds;
        if (!replace) continue;
        const AffineMatrix matrix = LoadElementMatrix<PartElement>(element);
        if (!baseFound && matrix.flags.has(MatrixFlag::Identity)) {
            baseFound = true;
            shift = bounds.left;
        } else {
            // The shift goes in front of the part's own matrix and is therefore scaled with the
            // part. With a base whose left edge is 50, an unscaled accent moves right by 50 and
            // one scaled to half by 25.
            AffineMatrix translate;
            SetTranslateMatrix(translate, shift, 0);
            StoreElementMatrix<PartElement>(element, Followed(translate, matrix));
        }
    }
}

// With `replace` the shift is added to the stored matrices, so a second call moves the accents
// once more.
void RefreshAllPartBounds(FontHandle font, bool replace) {
    for (const CharHandle ch : CharsInCodeOrder(font)) UpdateCharPartBounds(font, ch, replace);
}

// The outline goes through a 16.16 ratio, the width through the integer fraction itself: from em
// 1000 to 2048 a width of 500 becomes 1024. `oldEm` is a divisor and must not be 0.
int16_t ScaleCharToEm(CharHandle ch, int16_t newEm, int16_t oldEm) {
    const Fixed ratio = FixedDivide(Fixed::FromInt(newEm), Fixed::FromInt(oldEm));
    AffineMatrix scale;
    SetScaleMatrix(scale, ratio, ratio);
    TransformCharElements(ch, scale, {.all = true, .scaleParts = true});
    const int16_t width = MulDivRound16(ch->width, newEm, oldEm);
    ch->width = width;
    ch->flags.clear(CharFlag::BoundsValid);
    return width;
}

// Each value is rounded on its own, so changing the em back does not restore the old values: 754
// goes to 75 from em 1000 to 100, and returns as 750.
void ChangeFontEm(FontHandle font, int16_t newEm) {
    const int16_t oldEm = font->em;
    if (newEm == oldEm) return;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        // Slots without a character are passed over. Each character is scaled exactly once here,
        // which is why ScaleCharToEm scales only the placement of parts.
        const HeldChar ch(font, code);
        if (ch) ScaleCharToEm(ch.get(), newEm, oldEm);
    }
    for (int16_t Font::*metric : {&Font::ascent, &Font::descent, &Font::leading,
                                  &Font::underlinePosition, &Font::underlineWidth}) {
        font.get()->*metric = MulDivRound16(font.get()->*metric, newEm, oldEm);
    }
    if (const MemHandle table = font->kernTable) ScaleKerning(table, newEm, oldEm);
    font->em = newEm;
}

}  // namespace vm
