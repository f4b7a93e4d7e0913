// Merging two closed contours that cross.
#include "outline/contour_merge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "foundation/failure.h"
#include "outline/curve_crossing.h"
#include "outline/outline_limits.h"

namespace vm {
namespace {

/// Half a unit in x and in y: pieces this small are decided by their chords' midpoints.
constexpr int64_t kHalfUnit = 0x8000;
/// Two crossings of one segment pair closer than this (|dx| + |dy|, raw 16.16) are one.
constexpr int64_t kSameCrossing = 3;
/// Newton steps on a crossing found by halving, and the distance in units at which they stop.
constexpr int kCrossingRefinementSteps = 16;
constexpr double kCrossingSettled = 1.0 / 1024;
/// A crossing that settles beyond a segment's end but this close to it (raw 16.16: 1/256 unit)
/// lies on the end.
constexpr int64_t kAtSegmentEnd = 0x100;
/// How far beyond its segment's ends, as a parameter, a crossing may wander while it settles.
constexpr double kCrossingParameterSlack = 1.0 / 16;
/// Crossings this close in x and in y (raw 16.16: 1/16 unit) are one crossing found twice.
constexpr int64_t kSameRefinedCrossing = 0x1000;
/// Directions whose angle has a sine below this (about a tenth of a degree) run along one line.
constexpr double kTouchSine = 1.0 / 512;
/// The step along a segment after each crossing found, in units, by attempt.
constexpr std::array<int, kMaxMergeAttempts> kStepUnits = {2, 2, 3, 3, 1, 1, 1};

Fixed Mid(Fixed a, Fixed b) {
    return Fixed::FromRaw(static_cast<int32_t>((int64_t{a.raw()} + b.raw()) >> 1));
}
FixedPoint ChordMid(const FixedCubic& c) { return {Mid(c[0].x, c[3].x), Mid(c[0].y, c[3].y)}; }
int64_t Diff(Fixed a, Fixed b) { return std::llabs(int64_t{a.raw()} - b.raw()); }
bool IsSmall(const FixedCubic& c) {
    return Diff(c[0].x, c[3].x) < kHalfUnit && Diff(c[0].y, c[3].y) < kHalfUnit;
}

bool Search(FixedCubic& a, FixedCubic& b, ParameterInterval& ia, ParameterInterval& ib, int depth) {
    if (!ControlBoxesOverlap(a, b)) return false;
    if ((IsSmall(a) && IsSmall(b)) || depth >= kMaxCrossingSearchDepth) {
        const FixedPoint ma = ChordMid(a), mb = ChordMid(b);
        return Diff(ma.x, mb.x) < kHalfUnit && Diff(ma.y, mb.y) < kHalfUnit;
    }
    FixedCubic ha[2], hb[2];
    SplitCubicAt(kFixedHalf, a, ha[0], ha[1]);
    SplitCubicAt(kFixedHalf, b, hb[0], hb[1]);
    const Fixed ma = Mid(ia.low, ia.high), mb = Mid(ib.low, ib.high);
    const ParameterInterval sa[2] = {{ia.low, ma}, {ma, ia.high}};
    const ParameterInterval sb[2] = {{ib.low, mb}, {mb, ib.high}};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            FixedCubic pa = ha[i], pb = hb[j];
            ParameterInterval qa = sa[i], qb = sb[j];
            if (Search(pa, pb, qa, qb, depth + 1)) {
                a = pa;
                b = pb;
                ia = qa;
                ib = qb;
                return true;
            }
        }
    }
    return false;
}

/// One crossing seen from one contour.
struct CrossingEntry {
    FixedPoint pos;
    /// On the segment; after preparation on what is left of it after earlier crossings.
    Fixed t;
    /// The point that ends the crossed segment; after preparation the inserted crossing point.
    int16_t point = -1;
    /// While searching −(crossing number); after preparation the crossing point on the other
    /// contour.
    int16_t link = 0;
    bool pending = true;
};

