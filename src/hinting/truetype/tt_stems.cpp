// Finding the stems of one glyph for its TrueType program.
#include "hinting/truetype/tt_stems.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <span>

#include "fontdb/font.h"
#include "hinting/truetype/truetype_hinting.h"

namespace vm {

namespace {

// Finds the stems of one glyph as pairs of edges, from its straight segments and its marked
// extremes. FindStems first records gaps and terminal faces, then pairs opposed edges, splits
// serifs, marks a centred stem with its side spaces, drops what is too wide, adds marks for
// extremes left without an edge, and sorts. The candidates meet in AddStem, which merges equal
// edges and keeps to the list's limit. Outline y grows downwards and stem edges grow upwards, so y
// is negated on the way. This em is the least from which the thresholds are taken.
constexpr int16_t kLeastHintingEm = 1000;
/// A stem is centred when its side spaces differ by no more than this share of the left one.
constexpr int32_t kCentredSidesPercent = 6;
/// Terminal faces across y need their neighbours this far above or below them.
constexpr int kTerminalFaceLeave = 4;

// Multiplies in 32 bits and cuts the fraction off: 1 percent of 2048 is 20.
int16_t Percent(int16_t em, int p) { return static_cast<int16_t>(int32_t{em} * p / 100); }

// Needed wherever a y is negated, since -32768 has no 16-bit opposite; it becomes 32767.
int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

int16_t Abs16(int32_t v) { return Clamp16(v < 0 ? -v : v); }

bool Within(int16_t v, int16_t lo, int16_t hi) { return v >= lo && v <= hi; }

// A record's first edge need not be the smaller one, so comparisons of position go through Lower
// and Upper.
int16_t Lower(const StemRecord& s) { return std::min(s.first, s.second); }
int16_t Upper(const StemRecord& s) { return std::max(s.first, s.second); }

bool HasEdge(const std::vector<StemRecord>& list, int16_t v) {
    return std::any_of(list.begin(), list.end(),
                       [&](const StemRecord& s) { return s.first == v || s.second == v; });
}

/// The two edge values in record order: ascending in simplified mode, otherwise the one farther
/// from the centre first (the second value on a tie).
std::pair<int16_t, int16_t> OrderEdges(int16_t v1, int16_t v2, int16_t centre, bool simplified) {
    if (simplified) return {std::min(v1, v2), std::max(v1, v2)};
    const int32_t d1 = std::abs(int32_t{v1} - centre);
    const int32_t d2 = std::abs(int32_t{v2} - centre);
    // With the centre at 250, edges 100 and 180 lie 150 and 70 away and stay as 100, 180. Edges
    // 200 and 300 tie and come out as 300, 200.
    if (d1 > d2) return {v1, v2};
    return {v2, v1};
}

StemRecord MakeStem(int16_t first, int16_t second, StemKind kind) {
    return {first, second, Abs16(int32_t{second} - first), kind};
}

void AddStem(std::vector<StemRecord>& list, size_t limit, const StemRecord& record, bool force) {
    for (StemRecord& existing : list) {
        // Two records with the same edges are one stem, whichever edge comes first.
        if (Lower(existing) != Lower(record) || Upper(existing) != Upper(record)) continue;
        // The order of the StemKind values is a ranking: the lower kind replaces the higher one,
        // and an equal kind leaves the entry as it was. Force skips this ranking.
        if (force || record.kind < existing.kind) existing = record;
        return;
    }
    // A full list drops the new record, forced or not, so stems added earlier have precedence.
    if (list.size() < limit) list.push_back(record);
}

bool Is(const StemRecord& s, std::initializer_list<StemKind> kinds) {
    return std::find(kinds.begin(), kinds.end(), s.kind) != kinds.end();
}

struct Context {
    // Refers to the thresholds held by FindStems and must not outlive them.
    const StemThresholds& t;
    bool simplified;
    int16_t centreX;
    int16_t centreY;  // font-database y
    IntRect box;
};

// --- Gaps and terminal faces -------------------------------------------------------------

void AddGapStems(const SegmentList& vertical, const Context& c, TTStemSet& stems) {
    for (size_t i = 0; i < vertical.size(); ++i) {
        for (size_t j = i + 1; j < vertical.size(); ++j) {
            const TTSegment& si = vertical[i];
            const TTSegment& sj = vertical[j];
            // Looks for two segments on one vertical line, running the same way, with an opening
            // between them. The opening is measured along y and so becomes a horizontal stem.
            if (si.start.x != sj.start.x) continue;
            const int32_t ai = -si.start.y, bi = -si.end.y;
            const int32_t aj = -sj.start.y, bj = -sj.end.y;
            if ((ai - bi < 0) != (aj - bj < 0)) continue;
            // Measures between the nearer ends. At an em of 1000, segments 0 to 300 and 380 to 700
            // compare 700 with 80, giving a gap from 300 to 380, which lies within the permitted
            // 10 to 150.
            int32_t v1 = bi, v2 = aj;
            if (std::abs(ai - bj) < std::abs(bi - aj)) v1 = ai, v2 = bj;
            const int32_t gap = std::abs(v1 - v2);
            if (gap < c.t.shortEdge || gap > c.t.longEdge) continue;
            const auto [first, second] =
                OrderEdges(Clamp16(v1), Clamp16(v2), Clamp16(-int32_t{c.centreY}), c.simplified);
            AddHorizontalStem(MakeStem(first, second, StemKind::GapStem), stems, false);
        }
    }
}

/// Where the contour meets and leaves the segment, found as two consecutive marked points.
struct FaceNeighbours {
    // The control point next to the face when the contour curves there, otherwise the neighbouring
    // point.
    FontPoint arrival;
    FontPoint departure;
};

std::optional<FaceNeighbours> FindFace(CharHandle copy, const TTSegment& s) {
    for (uint16_t e = 0; e < copy->elementCount; ++e) {
        const MemHandle path = CharElement(copy, e);
        if (!IsPathElement(path)) continue;
        // Nothing below allocates, so the points stay where they are.
        const std::span<const PathPoint> points = PathPoints(path);
        const auto count = static_cast<int16_t>(points.size());
        for (int16_t k = 0; k < count; ++k) {
            const int16_t next = NextPointIndex(path, k);
            // No next point means the end of an open contour.
            if (next < 0) break;
            const PathPoint& a = points[static_cast<size_t>(k)];
            const PathPoint& b = points[static_cast<size_t>(next)];
            if (!(a.flags.bits() & kStraightEndMark) || !(b.flags.bits() & kStraightEndMark))
                continue;
            // The ends are compared as integer points and in contour direction, so a face stored
            // the other way round is not matched.
            if (ToIntPoint(a.pos) != s.start || ToIntPoint(b.pos) != s.end) continue;
            const int16_t prev = PrevPointIndex(path, k);
            const int16_t after = NextPointIndex(path, next);
            // Starts from the face's own ends. Where no neighbour exists the value stays there,
            // and the tests for a terminal face then fail.
            FaceNeighbours n{a.pos, b.pos};
            if (a.in != a.pos)
                n.arrival = a.in;
            else if (prev >= 0)
                n.arrival = points[static_cast<size_t>(prev)].pos;
            if (b.out != b.pos)
                n.departure = b.out;
            else if (after >= 0)
                n.departure = points[static_cast<size_t>(after)].pos;
            return n;
        }
    }
    return std::nullopt;
}

bool IsTerminalVerticalSegment(CharHandle copy, const TTSegment& s, const StemThresholds& t) {
    const int16_t height = Abs16(int32_t{s.start.y} - s.end.y);
    if (std::abs(s.start.x - s.end.x) > 1 || height < t.shortEdge || height > t.longEdge)
        return false;
    const std::optional<FaceNeighbours> n = FindFace(copy, s);
    // The contour has to leave the line at both ends; a neighbour straight above or below means
    // that the edge continues.
    return n && n->arrival.x != s.start.x && n->departure.x != s.end.x;
}

bool IsTerminalHorizontalSegment(CharHandle copy, const TTSegment& s, const StemThresholds& t) {
    const int16_t length = Abs16(int32_t{s.start.x} - s.end.x);
    if (s.start.y != s.end.y || length < t.shortEdge || length > t.longEdge) return false;
    const std::optional<FaceNeighbours> n = FindFace(copy, s);
    return n && std::abs(n->arrival.y - s.start.y) >= kTerminalFaceLeave &&
           std::abs(n->departure.y - s.end.y) >= kTerminalFaceLeave;
}

// The length of a terminal face is the thickness of the stroke that ends there, so a vertical face
// from 300 to 380 yields a horizontal stem of width 80, and a horizontal face yields a vertical
// stem. Edges are ordered by distance from the centre here even in simplified mode.
void AddTerminalStems(CharHandle copy, const FeatureLists& lists, const Context& c,
                      TTStemSet& stems) {
    for (const TTSegment& s : lists.vertical) {
        if (!IsTerminalVerticalSegment(copy, s, c.t)) continue;
        const auto [first, second] =
            OrderEdges(Clamp16(-int32_t{s.start.y}), Clamp16(-int32_t{s.end.y}),
                       Clamp16(-int32_t{c.centreY}), false);
        AddHorizontalStem(MakeStem(first, second, StemKind::TerminalStem), stems, false);
    }
    for (const TTSegment& s : lists.horizontal) {
        if (!IsTerminalHorizontalSegment(copy, s, c.t)) continue;
        const auto [first, second] = OrderEdges(s.start.x, s.end.x, c.centreX, false);
        AddVerticalStem(MakeStem(first, second, StemKind::TerminalStem), stems, false);
    }
}

// --- Tangents at extremes ----------------------------------------------------------------

bool IsSegmentEnd(const SegmentList& list, IntPoint p) {
    return std::any_of(list.begin(), list.end(),
                       [&](const TTSegment& s) { return s.start == p || s.end == p; });
}

void AddExtremumTangents(CharHandle copy, SegmentList& horizontal, SegmentList& vertical) {
    for (uint16_t e = 0; e < copy->elementCount; ++e) {
        const MemHandle path = CharElement(copy, e);
        if (!IsPathElement(path)) continue;
        const size_t count = PathPointCount(path);
        for (size_t i = 0; i < count; ++i) {
            const std::span<PathPoint> points = PathPoints(path);
            const PathPoint p = points[i];
            // The neighbours wrap round, so the first and the last point count as adjacent.
            const FontPoint prev = points[i == 0 ? count - 1 : i - 1].pos;
            const FontPoint next = points[i + 1 == count ? 0 : i + 1].pos;
            const int16_t x = p.pos.x, y = p.pos.y;
            if (p.flags.bits() & kXExtremeMark) {
                // Runs from the incoming to the outgoing control point, which gives a curve's
                // extreme an edge that can be paired like a straight one.
                TTSegment tangent{{x, p.in.y}, {x, p.out.y}};
                // An extreme that already ends a listed segment, or a tangent added earlier, gets
                // no second edge.
                if (!IsSegmentEnd(vertical, tangent.start) &&
                    !IsSegmentEnd(vertical, tangent.end)) {
                    // Equal control heights leave no length and thus no direction, yet pairing
                    // needs one. The tangent becomes two units long and takes its direction from
                    // the next point, or from the previous one when the next is level.
                    if (p.in.y == p.out.y) {
                        const bool upwards = next.y < y || (next.y == y && prev.y > y);
                        // Above means a smaller y: for y = -500 an upward tangent runs from -499
                        // to -501.
                        const auto above = Clamp16(int32_t{y} - 1), below = Clamp16(int32_t{y} + 1);
                        tangent = upwards ? TTSegment{{x, below}, {x, above}}
                                          : TTSegment{{x, above}, {x, below}};
                    }
                    vertical.push_back(tangent);
                }
            }
            if (p.flags.bits() & kYExtremeMark) {
                TTSegment tangent{{p.in.x, y}, {p.out.x, y}};
                if (!IsSegmentEnd(horizontal, tangent.start) &&
                    !IsSegmentEnd(horizontal, tangent.end)) {
                    if (p.in.x == p.out.x) {
                        const bool rightwards = next.x > x || (next.x == x && prev.x < x);
                        const auto left = Clamp16(int32_t{x} - 1), right = Clamp16(int32_t{x} + 1);
                        tangent = rightwards ? TTSegment{{left, y}, {right, y}}
                                             : TTSegment{{right, y}, {left, y}};
                    }
                    horizontal.push_back(tangent);
                }
            }
        }
    }
}

// --- Pairing -----------------------------------------------------------------------------

/// The four end combinations of a pair, all of the record's kind; the segment that supplies the
/// record's first edge comes first.
template <class Coordinate, class Add>
void AddEndCombinations(const TTSegment& i, const TTSegment& j, const StemRecord& r,
                        Coordinate coord, Add add) {
    // The coordinate function must yield the same values as the record's edges, hence the negated
    // y that PairAll passes for horizontal edges.
    const bool iFirst = coord(i.start) == r.first || coord(i.end) == r.first;
    const TTSegment& a = iFirst ? i : j;
    const TTSegment& b = iFirst ? j : i;
    // Slightly slanted edges with x 100 and 102 against 180 and 181 give four different stems. For
    // two upright edges all four are equal, and AddStem keeps one.
    for (const IntPoint& pa : {a.start, a.end})
        for (const IntPoint& pb : {b.start, b.end}) add(MakeStem(coord(pa), coord(pb), r.kind));
}

void PairAll(const SegmentList& list, const Context& c, bool vertical, TTStemSet& stems) {
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (vertical) {
                const std::optional<StemRecord> r =
                    PairVerticalSegments(list[i], list[j], c.centreX, c.t, c.simplified);
                if (!r) continue;
                AddEndCombinations(
                    list[i], list[j], *r, [](IntPoint p) { return p.x; },
                    [&](const StemRecord& s) { AddVerticalStem(s, stems, false); });
            } else {
                const std::optional<StemRecord> r =
                    PairHorizontalSegments(list[i], list[j], c.centreY, c.t, c.simplified);
                if (!r) continue;
                AddEndCombinations(
                    list[i], list[j], *r, [](IntPoint p) { return Clamp16(-int32_t{p.y}); },
                    [&](const StemRecord& s) { AddHorizontalStem(s, stems, false); });
            }
        }
    }
}

