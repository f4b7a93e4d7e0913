// The render state: the small graphics machine that all drawing of outlines goes through.
//
// A caller sets up a transform, records a path in user coordinates (font units as a rule) with
// moveto, lineto, curveto and closepath, and then strokes or fills it on the current device
// context, or walks it with its own sink. Points are mapped to device units as they are recorded,
// so the recorded path, and everything that reads it, is in device units.
//
// The states form a stack of at most 31 (the base state and 30 saved ones above it). There is one
// stack and one current state in the program, together with the device context, the device origin
// and the grid-fitting switch that the caller sets before drawing. That is deliberate: the stack
// is a drawing machine shared by everything that draws, and a character that draws its parts
// inside itself does so with save and restore on that same stack. So the machine is one
// module-level object behind these functions rather than a value passed along.
//
//     ResetRenderState(); SetCurrentDrawDC(&dc); SetDeviceOrigin({0, 0});
//     InitRenderState(1, 4);                       // device units = font units / 4
//     TranslateRenderTransform(0, 800);
//     RenderMoveTo(x, y); RenderLineTo(...); RenderClosePath();
//     FillRenderPath();
//
// Single-threaded, like everything that draws.
#pragma once

#include <cstdint>

#include "foundation/fixed.h"
#include "foundation/geometry.h"
#include "foundation/handle.h"
#include "foundation/matrix.h"