/// The crossings of one contour, sorted by (point, t).
struct CrossingTable {
    std::vector<CrossingEntry> entries;

    void Insert(const CrossingEntry& e) {
        const auto at = std::find_if(entries.begin(), entries.end(), [&](const CrossingEntry& x) {
            return x.point > e.point || (x.point == e.point && x.t >= e.t);
        });
        entries.insert(at, e);
    }
    const CrossingEntry* AtPoint(int16_t point) const {
        for (const CrossingEntry& e : entries) {
            if (e.point == point) return &e;
        }
        return nullptr;
    }
};

FixedCubic SegmentEndingAt(const ScratchPath& path, int k) {
    const PathPoint& from = path.points[static_cast<size_t>(path.Prev(k))];
    const PathPoint& to = path.points[static_cast<size_t>(k)];
    return {ToFixedPoint(from.pos), ToFixedPoint(from.out), ToFixedPoint(to.in),
            ToFixedPoint(to.pos)};
}

bool IsStraight(const FixedCubic& c) { return c[0] == c[1] && c[2] == c[3]; }

struct PairRecord {
    CrossingEntry a, b;
};

/// Where a crossing was recorded: at a point of either contour it is known by that point,
/// elsewhere by its position.
struct SeenCrossing {
    FixedPoint at;
    std::optional<FontPoint> point;
};

/// Whether a crossing lies on a point, to within what is one crossing.
bool IsAt(FixedPoint at, FontPoint p) {
    const FixedPoint q = ToFixedPoint(p);
    return Diff(at.x, q.x) < kSameRefinedCrossing && Diff(at.y, q.y) < kSameRefinedCrossing;
}

std::optional<FontPoint> PointAtCrossing(const ScratchPath& path, FixedPoint at) {
    for (const PathPoint& q : path.points) {
        if (IsAt(at, q.pos)) return q.pos;
    }
    return std::nullopt;
}

SeenCrossing SeenAt(const ScratchPath& a, const ScratchPath& b, FixedPoint at) {
    std::optional<FontPoint> point = PointAtCrossing(a, at);
    if (!point) point = PointAtCrossing(b, at);
    return {at, point};
}

bool SameCrossing(const SeenCrossing& p, const SeenCrossing& q) {
    if (p.point || q.point) return p.point == q.point;
    return Diff(p.at.x, q.at.x) < kSameRefinedCrossing &&
           Diff(p.at.y, q.at.y) < kSameRefinedCrossing;
}

double ToUnits(Fixed v) { return double(v.raw()) / kFixedOneRaw; }
Fixed FromUnits(double v) {
    return Fixed::FromRaw(static_cast<int32_t>(std::llround(v * kFixedOneRaw)));
}

/// Where two straight segments meet, worked out exactly on their whole-unit end points: no
/// search, so that a crossing is found once however shallow the angle. Segments along one line
/// give none; where they overlap, the outline switches at the end points of the shared stretch,
/// which the neighbouring segments meet.
bool StraightCrossing(const FixedCubic& a, const FixedCubic& b, int16_t k, int16_t l,
                      PairRecord& record) {
    const auto unit = [](Fixed v) { return int64_t{v.raw()} >> 16; };
    const int64_t ax = unit(a[0].x), ay = unit(a[0].y), bx = unit(b[0].x), by = unit(b[0].y);
    const int64_t dax = unit(a[3].x) - ax, day = unit(a[3].y) - ay;
    const int64_t dbx = unit(b[3].x) - bx, dby = unit(b[3].y) - by;
    const int64_t den = dax * dby - day * dbx;
    if (den == 0) return false;
    const int64_t ex = bx - ax, ey = by - ay;
    int64_t sNum = ex * dby - ey * dbx, tNum = ex * day - ey * dax, d = den;
    if (d < 0) {
        sNum = -sNum;
        tNum = -tNum;
        d = -d;
    }
    if (sNum < 0 || sNum > d || tNum < 0 || tNum > d) return false;
    const double s = double(sNum) / double(d), t = double(tNum) / double(d);
    const FixedPoint at{FromUnits(double(ax) + s * double(dax)),
                        FromUnits(double(ay) + s * double(day))};
    record.a = {at, FromUnits(s), k, 0, true};
    record.b = {at, FromUnits(t), l, 0, true};
    return true;
}