// --- Serifs, side spaces, pruning --------------------------------------------------------

void SplitSerifStems(std::vector<StemRecord>& list, bool vertical, const StemThresholds& t,
                     TTStemSet& stems) {
    const auto add = [&](const StemRecord& r) {
        vertical ? AddVerticalStem(r, stems, false) : AddHorizontalStem(r, stems, false);
    };
    // Repeats until a pass changes nothing. This ends, because each split removes a black or
    // terminal stem and adds SerifPart records alone.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t s = 0; s < list.size(); ++s) {
            // Copied, as is the outer stem below, because the list is the one that the additions
            // and the erasure change.
            const StemRecord inner = list[s];
            if (inner.kind != StemKind::BlackStem || inner.width > t.wide) continue;
            for (size_t k = 0; k < list.size(); ++k) {
                if (k == s) continue;
                const StemRecord outer = list[k];
                // Across y, an outer stem less than twice as thick as the inner one is not taken
                // for a serif.
                const bool kindFits = vertical
                                          ? Is(outer, {StemKind::BlackStem, StemKind::TerminalStem})
                                          : outer.kind == StemKind::BlackStem &&
                                                int32_t{outer.width} >= 2 * int32_t{inner.width};
                if (!kindFits || outer.width < t.serifOuter) continue;
                if (Lower(inner) <= Lower(outer) || Upper(inner) >= Upper(outer)) continue;
                // This is twice the distance between the two centres. An inner stem 200 to 280 in
                // an outer one 150 to 330 gives 130 - 130 = 0; at an em of 1000 the limit of 20
                // allows centres 10 units apart.
                const int32_t offCentre =
                    (int32_t{Upper(inner)} - Lower(outer)) - (int32_t{Upper(outer)} - Lower(inner));
                if (std::abs(offCentre) > t.centring) continue;
                // The entry that moves into k's place is passed over in this pass.
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
                // The outer stem is replaced by its two overhangs, in the example 280 to 330 and
                // 200 to 150, each 50 wide.
                add(MakeStem(Upper(inner), Upper(outer), StemKind::SerifPart));
                add(MakeStem(Lower(inner), Lower(outer), StemKind::SerifPart));
                changed = true;
            }
        }
    }
}

