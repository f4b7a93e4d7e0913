// The record headers and the drawing layer both name a FillRule; this header sees the records
// through the geometry's names, so it comes before either.
#include "fontdb/geometry/db_records.h"

#include "output/proof/proof_pages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "fontdb/font_names.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/glyph_names.h"
#include "fontdb/kerning.h"
#include "foundation/matrix.h"
#include "foundation/progress.h"
#include "output/proof/printer_device.h"

namespace vm {
namespace {

// In points. With a span of one inch per 72 points this asks for 8 inches, which FittedSize lowers
// when the glyph would not fit the body.
constexpr int16_t kFullPageSize = 576;
// From largest to smallest, the order in which they are set. Each passes through FittedSize, so if
// a wide glyph fits only at 200, both 288 and 216 come out at 200.
constexpr std::array<int16_t, 23> kAssortedSizes = {
    288, 216, 144, 96, 74, 60, 48, 36, 28, 24, 20, 18, 16, 14, 12, 11, 10, 9, 8, 7, 6, 5, 4};
// Stands in for codes without a character, and is the lowest code shown as itself in labels and
// headers.
constexpr uint16_t kSpaceCode = 32;
// The highest code that still fits in the single byte a label or header gives it.
constexpr uint16_t kLastTextCode = 255;
constexpr int kKernColumns = 4;
/// Point marks reach this share of the frame's unit each way from the point, in hundredths:
/// on-curve and control points (at least a pixel), and the crosses of the metric points.
constexpr int32_t kPointMarkHundredths = 2;
// At 600 pixels per inch the arms of the cross reach 42 pixels each way, against 12 for the other
// marks.
constexpr int32_t kMetricMarkHundredths = 7;
constexpr int32_t kPointsPerInch = 72;
/// The cell pitch of a key map adds this many hundredths of an inch to the size.
constexpr int32_t kKeyCellExtraHundredths = 45;
constexpr int32_t kHundredthsPerInch = 100;
constexpr double kPercent = 100.0;

// The character for a code, or the space in its place, or nothing if the font has neither. The
// result owns the HeldChar, so callers keep it in a local for as long as they use the handle taken
// from it.
std::optional<HeldChar> CharOrSpace(FontHandle font, uint16_t code) {
    if (CharExists(font, code)) return std::make_optional<HeldChar>(font, code);
    if (CharExists(font, kSpaceCode)) return std::make_optional<HeldChar>(font, kSpaceCode);
    return std::nullopt;
}

// Turns "no character" into a null handle, which GetPrintCharMetrics takes as a missing character
// half the span wide.
CharHandle HandleOf(const std::optional<HeldChar>& held) {
    return held ? held->get() : CharHandle();
}

// The range test comes first, so the slot's flag is not looked up for a code beyond the font's
// slots.
bool IsSelected(FontHandle font, uint16_t code) {
    return code < font->slotCount && TestSlotFlag(font, code, SlotFlag::Selected);
}

// The format must take exactly one integer. Text longer than 31 characters would be cut; the
// number formats used here stay well below that.
std::string Formatted(const char* format, int32_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Code 65 gives "O101", "0x41" or "65". Decimal leaves the switch for the shared return at the
// end.
std::string KeyNumber(KeyBase base, uint16_t code) {
    switch (base) {
        case KeyBase::Octal:
            return Formatted("O%o", code);
        case KeyBase::Hex:
            return Formatted("0x%x", code);
        case KeyBase::Decimal:
            break;
    }
    return Formatted("%d", code);
}

/// The size of a single character on its page: as asked, but no larger than the body lets a
/// glyph that wide stand, and that tall from the descent to its top or the ascent, whichever is
/// higher (an accent may rise above the ascent).
int32_t FittedSize(const ProofFrame& frame, CharHandle ch, int32_t pointSize) {
    // A length of n font units takes n * size * d / (72 * span) pixels. Both limits below are that
    // formula solved for the size, with the body's height or width as the pixels.
    const Rect body = frame.BodyRect();
    FontRect bounds;
    GetCharBounds(ch, bounds, BoundsFlag::EmptyFirst);
    // From the origin, or the glyph's left edge if that lies further left, to the right edge or
    // the advance width, whichever is further. Left -50, right 600 and width 580 give 650 units.
    const int32_t extent =
        std::max<int32_t>(bounds.right, ch->width) - std::min<int32_t>(bounds.left, 0);
    const FontHandle font = frame.font();
    // Font y grows downwards, so the top of a glyph is negative and is negated to compare with the
    // ascent. Ascent 750, descent 250 and top -900 give 1150. A negative descent counts as zero.
    const int32_t tall =
        std::max<int32_t>(font->descent, 0) + std::max<int32_t>(font->ascent, -int32_t{bounds.top});
    const int32_t d = frame.d();
    // A body 6000 pixels high at 600 per inch, span 1000 and a height of 1500 units allow 6000 *
    // 72 * 1000 / (1500 * 600) = 480 points. The product needs 64 bits: with a span of 5000 it is
    // already 2,160,000,000, past the 32-bit limit. A height of zero is raised to 1 to keep the
    // division valid.
    int32_t size = std::min<int32_t>(
        pointSize, static_cast<int32_t>(int64_t{body.bottom - body.top} * kPointsPerInch *
                                        frame.span() / (int64_t{std::max(tall, 1)} * d)));
    // A blank character without width has an extent of zero; it sets no limit by width and must
    // not reach the division.
    if (extent > 0)
        size = std::min<int32_t>(
            size, static_cast<int32_t>(int64_t{body.right - body.left} * kPointsPerInch *
                                       frame.span() / (int64_t{extent} * d)));
    // The integer division can round down to zero for an extremely large glyph; one point is the
    // least size handed on.
    return std::max<int32_t>(size, 1);
}

// --- Points ---------------------------------------------------------------------------------

struct PointPainter {
    // Held by reference, so a painter must not outlive its frame. The page is asked for again at
    // every mark, since it changes at page breaks.
    ProofFrame& frame;
    // The character's origin on the page, in printer pixels.
    int32_t originX;
    int32_t originY;
    // Printer pixels per font unit, taken for the same point size as the outline beneath the
    // marks.
    double scale;
    bool showCoordinates;

    // Both axes keep their direction, because font y grows downwards here just as page y does.
    // With origin 100 and scale 0.5, x = 25 gives 12.5, rounded to 13, so 113; x = -25 gives 87,
    // as halves round away from zero.
    Point Place(IntPoint p) const {
        // Rounded as the outline's own points are, so that the marks sit on it.
        return {originX + static_cast<int32_t>(std::lround(p.x * scale)),
                originY + static_cast<int32_t>(std::lround(p.y * scale))};
    }

    // Draws one mark, with a dotted line from `joinedTo` if given. The line goes first so that the
    // mark lies over its end, and the pen found on entry is put back before the coordinates are
    // written.
    void Mark(IntPoint p, PointMark kind, std::optional<IntPoint> joinedTo) const {
        DeviceContext& dc = frame.dc();
        const int32_t d = frame.d();
        const Point at = Place(p);
        if (joinedTo) {
            const Pen pen = dc.setPen(Pen::dotted(kBlack));
            dc.moveTo(Place(*joinedTo));
            dc.lineTo(at);
            dc.setPen(pen);
        }
        const Pen pen = dc.setPen(Pen::solid(kBlack));
        switch (kind) {
            case PointMark::OnCurve: {
                // The floor of one pixel matters below 50 pixels per inch, where the division
                // gives zero. At 600 per inch h is 12 and the square measures 25 pixels, the extra
                // 1 on the right and bottom making room for the centre.
                const int32_t h = std::max(d * kPointMarkHundredths / 100, 1);
                dc.fillRect({at.x - h, at.y - h, at.x + h + 1, at.y + h + 1}, Brush::solid(kBlack));
                break;
            }
            case PointMark::Control: {
                const int32_t h = std::max(d * kPointMarkHundredths / 100, 1);
                dc.moveTo({at.x - h, at.y - h});
                dc.lineTo({at.x + h + 1, at.y + h + 1});
                dc.moveTo({at.x - h, at.y + h});
                dc.lineTo({at.x + h + 1, at.y - h - 1});
                break;
            }
            case PointMark::Metric: {
                const int32_t h = d * kMetricMarkHundredths / 100;
                dc.moveTo({at.x - h, at.y});
                dc.lineTo({at.x + h + 1, at.y});
                dc.moveTo({at.x, at.y - h});
                dc.lineTo({at.x, at.y + h + 1});
                break;
            }
        }
        dc.setPen(pen);
        if (showCoordinates) {
            char text[32];
            // y is negated so that heights above the baseline read as positive numbers. Two full
            // 32-bit values with signs and punctuation take 25 characters, which fits the buffer.
            std::snprintf(text, sizeof text, "(%d,%d)", p.x, -p.y);
            // The text starts d/10 to the right of the point and its top is a label height above
            // d/10, so the line ends clear of the mark.
            frame.TextAt({at.x + d / 10, at.y - d / 10 - frame.fonts().label.pixelHeight}, text,
                         frame.fonts().label);
        }
    }
};

// Marks each point of one path and its control points, through the matrix if there is one.
// Rounding happens in font units here and again in pixels when the painter places the point.
void DrawPathPoints(const PointPainter& painter, MemHandle path, const AffineMatrix* matrix) {
    const auto map = [&](FontPoint p) {
        const IntPoint point{p.x, p.y};
        return matrix ? TransformPointRounded(*matrix, point) : point;
    };
    const uint16_t count = PathPointCount(path);
    // The walk starts at index 0, which an empty path does not have.
    if (count == 0) return;
    int16_t index = 0;
    // The count bounds the walk, so links that loop without returning to index 0 cannot keep it
    // going forever.
    for (uint16_t n = 0; n < count; ++n) {
        const PathPoint point = PathPoints(path)[static_cast<size_t>(index)];
        const IntPoint at = map(point.pos);
        painter.Mark(at, PointMark::OnCurve, std::nullopt);
        // A control point lying on its own point has no handle to show, and a mark there would
        // only cover the point. The comparison uses the stored values, before the matrix can round
        // two distinct points together.
        if (point.in != point.pos) painter.Mark(map(point.in), PointMark::Control, at);
        if (point.out != point.pos) painter.Mark(map(point.out), PointMark::Control, at);
        index = NextPointIndex(path, index);
        // An index of zero means the walk is back at its start, and a negative one that there is
        // nowhere to go on.
        if (index <= 0) break;
    }
}

// Marks the character's own paths and, by recursion, those of the characters it includes as parts.
// `matrix` takes this character's units to those of the outermost one and is null at the top
// level.
void DrawCharPointsWith(const PointPainter& painter, FontHandle font, CharHandle ch,
                        const AffineMatrix* matrix, int depth) {
    // Parts are followed from depths 0 to 7. Without the limit a character that includes itself,
    // directly or through another, would recurse without end.
    constexpr int kMaxDepth = 8;
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        const ElementKind kind = GetElementKind(element);
        if (IsPathKind(kind)) {
            DrawPathPoints(painter, element, matrix);
        } else if (kind == ElementKind::Part && depth < kMaxDepth) {
            // A copy, so the temporary Handle is gone at the end of this statement and is not kept
            // through the recursion below.
            const PartElement part = *Handle<PartElement>(element);
            if (!CharExists(font, part.code)) continue;
            // The part's own matrix applies first, then that of the part it sits in.
            const AffineMatrix own = GetElementMatrix(part);
            // Starts as the outer matrix and becomes the product. If the part shifts by 100 and
            // the outer one doubles, x = 10 must give (10 + 100) * 2 = 220; the opposite order
            // would give 120.
            AffineMatrix combined = matrix ? *matrix : own;
            if (matrix) ConcatMatrix(own, combined);
            const HeldChar referenced(font, part.code);
            DrawCharPointsWith(painter, font, referenced.get(), &combined, depth + 1);
        }
    }
}

// --- Key map --------------------------------------------------------------------------------

void DrawKeyMapCell(ProofFrame& frame, uint16_t code, int32_t x, int32_t y, int32_t pointSize,
                    KeyBase base) {
    // The cell is a square box as high as the span, a strip for vertical text at its left and a
    // line of text below. The strip and the line take their room from the extra that
    // PrintKeyMapPage adds to the pitch.
    DeviceContext& dc = frame.dc();
    const FontHandle font = frame.font();
    const int32_t d = frame.d();
    const std::optional<HeldChar> held =
        CharExists(font, code) ? std::make_optional<HeldChar>(font, code) : std::nullopt;
    const CharHandle ch = HandleOf(held);
    const ProofFrame::CharMetrics m = frame.GetPrintCharMetrics(ch, pointSize);
    const int32_t label = frame.LineHeight(frame.fonts().label);
    const Rect box{x + label, y, x + label + m.ascent + m.descent, y + m.ascent + m.descent};

    // The fill comes before the frame, the lines and the glyph, which it would otherwise cover.
    frame.FillArea(box, ch ? kWhite : kProofGrey);
    frame.Frame(box, Pen::dotted(kBlack));

    int32_t shift = 0;
    int16_t xMin = 0;
    if (ch) {
        FontRect bounds;
        GetCharBounds(ch, bounds, BoundsFlag::EmptyFirst);
        xMin = bounds.left;
        if (xMin < 0) {
            // Moves the origin right until the glyph's left edge meets the box. A left edge of
            // -100 at 0.5 pixels per unit shifts it by 50.
            shift = static_cast<int32_t>(-xMin * frame.FontUnitsToPrinter(pointSize));
            // An arrow at the left of the box: this glyph reaches left of its origin.
            const int32_t mid = (box.top + box.bottom) / 2;
            // The arrow points right, its tip d/50 short of the box. At 600 pixels per inch that
            // is a gap of 12, a head 18 long and 30 from tip to tail.
            const int32_t tip = box.left - d / 50;
            const std::array<Point, 7> arrow = {
                Point{tip, mid},
                Point{tip - d / 32, mid - d / 32},
                Point{tip - d / 32, mid - d / 50 / 2},
                Point{tip - d / 20, mid - d / 50 / 2},
                Point{tip - d / 20, mid + d / 50 / 2},
                Point{tip - d / 32, mid + d / 50 / 2},
                Point{tip - d / 32, mid + d / 32},
            };
            const Pen none = dc.setPen(Pen::none());
            const Brush black = dc.setBrush(Brush::solid(kBlack));
            dc.polygon(arrow, FillRule::Winding);
            dc.setBrush(black);
            dc.setPen(none);
        }
        // The advance width is measured from the shifted origin. Its line is left out when it
        // would fall on the box's border or beyond it.
        const int32_t advance = box.left + m.width + shift;
        if (advance > box.left && advance < box.right)
            frame.Line({advance, box.top}, {advance, box.bottom}, Pen::dotted(kBlack));
    }
    const int32_t baseline = box.bottom - m.descent;
    frame.Line({box.left, baseline}, {box.right, baseline}, Pen::solid(kBlack));

    if (ch) {
        // The header left the clip on the body. Intersecting keeps the glyph inside both its box
        // and the body, and the old clip must return before the labels, which lie outside the box.
        const Region body = dc.clip();
        dc.setClip(Region::combine(body, Region::fromRect(box), RegionOp::And));
        frame.DrawCharAt(ch, box.left + shift, baseline, pointSize, true);
        dc.setClip(body);
    }

    std::string text;
    if (ch) {
        // Code 65 in hexadecimal reads "A (0x41) " followed by its key label, if one is found. A
        // code outside 32 to 255 shows no character, only the number and key.
        const std::string shown = code >= kSpaceCode && code <= kLastTextCode
                                      ? std::string(1, static_cast<char>(code))
                                      : std::string();
        const KeyLabel key = GetCharKeyLabel(code);
        text = shown + " (" + KeyNumber(base, code) + ") " + (key.found ? key.text : "");
    } else {
        text = KeyNumber(base, code) + ProofLabelText(ProofLabel::Undefined);
    }
    // The rectangle reaches d past the box on both sides, so a label wider than a small box still
    // stays centred beneath it.
    frame.TextInRect({box.left - d, box.bottom, box.right + d, box.bottom + label}, text,
                     frame.fonts().label, true, false, true);
    if (ch) {
        // This number and the width at the right are in font units, independent of the size
        // printed.
        frame.VerticalTextAt(box.left - label, box.bottom,
                             ProofLabelText(ProofLabel::Offset) + std::to_string(xMin),
                             frame.fonts().label);
        frame.VerticalTextAt(box.right, box.bottom,
                             ProofLabelText(ProofLabel::CharWidth) + std::to_string(ch->width),
                             frame.fonts().label);
    }
}

// --- Kerning --------------------------------------------------------------------------------

std::string CharText(FontHandle font, uint16_t code) {
    // Codes without a printable single byte, the delete code 0x7F among them, go by glyph name.
    // The slash and the trailing space set the name off from its neighbour in a pair.
    if (code >= kSpaceCode && code <= kLastTextCode && code != 0x7F)
        return std::string(1, static_cast<char>(code));
    return "/" + GetFontString(font, FontStringKind::GlyphName, code).text + " ";
}

void DrawKernColumn(ProofFrame& frame, const Rect& body, int32_t lineHeight, int32_t columnWidth,
                    int column) {
    // Draws the border and heading of one column. The three fields start d/8, 5d/8 and 9d/8 from
    // its left edge, and DrawKernRow must use the same offsets for its values to stand under the
    // headings.
    const int32_t d = frame.d();
    const Rect rect{body.left + column * columnWidth, body.top,
                    body.left + (column + 1) * columnWidth, body.bottom};
    frame.Frame(rect, Pen::solid(kBlack));
    frame.Line({rect.left, rect.top + lineHeight}, {rect.right, rect.top + lineHeight},
               Pen::solid(kBlack));
    const TextFont& face = frame.fonts().table;
    frame.TextAt({rect.left + d / 8, rect.top}, ProofLabelText(ProofLabel::Pair), face);
    frame.TextAt({rect.left + d / 8 + d / 2, rect.top}, ProofLabelText(ProofLabel::Units), face);
    frame.TextAt({rect.left + d / 8 + d, rect.top}, ProofLabelText(ProofLabel::PercentOfEm), face);
}

void DrawKernRow(ProofFrame& frame, const Rect& body, int32_t lineHeight, int32_t columnWidth,
                 int row, int column, const KernPair& pair) {
    const int32_t d = frame.d();
    const int32_t left = body.left + column * columnWidth;
    // Row 0 lies one line down, below the heading.
    const int32_t top = body.top + (row + 1) * lineHeight;
    const TextFont& face = frame.fonts().table;
    char percent[32];
    // The span serves as the em here. A value of -50 with a span of 1000 prints as "-5.000"; the
    // factor is a double, so no fraction is lost to integer division.
    std::snprintf(percent, sizeof percent, "%.3f", pair.value * kPercent / frame.span());
    // The pair's text may be long (glyph names); it keeps to its part of the column.
    frame.TextInRect({left + d / 8, top, left + d / 8 + d / 2, top + lineHeight},
                     KernPairText(frame.font(), pair.left, pair.right), face, false, false, true);
    frame.TextAt({left + d / 8 + d / 2, top}, std::to_string(pair.value), face);
    frame.TextAt({left + d / 8 + d, top}, percent, face);
}

// Copies the pairs out of the font's table in their stored order; a font without a table gives an
// empty list. The drawing code then works without touching the table.
std::vector<KernPair> KernPairs(FontHandle font) {
    std::vector<KernPair> pairs;
    if (!font->kernTable) return pairs;
    const MemHandle table = font->kernTable;
    const uint16_t count = KernPairCount(table);
    const Handle<uint8_t> bytes(table);
    for (uint16_t i = 0; i < count; ++i) {
        KernPair pair;
        // Records follow the count back to back, pair i at kKernCountSize + i * kKernPairSize.
        // memcpy reads them at whatever alignment that gives.
        std::memcpy(&pair, bytes.get() + kKernCountSize + size_t{i} * kKernPairSize, kKernPairSize);
        pairs.push_back(pair);
    }
    return pairs;
}

}  // namespace

std::string KernPairText(FontHandle font, uint16_t left, uint16_t right) {
    return CharText(font, left) + CharText(font, right);
}

void DrawCharPoints(ProofFrame& frame, CharHandle ch, int32_t x, int32_t y, int32_t pointSize,
                    bool showCoordinates) {
    // Position and size must be those the outline was drawn with, or the marks will not lie on it.
    const PointPainter painter{frame, x, y, frame.FontUnitsToPrinter(pointSize), showCoordinates};
    DrawCharPointsWith(painter, frame.font(), ch, nullptr, 0);
    const FontHandle font = frame.font();
    const IntPoint origin{0, 0};
    painter.Mark(origin, PointMark::Metric, std::nullopt);
    // The ascent is stored as a positive number but lies above the baseline, hence the minus: 750
    // is placed at y = -750 and labelled (0,750). The ascent, descent and advance width are each
    // joined to the origin by a dotted line.
    painter.Mark({0, static_cast<int16_t>(-font->ascent)}, PointMark::Metric, origin);
    painter.Mark({0, font->descent}, PointMark::Metric, origin);
    painter.Mark({ch->width, 0}, PointMark::Metric, origin);
}

void PrintSampleTextPage(FontHandle font, int16_t pointSize, bool selectedOnly) {
    ProofFrame frame(font);
    std::string header;
    int32_t count = font->slotCount;
    // This pass must finish before the first header is drawn, because the header shows the
    // selected characters. Selected codes outside 32 to 255 are counted and printed but do not
    // appear in that text.
    if (selectedOnly) {
        count = 0;
        for (uint16_t code = 0; code < font->slotCount; ++code) {
            if (!IsSelected(font, code)) continue;
            ++count;
            if (code >= kSpaceCode && code <= kLastTextCode)
                header.push_back(static_cast<char>(code));
        }
    }
    const ProofPageKind kind = selectedOnly ? ProofPageKind::Selected : ProofPageKind::AllChars;
    frame.DrawPageHeader(kind, {}, pointSize, header);
    SetProgressTotal(count, false);
    bool first = true;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        if (selectedOnly && !IsSelected(font, code)) continue;
        // Counted before a code can be skipped for want of a character, so the progress still
        // reaches its total.
        AdvanceProgress(1);
        const std::optional<HeldChar> ch = CharOrSpace(font, code);
        if (!ch) continue;
        // Kind and header go along with every character because the flow draws the same header
        // again after a page break.
        frame.FlowCharacter(ch->get(), pointSize, {.restart = first}, kind, header);
        // Cleared only once a character has been set, so the flow still restarts properly when the
        // first codes are skipped.
        first = false;
    }
}