/// A direction away from a crossing, in font units.
struct Ray {
    double x = 0, y = 0;
};

Ray RayBetween(FontPoint from, FontPoint to) {
    return {double(to.x) - double(from.x), double(to.y) - double(from.y)};
}
double Cross(Ray u, Ray v) { return u.x * v.y - u.y * v.x; }
double Dot(Ray u, Ray v) { return u.x * v.x + u.y * v.y; }

/// The ways a path comes into a point (pointing back where it came from) and leaves it.
struct Passage {
    Ray in, out;
};

Passage PassageAtPoint(const ScratchPath& path, int i) {
    const PathPoint& p = path.points[static_cast<size_t>(i)];
    const FontPoint before = path.points[static_cast<size_t>(path.Prev(i))].pos;
    const FontPoint after = path.points[static_cast<size_t>(path.Next(i))].pos;
    return {RayBetween(p.pos, p.in != p.pos ? p.in : before),
            RayBetween(p.pos, p.out != p.pos ? p.out : after)};
}

/// The direction of the segment at parameter t; its chord where the curve stands still. A
/// straight segment runs evenly along its chord, as it is split.
Ray TangentAt(const FixedCubic& c, Fixed t) {
    if (IsStraight(c))
        return {ToUnits(c[3].x) - ToUnits(c[0].x), ToUnits(c[3].y) - ToUnits(c[0].y)};
    const double u = ToUnits(t), v = 1 - u;
    Ray d;
    for (const bool isX : {true, false}) {
        const auto at = [&](int i) { return ToUnits(isX ? c[i].x : c[i].y); };
        const double value =
            v * v * (at(1) - at(0)) + 2 * v * u * (at(2) - at(1)) + u * u * (at(3) - at(2));
        (isX ? d.x : d.y) = value;
    }
    if (d.x == 0 && d.y == 0)
        d = {ToUnits(c[3].x) - ToUnits(c[0].x), ToUnits(c[3].y) - ToUnits(c[0].y)};
    return d;
}

/// The derivative of the segment, as it is parametrised when split.
Ray DerivativeAt(const FixedCubic& c, double u) {
    const Ray d = TangentAt(c, FromUnits(u));
    const double scale = IsStraight(c) ? 1 : 3;
    return {d.x * scale, d.y * scale};
}

struct Point2 {
    double x = 0, y = 0;
};

Point2 PointAt(const FixedCubic& c, double u) {
    if (IsStraight(c)) {
        return {ToUnits(c[0].x) + u * (ToUnits(c[3].x) - ToUnits(c[0].x)),
                ToUnits(c[0].y) + u * (ToUnits(c[3].y) - ToUnits(c[0].y))};
    }
    const double v = 1 - u;
    const double w[4] = {v * v * v, 3 * v * v * u, 3 * v * u * u, u * u * u};
    Point2 p;
    for (int i = 0; i < 4; ++i) {
        p.x += w[i] * ToUnits(c[static_cast<size_t>(i)].x);
        p.y += w[i] * ToUnits(c[static_cast<size_t>(i)].y);
    }
    return p;
}

enum class Refined { Settled, OffSegments, Unsettled };

/// Whether a parameter that settled beyond its segment's ends still puts the crossing on an end.
bool OnSegment(const FixedCubic& c, double u, FixedPoint at) {
    if (u >= 0 && u <= 1) return true;
    const FixedPoint end = u < 0 ? c[0] : c[3];
    return Diff(at.x, end.x) < kAtSegmentEnd && Diff(at.y, end.y) < kAtSegmentEnd;
}

