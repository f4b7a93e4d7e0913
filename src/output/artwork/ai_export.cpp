/*
 * Measures a font's characters, lays them out in rows on a page and writes them as stroked paths
 * between two runs of templates. Measuring and layout finish before the output file is opened,
 * because the templates are expanded with their results: page box, letter heights and character
 * count. The layout's character list then feeds the writing pass, which visits the codes in the
 * same ascending order and consumes the list from front to back. Outlines are stored with y
 * pointing down while the page has y pointing up, so y is negated at each point and part matrices
 * are converted to match.
 */
#include "output/artwork/ai_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/font_names.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/glyph_names.h"
#include "fontdb/kerning.h"
#include "fontdb/limits.h"
#include "foundation/failure.h"
#include "foundation/failure_file_name.h"
#include "foundation/matrix.h"
#include "foundation/progress.h"
#include "foundation/show_message.h"
#include "output/postscript/output_stream.h"
#include "output/postscript/template_expander.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "resources/resources.h"

namespace vm {
namespace {

constexpr std::string_view kArtworkExtension = ".AI";

// The page, in points.
constexpr double kPointsPerEm = 48;
constexpr int kFirstColumn = 9;
// Baselines go down from here by the row height: 681, 627, 573 and so on. The thirteenth row sits
// at 33 and a fourteenth at -21, below the page, which is why the layout lets its bounding box
// grow instead of assuming the letter page.
constexpr int kFirstRowBaseline = 681;
// At 48 points per em this leaves 6 points between the em squares of neighbouring rows.
constexpr int kRowHeight = 54;
/// A row goes on while the cursor is not past this, or the character still ends within the
/// right margin.
constexpr int kRowBreakStart = 360;
constexpr int kRightMargin = 540;
constexpr int kPageWidth = 612;
constexpr int kPageHeight = 792;

/// Characters beyond this in font units are reported before the export goes on.
constexpr int16_t kCoordinateLimit = 8000;
/// A line of numbers is ended once it is longer than this.
constexpr size_t kMaxNumberLine = 70;

/// Items of the path operator list.
enum class PathOperator : int {
    // The values are item numbers in the string list that holds the operators, so they must follow
    // the order of that list.
    Move = 1,
    Line = 2,
    Curve = 3,
    StrokeOpen = 15,
    CloseAndStroke = 16,
};

/// Items of the file list: the creator tag; then the template lists, "." between those before
/// and those after the characters.
constexpr int kCreatorTagItem = 1;
constexpr std::string_view kListSeparator = ".";
/// The sample code of an artwork file is always 'B', written as a PostScript hex string.
constexpr std::string_view kArtworkSampleCode = "<42>";

// --- The matrix stack -------------------------------------------------------------------------

/// x' = a·x + c·y + tx, y' = b·x + d·y + ty; font units with y up to page points.
struct PageMatrix {
    // The defaults make the identity matrix.
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    /// `first` applied before this one.
    PageMatrix after(const PageMatrix& first) const {
        // The order matters: the point goes through `first`, and its result through this matrix.
        // With a page scale of 0.048 and origin 9, a part shifted by 100 units gets tx = 100 ·
        // 0.048 + 9 = 13.8, so its shift is scaled along with its outline.
        return {first.a * a + first.b * c,        first.a * b + first.b * d,
                first.c * a + first.d * c,        first.c * b + first.d * d,
                first.tx * a + first.ty * c + tx, first.tx * b + first.ty * d + ty};
    }
    std::pair<double, double> apply(double x, double y) const {
        return {a * x + c * y + tx, b * x + d * y + ty};
    }
};

/// A part's matrix, turned to work on y-up coordinates.
PageMatrix PartMatrixYUp(const AffineMatrix& m) {
    // Replacing y by -y on both the input and the output side flips the sign of the terms that mix
    // x and y and of the vertical shift, and leaves A, D and Tx alone. A part moved down by 50 in
    // stored coordinates thus gets ty = -50.
    return {GetMatrixElement(m, MatrixElement::A),  -GetMatrixElement(m, MatrixElement::B),
            -GetMatrixElement(m, MatrixElement::C), GetMatrixElement(m, MatrixElement::D),
            GetMatrixElement(m, MatrixElement::Tx), -GetMatrixElement(m, MatrixElement::Ty)};
}

// --- Measuring --------------------------------------------------------------------------------

struct Measured {
    // Kept in the stored orientation, with top < bottom; the sign is turned when the box is
    // printed. The four heights below are already y up, so a descender is normally negative.
    FontRect box = kEmptyFontRect;
    // Counts listed characters that have at least one element; empty slots are left out.
    int count = 0;
    int16_t capHeight = 0;
    int16_t xHeight = 0;
    int16_t ascender = 0;
    int16_t descender = 0;
};

/// A character placed on the page.
struct Placed {
    uint16_t code;
    // The origin on the page in whole points, y being the baseline.
    int x;
    int y;
};

// The characters stand in ascending code order without the empty ones, and the writing pass relies
// on both when it steps through them.
struct Layout {
    std::vector<Placed> characters;
    /// The page, grown to take in every character: left, bottom, right, top in points.
    int left = 0, bottom = 0, right = kPageWidth, top = kPageHeight;
};

// Measuring, layout and writing share this test, so the three passes agree on which characters
// belong to the file.
bool IsListed(FontHandle font, uint16_t code, bool selectedOnly) {
    return !selectedOnly || TestSlotFlag(font, code, SlotFlag::Selected);
}

/// The character's bounds with y up (left, bottom, right, top as top < bottom in FontRect).
FontRect CharBox(CharHandle ch) {
    FontRect box;
    GetCharBounds(ch, box, BoundsFlag::EmptyFirst);
    return box;
}

// Gives nothing for a missing or empty character, which lets the caller keep its default. The
// selection plays no part here: the reference letters are measured even when they are not being
// exported.
std::optional<FontRect> BoundsOf(FontHandle font, uint16_t code) {
    const HeldChar ch(font, code);
    if (!ch || ch->elementCount == 0) return std::nullopt;
    return CharBox(ch.get());
}

// Collects the metrics for the header in one pass over the slots, then refines the heights from
// reference letters. It runs before the output file is opened, so a Cancel at its warning leaves
// the disk untouched.
Measured MeasureAiArtwork(FontHandle font, bool selectedOnly) {
    Measured m;
    // Font-wide values stand in first, and the letters H, d and p replace them below where they
    // exist. The x-height has no such substitute and stays 0 in a font without an x.
    m.capHeight = font->ascent;
    m.ascender = font->ascent;
    m.descender = static_cast<int16_t>(-font->descent);
    int16_t widestStroke = 0;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        AdvanceProgress(1);
        if (!IsListed(font, code, selectedOnly)) continue;
        const HeldChar ch(font, code);
        if (!ch || ch->elementCount == 0) continue;
        ++m.count;
        const FontRect box = CharBox(ch.get());
        // Tests the outline's box alone, without its stroke. An edge at exactly 8000 or -8000
        // passes; 8001 brings up the warning, once for each such character.
        if (std::max({std::abs(box.left), std::abs(box.right), std::abs(box.top),
                      std::abs(box.bottom)}) > kCoordinateLimit) {
            const BoxButton answer = ShowMessage(Message::CharacterExceedsLimits, Caption::Error,
                                                 Box::OkCancel, GetGlyphName(font, code).text);
            // OK accepts the character as it is and the loop goes on; Cancel ends the export with
            // the silent code, which the entry point passes on unchanged.
            if (answer == BoxButton::Cancel) Failure(Message::Silent);
        }
        // Two opposite corners are enough to take in the whole rectangle.
        RectAddPoint(m.box, {box.left, box.top});
        RectAddPoint(m.box, {box.right, box.bottom});
        widestStroke = std::max(widestStroke, ch->strokeWidth);
    }
    // Bounds have y down, so the top of an H at -700 becomes a cap height of 700, and the bottom
    // of a p at 200 a descender of -200.
    if (const auto h = BoundsOf(font, 'H')) m.capHeight = static_cast<int16_t>(-h->top);
    if (const auto x = BoundsOf(font, 'x')) m.xHeight = static_cast<int16_t>(-x->top);
    if (const auto d = BoundsOf(font, 'd')) m.ascender = static_cast<int16_t>(-d->top);
    if (const auto p = BoundsOf(font, 'p')) m.descender = static_cast<int16_t>(-p->bottom);
    const int16_t grow = std::max(widestStroke, font->strokeWidth);
    // With no characters the box is still the empty rectangle, and growing that would turn it into
    // a false extent. Otherwise the widest stroke is added on each side, whichever character it
    // came from.
    if (m.count > 0 && grow > 0) {
        m.box.left = static_cast<int16_t>(m.box.left - grow);
        m.box.top = static_cast<int16_t>(m.box.top - grow);
        m.box.right = static_cast<int16_t>(m.box.right + grow);
        m.box.bottom = static_cast<int16_t>(m.box.bottom + grow);
    }
    return m;
}

// An em of 1000 units gives 0.048 points per unit, an em of 2048 gives 0.0234375.
double PointsPerUnit(FontHandle font) { return kPointsPerEm / font->em; }

// The margin one character's stroke needs around its outline, in font units: 0 when it is not
// stroked, and the font's own stroke width when the character holds the marker value that refers
// to it.
int16_t StrokeGrowth(FontHandle font, CharHandle ch) {
    if (!ch->flags.has(CharFlag::Stroked)) return 0;
    return ch->strokeWidth == kFontStrokeWidth ? font->strokeWidth : ch->strokeWidth;
}

/// The rows of the page, and a bounding box that covers all of them.
Layout LayOut(FontHandle font, bool selectedOnly) {
    Layout layout;
    const double scale = PointsPerUnit(font);
    int x = kFirstColumn;
    int y = kFirstRowBaseline;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        if (!IsListed(font, code, selectedOnly)) continue;
        const HeldChar ch(font, code);
        if (!ch || ch->elementCount == 0) continue;
        const FontRect box = CharBox(ch.get());
        // The larger of advance and right edge counts, so that a character reaching past its
        // advance does not run into its neighbour. With 1000 units per em, an advance of 500 and a
        // right edge at 620, w is 30 points (29.76 rounded) instead of 24.
        const int w = static_cast<int>(std::lround(std::max<double>(ch->width, box.right) * scale));
        // Both conditions must hold. At x = 500 a character 30 points wide stays, while one of 48
        // would end at 548 and starts a new row. At x = 350 even a 300-point character stays, so a
        // very wide one at the start of a row cannot cause an endless run of breaks; the page box
        // grows to hold it.
        if (x > kRowBreakStart && x + w > kRightMargin) {
            x = kFirstColumn;
            y -= kRowHeight;
        }
        layout.characters.push_back({code, x, y});
        const int16_t grow = StrokeGrowth(font, ch.get());
        // Edges are rounded outwards, floor for left and bottom and ceil for right and top, so
        // that the whole-number box still encloses the ink.
        layout.left =
            std::min(layout.left, static_cast<int>(std::floor(x + (box.left - grow) * scale)));
        layout.right = std::max(
            layout.right,
            static_cast<int>(std::ceil(x + std::max<double>(box.right + grow, ch->width) * scale)));
        // Subtracting turns the stored y around: on the baseline 681, a bottom edge at 200 units
        // and no stroke give 681 - 9.6 = 671.4, rounded down to 671.
        layout.bottom =
            std::min(layout.bottom, static_cast<int>(std::floor(y - (box.bottom + grow) * scale)));
        layout.top =
            std::max(layout.top, static_cast<int>(std::ceil(y - (box.top - grow) * scale)));
        // Advancing by the rounded width keeps the origins whole numbers, as the note lines print
        // them.
        x += w;
    }
    return layout;
}

