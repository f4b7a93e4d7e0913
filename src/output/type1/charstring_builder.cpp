#include "output/type1/charstring_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/glyph_names.h"
#include "fontdb/limits.h"
#include "hinting/type1_hint_tables.h"
#include "output/metrics/written_glyphs.h"
#include "output/postscript/postscript_names.h"
#include "output/postscript/template_values.h"

namespace vm {
namespace {

using Op = Type1Operator;

/// The first argument of the flex end: the dip, in hundredths of a device pixel, below which
/// the interpreter draws a straight line.
constexpr int32_t kFlexHeight = 50;
/// The top bit of a hint count is a flag of the hint tables, not part of the count.
constexpr uint16_t kHintCountMask = 0x7FFF;
constexpr size_t kStemsInTriple = 3;
/// The accents of the standard encoding lie together, from grave to caron. A seac puts one of
/// them on its base character.
constexpr int32_t kFirstStandardAccent = 193;
constexpr int32_t kLastStandardAccent = 207;

bool IsStandardAccent(int32_t standardCode) {
    return standardCode >= kFirstStandardAccent && standardCode <= kLastStandardAccent;
}

AffineMatrix IdentityMatrix() {
    AffineMatrix m;
    SetTranslateMatrix(m, 0, 0);
    UpdateMatrixFlags(m);
    return m;
}

bool HasNoMove(const AffineMatrix& m) {
    return m.Word(MatrixElement::Tx) == 0 && m.Word(MatrixElement::Ty) == 0;
}

bool IsExactIdentity(const AffineMatrix& m) { return IsIdentityMatrix(m) && HasNoMove(m); }

/// The move of a matrix in whole font units: rounded from the fixed form, truncated from floats.
std::pair<int32_t, int32_t> MatrixMove(const AffineMatrix& m) {
    if (m.IsFloat()) {
        return {static_cast<int32_t>(m.FloatAt(MatrixElement::Tx)),
                static_cast<int32_t>(m.FloatAt(MatrixElement::Ty))};
    }
    return {FixedRound(m.FixedAt(MatrixElement::Tx)), FixedRound(m.FixedAt(MatrixElement::Ty))};
}

AffineMatrix PartMatrix(MemHandle element) { return LoadElementMatrix<PartElement>(element); }

/// A foreground part that refers to a character, rather than a part of another plane.
bool IsForegroundPart(MemHandle element) {
    if (GetElementKind(element) != ElementKind::Part) return false;
    const Handle<PartElement> part(element);
    return part->notReference == 0 && (part->code & kBackgroundBit) == 0;
}

struct Stem {
    int32_t position;
    int32_t width;
};

Stem ToStem(const Type1HintPair& pair) { return {pair.position, pair.width}; }

/// Three stems that are evenly spaced, with equal outer widths, in ascending order with
/// positive widths; nothing when they are not such a triple.
std::optional<std::array<Stem, 3>> StemTriple(std::array<Stem, 3> stems) {
    for (Stem& s : stems) {
        if (s.width < 0) {
            s.position += s.width;
            s.width = -s.width;
        }
    }
    std::ranges::sort(stems, {}, &Stem::position);
    // Twice the centre, so that a stem of odd width keeps its half unit: the interpreter
    // demands gaps that are exactly equal.
    const auto doubleCentre = [](const Stem& s) { return 2 * s.position + s.width; };
    if (stems[0].width != stems[2].width) return std::nullopt;
    if (doubleCentre(stems[1]) - doubleCentre(stems[0]) !=
        doubleCentre(stems[2]) - doubleCentre(stems[1]))
        return std::nullopt;
    return stems;
}

}  // namespace

CharStringBuilder::CharStringBuilder(FontHandle font, OutputStream& out, int16_t flexLimit)
    : font_(font),
      out_(out),
      em_(font->em),
      flexLimit_(flexLimit),
      flex_(font->flags.has(FontFlag::UseFlex)),
      hints_(font->flags.has(FontFlag::AutoHint)) {}

CharStringBuilder::Point CharStringBuilder::ConvertMoved(FontPoint p,
                                                         const AffineMatrix& matrix) const {
    const IntPoint q = TransformPointRounded(matrix, IntPoint{p.x, p.y});
    return {Units(q.x), -Units(q.y)};
}

void CharStringBuilder::Build(CharHandle ch, FontRect& bounds) {
    bytes_.clear();
    GetCharBounds(ch, bounds, BoundsFlag::EmptyFirst);
    if (const std::optional<Seac> seac = FindSeac(ch)) {
        WriteSeac(ch, *seac);
    } else {
        EmitHsbw(Units(bounds.left), Units(ch->width));
        if (hints_) WriteHints(ch->code);
        DrawElements(ch, nullptr, 0);
    }
    bytes_.add({}, Op::EndChar);
    out_.EmitCharStringBytes(bytes_.bytes());
}

// --- Composites -------------------------------------------------------------------------------

int32_t CharStringBuilder::StandardCodeOf(uint16_t code) {
    if (font_->charSet == kAnsiCharSet) return CodeToStandardCode(code);
    return FindStandardEncodingName(OutputGlyphName(font_, code));
}

// The standard-encoding code under which a part of the composite `ch` can be named by a seac,
// or nothing.
std::optional<int32_t> CharStringBuilder::SeacStandardCode(CharHandle ch, uint16_t code) {
    if (code == ch->code || !IsWrittenGlyph(font_, code)) return std::nullopt;
    {
        const HeldChar part(font_, code);
        if (HasParts(part.get())) return std::nullopt;
    }
    const int32_t standard = StandardCodeOf(code);
    if (standard < 0 || OutputGlyphName(font_, code) != GetStandardGlyphName(standard).text)
        return std::nullopt;
    return standard;
}

// A seac names its two characters by standard-encoding code, and the interpreter looks up the
// glyph of that name. So both must be written, under exactly that name, and as plain outlines:
// a seac may not refer to another composite.
std::optional<CharStringBuilder::Seac> CharStringBuilder::FindSeac(CharHandle ch) {
    if (ch->elementCount != 2) return std::nullopt;
    MemHandle base = CharElement(ch, 0);
    MemHandle accent = CharElement(ch, 1);
    if (!IsForegroundPart(base) || !IsForegroundPart(accent)) return std::nullopt;
    if (!IsExactIdentity(PartMatrix(base)) && IsExactIdentity(PartMatrix(accent)))
        std::swap(base, accent);
    const AffineMatrix baseMatrix = PartMatrix(base);
    const AffineMatrix accentMatrix = PartMatrix(accent);
    if (!IsExactIdentity(baseMatrix) || !IsIdentityMatrix(accentMatrix)) return std::nullopt;

    Seac seac{};
    seac.baseCode = Handle<PartElement>(base)->code;
    seac.accentCode = Handle<PartElement>(accent)->code;
    const std::optional<int32_t> baseStandard = SeacStandardCode(ch, seac.baseCode);
    const std::optional<int32_t> accentStandard = SeacStandardCode(ch, seac.accentCode);
    // Any other pair, two exclamation marks side by side say, is drawn in place.
    if (!baseStandard || !accentStandard || !IsStandardAccent(*accentStandard)) return std::nullopt;
    seac.baseStandard = *baseStandard;
    seac.accentStandard = *accentStandard;
    const auto [tx, ty] = MatrixMove(accentMatrix);
    seac.adx = Units(tx);
    seac.ady = Units(ty);
    return seac;
}

void CharStringBuilder::WriteSeac(CharHandle ch, const Seac& seac) {
    FontRect baseBounds = kEmptyFontRect;
    FontRect accentBounds = kEmptyFontRect;
    {
        const HeldChar base(font_, seac.baseCode);
        GetCharBounds(base.get(), baseBounds, BoundsFlag::EmptyFirst);
    }
    {
        const HeldChar accent(font_, seac.accentCode);
        GetCharBounds(accent.get(), accentBounds, BoundsFlag::EmptyFirst);
    }
    EmitHsbw(Units(baseBounds.left), Units(ch->width));
    const int32_t asb = Units(accentBounds.left);
    bytes_.add(
        {asb, seac.adx + asb - out_.current.x, -seac.ady, seac.baseStandard, seac.accentStandard},
        Op::Seac);
}

// --- Hints ------------------------------------------------------------------------------------

// The stems of one direction that are written: a stem of no width marks no pair of edges, and
// the format does not allow one.
void CharStringBuilder::TakeStems(std::span<const Type1HintPair> stored,
                                  std::vector<Type1HintPair>& written) {
    written.clear();
    for (const Type1HintPair& s : stored)
        if (s.width != 0) written.push_back(s);
}

void CharStringBuilder::WriteHints(uint16_t code) {
    const MemHandle tables = font_->t1HintTables;
    if (!tables || code >= Type1HintSlotCount(tables)) return;
    const MemHandle list = GetType1HintList(tables, code);
    if (!list) return;
    std::vector<Type1HintPair>& vertical = verticalStems_;
    std::vector<Type1HintPair>& horizontal = horizontalStems_;
    {
        const HandleLock lock(list);
        const auto* counts = lock.as<Type1HintCounts>();
        const auto* pairs = reinterpret_cast<const Type1HintPair*>(counts + 1);
        const size_t available =
            (GetHandleSize(list) - sizeof(Type1HintCounts)) / sizeof(Type1HintPair);
        const size_t nv = std::min<size_t>(counts->vertical & kHintCountMask, available);
        const size_t nh = std::min<size_t>(counts->horizontal & kHintCountMask, available - nv);
        TakeStems(std::span(pairs, nv), vertical);
        TakeStems(std::span(pairs + nv, nh), horizontal);
    }

    const auto triple =
        [](std::span<const Type1HintPair> stems) -> std::optional<std::array<Stem, 3>> {
        if (stems.size() != kStemsInTriple) return std::nullopt;
        return StemTriple({ToStem(stems[0]), ToStem(stems[1]), ToStem(stems[2])});
    };
    // Each stem, or each triple, is one operation.
    const auto emitTriple = [&](const std::array<Stem, 3>& stems, int32_t from, Op op) {
        bytes_.add({stems[0].position - from, stems[0].width, stems[1].position - from,
                    stems[1].width, stems[2].position - from, stems[2].width},
                   op);
    };
    if (const auto three = triple(vertical)) {
        emitTriple(*three, out_.current.x, Op::VStem3);
    } else {
        for (const Type1HintPair& s : vertical)
            bytes_.add({s.position - out_.current.x, s.width}, Op::VStem);
    }
    if (const auto three = triple(horizontal)) {
        emitTriple(*three, out_.current.y, Op::HStem3);
        return;
    }
    // The stems of the standard Subrs: the baseline, x-height and cap-height edges at the
    // standard stem width.
    const int32_t stdHW = Units(GetType1HintHeader(tables).horizontalByFrequency.stems[0]);
    const int16_t* blue = font_->BlueValues;
    for (const Type1HintPair& s : horizontal) {
        if (s.position == blue[1] && s.width == stdHW) {
            EmitCallSubr(static_cast<int32_t>(StandardSubr::BaselineStem));
        } else if (s.position == blue[2] && s.width == -stdHW) {
            EmitCallSubr(static_cast<int32_t>(StandardSubr::XHeightStem));
        } else if (s.position == blue[4] && s.width == -stdHW) {
            EmitCallSubr(static_cast<int32_t>(StandardSubr::CapHeightStem));
        } else {
            bytes_.add({s.position - out_.current.y, s.width}, Op::HStem);
        }
    }
}

// --- Elements ---------------------------------------------------------------------------------

void CharStringBuilder::DrawElements(CharHandle ch, const AffineMatrix* matrix, int depth) {
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        const ElementKind kind = GetElementKind(element);
        if (kind == ElementKind::Part) {
            DrawPart(element, matrix, depth);
        } else if (IsPathKind(kind)) {
            DrawPath(element, matrix);
        }
    }
}