/// Newton steps that pin a crossing found by halving (to within half a unit) down to where the
/// curves really meet, so that one crossing found twice along a shallow meeting comes out at
/// one place. A near miss that the halving took for a crossing settles beyond the segments'
/// ends: it is a crossing of the next segments, found there, or none. The record stays as it
/// was when the steps do not settle.
Refined RefineCrossing(const FixedCubic& sa, const FixedCubic& sb, PairRecord& record) {
    double s = ToUnits(record.a.t), t = ToUnits(record.b.t);
    for (int step = 0; step < kCrossingRefinementSteps; ++step) {
        const Point2 pa = PointAt(sa, s), pb = PointAt(sb, t);
        const double fx = pa.x - pb.x, fy = pa.y - pb.y;
        if (std::abs(fx) < kCrossingSettled && std::abs(fy) < kCrossingSettled) {
            const FixedPoint at{FromUnits(pa.x), FromUnits(pa.y)};
            if (!OnSegment(sa, s, at) || !OnSegment(sb, t, at)) return Refined::OffSegments;
            record.a.pos = record.b.pos = at;
            record.a.t = FromUnits(std::clamp(s, 0.0, 1.0));
            record.b.t = FromUnits(std::clamp(t, 0.0, 1.0));
            return Refined::Settled;
        }
        const Ray da = DerivativeAt(sa, s), db = DerivativeAt(sb, t);
        const double det = -da.x * db.y + da.y * db.x;
        if (det == 0) return Refined::Unsettled;
        s -= (fx * -db.y - fy * -db.x) / det;
        t -= (da.x * fy - da.y * fx) / det;
        if (s < -kCrossingParameterSlack || s > 1 + kCrossingParameterSlack ||
            t < -kCrossingParameterSlack || t > 1 + kCrossingParameterSlack)
            return Refined::Unsettled;
    }
    return Refined::Unsettled;
}

