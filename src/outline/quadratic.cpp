// Fitting quadratics to cubic samples, and converting whole contours.
#include "outline/quadratic.h"

#include <cstdlib>

#include "fontdb/element.h"
#include "fontdb/geometry/db_records.h"
#include "fontdb/geometry/element_iterator.h"
#include "foundation/fixed.h"
#include "render/curve_eval.h"

namespace vm {
namespace {

/// Tangents shorter than this (Manhattan, in font units per unit of t) give no direction.
constexpr int32_t kMinTangent = 4;
/// Both tangents together below this: the piece is taken as straight.
constexpr int32_t kMinTangentSum = 8;
/// A control placed along one tangent reaches a third of the way it would for the whole piece
/// (the span m is in eighths, a third of it is m / 24) or, from a weak tangent, less: m / 36.
constexpr int16_t kTangentReach = 24;
// For the whole cubic m is 8, so a normal tangent is taken at 8/24, a third, which lands on the
// cubic's own control point, and a weak one's partner at 8/36, two ninths.
constexpr int16_t kWeakTangentReach = 36;
/// The error of "no fit yet".
constexpr int16_t kNoFit = 32767;
/// Where FitThreeQuadratics cuts: at t = 1/3 and t = 2/3.
constexpr int16_t kThirds = 3;

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would turn it negative and
// throw a far point to the other side of the glyph.
int16_t Saturate16(int32_t v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

IntPoint Midpoint(IntPoint a, IntPoint b) {
    // The sum is formed in int, so it cannot overflow; the halving truncates toward zero, so -3
    // and 0 give -1.
    return {static_cast<int16_t>((a.x + b.x) / 2), static_cast<int16_t>((a.y + b.y) / 2)};
}

int32_t TangentSize(IntPoint t) { return std::abs(int32_t{t.x}) + std::abs(int32_t{t.y}); }

IntVector AsVector(IntPoint t) { return {t.x, t.y}; }

/// p + t × m / reach per axis, truncated; `sign` is +1 to go ahead, -1 to go back.
IntPoint AlongTangent(IntPoint p, IntPoint t, int16_t m, int16_t reach, int sign) {
    // With t.x = 90, m = 4 and reach 24 the step is 15 units. The sum is formed in int and clamped
    // afterwards.
    return {Saturate16(p.x + sign * MulDiv16(t.x, m, reach)),
            Saturate16(p.y + sign * MulDiv16(t.y, m, reach))};
}

/// The derivative of the cubic as a quadratic: 3a t² + 2b t + c from its coefficients.
QuadraticCoefs DerivativeCoefs(const CubicCoefs& c) {
    return {.ax = 3 * c.ax, .bx = 2 * c.bx, .cx = c.cx, .ay = 3 * c.ay, .by = 2 * c.by, .cy = c.cy};
}

/// The control of a piece between two usable tangents.
IntPoint ControlFromBothTangents(const CubicSamples& s, int a, int b, int16_t m) {
    // The meeting point is only known to lie ahead of sample a; it may still be far off, which
    // FitQuadraticPiece catches with IsControlInside.
    if (auto meet =
            IntersectTangents(s.at[a], AsVector(s.tangent[a]), s.at[b], AsVector(s.tangent[b]))) {
        return *meet;
    }
    // Without a usable meeting point, step back from the end first, then ahead from the start.
    // IsBetween is a loose test, satisfied by one axis alone.
    const IntPoint back = AlongTangent(s.at[b], s.tangent[b], m, kTangentReach, -1);
    if (IsBetween(back, s.at[a], s.at[b])) return back;
    const IntPoint ahead = AlongTangent(s.at[a], s.tangent[a], m, kTangentReach, +1);
    if (IsBetween(ahead, s.at[a], s.at[b])) return ahead;
    // A control equal to the start fails IsControlInside in FitQuadraticPiece, which then puts the
    // midpoint in its place.
    return s.at[a];
}

/// The control where the tangents at a piece's ends meet, or the middle of the piece.
IntPoint ThirdsControl(IntPoint start, IntVector d, IntPoint end, IntVector e) {
    // IntersectLines has no notion of ahead or behind here, so IsControlInside alone keeps a
    // distant meeting point of nearly parallel tangents from producing a spike.
    if (auto meet = IntersectLines(start, d, end, e); meet && IsControlInside(start, *meet, end)) {
        return *meet;
    }
    return Midpoint(start, end);
}

}  // namespace

int16_t ManhattanDistance(IntPoint a, IntPoint b) {
    // The differences are taken in 32 bits, as two 16-bit coordinates can lie up to 65535 apart.
    // The result tops out at 32767, the same value as kNoFit.
    return Saturate16(std::abs(int32_t{a.x} - b.x) + std::abs(int32_t{a.y} - b.y));
}

bool IsBetween(IntPoint p, IntPoint a, IntPoint b) {
    const auto within = [](int16_t v, int16_t e1, int16_t e2) {
        return (e1 <= v && v <= e2) || (e2 <= v && v <= e1);
    };
    return within(p.x, a.x, b.x) || within(p.y, a.y, b.y);
}

bool IsControlInside(IntPoint a, IntPoint c, IntPoint b) {
    if (c == a || c == b) return false;
    const auto squared = [](IntPoint u, IntPoint v) {
        // Squares of differences up to 65535 exceed 32 bits, hence the 64-bit arithmetic.
        const int64_t dx = int64_t{v.x} - u.x, dy = int64_t{v.y} - u.y;
        return dx * dx + dy * dy;
    };
    const int64_t chord = squared(a, b);
    // For ends (0,0) and (100,0), control (50,80) passes with 8900 < 10000, while (50,90) fails
    // with 10600. When both ends coincide the chord is 0 and no control passes.
    return squared(a, c) < chord && squared(c, b) < chord;
}

std::optional<IntPoint> IntersectTangents(IntPoint p, IntVector d, IntPoint q, IntVector e) {
    const std::optional<IntPoint> meet = IntersectLines(p, d, q, e);
    if (!meet) return std::nullopt;
    // Compares signs per axis: from p = (10,10) along d = (-3,5), a meeting point at (7,15) is
    // ahead and one at (13,5) is behind. The direction e is not tested.
    const bool xAhead = (meet->x - p.x < 0) == (d.dx < 0);
    const bool yAhead = (meet->y - p.y < 0) == (d.dy < 0);
    if (!xAhead || !yAhead) return std::nullopt;
    return meet;
}

CubicSamples SampleCubic(IntPoint p0, IntPoint p1, IntPoint p2, IntPoint p3) {
    // SetupCubic takes both end points first and then the two controls, unlike this function's own
    // parameter order.
    const CubicCoefs cubic = SetupCubic(p0, p3, p1, p2);
    const QuadraticCoefs derivative = DerivativeCoefs(cubic);
    CubicSamples s;
    for (int16_t i = 0; i < kCubicSampleCount; ++i) {
        s.at[i] = EvalCubic(cubic, i, kCubicSampleSteps);
        s.tangent[i] = EvalQuadratic(derivative, i, kCubicSampleSteps);
    }
    // Thirds do not fall on the eighths sampled above, so they are evaluated separately.
    s.tangentThird = EvalQuadratic(derivative, 1, kThirds);
    s.tangentTwoThirds = EvalQuadratic(derivative, 2, kThirds);
    return s;
}

int16_t QuadraticFitError(const QuadraticPiece& piece, const CubicSamples& s, int a, int b) {
    const QuadraticCoefs q = SetupQuadratic(piece.start, piece.control, piece.end);
    std::array<IntPoint, kCubicSampleSteps - 1> onPiece;
    for (int16_t i = 1; i < kCubicSampleSteps; ++i) {
        onPiece[i - 1] = EvalQuadratic(q, i, kCubicSampleSteps);
    }
    int16_t worst = 0;
    // Samples are matched to the nearest point rather than to an equal parameter, because a piece
    // over samples 3 to 8 runs through its own 0 to 1 while the cubic covers only part of its
    // range.
    for (int k = a + 1; k < b; ++k) {
        int16_t nearest = kNoFit;
        for (IntPoint p : onPiece) nearest = std::min(nearest, ManhattanDistance(s.at[k], p));
        worst = std::max(worst, nearest);
    }
    return worst;
}

QuadraticPiece FitQuadraticPiece(const CubicSamples& s, int a, int b, int16_t& error) {
    const auto m = static_cast<int16_t>(b - a);
    QuadraticPiece piece{s.at[a], s.at[a], s.at[b]};
    const int32_t ta = TangentSize(s.tangent[a]);
    const int32_t tb = TangentSize(s.tangent[b]);
    // Sizes 4 and 3 sum to 7 and end here. The control still equals the start, and the error is
    // reported as 0 without measuring any sample.
    if (ta + tb < kMinTangentSum) {
        error = 0;
        return piece;
    }
    if (ta >= kMinTangent && tb < kMinTangent) {
        piece.control = AlongTangent(s.at[a], s.tangent[a], m, kWeakTangentReach, +1);
    } else if (ta >= kMinTangent) {
        piece.control = ControlFromBothTangents(s, a, b, m);
    } else {
        // Here the start tangent is at most 3 and the sum at least 8, so the end tangent is at
        // least 5 and can be relied on for direction.
        piece.control = AlongTangent(s.at[b], s.tangent[b], m, kWeakTangentReach, -1);
    }
    if (!IsControlInside(piece.start, piece.control, piece.end)) {
        piece.control = Midpoint(piece.start, piece.end);
    }
    // Measured after any midpoint replacement, so the error belongs to the control actually
    // returned.
    error = QuadraticFitError(piece, s, a, b);
    return piece;
}

QuadraticSpline FindBestQuadraticSplit(const CubicSamples& s, int16_t& error) {
    constexpr int kSplits[] = {4, 3, 5};
    QuadraticSpline best;
    best.count = 5;
    best.points[0] = s.at[0];
    best.points[4] = s.at[kCubicSampleSteps];
    error = kNoFit;
    for (int k : kSplits) {
        int16_t firstError = 0, secondError = 0;
        const QuadraticPiece first = FitQuadraticPiece(s, 0, k, firstError);
        const QuadraticPiece second = FitQuadraticPiece(s, k, kCubicSampleSteps, secondError);
        const int16_t e = std::max(firstError, secondError);
        // The strict comparison makes the order of kSplits decide ties. If every split has error
        // 32767, the inner points stay zero; the caller then discards this spline, since 32767 is
        // neither below oneError nor within tolerance.
        if (e < error) {
            best.points[1] = first.control;
            best.points[2] = s.at[k];
            best.points[3] = second.control;
            error = e;
        }
    }
    return best;
}

QuadraticSpline FitThreeQuadratics(const CubicSamples& s, IntPoint third, IntPoint twoThirds) {
    QuadraticSpline out;
    out.count = kMaxQuadraticPoints;
    out.points[0] = s.at[0];
    out.points[2] = third;
    out.points[4] = twoThirds;
    out.points[6] = s.at[kCubicSampleSteps];
    const IntVector t0 = AsVector(s.tangent[0]), t13 = AsVector(s.tangentThird);
    const IntVector t23 = AsVector(s.tangentTwoThirds);
    const IntVector t1 = AsVector(s.tangent[kCubicSampleSteps]);
    // Neighbouring pieces share the tangent at their joint, so when both controls are meeting
    // points they lie on one line through it, up to rounding, and the joint stays smooth. No error
    // is measured here.
    out.points[1] = ThirdsControl(out.points[0], t0, out.points[2], t13);
    out.points[3] = ThirdsControl(out.points[2], t13, out.points[4], t23);
    out.points[5] = ThirdsControl(out.points[4], t23, out.points[6], t1);
    return out;
}

QuadraticSpline CubicToQuadratics(IntPoint p0, IntPoint p1, IntPoint p2, IntPoint p3,
                                  uint8_t option) {
    QuadraticSpline out;
    if (IsPointNearLine(p3, p1, p0) && IsPointNearLine(p3, p2, p0)) {
        out.points = {p0, p0, p3};
        out.count = 3;
        return out;
    }
    const CubicSamples s = SampleCubic(p0, p1, p2, p3);
    int16_t oneError = 0;
    const QuadraticPiece one = FitQuadraticPiece(s, 0, kCubicSampleSteps, oneError);
    out.points = {one.start, one.control, one.end};
    out.count = 3;
    // A non-zero option skips this return, but the single piece stays in `out` as the candidate to
    // beat.
    if (oneError <= kOnePieceTolerance && option == 0) return out;

    int16_t twoError = 0;
    const QuadraticSpline two = FindBestQuadraticSplit(s, twoError);
    // Two pieces must be strictly better: with both errors at 10, the next line returns the single
    // piece.
    if (twoError < oneError) out = two;
    if (twoError <= kTwoPieceTolerance) return out;

    const CubicCoefs cubic = SetupCubic(p0, p3, p1, p2);
    return FitThreeQuadratics(s, EvalCubic(cubic, 1, kThirds), EvalCubic(cubic, 2, kThirds));
}

void EmitQuadraticPieces(MemHandle destination, const QuadraticSpline& spline, uint8_t flags) {
    // Each piece uses three points and shares its last with the next piece, so a count of 5 gives
    // i = 0 and 2, and a count of 0 emits nothing.
    for (int i = 0; i + 2 < spline.count; i += 2) {
        PathPoint piece{};
        piece.type = PointType::QuadraticPiece;
        piece.flags = Flags<PointFlag>::FromBits(i == 0 ? flags : 0);
        piece.pos = ToFontPoint(spline.points[i]);
        piece.in = ToFontPoint(spline.points[i + 1]);
        piece.out = ToFontPoint(spline.points[i + 2]);
        // The count is read again for each piece because every insertion moves the end of the
        // path.
        InsertPoint(destination, PathPointCount(destination), &piece);
    }
}

void ConvertContourToQuadratic(MemHandle source, uint8_t option, MemHandle destination) {
    {
        // Only the flags, words and reserved fields are carried over; the destination's points
        // come from the insertions below, since converting can change their number.
        const PathHeader from = *Handle<PathHeader>(source);
        Handle<PathHeader> to(destination);
        to->flags = from.flags;
        std::copy(std::begin(from.words), std::end(from.words), to->words);
        std::copy(std::begin(from.reserved), std::end(from.reserved), to->reserved);
    }
    const uint16_t count = PathPointCount(source);
    if (count == 0) return;
    if (count == 1) {
        const PathPoint only = PathPoints(source)[0];
        InsertPoint(destination, 0, &only);
        return;
    }
    int16_t i = 0;
    // Index 0 is both the first segment's start and the sign that the contour has come round, so
    // the test must follow the body. A negative next index ends the walk early.
    do {
        const int16_t j = NextPointIndex(source, i);
        if (j < 0) break;
        SegmentPoints seg;
        const SegmentShape shape = GetSegmentPoints(source, i, j, seg);
        // The flags come from the point that starts the segment, so they end up on the first piece
        // made from it.
        const uint8_t flags = PathPoints(source)[i].flags.bits();
        QuadraticSpline spline;
        if (shape == SegmentShape::Straight) {
            spline.points = {seg[kSegStart], seg[kSegStart], seg[kSegEnd]};
            spline.count = 3;
        } else {
            spline = CubicToQuadratics(seg[kSegStart], seg[kSegStartOut], seg[kSegEndIn],
                                       seg[kSegEnd], option);
        }
        EmitQuadraticPieces(destination, spline, flags);
        i = j;
    } while (i != 0);
}

}  // namespace vm
