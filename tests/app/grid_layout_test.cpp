// The geometry of the character grid.
#include "app/fontwin/grid_layout.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(GridLayout, TheLargestFirstCodeLeavesTheLastPageFull) {
    struct Case {
        int32_t slots;
        int32_t columns;
        int32_t rows;
        int32_t largest;
    };
    // The result is always the start of a row. With 3 columns, 256 slots need 86 rows, the last
    // one part full; two rows are shown, so the page starts at row 84, code 252. Forty slots fit
    // on one page, which leaves 0.
    for (const Case& c : {Case{256, 16, 4, 192}, Case{256, 3, 2, 252}, Case{40, 16, 4, 0},
                          Case{4096, 16, 5, 4016}}) {
        const GridView view{
            .firstCode = 0, .columns = c.columns, .rows = c.rows, .slotCount = c.slots};
        EXPECT_EQ(LargestFirstCode(view), c.largest) << c.slots << " " << c.columns;
        EXPECT_EQ(LimitFirstCode(view, -16), 0);
        EXPECT_EQ(LimitFirstCode(view, 100000), c.largest);
    }
}

TEST(GridLayout, CellsAndPointsAgree) {
    const GridMetrics metrics{.cellWidth = 33, .cellHeight = 49, .labelHeight = 16};
    const GridView view{.firstCode = 64, .columns = 16, .rows = 4, .slotCount = 256};
    const std::optional<Rect> cell = CellPictureRect(view, metrics, 65);
    ASSERT_TRUE(cell);
    // Code 65 is in column 1 of row 0: left is 33 + 2, top is the label's 16 + 2, and the picture
    // is 30 by 30.
    EXPECT_EQ(*cell, (Rect{35, 18, 65, 48}));
    EXPECT_EQ(CodeAtGridPoint(view, metrics, {cell->left, cell->top}), 65);
    // The row just below the last full one counts; none above the first code or further down.
    EXPECT_TRUE(CellPictureRect(view, metrics, 64 + 16 * 4));
    EXPECT_FALSE(CellPictureRect(view, metrics, 63));
    EXPECT_FALSE(CellPictureRect(view, metrics, 64 + 16 * 5 + 1));
    const PicturePlacement small = PlacePicture(*cell, 10, 40);
    // A narrow picture is centred: (30 - 10) / 2 = 10 right of 35. One too tall starts at the top
    // and loses its lower 10 rows.
    EXPECT_EQ(small.to, (Point{45, 18}));
    EXPECT_EQ(small.from, (Rect{0, 0, 10, 30}));
    // On the last page the position is 15, the last of the 16 rows, not 12, the row of code 192.
    EXPECT_EQ(ScrollPositionOf({.firstCode = 192, .columns = 16, .rows = 4, .slotCount = 256}), 15);
}

}  // namespace
}  // namespace vm
