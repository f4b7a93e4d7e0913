// The outline analysis that TrueType hinting starts from.
//
// Hinting never looks at a character itself. It takes a copy, decomposes what needs decomposing,
// tidies the control points, inserts points at the extremes of curves, and then records what the
// stem finders and the instruction generator need: the extreme points in x and in y, and
// (optionally) the straight segments sorted into horizontal, vertical and diagonal lists, with
// collinear diagonal pieces merged into one. The copy's points carry marks in their flags byte
// that the instruction generator reads much later, through the glyph record.
//
// Coordinates are the font's own: 16-bit font units with y growing downwards.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "fontdb/geometry/db_records.h"
#include "outline/contour_cleanup.h"

namespace vm {

/// Marks the analysis adds to the flags byte of the copy's points. They sit beside the stored
/// point flags without clearing them (kSharpXMark shares its bit with PointFlag::
/// AutomaticControls, which therefore reads as a sharp x extreme).
inline constexpr uint8_t kSharpXMark = 0x02;  // a corner where the x direction reverses
inline constexpr uint8_t kSharpYMark = 0x04;
inline constexpr uint8_t kStraightEndMark = 0x20;  // an end of a straight segment
// kXExtremeMark (0x40) and kYExtremeMark (0x80) come from the contour clean-up.

/// Kinds of the extremum lists. For contours in the standard direction a left edge of ink is
/// kLeftEdge and a top edge kTopEdge; the sharp bit marks a corner rather than a curve.
enum ExtremumKind : uint16_t {
    kLeftEdge = 1,
    kRightEdge = 2,
    kTopEdge = 4,
    kBottomEdge = 8,
    kSharpX = 0x10,
    kSharpY = 0x20,
};

/// A straight segment, start and end in contour order.
struct TTSegment {
    IntPoint start;
    IntPoint end;
    constexpr bool operator==(const TTSegment&) const = default;
};
using SegmentList = std::vector<TTSegment>;

struct ExtremumEntry {
    uint16_t kind = 0;
    int16_t x = 0;
    int16_t y = 0;
    constexpr bool operator==(const ExtremumEntry&) const = default;
};
using ExtremumList = std::vector<ExtremumEntry>;

/// The five lists of one analysis, reused from character to character.
struct FeatureLists {
    ExtremumList xExtrema;
    ExtremumList yExtrema;
    SegmentList horizontal;
    SegmentList vertical;
    SegmentList diagonal;
};

/// Steepness factors of the two classifications: the cubic copy is judged more loosely than the
/// quadratic pieces.
inline constexpr int16_t kCubicSlopeFactor = 15;
inline constexpr int16_t kQuadraticSlopeFactor = 20;

/// A character of no font's slots, freed (with its elements and undo ring) when dropped.
class OwnedChar {
public:
    OwnedChar() = default;
    explicit OwnedChar(CharHandle ch) : ch_(ch) {}
    OwnedChar(OwnedChar&& other) noexcept : ch_(std::exchange(other.ch_, {})) {}
    OwnedChar& operator=(OwnedChar&& other) noexcept;
    OwnedChar(const OwnedChar&) = delete;
    OwnedChar& operator=(const OwnedChar&) = delete;
    ~OwnedChar() { reset(); }

    CharHandle get() const { return ch_; }
    Character* operator->() const { return ch_.get(); }
    explicit operator bool() const { return static_cast<bool>(ch_); }
    CharHandle release() { return std::exchange(ch_, {}); }
    void reset(CharHandle ch = {});

private:
    CharHandle ch_;
};

/// Makes the analysis copy of `ch` in `copy` and fills the lists (the segment lists only with
/// `straightSegments`; without it they are left as they are). True when part of the extent could
/// not be determined (a part without valid bounds); the copy's bounds are then not marked valid.
bool AnalyzeCharFeatures(CharHandle ch, OwnedChar& copy, FeatureLists& lists,
                         bool straightSegments);

/// Decomposes what the analysis cannot read through, tidies every path and drops empty ones.
void CleanAnalysisCopy(CharHandle copy);

/// Refills both lists from the copy's paths, marking the extreme points.
void FindExtremumPoints(CharHandle copy, ExtremumList& xList, ExtremumList& yList);

/// Appends unless an equal entry is there already.
void AddExtremumEntry(ExtremumList& list, ExtremumEntry entry);

/// Puts a straight segment in the list its slope names: near horizontal (|dy| * factor <= |dx|,
/// or |dy| <= 1), else near vertical, else diagonal.
void ClassifyStraightSegment(TTSegment segment, int16_t slopeFactor, FeatureLists& lists);

/// Merges the segment into a collinear record running the same way in x, or appends it.
void AddDiagonalSegment(SegmentList& list, TTSegment segment);

/// Widens the box (kEmptyIntRect to start with) to hold the point.
void GrowBoundsByPoint(IntRect& box, IntPoint p);

}  // namespace vm
