// The record headers and the drawing layer both name a FillRule; this header sees the records
// through the geometry's names, so it comes before either.
#include "fontdb/geometry/db_records.h"

#include "output/proof/proof_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fontdb/font_names.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/glyph_names.h"
#include "fontdb/kerning.h"
#include "foundation/failure.h"
#include "foundation/matrix.h"
#include "output/proof/print_font_state.h"
#include "output/proof/printer_device.h"
#include "output/proof/proof_pages.h"
#include "platform/clock.h"
#include "render/render_state.h"
#include "resources/resources.h"

namespace vm {
namespace {

constexpr int32_t kPointsPerInch = 72;
constexpr std::string_view kFace = "Arial";
constexpr int32_t kLabelPoints = 7;
constexpr int32_t kHeaderPoints = 10;
constexpr int32_t kTitlePoints = 20;
constexpr int32_t kTablePoints = 10;
/// Parts within parts are followed this deep at most.
constexpr int kMaxPartDepth = 8;
/// The header fields start this far (in 1/1000 inch) inside their cell.
constexpr int32_t kFieldInsetMils = 131;
constexpr int32_t kMilsPerInch = 1000;
/// The header box is 15/16 inch high.
constexpr int32_t kHeaderHeightSixteenths = 15;
constexpr int kPrintedByRow = 3;

TextFont Face(int32_t points, int32_t dpi) {
    // Pixel heights are rounded down: 10 points at 600 dots per inch give 6000 / 72 = 83 pixels.
    return {std::string(kFace), points * dpi / kPointsPerInch, false, false};
}

std::string Decimal(int32_t value) { return std::to_string(value); }

std::string Based(const char* format, int32_t value) {
    // Wide enough for any 32-bit value, which takes at most 11 octal digits.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

/// Puts the clip back as it was when the scope began.
class SavedClip {
public:
    explicit SavedClip(DeviceContext& dc) : dc_(dc), clip_(dc.clip()) {}
    ~SavedClip() { dc_.setClip(clip_); }
    SavedClip(const SavedClip&) = delete;
    SavedClip& operator=(const SavedClip&) = delete;

private:
    DeviceContext& dc_;
    Region clip_;
};

}  // namespace

std::string ProofLabelText(ProofLabel label) {
    const std::optional<std::string> text =
        GetIndexedString(StringListId::DeviceProofLabels, static_cast<int>(label));
    // The enum value is the string's index, so the labels must keep the order of the string list;
    // a missing string fails instead of printing an unlabelled field.
    if (!text) Failure(Message::ResourceNotLoaded);
    return *text;
}

// Needs a running job, since asking for the resolution fails without one. The faces are built from
// dpi_ and members are initialised in the order of their declaration, so dpi_ has to be declared
// before fonts_.
ProofFrame::ProofFrame(FontHandle font)
    : font_(font),
      dpi_(GetPrinterDpiY()),
      page_(GetPrintablePageSize()),
      fonts_{Face(kLabelPoints, dpi_), Face(kHeaderPoints, dpi_), Face(kTitlePoints, dpi_),
             Face(kTablePoints, dpi_)},
      span_(PrintSpan(font)) {
    InitRenderStatePool();
    InitRenderState(1, 1);
}

ProofFrame::~ProofFrame() {
    // DrawCharAt leaves the shared render machine pointing at the printer page. It is detached
    // here, so that later drawing does not go to a page that ends with the job.
    SetCurrentDrawDC(nullptr);
    ResetRenderState();
}

// Asked for anew on each use rather than stored, so that it is the current page's, with its text
// renderer set.
DeviceContext& ProofFrame::dc() { return GetPrinterDC(); }

void ProofFrame::FillArea(const Rect& rect, Colour colour) { FillPrinterArea(rect, colour); }

void ProofFrame::Line(Point from, Point to, const Pen& pen) { DrawPrinterLine(from, to, pen); }

// Right and bottom are exclusive: a box from 0, 0 to 100, 50 is drawn through the corners 0, 0 and
// 99, 49.
void ProofFrame::Frame(const Rect& box, const Pen& pen) {
    // Around the box's outermost pixels; each line leaves out its last pixel, which the next
    // one draws.
    const Point corners[] = {{box.left, box.top},
                             {box.right - 1, box.top},
                             {box.right - 1, box.bottom - 1},
                             {box.left, box.bottom - 1}};
    for (size_t i = 0; i < std::size(corners); ++i)
        Line(corners[i], corners[(i + 1) % std::size(corners)], pen);
}

Rect ProofFrame::HeaderRect() const {
    // An eighth of an inch of margin. At 600 dots per inch that is 75 pixels, and the header runs
    // from 75 to 75 + 562 = 637.
    const int32_t m = dpi_ / 8;
    return {m, m, page_.width - m, m + dpi_ * kHeaderHeightSixteenths / 16};
}

Rect ProofFrame::BodyRect() const {
    const int32_t m = dpi_ / 8;
    // Begins one margin below the header: at 600 dots per inch, 637 + 75 = 712.
    return {m, HeaderRect().bottom + m, page_.width - m, page_.height - m};
}

void ProofFrame::ClipToBody() {
    // Wider than BodyRect on purpose of the layout: glyphs may reach into the margins and the gap
    // below the header, but not into the header itself.
    dc().setClip(Rect{0, HeaderRect().bottom, page_.width, page_.height});
}

double ProofFrame::FontUnitsToPrinter(int32_t pointSize) const {
    // Printer pixels per font unit. At 600 dots per inch, 36 points and a span of 1000 this is 600
    // * 36 / 72000 = 0.3, so an ascent of 800 takes 240 pixels.
    return static_cast<double>(dpi_) * pointSize / (static_cast<double>(span_) * kPointsPerInch);
}

ProofFrame::CharMetrics ProofFrame::GetPrintCharMetrics(CharHandle ch, int32_t pointSize) const {
    const double scale = FontUnitsToPrinter(pointSize);
    // No character counts as a blank half the span wide. The scaled values are cut to whole
    // pixels: a width of 555 at 0.3 becomes 166.
    const int32_t width = ch ? ch->width : span_ / 2;
    return {static_cast<int32_t>(font_->ascent * scale),
            static_cast<int32_t>(font_->descent * scale), static_cast<int32_t>(width * scale)};
}

int32_t ProofFrame::LineHeight(const TextFont& face) const {
    // The cast is needed because dc() is not const; the page's font is changed only for the
    // measurement and put back.
    DeviceContext& page = const_cast<ProofFrame*>(this)->dc();
    const TextFont saved = page.setTextFont(face);
    // Never less than the face's nominal height, so that lines keep their distance even when the
    // measured text is lower.
    const int32_t height = std::max(page.measureText("Xg").height(), face.pixelHeight);
    page.setTextFont(saved);
    return height;
}

void ProofFrame::TextAt(Point at, std::string_view text, const TextFont& face, bool opaque) {
    if (opaque) {
        DeviceContext& page = dc();
        const TextFont saved = page.setTextFont(face);
        // The white box is measured with the same face as the text and extends right and down from
        // `at`, which is the top left corner of the text.
        const TextExtent extent = page.measureText(text);
        page.setTextFont(saved);
        FillArea({at.x, at.y, at.x + extent.width, at.y + extent.height()}, kWhite);
    }
    DrawPrinterText(at, text, face, TextDirection::Across);
}

// Works in one of two ways: text that is vertically centred or on the bottom line stays a single
// line, other text is wrapped and runs down from the top. Whatever leaves the rectangle is
// clipped, and the page's clip and font are put back at the end.
void ProofFrame::TextInRect(const Rect& rect, std::string_view text, const TextFont& face,
                            bool centred, bool verticallyCentred, bool bottomLine) {
    DeviceContext& page = dc();
    const SavedClip clip(page);
    page.setClip(rect);
    // Stays set until the end, because the width measurements below use the page's font.
    // LineHeight changes it for a moment but restores this face.
    const TextFont saved = page.setTextFont(face);
    const int32_t lineHeight = LineHeight(face);
    // Break into lines at spaces; a word wider than the rectangle stands on its own line.
    std::vector<std::string> lines;
    if (verticallyCentred || bottomLine) {
        lines.emplace_back(text);
    } else {
        std::string line;
        size_t at = 0;
        // At the last word no space is found, so `space` is the text's size and `at` steps past
        // it, which ends the loop. For "a b", `at` goes 0, 2, 4. An empty text makes one pass and
        // yields one empty line.
        while (at <= text.size()) {
            const size_t space = std::min(text.find(' ', at), text.size());
            const std::string_view word = text.substr(at, space - at);
            const std::string tried =
                line.empty() ? std::string(word) : line + " " + std::string(word);
            if (!line.empty() && page.measureText(tried).width > rect.right - rect.left) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = tried;
            }
            at = space + 1;
        }
        // The line still being built has not been stored by the loop.
        lines.push_back(line);
    }
    int32_t y = rect.top;
    if (bottomLine) y = rect.bottom - lineHeight;
    if (verticallyCentred) y = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
    for (const std::string& line : lines) {
        int32_t x = rect.left;
        // A line wider than the rectangle gets a start left of it and is clipped on both sides.
        if (centred) x = rect.left + (rect.right - rect.left - page.measureText(line).width) / 2;
        DrawPrinterText({x, y}, line, face, TextDirection::Across);
        y += lineHeight;
    }
    page.setTextFont(saved);
}

void ProofFrame::VerticalTextAt(int32_t left, int32_t bottom, std::string_view text,
                                const TextFont& face) {
    DrawPrinterText({left, bottom}, text, face, TextDirection::Upwards);
}

// Paints back to front, each area covering part of the one before, so the order of the fills makes
// the picture.
void ProofFrame::DrawHeaderFrame(const Rect& header) {
    const int32_t tenth = dpi_ / 10;
    const int32_t edge = dpi_ / 32;
    const int32_t titleRight = header.left + TitleWidth();
    FillArea(header, kProofGrey);
    const Rect field{titleRight, header.top + tenth, header.right - tenth, header.bottom - tenth};
    FillArea(field, kBlack);
    // Shifted right and down over the black, so that a black edge stays visible at the left and
    // top and the field looks sunken.
    FillArea(Offset(field, Point{edge, edge}), kWhite);
    const Rect title{header.left + tenth, header.top + tenth, titleRight - tenth,
                     header.bottom - tenth};
    // The title box is the reverse: a black shadow shows at its right and bottom, and the grey
    // filled last leaves a white rim.
    FillArea(Offset(title, Point{edge, edge}), kBlack);
    FillArea(title, kWhite);
    FillArea({title.left + edge, title.top + edge, title.right - edge, title.bottom - edge},
             kProofGrey);
}

void ProofFrame::DrawHeaderField(int column, int row, int rows, std::string_view text) {
    const Rect header = HeaderRect();
    // At 600 dots per inch the inset is 600 * 131 / 1000 = 78 pixels.
    const int32_t inset = dpi_ * kFieldInsetMils / kMilsPerInch;
    const int32_t lineHeight = LineHeight(fonts_.header);
    // Columns are 5/4 inch apart, 750 pixels at 600 dots per inch.
    const int32_t left = header.left + TitleWidth() + column * dpi_ * 5 / 4 + inset;
    const int32_t top = header.top + row * lineHeight + inset;
    // The cell reaches to the right end of the header, not to the next column, so a long value is
    // cut only there.
    const int32_t right = header.right - inset;
    const int32_t bottom = top + lineHeight * std::max(rows, 1);
    // With `rows` 0 the text is one line that is never wrapped; with 1 or more it wraps at spaces
    // and is clipped after that many lines.
    TextInRect({left, top, right, bottom}, text, fonts_.header, false, false, rows == 0);
}

void ProofFrame::DrawPageHeader(ProofPageKind kind, CharHandle ch, int32_t pointSize,
                                std::string_view text) {
    DeviceContext& page = dc();
    // The clip left by the previous header shuts out the header area, so it has to go before this
    // one is drawn.
    page.clearClip();
    const Rect header = HeaderRect();
    DrawHeaderFrame(header);

    std::string title;
    switch (kind) {
        case ProofPageKind::AllChars:
            title = ProofLabelText(ProofLabel::AllChars);
            break;
        case ProofPageKind::KeyMap:
            title = ProofLabelText(ProofLabel::KeyMap);
            break;
        case ProofPageKind::Selected:
            title = ProofLabelText(ProofLabel::Selected);
            break;
        case ProofPageKind::Sample:
            title = ProofLabelText(ProofLabel::Sample);
            break;
        case ProofPageKind::Kerning:
            title = ProofLabelText(ProofLabel::Kerning);
            break;
        case ProofPageKind::Character:
            // Without a character the name of code 0 is asked for.
            title = GetFontString(font_, FontStringKind::GlyphName, ch ? ch->code : 0).text;
            break;
    }
    const int32_t tenth = dpi_ / 10;
    TextInRect({header.left + tenth, header.top + tenth, header.left + TitleWidth() - tenth,
                header.bottom - tenth},
               title, fonts_.title, true, true, false);

    const auto label = [](ProofLabel l, const std::string& value) {
        return ProofLabelText(l) + value;
    };
    const std::string fullName = GetFontString(font_, FontStringId::FullName).text;
    const std::string notice = GetFontString(font_, FontStringId::Notice).text;
    DrawHeaderField(0, kPrintedByRow, 0, label(ProofLabel::PrintedBy, GetDateTimeString()));
    switch (kind) {
        case ProofPageKind::AllChars:
        case ProofPageKind::KeyMap:
        case ProofPageKind::Selected:
        case ProofPageKind::Sample: {
            // Pages of sample text quote their text in the wide field, the other pages put the
            // font's notice there.
            const bool ofText = kind == ProofPageKind::Selected || kind == ProofPageKind::Sample;
            DrawHeaderField(0, 0, 0, label(ProofLabel::Size, Decimal(pointSize)));
            DrawHeaderField(1, 0, 0, label(ProofLabel::Font, fullName));
            DrawHeaderField(0, 1, 2,
                            ofText ? label(ProofLabel::Text, std::string(text))
                                   : label(ProofLabel::Notice, notice));
            break;
        }
        case ProofPageKind::Kerning:
            DrawHeaderField(0, 0, 0, label(ProofLabel::Font, fullName));
            DrawHeaderField(0, 1, 2, label(ProofLabel::Notice, notice));
            break;
        case ProofPageKind::Character: {
            // Leaves only the switch, so the clip to the body is still set for a page without a
            // character.
            if (!ch) break;
            FontRect bounds;
            GetCharBounds(ch, bounds, BoundsFlag::EmptyFirst);
            const uint16_t code = ch->code;
            const KeyLabel key = GetCharKeyLabel(code);
            DrawHeaderField(0, 0, 0, label(ProofLabel::Width, Decimal(ch->width)));
            DrawHeaderField(1, 0, 0, label(ProofLabel::Font, fullName));
            DrawHeaderField(0, 1, 0, label(ProofLabel::Left, Decimal(bounds.left)));
            // Vertical coordinates grow downwards in the bounds, so they are negated for the
            // reader: a top of -700 is printed as 700.
            DrawHeaderField(1, 1, 0, label(ProofLabel::Bottom, Decimal(-bounds.bottom)));
            DrawHeaderField(2, 1, 0, label(ProofLabel::Right, Decimal(bounds.right)));
            DrawHeaderField(3, 1, 0, label(ProofLabel::Top, Decimal(-bounds.top)));
            // A code without a key still gets its label, with nothing after it.
            DrawHeaderField(0, 2, 0, label(ProofLabel::Key, key.found ? key.text : ""));
            DrawHeaderField(1, 2, 0, label(ProofLabel::Decimal, Decimal(code)));
            // Code 65 is printed as 41 here and as 101 in the octal field.
            DrawHeaderField(2, 2, 0, label(ProofLabel::Hex, Based("%x", code)));
            DrawHeaderField(3, 2, 0, label(ProofLabel::Octal, Based("%o", code)));
            break;
        }
    }
    ClipToBody();
}

// Draws the character's own paths first, gathered into one render path and painted together, so
// that the fill rule sees inner and outer contours at once. Its parts follow, each as a path of
// its own under its own matrix.
void ProofFrame::DrawCharOutline(CharHandle ch, bool filled, int depth) {
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        const ElementKind kind = GetElementKind(element);
        if (IsPathKind(kind)) {
            EmitPathElement(element);
            // A fill needs a closed contour; when only the outline is drawn, an open path stays
            // visibly open.
            if (filled && kind == ElementKind::OpenPath) RenderClosePath();
        }
    }
    const auto rule =
        static_cast<CharFillRule>(ch->flags.bits() & static_cast<uint32_t>(CharFlag::FillRuleMask));
    // A character marked as not filled is stroked even when the caller asks for a fill.
    if (filled && rule != CharFillRule::NotFilled) {
        if (rule == CharFillRule::EvenOdd) {
            EoFillRenderPath();
        } else {
            FillRenderPath();
        }
    } else {
        StrokeRenderPath();
    }
    // The character itself is at depth 0, and parts are drawn down to depth 8. The limit also ends
    // the recursion when a character contains itself through its parts.
    if (depth >= kMaxPartDepth) return;
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (GetElementKind(element) != ElementKind::Part) continue;
        // Copied out of the record, so that the drawing below does not depend on the record
        // staying in place.
        const PartElement part = *Handle<PartElement>(element);
        // A part may name a code that has no character; it is passed over.
        if (!CharExists(font_, part.code)) continue;
        const HeldChar referenced(font_, part.code);
        // Saved for each part, so that its matrix applies to the part and everything nested in it
        // but not to the next one.
        SaveRenderState();
        ConcatRenderTransform(GetElementMatrix(part));
        DrawCharOutline(referenced.get(), filled, depth + 1);
        RestoreRenderState();
    }
}