// --- Writing ----------------------------------------------------------------------------------

std::string FormatFixed(double value, int decimals) {
    // std::to_chars ignores the locale, so the decimal separator is a dot on any system, as
    // PostScript requires.
    char buffer[64];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals)
            .ptr;
    return std::string(buffer, end);
}

/// "%d" for a whole number, "%5.3f" otherwise, as C formats them in the C locale.
std::string FormatCoordinate(double value) {
    const double whole = std::round(value);
    // The tolerance absorbs rounding noise from the matrix products: 12.0000000001 is written as
    // "12", while 9.6 becomes "9.600". Going through an integer also turns a negative zero into a
    // plain "0".
    if (std::abs(value - whole) < 1e-9) return std::to_string(static_cast<long long>(whole));
    std::string text = FormatFixed(value, 3);
    constexpr size_t kFieldWidth = 5;
    if (text.size() < kFieldWidth) text.insert(0, kFieldWidth - text.size(), ' ');
    return text;
}

/// Glyph names go into a comment line: anything that could end it or is not plain text is
/// written as "#" and two hex digits, and so is "#" itself.
std::string EscapeName(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : name) {
        // Without the unsigned cast a byte above 0x7F could be negative, and the shift below would
        // index outside the digit table.
        const auto c = static_cast<uint8_t>(ch);
        // A space becomes "#20" and the name "a#b" becomes "a#23b". Escaping "#" itself is what
        // keeps the result unambiguous.
        if (c > ' ' && c < 0x7F && c != '#') {
            out.push_back(ch);
            continue;
        }
        out.push_back('#');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
    return out;
}