void PrintCustomTextPage(FontHandle font, int16_t pointSize, std::string_view text) {
    ProofFrame frame(font);
    frame.DrawPageHeader(ProofPageKind::Sample, {}, pointSize, text);
    SetProgressTotal(static_cast<int32_t>(text.size()), false);
    bool first = true;
    for (size_t i = 0; i < text.size(); ++i) {
        SetProgressValue(static_cast<int32_t>(i));
        // Each byte of the text is one character code. The cast matters where char is signed: byte
        // 0xE9 would otherwise become -23 and then code 65513.
        const std::optional<HeldChar> ch = CharOrSpace(font, static_cast<uint8_t>(text[i]));
        if (!ch) continue;
        frame.FlowCharacter(ch->get(), pointSize, {.restart = first}, ProofPageKind::Sample, text);
        first = false;
    }
}

void PrintCharacterPage(FontHandle font, CharHandle ch, CharacterLayout layout) {
    ProofFrame frame(font);
    frame.DrawPageHeader(ProofPageKind::Character, ch, kFullPageSize, {});
    if (layout == CharacterLayout::AssortedSizes) {
        for (size_t i = 0; i < kAssortedSizes.size(); ++i) {
            SetProgressFraction(static_cast<int32_t>(i),
                                static_cast<int32_t>(kAssortedSizes.size()));
            // Only the first size restarts the flow; the others follow on the same line while they
            // fit, then on new lines and pages.
            frame.FlowCharacter(ch, FittedSize(frame, ch, kAssortedSizes[i]), {.restart = i == 0},
                                ProofPageKind::Character, {});
        }
        return;
    }
    // The two remaining layouts both mark the points; they differ only in whether coordinates are
    // written beside them.
    const bool points = layout != CharacterLayout::FullPage;
    frame.FlowCharacter(ch, FittedSize(frame, ch, kFullPageSize),
                        {.restart = true,
                         .showPoints = points,
                         .showCoordinates = layout == CharacterLayout::ShowPointsAndCoordinates,
                         .onBottom = true},
                        ProofPageKind::Character, {});
}