// The point x, y is where the character's origin falls on the page, so y is the baseline.
void ProofFrame::DrawCharAt(CharHandle ch, int32_t x, int32_t y, int32_t pointSize, bool filled) {
    DeviceContext& page = dc();
    // The render machine is shared with the windows, and they repaint while the progress
    // dialog takes its events between characters: each character sets all of it anew, so that
    // no window's scale, origin or grid fitting reaches the page.
    SetCurrentDrawDC(&page);
    SetDeviceOrigin({0, 0});
    SetGridFitEnabled(false);
    InitRenderState(1, 1);
    const Pen pen = page.setPen(Pen::solid(kBlack));
    // Both axes share this positive scale, as font and page coordinates both grow downwards. At
    // 0.3 with the origin at 500, 1000, the font point 100, -700 lands at 530, 790.
    const float scale = static_cast<float>(FontUnitsToPrinter(pointSize));
    AffineMatrix placed;
    SetMatrixFromFloats({scale, 0.0f, 0.0f, scale, static_cast<float>(x), static_cast<float>(y)},
                        placed);
    SaveRenderState();
    InitCurrentRenderState();
    // Outlines are drawn with the one-pixel pen: a wider line would shift them off their points.
    SetRenderLineWidth(0);
    // The placement goes in first and the matrices of parts are concatenated onto it during the
    // recursion.
    ConcatRenderTransform(placed);
    DrawCharOutline(ch, filled, 0);
    RestoreRenderState();
    page.setPen(pen);
}

