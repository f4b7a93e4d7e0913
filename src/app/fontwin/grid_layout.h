// The geometry of the font window's character grid: which code each cell shows, where its
// picture goes, and how far the grid may scroll.
//
// A cell is a label strip on top of a square picture area. The grid shows whole rows: the code
// of its top-left cell is always a multiple of the column count.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/draw/geometry.h"

namespace vm {

struct GridMetrics {
    int32_t cellWidth = 33;
    /// The label strip and the picture below it.
    int32_t cellHeight = 49;
    int32_t labelHeight = 16;
};

struct GridView {
    /// The code of the top-left cell.
    int32_t firstCode = 0;
    int32_t columns = 16;
    int32_t rows = 4;
    int32_t slotCount = 256;

    int32_t cellsPerPage() const { return columns * rows; }
};

/// Columns and rows of a window being created: at least 3 by 2, at most 16 by 5.
inline constexpr int32_t kMinColumns = 3;
inline constexpr int32_t kMaxColumns = 16;
inline constexpr int32_t kMinRows = 2;
inline constexpr int32_t kMaxRows = 5;

/// The greatest first code: the smallest multiple of the column count above the code that
/// would leave the last page just full (0 when every slot fits on one page).
int32_t LargestFirstCode(const GridView& view);

/// The first code kept between 0 and the greatest first code.
int32_t LimitFirstCode(const GridView& view, int32_t first);

/// The scroll bar's position for the view: the row of the first code, or the last row once the
/// grid has scrolled as far as it goes.
int32_t ScrollPositionOf(const GridView& view);
/// The scroll bar runs over every row of the font.
int32_t ScrollMaximumOf(const GridView& view);

/// The code under a point of the grid pane (not limited to the font's slots).
int32_t CodeAtGridPoint(const GridView& view, const GridMetrics& metrics, Point at);

/// The picture area of a code's cell in pane pixels; none when the code has no visible cell. The
/// row just below the last full row still counts, for a partly visible last row.
std::optional<Rect> CellPictureRect(const GridView& view, const GridMetrics& metrics, int32_t code);

/// The whole cell of a code, its label strip and frame included; none as for the picture.
std::optional<Rect> WholeCellRect(const GridView& view, const GridMetrics& metrics, int32_t code);

/// Where a picture of that size goes in its rectangle: centred when it fits, else at the left
/// (or top) edge and cut to the rectangle. Returns the destination and the part of the picture.
struct PicturePlacement {
    Point to;
    Rect from;
};
PicturePlacement PlacePicture(const Rect& cell, int32_t width, int32_t height);

}  // namespace vm