void PrintKeyMapPage(FontHandle font, KeyBase base, int16_t pointSize, bool selectedOnly) {
    ProofFrame frame(font);
    frame.DrawPageHeader(ProofPageKind::KeyMap, {}, pointSize, {});
    const int32_t d = frame.d();
    // For 36 points at 600 pixels per inch, 300 for the box plus 270 for its labels and gap make
    // 570. A body 4500 by 6000 then holds 7 columns and 10 rows.
    const int32_t pitch =
        pointSize * d / kPointsPerInch + kKeyCellExtraHundredths * d / kHundredthsPerInch;
    const Rect body = frame.BodyRect();
    // At least one column and one row, even if a single cell is larger than the body; with zero
    // rows the first cell would already ask for a new page.
    const int32_t columns = std::max<int32_t>((body.right - body.left) / pitch, 1);
    const int32_t rows = std::max<int32_t>((body.bottom - body.top) / pitch, 1);
    int32_t total = font->slotCount;
    if (selectedOnly) {
        total = 0;
        // The test's true or false adds 1 or 0.
        for (uint16_t code = 0; code < font->slotCount; ++code) total += IsSelected(font, code);
    }
    SetProgressTotal(total, false);
    int32_t column = 0;
    int32_t row = 0;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        if (selectedOnly && !IsSelected(font, code)) continue;
        AdvanceProgress(1);
        // Checked before a cell is drawn rather than after a row is filled, so a last page that is
        // exactly full is not followed by an empty one. The new header also sets the clip on the
        // new page's body.
        if (row == rows) {
            NewPrintPage();
            frame.DrawPageHeader(ProofPageKind::KeyMap, {}, pointSize, {});
            row = 0;
        }
        DrawKeyMapCell(frame, code, body.left + pitch * column, body.top + pitch * row, pointSize,
                       base);
        // Moves on only after a drawn cell, so selected characters stand side by side without gaps
        // for the codes between them.
        if (++column == columns) {
            column = 0;
            ++row;
        }
    }
}