namespace vm {

class DeviceContext;

/// Maps user coordinates onto the pixel grid before they are transformed; the scan converter
/// implements it and installs it with SetGridFitter.
class GridFitter {
public:
    virtual ~GridFitter() = default;
    virtual int16_t GridFitX(int16_t x) const = 0;
    virtual int16_t GridFitY(int16_t y) const = 0;
};

/// numerator / denominator: the scale from the transformed space to device units.
struct ScaleFraction {
    int16_t numerator = 1;
    int16_t denominator = 1;
};

/// One state of the stack. Records of this kind are plain bytes; the recorded path is a handle.
struct RenderState {
    MemHandle path;
    /// Bytes allocated in the path's handle.
    uint32_t pathCapacity = 0;
    Fixed miterLimit;
    ScaleFraction horizontalScale;
    ScaleFraction verticalScale;
    /// User space to the scaled space.
    AffineMatrix transform;
    /// Device point of the last moveto; kNoPoint when there is none.
    IntPoint subpathStart;
    /// Device point where the path ends; kNoPoint when there is none.
    IntPoint currentPoint;
    /// The path belongs to the state below: copied before this state writes to it.
    bool pathShared = false;
    /// In user units. It never makes a pen: it only shifts stroked lines by half the pen extent.
    int16_t lineWidth = 0;
    /// Line cap, line join and gray are only kept: filling paints with a black brush and
    /// stroking with the caller's pen, and the caller's raster operation decides the colour.
    int16_t lineCap = 0;
    int16_t lineJoin = 0;
    /// 16-bit fractions, 0xFFFF for full; the three are always equal.
    uint16_t gray[3] = {};
};

/// Recorded device coordinates lie within ±this.
inline constexpr int16_t kMaxDeviceCoordinate = 32767;

/// The point that stands for "no point yet".
inline constexpr IntPoint kNoPoint{-32768, -32768};

/// Saved states that fit above the base state.
inline constexpr int kMaxSavedRenderStates = 30;

inline constexpr int16_t kInitialLineWidth = 10;
inline constexpr Fixed kRenderMiterLimit = Fixed::FromInt(10);

/// The op codes of a recorded path.
enum class PathOp : int16_t { MoveTo = 0, LineTo = 1, CurveTo = 2, ClosePath = 3 };

/// Receives the ops of a recorded path, in order, in device units.
class RenderPathSink {
public:
    virtual ~RenderPathSink() = default;
    virtual void MoveTo(IntPoint p) = 0;
    virtual void LineTo(IntPoint p) = 0;
    virtual void CurveTo(IntPoint control1, IntPoint control2, IntPoint end) = 0;
    virtual void ClosePath() = 0;
};

// --- The caller's globals -----------------------------------------------------------------

/// The device context that stroking and filling draw on; null draws nothing.
void SetCurrentDrawDC(DeviceContext* dc);
DeviceContext* CurrentDrawDC();
/// Added to every device point as it is recorded.
void SetDeviceOrigin(IntPoint origin);
IntPoint DeviceOrigin();
/// When on and a fitter is installed, user points are grid-fitted before they are transformed.
void SetGridFitEnabled(bool on);
bool GridFitEnabled();
/// The fitter consulted while grid fitting is on; null for none.
void SetGridFitter(const GridFitter* fitter);

// --- Set-up and stack ---------------------------------------------------------------------

/// Prepares the stack once at start-up: every slot empty, the base state current. A second call
/// does nothing.
void InitRenderStatePool();
/// Sets the device scale that (re)initialised states take, and resets the stack.
void InitRenderState(int16_t numerator, int16_t denominator);
/// Pops every state above the base and reinitialises the base state. Returns true.
bool ResetRenderState();
/// Pops every state above the base; the base state and its path stay, so that the caller may
/// still walk the path.
void EndRenderState();
/// Reinitialises the current state at whatever depth: path dropped, identity transform, no
/// current point, line width 10, cap, join and gray 0, both scales the device scale.
void InitCurrentRenderState();
/// Pushes a copy of the current state, which shares the path until it records. Raises
/// Message::UndefinedError, changing nothing, when 30 states are saved already.
void SaveRenderState();
/// Drops the current state's path and pops it; at the base state nothing happens.
void RestoreRenderState();
/// The number of saved states above the base state.
int RenderStateDepth();
/// A copy of the current state, for reading.
RenderState CurrentRenderState();

// --- Transform ----------------------------------------------------------------------------

/// Puts `matrix` in front of the current transform: user points go through it first.
void ConcatRenderTransform(const AffineMatrix& matrix);
void ScaleRenderTransform(Fixed sx, Fixed sy);
/// In whole user units.
void TranslateRenderTransform(int16_t tx, int16_t ty);
Fixed GetRenderMiterLimit();
/// The device point of a user point, origin included, clamped to ±32767.
IntPoint TransformToDevice(int16_t x, int16_t y);
/// A user vector in device units: no origin, no translation, no grid fitting.
IntPoint TransformRenderDistance(int16_t dx, int16_t dy);

// --- Path construction (user coordinates in, device points recorded) ----------------------
// None of these checks for a current point: a lineto before any moveto is recorded as it comes.
// Each raises Message::OutOfMemory when the path cannot be made or grown, and the op is then not
// recorded.

void RenderMoveTo(int16_t x, int16_t y);
void RenderLineTo(int16_t x, int16_t y);
void RenderCurveTo(IntPoint control1, IntPoint control2, IntPoint end);
/// Records a closepath only when the state has a path; the current point goes back to the
/// subpath start in any case.
void RenderClosePath();
/// Drops the path: a shared one is forgotten, the base state's own one is emptied and kept, any
/// other is disposed. The start and current points become kNoPoint.
void RenderNewPath();

// --- Painting and reading -----------------------------------------------------------------

/// Draws the path as lines with the pen selected on the current device context, then drops it.
void StrokeRenderPath();
/// Fills the path by the non-zero winding rule, then drops it.
void FillRenderPath();
/// Fills the path by the even-odd rule, then drops it.
void EoFillRenderPath();
/// Hands every op of the current path to `sink`, in order; the path stays. The sink may
/// allocate: the path is found anew for every op.
void WalkRenderPath(RenderPathSink& sink);
/// Bytes in use in the current path, header included; 0 when there is no path.
uint32_t RecordedPathLength();

void SetRenderLineWidth(int16_t width);
void SetRenderLineCap(int16_t cap);
void SetRenderLineJoin(int16_t join);
/// 1.0 and above store 0xFFFF, anything else its fraction.
void SetRenderGray(Fixed gray);

}  // namespace vm
