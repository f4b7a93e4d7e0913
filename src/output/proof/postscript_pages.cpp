// The record headers and the drawing layer both name a FillRule; this header sees the records
// through the geometry's names, so it comes before either.
#include "fontdb/geometry/db_records.h"

#include "output/proof/postscript_pages.h"

#include <cstdio>
#include <vector>

#include "fontdb/font_names.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/glyph_names.h"
#include "fontdb/parts.h"
#include "foundation/failure.h"
#include "foundation/progress.h"
#include "foundation/wait_cursor.h"
#include "hinting/font_metrics.h"
#include "output/metrics/written_glyphs.h"
#include "output/postscript/postscript_names.h"
#include "output/postscript/template_values.h"
#include "output/proof/print_font_state.h"
#include "output/proof/printer_device.h"
#include "output/type1/generate_type1.h"
#include "output/type1/type1_writer.h"
#include "platform/clock.h"

namespace vm {
namespace {

/// The size of the character on a full page: eight inches for the span.
constexpr int16_t kFullPageSize = 576;
/// The highest code a PostScript string shows.
constexpr uint16_t kLastShownCode = 255;
// SelectedText starts here, so the header of a selection page leaves out codes 0 to 31. The hex
// string on the page itself starts at the font's selFirst and can still show them.
constexpr uint16_t kFirstTextCode = 32;
/// The cells of a missing code are this grey, those of a character white.
constexpr std::string_view kMissingCellGrey = ".8";
constexpr std::string_view kCharCellGrey = "1";
/// Progress steps beyond two per slot that a page job takes.
constexpr int32_t kProgressExtra = 10;
/// The steps of a character page.
constexpr int32_t kCharPageSteps = 7;
/// A character with its own glyph in the CharStrings, over all its encodings.
constexpr uint8_t kOwnEncodingCharSet = 1;
// Template code '<' writes the glyph count plus one, so a character page gives 257 there, whatever
// the font holds.
constexpr uint16_t kAllCodesGlyphCount = 256;
constexpr int kEmScaleDecimals = 6;
/// The last page that the job prints, counted from 1: there is no limit.
constexpr int kLastPage = 9999;

// Each value is the index of its text in the PostScriptProofLabels string list and is passed on
// unchanged by LabelText. Renumbering an entry picks another string; the jump from 18 to 23 has to
// stay.
enum class Label : int {
    Font = 1,
    Size = 2,
    PrintedBy = 3,
    Left = 4,
    Right = 5,
    Key = 6,
    Octal = 7,
    Hex = 8,
    Decimal = 9,
    Notice = 10,
    Text = 11,
    File = 12,
    AllChars = 13,
    Sample = 14,
    KeyMap = 15,
    Width = 16,
    Offset = 17,
    Undefined = 18,
    Top = 23,
    Bottom = 24,
    CharWidth = 25,
    FileField = 26,
    Selected = 27,
};

// A label that is not in the list ends in Failure, not in an empty text, so a page does not go out
// with its captions silently gone.
std::string LabelText(Label label) {
    const std::optional<std::string> text =
        GetIndexedString(StringListId::PostScriptProofLabels, static_cast<int>(label));
    if (!text) Failure(Message::ResourceNotLoaded);
    return *text;
}

/// A PostScript string of the label, a space and a value that is escaped already.
std::string Field(Label label, std::string_view escapedValue) {
    // Only the label is escaped here. A value that holds raw text must come escaped from the
    // caller, and escaping it again here would double its backslashes.
    return "(" + EscapePostScriptString(LabelText(label)) + " " + std::string(escapedValue) + ")";
}

// The format must take exactly one integer. The result is cut at 31 characters, far more than the
// short code formats used here need.
std::string Formatted(const char* format, int32_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string FullName(FontHandle font) {
    return EscapePostScriptString(GetFontString(font, FontStringId::FullName).text);
}

std::string EscapedNotice(FontHandle font) {
    return EscapePostScriptString(GetFontString(font, FontStringId::Notice).text);
}

// A code without a key label gives an empty string, so its key map cell shows the code number
// alone. The result is already escaped for use between parentheses.
std::string KeyLabelText(uint16_t code) {
    const KeyLabel label = GetCharKeyLabel(code);
    return label.found ? EscapePostScriptString(label.text) : std::string();
}

// The slot count is tested first because callers ask for codes up to 255 even when the font has
// fewer slots; the flag is then never looked up for a slot that the font lacks.
bool IsShownSelected(FontHandle font, uint16_t code) {
    return code < font->slotCount && TestSlotFlag(font, code, SlotFlag::Selected);
}

/// The selected codes that a string can show, as the bytes they stand for.
std::string SelectedText(FontHandle font) {
    // These are raw bytes, parentheses and backslashes included, so the caller escapes the result
    // before it goes into a PostScript string.
    std::string text;
    for (uint16_t code = kFirstTextCode; code <= kLastShownCode; ++code)
        if (IsShownSelected(font, code)) text.push_back(static_cast<char>(code));
    return text;
}

/// One print job of PostScript pages: the stream to the printer and the font's state.
class PostScriptJob {
public:
    // Printer mode also changes what the templates write: code '4' gives the fixed name TestFont
    // in place of the font's own, and code '6' gives a percent sign whatever the unique ID is.
    explicit PostScriptJob(FontHandle font) : font_(font), state_(font), out_(OutputMode::Printer) {
        out_.SetPrinter(&printer_);
        out_.writeCompanions = false;
        // The font always goes down as a Type 1 font: it carries every charstring.
        out_.form = CharStringForm::Type1;
    }

    OutputStream& out() { return out_; }
    FontHandle font() const { return font_; }

    void Line(std::string_view text) {
        out_.AppendToLine(text);
        out_.EndLine();
    }
    void Expand(StringListId list) { ExpandTemplate(list, font_, out_); }

    /// Ends a line that the page left unfinished, so that the trailer starts a line of its own.
    void EndPendingLine() {
        if (!out_.pendingLine().empty()) out_.EndLine();
    }

    // In landscape the clip box gives the page height: with an upper edge of 792 the origin moves
    // to (0, 792), the three other box values are popped, and the turn by -90 degrees makes x run
    // down the sheet and y to the right. The leading initmatrix lets these lines run again, in the
    // job header and then in the page header, without turning the page twice.
    void MatrixLines() {
        Line("initmatrix initclip");
        if (IsLandscape())
            Line("gsave clippath pathbbox grestore 0 exch translate pop pop pop -90 rotate");
    }

    void JobHeader() {
        Expand(StringListId::ProofJobStart);
        MatrixLines();
        Line("/First_Page 1 def /Last_Page " + std::to_string(kLastPage) + " def /CurPage 1 def");
        const int16_t span = PrintSpan(font_);
        // Multiplying a point size by _EmScale makes the span, not the em, as tall as that size.
        // With an em of 1000 and a span of 1200 the factor is 0.833333, so 12 points become a
        // scalefont size of 10, at which 1200 units measure 12 points. The cast keeps the division
        // from dropping the fraction.
        Line("/_Span " + std::to_string(span) + " def /_Ascent " + std::to_string(font_->ascent) +
             " def /_Descent " + std::to_string(font_->descent) + " def /_EmScale " +
             FormatDecimals(static_cast<double>(font_->em) / span, kEmScaleDecimals) + " def");
    }

    void JobTrailer() {
        EndPendingLine();
        // Where CorrectPage gives false the interpreter quits at this line and does not reach the
        // closing end.
        Line("CorrectPage not{quit}if");
        Line("%%EndDocument");
        Line("end");
    }

    void PrintedByLine() {
        // Label and time are joined first and escaped once as a whole, so neither may be escaped
        // beforehand.
        Line("(" + EscapePostScriptString(LabelText(Label::PrintedBy) + " " + GetDateTimeString()) +
             ") 4 0 InsetShow");
    }

    /// The job for every page kind but the character page: the whole font goes down first.
    void BeginWithWholeFont() {
        // A font of 256 slots gives a total of 522 steps.
        SetProgressTotal(2 * int32_t{font_->slotCount} + kProgressExtra, false);
        // This must precede the font files, because the templates read the character set: codes
        // 'U' and 't' and HasStandardEncoding all compare it with kAnsiCharSet.
        font_->charSet = kOwnEncodingCharSet;
        PrepareFontMetrics(font_);
        out_.ClearLine();
        JobHeader();
        WriteFontFiles(font_, {}, out_);
    }

    void HeaderPrologs() {
        Expand(StringListId::ProofEncodingProcs);
        Expand(StringListId::ProofTestFont);
    }

    /// The header block of a sample, text or key map page.
    void SamplePageHeader(Label title, int16_t pointSize, Label fieldLabel,
                          std::string_view fieldText) {
        HeaderPrologs();
        Expand(StringListId::ProofPageLayout);
        // From here to the closing brace the lines form a procedure that is handed to
        // _SetPageHeader; nothing in it is drawn while the job is being read up to that point.
        Line("{");
        // The matrix is set ahead of the gsave, so the page's orientation remains in force after
        // the grestore that ends the header.
        MatrixLines();
        Line("gsave");
        Line("(" + EscapePostScriptString(LabelText(title)) + ") _PageHeader");
        // A point size of 0 drops the size line, and the font line below then takes its place at
        // the top of the column.
        if (pointSize != 0) Line(Field(Label::Size, std::to_string(pointSize)) + " 1 0 InsetShow");
        Line(Field(Label::Font, FullName(font_)) +
             (pointSize != 0 ? " 1 .25 InsetShow" : " 1 0 InsetShow"));
        Line(Field(fieldLabel, fieldText) + " 2 0 2.2 1 NoticeShow");
        PrintedByLine();
        Line("grestore} _SetPageHeader");
        Line("_PageHeaderDict begin imagearea");
        // The font has to be set before the right margin is computed, since stringwidth measures
        // the space in the current font.
        Line("descFont _hdchsize scalefont setfont");
        // The leading must be set before the bottom margin, which lies half a leading above the
        // bottom edge.
        Line(std::to_string(pointSize) + " _SetLeading");
        Line("top boxsize tw2 add sub _SetTM");
        Line("left _SetLM");
        Line("bottom _GetLeading 2 div add _SetBM");
        Line("right ( ) stringwidth pop sub _SetRM end");
        Line("_DoPageHeader");
    }

    // The scaling text is the PostScript operator or procedure that takes the font and the size:
    // plain scalefont, or _ScaleFont for the sample page.
    void SetSampleFont(int16_t pointSize, std::string_view scaling) {
        Line("/|_TestFont findfont " + std::to_string(pointSize) + " _EmScale mul " +
             std::string(scaling) + " setfont");
    }

private:
    FontHandle font_;
    // The state is built before a page function changes the font's character set, bounding box or
    // glyph count. The stream is declared after the printer, so it is destroyed first, while the
    // printer it was given still exists.
    PrintFontState state_;
    PrinterPassThrough printer_;
    OutputStream out_;
};

// The caller supplies all three formats, since the text around the number differs between filled
// and missing cells. For code 65 the filled cell's formats give O101, 65 or 0x41, each followed by
// a closing parenthesis and a space.
std::string KeyNumber(KeyBase base, uint16_t code, const char* octal, const char* decimal,
                      const char* hex) {
    switch (base) {
        case KeyBase::Octal:
            return Formatted(octal, code);
        case KeyBase::Hex:
            return Formatted(hex, code);
        case KeyBase::Decimal:
            break;
    }
    return Formatted(decimal, code);
}

void WriteKeyMapCell(PostScriptJob& job, KeyBase base, uint16_t code, int16_t pointSize) {
    const std::string size = std::to_string(pointSize);
    const HeldChar ch(job.font(), code);
    if (!ch) {
        // Both kinds of cell must leave the same operands in the same order: width, width text,
        // flag for a negative left edge, offset text, character and caption, then left edge, size
        // and grey after Key_Get_XY. A missing code fills the unused ones with 0, false and empty
        // strings.
        job.Line("0 () false () () (" + KeyNumber(base, code, "O%o ", "%d ", "0x%x ") +
                 EscapePostScriptString(LabelText(Label::Undefined)) + " ) Key_Get_XY 0 " + size +
                 " " + std::string(kMissingCellGrey) + " Key_Map_Char");
        return;
    }
    FontRect bounds;
    GetCharBounds(ch.get(), bounds, BoundsFlag::EmptyFirst);
    const std::string width = std::to_string(ch->width);
    const std::string left = std::to_string(bounds.left);
    // The caption nests one pair of parentheses, which PostScript accepts unescaped as long as
    // they balance: code 65 in octal begins (\101 (O101) and the key label and last parenthesis
    // follow. The space after the octal escape matters for low codes, as it ends a short one such
    // as \7.
    job.Line(
        width + " " + Field(Label::Width, width + " ") + (bounds.left < 0 ? " true " : " false ") +
        Field(Label::Offset, left) + Formatted(" <%02x>", code) + Formatted(" (\\%o (", code) +
        KeyNumber(base, code, "O%o) ", "%d) ", "0x%x) ") + KeyLabelText(code) + ") Key_Get_XY " +
        left + " " + size + " " + std::string(kCharCellGrey) + " Key_Map_Char");
}

/// Downloads a character for its page, the characters its parts name first; codes already
/// written are skipped. The page's own character, when its code cannot be shown, goes under the
/// highest free code that can, which becomes the sample code.
class CharacterDownload {
public:
    CharacterDownload(FontHandle font, const OutputGlyphNames& names, OutputStream& out,
                      Type1Writer& writer)
        : font_(font), names_(names), out_(out), writer_(writer) {}

    void Download(uint16_t code, bool pageCharacter) {
        if (std::ranges::find(written_, code) != written_.end()) return;
        // The code is noted before its parts are followed, so parts that refer back to this
        // character end the recursion. A code without a character is noted too, and is then not
        // offered as a free code.
        written_.push_back(code);
        const HeldChar ch(font_, code);
        if (!ch) return;
        for (uint16_t i = 0; i < ch->elementCount; ++i) {
            const MemHandle element = CharElement(ch.get(), i);
            if (GetElementKind(element) != ElementKind::Part) continue;
            const uint16_t partCode = Handle<PartElement>(element)->code;
            if (CharExists(font_, partCode)) Download(partCode, false);
        }
        uint16_t shownAs = code;
        // The parts are already noted at this point, so the free code cannot be one of theirs
        // unless all 256 are taken. For a page character at 300 with parts at 255 and 101 the
        // search gives 254, and the charstring is written under the name of code 254. Parts keep
        // their own codes, even above 255.
        if (pageCharacter && code > kLastShownCode) shownAs = FreeShowableCode();
        // This comes before the test for an empty character, so the page has a code to show even
        // when no charstring is written.
        if (pageCharacter) out_.sampleCode = static_cast<int16_t>(shownAs);
        if (ch->elementCount == 0) return;
        FontRect bounds;
        writer_.WriteCharString(ch.get(), bounds, names_(shownAs));
    }

private:
    uint16_t FreeShowableCode() {
        // The counter is a signed int because an unsigned one would never fall below 0 and end the
        // loop.
        for (int code = kLastShownCode; code >= 0; --code) {
            const auto c = static_cast<uint16_t>(code);
            if (std::ranges::find(written_, c) == written_.end()) {
                written_.push_back(c);
                return c;
            }
        }
        return kLastShownCode;
    }

    FontHandle font_;
    /// The names the encoding of the font's header gives, so that each code finds its glyph.
    const OutputGlyphNames& names_;
    OutputStream& out_;
    Type1Writer& writer_;
    // Codes already handled, including missing ones and the code that FreeShowableCode gave out.
    std::vector<uint16_t> written_;
};

void CharacterPageHeader(PostScriptJob& job, const OutputGlyphNames& names, CharHandle ch,
                         uint16_t shownCode) {
    const FontHandle font = job.font();
    const uint16_t code = ch->code;
    job.HeaderPrologs();
    if (shownCode != code) {
        // The page's character stands at a code of its own choosing in the encoding.
        job.Line("/|_TestFont /|_TestFont CD dup /Encoding get dup length array copy dup " +
                 std::to_string(shownCode) + " /" + names(shownCode) +
                 " put 1 index exch /Encoding exch put definefont pop");
    }
    job.Expand(StringListId::ProofPageLayout);
    job.Line("{");
    job.MatrixLines();
    job.Line("gsave");
    job.Line("(" +
             EscapePostScriptString(GetFontString(font, FontStringKind::GlyphName, code).text) +
             ") _PageHeader");
    FontRect bounds;
    GetCharBounds(ch, bounds, BoundsFlag::EmptyFirst);
    // Codes above 255 get an asterisk without a key label lookup.
    const std::string key = code > kLastShownCode ? std::string("*") : KeyLabelText(code);
    job.Line(Field(Label::CharWidth, std::to_string(ch->width)) + " 1 0 InsetShow");
    job.Line(Field(Label::Font, FullName(font)) + " 1 .25 InsetShow");
    job.Line(Field(Label::Left, std::to_string(bounds.left)) + " 2 0 InsetShow");
    // Bounds are kept with y pointing down, while the page gives heights with y up, so bottom and
    // top change sign: a stored top of -700 prints as 700. Left and right are printed as they are.
    job.Line(Field(Label::Bottom, std::to_string(-bounds.bottom)) + " 2 .25 InsetShow");
    job.Line(Field(Label::Right, std::to_string(bounds.right)) + " 2 .5 InsetShow");
    job.Line(Field(Label::Top, std::to_string(-bounds.top)) + " 2 .75 InsetShow");
    job.Line(Field(Label::Key, key) + " 3 0 InsetShow");
    // The three number lines give the character's real code, not the one it is shown under: 300
    // prints as 300, 12C and 454.
    job.Line(Field(Label::Decimal, Formatted("%d", code)) + " 3 .25 InsetShow");
    job.Line(Field(Label::Hex, Formatted("%X", code)) + " 3 .5 InsetShow");
    job.Line(Field(Label::Octal, Formatted("%o", code)) + " 3 .75 InsetShow");
    job.PrintedByLine();
    // Unlike SamplePageHeader, this function only sets the header up; FullPageCharacter sends
    // _DoPageHeader after it has shown the glyph.
    job.Line("grestore} _SetPageHeader");
    job.Line("_PageHeaderDict begin imagearea");
    job.Line("descFont _hdchsize scalefont setfont");
    job.Line("top boxsize tw2 add sub _SetTM");
    job.Line("left _SetLM");
    job.Line("bottom twa add _SetBM");
    job.Line("right ( ) stringwidth pop sub _SetRM end");
}

/// The character as large as the text area lets it be, up to eight inches, on its bottom.
void FullPageCharacter(PostScriptJob& job, CharHandle ch, uint16_t shownCode) {
    FontRect bounds;
    GetCharBounds(ch, bounds, BoundsFlag::EmptyFirst);
    // A glyph that reaches left of its origin is moved right by that amount. With left -50, right
    // 620 and width 600 the shift is 50 and the extent 670.
    const int16_t shift = bounds.left < 0 ? static_cast<int16_t>(-bounds.left) : int16_t{0};
    const int32_t extent = std::max<int32_t>(bounds.right, ch->width) + shift;
    // The glyph stands on the descent and may rise above the ascent: the text area must hold it.
    const FontHandle font = job.font();
    // Bounds tops are negative above the baseline: a descent of 200, an ascent of 800 and a top of
    // -900 give 1100 units. The floor of 1 matters because the PostScript below divides by this
    // number.
    const std::string tall = std::to_string(std::max<int32_t>(
        std::max<int32_t>(font->descent, 0) + std::max<int32_t>(font->ascent, -int32_t{bounds.top}),
        1));
    job.Line("_PageHeaderDict begin");
    // The size is turned into the height of the whole glyph area, fitted, and turned back. With a
    // span of 1000 and 1100 units of height, 576 becomes 633.6 points for _FitSize, and the result
    // times 1000 / 1100 is a span size again, which _FitWidth then gets together with the extent.
    job.Line("/_fsz " + std::to_string(kFullPageSize) + " " + tall + " mul _Span div _FitSize " +
             "_Span mul " + tall + " div " + std::to_string(extent) + " _FitWidth def");
    job.Line("/|_TestFont findfont _fsz _EmScale mul scalefont setfont");
    // The shift is scaled to points and added to the left margin, and the baseline is raised above
    // the bottom margin by the scaled descent.
    job.Line(std::to_string(shift) +
             " _fsz mul _Span div _GetLM tw2 add add BM _Descent _fsz mul " +
             "_Span div add moveto");
    job.Line("end");
    job.Line(Formatted("<%02x> show", shownCode));
    job.Line("_DoPageHeader");
}

}  // namespace

void PrintPostScriptSamplePage(FontHandle font, int16_t pointSize, bool selectedOnly) {
    PostScriptJob job(font);
    job.BeginWithWholeFont();
    const WaitCursor wait;
    if (selectedOnly) {
        job.SamplePageHeader(Label::Selected, pointSize, Label::Text,
                             EscapePostScriptString(SelectedText(font)));
    } else {
        job.SamplePageHeader(Label::AllChars, pointSize, Label::Notice, EscapedNotice(font));
    }
    job.SetSampleFont(pointSize, "_ScaleFont");
    if (selectedOnly) {
        std::string codes = "<";
        const uint16_t last = std::min<uint16_t>(font->selLast, kLastShownCode);
        // The range may hold unselected codes between its ends, so each one is tested. Hex digits
        // need no escaping, and if no code passes the string is empty.
        for (uint16_t code = font->selFirst; code <= last; ++code)
            if (IsShownSelected(font, code)) codes += Formatted("%02x", code);
        job.Line(codes + "> _WrapShow");
    } else {
        job.Expand(StringListId::ProofAllCodes);
    }
    job.JobTrailer();
}

void PrintPostScriptTextPage(FontHandle font, int16_t pointSize, std::string_view text) {
    PostScriptJob job(font);
    job.BeginWithWholeFont();
    const WaitCursor wait;
    job.SamplePageHeader(Label::Sample, pointSize, Label::Text, EscapePostScriptString(text));
    job.SetSampleFont(pointSize, "scalefont");
    // The span passed here comes from the same PrintSpan call that _EmScale is based on, so
    // kerning and glyph size follow one scale.
    job.out().EmitKernedShow(font, pointSize, text, PrintSpan(font));
    job.JobTrailer();
}

void PrintPostScriptFilePage(FontHandle font, const std::filesystem::path& path) {
    PostScriptJob job(font);
    job.BeginWithWholeFont();
    const WaitCursor wait;
    job.HeaderPrologs();
    job.Expand(StringListId::ProofPageLayout);
    job.Line("{");
    job.MatrixLines();
    job.Line("gsave");
    job.Line("(" + EscapePostScriptString(LabelText(Label::File)) + ") _PageHeader");
    job.Line(Field(Label::Font, FullName(font)) + " 1 .5 InsetShow");
    job.Line(Field(Label::FileField, EscapePostScriptString(path.string())) + " 1 0 InsetShow");
    job.Line(Field(Label::Notice, EscapedNotice(font)) + " 2 0 2.2 1 NoticeShow");
    job.PrintedByLine();
    job.Line("grestore} _SetPageHeader _PageHeaderDict begin imagearea end _DoPageHeader");
    job.out().SendPostScriptFile(path);
    job.JobTrailer();
}

void PrintPostScriptKeyMapPage(FontHandle font, KeyBase base, int16_t pointSize,
                               bool selectedOnly) {
    PostScriptJob job(font);
    job.BeginWithWholeFont();
    const WaitCursor wait;
    job.SamplePageHeader(Label::KeyMap, pointSize, Label::Notice, EscapedNotice(font));
    job.SetSampleFont(pointSize, "scalefont");
    job.Line("Init_Key_Pos");
    const bool hasSelection = font->selFirst != kNoSelection;
    // With a selection asked for but none made, the range runs from 1 to 0 and the loop writes no
    // cell.
    const uint16_t first = selectedOnly ? (hasSelection ? font->selFirst : uint16_t{1}) : 0;
    const uint16_t last = selectedOnly ? (hasSelection ? font->selLast : uint16_t{0})
                                       : static_cast<uint16_t>(font->slotCount - 1);
    // Cells stop at 255 even for fonts with more slots, since each cell shows its character as a
    // single byte.
    for (uint16_t code = first; code <= std::min(last, kLastShownCode); ++code) {
        if (selectedOnly && !IsShownSelected(font, code)) continue;
        WriteKeyMapCell(job, base, code, pointSize);
    }
    job.JobTrailer();
}

void PrintPostScriptCharacterPage(FontHandle font, CharHandle ch, CharacterLayout layout) {
    PostScriptJob job(font);
    OutputStream& out = job.out();
    FontRect bounds;
    GetCharBounds(ch, bounds, BoundsFlag::EmptyFirst);
    font->charSet = kOwnEncodingCharSet;
    // The box must be in place before the header is written, as template codes '1' and 'O' read
    // it; the font sent here is described by this one character's bounds.
    font->fontBBox = bounds;
    font->glyphCount = kAllCodesGlyphCount;
    const uint16_t code = ch->code;
    // This value is provisional: a character at 300 counts as 255 while the job header and font
    // header are written, until Download sets the code it is really shown under.
    out.sampleCode = static_cast<int16_t>(std::min(code, kLastShownCode));
    // The sample code means nothing once the page is written, whatever happened.
    struct SampleReset {
        OutputStream& out;
        // The reset runs on every way out of the function, exceptions included. It is declared
        // after the job, so it runs while the job's stream still exists.
        ~SampleReset() { out.sampleCode = -1; }
    } sampleReset{out};

    out.ClearLine();
    job.JobHeader();
    SetProgressFraction(1, kCharPageSteps);
    Type1Writer writer(font, out, FlexLimitFor(font->em));
    writer.WriteHeader();
    SetProgressFraction(2, kCharPageSteps);
    const OutputGlyphNames names(font);
    CharacterDownload(font, names, out, writer).Download(code, true);
    // This must be read after Download, which may have moved the character to a free code. For
    // codes up to 255 it equals the character's own code.
    const auto shownCode = static_cast<uint16_t>(out.sampleCode);
    SetProgressFraction(3, kCharPageSteps);
    // The font program has to be finished before CharacterPageHeader, whose lines use the
    // downloaded font.
    writer.WriteTrailer();
    SetProgressFraction(4, kCharPageSteps);
    CharacterPageHeader(job, names, ch, shownCode);
    SetProgressFraction(5, kCharPageSteps);
    if (layout == CharacterLayout::AssortedSizes) {
        job.Expand(StringListId::ProofAssortedSizes);
    } else {
        FullPageCharacter(job, ch, shownCode);
    }
    SetProgressFraction(6, kCharPageSteps);
    job.JobTrailer();
}

}  // namespace vm