void AddCenteredStemSpaces(const Context& c, TTStemSet& stems) {
    const int16_t left = c.box.left, right = c.box.right;
    const int32_t w = int32_t{right} - left;
    // Also returns for a glyph without valid bounds, whose box is all zeros.
    if (left >= right || w < c.t.sideMinimum) return;
    for (StemRecord& s : stems.vertical) {
        if (s.kind != StemKind::BlackStem || s.width > c.t.wide || s.width > w / 2) continue;
        const int32_t dL = int32_t{Lower(s)} - left;
        const int32_t dR = int32_t{right} - Upper(s);
        // In a box from 0 to 500, a stem from 205 to 285 leaves 205 and 215. The difference of 10
        // is within 205 * 6 / 100 = 12, so the stem counts as centred.
        if (std::abs(dL - dR) > dL * kCentredSidesPercent / 100) continue;
        s = {Lower(s), Upper(s), s.width, StemKind::CenteredStem};
        // A copy, because adding to the list may reallocate it and leave s dangling. For the same
        // reason the loop is left after the first match.
        const StemRecord stem = s;
        // Forced, so that an existing stem with these edges becomes a side space whatever its
        // kind.
        AddVerticalStem({stem.first, left, Clamp16(dL), StemKind::SideSpace}, stems, true);
        AddVerticalStem({stem.second, right, Clamp16(dR), StemKind::SideSpace}, stems, true);
        return;
    }
}

