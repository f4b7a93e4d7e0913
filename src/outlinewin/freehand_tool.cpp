// Sampling, previewing and fitting freehand strokes.
#include "outlinewin/freehand_tool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "docwin/documents.h"
#include "fontdb/character.h"
#include "fontdb/geometry/char_transform.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/undo.h"
#include "foundation/failure.h"
#include "foundation/fixed.h"
#include "foundation/geometry.h"
#include "foundation/matrix.h"
#include "foundation/preferences.h"
#include "outline/calligraphic_stroke.h"
#include "outline/curve_fit.h"
#include "outline/expand_stroke.h"
#include "outlinewin/outline_selection.h"
#include "outlinewin/outline_tracking.h"
#include "outlinewin/outline_window.h"
#include "platform/draw/device_context.h"
#include "platform/key_state.h"
#include "platform/tablet.h"
#include "render/ratio.h"

namespace vm {
namespace {

// The values are masks for the pressureOn preference, not positions, and both can be set at once.
enum class PenOption : int32_t { Pressure = 1, Calligraphic = 2 };
/// Samples closer than this to the last one merge into it (sample units, 3 font units).
constexpr int16_t kMergeTolerance = 12;
/// The widest the view's canvas reaches, in font units.
constexpr int16_t kCoordinateLimit = 8000;

bool HasOption(PenOption option) {
    return (Prefs().pressureOn & static_cast<int32_t>(option)) != 0;
}

Fixed PenAngle() { return Fixed::FromRaw(Prefs().caliPenAngle); }

struct Stroke {
    OutlineWindow* window = nullptr;
    std::vector<CurveSample> samples;
    FontRect bounds = kEmptyFontRect;
    CurveFitParams params{};
    int16_t tolerance = kMergeTolerance;
    // No pen width is negative, so -1 stands for no width read yet.
    int16_t lastWidth = -1;
    CapType cap = CapType::Butt;
    JoinType join = JoinType::Miter;
    /// The calligraphic nib's turn, by the pen angle.
    AffineMatrix nib;
};

// One stroke serves all windows. Its window member tells whose it is, and FreehandMouse checks
// that before it follows a move or a release.
Stroke& CurrentStroke() {
    static Stroke stroke;
    return stroke;
}

// Outlasts the stroke: without a tablet, ReadPenWidth starts from the pressure left here by the
// last reading.
int16_t& Simulated() {
    static int16_t steps = 0;
    return steps;
}

// Adds the centre and two opposite corners of the square round it. The half is rounded up so that
// odd widths are covered: width 5 reaches 3 units each way.
void GrowBounds(FontRect& r, int16_t x, int16_t y, int16_t width) {
    const int16_t half = static_cast<int16_t>((width + 1) / 2);
    RectAddPoint(r, {x, y});
    if (width == 0) return;
    RectAddPoint(r, {static_cast<int16_t>(x - half), static_cast<int16_t>(y - half)});
    RectAddPoint(r, {static_cast<int16_t>(x + half), static_cast<int16_t>(y + half)});
}

// Samples are kept in finer units than the font's. One that lands near the last is merged: the
// stored place stays and the larger width wins. Because the place stays, a slow drag still gets a
// new sample once it has gone far enough from it.
void AddCurveSample(Stroke& s, int16_t x, int16_t y, int16_t width) {
    // Fits 16 bits because FreehandSample limits coordinates to 8000, which makes 32000 at four
    // sample units to the font unit.
    const auto sx = static_cast<int16_t>(x * kSampleScale);
    const auto sy = static_cast<int16_t>(y * kSampleScale);
    if (!s.samples.empty()) {
        CurveSample& last = s.samples.back();
        // The tolerance holds for each axis by itself. With 12, a sample at 100 font units (400)
        // absorbs one at 103 (412) but not one at 104 (416).
        if (std::abs(last.x - sx) <= s.tolerance && std::abs(last.y - sy) <= s.tolerance) {
            last.width = std::max(last.width, width);
            GrowBounds(s.bounds, x, y, width);
            return;
        }
    }
    s.samples.push_back({sx, sy, kPlainSample, 0, width});
    GrowBounds(s.bounds, x, y, width);
}

FontPoint SamplePoint(const CurveSample& c) {
    return {static_cast<int16_t>(c.x / kSampleScale), static_cast<int16_t>(c.y / kSampleScale)};
}

/// A width in font units as pixels at the view's scale.
int32_t DeviceWidth(int16_t width) {
    // Subtracting the transformed zero removes the view's offset and leaves only the scaled
    // length.
    const IntPoint size = TransformToDevice(width, 0);
    const IntPoint zero = TransformToDevice(0, 0);
    return std::abs(size.x - zero.x);
}

// Moves p by length along the direction; a negative length goes the opposite way, as the band in
// FillStrokeSegment needs.
Point Moved(Point p, IntVector direction, int32_t length) {
    const IntPoint q = OffsetAlongDirection(direction, static_cast<int16_t>(length),
                                            {static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)});
    return {q.x, q.y};
}

/// The nib's breadth at a device width, turned to the pen's angle (y grows downwards on the
/// pane).
IntVector NibVector(const AffineMatrix& nib, int32_t width) {
    const IntVector v = TransformVectorShort(nib, {static_cast<int16_t>(width), 0});
    return {v.dx, static_cast<int16_t>(-v.dy)};
}

/// The stroke between two samples as the pen lays it: the calligraphic nib sweeps a
/// quadrilateral from one end to the other; a round pen leaves a disc at each end joined by the
/// band between their sides.
void FillStrokeSegment(DeviceContext& dc, const Stroke& s, Point p1, Point p2, int32_t w1,
                       int32_t w2) {
    if (HasOption(PenOption::Calligraphic)) {
        const IntVector n1 = NibVector(s.nib, w1);
        const IntVector n2 = NibVector(s.nib, w2);
        // The corners run along one side of the stroke and back along the other, so the outline
        // goes round the area.
        const std::array<Point, 4> quad = {
            Point{p1.x + n1.dx / 2, p1.y + n1.dy / 2}, Point{p2.x + n2.dx / 2, p2.y + n2.dy / 2},
            Point{p2.x - n2.dx / 2, p2.y - n2.dy / 2}, Point{p1.x - n1.dx / 2, p1.y - n1.dy / 2}};
        dc.polygon(quad, FillRule::Winding);
        return;
    }
    for (const auto& [centre, width] : {std::pair{p1, w1}, std::pair{p2, w2}}) {
        const int32_t left = centre.x - width / 2;
        const int32_t top = centre.y - width / 2;
        dc.ellipse({left, top, left + width, top + width});
    }
    // The segment turned by a right angle: one running (10, 0) gives (0, -10).
    const IntVector across{static_cast<int16_t>(p2.y - p1.y), static_cast<int16_t>(p1.x - p2.x)};
    const Point a1 = Moved(p1, across, w1 / 2);
    const Point a2 = Moved(p2, across, w2 / 2);
    // The far corners are reached from the near ones by the full width backwards, so the band
    // keeps its breadth despite the halving: width 7 lies 3 to one side and 4 to the other.
    const std::array<Point, 4> band = {a1, a2, Moved(a2, across, -w2), Moved(a1, across, -w1)};
    dc.polygon(band, FillRule::Winding);
}

/// One segment of the stroke drawn, or wiped in white, at the widths of its ends.
void DrawStrokePreview(const Stroke& s, FontPoint a, FontPoint b, bool draw, int16_t w1,
                       int16_t w2) {
    DeviceContext* dc = CurrentDrawDC();
    if (!dc || a == b) return;
    const IntPoint d1 = TransformToDevice(a.x, a.y);
    const IntPoint d2 = TransformToDevice(b.x, b.y);
    const Point p1{d1.x, d1.y};
    const Point p2{d2.x, d2.y};
    const int32_t device1 = DeviceWidth(w1);
    const int32_t device2 = DeviceWidth(w2);
    const Pen oldPen = dc->setPen(Pen::solid(kBlack));
    const Brush oldBrush = dc->setBrush(Brush::solid(kBlack));
    // Erasing repeats the same shape in white, so it has to be given the same ends and widths the
    // segment was drawn with.
    const Mix mix = dc->setMix(draw ? Mix::CopyPen : Mix::White);
    // The points are already device coordinates, so the context's own origin must not shift them
    // again.
    const Point origin = dc->setOrigin({0, 0});
    // A stroke no wider than a pixel at both ends is drawn as a plain line; anything wider is
    // filled, without a pen that would add to its breadth.
    if (device1 <= 1 && device2 <= 1) {
        dc->moveTo(p1);
        dc->lineTo(p2);
    } else {
        dc->setPen(Pen::none());
        FillStrokeSegment(*dc, s, p1, p2, device1, device2);
    }
    dc->setOrigin(origin);
    dc->setMix(mix);
    dc->setBrush(oldBrush);
    dc->setPen(oldPen);
}

// Takes back one segment once the pointer has returned to the sample before the last. The bounds
// are not shrunk, so the release still repaints where the erased part was.
void EraseLastSample(OutlineWindow& window, Stroke& s, FontPoint at) {
    if (s.samples.size() < 2) return;
    const CurveSample& before = s.samples[s.samples.size() - 2];
    const FontPoint b = SamplePoint(before);
    const int32_t dx = UnitsToPixels(window.view, at.x - b.x);
    const int32_t dy = UnitsToPixels(window.view, at.y - b.y);
    // Measured in pixels, so the pointer has to come equally near on the screen at any zoom.
    if (std::hypot(dx, dy) > Prefs().hysteresisX) return;
    // Has to come before the pop, which discards the end and the width that the erasing needs.
    DrawStrokePreview(s, b, SamplePoint(s.samples.back()), false, before.width,
                      s.samples.back().width);
    s.samples.pop_back();
}

void FreehandSample(OutlineWindow& window, Stroke& s) {
    // After a scroll another place lies under the pointer, so it is snapped again before it is
    // used.
    if (AutoScroll(window)) {
        if (!SnapPointer(window)) return;
    }
    const FontPoint snapped = window.track.snapped;
    const auto x = std::clamp<int16_t>(snapped.x, -kCoordinateLimit, kCoordinateLimit);
    const auto y = std::clamp<int16_t>(snapped.y, -kCoordinateLimit, kCoordinateLimit);
    // Read before the early returns below, because reading also steps the simulated pressure: a
    // held arrow key keeps changing the width while the pointer rests.
    const int16_t w = ReadPenWidth(PenPressure(), IsKeyHeld(Key::Left), IsKeyHeld(Key::Right));
    // Skips a message that brings neither a new width nor a new place. A changed width alone goes
    // on, and a stroke without samples always gets its first.
    if (w == s.lastWidth && FontPoint{x, y} == window.track.anchorA && !s.samples.empty()) return;
    // With Ctrl held the pointer takes samples back and adds none.
    if (window.keys().ctrl) {
        EraseLastSample(window, s, {x, y});
        return;
    }
    if (!s.samples.empty()) {
        const CurveSample& last = s.samples.back();
        // Drawn before the new sample is added, since the last one in the list is still the
        // segment's start.
        DrawStrokePreview(s, SamplePoint(last), {x, y}, true, last.width, w);
    }
    AddCurveSample(s, x, y, w);
    s.lastWidth = w;
}

// Starts afresh and reads cap, join, nib and fit from the preferences once, so these stay the same
// for the whole stroke; the pen's width is read anew with each sample.
void PressFreehand(OutlineWindow& window, Stroke& s) {
    s = {};
    s.window = &window;
    window.track.snapToPointsAllowed = false;
    s.cap = static_cast<CapType>(Prefs().capType);
    s.join = static_cast<JoinType>(Prefs().joinType);
    SetRotationMatrix(s.nib, PenAngle());
    s.params = LoadCurveFitParams(Prefs().curveTightness == 0 ? DataTableId::CurveFitFreehandLoose
                                                              : DataTableId::CurveFitFreehand);
    const ScaleFraction scale = window.view.scale;
    // Brings the fit's tolerances from pixels to sample units: at a view scale of 1/2 the ratio is
    // 4 * 2 / 1 = 8.
    const Ratio ratio =
        ReduceRatio(static_cast<int16_t>(kSampleScale * scale.denominator), scale.numerator);
    ScaleCurveFitParams(s.params, ratio.numerator, ratio.denominator);
    s.tolerance = kMergeTolerance;
    // Zoomed out, a pixel covers more units, so merging reaches further: at 1/2 the tolerance is
    // 24. Zoomed in, it stays at 12.
    if (scale.numerator < scale.denominator)
        s.tolerance = MulDivRound16(kMergeTolerance, scale.denominator, scale.numerator);
    SetCurrentItem(window, window.activePlane, {}, -1);
    DeselectAll(window, window.activePlane, DeselectHow::Redraw);
    s.lastWidth = -1;
    FreehandSample(window, s);
}

/// The stroke becomes a path of the plane; false when it was a bare click.
bool FinishStroke(OutlineWindow& window, Stroke& s, FontRect& added) {
    // Returns before the undo snapshot, so a bare click leaves no step to undo.
    if (s.samples.size() < 2) return false;
    const CharHandle plane = window.activePlane;
    SaveCharUndo(plane, UndoKind::Freehand);
    try {
        const MemHandle path = AddNewElement(plane, ElementKind::OpenPath);
        const bool widths =
            FitCurvesToSamples(path, s.params, s.samples, kSampleScale, FitMode::Pressure);
        // The curves were fitted in sample units. They are scaled back to font units before any
        // expansion, as the pen widths are in font units.
        AffineMatrix quarter;
        SetScaleMatrix(quarter, Fixed::FromRaw(kFixedOneRaw / kSampleScale),
                       Fixed::FromRaw(kFixedOneRaw / kSampleScale));
        TransformPathPoints(path, quarter);
        if (HasOption(PenOption::Calligraphic)) {
            // With pressure on, 0 is passed instead of the fixed nib width.
            const auto width =
                static_cast<int16_t>(HasOption(PenOption::Pressure) ? 0 : Prefs().caliPenWid);
            CalligraphicStrokePath(path, width, PenAngle());
        } else if (widths) {
            // ExpandStrokeChar is given the plane, not the path, so the new path is marked by its
            // selection flag; the press had deselected everything else.
            Handle<ElementHead>(path)->flags.set(ElementFlag::Selected);
            ExpandStrokeChar(plane, kExpandBothSidesClosed, Fixed(), s.cap, s.join, kStrokeJoinGap);
        }
        added = kEmptyFontRect;
        // Measures every element of the plane, so the result does not depend on which elements the
        // expansion left behind.
        for (uint16_t e = 0; e < plane->elementCount; ++e)
            GetElementBounds(CharElement(plane, e), added, {});
    } catch (...) {
        // A stroke that cannot be made leaves the plane as it was.
        DropCharUndo(plane, true);
        throw;
    }
    MarkCharChanged(plane);
    return true;
}

void AnnounceStroke(OutlineWindow& window, const FontRect& area) {
    AnnouncePlane(window, window.activePlane, ChangeFlag::Outline,
                  FontArea{area.left, area.top, area.right, area.bottom});
}

}  // namespace