// A missing operator string stops the export, since coordinates without their operator would make
// the file unreadable.
std::string OperatorText(PathOperator op) {
    const std::optional<std::string> text =
        GetIndexedString(StringListId::ArtworkPathOperators, static_cast<int>(op));
    if (!text) Failure(Message::ResourceNotLoaded);
    return *text;
}

// Writes characters into a stream it refers to but does not own, so the stream must outlive it.
// Numbers gather in the stream's pending line until an operator or the length limit ends that
// line.
class AiWriter {
public:
    AiWriter(FontHandle font, OutputStream& out) : font_(font), out_(out) {}

    void writeCharacter(const Placed& placed);

private:
    void number(double value) {
        out_.AppendToLine(FormatCoordinate(value) + " ");
        // The check follows the append, so a break falls between two numbers and never inside one.
        // PostScript treats a line end like a space, so operands may be spread over several lines
        // before their operator.
        if (out_.pendingLine().size() > kMaxNumberLine) out_.EndLine();
    }
    // Expects y up; callers working from stored points negate y first.
    void point(const PageMatrix& m, double x, double y) {
        const auto [px, py] = m.apply(x, y);
        number(px);
        number(py);
    }
    void op(PathOperator which) {
        out_.AppendToLine(OperatorText(which) + " ");
        out_.EndLine();
    }
    /// An empty stroked path: the marks at the origin and the advance width.
    void mark(double x, double y) {
        // Takes page points, not font units, so no matrix is applied here.
        number(x);
        number(y);
        op(PathOperator::Move);
        op(PathOperator::StrokeOpen);
    }
    void writeArtwork(CharHandle ch, const PageMatrix& m, int depth);
    void writePath(MemHandle path, const PageMatrix& m);