void CharStringBuilder::DrawPart(MemHandle element, const AffineMatrix* matrix, int depth) {
    if (!IsForegroundPart(element) || depth >= kMaxPartWalkDepth) return;
    AffineMatrix combined = matrix ? *matrix : IdentityMatrix();
    ConcatMatrix(PartMatrix(element), combined);
    const HeldChar part(font_, Handle<PartElement>(element)->code);
    if (!part) return;
    DrawElements(part.get(), IsExactIdentity(combined) ? nullptr : &combined, depth + 1);
}

bool CharStringBuilder::IsFlexPair(const std::vector<PathPoint>& points, size_t i) const {
    if (points.size() < 4 || i > points.size() - 4) return false;
    const PathPoint& p0 = points[i];
    const PathPoint& p1 = points[i + 1];
    const PathPoint& p2 = points[i + 2];
    const auto test = [&](auto axis) {
        const int32_t depth = axis(p1.pos) - axis(p0.pos);
        return axis(p0.pos) == axis(p0.out) && axis(p2.in) == axis(p2.pos) &&
               axis(p1.in) == axis(p1.pos) && axis(p1.pos) == axis(p1.out) &&
               axis(p0.pos) == axis(p2.pos) && depth != 0 && std::abs(depth) <= flexLimit_;
    };
    return test([](FontPoint p) { return int32_t{p.x}; }) ||
           test([](FontPoint p) { return int32_t{p.y}; });
}