int16_t SimulatedPressure() { return Simulated(); }
void SetSimulatedPressure(int16_t steps) { Simulated() = steps; }

// Turns a reading into a width in font units. Without the pressure option it is the calligraphic
// width, or 0 for a plain line. Otherwise the pressure comes from the tablet, or from the arrow
// keys stepping the stored value when there is none.
int16_t ReadPenWidth(std::optional<double> pressure, bool leftHeld, bool rightHeld) {
    const bool usePressure = HasOption(PenOption::Pressure);
    if (!usePressure)
        return HasOption(PenOption::Calligraphic) ? static_cast<int16_t>(Prefs().caliPenWid) : 0;
    const int16_t m = kPressureSteps;
    int16_t p = 0;
    if (TabletPresent()) {
        // A tablet that gives no reading counts as no pressure, hence the minimum width.
        p = pressure ? static_cast<int16_t>(std::lround(*pressure * m)) : 0;
    } else {
        p = Simulated();
        if (leftHeld) p = static_cast<int16_t>(p - kSimulatedPressureStep);
        if (rightHeld) p = static_cast<int16_t>(p + kSimulatedPressureStep);
    }
    p = std::clamp<int16_t>(p, 0, m);
    // Stored after clamping, so holding a key at either end builds up no excess that would have to
    // be undone.
    Simulated() = p;
    const auto range = static_cast<int16_t>(Prefs().maxVariPenWid - Prefs().minVariPenWid);
    const auto minimum = static_cast<int16_t>(Prefs().minVariPenWid);
    // A pen that reports no range gives the thinnest stroke rather than a division by nothing.
    if (m <= 0) return minimum;
    // Maps 0 to the minimum and full pressure to the maximum: with widths from 10 to 110, half the
    // steps give 50 + 10 = 60.
    return static_cast<int16_t>(MulDivRound16(p, range, m) + minimum);
}