void PruneWideStems(std::vector<StemRecord>& list, const StemThresholds& t) {
    std::erase_if(list, [&](const StemRecord& s) {
        // At an em of 1000 the limits are 200 for these kinds and 100 for gaps. Serif parts,
        // centred stems and side spaces stay at whatever width they have.
        if (Is(s, {StemKind::BlackStem, StemKind::TerminalStem, StemKind::CounterStem}))
            return s.width > t.wide;
        return s.kind == StemKind::GapStem && s.width > t.narrow;
    });
}

// --- Extremes ----------------------------------------------------------------------------

/// The narrowest stem of the kinds whose edges enclose v.
const StemRecord* NarrowestEnclosing(const std::vector<StemRecord>& list, int16_t v,
                                     std::initializer_list<StemKind> kinds) {
    const StemRecord* best = nullptr;
    for (const StemRecord& s : list) {
        // A value on the edge itself counts as enclosed.
        if (!Is(s, kinds) || !Within(v, Lower(s), Upper(s))) continue;
        // Of equally narrow stems the first in the list is kept. The pointer is valid until the
        // list next changes.
        if (!best || s.width < best->width) best = &s;
    }
    return best;
}

void AddExtremumStems(const FeatureLists& lists, const Context& c, TTStemSet& stems) {
    const int16_t probeCentre = static_cast<int16_t>((int32_t{c.box.top} + c.box.bottom) / 2);
    for (const ExtremumEntry& e : lists.yExtrema) {
        const int16_t h = Clamp16(-int32_t{e.y});
        // A height that already is a stem's edge needs no mark of its own.
        if (HasEdge(stems.horizontal, h)) continue;
        const TTSegment baseline{{c.box.left, 0}, {c.box.right, 0}};
        // Runs from right to left, against the baseline segment, because PairEdges refuses edges
        // of the same direction.
        const TTSegment probe{{Clamp16(int32_t{e.x} + c.t.tangent), e.y},
                              {Clamp16(int32_t{e.x} - c.t.tangent), e.y}};
        const std::optional<StemRecord> r =
            PairHorizontalSegments(baseline, probe, probeCentre, c.t, c.simplified);
        // At an em of 1000 without simplified mode, a height of 700 is too far from the baseline
        // to pair and gets a HeightMark, 150 becomes a stem from the baseline, and 300 pairs but
        // exceeds the wide limit of 200, so nothing is added.
        if (!r)
            AddHorizontalStem({h, h, h, StemKind::HeightMark}, stems, false);
        else if (r->width <= c.t.wide)
            AddHorizontalStem(MakeStem(0, h, StemKind::BaselineStem), stems, false);
    }
    for (const ExtremumEntry& e : lists.yExtrema) {
        if (!(e.kind & kSharpY) || HasEdge(stems.vertical, e.x)) continue;
        const StemRecord* s = NarrowestEnclosing(stems.vertical, e.x,
                                                 {StemKind::CenteredStem, StemKind::BlackStem,
                                                  StemKind::TerminalStem, StemKind::GapStem});
        if (!s) continue;
        // In a VertexMark the width field holds the enclosing stem's lower edge and not a width.
        // The record is complete before the list is touched, as s points into that list.
        const StemRecord mark{e.x, Upper(*s), Lower(*s), StemKind::VertexMark};
        AddVerticalStem(mark, stems, false);
    }
    for (const ExtremumEntry& e : lists.xExtrema) {
        const int16_t h = Clamp16(-int32_t{e.y});
        if (!(e.kind & kSharpX) || HasEdge(stems.horizontal, h)) continue;
        // The same for sharp x extremes, but centred and terminal stems are not considered as
        // enclosing ones.
        const StemRecord* s =
            NarrowestEnclosing(stems.horizontal, h, {StemKind::BlackStem, StemKind::GapStem});
        if (!s) continue;
        const StemRecord mark{h, Upper(*s), Lower(*s), StemKind::VertexMark};
        AddHorizontalStem(mark, stems, false);
    }
}