void CharStringBuilder::DrawPath(MemHandle element, const AffineMatrix* matrix) {
    const bool closed = GetElementKind(element) == ElementKind::ClosedPath;
    std::vector<PathPoint>& points = points_;
    {
        const std::span<const PathPoint> stored = PathPoints(element);
        points.assign(stored.begin(), stored.end());
    }
    if (points.empty()) return;
    if (!(matrix && MatrixFlipsAxis(*matrix))) {
        // The same order as reversing the stored path: a closed path keeps its first point.
        std::reverse(points.begin() + (closed ? 1 : 0), points.end());
        for (PathPoint& p : points) std::swap(p.in, p.out);
    }
    const size_t n = points.size();
    if (n == 1) {
        // A lone point draws nothing, whatever its handles: its curve to itself would start
        // from wherever the previous path left the pen.
        if (closed) bytes_.add({}, Op::ClosePath);
        return;
    }
    const bool flexAllowed = flex_ && (!matrix || IsIdentityMatrix(*matrix));
    EmitMoveTo(Convert(points[0].pos, matrix));
    for (size_t i = 0;;) {
        if (flexAllowed && IsFlexPair(points, i)) {
            const PathPoint& p0 = points[i];
            const PathPoint& p1 = points[i + 1];
            const PathPoint& p2 = points[i + 2];
            WriteFlex({Convert(p0.pos, matrix), Convert(p0.out, matrix), Convert(p1.in, matrix),
                       Convert(p1.pos, matrix), Convert(p1.out, matrix), Convert(p2.in, matrix),
                       Convert(p2.pos, matrix)});
            i += 2;
            continue;
        }
        const size_t next = i + 1 < n ? i + 1 : (closed ? 0 : n);
        if (next == n) break;
        const PathPoint& a = points[i];
        const PathPoint& b = points[next];
        const bool straight = a.out == a.pos && b.in == b.pos;
        if (!straight) {
            EmitCurveTo(Convert(a.out, matrix), Convert(b.in, matrix), Convert(b.pos, matrix));
        } else if (next != 0) {
            EmitLineTo(Convert(b.pos, matrix));  // closepath draws the closing side
        }
        if (next == 0) break;
        i = next;
    }
    if (closed) bytes_.add({}, Op::ClosePath);
}

