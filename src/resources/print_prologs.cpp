// The PostScript prologs of printed proofs.
//
// A proof job is laid out like a page drawn on the printer: a grey header box a little under an
// inch high across the top, with the title in a framed box 2.5 inches wide at its left and
// labelled fields in rows beside it, and below it the text area, in which shown characters flow
// like text, breaking lines at the right margin and pages at the bottom. Lengths are in points,
// 72 to the inch; the margins are an eighth of an inch.
//
// The job header defines what the prologs need of the font, in font units: /_Span (ascent plus
// descent, which the sizes of a proof stand for), /_Ascent, /_Descent and /_EmScale (the em
// divided by the span; a point size times it gives the size to scale the font by).
//
// Codes: ^t (true when the font carries its own encoding) and ^F (the sample character as a
// hexadecimal string). No other caret may appear in these lines.
#include <array>

#include "resources/string_list_sources.h"

namespace vm::resources {
namespace {

// Opens the job. The wait timeout is raised to 600 seconds only where the interpreter's statusdict
// already has such an entry. Dummy is left open on the dictionary stack, so what is defined while
// it is on top lands in it and not in the dictionary below; that is why this has to come before
// the lists that define procedures. The array has five places for three texts, and the remaining
// ones are empty strings that still count as entries.
constexpr std::array<std::string_view, 5> kJobStart = {
    "statusdict /waittimeout known{statusdict /waittimeout 600 put}if",
    "%%BeginDocument printsample",
    "/Dummy 105 dict def Dummy begin",
};

// CD copies a font under a new name; RF does so with the Windows character vector.
constexpr std::array<std::string_view, 20> kEncodingProcs = {
    "/CD{findfont dup length dict begin{1 index /FID ne{def}{pop pop}ifelse}forall",
    "currentdict end}bind def",
    "/_WinVector ISOLatin1Encoding 256 array copy def",
    "_WinVector 39 /quotesingle put _WinVector 96 /grave put",
    "_WinVector 128 [/Euro /.notdef /quotesinglbase /florin /quotedblbase /ellipsis",
    "/dagger /daggerdbl /circumflex /perthousand /Scaron /guilsinglleft /OE /.notdef",
    "/Zcaron /.notdef /.notdef /quoteleft /quoteright /quotedblleft /quotedblright",
    "/bullet /endash /emdash /tilde /trademark /scaron /guilsinglright /oe /.notdef",
    "/zcaron /Ydieresis]putinterval",
    "/RF{cvn /TestFont CD dup /Encoding _WinVector put definefont pop}bind def",
};

// Whichever value replaces ^t, the result is a font called |_TestFont, the name that
// kAssortedSizes looks up. With true, CD copies TestFont with its encoding unchanged; with false,
// RF turns the string into a name and puts _WinVector into the copy. CD leaves out the FID entry
// because definefont gives the new font its own, and the pop removes the font that definefont
// leaves on the stack. CD, RF and TestFont must exist before this runs. Each string has to be
// written as its own line, since a % comment runs to the line's end.
constexpr std::array<std::string_view, 3> kTestFont = {
    "% The downloaded font, as the pages use it: with its own encoding when it has one,",
    "% otherwise with the Windows character vector.",
    "^t{/|_TestFont /TestFont CD definefont pop}{(|_TestFont) RF}ifelse",
};

// The variables live in _PageHeaderDict. Procedures defined before its end are found only while it
// is open; the later ones mostly open it themselves, but _FlowChar relies on _WrapShow for that.
// Run imagearea first, since the header and fields use its edges: a 612 by 792 page gives left 9,
// right 603, top 783, and the box starts at 783 - 67.5 = 715.5. A title 200 points wide at size 20
// is limited to 153.6 and shrinks to 15.36. _NewPage restores the matrix saved by _SetPageHeader
// because showpage resets it, so set the orientation before calling that.
constexpr std::array kPageLayout = std::to_array<std::string_view>({
    "/_PageHeaderDict 80 dict def",
    "_PageHeaderDict begin",
    "/margin 9 def             % an eighth of an inch",
    "/boxsize 67.5 def         % the header box: 15/16 inch high",
    "/titlewidth 180 def       % the title part: 2.5 inches",
    "/inset 7.2 def            % a tenth of an inch",
    "/edge 2.25 def            % a 32nd of an inch",
    "/fieldinset 9.45 def      % where the fields start inside the box",
    "/rowheight 12 def",
    "/tw2 9 def                % between the header and the text area",
    "/twa 9 def                % above the bottom of the page",
    "/_hdchsize 10 def",
    "% The faces of the header, with the Windows character vector: font names and texts are",
    "% in that code page.",
    "/descFont /Helvetica CD dup /Encoding _WinVector put /|_Helvetica exch definefont def",
    "/titleFont /Helvetica-Bold CD dup /Encoding _WinVector put",
    "  /|_Helvetica-Bold exch definefont def",
    "/leading 12 def /TM 0 def /BM 0 def /LM 0 def /RM 0 def",
    "/fx 0 def /base 0 def /maxd 0 def /lineEmpty true def /pageEmpty true def",
    "/hproc {} def /pagectm matrix def",
    "/cs 1 string def",
    "% The page without its margins, in the page's own orientation.",
    "/imagearea{gsave clippath pathbbox grestore",
    "  margin sub /top exch def margin sub /right exch def",
    "  margin add /bottom exch def margin add /left exch def}def",
    "/_SetLeading{1.2 mul _PageHeaderDict exch /leading exch put}def",
    "/_GetLeading{_PageHeaderDict /leading get}def",
    "/_SetTM{_PageHeaderDict exch /TM exch put}def",
    "/_SetBM{_PageHeaderDict exch /BM exch put}def",
    "/_SetLM{_PageHeaderDict exch /LM exch put}def",
    "/_SetRM{_PageHeaderDict exch /RM exch put}def",
    "/_GetLM{_PageHeaderDict /LM get}def",
    "% The span (ascent plus descent) of the current font in points.",
    "/_CurSpan{currentfont /FontMatrix get 3 get 1000 mul _EmScale div}def",
    "end",
    "% These two open the layout themselves, so that a page may call them from anywhere.",
    "% A size at most the height of the text area.",
    "/_FitSize{_PageHeaderDict begin TM BM sub 2 copy gt{exch}if pop end}def",
    "% A size at most such that a glyph this many font units wide fits across the text area.",
    "/_FitWidth{_PageHeaderDict begin /fw exch def",
    "  fw 0 gt{RM LM sub tw2 sub _Span mul fw div 2 copy gt{exch}if pop}if end}def",
    "%",
    "% The header box: grey, with the framed title part and the sunken field beside it.",
    "/_PageHeader{_PageHeaderDict begin /htitle exch def",
    "  /hb top boxsize sub def /fl left titlewidth add def",
    "  0.9 setgray left hb right left sub boxsize rectfill",
    "  0 setgray fl hb inset add right inset sub fl sub boxsize inset 2 mul sub rectfill",
    "  1 setgray fl edge add hb inset add edge sub right inset sub fl sub",
    "    boxsize inset 2 mul sub rectfill",
    "  /tl left inset add def /tb hb inset add def",
    "  /tw titlewidth inset 2 mul sub def /th boxsize inset 2 mul sub def",
    "  0 setgray tl edge add tb edge sub tw th rectfill",
    "  1 setgray tl tb tw th rectfill",
    "  0.9 setgray tl edge add tb edge add tw edge 2 mul sub th edge 2 mul sub rectfill",
    "  titleFont 20 scalefont setfont /sw htitle stringwidth pop def",
    "  sw tw 12 sub gt{titleFont 20 tw 12 sub mul sw div scalefont setfont",
    "    /sw htitle stringwidth pop def}if",
    "  0 setgray tl tw sw sub 2 div add hb boxsize 2 div add 7 sub moveto htitle show",
    "  end}def",
    "%",
    "% A labelled field: text, row (from 1) and column fraction of the field area.",
    "/InsetShow{_PageHeaderDict begin /ifrac exch def /irow exch def /itext exch def",
    "  /ix0 left titlewidth add fieldinset add def /iw right fieldinset sub ix0 sub def",
    "  gsave newpath ix0 iw ifrac mul add top boxsize sub iw 1 ifrac sub mul boxsize",
    "    rectclip descFont _hdchsize scalefont setfont 0 setgray",
    "  ix0 iw ifrac mul add top fieldinset sub 8 sub irow 1 sub rowheight mul sub moveto",
    "  itext show grestore end}def",
    "%",
    "% A field of several lines: text, row, column fraction, the lines it may take (their",
    "% whole part counts) and a flag that is not used. The text wraps at the field's edge.",
    "/NoticeShow{_PageHeaderDict begin pop /nlines exch cvi def /ifrac exch def",
    "  /irow exch def /itext exch def",
    "  /ix0 left titlewidth add fieldinset add def /iw right fieldinset sub ix0 sub def",
    "  /nx ix0 iw ifrac mul add def /nright ix0 iw add def",
    "  /ny top fieldinset sub 8 sub irow 1 sub rowheight mul sub def /nrow 1 def",
    "  gsave descFont _hdchsize scalefont setfont 0 setgray nx ny moveto",
    "  itext{cs 0 3 -1 roll put",
    "    currentpoint pop cs stringwidth pop add nright gt{",
    "      /nrow nrow 1 add def /ny ny rowheight sub def nx ny moveto}if",
    "    nrow nlines le{cs show}if}forall",
    "  grestore end}def",
    "%",
    "/_SetPageHeader{_PageHeaderDict exch /hproc exch put",
    "  _PageHeaderDict /pagectm matrix currentmatrix put}def",
    "% Draws the header of a new page and starts its text area.",
    "/_DoPageHeader{_PageHeaderDict begin gsave hproc grestore",
    "  /fx LM def /base TM def /maxd 0 def /lineEmpty true def /pageEmpty true def",
    "  LM TM moveto end}def",
    "/_NewPage{showpage /CurPage CurPage 1 add def",
    "  _PageHeaderDict /pagectm get setmatrix _DoPageHeader}def",
    "/CorrectPage{CurPage First_Page ge CurPage Last_Page le and}def",
    "%",
    "% Shows a string one character after the other, like text: a character that would pass",
    "% the right margin starts a new line below the deepest descent of this one, and a line",
    "% that would pass the bottom margin starts a new page, unless it is the first of its page.",
    "/_WrapShow{_PageHeaderDict begin{cs 0 3 -1 roll put _FlowChar}forall end}def",
    "/_FlowChar{/cw cs stringwidth pop def /sp _CurSpan def",
    "  /ca sp _Ascent mul _Span div def /cd sp _Descent mul _Span div def",
    "  lineEmpty{/fx LM def}{/fx currentpoint pop def}ifelse",
    "  lineEmpty not fx cw add RM gt and{",
    "    /base base maxd sub sp 0.1 mul sub def /fx LM def /lineEmpty true def /maxd 0 def}if",
    "  lineEmpty{pageEmpty{/base TM def}if /base base ca sub def",
    "    pageEmpty not base cd sub BM lt and{_NewPage /base TM ca sub def}if}if",
    "  fx base moveto cs show",
    "  /lineEmpty false def /pageEmpty false def cd maxd gt{/maxd cd def}if}def",
    "/_ScaleFont{scalefont}def",
    "%",
    "% Key map cells: each a square of the span of the font, with room for a label at its",
    "% left and below it, in a grid of pitch span + 0.45 inch over the text area.",
    "/Init_Key_Pos{_PageHeaderDict begin /kpitch _CurSpan 32.4 add def",
    "  /kcols RM LM sub kpitch div floor cvi def kcols 1 lt{/kcols 1 def}if",
    "  /krows TM BM sub kpitch div floor cvi def krows 1 lt{/krows 1 def}if",
    "  /kidx 0 def end}def",
    "/Key_Get_XY{_PageHeaderDict begin kidx kcols krows mul ge{_NewPage /kidx 0 def}if",
    "  LM kidx kcols mod kpitch mul add TM kidx kcols idiv kpitch mul sub",
    "  /kidx kidx 1 add def end}def",
    "% width (Width: w) bearing-is-negative (Offset: x) <code> (label) x y offset size gray",
    "/Key_Map_Char{_PageHeaderDict begin",
    "  /kgray exch def /ksize exch def /koff exch def /kY exch def /kX exch def",
    "  /klabel exch def /khex exch def /kolabel exch def /kneg exch def",
    "  /kwlabel exch def /kw exch def",
    "  /kscale ksize _Span div def /bx kX 9 add def /bs ksize def /bb kY bs sub def",
    "  gsave kgray setgray bx bb bs bs rectfill grestore",
    "  gsave 0 setgray 0.5 setlinewidth [1 2] 0 setdash bx bb bs bs rectstroke grestore",
    "  /kshift kneg{koff neg kscale mul}{0}ifelse def",
    "  /kbase bb _Descent kscale mul add def",
    "  gsave 0 setgray 0.5 setlinewidth bx kbase moveto bs 0 rlineto stroke grestore",
    "  /kadv bx kshift add kw kscale mul add def",
    "  kadv bx gt kadv bx bs add lt and{gsave 0 setgray 0.5 setlinewidth [1 2] 0 setdash",
    "    kadv bb moveto 0 bs rlineto stroke grestore}if",
    "  kneg{gsave 0 setgray newpath bx 1 sub bb bs 2 div add moveto -3.6 2.2 rlineto",
    "    0 -4.4 rlineto closepath fill grestore}if",
    "  khex length 0 gt{gsave newpath bx bb bs bs rectclip 0 setgray",
    "    bx kshift add kbase moveto khex show grestore}if",
    "  gsave descFont 7 scalefont setfont 0 setgray",
    "    newpath bx 72 sub bb 10 sub bs 144 add 10 rectclip",
    "    /klw klabel stringwidth pop def",
    "    bx bs klw sub 2 div add bb 8 sub moveto klabel show grestore",
    "  kwlabel length 0 gt{gsave descFont 7 scalefont setfont 0 setgray",
    "    bx 2 sub bb translate 90 rotate 0 0 moveto kolabel show grestore",
    "    gsave descFont 7 scalefont setfont 0 setgray",
    "    bx bs add 7 add bb translate 90 rotate 0 0 moveto kwlabel show grestore}if",
    "  end}def",
});

// Sends all 256 codes in 16 strings of 16. The rows are only a way of writing them down: _WrapShow
// places one character at a time and continues where the last string stopped, so lines break at
// the right margin and not after 16 characters. The bind in showline affects operators only;
// _WrapShow is a procedure and is looked up when showline runs, so it must be defined by then.
// Unlike kAssortedSizes, this list neither starts a page nor selects a font, and both must have
// been done before it.
constexpr std::array<std::string_view, 18> kAllCodes = {
    "/showline{_WrapShow}bind def",
    "<000102030405060708090A0B0C0D0E0F> showline",
    "<101112131415161718191A1B1C1D1E1F> showline",
    "<202122232425262728292A2B2C2D2E2F> showline",
    "<303132333435363738393A3B3C3D3E3F> showline",
    "<404142434445464748494A4B4C4D4E4F> showline",
    "<505152535455565758595A5B5C5D5E5F> showline",
    "<606162636465666768696A6B6C6D6E6F> showline",
    "<707172737475767778797A7B7C7D7E7F> showline",
    "<808182838485868788898A8B8C8D8E8F> showline",
    "<909192939495969798999A9B9C9D9E9F> showline",
    "<A0A1A2A3A4A5A6A7A8A9AAABACADAEAF> showline",
    "<B0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF> showline",
    "<C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF> showline",
    "<D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF> showline",
    "<E0E1E2E3E4E5E6E7E8E9EAEBECEDEEEF> showline",
    "<F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF> showline",
};

// Starts the page, then shows the sample character at 23 sizes. For each one, _FitSize caps the
// size at the height of the text area, and _EmScale converts it from span to em: in an area 250
// points high, 288 becomes 250, and with an _EmScale of 0.8 the font is scaled by 200. Margins and
// page header must be set beforehand, as _DoPageHeader uses them. The sizes have to run downward:
// a line's baseline comes from the ascent of its first character, so the largest one must lead for
// the others to fit below the line's top.
constexpr std::array<std::string_view, 5> kAssortedSizes = {
    "_DoPageHeader",
    "[288 216 144 96 74 60 48 36 28 24 20 18 16 14 12 11 10 9 8 7 6 5 4]",
    "{/|_TestFont findfont exch _FitSize _EmScale mul scalefont setfont ^F _WrapShow}forall",
};

// The order follows what each text needs from those before it. The job start opens the dictionary,
// the encoding procedures supply CD, RF and _WinVector, the test font uses all three, and the page
// layout uses CD and _WinVector again for its Helvetica faces. The last two are page contents,
// which call the layout's _WrapShow and, for the assorted sizes, also |_TestFont. Each entry pairs
// an id with a view of a constant array, so an array can grow without any change here.
constexpr std::array kPrologs = {
    StringListSource{StringListId::ProofJobStart, kJobStart},
    StringListSource{StringListId::ProofEncodingProcs, kEncodingProcs},
    StringListSource{StringListId::ProofTestFont, kTestFont},
    StringListSource{StringListId::ProofPageLayout, kPageLayout},
    StringListSource{StringListId::ProofAllCodes, kAllCodes},
    StringListSource{StringListId::ProofAssortedSizes, kAssortedSizes},
};

}  // namespace

// Returns a view of static data, valid for the whole run. PrintListSources copies these entries
// into its own table, so a prolog added to kPrologs appears there without further work.
std::span<const StringListSource> PrintPrologSources() { return kPrologs; }

}  // namespace vm::resources
