// The font record: one open document.
//
// A font owns its characters (through its slot table), its kerning table, guides, stem hints,
// strikes, name strings and TrueType values. Open fonts form a ring, in the order they were opened.
// Every field that refers to other data is a handle, so the record can move freely.
#pragma once

#include <cstdint>
#include <filesystem>

#include "fontdb/font_units.h"
#include "fontdb/limits.h"
#include "foundation/flags.h"
#include "foundation/handle.h"

namespace vm {

/// The bits of Font::flags. Bits not named here are stored and read back unchanged.
enum class FontFlag : uint32_t {
    /// Every character's Unicode value is U+F000 plus its code.
    PrivateUseUnicode = 1u << 20,
    CustomGlyphNames = 1u << 21,
    /// Alignment zones and standard stems were set by hand; automatic hinting leaves them alone.
    ZonesSetByHand = 1u << 22,
    /// "Adjust bitmaps to match outlines" when generating fonts.
    AdjustBitmaps = 1u << 25,
    /// "Use flex" in Type 1 output.
    UseFlex = 1u << 26,
    /// Sent to a PostScript printer as a Type 1 font (else Type 3).
    DownloadAsType1 = 1u << 28,
    /// The "Autohint" box of the font attributes.
    AutoHint = 1u << 30,
    /// Changed since the last save. Never stored in the file.
    Modified = 1u << 31,
};

/// Bits of a slot's flag byte, kept by the font window.
enum class SlotFlag : uint8_t {
    Selected = 1,
    DragState = 2,
    RedrawPending = 4,
};

/// Font::style.
enum class FontStyle : uint8_t {
    Underline = 1,
    Italic = 2,
    Strikeout = 4,
};

/// Font::charSet values (Windows character sets).
inline constexpr uint8_t kAnsiCharSet = 0;
inline constexpr uint8_t kSymbolCharSet = 2;

/// Font::lastWindowKind after a metrics or bitmap window was opened for the font.
inline constexpr uint8_t kMetricsWindowKind = 3;

/// BlueValues[0] when the alignment zones have not been set.
inline constexpr int16_t kBlueValuesNotSet = -32768;

/// The TrueType and PCL values of the extra-attribute dialog, in the order of their 69-byte form in
/// the native file (FontExtraRecord; the file code packs and unpacks it).
struct FontExtra {
    int16_t caretSlopeRise;
    int16_t caretSlopeRun;
    int16_t maxInterCharExpansion;
    int16_t maxInterCharCompression;
    int16_t spaceCharMax;
    int16_t spaceCharMin;
    int16_t slopRatio;
    int32_t fontRevision;  // 16.16
    int16_t lowestRecPPEM;
    int16_t fontDirectionHint;
    int32_t minMemType42;
    int32_t maxMemType42;
    int32_t minMemType1;
    int32_t maxMemType1;
    int16_t languageCode;
    int16_t venturaId;
    int16_t pclId;
    int16_t pclWeight;
    int16_t pclStyle;
    int16_t serif;
    uint32_t trueTypeOutputFlags;  // handed to the TrueType writer
    uint32_t vendorPartNumber;
    int16_t pclSymbolSet;
    uint8_t pclCharComplement[8];
    uint8_t pclWidthType;
};

/// The size of FontExtra in the native file and of an OS/2 record (version 0 of that table).
inline constexpr uint32_t kFontExtraRecordSize = 69;
inline constexpr uint32_t kFontOS2RecordSize = 78;

struct Font {
    Flags<FontFlag> flags;
    /// The file's path as UTF-8 bytes without a terminator, never cut (see GetFontPath).
    MemHandle path;
    /// The first record of the font's window list (the font window), kept by the windows.
    MemHandle windows;
    /// The ring of open fonts (Handle<Font>).
    MemHandle nextFont;
    MemHandle prevFont;
    int32_t uniqueId;
    uint16_t slotCount;
    int16_t em;
    int16_t ascent;
    int16_t descent;
    int16_t leading;
    int16_t underlinePosition;
    int16_t underlineWidth;
    int16_t weight;
    int16_t italicAngle;  // tenths of a degree
    uint16_t fontId;
    int16_t strokeWidth;
    uint8_t lastWindowKind;
    uint8_t labelMode;
    Flags<FontStyle> style;
    uint8_t charSet;
    /// Family in the high four bits; bit 0 set for a variable-pitch font.
    uint8_t pitchAndFamily;
    /// Four (low, high) pairs in 1/1000 em with y up, pair 0 the baseline zone.
    int16_t BlueValues[8];
    int16_t StdHW[2];
    int16_t StdVW[2];
    MemHandle kernTable;
    MemHandle guides;
    MemHandle hints;
    /// The first StrikeNode of the strike list.
    MemHandle strikes;
    MemHandle fontStrings;
    MemHandle glyphNameBlocks[kGlyphNameBlocks];
    /// kFontOS2RecordSize bytes, or null.
    MemHandle os2;
    FontExtra extra;
    MemHandle t1HintTables;
    // Output metrics, written and read by font generation.
    uint32_t blueScaleBits;  // the bit pattern of a 32-bit float
    FontRect fontBBox;
    /// The cache of GetXHeight: the top of 'x', y down (so negative); 0 = not computed.
    int16_t xHeight;
    /// The x-height that font generation writes, y up. Kept apart from the cache above, which
    /// counts the other way: sharing one field put the x-height zone below the baseline after
    /// every generation.
    int16_t outputXHeight;
    int16_t capHeight;
    int16_t ascender;
    int16_t descender;
    /// The vertical extent, in font units, that the outline window's Fit command shows.
    int16_t viewExtent;
    uint16_t glyphCount;
    MemHandle masters[kMaxMasters];
    uint16_t selFirst;
    uint16_t selLast;
    uint16_t newWindowCode;
    /// slotCount bytes of SlotFlag.
    MemHandle slotFlags;
    /// The guideline plane (a Character of code kGuidelineCode), or null.
    MemHandle guidelineChar;
    /// slotCount MemHandles: the head of each code's slot chain (Handle<Character>).
    MemHandle slots;
};

using FontHandle = Handle<Font>;

/// Font::selFirst and selLast when nothing is selected.
inline constexpr uint16_t kNoSelection = 0x7FFF;

// --- The ring of open fonts -------------------------------------------------------------------

FontHandle FirstOpenFont();
FontHandle LastOpenFont();
/// The font after `font` in the ring (the first one again after the last).
FontHandle NextOpenFont(FontHandle font);

// --- Making and freeing fonts -----------------------------------------------------------------

/// A cleared font of `slots` slots, with empty slot flags and an empty string list, linked into
/// the ring after the last font.
FontHandle NewFont(uint16_t slots);
/// A complete untitled font ("New_1.VLM", "New_2.VLM", ...) holding a space character. On a
/// failure nothing is left behind and the failure is raised again.
FontHandle NewUntitledFont(int16_t ascent, int16_t descent, uint16_t slots, uint8_t labelMode = 0);
/// Frees everything the font owns; the record, its slot table and its place in the ring stay.
void FreeFontContents(FontHandle font);
/// Takes the font out of the ring and frees the record with its slot table and path.
void UnlinkFont(FontHandle font);
/// FreeFontContents, then UnlinkFont. A null font is ignored.
void CloseFont(FontHandle font);

/// Grows the slot table to `count` entries (new ones empty) when it is smaller.
void GrowSlotTable(FontHandle font, uint16_t count);

/// The head of the slot chain of slot `slot` (< slotCount), or null.
MemHandle SlotHead(FontHandle font, uint16_t slot);
void SetSlotHead(FontHandle font, uint16_t slot, MemHandle head);

void SetSlotFlag(FontHandle font, uint16_t code, bool set, Flags<SlotFlag> bits);
bool TestSlotFlag(FontHandle font, uint16_t code, Flags<SlotFlag> bits);

/// The defaults of the extra attributes; two PCL values are drawn at random.
void SetFontExtraDefaults(FontHandle font);

// --- The path ---------------------------------------------------------------------------------

std::filesystem::path GetFontPath(FontHandle font);
void SetFontPath(FontHandle font, const std::filesystem::path& path);

/// The prefix of an untitled font's file name.
inline constexpr char kUntitledPrefix[] = "New_";

// --- Predicates -------------------------------------------------------------------------------

bool IsBoldFont(FontHandle font);
bool IsItalicFont(FontHandle font);
bool IsFontModified(FontHandle font);
bool IsUntitledFont(FontHandle font);

}  // namespace vm