void FreehandMouse(OutlineWindow& window) {
    if (!window.activePlane) return;
    Stroke& s = CurrentStroke();
    try {
        switch (window.mouseMessage) {
            case MouseMessage::Press:
            case MouseMessage::DoubleClick:
                PressFreehand(window, s);
                return;
            case MouseMessage::Move:
                // A move counts only after a press in the same window has begun a stroke.
                if (s.window == &window && !s.samples.empty()) FreehandSample(window, s);
                return;
            case MouseMessage::Release: {
                if (s.window != &window) return;
                // Copied because the stroke is reset before the announcement. It covers the
                // preview even when no path was made, so a bare click or an erased stroke is
                // repainted too.
                FontRect area = s.bounds;
                FontRect added = kEmptyFontRect;
                const bool made = FinishStroke(window, s, added);
                if (made) {
                    // Widens the area by two corners of the plane's new bounds, since the fitted
                    // or expanded outline can reach beyond the samples.
                    RectAddPoint(area, {added.left, added.top});
                    RectAddPoint(area, {added.right, added.bottom});
                }
                s = {};
                if (area != kEmptyFontRect) AnnounceStroke(window, area);
                return;
            }
        }
    } catch (...) {
        // Drops the stroke so that later moves do not continue it, and repaints the whole canvas
        // because the preview may still be on it; the failure then goes on to the caller.
        s = {};
        AnnounceStroke(window,
                       {-kCoordinateLimit, -kCoordinateLimit, kCoordinateLimit, kCoordinateLimit});
        throw;
    }
}

}  // namespace vm
