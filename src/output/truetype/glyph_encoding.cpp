// Encoding simple and composite glyphs.
#include "output/truetype/glyph_encoding.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fontdb/element.h"
#include "fontdb/limits.h"
#include "foundation/bytes.h"
#include "foundation/failure.h"
#include "foundation/geometry.h"
#include "foundation/matrix.h"

namespace vm {
namespace {

/// Path point flags that mark a point the instructions refer to: it is always written.
constexpr uint8_t kKeptPointFlags = 0x20 | 0x40 | 0x80;
/// An on-curve point this near the midpoint of its neighbours' line is implied by them.
constexpr int kImpliedPointTolerance = 2;

constexpr uint8_t kXShort = 0x02;
constexpr uint8_t kYShort = 0x04;
constexpr uint8_t kRepeat = 0x08;
// Without the short bit, this bit says the x delta is zero and nothing is stored; with it, the
// stored byte is positive. kYSame works the same way for y.
constexpr uint8_t kXSame = 0x10;
constexpr uint8_t kYSame = 0x20;
/// The bits a repeat compares.
constexpr uint8_t kPackedBits = 0x3F;
// A short delta is a magnitude with its sign kept in the flags, so one byte covers -255 to 255.
constexpr int32_t kShortLimit = 255;
constexpr int kMaxRepeat = 255;

// An inverted box: the first point measured replaces both limits on each axis.
constexpr int16_t kEmptyLow = 0x7FFF;
constexpr int16_t kEmptyHigh = -32768;
constexpr int16_t kCompositeContours = -1;
// Dropping two fraction bits turns 16.16 into 2.14: 0x18000 (1.5) becomes 0x6000.
constexpr int kFixedToF2Dot14Shift = 2;

bool SamePoint(IntPoint a, IntPoint b) { return a.x == b.x && a.y == b.y; }

// Gathers the points of a glyph's contours in one list. Stored points have y negated, because glyf
// counts y upwards, while last() stays in the path's own coordinates so that AddContour can
// compare it with path points directly.
class ContourBuilder {
public:
    void Add(IntPoint p, uint8_t flags) {
        points_.push_back({flags, 0, p.x, static_cast<int16_t>(-p.y)});
        last_ = p;
    }
    IntPoint last() const { return last_; }
    size_t count() const { return points_.size(); }
    // Stores the index of the contour's last point. At least one point must have been added, or
    // the subtraction would wrap.
    void EndContour() { ends_.push_back(static_cast<uint16_t>(points_.size() - 1)); }
    const std::vector<TTGlyphPoint>& points() const { return points_; }
    const std::vector<uint16_t>& ends() const { return ends_; }

private:
    std::vector<TTGlyphPoint> points_;
    std::vector<uint16_t> ends_;
    IntPoint last_{};
};

/// The on-curve point between two off-curve points is implied when it lies on their line,
/// near the middle in both axes: on an axis-parallel line one axis alone says nothing, and the
/// point may lie far from the middle (tens of units in real fonts).
bool IsImpliedPoint(IntPoint last, IntPoint control, IntPoint p) {
    if (!IsPointNearLine(last, control, p)) return false;
    // The shift rounds down, so a point one unit off the middle on either axis still counts:
    // between x = 0 and x = 101 the middle is 50, and 49 to 51 pass.
    const IntPoint mid{static_cast<int16_t>((last.x + control.x) >> 1),
                       static_cast<int16_t>((last.y + control.y) >> 1)};
    return std::abs(mid.x - p.x) < kImpliedPointTolerance &&
           std::abs(mid.y - p.y) < kImpliedPointTolerance;
}

// Writes each path point as an on-curve point followed by its off-curve point, leaving out implied
// and coincident ones. In a closed path the last off-curve point leads back to the first point,
// which is not repeated.
void AddContour(MemHandle path, bool open, ContourBuilder& out) {
    const std::span<const PathPoint> points = PathPoints(path);
    const size_t before = out.count();
    IntPoint first{};
    for (size_t i = 0; i < points.size(); ++i) {
        const PathPoint& point = points[i];
        const IntPoint p{point.pos.x, point.pos.y};
        const IntPoint c{point.in.x, point.in.y};
        // The path point's own flags travel with the glyph point into the record; PackSimpleGlyph
        // later strips all but the on-curve bit.
        const auto onCurve = static_cast<uint8_t>(point.flags.bits() | kTTOnCurve);
        // The contour's start is written untested, since last() still holds a point of the contour
        // before it, or the origin.
        if (i == 0) {
            out.Add(p, onCurve);
            first = p;
        } else if (point.flags.bits() & kKeptPointFlags) {
            // The implied-point test is skipped here, but a point coinciding with the last one
            // written is still dropped.
            if (!SamePoint(p, out.last())) out.Add(p, onCurve);
        } else if (!IsImpliedPoint(out.last(), c, p) && !SamePoint(p, out.last())) {
            out.Add(p, onCurve);
        }
        // A control equal to its own point means a straight segment and adds nothing.
        if (!SamePoint(c, p) && !SamePoint(c, out.last())) out.Add(c, 0);
    }
    // An open path's end point is in the last point's outgoing control. It is needed only when it
    // differs from the start, because a glyf contour closes itself.
    if (open && !points.empty()) {
        const IntPoint end{points.back().out.x, points.back().out.y};
        if (!SamePoint(end, first)) out.Add(end, kTTOnCurve);
    }
    if (out.count() > before) out.EndContour();
}

MemHandle NewArrayHandle(const void* data, size_t bytes) {
    const MemHandle h = NewHandle(static_cast<uint32_t>(bytes));
    // An empty vector's data() may be null, which memcpy must not be given.
    if (bytes != 0) std::memcpy(DerefHandle(h), data, bytes);
    return h;
}

// Packs the contours into a record that owns three further handles. The box covers off-curve
// points too, and its y values are already flipped.
MemHandle MakeRecord(const ContourBuilder& contours) {
    TTGlyphRecord record;
    record.numberOfContours = static_cast<int16_t>(contours.ends().size());
    record.xMin = record.yMin = kEmptyLow;
    record.xMax = record.yMax = kEmptyHigh;
    for (const TTGlyphPoint& p : contours.points()) {
        record.xMin = std::min(record.xMin, p.x);
        record.yMin = std::min(record.yMin, p.y);
        record.xMax = std::max(record.xMax, p.x);
        record.yMax = std::max(record.yMax, p.y);
    }
    record.pointCount = static_cast<uint16_t>(contours.count());
    OwnedHandle<> ends(NewArrayHandle(contours.ends().data(), 2 * contours.ends().size()));
    OwnedHandle<> points(
        NewArrayHandle(contours.points().data(), sizeof(TTGlyphPoint) * contours.count()));
    // Empty for now; WriteTTGlyphInstructions is run on the record before it is packed.
    OwnedHandle<> instructions(NewHandle(0));
    // The last allocation comes before the releases: if it throws, the OwnedHandles still free the
    // arrays.
    const MemHandle h = NewHandle(sizeof(TTGlyphRecord));
    record.endPoints = ends.release();
    record.points = points.release();
    record.instructions = instructions.release();
    std::memcpy(DerefHandle(h), &record, sizeof record);
    return h;
}

Fixed MatrixFixed(const AffineMatrix& m, MatrixElement e) {
    return m.IsFloat() ? DoubleToFixed(GetMatrixElement(m, e)) : m.FixedAt(e);
}

// Rounds towards minus infinity: 1.5 gives 1 and -1.5 gives -2.
int16_t FloorUnits(int32_t fixedRaw) { return static_cast<int16_t>(fixedRaw >> 16); }

// Writes one component in the order ReadComponent takes it back: flags, code, offset, then
// transform.
void AddComponent(ByteWriter& out, const PartElement& part, bool more) {
    const AffineMatrix m = GetElementMatrix(part);
    const int16_t dx = FloorUnits(MatrixFixed(m, MatrixElement::Tx).raw());
    // Negated before rounding, so a Ty of 1.5 becomes -2, not -1.
    const int16_t dy = FloorUnits(-MatrixFixed(m, MatrixElement::Ty).raw());
    uint16_t flags = kComponentNamesCode | kComponentArgsAreXY | kComponentRoundXY;
    if (more) flags |= kComponentMore;
    // Both offsets must fit a signed byte: 100 and 200 take two words, 100 and -100 share one.
    const bool byteArgs = dx >= -128 && dx <= 127 && dy >= -128 && dy <= 127;
    if (!byteArgs) flags |= kComponentArgWords;
    std::vector<int16_t> scales;
    if (!IsIdentityMatrix(m)) {
        const auto f2dot14 = [](Fixed v) {
            return static_cast<int16_t>(v.raw() >> kFixedToF2Dot14Shift);
        };
        const int16_t a = f2dot14(MatrixFixed(m, MatrixElement::A));
        // Flipping y in both the component and the result changes the sign of the cross terms
        // only; A and D stay.
        const int16_t b = f2dot14(Fixed::FromRaw(-MatrixFixed(m, MatrixElement::B).raw()));
        const int16_t c = f2dot14(Fixed::FromRaw(-MatrixFixed(m, MatrixElement::C).raw()));
        const int16_t d = f2dot14(MatrixFixed(m, MatrixElement::D));
        // The shortest form that holds the transform is chosen, and one transform flag at most is
        // set. Equal scales of 0x2000 take one word, 0x2000 with 0x4000 two, and a nonzero cross
        // term four.
        if (b != 0 || c != 0) {
            flags |= kComponentTwoByTwo;
            scales = {a, b, c, d};
        } else if (a == d) {
            flags |= kComponentScale;
            scales = {a};
        } else {
            flags |= kComponentXYScale;
            scales = {a, d};
        }
    }
    out.u16(flags);
    out.u16(part.code);
    if (byteArgs) {
        // One word, x in its high byte: converted to file order it is the bytes x, y.
        out.u16(static_cast<uint16_t>(static_cast<uint8_t>(dx) << 8 | static_cast<uint8_t>(dy)));
    } else {
        out.i16(dx);
        out.i16(dy);
    }
    for (const int16_t s : scales) out.i16(s);
}

// Collects the foreground parts first, because each component must know whether another follows.
// Returns nothing when there are none.
std::vector<uint8_t> BuildComposite(CharHandle ch) {
    std::vector<PartElement> parts;
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (GetElementKind(element) != ElementKind::Part) continue;
        const PartElement part = *Handle<PartElement>(element);
        if ((part.code & kBackgroundBit) == 0) parts.push_back(part);
    }
    if (parts.empty()) return {};
    ByteWriter out;
    out.i16(kCompositeContours);
    // These four words only hold the box's place; ResolveComposite computes the real one once the
    // components' glyphs are known.
    out.i16(kEmptyLow);
    out.i16(kEmptyLow);
    out.i16(kEmptyHigh);
    out.i16(kEmptyHigh);
    for (size_t i = 0; i < parts.size(); ++i) AddComponent(out, parts[i], i + 1 < parts.size());
    return out.take();
}

}  // namespace