/// Whether the chords of two pieces the halving narrowed down cross: where the steps of a
/// crossing do not settle, the pieces only passed within the search's half unit of each other
/// when their chords miss.
bool ChordsCross(const FixedCubic& a, const FixedCubic& b) {
    const Point2 a0{ToUnits(a[0].x), ToUnits(a[0].y)}, a1{ToUnits(a[3].x), ToUnits(a[3].y)};
    const Point2 b0{ToUnits(b[0].x), ToUnits(b[0].y)}, b1{ToUnits(b[3].x), ToUnits(b[3].y)};
    const Ray da{a1.x - a0.x, a1.y - a0.y}, db{b1.x - b0.x, b1.y - b0.y},
        e{b0.x - a0.x, b0.y - a0.y};
    const double den = Cross(da, db);
    if (den == 0) return false;
    const double s = Cross(e, db) / den, t = Cross(e, da) / den;
    return s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

/// How the path passes through a crossing on the segment ending at point k: through a point of
/// its own when the crossing lies on one, else straight along the segment. A crossing of two
/// straight segments is `exact` and lies on a point only when it is there: a line that passes a
/// fraction of a unit from a corner cuts the corner off, crossing both of its sides, and each
/// of the two must be judged on its side for the pair to agree.
Passage PassageAt(const ScratchPath& path, int k, const FixedCubic& segment, const CrossingEntry& e,
                  bool exact) {
    const auto at = [&](int i) {
        const FontPoint p = path.points[static_cast<size_t>(i)].pos;
        return exact ? e.pos.x == Fixed::FromInt(p.x) && e.pos.y == Fixed::FromInt(p.y)
                     : IsAt(e.pos, p);
    };
    const int start = path.Prev(k);
    if (at(start)) return PassageAtPoint(path, start);
    if (at(k)) return PassageAtPoint(path, k);
    const Ray d = TangentAt(segment, e.t);
    return {{-d.x, -d.y}, d};
}

/// Whether two directions run along one line, to within kTouchSine.
bool RunAlong(Ray u, Ray v) {
    return std::abs(Cross(u, v)) <= kTouchSine * std::hypot(u.x, u.y) * std::hypot(v.x, v.y);
}

/// The passage of a crossing on the segment ending at point k that may be a touch at one of the
/// path's own points. Where a curve
/// touches the other contour at its point, the touch is found from the segments on both sides
/// and may settle a fraction of a unit along the shared tangent, off the point; the tangent
/// there says nothing of the side the curve goes on to. Such a meeting is judged at the point
/// it rounds onto, as the one found on the point is, so that both findings agree.
Passage TouchPassage(const ScratchPath& path, int k, const CrossingEntry& e, const Passage& passage,
                     const Passage& other) {
    if (!RunAlong(passage.out, other.out)) return passage;
    const FontPoint rounded = RoundFixedPoint(e.pos);
    for (const int end : {path.Prev(k), k}) {
        if (path.points[static_cast<size_t>(end)].pos == rounded) return PassageAtPoint(path, end);
    }
    return passage;
}

/// Whether a ray leaves on the side of a's passage swept from its way out to its way in. A ray
/// along a's own way counts as on that side, as if b lay a hair to that side of a: where the
/// contours share a stretch, they then cross at one end of it at most.
bool OnFirstSide(const Passage& a, Ray v) {
    const auto along = [&](Ray w) { return Cross(v, w) == 0 && Dot(v, w) > 0; };
    if (along(a.out) || along(a.in)) return true;
    const auto angle = [&](Ray w) {
        const double turn = std::atan2(Cross(a.out, w), Dot(a.out, w));
        return turn <= 0 ? turn + 2 * M_PI : turn;
    };
    return angle(v) < angle(a.in);
}

/// True when b passes from one side of a to the other there, rather than touching it.
bool PassesAcross(const Passage& a, const Passage& b) {
    return OnFirstSide(a, b.in) != OnFirstSide(a, b.out);
}

/// The step after a crossing, as a parameter: about `units` along the segment's chord, and
/// never 0, so that the search along a segment always moves on.
Fixed ParameterStep(const FixedCubic& c, int units) {
    const int64_t length =
        std::max<int64_t>(kFixedOneRaw, Diff(c[3].x, c[0].x) + Diff(c[3].y, c[0].y));
    const int64_t step = (int64_t{units} * kFixedOneRaw * kFixedOneRaw + length / 2) / length;
    return Fixed::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(step, 1, kFixedOneRaw)));
}

/// The crossings of segment `sa` (ending at point k of a) with `sb` (ending at l of b), at most
/// kMaxCrossingsPerSegmentPair; none is a count of that many.
int SearchSegmentPair(const FixedCubic& sa, const FixedCubic& sb, int16_t k, int16_t l, Fixed step,
                      std::array<PairRecord, kMaxCrossingsPerSegmentPair>& found) {
    ParameterInterval ia, ib;
    FixedCubic pa = sa, pb = sb;
    int n = 0;
    while (n < kMaxCrossingsPerSegmentPair && Search(pa, pb, ia, ib, 0)) {
        PairRecord& r = found[static_cast<size_t>(n)];
        r.a = {ChordMid(pa), Mid(ia.low, ia.high), k, 0, true};
        r.b = {ChordMid(pb), Mid(ib.low, ib.high), l, 0, true};
        const Fixed foundAt = r.a.t;
        const Refined refined = RefineCrossing(sa, sb, r);
        const int64_t nextLow = int64_t{std::max(foundAt, r.a.t).raw()} + step.raw();
        if (refined == Refined::OffSegments ||
            (refined == Refined::Unsettled && !ChordsCross(pa, pb))) {
            --n;
        } else if (n > 0) {
            CrossingEntry& before = found[static_cast<size_t>(n - 1)].a;
            if (Diff(before.pos.x, r.a.pos.x) < kSameRefinedCrossing &&
                Diff(before.pos.y, r.a.pos.y) < kSameRefinedCrossing) {
                // Where curves meet at a shallow angle they stay within the search's half unit
                // for a long way, and the same crossing is found again further on.
                --n;
            } else if (Diff(before.pos.x, r.a.pos.x) + Diff(before.pos.y, r.a.pos.y) <
                       kSameCrossing) {
                before.pos = {Fixed::FromRaw(static_cast<int32_t>(
                                  (int64_t{before.pos.x.raw()} + r.a.pos.x.raw()) / 2)),
                              Fixed::FromRaw(static_cast<int32_t>(
                                  (int64_t{before.pos.y.raw()} + r.a.pos.y.raw()) / 2))};
                --n;
            }
        }
        ++n;
        if (nextLow > kFixedOneRaw) break;
        ia = {Fixed::FromRaw(static_cast<int32_t>(nextLow)), kFixedOne};
        ib = {};
        FixedCubic unused;
        SplitCubicAt(ia.low, sa, unused, pa);
        pb = sb;
    }
    return n;
}