/// Selection sort by kind, width, then the first edge's distance from the nearer box side.
void SortStems(std::vector<StemRecord>& list, int16_t sideA, int16_t sideB) {
    const auto sideDistance = [&](const StemRecord& s) {
        return std::min(std::abs(int32_t{s.first} - sideA), std::abs(int32_t{s.first} - sideB));
    };
    const auto before = [&](const StemRecord& a, const StemRecord& b) {
        // Kinds come in the same ranking that AddStem uses. Vertex marks are compared by the lower
        // edge stored in their width field.
        if (a.kind != b.kind) return a.kind < b.kind;
        if (a.width != b.width) return a.width < b.width;
        return sideDistance(a) < sideDistance(b);
    };
    for (size_t p = 0; p < list.size(); ++p)
        for (size_t q = p + 1; q < list.size(); ++q)
            if (before(list[q], list[p])) std::swap(list[q], list[p]);
}

}  // namespace

StemThresholds ComputeStemThresholds(int16_t em, bool simplified) {
    StemThresholds t{};
    // Half a percent needs floating point: an em of 1000 gives 5, and 2048 gives 10.24, cut to 10.
    t.minPairWidth = static_cast<int16_t>(simplified ? Percent(em, 1) : em * 0.5 / 100);
    // Simplified mode pairs edges less than a tenth of the em apart; otherwise pairs may reach
    // almost 40 percent, which lets the serif split see wide outer stems.
    t.maxPairWidth = Percent(em, simplified ? 10 : 40);
    t.shortEdge = Percent(em, 1);
    t.longEdge = Percent(em, 15);
    t.tangent = Percent(em, 8);
    t.serifOuter = Percent(em, 7);
    t.centring = Percent(em, 2);
    t.sideMinimum = Percent(em, 18);
    t.wide = Percent(em, 20);
    t.narrow = Percent(em, 10);
    t.diagonalLength = Percent(em, 10);
    return t;
}

