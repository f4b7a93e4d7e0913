// The string lists of messages, captions, report formats, progress titles and weight names.
//
// Item numbers are given in the comments; the message list is indexed by the failure codes of
// the Message enum, so its items never move. New messages go after the last one.
#include <array>

#include "resources/string_list_sources.h"

namespace vm::resources {
namespace {

// Formats are picked by item number, so a caller has to pass arguments that match the conversions
// in order: item 2 takes four numbers, item 12 a number, a character and a number. The literal of
// item 6 is broken after \x01 because a hex escape takes in every hex digit that follows; in one
// piece, \x012 would be the single byte 0x12 instead of byte 1 and the digit 2. Items 1 and 19
// hold the same text, yet each needs its place to keep the numbering. Some items, such as 15 and
// 17, end without a newline, and the reader adds none.
constexpr std::array<std::string_view, 19> kReportFormats = {
    "\n",                                                                    // 1
    "Congruency check error in font %d, character %d, path %d, point %d\n",  // 2
    "Didn\'t find 10 point NFNT for primary font #%d\n",                     // 3
    "****WARNING: final normalized coordinate for axis should be 1 ***\n",   // 4
    "**** Bad design coordinate values above ****\n",                        // 5
    "**** Bad user coordinate values above ****\x01"
    "2",                                                                                    // 6
    "**** Bad FOND/NFNT values above ****\n",                                               // 7
    ">>>>>>>>>>>>>>>>>>>>>><<<<<<<<<<<<<<<<<<<<<<<<\n",                                     // 8
    ">>>>>>>>MultiMaster setup data follows<<<<<<<<\n",                                     // 9
    ">>>>>>>>>>MultiMaster setup complete<<<<<<<<<<\n",                                     // 10
    "Some fonts were already open. Open only the base font and try again.\n",               // 11
    "Character %d (%c) failed compatibility check in path %d\n",                            // 12
    "Failed to find char %d of subfont %d\n",                                               // 13
    "Didn\'t find 10 point NFNT for master font #%d - Generating a dummy font\n",           // 14
    "**** Bad prefix name above - should end with underscore ****",                         // 15
    "Character %d in font %d has a different number of paths than the other characters\n",  // 16
    "Mismatched number of hints in character %d",                                           // 17
    "Font %d has %d horizontal hints, %d vertical hints",                                   // 18
    "\n",                                                                                   // 19
};

// The marks ^1 and ^2 are plain text to the resource reader: GetIndexedString returns item 2 with
// both still in it, and the caller has to fill them in. Long messages are two adjacent literals
// that join into one item, so commas matter: without the one after item 8, items 8 and 9 would
// merge, item 10 would become 9 and so on, and the table would still compile with an empty item
// 94. Adding a message means raising the array size as well, since more texts than the size do not
// compile. The longest text is well below kMaxIndexedString, so none is cut.
constexpr std::array<std::string_view, 94> kMessages = {
    "Revert to the last version saved?",                                                  // 1
    "Save changed ^1 to file '^2'?",                                                      // 2
    "An invalid value was entered. Try again.",                                           // 3
    "Value out of range. Closest acceptable value substituted.",                          // 4
    "Resource could not be loaded due to low memory. Close some windows and try again.",  // 5
    "Cannot generate bitmaps.",                                                           // 6
    "Sum of ascent and descent must be between 1 and 8000.",                              // 7
    "Cannot open file '^1'.",                                                             // 8
    "Cannot create new font.",                                                            // 9
    "Cannot create print record for printing.",                                           // 10
    "Cannot make PostScript file named '^1'.",                                            // 11
    "Cannot print sample.",                                                               // 12
    "Cannot create file '^1'.",                                                           // 13
    "Cannot copy character.",                                                             // 14
    "Cannot paste character.",                                                            // 15
    "Cannot open character.",                                                             // 16
    "Cannot revert file.",                                                                // 17
    "Cannot save font onto file.",                                                        // 18
    "Cannot make bitmap of character.",                                                   // 19
    "Cannot do operation.",                                                               // 20
    "Cannot continue operation - undefined error.",                                       // 21
    "Cannot initialize the program.",                                                     // 22
    "Cannot generate PostScript.",                                                        // 23
    "Cannot print PostScript file.",                                                      // 24
    "Cannot print key map.",                                                              // 25
    "Cannot print kerning information.",                                                  // 26
    "Cannot print character.",                                                            // 27
    "Cannot correct character path direction.",                                           // 28
    "Cannot open type 1 font.",                                                           // 29
    "Unable to remove overlap (character is too complex).",                               // 30
    "Cannot open TrueType font.",                                                         // 31
    "Error.",                                                                             // 32
    "No existing EPS filter resources.",                                                  // 33
    "Invalid EPS filter command.",                                                        // 34
    "File '^1' may not be a valid EPS file or it is of an unknown format.",               // 35
    "Out of memory or system resources. Close one or more windows and try again.",        // 36
    "Remove kerning pairs?",                                                              // 37
    "Cannot drag and drop file ^1 because it is of an unknown type.",                     // 38
    "Cannot drag and drop file ^1 in this window.",                                       // 39
    "File ^1 is of unknown file format.",                                                 // 40
    "Interpolate needs at least two open fonts.",                                         // 41
    "To legally use Adobe Systems' copyrighted Flex code, your font must neither be copied from "
    "nor derived from any Adobe Systems font program.",  // 42
    "The help file ^1 was not found. Make sure the file exists in the Vellumetrica 3.5 directory "
    "and try again.",                                                                   // 43
    "Character not found.",                                                             // 44
    "Character ^1 exceeds +/- 8000 limits. PostScript or bitmap may be bad.",           // 45
    "All bitmaps have to be regenerated.  All hand-made bitmap editing will be lost.",  // 46
    "Part too deeply nested or placed into itself.",                                    // 47
    "Cannot intermix foreground & background parts.",                                   // 48
    "Source characters must have the same number of contours.",                         // 49
    "Source characters must both be filled or unfilled.",                               // 50
    "Source characters must have the same number of points.",                           // 51
    "Font has more than 256 characters.",                                               // 52
    "Bad database number.",                                                             // 53
    "Bad point index (internal error).",                                                // 54
    "Bad item type (internal error).",                                                  // 55
    "No selection made.",                                                               // 56
    "Cannot interpolate character ^1. Look at file 'velmet35.log' for more details.",   // 57
    "Cannot add circle.",                                                               // 58
    "Cannot add point.",                                                                // 59
    "Cannot glue loose ends down.",                                                     // 60
    "Bad character in file name.",                                                      // 61
    "Cannot draw character bitmap.",                                                    // 62
    "Cannot complete operation.",                                                       // 63
    "Cannot start printing.",                                                           // 64
    "Unknown Type 1 font command.",                                                     // 65
    "Error in Type 1 data.",                                                            // 66
    "Bad Type 1 number.",                                                               // 67
    "Not a Type 1 font.",                                                               // 68
    "Figure is too large or complex to autotrace.",                                     // 69
    "Cannot read from disk.",                                                           // 70
    "Cannot write to disk.",                                                            // 71
    "Cannot print - not a PostScript printer.",                                         // 72
    "Cannot interpolate characters. Look at file 'velmet35.log' for more details.",     // 73
    "Cannot undo pencil.",                                                              // 74
    "Cannot redo pencil.",                                                              // 75
    "Cannot load bitmap from file ^1 - bitmap is probably too big.",                    // 76
    "Out of memory, or attempt to create memory block larger than 64KB.",               // 77
    "Ran out of memory while printing. Try to free up memory and try again.",           // 78
    "Ran out of disk space while printing. Try to free up disk space and try again.",   // 79
    "A printer error has occurred. Printing has been aborted.",                         // 80
    "Too many files to open.",                                                          // 81
    "At least one bitmap size must be specified to regenerate bitmaps or write a Windows FON.",  // 82
    "Could not create FON because it exceeded the maximum allowed 1 MB of disk space.",  // 83
    "Changing to ANSI encoding will remove any custom names or Unicodes.",               // 84
    "The system is low on memory. If you proceed, the Cancel button may be unable to cancel some "
    "edits.",                                                         // 85
    "File ^1 is incomplete. It has been opened with what it holds.",  // 86
    "The kerning table is full: ^1 pairs of file ^2 were left out.",  // 87
    "Symbol encoded fonts ordinarily have Unicode values of F000 hex and above.\nWould you like "
    "Vellumetrica to automatically assign these Unicode values?",                       // 88
    "A font holds at most 4,096 characters: ^1 glyphs of file ^2 were left out.",       // 89
    "The em square must lie between 16 and 16,384 units to generate a TrueType font.",  // 90
    "Could not create FON because one of its sizes needs more than the 64 KB a Windows font can "
    "hold. Choose smaller sizes.",                                                           // 91
    "File ^1 belongs to another open font. Close that font first, or choose another name.",  // 92
    "The hint table is full: ^1 glyphs of file ^2 were opened without their hints.",         // 93
    "Cannot generate bitmaps of ^1 pixels: the bitmaps of one size must fit in 64 KB. Choose a "
    "smaller size.",  // 94
};

// Captions have their own numbering, unrelated to that of the messages: caption 3 is "Error",
// while message 3 is about an invalid value, so a caller needs the right list id as well as the
// right item. Item 11 has the same text as item 8 of kProgressTitles, and item 19 the same as the
// ProductName entry of kAppStrings. These are separate copies, and a change to one does not reach
// the other. The version number is also written out in message 43 and in the FontNotice and
// VersionLine entries, so all of these have to change together.
constexpr std::array<std::string_view, 19> kCaptions = {
    "Revert",                  // 1
    "Save",                    // 2
    "Error",                   // 3
    "Generate Fonts",          // 4
    "Hint Control",            // 5
    "Close",                   // 6
    "Open",                    // 7
    "Import EPS",              // 8
    "System Error",            // 9
    "Kerning Pairs",           // 10
    "Generating Windows FON",  // 11
    "Drag and Drop",           // 12
    "Interpolate Setup",       // 13
    "Copy",                    // 14
    "Paste",                   // 15
    "Warning",                 // 16
    "Create file",             // 17
    "Make EPS",                // 18
    "Vellumetrica 3.5",        // 19
};

// Titles are found by position, with item 1 at index 0:
// GetIndexedString(StringListId::ProgressTitles, 12) reads index 11 and gives "Autotracing", while
// items 0 and 13 give nothing rather than an empty text. Putting a title in the middle would
// therefore rename every operation after it without any error, so a new one belongs at the end,
// with the array size raised to 13. The first six items go in pairs, reading a format and then
// writing it: 1 and 2 for EPS, 3 and 4 for Type 1, 5 and 6 for TrueType.
constexpr std::array<std::string_view, 12> kProgressTitles = {
    "Importing EPS",               // 1
    "Exporting EPS",               // 2
    "Interpreting Type 1 Font",    // 3
    "Generating Type 1 Font",      // 4
    "Interpreting TrueType Font",  // 5
    "Generating TrueType Font",    // 6
    "Generating Bitmaps",          // 7
    "Generating Windows FON",      // 8
    "Printing",                    // 9
    "Importing Metrics",           // 10
    "Importing BMP File",          // 11
    "Autotracing",                 // 12
};

/// Item weight / 100 + 1 names a weight.
constexpr std::array<std::string_view, 11> kWeightNames = {
    "Unknown",      // 1
    "Thin",         // 2
    "Extra Light",  // 3
    "Light",        // 4
    "Normal",       // 5
    "Medium",       // 6
    "Semi Bold",    // 7
    "Bold",         // 8
    "Heavy",        // 9
    "Extra Bold",   // 10
    "Extra Heavy",  // 11
};

// Ties each table above to the id it is requested by; a table without a row here compiles but
// cannot be found. The rows hold spans, not copies, which is sound because the tables have static
// storage. Every table converts to the same span type whatever its length, so the compiler does
// not notice an id paired with the wrong table. Row order does not affect look-ups, since the
// reader files the lists in a map by id, but an id must appear only once: of two rows with the
// same id, the second would be ignored. The array's length is deduced from the rows.
constexpr std::array kStringLists = {
    StringListSource{StringListId::ReportFormats, kReportFormats},
    StringListSource{StringListId::Messages, kMessages},
    StringListSource{StringListId::Captions, kCaptions},
    StringListSource{StringListId::ProgressTitles, kProgressTitles},
    StringListSource{StringListId::WeightNames, kWeightNames},
};

// Single texts, found by id and not by position, so rows may be reordered and ids may have gaps:
// 102 has no row, and LoadAppString gives nothing for it. The numbers overlap those of
// StringListId, where 100 is LabelButtons and here ProductName; the separate enum types keep the
// two apart. The scan returns the first row that matches, so a repeated id would hide the later
// text. The space after the colon in the last two captions is part of the text and is returned
// with it. Unlike list items, these texts are not cut to kMaxIndexedString.
constexpr std::array kAppStrings = {
    AppStringSource{AppStringId::ProductName, "Vellumetrica 3.5"},
    AppStringSource{AppStringId::FontNotice, "Generated by Vellumetrica 3.5"},
    AppStringSource{AppStringId::LabelFace, "Arial"},
    AppStringSource{AppStringId::NoFont, "None"},
    AppStringSource{AppStringId::VersionLine, "Vellumetrica 3.5 for Linux"},
    AppStringSource{AppStringId::ReleaseLine, "Released 2026"},
    AppStringSource{AppStringId::PlatformCaption, "Platform: "},
    AppStringSource{AppStringId::FreeMemoryCaption, "Free Memory: "},
};

}  // namespace

// The tables have internal linkage, so this span is the way the rest of the program reaches them.
// It refers to constant-initialized static data: nothing is allocated, the call works even during
// the start-up of other static objects, and the span stays valid after the return.
// StringListSourceGroups puts it first among its six groups, and both the images and the item
// index are built from it once. A list added to kStringLists is therefore picked up by both
// without further changes, as the span takes its length from the array.
std::span<const StringListSource> StringListSources() { return kStringLists; }

// LoadAppString asks for this span on every call and walks it from the start, which is cheap for a
// table of eight rows and leaves no cached state to keep in step. The views it returns come
// straight from the rows and point at string literals, so callers may keep them for the life of
// the program. A new entry needs an AppStringId value and a row in kAppStrings; with only the enum
// value, the look-up compiles and gives nothing.
std::span<const AppStringSource> AppStringSources() { return kAppStrings; }

}  // namespace vm::resources
