// The resources compiled into the editor, and the reader of their string lists.
//
// A string list is one block of bytes: its items as NUL-ended strings back to back, then one
// byte 0x7F. Items are numbered from 1 and are code page 1252 text. The lists are written as
// readable tables in this folder and laid out in that form when first asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

enum class ResourceType : uint8_t {
    /// A string list.
    StringList,
    /// A table of raw data.
    Data,
};

/// The string lists, by their resource ids.
enum class StringListId : int16_t {
    /// The texts of the font window's seven label buttons.
    LabelButtons = 100,
    /// The label of each code 0 to 255 in the font window.
    KeyLabels = 101,
    /// The weight names, from "Unknown" and "Thin" in steps of 100.
    WeightNames = 104,
    /// The character set names of the font attributes: "Unknown", "ANSI", "OEM", "Symbol".
    CharSetNames = 105,
    /// The default glyph names of codes 0 to 273.
    DefaultGlyphNames = 106,
    /// The glyph names of the standard PostScript encoding, by its codes.
    StandardEncodingNames = 107,
    /// The 258 standard Macintosh glyph names of the TrueType post table, by index.
    MacintoshGlyphNames = 108,
    /// Formats of the lines written to the report log.
    ReportFormats = 110,
    /// The text of every message and failure code.
    Messages = 111,
    /// The captions of message boxes.
    Captions = 112,
    /// The metrics window's title word and the captions of its label columns: " metrics",
    /// "Width:", "Kern:".
    MetricsWindowWords = 113,
    /// Words of window titles and the bitmap window's info line: " from ", "offset ", "width ",
    /// " pt.".
    TitleWords = 116,
    /// The bitmap window's Undo and Redo items.
    BitmapMenuTexts = 117,
    PointSizeItems = 120,
    /// The words that the proof pages drawn on a printer show.
    DeviceProofLabels = 118,
    /// The default sample text of Print Sample.
    SampleTexts = 114,
    /// The kinds of page that Print Sample offers.
    SampleTypes = 115,
    /// The captions of the progress dialog.
    ProgressTitles = 121,
    /// The words that PostScript proof pages show.
    PostScriptProofLabels = 126,
    /// The entries of More Font Attributes: extras, OS/2 fields, then names.
    MoreAttributeEntries = 122,
    /// Four help lines for each entry of MoreAttributeEntries.
    MoreAttributeHelp = 123,
    // The templates of generated PostScript-form files (postscript_templates.cpp).
    AfmHeader = 1018,
    AfmEndCharMetrics = 1019,
    AfmEnd = 1020,
    /// The encoding schemes an AFM or INF file names.
    EncodingSchemes = 1021,
    AfmKernHead = 1022,
    AfmKernEnd = 1023,
    /// The path operators of exported artwork, by their item: 1 move, 2 line, 3 curve, 15 stroke
    /// an open path, 16 close and stroke.
    ArtworkPathOperators = 1024,
    /// The creator tag of exported artwork, then the lists of its head, ".", and its tail.
    ArtworkFileLists = 5003,
    ArtworkHeader = 6200,
    ArtworkTrailer = 6201,
    // The prologs of PostScript proof pages (print_prologs.cpp).
    /// Procedures that re-encode a font with the Windows character vector.
    ProofEncodingProcs = 6020,
    /// The page layout: header box, fields, the flow of shown text, key map cells.
    ProofPageLayout = 7000,
    /// Defines the re-encoded "|_TestFont".
    ProofTestFont = 7001,
    /// The 256 codes shown in order.
    ProofAllCodes = 7010,
    /// One character in 23 sizes.
    ProofAssortedSizes = 7012,
    /// The start of a print job.
    ProofJobStart = 7015,
    CfgFile = 9000,
    InfFile = 9010,
    Type1Header = 10000,
    Type1FontDict = 10005,
    Type1ClearEnd = 10020,
    Type1PrivateDict = 10100,
    Type1OtherSubrs = 10200,
    Type1SubrsHead = 10300,
    Type1CharStringsHead = 10400,
    /// The texts of a font's encoding vector.
    EncodingTexts = 10500,
    Type1PrivateEnd = 11000,
    Type1NotDef = 11010,
    Type1Trailer = 11020,
};

/// Entries of the string table: single texts, by id.
enum class AppStringId : int16_t {
    ProductName = 100,
    /// The copyright notice of a font that has none of its own.
    FontNotice = 101,
    /// The face of the small labels.
    LabelFace = 103,
    /// The entry for no font in a list of fonts.
    NoFont = 104,
    /// The About box: the version line, the release line and the captions of its two figures.
    VersionLine = 108,
    ReleaseLine = 109,
    PlatformCaption = 110,
    FreeMemoryCaption = 111,
};

/// The tables of raw data, by their resource ids. Their words are little-endian.
enum class DataTableId : int16_t {
    /// The curve-fit parameters of freehand drawing (normal and tight fit), of freehand drawing
    /// with the loose fit, and of automatic tracing: 30 bytes each.
    CurveFitFreehand = 200,
    CurveFitFreehandLoose = 201,
    CurveFitTrace = 202,
    /// The alignment-zone class of each code 0 to 255: one byte each.
    HintZoneClasses = 400,
    /// The Unicode value of each code 0 to 273, then 0xFFFF.
    CodeToUnicode = 500,
    /// The standard-encoding code of each code 0 to 273 (0 for none).
    CodeToStandardCode = 510,
    /// The Unicode value of each standard Macintosh glyph name from index 1 on, then 0xFFFF.
    MacintoshGlyphUnicodes = 520,
    /// The keyword tables of the artwork interpreter: a 16-bit table count, then per table its
    /// entries {16-bit operator slot, NUL-ended name} ended by 0xFFFF.
    EpsKeywords = 600,
    /// The fixed parts of a FON file: its 192-byte DOS program and module header, and its
    /// 32-byte name table resource.
    FonModuleHead = 700,
    FonNameTable = 800,
};

/// The marker after the last item of a string list.
inline constexpr uint8_t kStringListEnd = 0x7F;
/// The longest item GetIndexedString gives; longer items are cut there.
inline constexpr size_t kMaxIndexedString = 255;

/// The bytes of a resource, which live as long as the program; nothing when there is no such
/// resource (id 0 never exists).
std::optional<std::span<const uint8_t>> LoadAppResource(ResourceType type, int16_t id);

/// Item `item` (from 1) of a string list, cut to kMaxIndexedString bytes; nothing when the list
/// is missing or has no such item.
std::optional<std::string> GetIndexedString(StringListId list, int item);

/// Every item of a string list in order, each as GetIndexedString gives it, read in place: one
/// look-up of the list for all of them. Empty when the list is missing.
std::vector<std::string_view> GetIndexedStrings(StringListId list);

/// Item `item` (from 1) of the string list laid out in `list`, as GetIndexedString reads it.
std::optional<std::string> ReadStringListItem(std::span<const uint8_t> list, int item);

/// An entry of the string table.
std::optional<std::string_view> LoadAppString(AppStringId id);

}  // namespace vm