// Places one character after those of earlier calls, using the position kept in flow_. The loop
// tries the current spot, moves to a new line or page when the character does not fit, and tries
// again until it is drawn.
void ProofFrame::FlowCharacter(CharHandle ch, int32_t pointSize, const FlowOptions& options,
                               ProofPageKind kind, std::string_view text) {
    const Rect body = BodyRect();
    const CharMetrics m = GetPrintCharMetrics(ch, pointSize);
    // Needed for the first character of a run, or the position of the run before would carry on.
    // The baseline starts one ascent below the body's top, or one descent above its bottom.
    if (options.restart) {
        flow_ = {};
        flow_.x = body.left;
        flow_.y = options.onBottom ? body.bottom - m.descent : body.top + m.ascent;
    }
    int32_t kern = 0;
    // Only a character with a neighbour to its left on the same line is kerned. A pair value of
    // -50 at 0.3 pixels per unit moves it 15 pixels to the left.
    if (flow_.lineCount > 0 && font_->kernTable && ch)
        kern = static_cast<int32_t>(LookupKernPair(font_->kernTable, flow_.previousCode, ch->code) *
                                    FontUnitsToPrinter(pointSize));
    for (;;) {
        // The first character of a line is placed however wide it is; without the count, one wider
        // than the body would break lines forever.
        if (flow_.lineCount > 0 && flow_.x + m.width + kern >= body.right) {
            // Uses the deepest descent of the line just ended, twice: once for that line and once
            // as a gap. With ascent 240 and descent 60 the baseline moves down 360 pixels.
            flow_.y += m.ascent + 2 * flow_.largestDescent;
            flow_.x = body.left;
            flow_.lineCount = 0;
            flow_.largestDescent = 0;
            // The character now starts a line, so its former neighbour no longer matters.
            kern = 0;
            continue;
        }
        // The first character of a page is drawn even if it is too tall, since another page would
        // not give it more room.
        if (flow_.pageCount == 0 || flow_.y + m.descent < body.bottom) {
            flow_.x += kern;
            if (ch) {
                // When points are to be shown the character is only outlined, so that a black fill
                // does not hide them.
                DrawCharAt(ch, flow_.x, flow_.y, pointSize, !options.showPoints);
                if (options.showPoints)
                    DrawCharPoints(*this, ch, flow_.x, flow_.y, pointSize, options.showCoordinates);
            }
            flow_.largestDescent = std::max(flow_.largestDescent, m.descent);
            // The kerning was added before drawing and the width is added after it, so x is again
            // the origin for the next character.
            flow_.x += m.width;
            ++flow_.lineCount;
            ++flow_.pageCount;
            flow_.previousCode = ch ? ch->code : uint16_t{0};
            return;
        }
        // May fail here when the user has cancelled, and the job then ends before a header is
        // drawn on a new page.
        NewPrintPage();
        DrawPageHeader(kind, ch, pointSize, text);
        // A continued page starts at the top of the body, also when the run began at the bottom.
        // Clearing the counts makes the next pass of the loop place the character here.
        flow_.y = body.top + m.ascent;
        flow_.x = body.left;
        flow_.pageCount = 0;
        flow_.lineCount = 0;
        flow_.largestDescent = 0;
    }
}

}  // namespace vm