    FontHandle font_;
    OutputStream& out_;
};

// Writes one path as a move, one operator per segment and a final stroke. The matrix expects y up,
// hence the minus at each point; a path without points writes nothing.
void AiWriter::writePath(MemHandle path, const PageMatrix& m) {
    const uint16_t count = PathPointCount(path);
    if (count == 0) return;
    const bool closed = GetElementKind(path) == ElementKind::ClosedPath;
    const FontPoint start = PathPoints(path)[0].pos;
    point(m, start.x, -start.y);
    op(PathOperator::Move);
    for (int16_t from = 0;;) {
        // The next index is negative when an open path has ended, and 0 when a closed path returns
        // to its first point. A triangle yields the steps 0 to 1, 1 to 2 and 2 to 0, so its last
        // side is drawn explicitly before the closing operator.
        const int16_t to = NextPointIndex(path, from);
        if (to < 0) break;
        SegmentPoints s;
        const SegmentShape shape = GetSegmentPoints(path, from, to, s);
        if (shape == SegmentShape::Curve) {
            // A curve takes its two control points and then its end, six numbers in all. The
            // starting point is not repeated, because it is already the current point left by the
            // previous operator.
            point(m, s[kSegStartOut].x, -s[kSegStartOut].y);
            point(m, s[kSegEndIn].x, -s[kSegEndIn].y);
            point(m, s[kSegEnd].x, -s[kSegEnd].y);
            op(PathOperator::Curve);
        } else {
            point(m, s[kSegEnd].x, -s[kSegEnd].y);
            op(PathOperator::Line);
        }
        // Leaving this out would send a closed path round again without end.
        if (to == 0) break;  // a closed path is back at its start
        from = to;
    }
    op(closed ? PathOperator::CloseAndStroke : PathOperator::StrokeOpen);
}

// Draws a character and, by recursion, the characters it is composed of. Each level combines its
// part's matrix with the one it was given, so a nested part ends up in page points directly.
void AiWriter::writeArtwork(CharHandle ch, const PageMatrix& m, int depth) {
    // Parts first, each through its own matrix; a part of another plane writes nothing.
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (GetElementKind(element) != ElementKind::Part) continue;
        // The part is copied by value, so its code and matrix stay valid while the recursion opens
        // other characters.
        const PartElement part = *Handle<PartElement>(element);
        // The depth limit ends the recursion when characters refer to each other in a circle.
        if ((part.code & kBackgroundBit) != 0 || depth >= kMaxPartWalkDepth) continue;
        const HeldChar referred(font_, part.code);
        if (referred)
            writeArtwork(referred.get(), m.after(PartMatrixYUp(GetElementMatrix(part))), depth + 1);
    }
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (IsPathElement(element)) writePath(element, m);
    }
}