/// Finds and records the crossings of a with b; the number of crossings.
int FindCrossings(const ScratchPath& a, const ScratchPath& b, int units, CrossingTable& ta,
                  CrossingTable& tb) {
    int count = 0;
    std::vector<SeenCrossing> recorded;
    for (int k = 0; k < a.size(); ++k) {
        const FixedCubic sa = SegmentEndingAt(a, k);
        const Fixed step = ParameterStep(sa, units);
        for (int l = 0; l < b.size(); ++l) {
            const FixedCubic sb = SegmentEndingAt(b, l);
            std::array<PairRecord, kMaxCrossingsPerSegmentPair> found;
            int n = 0;
            if (IsStraight(sa) && IsStraight(sb)) {
                n = StraightCrossing(sa, sb, static_cast<int16_t>(k), static_cast<int16_t>(l),
                                     found[0]);
            } else {
                n = SearchSegmentPair(sa, sb, static_cast<int16_t>(k), static_cast<int16_t>(l),
                                      step, found);
                // So many crossings of one pair means the segments run along each other.
                if (n == kMaxCrossingsPerSegmentPair) break;
            }
            for (int i = n - 1; i >= 0; --i) {
                PairRecord& r = found[static_cast<size_t>(i)];
                // Where b only touches a, the outline goes on along each contour.
                const bool exact = IsStraight(sa) && IsStraight(sb);
                const Passage pa = PassageAt(a, k, sa, r.a, exact),
                              pb = PassageAt(b, l, sb, r.b, exact);
                if (!PassesAcross(TouchPassage(a, k, r.a, pa, pb), TouchPassage(b, l, r.b, pb, pa)))
                    continue;
                // A crossing at a point where segments meet is found from both of them (and at
                // the end of a's segment also from the next one): it is recorded once.
                const SeenCrossing atA = SeenAt(a, b, r.a.pos), atB = SeenAt(a, b, r.b.pos);
                if (std::ranges::any_of(recorded, [&](const SeenCrossing& p) {
                        return SameCrossing(p, atA) || SameCrossing(p, atB);
                    }))
                    continue;
                recorded.push_back(atA);
                recorded.push_back(atB);
                if (++count >= kCrossingTableSize) Failure(Message::CannotRemoveOverlap);
                r.a.link = r.b.link = static_cast<int16_t>(-count);
                ta.Insert(r.a);
                tb.Insert(r.b);
            }
        }
    }
    return count;
}

void ReparameterizeCrossings(CrossingTable& table) {
    Fixed previousT;
    int16_t previousPoint = -1;
    for (size_t i = 0; i < table.entries.size(); ++i) {
        CrossingEntry& e = table.entries[i];
        const Fixed t = e.t;
        if (i > 0 && e.point == previousPoint) {
            const Fixed rest = kFixedOne - previousT;
            // What is left of the segment after a crossing at its very end is nothing.
            e.t = rest.raw() <= 0
                      ? Fixed()
                      : std::clamp(FixedDivide(t - previousT, rest), Fixed(), kFixedOne);
        }
        previousT = t;
        previousPoint = e.point;
    }
    for (size_t i = 0; i < table.entries.size(); ++i) {
        table.entries[i].point = static_cast<int16_t>(table.entries[i].point + i);
    }
}

