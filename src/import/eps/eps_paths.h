// The paths an artwork file draws, recorded in page coordinates.
//
// Nothing is drawn while a file is read: every path it builds, painted or not, is recorded with
// its points already mapped through the transformation matrix, and the whole list becomes the
// character's outline once the file has been read. A moveto or a newpath starts a new record.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/geometry.h"
#include "import/eps/eps_graphics_state.h"

namespace vm {

enum class EpsPathOp : uint8_t { MoveTo = 1, LineTo = 2, CurveTo = 3, ClosePath = 4 };

struct EpsPathEntry {
    EpsPathOp op = EpsPathOp::MoveTo;
    /// One point, or for a curve the two control points and the end; page space, y up.
    std::array<FixedPoint, 3> points{};
};

struct EpsPathRecord {
    std::vector<EpsPathEntry> entries;
    /// The size of the record in its stored form: an 8-byte head, then per entry a 16-bit
    /// opcode and two 32-bit numbers per point. Records of kMaxSkippedRecordBytes or less
    /// (empty, or a single moveto or lineto) draw nothing and are passed over.
    uint32_t storedBytes() const;
};
inline constexpr uint32_t kMaxSkippedRecordBytes = 18;

/// Builds the records. Operands are in user space; the current point is the graphics state's.
class EpsPathRecorder {
public:
    explicit EpsPathRecorder(GraphicsStateStack& gstate) : gstate_(gstate) {}

    /// Forgets every record.
    void clear() { records_.clear(); }
    void newPath();
    void moveTo(FixedPoint p);
    void rMoveTo(FixedPoint delta);
    void lineTo(FixedPoint p);
    void rLineTo(FixedPoint delta);
    void curveTo(FixedPoint c1, FixedPoint c2, FixedPoint end);
    /// The first control point is the current point.
    void curveToFromCurrent(FixedPoint c2, FixedPoint end);
    /// Every point relative to the current point.
    void rCurveTo(FixedPoint d1, FixedPoint d2, FixedPoint d3);
    void closePath();

    const std::vector<EpsPathRecord>& records() const { return records_; }

private:
    /// The record that the next entry goes to. A drawing operator before any path has been
    /// started has no current point either, and fails as such.
    EpsPathRecord& currentRecord();
    FixedPoint offset(FixedPoint delta) const;
    void record(EpsPathOp op, std::initializer_list<FixedPoint> userPoints);

    GraphicsStateStack& gstate_;
    std::vector<EpsPathRecord> records_;
};

}  // namespace vm
