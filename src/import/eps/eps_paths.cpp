/*
 * Collects the outline as a list of records, each a run of move, line, curve and close entries.
 * Points are stored already mapped by the graphics state's matrix, while the current point is kept
 * there unmapped, so relative operators add their offsets before mapping. moveTo and newPath open
 * a record; the other operators append to the last one and raise NoCurrentPoint when there is
 * none.
 */
#include "import/eps/eps_paths.h"

#include "import/eps/eps_limits.h"

namespace vm {
namespace {

constexpr uint32_t kRecordHeadBytes = 8;
constexpr uint32_t kOpcodeBytes = 2;
constexpr uint32_t kPointBytes = 8;

uint32_t PointCount(EpsPathOp op) {
    switch (op) {
        case EpsPathOp::CurveTo:
            return 3;
        case EpsPathOp::ClosePath:
            return 0;
        default:
            return 1;
    }
}

FixedPoint Add(FixedPoint a, FixedPoint b) { return {a.x + b.x, a.y + b.y}; }

}  // namespace

uint32_t EpsPathRecord::storedBytes() const {
    uint32_t bytes = kRecordHeadBytes;
    // A move, a line, a curve and a close take 10, 10, 26 and 2 bytes, which with the head's 8
    // makes 56.
    for (const EpsPathEntry& entry : entries)
        bytes += kOpcodeBytes + kPointBytes * PointCount(entry.op);
    return bytes;
}

EpsPathRecord& EpsPathRecorder::currentRecord() {
    if (records_.empty()) PsFail(PsError::NoCurrentPoint);
    return records_.back();
}

FixedPoint EpsPathRecorder::offset(FixedPoint delta) const {
    return Add(gstate_.currentPoint(), delta);
}

void EpsPathRecorder::record(EpsPathOp op, std::initializer_list<FixedPoint> userPoints) {
    EpsPathEntry entry{op};
    size_t i = 0;
    for (const FixedPoint p : userPoints) entry.points[i++] = gstate_.transform(p);
    currentRecord().entries.push_back(entry);
}

void EpsPathRecorder::newPath() { records_.emplace_back(); }

void EpsPathRecorder::moveTo(FixedPoint p) {
    const FixedPoint mapped = gstate_.transform(p);  // a point out of range records nothing
    records_.emplace_back();
    gstate_.setCurrentPoint(p, true);
    records_.back().entries.push_back({EpsPathOp::MoveTo, {mapped}});
}

// Stays in the current record, unlike moveTo, so one record can hold several MoveTo entries.
void EpsPathRecorder::rMoveTo(FixedPoint delta) {
    currentRecord();
    const FixedPoint p = offset(delta);
    gstate_.setCurrentPoint(p, true);
    record(EpsPathOp::MoveTo, {p});
}

void EpsPathRecorder::lineTo(FixedPoint p) {
    currentRecord();
    gstate_.currentPoint();
    gstate_.setCurrentPoint(p, false);
    record(EpsPathOp::LineTo, {p});
}

void EpsPathRecorder::rLineTo(FixedPoint delta) {
    currentRecord();
    const FixedPoint p = offset(delta);
    gstate_.setCurrentPoint(p, false);
    record(EpsPathOp::LineTo, {p});
}

void EpsPathRecorder::curveTo(FixedPoint c1, FixedPoint c2, FixedPoint end) {
    currentRecord();
    gstate_.currentPoint();
    gstate_.setCurrentPoint(end, false);
    record(EpsPathOp::CurveTo, {c1, c2, end});
}

void EpsPathRecorder::curveToFromCurrent(FixedPoint c2, FixedPoint end) {
    currentRecord();
    // The current point is passed on unmapped, so record maps it once, like the other two.
    curveTo(gstate_.currentPoint(), c2, end);
}

void EpsPathRecorder::rCurveTo(FixedPoint d1, FixedPoint d2, FixedPoint d3) {
    currentRecord();
    // All three offsets are computed before the body of curveTo moves the current point.
    curveTo(offset(d1), offset(d2), offset(d3));
}

void EpsPathRecorder::closePath() {
    EpsPathRecord& target = currentRecord();
    gstate_.closePath();
    target.entries.push_back({EpsPathOp::ClosePath});
}

}  // namespace vm
