/*
 * Turns pictures drawn as rows of characters into 32-bit pixels, with the kDrawn table linking
 * each picture number to its rows. A request by resource number is split into a picture and a
 * style, and then takes the same path as a direct request. That path finds the drawing, squeezes
 * it for a small screen, centres it in a cell and colours it last, so squeezing and placing work
 * on characters and not on colours. A number with no drawing of its own borrows the drawing of the
 * number before it and swaps black and white. The tables are constant and each load builds its own
 * grid, so calls share no changing state and need no order.
 */
#include "resources/tool_pictures.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {
namespace {

// One character a pixel: '.' the white ground, 'o' white inside a shape, 'X' black, 'g' grey,
// 'b' blue (guides), 'r' red (hints). Tool pictures are 20 x 20 and sit in the middle of their
// cell; the lock and the width marker are shown at their own size.

// clang-format off
// The background plane: its key, B, in the grey of templates.
constexpr std::array<std::string_view, 20> kBackgroundPlane{
    "....................",
    "....................",
    "....ggggggggg.......",
    "....gggggggggg......",
    "....ggg.....ggg.....",
    "....ggg.....ggg.....",
    "....ggg.....ggg.....",
    "....gggggggggg......",
    "....gggggggggg......",
    "....ggg.....ggg.....",
    "....ggg.....ggg.....",
    "....ggg.....ggg.....",
    "....ggg.....ggg.....",
    "....gggggggggg......",
    "....ggggggggg.......",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// Freehand with the calligraphic pen: a stroke thick one way and thin the other.
constexpr std::array<std::string_view, 20> kCalligraphicPen{
    "....................",
    "....................",
    "..............XX....",
    ".............XXXX...",
    "............XX..X...",
    "...........XX...X...",
    "..........XX....X...",
    ".........XX....X....",
    "........XX....X.....",
    ".......XX....X......",
    "......XX....X.......",
    ".....XX.....X.......",
    "....XX.....X........",
    "...XX......X........",
    "..XX.......X........",
    ".XX.........X.......",
    "..............X.....",
    "....................",
    "....................",
    "....................",
};

// The tangent point: a straight line running into a curve, a triangle at the join.
constexpr std::array<std::string_view, 20> kTangentPoint{
    "....................",
    "....................",
    "....................",
    ".................XX.",
    "...............XX...",
    ".............XX.....",
    "............X.......",
    "...........X........",
    ".........XXX........",
    "........XXXXX.......",
    ".......XXXXXXX......",
    "XXXXXXXXXXXXXXX.....",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// The corner point: two straight lines meeting at a square.
constexpr std::array<std::string_view, 20> kCornerPoint{
    "....................",
    "....................",
    "..X.................",
    "..X.................",
    "..X.................",
    "..X.................",
    "..X.................",
    "..X.................",
    "..X.................",
    "..X.................",
    "..X.................",
    "..X.................",
    "..X.................",
    ".XXXX...............",
    ".XXXXXXXXXXXXXXXXXX.",
    ".XXXX...............",
    ".XXXX...............",
    "....................",
    "....................",
    "....................",
};

// The curve point: a smooth curve through a round point.
constexpr std::array<std::string_view, 20> kCurvePoint{
    "....................",
    "....................",
    "....................",
    "....................",
    "........XXXX........",
    ".......XXXXXX.......",
    "....XXXXXXXXXXXX....",
    "...X..XXXXXXXX..X...",
    "..X....XXXXXX....X..",
    "..X.....XXXX.....X..",
    ".X................X.",
    ".X................X.",
    "X..................X",
    "X..................X",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// Freehand: a loose line.
constexpr std::array<std::string_view, 20> kFreehand{
    "....................",
    "....................",
    "....................",
    "...........XXX......",
    "..........X...X.....",
    ".........X....X.....",
    ".........X...X......",
    "..........X.X.......",
    "...........X........",
    "..........X.X.......",
    "...XX....X...X......",
    "..X..X..X.....X...X.",
    ".X....XX.......X.X..",
    ".X..............X...",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// Freehand with pressure: a line that grows heavier as it goes.
constexpr std::array<std::string_view, 20> kPressurePen{
    "....................",
    "....................",
    "....................",
    "....................",
    "...............XXX..",
    "..............XXXXX.",
    ".............XXXXXX.",
    "............XXXXXX..",
    "...........XXXXX....",
    "..........XXXX......",
    ".........XXX........",
    "........XX..........",
    "......XX............",
    "....XX..............",
    "..XX................",
    ".X..................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// The foreground plane: its key, F, in black.
constexpr std::array<std::string_view, 20> kForegroundPlane{
    "....................",
    "....................",
    "....XXXXXXXXXXX.....",
    "....XXXXXXXXXXX.....",
    "....XXX.............",
    "....XXX.............",
    "....XXX.............",
    "....XXX.............",
    "....XXXXXXXXX.......",
    "....XXXXXXXXX.......",
    "....XXX.............",
    "....XXX.............",
    "....XXX.............",
    "....XXX.............",
    "....XXX.............",
    "....XXX.............",
    "....................",
    "....................",
    "....................",
    "....................",
};

// The guideline plane: its key, G, in the blue of guides.
constexpr std::array<std::string_view, 20> kGuidelinePlane{
    "....................",
    "....................",
    "......bbbbbbb.......",
    "....bbbbbbbbbbb.....",
    "...bbb.......bbb....",
    "...bbb..............",
    "...bbb..............",
    "...bbb..............",
    "...bbb....bbbbbb....",
    "...bbb....bbbbbb....",
    "...bbb.......bbb....",
    "...bbb.......bbb....",
    "....bbbbbbbbbbbb....",
    "......bbbbbbbb......",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// The hint plane: its key, H, in the red of hints.
constexpr std::array<std::string_view, 20> kHintPlane{
    "....................",
    "....................",
    "...rrr.......rrr....",
    "...rrr.......rrr....",
    "...rrr.......rrr....",
    "...rrr.......rrr....",
    "...rrr.......rrr....",
    "...rrrrrrrrrrrrr....",
    "...rrrrrrrrrrrrr....",
    "...rrr.......rrr....",
    "...rrr.......rrr....",
    "...rrr.......rrr....",
    "...rrr.......rrr....",
    "...rrr.......rrr....",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// Reversing a hint: its two edges and arrows that swap them.
constexpr std::array<std::string_view, 20> kReverseHint{
    "....................",
    "....................",
    "..r.........r.......",
    "..r.........r.......",
    "..r..X...X..r.......",
    "..r.XX...XX.r.......",
    "..rXXXXXXXXXr.......",
    "..r.XX...XX.r.......",
    "..r..X...X..r.......",
    "..r.........r.......",
    "..r.........r.......",
    "..r.........r.......",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// Adding a vertical hint: the two edges of a stem, and a plus.
constexpr std::array<std::string_view, 20> kAddVerticalHint{
    "....................",
    "..r......r..........",
    "..r......r..........",
    "..r......r..........",
    "..r......r..........",
    "..r......r..........",
    "..rrrrrrrr..........",
    "..r......r..........",
    "..r......r..........",
    "..r......r.....X....",
    "..r......r.....X....",
    "..r......r...XXXXX..",
    "..r......r.....X....",
    "..r......r.....X....",
    "..r......r..........",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// Deleting a hint: its two edges crossed out.
constexpr std::array<std::string_view, 20> kDeleteHint{
    "....................",
    "....................",
    "..r.........r.......",
    "..rX.......Xr.......",
    "..r.X.....X.r.......",
    "..r..X...X..r.......",
    "..r...X.X...r.......",
    "..r....X....r.......",
    "..r...X.X...r.......",
    "..r..X...X..r.......",
    "..r.X.....X.r.......",
    "..rX.......Xr.......",
    "..r.........r.......",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// Adding a horizontal hint: the two edges of a bar, and a plus.
constexpr std::array<std::string_view, 20> kAddHorizontalHint{
    "....................",
    "....................",
    ".rrrrrrrrrrrrr......",
    ".......r............",
    ".......r............",
    ".......r............",
    ".......r............",
    ".rrrrrrrrrrrrr......",
    "....................",
    "....................",
    "...............X....",
    "...............X....",
    ".............XXXXX..",
    "...............X....",
    "...............X....",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// The lock box, locked: a closed padlock.
constexpr std::array<std::string_view, 16> kLocked{
    "................",
    ".....XXXXXX.....",
    "....XX....XX....",
    "....X......X....",
    "...XX......XX...",
    "...X........X...",
    "...X........X...",
    "..XXXXXXXXXXXX..",
    "..XXXXXXXXXXXX..",
    "..XXXXX..XXXXX..",
    "..XXXXX..XXXXX..",
    "..XXXXXX.XXXXX..",
    "..XXXXXX.XXXXX..",
    "..XXXXXXXXXXXX..",
    "..XXXXXXXXXXXX..",
    "................",
};

// The zoom tool: a magnifying glass.
constexpr std::array<std::string_view, 20> kZoom{
    "....................",
    ".....XXXXX..........",
    "....X.....X.........",
    "...X.......X........",
    "..X....X....X.......",
    "..X....X....X.......",
    "..X..XXXXX..X.......",
    "..X....X....X.......",
    "..X....X....X.......",
    "...X.......X........",
    "....X.....XX........",
    ".....XXXXXXXX.......",
    ".............XX.....",
    "..............XX....",
    "...............XX...",
    "................XX..",
    ".................X..",
    "....................",
    "....................",
    "....................",
};

// The width line tool: the advance width with an arrow to its line.
constexpr std::array<std::string_view, 20> kWidthLine{
    "....................",
    "...............X....",
    "...............X....",
    "...............X....",
    "...............X....",
    "...............X....",
    "...............X....",
    ".....X.........X....",
    "....XX.........X....",
    "...XXXXXXXXXXXXX....",
    "....XX.........X....",
    ".....X.........X....",
    "...............X....",
    "...............X....",
    "...............X....",
    "...............X....",
    "XXXXXXXXXXXXXXXXXXXX",
    "...............X....",
    "...............X....",
    "....................",
};

// The circle tool: a circle drawn by its diameter.
constexpr std::array<std::string_view, 20> kCircle{
    "....................",
    "....................",
    ".......XXXXXX.......",
    ".....XX......XX.....",
    "....X..........X....",
    "...X............X...",
    "...X............X...",
    "..X..............X..",
    "..X..............X..",
    "..X.XXXXXXXXXXXX.X..",
    "..X..............X..",
    "..X..............X..",
    "...X............X...",
    "...X............X...",
    "....X..........X....",
    ".....XX......XX.....",
    ".......XXXXXX.......",
    "....................",
    "....................",
    "....................",
};

// The pen: a nib that draws a curve point with its two control arms.
constexpr std::array<std::string_view, 20> kPen{
    "....................",
    "...............XX...",
    "..............XXXX..",
    ".............XXXXXX.",
    "............XXXXXXX.",
    "...........XXXXXXX..",
    "..........X.XXXXX...",
    ".........X..XXXX....",
    "........X..X.XX.....",
    ".......X..X..X......",
    "......X.XX..X.......",
    ".....X.XX..X........",
    "....X......X........",
    "....X.....X.........",
    "...X.....X..........",
    "...X...XX...........",
    "..X.XXX.............",
    "..XX................",
    "..X.................",
    "....................",
};

// The pointer: an arrow.
constexpr std::array<std::string_view, 20> kPointer{
    "....................",
    "....X...............",
    "....XX..............",
    "....XoX.............",
    "....XooX............",
    "....XoooX...........",
    "....XooooX..........",
    "....XoooooX.........",
    "....XooooooX........",
    "....XoooooooX.......",
    "....XooooooooX......",
    "....XoooooXXXXX.....",
    "....XooXooX.........",
    "....XoX.XooX........",
    "....XX..XooX........",
    "....X....XooX.......",
    ".........XooX.......",
    "..........XX........",
    "....................",
    "....................",
};

// The basepoint tool: a cross in a ring.
constexpr std::array<std::string_view, 20> kBasepoint{
    "....................",
    ".........X..........",
    ".........X..........",
    ".......XXXXX........",
    "......X..X..X.......",
    ".....X...X...X......",
    ".....X...X...X......",
    ".XXXXXXXXXXXXXXXXX..",
    ".....X...X...X......",
    ".....X...X...X......",
    "......X..X..X.......",
    ".......XXXXX........",
    ".........X..........",
    ".........X..........",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
    "....................",
};

// The metrics window's width marker: a pointer down onto the advance width.
constexpr std::array<std::string_view, 17> kWidthMarker{
    "XXXXXXX",
    ".XXXXX.",
    "..XXX..",
    "...X...",
    "...X...",
    "...X...",
    "...X...",
    "...X...",
    "...X...",
    "...X...",
    "...X...",
    "...X...",
    "...X...",
    "...X...",
    "...X...",
    "...X...",
    "...X...",
};

// The lock box, unlocked: the padlock open.
constexpr std::array<std::string_view, 16> kUnlocked{
    ".........XXXXXX.",
    "........XX....XX",
    "........X......X",
    ".......XX......X",
    ".......X........",
    ".......X........",
    ".......X........",
    "..XXXXXXXXXXXX..",
    "..XooooooooooX..",
    "..XooooXXooooX..",
    "..XooooXXooooX..",
    "..XoooooXooooX..",
    "..XoooooXooooX..",
    "..XooooooooooX..",
    "..XXXXXXXXXXXX..",
    "................",
};
// clang-format on

struct DrawnPicture {
    // The key FindDrawn compares. Plain pictures have an entry here; the "On" numbers must have
    // none, because a missing entry is what makes LoadToolPicture invert the picture before.
    ToolPicture id;
    // A view that owns nothing: it points at one of the constexpr arrays above, which live as long
    // as the program. All rows of a picture must be equally long, since the width is taken from
    // the first row alone. A picture with inCell set must also be 20 rows of 20, because Squeeze
    // is told that size and does not measure it.
    std::span<const std::string_view> rows;
    /// A tool cell picture, which is placed in a cell of the strip.
    bool inCell;
};

// The order of entries does not matter to the lookup, but a plain picture left out does. Without
// Zoom (26), for example, a request for 26 would fall back to 25 and show the padlock inverted,
// and ZoomOn (27) would find neither 27 nor 26 and come out empty. The three entries with false
// keep their drawn size in every set.
const std::array kDrawn = std::to_array<DrawnPicture>({
    {ToolPicture::BackgroundPlane, kBackgroundPlane, true},
    {ToolPicture::CalligraphicPen, kCalligraphicPen, true},
    {ToolPicture::TangentPoint, kTangentPoint, true},
    {ToolPicture::CornerPoint, kCornerPoint, true},
    {ToolPicture::CurvePoint, kCurvePoint, true},
    {ToolPicture::Freehand, kFreehand, true},
    {ToolPicture::PressurePen, kPressurePen, true},
    {ToolPicture::ForegroundPlane, kForegroundPlane, true},
    {ToolPicture::GuidelinePlane, kGuidelinePlane, true},
    {ToolPicture::HintPlane, kHintPlane, true},
    {ToolPicture::ReverseHint, kReverseHint, true},
    {ToolPicture::AddVerticalHint, kAddVerticalHint, true},
    {ToolPicture::DeleteHint, kDeleteHint, true},
    {ToolPicture::AddHorizontalHint, kAddHorizontalHint, true},
    {ToolPicture::Locked, kLocked, false},
    {ToolPicture::Zoom, kZoom, true},
    {ToolPicture::WidthLine, kWidthLine, true},
    {ToolPicture::Circle, kCircle, true},
    {ToolPicture::Pen, kPen, true},
    {ToolPicture::Pointer, kPointer, true},
    {ToolPicture::Basepoint, kBasepoint, true},
    {ToolPicture::WidthMarker, kWidthMarker, false},
    {ToolPicture::Unlocked, kUnlocked, false},
});

// Must equal the side of every drawing that goes in a cell, because Squeeze uses it as the bound
// for reading the grid.
constexpr int32_t kDrawnToolSize = 20;
// Has to fit the small cell, 18 high. An unsqueezed 20 would make the top margin in PlaceInCell
// (18 - 20) / 2 = -1, a row before the start of the cell.
constexpr int32_t kSmallToolSize = 15;
// Also the divisor that takes a resource number apart again in LoadToolPictureResource, so picture
// numbers must stay below it.
constexpr int32_t kTwoColourOffset = 100;
// Twice the two-colour offset, so that the hundreds digit is a set number from 0 to 3: its low bit
// means two colours and its high bit a small screen.
constexpr int32_t kSmallScreenOffset = 200;

// Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The top byte is FF in all five
// colours, black included, so black is not the value zero.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kGrey = 0xFF909090;
constexpr uint32_t kBlue = 0xFF2050B0;
constexpr uint32_t kRed = 0xFFC03030;

// Returns a pointer into kDrawn, so the caller has nothing to free and the pointer stays good.
// With two entries for one number the first would win.
const DrawnPicture* FindDrawn(ToolPicture id) {
    for (const DrawnPicture& drawn : kDrawn)
        if (drawn.id == id) return &drawn;
    // Null is an ordinary answer here: it is how LoadToolPicture recognises a highlighted picture.
    return nullptr;
}

/// How much a pixel counts when several are squeezed into one: the darkest wins, so that thin
/// lines survive.
int Weight(char pixel) {
    // Only the order of these weights matters. Black outranks the colours, so a black arrow
    // crossing a red hint edge stays whole when both fall into one pixel, and the colours outrank
    // grey.
    switch (pixel) {
        case 'X':
            return 4;
        case 'b':
        case 'r':
            return 3;
        case 'g':
            return 2;
        // Above the ground but below everything drawn. Both kinds of white get the same colour in
        // the end, so this choice does not show in the finished picture.
        case 'o':
            return 1;
        // The ground '.', along with any character not listed. Weight 0 can never replace a pixel
        // in Squeeze, which starts from '.' and asks for a strictly greater weight.
        default:
            return 0;
    }
}

using Grid = std::vector<std::string>;

// Copies the rows into strings of their own, so later steps can replace the grid without touching
// the constant drawing.
Grid GridOf(std::span<const std::string_view> rows) { return {rows.begin(), rows.end()}; }

/// The picture squeezed from `from` to `to` pixels each way.
Grid Squeeze(const Grid& grid, int32_t from, int32_t to) {
    // Starts as all ground, the lowest weight, so the first source pixel that is not ground takes
    // the place.
    Grid out(static_cast<size_t>(to), std::string(static_cast<size_t>(to), '.'));
    // Each target pixel covers the source range from y * from / to up to, but not including, the
    // start of the next one, so every source pixel is read exactly once. From 20 to 15, targets 0,
    // 1 and 2 cover rows 0, 1 and 2 to 3, and the pattern repeats: every third target merges two.
    // Multiplying before dividing matters, as 20 / 15 alone is 1 and would just crop the picture.
    // A target larger than the source would leave some ranges empty and those pixels as ground.
    for (int32_t y = 0; y < to; ++y)
        for (int32_t x = 0; x < to; ++x)
            for (int32_t sy = y * from / to; sy < (y + 1) * from / to; ++sy)
                for (int32_t sx = x * from / to; sx < (x + 1) * from / to; ++sx) {
                    // A reference, so the winner so far is kept in the output itself while up to
                    // four source pixels compete for it.
                    char& pixel = out[y][x];
                    const char source = grid[sy][sx];
                    // On equal weight the pixel read first stays, which decides between 'b' and
                    // 'r'. In ReverseHint, target (2, 5) covers columns 2 to 3 of rows 6 to 7: 'r'
                    // (3) beats the ground, then 'X' (4) beats 'r', and nothing in row 7 outranks
                    // it, so the pixel is black.
                    if (Weight(source) > Weight(pixel)) pixel = source;
                }
    return out;
}

/// The picture in the middle of a white cell.
Grid PlaceInCell(const Grid& grid, int32_t height) {
    // The margins are filled with ground characters and not with finished white, so that they turn
    // black along with the rest of a highlighted cell.
    Grid cell(static_cast<size_t>(height), std::string(kToolCellWidth, '.'));
    // The row count stands for the width as well, so the grid must be square, and no larger than
    // the cell in either direction or the margins below go negative.
    const auto size = static_cast<int32_t>(grid.size());
    // Whole division puts an odd spare pixel on the right or at the bottom. A 20 picture in a 25 x
    // 24 cell gets 2 on the left, 3 on the right and 2 above and below; a 15 picture in a 25 x 18
    // cell gets 5 on both sides, 1 above and 2 below.
    const int32_t left = (kToolCellWidth - size) / 2;
    const int32_t top = (height - size) / 2;
    for (int32_t y = 0; y < size; ++y) std::ranges::copy(grid[y], cell[top + y].begin() + left);
    return cell;
}

// x and y are positions in the finished picture, margins included, and matter only to the grey
// dither.
uint32_t Colour(char pixel, bool inverted, bool twoColour, int32_t x, int32_t y) {
    const bool white = pixel == '.' || pixel == 'o';
    // Comparing the two flags swaps black and white when inverted: '.' gives true != false, white,
    // in a plain picture and true != true, black, in a highlighted one, while 'X' does the
    // reverse. This comes before the style is looked at, so black and white are the same in both
    // colour modes.
    if (white || pixel == 'X') return (white != inverted) ? kWhite : kBlack;
    if (twoColour) {
        // Grey becomes every other pixel; a colour, black (white in a highlighted cell).
        const bool dark = pixel != 'g' || (x + y) % 2 == 0;
        // A grey pixel at (3, 4) has the odd sum 7, so it is not dark: white in a plain picture,
        // black in an inverted one. Its neighbour at (4, 4) is the opposite, which keeps the
        // checkerboard when inverted.
        return dark != inverted ? kBlack : kWhite;
    }
    // Inversion is not applied here: in the colour sets a highlighted picture keeps its grey, blue
    // and red, and only the ground and the black lines around them swap.
    switch (pixel) {
        case 'g':
            return kGrey;
        case 'b':
            return kBlue;
        // Takes 'r' and also any character the tables do not define, so a mistyped character in a
        // drawing shows up red in the colour sets.
        default:
            return kRed;
    }
}

}  // namespace

// The inverse of the split in LoadToolPictureResource. PenOn (33) for a small two-colour screen
// gives 33 + 100 + 200 = 333, which splits back into 33 and set 3. The picture number is not
// checked here.
int32_t ToolPictureResource(ToolPicture picture, ToolPictureStyle style) {
    return static_cast<int32_t>(picture) + (style.twoColour ? kTwoColourOffset : 0) +
           (style.smallScreen ? kSmallScreenOffset : 0);
}

// Tool pictures come out as a whole cell, 25 x 24 or 25 x 18. The padlocks stay 16 x 16 and the
// width marker 7 x 17 in every style, and since they are drawn only in black and white, all four
// of their sets hold the same pixels.
PixelPicture LoadToolPicture(ToolPicture picture, ToolPictureStyle style) {
    // A highlighted picture is the one before it, inverted.
    const DrawnPicture* drawn = FindDrawn(picture);
    // Decided by the table and not by the name: CalligraphicPenOn (3) has no entry, so the drawing
    // of 2 is used with black and white swapped.
    const bool inverted = drawn == nullptr;
    if (inverted) drawn = FindDrawn(static_cast<ToolPicture>(static_cast<int>(picture) - 1));
    // Reached when neither the number nor the one before it is drawn. Number 0 ends here too,
    // since 0 - 1 becomes 255 in the enum's 8-bit type. The caller then gets an empty picture, not
    // an error.
    if (drawn == nullptr) return {};
    Grid grid = GridOf(drawn->rows);
    // The others skip both steps. PlaceInCell in particular would take the marker's 17 rows for
    // its width, though it is 7 wide.
    if (drawn->inCell) {
        // Must come before placing, as Squeeze expects the bare 20 x 20 square and not a 25-wide
        // cell. It must also come before colouring: squeezing an already dithered grey with the
        // darkest pixel winning would close up its white gaps.
        if (style.smallScreen) grid = Squeeze(grid, kDrawnToolSize, kSmallToolSize);
        grid = PlaceInCell(grid, style.smallScreen ? kSmallToolCellHeight : kLargeToolCellHeight);
    }
    // The size is read from the grid after squeezing and placing, so it is the size of the result
    // and not of the drawing. The grid needs at least one row for this.
    PixelPicture pixels{
        static_cast<int32_t>(grid[0].size()), static_cast<int32_t>(grid.size()), {}, {}};
    // Rows go from the top and each from the left, so pixel (x, y) ends up at index y * width + x.
    for (int32_t y = 0; y < pixels.height; ++y)
        for (int32_t x = 0; x < pixels.width; ++x)
            pixels.pixels.push_back(Colour(grid[y][x], inverted, style.twoColour, x, y));
    return pixels;
}

// Each number from 1 to 39 is either drawn or follows a drawn one, so a number that passes the
// check yields a picture with pixels in it.
std::optional<PixelPicture> LoadToolPictureResource(int32_t resource) {
    // The last two digits are the picture and the hundreds the set: 218 gives 18, ReverseHintOn,
    // in set 2, small and in colour.
    const int32_t index = resource % kTwoColourOffset;
    const int32_t set = resource / kTwoColourOffset;
    // Rejects the gaps between sets, such as 100 (index 0) and 140 (index 40), and everything from
    // 400 up. The upper bound on the index matters because LoadToolPicture would take 40 for the
    // highlighted form of 39 and return an inverted open padlock.
    if (index < 1 || index > kToolPictureCount || set > 3 || resource < 0) return std::nullopt;
    // Undoes the two offsets: sets 2 and 3 are the small ones, and the odd sets, 1 and 3, have two
    // colours.
    const ToolPictureStyle style{.smallScreen = set >= 2, .twoColour = set % 2 == 1};
    return LoadToolPicture(static_cast<ToolPicture>(index), style);
}

}  // namespace vm