// Paths and parts are encoded independently, so a character with both would yield both;
// EncodeCharacter draws the parts in beforehand.
TTEncodedGlyph BuildTTGlyphRecord(CharHandle ttChar) {
    ContourBuilder contours;
    for (uint16_t i = 0; i < ttChar->elementCount; ++i) {
        const MemHandle element = CharElement(ttChar, i);
        if (!IsPathElement(element) || PathPointCount(element) == 0) continue;
        AddContour(element, GetElementKind(element) == ElementKind::OpenPath, contours);
    }
    TTEncodedGlyph glyph;
    if (!contours.ends().empty()) glyph.record = MakeRecord(contours);
    try {
        // The record is a plain handle that nothing frees by itself, so a throw here has to
        // dispose of it.
        glyph.composite = BuildComposite(ttChar);
    } catch (...) {
        DisposeTTGlyphRecord(glyph.record);
        throw;
    }
    return glyph;
}

// Writes header, contour ends, instructions, flags, x deltas and y deltas in that order. The
// record must come from MakeRecord and already have its instructions.
std::vector<uint8_t> PackSimpleGlyph(MemHandle recordHandle) {
    const TTGlyphRecord record = *Handle<TTGlyphRecord>(recordHandle);
    const size_t contours = static_cast<size_t>(record.numberOfContours);
    std::vector<uint16_t> ends(contours);
    std::memcpy(ends.data(), DerefHandle(record.endPoints), 2 * contours);
    std::vector<TTGlyphPoint> points(record.pointCount);
    std::memcpy(points.data(), DerefHandle(record.points), sizeof(TTGlyphPoint) * points.size());
    // Read in place rather than copied, so the handle must not be freed or resized before the
    // append below.
    const uint8_t* instructions = DerefHandle(record.instructions);

    ByteWriter out;
    for (const int16_t v :
         {record.numberOfContours, record.xMin, record.yMin, record.xMax, record.yMax})
        out.i16(v);
    for (const uint16_t end : ends) out.u16(end);
    out.u16(record.instructionLength);
    out.append(std::span(instructions, record.instructionLength));

    // Each point's flags say how its coordinates are stored: as a byte whose sign the flag
    // holds, as the same value again, or as a 16-bit delta.
    std::vector<uint8_t> flags(points.size());
    std::vector<int32_t> dxs(points.size()), dys(points.size());
    // The first point's delta is taken from the origin, so it is the point's position.
    IntPoint previous{0, 0};
    for (size_t i = 0; i < points.size(); ++i) {
        const int32_t dx = points[i].x - previous.x;
        const int32_t dy = points[i].y - previous.y;
        previous = {points[i].x, points[i].y};
        // The other path flags must go: 0x20, for one, would be read as kYSame.
        uint8_t flag = points[i].flags & kTTOnCurve;
        // For x, 0 sets 0x10 and stores nothing, 5 sets 0x12 and -5 sets 0x02 with a byte 5 each,
        // and 300 sets neither bit and takes a word.
        const auto code = [&](int32_t d, uint8_t shortBit, uint8_t sameBit) {
            if (d == 0) {
                flag |= sameBit;
            } else if (std::abs(d) <= kShortLimit) {
                flag |= shortBit;
                if (d > 0) flag |= sameBit;
            }
        };
        code(dx, kXShort, kXSame);
        code(dy, kYShort, kYSame);
        flags[i] = flag;
        dxs[i] = dx;
        dys[i] = dy;
    }
    // Equal neighbouring flags become one flag byte and a count of the further points: five of
    // 0x33 are written as 0x3B, 4. A run past 255 repeats starts a new pair.
    for (size_t i = 0; i < flags.size();) {
        size_t run = 0;
        while (i + 1 + run < flags.size() && run < kMaxRepeat &&
               (flags[i + 1 + run] & kPackedBits) == (flags[i] & kPackedBits))
            ++run;
        if (run == 0) {
            out.u8(flags[i]);
        } else {
            out.u8(static_cast<uint8_t>(flags[i] | kRepeat));
            out.u8(static_cast<uint8_t>(run));
        }
        i += run + 1;
    }
    // Must follow the choice made in the flags exactly, since a reader finds each value's size
    // only from them.
    const auto values = [&](const std::vector<int32_t>& deltas, uint8_t shortBit, uint8_t sameBit) {
        for (size_t i = 0; i < flags.size(); ++i) {
            if (flags[i] & shortBit) {
                out.u8(static_cast<uint8_t>(std::abs(deltas[i])));
            } else if (!(flags[i] & sameBit)) {
                out.i16(static_cast<int16_t>(deltas[i]));
            }
        }
    };
    values(dxs, kXShort, kXSame);
    values(dys, kYShort, kYSame);
    // AddTables joins the glyphs without padding, so an odd length would put the next glyph at an
    // odd offset.
    if (out.size() % 2 != 0) out.u8(0);
    return out.take();
}

}  // namespace vm