int16_t HintingEm(CharHandle ch) {
    const FontHandle font = ch->font;
    if (!font) return kLeastHintingEm;
    // A smaller em counts as 1000, so that the thresholds do not shrink to a few units.
    return std::max(font->em, kLeastHintingEm);
}

bool SpansOverlap(int16_t a1, int16_t a2, int16_t b1, int16_t b2) {
    const int16_t aLo = std::min(a1, a2), aHi = std::max(a1, a2);
    const int16_t bLo = std::min(b1, b2), bHi = std::max(b1, b2);
    // Equal spans must be accepted here, since the strict tests below fail for them. Spans that
    // merely touch, such as 0 to 100 and 100 to 200, do not overlap, while a single point at 50
    // overlaps 0 to 100.
    if (aLo == bLo && aHi == bHi) return true;
    const auto inside = [](int16_t v, int16_t lo, int16_t hi) { return v > lo && v < hi; };
    return inside(aLo, bLo, bHi) || inside(aHi, bLo, bHi) || inside(bLo, aLo, aHi) ||
           inside(bHi, aLo, aHi);
}

void AddVerticalStem(const StemRecord& record, TTStemSet& stems, bool force) {
    AddStem(stems.vertical, kMaxVerticalStems, record, force);
}

void AddHorizontalStem(const StemRecord& record, TTStemSet& stems, bool force) {
    AddStem(stems.horizontal, kMaxHorizontalStems, record, force);
}

