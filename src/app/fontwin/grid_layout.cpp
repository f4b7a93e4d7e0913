/*
 * Computes the grid from the view and metrics passed in and keeps no state: codes run left to
 * right and row by row from firstCode, points become codes, codes become rectangles, and the
 * scroll limits follow from the slot and column counts. Column counts and cell sizes are divided
 * by, so they must not be 0.
 */
#include "app/fontwin/grid_layout.h"

#include <algorithm>

namespace vm {

// With 256 slots in 16 columns and 4 rows, last is 191 and its remainder 15, which gives 192: the
// final page shows codes 192 to 255.
int32_t LargestFirstCode(const GridView& view) {
    const int32_t last = view.slotCount - view.cellsPerPage() - 1;
    // The remainder keeps the sign of `last`, so a font smaller than a page answers 0.
    return last + view.columns - last % view.columns;
}

int32_t LimitFirstCode(const GridView& view, int32_t first) {
    return std::max(0, std::min(first, LargestFirstCode(view)));
}

int32_t ScrollPositionOf(const GridView& view) {
    // In that font a first code of 176 is position 11, but 192 answers the maximum, 15, so the bar
    // reaches its end with the grid.
    if (view.firstCode >= LargestFirstCode(view)) return ScrollMaximumOf(view);
    return view.firstCode / view.columns;
}

int32_t ScrollMaximumOf(const GridView& view) { return (view.slotCount - 1) / view.columns; }

int32_t CodeAtGridPoint(const GridView& view, const GridMetrics& metrics, Point at) {
    return at.x / metrics.cellWidth + (at.y / metrics.cellHeight) * view.columns + view.firstCode;
}

std::optional<Rect> CellPictureRect(const GridView& view, const GridMetrics& metrics,
                                    int32_t code) {
    const int32_t offset = code - view.firstCode;
    if (offset < 0) return std::nullopt;
    const int32_t row = offset / view.columns;
    const int32_t column = offset - row * view.columns;
    if (row > view.rows) return std::nullopt;
    const int32_t left = column * metrics.cellWidth + 2;
    const int32_t top = row * metrics.cellHeight + metrics.labelHeight + 2;
    return Rect{left, top, left + metrics.cellWidth - 3,
                row * metrics.cellHeight + metrics.cellHeight - 1};
}

std::optional<Rect> WholeCellRect(const GridView& view, const GridMetrics& metrics, int32_t code) {
    std::optional<Rect> cell = CellPictureRect(view, metrics, code);
    if (!cell) return std::nullopt;
    // One pixel round the picture, and the label strip above it with its frame.
    return Rect{cell->left - 1, cell->top - metrics.labelHeight - 3, cell->right + 1,
                cell->bottom + 1};
}

// In a cell 30 wide, a picture 20 wide moves 5 to the right; one 40 wide stays at the left edge
// and loses its last 10 columns.
PicturePlacement PlacePicture(const Rect& cell, int32_t width, int32_t height) {
    PicturePlacement placement{{cell.left, cell.top}, {0, 0, width, height}};
    const auto cellWidth = static_cast<int32_t>(cell.width());
    const auto cellHeight = static_cast<int32_t>(cell.height());
    if (width < cellWidth) {
        placement.to.x += (cellWidth - width) / 2;
    } else {
        placement.from.right = cellWidth;
    }
    if (height < cellHeight) {
        placement.to.y += (cellHeight - height) / 2;
    } else {
        placement.from.bottom = cellHeight;
    }
    return placement;
}

}  // namespace vm
