// The frame that every proof page drawn on the printer shares: its geometry in inches of the
// printer, the header box with the title and labelled fields, the drawing of a character's
// outline, and the flow that sets characters one after another like text.
//
//     +--------------------------------------------------------------+   d: pixels per inch
//     | +---------------+ +----------------------------------------+ |   the header box starts
//     | |     title     | | Size: 36        Font: Name             | |   d/8 from the page's
//     | |    (2.5 d)    | | Notice: ...                            | |   top and left and is
//     | +---------------+ | Printed by ...                         | |   15/16 d high
//     |                   +----------------------------------------+ |
//     +--------------------------------------------------------------+
//       body: d/8 below the header to d/8 above the page's bottom
//
// Sizes stand for the font's ascent plus descent (its span): a character at 72 points has a
// span of one inch. The frame is made for one page driver and the flow state lives in it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fontdb/character.h"
#include "fontdb/font.h"
#include "platform/draw/device_context.h"
#include "platform/printer.h"

namespace vm {

/// The kinds of drawn page; they choose the header's title and fields.
enum class ProofPageKind : int16_t {
    AllChars = 0,
    KeyMap = 1,
    Selected = 2,
    Sample = 3,
    Kerning = 4,
    Character = 5,
};

/// The labels of drawn pages, by their item in the label list.
enum class ProofLabel : int {
    PrintedBy = 1,
    Size = 2,
    Font = 3,
    Notice = 4,
    Text = 5,
    Width = 6,
    Left = 7,
    Bottom = 8,
    Right = 9,
    Top = 10,
    Key = 11,
    Decimal = 12,
    Hex = 13,
    Octal = 14,
    AllChars = 15,
    KeyMap = 16,
    Selected = 17,
    Sample = 18,
    Kerning = 19,
    Pair = 20,
    Units = 21,
    PercentOfEm = 22,
    NoKerningPairs = 23,
    Offset = 24,
    CharWidth = 25,
    Undefined = 26,
};
std::string ProofLabelText(ProofLabel label);

/// The faces of drawn pages, in points.
struct ProofFonts {
    TextFont label;
    TextFont header;
    TextFont title;
    TextFont table;
};

inline constexpr Colour kProofGrey = Colour::rgb(0xE6, 0xE6, 0xE6);

class ProofFrame {
public:
    /// A frame on the printer's current page. The font's span is what sizes stand for.
    explicit ProofFrame(FontHandle font);
    ~ProofFrame();
    ProofFrame(const ProofFrame&) = delete;
    ProofFrame& operator=(const ProofFrame&) = delete;

    FontHandle font() const { return font_; }
    /// The page being drawn; it changes at every page break.
    DeviceContext& dc();
    /// A rectangle of flat colour, the grey of the header and of empty cells among them: on a
    /// 1-bit page it stays as a tint beneath the black.
    void FillArea(const Rect& rect, Colour colour);
    /// Rules and frames of the tables: a line, and the border of a box inside its edge, as
    /// lineTo and rectangle draw them. A printer may keep them as lines.
    void Line(Point from, Point to, const Pen& pen);
    void Frame(const Rect& box, const Pen& pen);
    int32_t d() const { return dpi_; }
    const ProofFonts& fonts() const { return fonts_; }
    int16_t span() const { return span_; }

    Rect HeaderRect() const;
    Rect BodyRect() const;
    int32_t TitleWidth() const { return dpi_ * 5 / 2; }
    /// Limits drawing to the body (from the page's left edge, below the header).
    void ClipToBody();

    /// Printer pixels per font unit at that size.
    double FontUnitsToPrinter(int32_t pointSize) const;
    struct CharMetrics {
        int32_t ascent = 0;
        int32_t descent = 0;
        int32_t width = 0;
    };
    /// In printer pixels; a missing character is half the span wide.
    CharMetrics GetPrintCharMetrics(CharHandle ch, int32_t pointSize) const;

    /// The header of a page, its clip left on the body.
    void DrawPageHeader(ProofPageKind kind, CharHandle ch, int32_t pointSize,
                        std::string_view text);
    /// The character with its origin at (x, y): filled, or as outlines.
    void DrawCharAt(CharHandle ch, int32_t x, int32_t y, int32_t pointSize, bool filled);

    /// Sets one more character (none: a gap of half the span) in the flow; a line that does
    /// not fit starts a new page with the same header. With `restart` the flow starts at the
    /// top of the body, or with `onBottom` on its bottom.
    struct FlowOptions {
        bool restart = false;
        bool showPoints = false;
        bool showCoordinates = false;
        bool onBottom = false;
    };
    void FlowCharacter(CharHandle ch, int32_t pointSize, const FlowOptions& options,
                       ProofPageKind kind, std::string_view text);

    // Text in the frame's faces.
    void TextAt(Point at, std::string_view text, const TextFont& face, bool opaque = false);
    /// Word-wrapped in the rectangle, clipped to it; centred across and down when asked.
    void TextInRect(const Rect& rect, std::string_view text, const TextFont& face, bool centred,
                    bool verticallyCentred, bool bottomLine);
    /// Turned a quarter left (reading upwards), its bottom at `bottom` and its top edge's x at
    /// `left`.
    void VerticalTextAt(int32_t left, int32_t bottom, std::string_view text, const TextFont& face);
    int32_t LineHeight(const TextFont& face) const;

private:
    void DrawCharOutline(CharHandle ch, bool filled, int depth);
    void DrawHeaderFrame(const Rect& header);
    void DrawHeaderField(int column, int row, int rows, std::string_view text);

    FontHandle font_;
    int32_t dpi_;
    PageExtent page_;
    ProofFonts fonts_;
    int16_t span_;

    struct FlowState {
        int32_t x = 0;
        int32_t y = 0;
        int32_t lineCount = 0;
        int32_t pageCount = 0;
        int32_t largestDescent = 0;
        uint16_t previousCode = 0;
    } flow_;
};

/// A point of the drawn page, with showCoordinates its coordinates beside it.
enum class PointMark : uint8_t { OnCurve, Control, Metric };

}  // namespace vm