// The seven points go to the flex Subrs as moves: the reference point (where the joint would
// lie on a flat edge), then each point from the one before. Those moves only carry numbers;
// the builder's current point moves to the end of the flex alone.
void CharStringBuilder::WriteFlex(const std::array<Point, 7>& points) {
    const Point& p0 = points[0];
    Point reference = points[3];
    if (points[1].y == p0.y) reference.y = p0.y;
    if (points[1].x == p0.x) reference.x = p0.x;
    EmitCallSubr(static_cast<int32_t>(StandardSubr::FlexBegin));
    Point from = p0;
    const auto move = [&](Point to) {
        bytes_.add({to.x - from.x, to.y - from.y}, Op::RMoveTo);
        EmitCallSubr(static_cast<int32_t>(StandardSubr::FlexPoint));
        from = to;
    };
    move(reference);
    for (size_t k = 1; k < points.size(); ++k) move(points[k]);
    bytes_.add({kFlexHeight, points[6].x, points[6].y}, Op::None);
    out_.current = {points[6].x, points[6].y};
    EmitCallSubr(static_cast<int32_t>(StandardSubr::FlexEnd));
}

// --- Emitters ---------------------------------------------------------------------------------

void CharStringBuilder::EmitHsbw(int32_t sbx, int32_t wx) {
    bytes_.add({sbx, wx}, Op::Hsbw);
    out_.current = {sbx, 0};
}

void CharStringBuilder::EmitMoveTo(Point p) {
    const int32_t dx = p.x - out_.current.x;
    const int32_t dy = p.y - out_.current.y;
    if (dx == 0) {
        bytes_.add({dy}, Op::VMoveTo);
    } else if (dy == 0) {
        bytes_.add({dx}, Op::HMoveTo);
    } else {
        bytes_.add({dx, dy}, Op::RMoveTo);
    }
    out_.current = {p.x, p.y};
}

void CharStringBuilder::EmitLineTo(Point p) {
    const int32_t dx = p.x - out_.current.x;
    const int32_t dy = p.y - out_.current.y;
    if (dx == 0) {
        bytes_.add({dy}, Op::VLineTo);
    } else if (dy == 0) {
        bytes_.add({dx}, Op::HLineTo);
    } else {
        bytes_.add({dx, dy}, Op::RLineTo);
    }
    out_.current = {p.x, p.y};
}

void CharStringBuilder::EmitCurveTo(Point c1, Point c2, Point end) {
    const Point d1{c1.x - out_.current.x, c1.y - out_.current.y};
    const Point d2{c2.x - c1.x, c2.y - c1.y};
    const Point d3{end.x - c2.x, end.y - c2.y};
    if (d1.y == 0 && d3.x == 0) {
        bytes_.add({d1.x, d2.x, d2.y, d3.y}, Op::HVCurveTo);
    } else if (d1.x == 0 && d3.y == 0) {
        bytes_.add({d1.y, d2.x, d2.y, d3.x}, Op::VHCurveTo);
    } else {
        bytes_.add({d1.x, d1.y, d2.x, d2.y, d3.x, d3.y}, Op::RRCurveTo);
    }
    out_.current = {end.x, end.y};
}

void CharStringBuilder::EmitCallSubr(int32_t n) { bytes_.add({n}, Op::CallSubr); }

}  // namespace vm