// Brackets the paths of one character between "u" and "U", preceded by its note line. The marks at
// either end record the origin and the advance even for a character whose parts draw nothing.
void AiWriter::writeCharacter(const Placed& placed) {
    const HeldChar ch(font_, placed.code);
    const double scale = PointsPerUnit(font_);
    const PageMatrix m{
        scale, 0, 0, scale, static_cast<double>(placed.x), static_cast<double>(placed.y)};
    out_.EmitText("u\r");
    out_.EmitText("%%Note:/" + EscapeName(GetGlyphName(font_, placed.code).text) + " = " +
                  std::to_string(placed.code) + " " + std::to_string(placed.x) + " " +
                  std::to_string(placed.y) + " " + std::to_string(ch->width) + " 0 \r");
    mark(placed.x, placed.y);
    writeArtwork(ch.get(), m, 0);
    // The advance is marked unrounded. At origin 9 with 1000 units per em, a width of 510 is
    // marked at 33.480, whereas the layout may have put the next origin at 33.
    const auto [wx, wy] = m.apply(ch->width, 0);
    mark(wx, wy);
    out_.EmitText("U\r");
    out_.EndLine();
}

// --- The header's values ----------------------------------------------------------------------

class AiTemplateValues : public TemplateValueSource {
public:
    AiTemplateValues(FontHandle font, const Measured& measured, const Layout& layout,
                     std::string creatorTag)
        : font_(font), m_(measured), layout_(layout), creatorTag_(std::move(creatorTag)) {}

    std::string Value(char code) override {
        std::string pathWithoutExtension = PathToCp1252(GetFontPath(font_).replace_extension());
        switch (code) {
            case '0':
                // Six decimals: 0.001000 for an em of 1000, 0.000488 for 2048.
                return FormatFixed(1.0 / font_->em, 6);
            case '1':
                // The box has y down, so its bottom edge, negated, comes first as the lower bound.
                // A top of -700 and a bottom of 200 are printed as -200 and 700.
                return Numbers({m_.box.left, -m_.box.bottom, m_.box.right, -m_.box.top});
            case '2':
            case '4':
                return pathWithoutExtension;
            case '3':
                return GetDateTimeString();
            case '5':
                return std::to_string(font_->strokeWidth);
            case '8':
                return creatorTag_;
            case '9':
                return std::to_string(font_->underlinePosition);
            case ':':
                return std::to_string(font_->underlineWidth);
            case ';':
                return std::to_string(font_->uniqueId);
            case '=':
                return std::to_string(m_.capHeight);
            case '>':
                return std::to_string(m_.xHeight);
            case '?':
                return std::to_string(m_.descender);
            case '@':
                return std::to_string(m_.ascender);
            case 'A':
                return std::to_string(m_.count);
            case 'B':
                return std::to_string(KernPairCount(font_->kernTable));
            case 'C':
                return GetFontString(font_, FontStringId::Notice).text;
            case 'E':
                return FormatFixed(static_cast<double>(font_->ascent) / font_->em, 6);
            case 'F':
                return std::string(kArtworkSampleCode);
            case 'G':
                return std::to_string(font_->em);
            case 'H':
                return std::to_string(font_->slotCount + 1);
            case 'L':
                // In contrast to the box above, these are page points with y already up, so no
                // sign changes.
                return Numbers({layout_.left, layout_.bottom, layout_.right, layout_.top});
            default:
                // Codes without a value here expand to nothing and are not an error.
                return {};
        }
    }
    bool HasStandardEncoding() override { return true; }
    std::optional<std::string> EncodedGlyphName(int) override { return std::nullopt; }

private:
    static std::string Numbers(std::initializer_list<int> values) {
        std::string text;
        // The separator goes in front of each number but the first, leaving no blank at either
        // end.
        for (const int v : values) text += (text.empty() ? "" : " ") + std::to_string(v);
        return text;
    }

    FontHandle font_;
    const Measured& m_;
    const Layout& layout_;
    std::string creatorTag_;
};

/// The template lists of the file: those before the characters and those after them.
struct FileLists {
    std::string creatorTag;
    std::vector<StringListId> head;
    std::vector<StringListId> tail;
};