namespace {

/// One edge of a pair across its own axis: `high` and `low` are its ends along the edge (y up
/// for vertical edges, x for horizontal ones), `atHigh` and `atLow` the edge's coordinate there.
struct PairEdge {
    // Whether the contour runs up, or to the right for a horizontal edge.
    bool forward;
    int16_t high, low, atHigh, atLow;
};

/// The pairing common to both axes, once each edge is described by its ends.
std::optional<StemRecord> PairEdges(PairEdge a, PairEdge b, int16_t centre, bool zeroEdgeExempt,
                                    bool counter, const StemThresholds& t, bool simplified) {
    // The two sides of a stroke or of a counter run in opposite directions, so edges of the same
    // direction form no stem.
    if (a.forward == b.forward) return std::nullopt;
    if (!SpansOverlap(a.low, a.high, b.low, b.high)) return std::nullopt;
    int16_t v1, v2;
    // Uses the first end found within the other edge's span, and takes the other edge's coordinate
    // at its opposite end. For straight edges at 100 and 180 the choice makes no difference; for
    // slanted ones it decides the width.
    if (Within(a.high, b.low, b.high))
        v1 = a.atHigh, v2 = b.atLow;
    else if (Within(a.low, b.low, b.high))
        v1 = a.atLow, v2 = b.atHigh;
    else if (Within(b.high, a.low, a.high))
        v1 = b.atHigh, v2 = a.atLow;
    else if (Within(b.low, a.low, a.high))
        v1 = b.atLow, v2 = a.atHigh;
    else
        return std::nullopt;
    const int16_t width = Abs16(int32_t{v1} - v2);
    if (width >= t.maxPairWidth) return std::nullopt;
    // Both width limits are exclusive. With the exemption, which vertical edges use, a pair with
    // an edge at 0 is kept however narrow it is.
    if (width <= t.minPairWidth && !(zeroEdgeExempt && (v1 == 0 || v2 == 0))) return std::nullopt;
    const auto [first, second] = OrderEdges(v1, v2, centre, simplified);
    return StemRecord{first, second, width, counter ? StemKind::CounterStem : StemKind::BlackStem};
}

PairEdge VerticalEdge(const TTSegment& s) {
    const bool up = s.start.y > s.end.y;  // font-database y
    const IntPoint top = up ? s.end : s.start;
    const IntPoint bottom = up ? s.start : s.end;
    // The end with the smaller outline y becomes high once negated, so high is never below low.
    PairEdge e{up, Clamp16(-int32_t{top.y}), Clamp16(-int32_t{bottom.y}), top.x, bottom.x};
    // A two-unit edge (a tangent at a rounded extreme) stands for a point at its middle.
    if (int32_t{e.high} - e.low == 2) e.high = e.low = static_cast<int16_t>((e.high + e.low) / 2);
    return e;
}

PairEdge HorizontalEdge(const TTSegment& s) {
    const bool right = s.end.x > s.start.x;
    const IntPoint r = right ? s.end : s.start;
    const IntPoint l = right ? s.start : s.end;
    return {right, r.x, l.x, Clamp16(-int32_t{r.y}), Clamp16(-int32_t{l.y})};
}

}  // namespace