void LinkCrossingTables(CrossingTable& ta, CrossingTable& tb) {
    for (CrossingEntry& ea : ta.entries) {
        for (CrossingEntry& eb : tb.entries) {
            if (eb.link != ea.link || eb.link >= 0 || ea.link >= 0) continue;
            ea.link = eb.point;
            eb.link = ea.point;
            break;
        }
    }
}

void InsertCrossingPoints(ScratchPath& path, const CrossingTable& table) {
    for (const CrossingEntry& e : table.entries) {
        const int index = e.point;
        const FixedCubic segment = SegmentEndingAt(path, index);
        const size_t before = static_cast<size_t>(path.Prev(index));
        FixedCubic first, second;
        SplitCubicAt(e.t, segment, first, second);
        path.points[before].out = RoundFixedPoint(first[1]);
        PathPoint crossing{};
        crossing.type = PointType::Corner;
        crossing.flags = PointFlag::Selected;  // the walk's crossing mark
        crossing.in = RoundFixedPoint(first[2]);
        crossing.pos = RoundFixedPoint(first[3]);
        crossing.out = RoundFixedPoint(second[1]);
        path.points[static_cast<size_t>(index)].in = RoundFixedPoint(second[2]);
        path.points.insert(path.points.begin() + index, crossing);
    }
}

/// The walk that passes from one contour to the other at each crossing.
class MergeWalker {
public:
    MergeWalker(std::array<ScratchPath, 2>& paths, std::array<CrossingTable, 2>& tables)
        : paths_(paths), tables_(tables) {}

    /// The contours of the walk, in the order they close.
    std::vector<ScratchPath> Run();

private:
    bool StartContour();
    void SwitchAtCrossing(CrossingEntry& entry);
    void Advance();
    const PathPoint& PointOf(int side, int index) const {
        return paths_[static_cast<size_t>(side)].points[static_cast<size_t>(index)];
    }

    std::array<ScratchPath, 2>& paths_;
    std::array<CrossingTable, 2>& tables_;
    PathPoint point_{};
    int side_ = 0;
    int current_ = -1;
};

std::vector<ScratchPath> MergeWalker::Run() {
    std::vector<ScratchPath> contours;
    // Each step passes one point; a walk of more steps than every point of both contours
    // passed once per crossing has lost its way.
    const size_t points = paths_[0].points.size() + paths_[1].points.size();
    const size_t limit = (points + 2) * (tables_[0].entries.size() + 2);
    for (size_t steps = 0;; ++steps) {
        if (steps > limit) Failure(Message::CannotRemoveOverlap);
        if (current_ < 0) {
            if (!contours.empty()) RemoveDuplicatePoints(contours.back());
            if (!StartContour()) break;
            contours.push_back(ScratchPath{{}, true});
        }
        contours.back().points.push_back(point_);
        Advance();
    }
    return contours;
}

bool MergeWalker::StartContour() {
    for (CrossingEntry& e : tables_[static_cast<size_t>(side_)].entries) {
        if (!e.pending) continue;
        SwitchAtCrossing(e);
        return true;
    }
    return false;
}

void MergeWalker::SwitchAtCrossing(CrossingEntry& entry) {
    entry.pending = false;
    const PathPoint q = PointOf(side_, entry.point);
    side_ ^= 1;
    const PathPoint r = PointOf(side_, entry.link);
    current_ = entry.link;
    point_ = PathPoint{};
    point_.type = PointType::Corner;
    point_.in = q.in;
    point_.out = r.out;
    const auto average = [](int16_t u, int16_t v) {
        return u == v ? u : static_cast<int16_t>((int32_t{u} + v) / 2);
    };
    point_.pos = {average(q.pos.x, r.pos.x), average(q.pos.y, r.pos.y)};
}

