// Glyph outlines of an opened TrueType font.
#include "import/truetype/truetype_glyphs.h"

#include <algorithm>
#include <limits>

#include "fontdb/element.h"
#include "fontdb/geometry/path_edit.h"
#include "foundation/failure.h"
#include "foundation/fixed.h"
#include "foundation/matrix.h"

namespace vm {
namespace {

constexpr size_t kGlyphHeaderSize = 10;

/// Bits of a simple glyph's point flags.
enum PointFlagBit : uint8_t {
    kOnCurve = 0x01,
    kXShort = 0x02,
    kYShort = 0x04,
    kRepeat = 0x08,
    kXSameOrPositive = 0x10,
    kYSameOrPositive = 0x20,
};

/// Bits of a component's flags.
enum ComponentFlag : uint16_t {
    kArgsAreWords = 0x0001,
    kArgsAreOffsets = 0x0002,
    kSingleScale = 0x0008,
    kMoreComponents = 0x0020,
    kTwoScales = 0x0040,
    kTwoByTwo = 0x0080,
    /// The composite is placed by this component's metrics, its own left side bearing too.
    kUseMyMetrics = 0x0200,
};

/// F2Dot14 one; shifting by 2 turns it into 16.16.
constexpr int16_t kF2Dot14One = 0x4000;
constexpr int kF2Dot14ToFixedShift = 2;

/// A component drawn into its composite as outlines may itself be composite; deeper nesting
/// than this is a cycle.
constexpr int kMaxInlinedDepth = 8;
/// The most glyphs one composite may draw in, however they nest: components of components
/// multiply, and a damaged font could otherwise ask for endless work.
constexpr int kMaxInlinedGlyphs = 1024;

int16_t Clamp16(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

std::vector<uint8_t> ReadFlags(ByteReader& in, size_t count) {
    std::vector<uint8_t> flags;
    flags.reserve(count);
    while (flags.size() < count) {
        const uint8_t flag = in.u8();
        size_t times = 1;
        if (flag & kRepeat) times += in.u8();
        flags.insert(flags.end(), std::min(times, count - flags.size()), flag);
    }
    return flags;
}

/// The coordinates of one axis: a byte with its sign in the flag, the previous value again, or
/// a signed 16-bit delta.
void ReadCoordinates(ByteReader& in, const std::vector<uint8_t>& flags,
                     std::vector<TTGlyphPoint>& points, uint8_t shortBit, uint8_t sameBit,
                     int16_t TTGlyphPoint::*axis) {
    int16_t value = 0;
    for (size_t i = 0; i < flags.size(); ++i) {
        const uint8_t flag = flags[i];
        if (flag & shortBit) {
            const int16_t delta = in.u8();
            value = static_cast<int16_t>(value + ((flag & sameBit) ? delta : -delta));
        } else if (!(flag & sameBit)) {
            value = static_cast<int16_t>(value + in.i16());
        }
        points[i].*axis = value;
    }
}

/// Each contour gets the on-curve point that two consecutive off-curve points imply, the
/// contour's last point counting as the one before its first.
void InsertMidpoints(ReadGlyph& glyph) {
    std::vector<TTGlyphPoint> points;
    points.reserve(glyph.points.size() * 2);
    size_t first = 0;
    for (uint16_t& end : glyph.endPoints) {
        const size_t last = end;
        const size_t count = last + 1 - first;
        for (size_t i = first; i <= last; ++i) {
            const TTGlyphPoint& point = glyph.points[i];
            const TTGlyphPoint& before = glyph.points[i == first ? last : i - 1];
            if (count > 1 && !(point.flags & kOnCurve) && !(before.flags & kOnCurve)) {
                TTGlyphPoint mid;
                mid.flags = kOnCurve;
                mid.x = static_cast<int16_t>((int32_t{before.x} + point.x) / 2);
                mid.y = static_cast<int16_t>((int32_t{before.y} + point.y) / 2);
                points.push_back(mid);
            }
            points.push_back(point);
        }
        first = last + 1;
        end = static_cast<uint16_t>(points.size() - 1);
    }
    glyph.points = std::move(points);
}

PathPoint CornerAt(FontPoint p) {
    PathPoint point{};
    point.type = PointType::Corner;
    point.pos = p;
    point.in = p;
    point.out = p;
    return point;
}

/// Appends the points in one step: a glyph of many points would otherwise grow its path once
/// per point.
void AppendPoints(MemHandle path, std::span<const PathPoint> points) {
    const uint16_t count = PathPointCount(path);
    if (points.size() > size_t{UINT16_MAX} - count) Failure(kBadTrueType);
    InsertHandleSpace(path, kPathHeaderSize + kPathPointSize * uint32_t{count},
                      static_cast<uint32_t>(kPathPointSize * points.size()));
    Handle<PathHeader>(path)->pointCount = static_cast<uint16_t>(count + points.size());
    std::ranges::copy(points, PathPoints(path).begin() + count);
}

/// One contour: on-curve points as corners, each off-curve point giving the control points of
/// its neighbours.
void AppendContour(CharHandle ch, std::span<const TTGlyphPoint> contour, int32_t shiftX) {
    const auto place = [&](const TTGlyphPoint& p) {
        return FontPoint{Clamp16(int64_t{p.x} + shiftX), Clamp16(-int64_t{p.y})};
    };
    if (contour.size() == 1) {
        const PathPoint single = CornerAt(place(contour[0]));
        AppendPoints(AddNewElement(ch, ElementKind::OpenPath), std::span(&single, 1));
        return;
    }
    std::vector<PathPoint> corners;
    std::vector<size_t> cornerOf(contour.size());  // the on-curve point at or before each point
    for (size_t i = 0; i < contour.size(); ++i) {
        if (contour[i].flags & kOnCurve) corners.push_back(CornerAt(place(contour[i])));
        cornerOf[i] = corners.empty() ? SIZE_MAX : corners.size() - 1;
    }
    if (corners.empty()) return;
    for (size_t i = 0; i < contour.size(); ++i) {
        if (contour[i].flags & kOnCurve) continue;
        // Before the first on-curve point, the one before is the contour's last corner.
        const size_t before = cornerOf[i] == SIZE_MAX ? corners.size() - 1 : cornerOf[i];
        const size_t after = cornerOf[i] == SIZE_MAX ? 0 : (before + 1) % corners.size();
        PathPoint& p = corners[before];
        PathPoint& n = corners[after];
        const FontPoint c = place(contour[i]);
        const FontPoint p0 = p.pos;
        const FontPoint n0 = n.pos;
        const auto third = [](int32_t v) { return v / 3; };  // truncated toward zero
        const FontPoint out{Clamp16(p0.x + third(2 * (c.x - p0.x))),
                            Clamp16(p0.y + third(2 * (c.y - p0.y)))};
        p.out = out;
        n.in = {Clamp16(out.x + third(n0.x - p0.x)), Clamp16(out.y + third(n0.y - p0.y))};
    }
    AppendPoints(AddNewElement(ch, ElementKind::ClosedPath), corners);
}

struct Component {
    uint16_t flags = 0;
    uint16_t glyph = 0;
    int16_t arg1 = 0;
    int16_t arg2 = 0;
    /// The transform in F2Dot14: x' = xx x + yx y, y' = xy x + yy y.
    int16_t xx = kF2Dot14One, xy = 0, yx = 0, yy = kF2Dot14One;
};

std::vector<Component> ReadComponents(std::span<const uint8_t> bytes) {
    ByteReader in(bytes, kBadTrueType);
    in.seek(kGlyphHeaderSize);
    std::vector<Component> components;
    Component c;
    do {
        c = Component{};
        c.flags = in.u16();
        c.glyph = in.u16();
        if (c.flags & kArgsAreWords) {
            c.arg1 = in.i16();
            c.arg2 = in.i16();
        } else {
            // The two byte arguments were converted as one word, the first in its high byte.
            const uint16_t packed = in.u16();
            c.arg1 = static_cast<int8_t>(packed >> 8);
            c.arg2 = static_cast<int8_t>(packed & 0xFF);
        }
        if (c.flags & kSingleScale) {
            c.xx = c.yy = in.i16();
        } else if (c.flags & kTwoScales) {
            c.xx = in.i16();
            c.yy = in.i16();
        } else if (c.flags & kTwoByTwo) {
            c.xx = in.i16();
            c.xy = in.i16();
            c.yx = in.i16();
            c.yy = in.i16();
        }
        components.push_back(c);
    } while (c.flags & kMoreComponents);
    return components;
}

TTGlyphPoint PointOf(const TrueTypeTables& tables, uint16_t glyph, int16_t index) {
    const ReadGlyph g = ReadTTGlyph(tables, glyph, false);
    if (g.numberOfContours < 0 || index < 0 || static_cast<size_t>(index) >= g.points.size())
        return {};
    return g.points[static_cast<size_t>(index)];
}

/// The component's offset: given, or the distance between two points that must meet.
void ComponentOffset(const TrueTypeTables& tables, const Component& first, const Component& c,
                     int32_t& dx, int32_t& dy) {
    if (c.flags & kArgsAreOffsets) {
        dx = c.arg1;
        dy = c.arg2;
        return;
    }
    const TTGlyphPoint anchor = PointOf(tables, first.glyph, c.arg1);
    const TTGlyphPoint own = PointOf(tables, c.glyph, c.arg2);
    dx = anchor.x - own.x;
    dy = anchor.y - own.y;
}

Fixed FromF2Dot14(int16_t v) { return Fixed::FromRaw(int32_t{v} * (1 << kF2Dot14ToFixedShift)); }

void AddComponentPart(CharHandle ch, uint16_t code, const Component& c, int32_t dx, int32_t dy) {
    const MemHandle element = AddNewElement(ch, ElementKind::Part);
    const Handle<PartElement> part(element);
    part->flags = {};
    part->code = code;
    // The component's transform for y growing downwards.
    AffineMatrix m;
    SetTranslateMatrix(m, Clamp16(dx), Clamp16(-int64_t{dy}));
    m.flags = {};
    m.SetFixed(MatrixElement::A, FromF2Dot14(c.xx));
    m.SetFixed(MatrixElement::B, FromF2Dot14(static_cast<int16_t>(-c.xy)));
    m.SetFixed(MatrixElement::C, FromF2Dot14(static_cast<int16_t>(-c.yx)));
    m.SetFixed(MatrixElement::D, FromF2Dot14(c.yy));
    UpdateMatrixFlags(m);
    SetElementMatrix(*part, m);
}

TTGlyphPoint Transformed(const TTGlyphPoint& p, const Component& c, int32_t dx, int32_t dy) {
    constexpr int kF2Dot14Bits = 14;
    const auto scale = [](int32_t f, int32_t v) {
        return static_cast<int32_t>((int64_t{f} * v + (1 << (kF2Dot14Bits - 1))) >> kF2Dot14Bits);
    };
    TTGlyphPoint out = p;
    out.x = Clamp16(int64_t{scale(c.xx, p.x)} + scale(c.yx, p.y) + dx);
    out.y = Clamp16(int64_t{scale(c.xy, p.x)} + scale(c.yy, p.y) + dy);
    return out;
}

/// The outline of a glyph, components drawn in, as one simple glyph.
ReadGlyph FlattenGlyph(const TrueTypeTables& tables, uint16_t glyphIndex, int depth, int& budget) {
    if (depth > kMaxInlinedDepth || --budget < 0) Failure(kBadTrueType);
    ReadGlyph glyph = ReadTTGlyph(tables, glyphIndex, true);
    if (glyph.numberOfContours >= 0) return glyph;
    ReadGlyph flat;
    const std::vector<Component> components = ReadComponents(glyph.composite);
    for (const Component& c : components) {
        int32_t dx = 0, dy = 0;
        ComponentOffset(tables, components.front(), c, dx, dy);
        const ReadGlyph part = FlattenGlyph(tables, c.glyph, depth + 1, budget);
        const size_t base = flat.points.size();
        for (const TTGlyphPoint& p : part.points) flat.points.push_back(Transformed(p, c, dx, dy));
        for (const uint16_t end : part.endPoints)
            flat.endPoints.push_back(static_cast<uint16_t>(base + end));
        if (flat.points.size() > UINT16_MAX) Failure(kBadTrueType);
    }
    flat.numberOfContours = static_cast<int16_t>(flat.endPoints.size());
    return flat;
}

int32_t OriginShiftAt(const TrueTypeTables& tables, uint16_t glyph, int depth) {
    if (depth > kMaxInlinedDepth) Failure(kBadTrueType);
    const std::span<const uint8_t> data = GlyphData(tables, glyph);
    if (data.empty()) return 0;
    ByteReader in(data, kBadTrueType);
    const int16_t contours = in.i16();
    const int16_t xMin = in.i16();
    if (contours < 0) {
        for (const Component& c : ReadComponents(data))
            if (c.flags & kUseMyMetrics) return OriginShiftAt(tables, c.glyph, depth + 1);
    }
    return int32_t{GlyphMetric(tables, glyph).leftSideBearing} - xMin;
}

}  // namespace

ReadGlyph ReadTTGlyph(const TrueTypeTables& tables, uint16_t glyphIndex, bool midpoints) {
    ReadGlyph glyph;
    const std::span<const uint8_t> data = GlyphData(tables, glyphIndex);
    if (data.empty()) return glyph;
    ByteReader in(data, kBadTrueType);
    glyph.numberOfContours = in.i16();
    glyph.xMin = in.i16();
    glyph.yMin = in.i16();
    glyph.xMax = in.i16();
    glyph.yMax = in.i16();
    if (glyph.numberOfContours < 0) {
        glyph.composite = data;
        return glyph;
    }
    glyph.endPoints.resize(static_cast<size_t>(glyph.numberOfContours));
    size_t previousEnd = 0;
    for (size_t c = 0; c < glyph.endPoints.size(); ++c) {
        glyph.endPoints[c] = in.u16();
        // The contours follow each other: an end point that goes back is a damaged glyph.
        in.require(c == 0 || glyph.endPoints[c] > previousEnd);
        previousEnd = glyph.endPoints[c];
    }
    const size_t count = glyph.endPoints.empty() ? 0 : size_t{glyph.endPoints.back()} + 1;
    in.skip(in.u16());  // instructions are not kept
    const std::vector<uint8_t> flags = ReadFlags(in, count);
    glyph.points.resize(count);
    for (size_t i = 0; i < count; ++i) glyph.points[i].flags = flags[i] & kOnCurve;
    ReadCoordinates(in, flags, glyph.points, kXShort, kXSameOrPositive, &TTGlyphPoint::x);
    ReadCoordinates(in, flags, glyph.points, kYShort, kYSameOrPositive, &TTGlyphPoint::y);
    if (midpoints) InsertMidpoints(glyph);
    return glyph;
}

void BuildSimpleGlyph(CharHandle ch, const ReadGlyph& glyph, int32_t shiftX) {
    size_t first = 0;
    for (const uint16_t end : glyph.endPoints) {
        AppendContour(ch, std::span(glyph.points).subspan(first, end + 1 - first), shiftX);
        first = size_t{end} + 1;
    }
    AutoSetPointTypes(ch);
}

int32_t GlyphOriginShift(const TrueTypeTables& tables, uint16_t glyph) {
    return OriginShiftAt(tables, glyph, 0);
}

void BuildCompositeGlyph(CharHandle ch, const TrueTypeTables& tables, const GlyphMap& map,
                         const ReadGlyph& glyph, int32_t shiftX) {
    const std::vector<Component> components = ReadComponents(glyph.composite);
    bool drawn = false;
    int budget = kMaxInlinedGlyphs;
    for (const Component& c : components) {
        int32_t dx = 0, dy = 0;
        ComponentOffset(tables, components.front(), c, dx, dy);
        const int32_t code = map.FindCodeOfGlyph(c.glyph);
        if (code >= 0) {
            // The component's character lies moved by its own shift, which its transform carries.
            const TTGlyphPoint own =
                Transformed(TTGlyphPoint{.x = Clamp16(GlyphOriginShift(tables, c.glyph))}, c, 0, 0);
            AddComponentPart(ch, static_cast<uint16_t>(code), c, dx + shiftX - own.x, dy - own.y);
            continue;
        }
        ReadGlyph outline = FlattenGlyph(tables, c.glyph, 1, budget);
        for (TTGlyphPoint& p : outline.points) p = Transformed(p, c, dx, dy);
        size_t first = 0;
        for (const uint16_t end : outline.endPoints) {
            AppendContour(ch, std::span(outline.points).subspan(first, end + 1 - first), shiftX);
            first = size_t{end} + 1;
        }
        drawn = true;
    }
    if (drawn) AutoSetPointTypes(ch);
}

}  // namespace vm
