// The scan converter: fills one character into the raster target at 1/16 pixel, with dropout
// control, through the grid-fitting table.
//
// Every point is mapped through the table (grid_fit.h) to sixteenths of a pixel, y upwards.
// Each edge then inverts, on every scan line whose centre it crosses, the pixels from the
// crossing to the right end of the target rectangle:
//
//     scan line  ........[#########|##########]....
//                         ^ edge A  ^ edge B       A inverts to the end, B inverts back
//
// A closed contour crosses every scan line an even number of times, so the inversions beyond its
// last crossing cancel: the fill is even-odd whatever the character's fill rule, and pixels of
// the row outside the character keep what they had. Two passes at the end mend what sampling at
// pixel centres loses: the pixel at every descending crossing is set, so that a span includes its
// pixel at that edge, and every vertical run of more than a quarter pixel between two crossings
// of a column centre sets the pixel in its middle, so that thin horizontal bars do not drop out.
//
// Rows and columns: bitmap column = pixel column + gx, bitmap row = gy - scan-line index.
// Crossings left or right of the target rectangle are clamped into it when inverting; crossings
// above or below it, and single pixels outside it, are skipped.
//
// The state is process-wide and serves one character at a time; a part of a composite character
// is fed between the outer character's reset and finish, through a matrix of its own.
#pragma once

#include <array>
#include <compare>
#include <cstdint>

#include "foundation/fixed.h"
#include "foundation/geometry.h"
#include "foundation/matrix.h"
#include "raster/grid_fit.h"

namespace vm {

/// Each crossing list holds at most this many entries: further descending crossings get no end
/// pixel, and a full column list turns dropout control off for the character.
inline constexpr int kMaxRasterCrossings = 256;

/// Fits the character described by `source` at sx, sy (`Fixed` pixels per unit) and places it
/// with the offset gx, gy; the matrix becomes the identity and grid fitting through the render
/// state uses the new table. Declines (false, grid fitting then not set up) when a scale is above
/// 1.0 or not above 0.
bool SetupScanConverter(const GridFitSource& source, Fixed sx, Fixed sy, int16_t gx, int16_t gy);

/// Grid-fitted coordinates in font units (y down for GridFitY); the input when not set up.
int16_t GridFitX(int16_t x);
int16_t GridFitY(int16_t y);

AffineMatrix GetRasterMatrix();
void SetRasterMatrix(const AffineMatrix& matrix);
/// The offset the set-up placed the character with: bitmap column = pixel column + x, bitmap
/// row = y - scan-line index.
IntPoint RasterOffset();

/// Empties both crossing lists.
void RasterReset();
void RasterMoveTo(IntPoint p);
void RasterLineTo(IntPoint p);
/// The cubic from the current point, split at its middle until its ends are within two pixels.
void RasterCurveTo(IntPoint control1, IntPoint control2, IntPoint end);
void RasterClosePath();
/// The end pixels of descending edges, then dropout control.
void RasterFinish();

/// A crossing of a scan-line centre by a descending edge: where its end pixel goes.
struct DescendingCrossing {
    int32_t column = 0;  // pixels
    int32_t scanLine = 0;
};

/// A crossing of a column centre, for dropout control; sixteenths.
struct ColumnCrossing {
    int32_t x = 0;
    int32_t y = 0;
    auto operator<=>(const ColumnCrossing&) const = default;
};

struct RasterCrossings {
    int descendingCount = 0;
    std::array<DescendingCrossing, kMaxRasterCrossings> descending{};
    int columnCount = 0;
    std::array<ColumnCrossing, kMaxRasterCrossings> columns{};
};

/// Keeps the crossing lists of an outer character while a part of it is rasterized with lists
/// of its own, and puts them back at the end of the scope.
class NestedRasterLists {
public:
    NestedRasterLists();
    ~NestedRasterLists();
    NestedRasterLists(const NestedRasterLists&) = delete;
    NestedRasterLists& operator=(const NestedRasterLists&) = delete;

private:
    RasterCrossings saved_;
};

/// Keeps the whole set-up of an outer character (its fitted table, offset, matrix and crossing
/// lists) while a part of it is fitted and converted as a character of its own, and puts it back
/// at the end of the scope.
class NestedRasterSetup {
public:
    NestedRasterSetup();
    ~NestedRasterSetup();
    NestedRasterSetup(const NestedRasterSetup&) = delete;
    NestedRasterSetup& operator=(const NestedRasterSetup&) = delete;

private:
    GridFitTable table_;
    AffineMatrix matrix_;
    IntPoint offset_;
    NestedRasterLists lists_;
};

}  // namespace vm