void MergeWalker::Advance() {
    const ScratchPath& path = paths_[static_cast<size_t>(side_)];
    current_ = current_ + 1 >= path.size() ? 0 : current_ + 1;
    const PathPoint& p = PointOf(side_, current_);
    if (!p.flags.has(PointFlag::Selected)) {
        point_ = p;
        return;
    }
    CrossingTable& table = tables_[static_cast<size_t>(side_)];
    for (CrossingEntry& e : table.entries) {
        if (e.point != current_) continue;
        if (e.pending) {
            SwitchAtCrossing(e);
        } else {
            current_ = -1;
        }
        return;
    }
    // A marked point that is no crossing: the walker's point is emitted again and later
    // removed as a duplicate.
}

}  // namespace

bool FindFirstCrossing(FixedCubic& a, FixedCubic& b, ParameterInterval& ia, ParameterInterval& ib) {
    return Search(a, b, ia, ib, 0);
}

bool RemoveDuplicatePoints(ScratchPath& path) {
    std::vector<PathPoint>& pts = path.points;
    const int start = path.closed ? path.size() - 1 : path.size() - 2;
    for (int i = start; i >= 0 && pts.size() > 1; --i) {
        if (i >= path.size()) continue;
        const int next = path.Next(i);
        if (next < 0 || next == i ||
            pts[static_cast<size_t>(next)].pos != pts[static_cast<size_t>(i)].pos)
            continue;
        pts[static_cast<size_t>(next)].in = pts[static_cast<size_t>(i)].in;
        pts.erase(pts.begin() + i);
    }
    return pts.size() > 1;
}

bool RemoveDuplicatePoints(MemHandle path) {
    ScratchPath scratch = ReadScratchPath(path);
    const size_t before = scratch.points.size();
    const bool kept = RemoveDuplicatePoints(scratch);
    if (scratch.points.size() != before) WriteScratchPath(path, scratch);
    return kept;
}

bool MergeContourPair(uint16_t a, uint16_t b, CharHandle ch) {
    std::array<ScratchPath, 2> paths = {ReadScratchPath(CharElement(ch, a)),
                                        ReadScratchPath(CharElement(ch, b))};
    // The walk reads the selection bit as the crossing mark, so no other point may carry it: a
    // selected point taken for a crossing would be dropped from the outline.
    for (ScratchPath& path : paths) {
        for (PathPoint& p : path.points) p.flags.clear(PointFlag::Selected);
    }
    std::array<CrossingTable, 2> tables;
    for (int attempt = 0;; ++attempt) {
        tables = {};
        const int count = FindCrossings(
            paths[0], paths[1], kStepUnits[static_cast<size_t>(attempt)], tables[0], tables[1]);
        if (tables[0].entries.empty()) return false;
        if (count % 2 == 0) break;
        if (attempt + 1 >= kMaxMergeAttempts) Failure(Message::CannotRemoveOverlap);
        std::swap(paths[0], paths[1]);
        std::swap(a, b);
    }
    for (CrossingTable& table : tables) ReparameterizeCrossings(table);
    LinkCrossingTables(tables[0], tables[1]);
    InsertCrossingPoints(paths[0], tables[0]);
    InsertCrossingPoints(paths[1], tables[1]);

    std::vector<ScratchPath> contours = MergeWalker(paths, tables).Run();
    for (size_t i = 0; i < 2; ++i) {
        for (PathPoint& p : paths[i].points) p.flags.clear(PointFlag::Selected);
    }
    WriteScratchPath(CharElement(ch, a), paths[0]);
    WriteScratchPath(CharElement(ch, b), paths[1]);
    for (const ScratchPath& contour : contours) AppendScratchPath(ch, contour);
    return true;
}

}  // namespace vm