std::optional<StemRecord> PairVerticalSegments(const TTSegment& a, const TTSegment& b,
                                               int16_t centreX, const StemThresholds& t,
                                               bool simplified) {
    const bool aDown = !(a.start.y > a.end.y);
    // An edge on the left that runs down has white to its right. So an upward edge at 100 and a
    // downward one at 180 enclose black, and the reverse directions enclose a counter.
    const bool counter = (a.start.x < b.start.x && aDown) || (a.start.x > b.start.x && !aDown);
    return PairEdges(VerticalEdge(a), VerticalEdge(b), centreX, true, counter, t, simplified);
}

std::optional<StemRecord> PairHorizontalSegments(const TTSegment& a, const TTSegment& b,
                                                 int16_t centreY, const StemThresholds& t,
                                                 bool simplified) {
    const bool aRight = a.end.x > a.start.x;
    // The larger outline y is the lower edge: a lower edge running right bounds a counter, and one
    // running left bounds black.
    const bool counter = (a.start.y > b.start.y && aRight) || (a.start.y < b.start.y && !aRight);
    return PairEdges(HorizontalEdge(a), HorizontalEdge(b), Clamp16(-int32_t{centreY}), false,
                     counter, t, simplified);
}

void FindStems(CharHandle copy, TTStemSet& stems, const FeatureLists& lists,
               uint32_t generatorFlags) {
    const bool simplified =
        (generatorFlags & static_cast<uint32_t>(TTGeneratorFlag::SimplifiedHinting)) != 0;
    const StemThresholds t = ComputeStemThresholds(HintingEm(copy), simplified);
    Context c{t, simplified, 0, 0, {0, 0, 0, 0}};
    if (copy->flags.has(CharFlag::BoundsValid)) {
        c.box = ToIntRect(copy->bounds);
        c.centreX = static_cast<int16_t>((int32_t{c.box.left} + c.box.right) / 2);
        c.centreY = static_cast<int16_t>((int32_t{c.box.top} + c.box.bottom) / 2);
    } else {
        // Without valid bounds the centre is assumed at half the advance width and half the em
        // above the baseline. The box stays at zeros.
        c.centreX = static_cast<int16_t>(copy->width / 2);
        c.centreY = static_cast<int16_t>(-HintingEm(copy) / 2);
    }

    stems.vertical.clear();
    stems.horizontal.clear();
    // The tangents go into copies, so that the caller's lists stay as they are and the tangents
    // take part in pairing alone.
    SegmentList horizontal = lists.horizontal;
    SegmentList vertical = lists.vertical;

    // Gaps and terminal faces come before pairing and so get their places first in lists of
    // limited length.
    AddGapStems(lists.vertical, c, stems);
    AddTerminalStems(copy, lists, c, stems);
    AddExtremumTangents(copy, horizontal, vertical);
    PairAll(vertical, c, true, stems);
    PairAll(horizontal, c, false, stems);
    if (!simplified) {
        // Serifs are split before centring, because an inner stem is recognised by the kind
        // BlackStem, which the centred stem loses.
        SplitSerifStems(stems.vertical, true, t, stems);
        SplitSerifStems(stems.horizontal, false, t, stems);
        AddCenteredStemSpaces(c, stems);
    }
    // Follows the serif split, which needs the wide outer stems, and precedes the extremes, so
    // that a height whose stem is dropped here can still get a mark.
    PruneWideStems(stems.vertical, t);
    PruneWideStems(stems.horizontal, t);
    AddExtremumStems(lists, c, stems);
    SortStems(stems.vertical, c.box.left, c.box.right);
    // The box is in outline y, so its sides are negated to be comparable with the stem edges.
    SortStems(stems.horizontal, Clamp16(-int32_t{c.box.top}), Clamp16(-int32_t{c.box.bottom}));
}

}  // namespace vm