// Item 1 is the creator tag, empty if the resource lacks it; reading then goes on until the first
// missing or empty item. The items tag, 10, 11, ".", 12 give head lists 10 and 11 and tail list
// 12.
FileLists ReadFileLists() {
    FileLists lists;
    lists.creatorTag =
        GetIndexedString(StringListId::ArtworkFileLists, kCreatorTagItem).value_or("");
    bool afterCharacters = false;
    for (int item = kCreatorTagItem + 1;; ++item) {
        const std::optional<std::string> text =
            GetIndexedString(StringListId::ArtworkFileLists, item);
        if (!text || text->empty()) break;
        if (*text == kListSeparator) {
            afterCharacters = true;
            continue;
        }
        int id = 0;
        std::from_chars(text->data(), text->data() + text->size(), id);
        (afterCharacters ? lists.tail : lists.head).push_back(static_cast<StringListId>(id));
    }
    return lists;
}

// Matches the steps the passes report: measuring advances by 1 for each slot, listed or not, and
// writing by 2 for each listed one. With 256 slots and 10 selected that is 256 + 20 = 276. A
// change to either step has to be repeated here.
int32_t ProgressTotal(FontHandle font, bool selectedOnly) {
    if (!selectedOnly) return 3 * int32_t{font->slotCount} + 3;
    int32_t selected = 0;
    for (uint16_t code = 0; code < font->slotCount; ++code)
        selected += TestSlotFlag(font, code, SlotFlag::Selected) ? 1 : 0;
    return 2 * selected + font->slotCount;
}

void WriteArtworkFile(FontHandle font, bool selectedOnly, const std::filesystem::path& path) {
    const ProgressScope progress(false, ProgressTotal(font, selectedOnly));
    SetProgressTitle(ProgressTitle::ExportingEps);
    // These three steps can fail or be cancelled, so they come before the file is opened.
    const Measured measured = MeasureAiArtwork(font, selectedOnly);
    const Layout layout = LayOut(font, selectedOnly);
    const FileLists lists = ReadFileLists();

    AtomicFile file(path);
    if (!file.ok()) {
        SetFailureFileName(path);
        Failure(Message::CannotOpenFile);
    }
    OutputStream out(OutputMode::PcFile);
    out.form = CharStringForm::Text;
    out.SetFile(&file);
    AiTemplateValues values(font, measured, layout, lists.creatorTag);
    for (const StringListId list : lists.head) ExpandTemplate(list, values, out);
    AiWriter writer(font, out);
    // Index of the next character to write. Empty slots are not in the layout, so codes are
    // compared: with 65 and 67 drawn and 66 empty, the loop meets 67 in the list while at 66,
    // writes nothing and keeps its place.
    size_t next = 0;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        CheckCancel();
        if (!IsListed(font, code, selectedOnly)) continue;
        AdvanceProgress(2);
        if (next < layout.characters.size() && layout.characters[next].code == code)
            writer.writeCharacter(layout.characters[next++]);
    }
    for (const StringListId list : lists.tail) ExpandTemplate(list, values, out);
    // Text still buffered in the stream must reach the file before the commit, or the end of the
    // last template would be missing.
    out.Flush();
    if (!file.commit()) {
        SetFailureFileName(path);
        Failure(Message::CannotCreateFile);
    }
}

}  // namespace

std::filesystem::path ArtworkPath(FontHandle font) {
    std::filesystem::path path = GetFontPath(font);
    path.replace_extension(kArtworkExtension);
    return path;
}

void ExportAiFile(FontHandle font, bool selectedOnly) {
    const std::filesystem::path path = ArtworkPath(font);
    // A font file that itself bears the artwork extension would be overwritten by its own export.
    // The check stands outside the try block, so its specific message is not replaced by the
    // general one.
    if (path == GetFontPath(font)) {
        SetFailureFileName(path);
        Failure(Message::CannotMakePostScriptFile);
    }
    try {
        WriteArtworkFile(font, selectedOnly, path);
    } catch (...) {
        // The user has already answered the dialog behind a silent end or a coordinate warning, so
        // no second message follows. Other failures, including those for opening and committing
        // the file, are folded into one general message.
        const FailureError failure = CurrentFailure();
        if (failure.code() == Message::Silent || failure.code() == Message::CharacterExceedsLimits)
            Failure(Message::Silent);
        Failure(Message::CannotGeneratePostScript);
    }
}

}  // namespace vm
