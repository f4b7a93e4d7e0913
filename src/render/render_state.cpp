// The render state's stack, transform, recorded path, stroking and filling; see render_state.h.
//
// A recorded path is one handle: a 10-byte head (the bytes in use, then four reserved words),
// then the ops back to back, each a 16-bit op code followed by its device points as 16-bit x, y:
//
//     | used | reserved x4 | 0 x y | 1 x y | 2 x1 y1 x2 y2 x3 y3 | 3 | ...
//
// The handle grows by kPathStep bytes whenever an op does not fit. A saved state shares the path
// of the state below it and takes a copy of its own only when it first records, so saving,
// filling an inherited path and restoring costs no copy.
#include "render/render_state.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "foundation/failure.h"
#include "platform/draw/device_context.h"
#include "render/flatten.h"
#include "render/polygon_set.h"

namespace vm {
namespace {

/// A new path's handle, and each growth of it.
constexpr uint32_t kPathStep = 200;
constexpr uint32_t kPathHeadSize = 10;
/// The reserved words of an emptied path; nothing reads them.
constexpr std::array<int16_t, 4> kPathReservedWords{-32768, -32768, 32767, 32767};

/// Bytes of an op: the code and two words per point.
constexpr uint32_t OpSize(size_t points) { return 2 + 4 * static_cast<uint32_t>(points); }
constexpr size_t OpPointCount(PathOp op) {
    switch (op) {
        case PathOp::MoveTo:
        case PathOp::LineTo:
            return 1;
        case PathOp::CurveTo:
            return 3;
        case PathOp::ClosePath:
            return 0;
    }
    return 0;
}

/// Within this magnitude, transformed coordinates are scaled with rounding; beyond it with the
/// plain truncating rule, as they always were.
constexpr int32_t kRoundedScaleLimit = 31000;

struct RenderMachine {
    std::array<RenderState, kMaxSavedRenderStates + 1> states{};
    int current = 0;
    /// Always the identity; what states are initialised to.
    AffineMatrix baseTransform;
    ScaleFraction baseScale;
    IntPoint origin;
    DeviceContext* dc = nullptr;
    bool gridFitEnabled = false;
    const GridFitter* fitter = nullptr;

