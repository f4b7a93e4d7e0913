// Automatic tracing: the template images of a character become outline paths.
//
// Every boundary between set and clear pixels of a 1-bit image is followed pixel by pixel; the
// boundary pixels become curve samples in font units, and the curve fitter turns each boundary
// into a closed path. Figures are followed with 8-neighbour steps and holes with 4-neighbour
// steps, so a figure and its holes never touch.
#pragma once

#include <cstdint>
#include <span>

#include "fontdb/geometry/db_records.h"
#include "outline/curve_fit.h"

namespace vm {

/// How tightly traced curves follow the pixels: the CurveTightness preference.
enum class CurveTightness : int32_t { Loose = 0, Normal = 1, Tight = 2 };

/// Steps of the progress dialog that a trace of the character takes; 0 for no character.
int32_t CharTraceWorkSize(CharHandle ch);

/// Traces every image of `source` into `target` (which is set to fill even-odd), then corrects
/// the target's path directions. Nothing when either character is missing. Paths traced before
/// a failure or a cancel stay in the target.
void TraceCharImages(FontHandle font, CharHandle target, CharHandle source);

/// Traces one image element into the character.
void TraceImageElement(CharHandle target, MemHandle image);

/// Adjusts the tracing parameters to the tightness; returns it.
CurveTightness ApplyCurveTightness(CurveFitParams& params, CurveTightness tightness);

/// A 1-bit image: bit 1 is the figure, rows run downwards, the leftmost pixel of a byte is its
/// top bit.
struct TraceBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    std::span<const uint8_t> bits;
};

/// Where the pixels land: the centre of pixel (x, y) is placed at origin + (x + 1/2, y + 1/2) *
/// units / pixels, each axis by its own ratio, and the element's matrix maps the result.
struct TracePlacement {
    FontPoint origin;
    int16_t unitsX = 1, pixelsX = 1;
    int16_t unitsY = 1, pixelsY = 1;
    AffineMatrix matrix;
};

/// Traces the bitmap into closed paths appended to the character.
void AutoTraceBitmap(const TraceBitmap& bitmap, const CurveFitParams& params, CharHandle target,
                     const TracePlacement& placement);

/// The most samples one boundary may have; a longer one fails with TooComplexToTrace.
inline constexpr int32_t kMaxBoundarySamples = 30000;

}  // namespace vm