void PrintKerningPage(FontHandle font) {
    ProofFrame frame(font);
    const std::vector<KernPair> pairs = KernPairs(font);
    // A size of 0 is passed since the table shows no characters at a point size.
    frame.DrawPageHeader(ProofPageKind::Kerning, {}, 0, {});
    const Rect body = frame.BodyRect();
    const int32_t lineHeight = frame.LineHeight(frame.fonts().table);
    if (pairs.empty()) {
        frame.TextAt({body.left, body.top + 2 * lineHeight},
                     ProofLabelText(ProofLabel::NoKerningPairs), frame.fonts().table, true);
        return;
    }
    SetProgressTotal(static_cast<int32_t>(pairs.size()), false);
    const int32_t columnWidth = (body.right - body.left) / kKernColumns;
    // One line goes to the heading and one more stays free. A body 6000 high with lines of 50
    // gives 5950 / 50 - 1 = 118 rows, so four columns hold 472 pairs. The minimum of 1 makes each
    // pass of the loop below consume a pair, so it ends.
    const int32_t rowsPerColumn =
        std::max<int32_t>((body.bottom - body.top - lineHeight) / lineHeight - 1, 1);
    size_t next = 0;
    while (next < pairs.size()) {
        // The first page already has its header. With 472 pairs to a page, 500 pairs break once
        // and leave 28 for the second.
        if (next > 0) {
            NewPrintPage();
            frame.DrawPageHeader(ProofPageKind::Kerning, {}, 0, {});
        }
        // Stops when the pairs run out, so no empty column is ruled on the last page.
        for (int column = 0; column < kKernColumns && next < pairs.size(); ++column) {
            DrawKernColumn(frame, body, lineHeight, columnWidth, column);
            for (int row = 0; row < rowsPerColumn && next < pairs.size(); ++row)
                DrawKernRow(frame, body, lineHeight, columnWidth, row, column, pairs[next++]);
            SetProgressValue(static_cast<int32_t>(next));
        }
    }
}

}  // namespace vm
