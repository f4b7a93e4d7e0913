/*
 * Keeps the window icons, mouse cursors and stroke buttons as rows of characters and converts them
 * to pixels on demand. A dialog's label goes through FindPictureByName to an id, FindPicture turns
 * an id into a view of the constant rows with its hot spot, and LoadPicture walks those rows and
 * sends each character through PictureColour. A new picture needs its rows, an id and a line in
 * kPictures, and a line in kPictureNames only if a dialog names it. The lookups change nothing and
 * signal an unknown id or name with an empty result.
 */
#include "resources/pictures.h"

#include <array>

namespace vm {
namespace {

// A sheet of type with a large outlined letter: the frame.
constexpr std::array<std::string_view, 16> kFrameIcon{
    "XXXXXXXXXXXXXXXX", "XooooooooooooooX", "XoXXooooooooXXoX", "XooXooooooooXooX",
    "XooXXooooooXXooX", "XoooXooooooXoooX", "XoooXXooooXXoooX", "XooooXoooorXoooX",
    "XooooXXooXXooooX", "XoooooXooXoooooX", "XoooooXXXXoooooX", "XooooooXXooooooX",
    "XooooooXXooooobX", "XooooooooooooobX", "XooooooooooooooX", "XXXXXXXXXXXXXXXX",
};

// A grid of cells: the font window.
constexpr std::array<std::string_view, 16> kFontWindowIcon{
    "XXXXXXXXXXXXXXXX", "XbbbbbbbbbbbbbbX", "XXXXXXXXXXXXXXXX", "XooooXooooXooooX",
    "XoXXoXoXooXoXXoX", "XXooXXoXXoXXooXX", "XXXXXXXXXXXXXXXX", "XooooXooooXooooX",
    "XoXXoXXooXXoXXoX", "XoXXoXoXXoXoXooX", "XXXXXXXXXXXXXXXX", "XooooXooooXooooX",
    "XoXoXXoXXoXoXXoX", "XoXXoXoXXoXoXXoX", "XooooXooooXooooX", "XXXXXXXXXXXXXXXX",
};

// A curve with its control points: the outline window.
constexpr std::array<std::string_view, 16> kOutlineWindowIcon{
    "XXXXXXXXXXXXXXXX", "XbbbbbbbbbbbbbbX", "XXXXXXXXXXXXXXXX", "XoooooooooorrroX",
    "XooooXXXXoorrroX", "XoooXooooXggoooX", "XooXoooooogXoooX", "XooXoooooooXoooX",
    "XoXooooooooXoooX", "XoXoooooooXooooX", "XoXooooooXoooooX", "XrrroooXXooooooX",
    "XrrrXXXooooooooX", "XrrroooooooooooX", "XooooooooooooooX", "XXXXXXXXXXXXXXXX",
};

// Two letters with the space between them measured: the metrics window.
constexpr std::array<std::string_view, 16> kMetricsWindowIcon{
    "XXXXXXXXXXXXXXXX", "XbbbbbbbbbbbbbbX", "XXXXXXXXXXXXXXXX", "XooooooooooooooX",
    "XoXXXooooooXXXoX", "XoXooXoooooXoooX", "XoXooXoooooXoooX", "XoXXXooooooXXooX",
    "XoXooXoooooXoooX", "XoXooXoooooXoooX", "XoXXXooooooXoooX", "XooooooooooooooX",
    "XogggggggggggggX", "XogooooooooooogX", "XooooooooooooooX", "XXXXXXXXXXXXXXXX",
};

// Big pixels of a letter: the bitmap window.
constexpr std::array<std::string_view, 16> kBitmapWindowIcon{
    "XXXXXXXXXXXXXXXX", "XbbbbbbbbbbbbbbX", "XXXXXXXXXXXXXXXX", "XooooooooooooooX",
    "XooooXXXXXXooooX", "XooooXXXXXXooooX", "XooXXooooooXXooX", "XooXXooooooXXooX",
    "XooXXXXXXXXXXooX", "XooXXXXXXXXXXooX", "XooXXooooooXXooX", "XooXXooooooXXooX",
    "XooXXooooooXXooX", "XooXXooooooXXooX", "XooooooooooooooX", "XXXXXXXXXXXXXXXX",
};

// The hot spot (7, 7) lies in the palm, on a white pixel, not at a fingertip.
constexpr std::array<std::string_view, 16> kHandCursor{
    "      XX        ", "   XXXooXXX     ", "  XooXooXooX    ", "  XooXooXooX X  ",
    "   XooXooXooXoX ", "   XooXooXooXooX", " XX XooooooooooX", "XooXXoooooooooX ",
    "XoooXooooooooX  ", " XooooooooooooX ", "  XoooooooooooX ", "  XooooooooooX  ",
    "   XoooooooooX  ", "    XoooooooX   ", "     XooooooX   ", "     XXXXXXXX   ",
};

// The lens fills columns and rows 0 to 11, so its true centre falls between pixels 5 and 6. The
// hot spot (5, 5) is the upper left of the four middle pixels. The plus sign is two pixels thick
// for the same reason, which keeps it symmetrical.
constexpr std::array<std::string_view, 16> kZoomInCursor{
    "    XXXX        ", "  XXooooXX      ", " XooooooooX     ", " XoooXXoooX     ",
    "XooooXXooooX    ", "XoXXXXXXXXoX    ", "XoXXXXXXXXoX    ", "XooooXXooooX    ",
    " XoooXXoooX     ", " XooooooooX     ", "  XXooooXXXX    ", "    XXXX XXXX   ",
    "          XXXX  ", "           XXXX ", "            XXX ", "                ",
};

// Same lens and handle as the zoom-in cursor with only the horizontal bar, so the hot spot stays
// put when one replaces the other.
constexpr std::array<std::string_view, 16> kZoomOutCursor{
    "    XXXX        ", "  XXooooXX      ", " XooooooooX     ", " XooooooooX     ",
    "XooooooooooX    ", "XoXXXXXXXXoX    ", "XoXXXXXXXXoX    ", "XooooooooooX    ",
    " XooooooooX     ", " XooooooooX     ", "  XXooooXXXX    ", "    XXXX XXXX   ",
    "          XXXX  ", "           XXXX ", "            XXX ", "                ",
};

// The lens without a sign. Keep its outline equal to the other two, since all three share the hot
// spot (5, 5).
constexpr std::array<std::string_view, 16> kZoomLimitCursor{
    "    XXXX        ", "  XXooooXX      ", " XooooooooX     ", " XooooooooX     ",
    "XooooooooooX    ", "XooooooooooX    ", "XooooooooooX    ", "XooooooooooX    ",
    " XooooooooX     ", " XooooooooX     ", "  XXooooXXXX    ", "    XXXX XXXX   ",
    "          XXXX  ", "           XXXX ", "            XXX ", "                ",
};

// The nib is the black pixel in the top left corner, which is the hot spot; shifting the drawing
// means changing kPictures as well.
constexpr std::array<std::string_view, 16> kPenCursor{
    "X               ", "XX              ", "XoX             ", "XooX            ",
    " XooXX          ", " XoXooX         ", "  XoooX         ", "   XoooX        ",
    "    XoooX       ", "     XoooX      ", "      XoooX     ", "       XoooX    ",
    "        XoooX   ", "         XooX   ", "          XX    ", "                ",
};

// Drawn with a shaft two white pixels wide where the pen has three, which tells the two apart; the
// point is again the corner pixel.
constexpr std::array<std::string_view, 16> kPencilCursor{
    "X               ", "XXX             ", "XXoX            ", " XooX           ",
    "  XooX          ", "   XooX         ", "    XooX        ", "     XooX       ",
    "      XooX      ", "       XooX     ", "        XooX    ", "         XoXX   ",
    "          XXXX  ", "           XXXX ", "            XX  ", "                ",
};

// An arrow and a question mark share the grid. Only the arrow's tip at (0, 0) points; the mark to
// its right is decoration.
constexpr std::array<std::string_view, 16> kHelpCursor{
    "X               ", "XX              ", "XoX     XXXXX   ", "XooX   XoooooX  ",
    "XoooX XooXXXooX ", "XooooXXooX XooX ", "XoooooX XX XooX ", "XooooooX  XooX  ",
    "XoooooooXXooX   ", "XooooXXXXooX    ", "XoXooX  XooX    ", "XX XooX  XX     ",
    "X  XooX XooX    ", "    XooXXooX    ", "    XooX XX     ", "     XX         ",
};

// The caps: the stroke ends flat where its centre line (black) ends, round, or squared off half
// a width beyond it.
constexpr std::array<std::string_view, 20> kButtCapIcon{
    "                    ", "                    ", "                    ", "                    ",
    "                    ", "                    ", "gggggggggggg        ", "gggggggggggg        ",
    "gggggggggggg        ", "gggggggggggg        ", "XXXXXXXXXXXXX       ", "gggggggggggg        ",
    "gggggggggggg        ", "gggggggggggg        ", "                    ", "                    ",
    "                    ", "                    ", "                    ", "                    ",
};

// The stroke is 8 pixels thick, rows 6 to 13, in all three cap pictures. Here the grey reaches 14,
// 15 and then 16 pixels from the edge towards the middle rows, which gives the curve.
constexpr std::array<std::string_view, 20> kRoundCapIcon{
    "                    ", "                    ", "                    ", "                    ",
    "                    ", "                    ", "gggggggggggggg      ", "ggggggggggggggg     ",
    "gggggggggggggggg    ", "gggggggggggggggg    ", "XXXXXXXXXXXXXggg    ", "gggggggggggggggg    ",
    "ggggggggggggggg     ", "gggggggggggggg      ", "                    ", "                    ",
    "                    ", "                    ", "                    ", "                    ",
};

// The grey is 16 pixels long against 12 for the butt cap: the extra 4 are half of the stroke's
// thickness of 8. The black line is equally long in all three, so only the grey end differs.
constexpr std::array<std::string_view, 20> kSquareCapIcon{
    "                    ", "                    ", "                    ", "                    ",
    "                    ", "                    ", "gggggggggggggggg    ", "gggggggggggggggg    ",
    "gggggggggggggggg    ", "gggggggggggggggg    ", "XXXXXXXXXXXXXggg    ", "gggggggggggggggg    ",
    "gggggggggggggggg    ", "gggggggggggggggg    ", "                    ", "                    ",
    "                    ", "                    ", "                    ", "                    ",
};

// The joins: the outer corner of a turn is pointed, round, or cut straight.
constexpr std::array<std::string_view, 20> kMiterJoinIcon{
    "                    ", "                    ", "                    ", "ggggggggggggg       ",
    "ggggggggggggg       ", "ggggggggggggg       ", "ggggggggggggg       ", "XXXXXXXXXXggg       ",
    "gggggggggXggg       ", "gggggggggXggg       ", "gggggggggXggg       ", "     ggggXggg       ",
    "     ggggXggg       ", "     ggggXggg       ", "     ggggXggg       ", "     ggggXggg       ",
    "     ggggXggg       ", "     ggggXggg       ", "     ggggXggg       ", "     ggggXggg       ",
};

// Differs from the miter picture in two rows only: row 3 is 11 pixels long and row 4 is 12,
// instead of 13.
constexpr std::array<std::string_view, 20> kRoundJoinIcon{
    "                    ", "                    ", "                    ", "ggggggggggg         ",
    "gggggggggggg        ", "ggggggggggggg       ", "ggggggggggggg       ", "XXXXXXXXXXggg       ",
    "gggggggggXggg       ", "gggggggggXggg       ", "gggggggggXggg       ", "     ggggXggg       ",
    "     ggggXggg       ", "     ggggXggg       ", "     ggggXggg       ", "     ggggXggg       ",
    "     ggggXggg       ", "     ggggXggg       ", "     ggggXggg       ", "     ggggXggg       ",
};

// Rows 3 to 6 grow by one pixel each, 10, 11, 12, 13, which cuts the corner at 45 degrees.
// Everything below matches the other joins.
constexpr std::array<std::string_view, 20> kBevelJoinIcon{
    "                    ", "                    ", "                    ", "gggggggggg          ",
    "ggggggggggg         ", "gggggggggggg        ", "ggggggggggggg       ", "XXXXXXXXXXggg       ",
    "gggggggggXggg       ", "gggggggggXggg       ", "gggggggggXggg       ", "     ggggXggg       ",
    "     ggggXggg       ", "     ggggXggg       ", "     ggggXggg       ", "     ggggXggg       ",
    "     ggggXggg       ", "     ggggXggg       ", "     ggggXggg       ", "     ggggXggg       ",
};

// The span hides the number of rows, so pictures of 16 and of 20 rows fit in one table. It only
// refers to the rows, which must therefore be static data.
struct PictureEntry {
    PictureId id;
    std::span<const std::string_view> rows;
    Point hotSpot;
};

// An icon leaves its hot spot at the default, as only a cursor points with a pixel. Ids are
// searched for, not used as an index, so their gaps do no harm.
const std::array kPictures = std::to_array<PictureEntry>({
    {PictureId::FrameIcon, kFrameIcon, {}},
    {PictureId::FontWindowIcon, kFontWindowIcon, {}},
    {PictureId::OutlineWindowIcon, kOutlineWindowIcon, {}},
    {PictureId::MetricsWindowIcon, kMetricsWindowIcon, {}},
    {PictureId::BitmapWindowIcon, kBitmapWindowIcon, {}},
    {PictureId::HandCursor, kHandCursor, {7, 7}},
    {PictureId::ZoomInCursor, kZoomInCursor, {5, 5}},
    {PictureId::ZoomOutCursor, kZoomOutCursor, {5, 5}},
    {PictureId::ZoomLimitCursor, kZoomLimitCursor, {5, 5}},
    {PictureId::PenCursor, kPenCursor, {0, 0}},
    {PictureId::PencilCursor, kPencilCursor, {0, 0}},
    {PictureId::HelpCursor, kHelpCursor, {0, 0}},
    {PictureId::ButtCapIcon, kButtCapIcon, {}},
    {PictureId::RoundCapIcon, kRoundCapIcon, {}},
    {PictureId::SquareCapIcon, kSquareCapIcon, {}},
    {PictureId::MiterJoinIcon, kMiterJoinIcon, {}},
    {PictureId::RoundJoinIcon, kRoundJoinIcon, {}},
    {PictureId::BevelJoinIcon, kBevelJoinIcon, {}},
});

struct PictureName {
    std::string_view name;
    PictureId id;
};

// Only the six stroke buttons have names; the other pictures can be reached by id alone. The match
// is exact, case included.
const std::array kPictureNames = std::to_array<PictureName>({
    {"BUTTEND", PictureId::ButtCapIcon},
    {"ROUNDEND", PictureId::RoundCapIcon},
    {"SQREND", PictureId::SquareCapIcon},
    {"MITERJ", PictureId::MiterJoinIcon},
    {"ROUNDJ", PictureId::RoundJoinIcon},
    {"BEVELJ", PictureId::BevelJoinIcon},
});

}  // namespace

// The result views the constant rows and copies only the hot spot, so it stays valid for the whole
// run.
std::optional<Picture> FindPicture(PictureId id) {
    for (const PictureEntry& entry : kPictures)
        if (entry.id == id) return Picture{entry.rows, entry.hotSpot};
    return std::nullopt;
}

std::optional<PictureId> FindPictureByName(std::string_view name) {
    for (const PictureName& entry : kPictureNames)
        if (entry.name == name) return entry.id;
    return std::nullopt;
}

PixelPicture LoadPicture(PictureId id) {
    const std::optional<Picture> picture = FindPicture(id);
    if (!picture) return {};
    // The width comes from the first row alone, while the loop adds whatever each row holds. A row
    // of another length would shift all pixels after it.
    PixelPicture pixels{picture->width(), picture->height(), {}, picture->hotSpot};
    // Pixels are stored row by row from the top, so the one at column x, row y has index y * width
    // + x: in a 16 pixel wide picture, column 2 of row 1 is number 18.
    for (std::string_view row : picture->rows)
        for (char pixel : row) pixels.pixels.push_back(PictureColour(pixel));
    return pixels;
}

uint32_t PictureColour(char pixel) {
    switch (pixel) {
        case 'X':
            return 0xFF000000;
        case 'o':
            return 0xFFFFFFFF;
        case 'b':
            return 0xFF2050B0;
        case 'r':
            return 0xFFC03030;
        case 'g':
            return 0xFF909090;
        // Any other character is clear, not just the space, so a mistyped letter shows up as a
        // hole and not as an error. The five colours have a top byte of FF and are fully opaque.
        default:
            return 0;
    }
}

}  // namespace vm