    RenderMachine() {
        SetScaleMatrix(baseTransform, kFixedOne, kFixedOne);
        for (RenderState& state : states) {
            state.miterLimit = kRenderMiterLimit;
            state.transform = baseTransform;
            state.subpathStart = state.currentPoint = kNoPoint;
            state.lineWidth = kInitialLineWidth;
        }
    }
};

RenderMachine& Machine() {
    static RenderMachine machine;
    return machine;
}

RenderState& Current() { return Machine().states[Machine().current]; }

bool IsIdentity(const AffineMatrix& m) { return m.flags.has(MatrixFlag::Identity); }

int16_t ReadWord(const uint8_t* at) {
    int16_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void WriteWord(uint8_t* at, int16_t word) { std::memcpy(at, &word, sizeof word); }

uint16_t UsedLength(MemHandle path) { return static_cast<uint16_t>(ReadWord(DerefHandle(path))); }

void SetUsedLength(MemHandle path, uint32_t used) {
    WriteWord(DerefHandle(path), static_cast<int16_t>(used));
}

void EmptyPath(MemHandle path) {
    SetUsedLength(path, kPathHeadSize);
    uint8_t* reserved = DerefHandle(path) + 2;
    for (const int16_t word : kPathReservedWords) {
        WriteWord(reserved, word);
        reserved += 2;
    }
}

/// Gives the state a path of its own before it writes: a shared one is copied.
void UnshareRenderPath(RenderState& state) {
    if (!state.pathShared) return;
    if (state.path) state.path = DuplicateHandle(state.path);
    state.pathShared = false;
}

/// Makes room for n more bytes at the end of the current path and returns their offset.
uint32_t ReservePathBytes(uint32_t n) {
    RenderState& state = Current();
    UnshareRenderPath(state);
    if (!state.path) {
        const MemHandle path = NewHandle(kPathStep);
        EmptyPath(path);
        state.path = path;
        state.pathCapacity = kPathStep;
    } else if (UsedLength(state.path) + n > state.pathCapacity) {
        SetHandleSize(state.path, state.pathCapacity + kPathStep);
        state.pathCapacity += kPathStep;
    }
    const uint32_t used = UsedLength(state.path);
    SetUsedLength(state.path, used + n);
    return used;
}

void RecordOp(PathOp op, std::initializer_list<IntPoint> points) {
    const uint32_t offset = ReservePathBytes(OpSize(points.size()));
    uint8_t* at = DerefHandle(Current().path) + offset;
    WriteWord(at, static_cast<int16_t>(op));
    at += 2;
    for (const IntPoint& p : points) {
        WriteWord(at, p.x);
        WriteWord(at + 2, p.y);
        at += 4;
    }
}

int16_t ClampToDevice(int64_t v) {
    return static_cast<int16_t>(
        std::clamp<int64_t>(v, -int64_t{kMaxDeviceCoordinate}, int64_t{kMaxDeviceCoordinate}));
}

/// Which way the truncating rule biases its half: x up, y down.
enum class HalfBias { Up, Down };

/// One transformed coordinate in device units, origin included. 64-bit throughout, so that even
/// a transform that throws a point far off the plane clamps instead of wrapping.
int16_t ScaleToDevice(int64_t v, ScaleFraction scale, int16_t origin, bool rounded, HalfBias bias) {
    int64_t scaled;
    if (rounded) {
        scaled = LongMulDiv(static_cast<int32_t>(v), scale.numerator, scale.denominator);
    } else {
        const int64_t half = scale.denominator >> 1;
        scaled = (v * scale.numerator + (bias == HalfBias::Up ? half : -half)) / scale.denominator;
    }
    return ClampToDevice(scaled + origin);
}

/// `v` scaled by a fraction, rounded halves away from zero and clamped to the device range.
int16_t ScaleDistance(int16_t v, ScaleFraction scale) {
    return ClampToDevice(LongMulDiv(v, scale.numerator, scale.denominator));
}

/// Draws a path as lines, each point shifted up and left by half the pen extent.
class LineDrawer final : public RenderPathSink {
public:
    LineDrawer(DeviceContext& dc, int32_t halfWidth, int32_t halfHeight)
        : dc_(dc), halfWidth_(halfWidth), halfHeight_(halfHeight) {}

    void MoveTo(IntPoint p) override {
        dc_.moveTo(Shift(p));
        current_ = start_ = p;
    }
    void LineTo(IntPoint p) override {
        if (p == current_) return;
        dc_.lineTo(Shift(p));
        current_ = p;
    }
    /// The curve is flattened from its start, so that it gives the same pixels wherever the
    /// pane's origin puts it: a view scrolled by copying pixels then matches a fresh drawing. A
    /// curve too wide for that is flattened where it lies.
    void CurveTo(IntPoint control1, IntPoint control2, IntPoint end) override {
        IntPoint from = current_;
        const auto fits = [&](IntPoint p) {
            return std::abs(int32_t{p.x} - from.x) <= INT16_MAX &&
                   std::abs(int32_t{p.y} - from.y) <= INT16_MAX;
        };
        if (!fits(control1) || !fits(control2) || !fits(end)) from = {0, 0};
        const auto relative = [&](IntPoint p) {
            return IntPoint{static_cast<int16_t>(p.x - from.x), static_cast<int16_t>(p.y - from.y)};
        };
        FlattenedPoints samples;
        const int count = FlattenCubic(
            {relative(current_), relative(control1), relative(control2), relative(end)}, samples);
        for (int i = 0; i < count; ++i)
            dc_.lineTo(Shift({static_cast<int16_t>(samples[i].x + from.x),
                              static_cast<int16_t>(samples[i].y + from.y)}));
        current_ = end;
    }
    /// Closing draws back to the start but leaves the current point where it was.
    void ClosePath() override {
        if (start_ != current_) dc_.lineTo(Shift(start_));
    }

private:
    Point Shift(IntPoint p) const { return {p.x - halfWidth_, p.y - halfHeight_}; }

    DeviceContext& dc_;
    int32_t halfWidth_;
    int32_t halfHeight_;
    IntPoint start_ = kNoPoint;
    IntPoint current_ = kNoPoint;
};

/// The extent of the pen in device units, each at least 1.
struct PenExtent {
    int32_t width;
    int32_t height;
};

PenExtent StrokePenExtent() {
    const RenderState& state = Current();
    const int16_t width = state.lineWidth;
    int32_t w, h;
    if (IsIdentity(state.transform)) {
        const IntPoint d = TransformRenderDistance(width, width);
        w = std::abs(int32_t{d.x});
        h = std::abs(int32_t{d.y});
    } else {
        const IntPoint u = TransformRenderDistance(width, 0);
        const IntPoint v = TransformRenderDistance(0, width);
        w = HypotShort(u.x, v.x);
        h = HypotShort(u.y, v.y);
    }
    return {std::max(w, 1), std::max(h, 1)};
}

/// Paints with the black brush and no pen while it lives, then puts the caller's back.
class FillPaint {
public:
    explicit FillPaint(DeviceContext& dc)
        : dc_(dc), brush_(dc.setBrush(Brush::solid(kBlack))), pen_(dc.setPen(Pen::none())) {}
    FillPaint(const FillPaint&) = delete;
    FillPaint& operator=(const FillPaint&) = delete;
    ~FillPaint() {
        dc_.setPen(pen_);
        dc_.setBrush(brush_);
    }

private:
    DeviceContext& dc_;
    Brush brush_;
    Pen pen_;
};

void FillRenderPathWithRule(bool evenOdd) {
    BuildPathPolygons();
    if (DeviceContext* dc = Machine().dc) {
        const FillPaint paint(*dc);
        FillPolygons(evenOdd, *dc);
    }
    RenderNewPath();
}

}  // namespace

// --- The caller's globals -----------------------------------------------------------------

void SetCurrentDrawDC(DeviceContext* dc) { Machine().dc = dc; }
DeviceContext* CurrentDrawDC() { return Machine().dc; }
void SetDeviceOrigin(IntPoint origin) { Machine().origin = origin; }
IntPoint DeviceOrigin() { return Machine().origin; }
void SetGridFitEnabled(bool on) { Machine().gridFitEnabled = on; }
bool GridFitEnabled() { return Machine().gridFitEnabled; }
void SetGridFitter(const GridFitter* fitter) { Machine().fitter = fitter; }

// --- Set-up and stack ---------------------------------------------------------------------

void InitRenderStatePool() { Machine(); }

void InitRenderState(int16_t numerator, int16_t denominator) {
    RenderMachine& machine = Machine();
    machine.baseScale = {numerator, denominator};
    SetScaleMatrix(machine.baseTransform, kFixedOne, kFixedOne);
    ResetRenderState();
}

bool ResetRenderState() {
    EndRenderState();
    InitCurrentRenderState();
    return true;
}

void EndRenderState() {
    while (Machine().current > 0) RestoreRenderState();
}

void InitCurrentRenderState() {
    RenderNewPath();
    const RenderMachine& machine = Machine();
    RenderState& state = Current();
    state.transform = machine.baseTransform;
    state.subpathStart = state.currentPoint = kNoPoint;
    state.lineWidth = kInitialLineWidth;
    state.lineCap = 0;
    state.lineJoin = 0;
    std::ranges::fill(state.gray, uint16_t{0});
    state.horizontalScale = state.verticalScale = machine.baseScale;
}

void SaveRenderState() {
    RenderMachine& machine = Machine();
    if (machine.current >= kMaxSavedRenderStates) Failure(Message::UndefinedError);
    machine.states[machine.current + 1] = machine.states[machine.current];
    ++machine.current;
    Current().pathShared = true;
}

void RestoreRenderState() {
    RenderMachine& machine = Machine();
    if (machine.current == 0) return;
    RenderNewPath();
    --machine.current;
}

int RenderStateDepth() { return Machine().current; }

RenderState CurrentRenderState() { return Current(); }

// --- Transform ----------------------------------------------------------------------------

void ConcatRenderTransform(const AffineMatrix& matrix) {
    ConcatMatrix(matrix, Current().transform);
}

void ScaleRenderTransform(Fixed sx, Fixed sy) {
    AffineMatrix scale;
    SetScaleMatrix(scale, sx, sy);
    ConcatRenderTransform(scale);
}

void TranslateRenderTransform(int16_t tx, int16_t ty) {
    AffineMatrix translation;
    SetTranslateMatrix(translation, tx, ty);
    ConcatRenderTransform(translation);
}

Fixed GetRenderMiterLimit() { return Current().miterLimit; }

IntPoint TransformToDevice(int16_t x, int16_t y) {
    const RenderMachine& machine = Machine();
    if (machine.gridFitEnabled && machine.fitter) {
        x = machine.fitter->GridFitX(x);
        y = machine.fitter->GridFitY(y);
    }
    const RenderState& state = Current();
    const LongPoint p =
        IsIdentity(state.transform) ? LongPoint{x, y} : TransformPointLong(state.transform, {x, y});
    const bool rounded = std::abs(int64_t{p.x}) <= kRoundedScaleLimit &&
                         std::abs(int64_t{p.y}) <= kRoundedScaleLimit;
    return {ScaleToDevice(p.x, state.horizontalScale, machine.origin.x, rounded, HalfBias::Up),
            ScaleToDevice(p.y, state.verticalScale, machine.origin.y, rounded, HalfBias::Down)};
}

IntPoint TransformRenderDistance(int16_t dx, int16_t dy) {
    const RenderState& state = Current();
    const IntVector v = IsIdentity(state.transform)
                            ? IntVector{dx, dy}
                            : TransformVectorShort(state.transform, {dx, dy});
    return {ScaleDistance(v.dx, state.horizontalScale), ScaleDistance(v.dy, state.verticalScale)};
}

// --- Path construction --------------------------------------------------------------------

void RenderMoveTo(int16_t x, int16_t y) {
    const IntPoint p = TransformToDevice(x, y);
    RecordOp(PathOp::MoveTo, {p});
    Current().subpathStart = Current().currentPoint = p;
}

void RenderLineTo(int16_t x, int16_t y) {
    const IntPoint p = TransformToDevice(x, y);
    RecordOp(PathOp::LineTo, {p});
    Current().currentPoint = p;
}

void RenderCurveTo(IntPoint control1, IntPoint control2, IntPoint end) {
    const IntPoint c1 = TransformToDevice(control1.x, control1.y);
    const IntPoint c2 = TransformToDevice(control2.x, control2.y);
    const IntPoint p = TransformToDevice(end.x, end.y);
    RecordOp(PathOp::CurveTo, {c1, c2, p});
    Current().currentPoint = p;
}

void RenderClosePath() {
    if (Current().path) RecordOp(PathOp::ClosePath, {});
    Current().currentPoint = Current().subpathStart;
}

void RenderNewPath() {
    RenderState& state = Current();
    if (state.pathShared) {
        state.path = {};
        state.pathCapacity = 0;
        state.pathShared = false;
    } else if (state.path) {
        if (Machine().current == 0) {
            EmptyPath(state.path);  // the base state keeps its handle for the next drawing
        } else {
            DisposeHandle(state.path);
            state.path = {};
            state.pathCapacity = 0;
        }
    }
    state.subpathStart = state.currentPoint = kNoPoint;
}

// --- Painting and reading -----------------------------------------------------------------

void StrokeRenderPath() {
    if (!Current().path) return;
    if (DeviceContext* dc = Machine().dc) {
        const PenExtent extent = StrokePenExtent();
        LineDrawer drawer(*dc, extent.width >> 1, extent.height >> 1);
        WalkRenderPath(drawer);
    }
    RenderNewPath();
}

void FillRenderPath() { FillRenderPathWithRule(false); }

void EoFillRenderPath() { FillRenderPathWithRule(true); }

void WalkRenderPath(RenderPathSink& sink) {
    const MemHandle path = Current().path;
    if (!path) return;
    const uint32_t used = UsedLength(path);
    for (uint32_t offset = kPathHeadSize; offset < used;) {
        // Read anew for every op: the sink may allocate and move the path.
        const uint8_t* at = DerefHandle(path) + offset;
        const auto op = static_cast<PathOp>(ReadWord(at));
        std::array<IntPoint, 3> p{};
        for (size_t i = 0; i < OpPointCount(op); ++i) {
            p[i] = {ReadWord(at + 2 + 4 * i), ReadWord(at + 4 + 4 * i)};
        }
        offset += OpSize(OpPointCount(op));
        switch (op) {
            case PathOp::MoveTo:
                sink.MoveTo(p[0]);
                break;
            case PathOp::LineTo:
                sink.LineTo(p[0]);
                break;
            case PathOp::CurveTo:
                sink.CurveTo(p[0], p[1], p[2]);
                break;
            case PathOp::ClosePath:
                sink.ClosePath();
                break;
        }
    }
}

uint32_t RecordedPathLength() {
    const MemHandle path = Current().path;
    return path ? UsedLength(path) : 0;
}

void SetRenderLineWidth(int16_t width) { Current().lineWidth = width; }
void SetRenderLineCap(int16_t cap) { Current().lineCap = cap; }
void SetRenderLineJoin(int16_t join) { Current().lineJoin = join; }

void SetRenderGray(Fixed gray) {
    constexpr uint16_t kFullGray = 0xFFFF;
    const uint16_t value = gray >= kFixedOne ? kFullGray : gray.FracPart();
    std::ranges::fill(Current().gray, value);
}

}  // namespace vm
