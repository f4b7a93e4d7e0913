// The state of one TrueType generation, shared by the builders of its tables.
//
// The image is built table by table in host order. The glyph step fills the glyph offsets (the
// future loca table), the map from character codes to glyphs and the glyph metrics (the future
// hmtx table); the tables after it (post, cmap, OS/2, kern, ...) read them. Fields of head, hhea
// and maxp that depend on the glyphs are raised or widened in place as glyphs are made.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdb/font.h"
#include "foundation/flags.h"
#include "output/truetype/sfnt_image.h"

namespace vm {

/// The bits of the TrueType output flags that the writer reads.
enum class TTWriterFlag : uint32_t {
    StraightHints = 0x001,
    DiagonalHints = 0x002,
    /// The hhea ascender and descender stay the font's ascent and descent.
    ConfineToEm = 0x004,
    DropoutStandard = 0x008,
    DropoutMore = 0x010,
    /// Convert and write the file; without it the image is built and thrown away.
    Generating = 0x080,
    /// Glyphs in code order, and a trimmed Macintosh cmap.
    CodeOrder = 0x100,
    /// A symbol font: Microsoft records of encoding 0, and no extra U+00B7 entry.
    SymbolMap = 0x400,
};

/// The glyphs every file opens with.
enum FixedGlyph : uint16_t {
    kNotdefGlyph = 0,
    kNullGlyph = 1,
    kReturnGlyph = 2,
    kSpaceGlyph = 3,
    kFirstCharGlyph = 4,
};

struct TTGlyphMetric {
    uint16_t advance = 0;
    int16_t leftSideBearing = 0;
};

struct TTBuild {
    TTBuild(FontHandle f, uint32_t outputFlags);

    bool has(TTWriterFlag flag) const { return (flags & static_cast<uint32_t>(flag)) != 0; }
    bool hinted() const {
        return has(TTWriterFlag::StraightHints) || has(TTWriterFlag::DiagonalHints);
    }

    /// The glyph of a code, 0 when none (codes beyond the font's slots too).
    uint16_t GlyphOfCode(uint32_t code) const { return code < map.size() ? map[code] : 0; }
    uint16_t glyphCount() const { return static_cast<uint16_t>(metrics.size()); }

    /// Head's box and hhea's extremes take in a glyph.
    void TakeInGlyph(int16_t xMin, int16_t yMin, int16_t xMax, int16_t yMax, uint16_t advance);
    /// maxp field at `offset` rises to `value` (compared unsigned).
    void RaiseMaxp(size_t offset, uint16_t value);

    FontHandle font;
    uint32_t flags;
    SfntImage image;
    /// Offset of each glyph's data in glyf; one more entry holds glyf's length.
    std::vector<uint32_t> offsets;
    /// One entry per code, at least 256 of them.
    std::vector<uint16_t> map;
    /// One entry per glyph made so far.
    std::vector<TTGlyphMetric> metrics;
    uint32_t glyfLength = 0;
    /// The highest code given a glyph outside the low codes; the trimmed cmap ends there.
    uint16_t lastCode = 0;
};

// Offsets of the fields that are changed after their table was added.
inline constexpr size_t kHeadCheckSumAdjustment = 8;
inline constexpr size_t kHeadUnitsPerEm = 18;
inline constexpr size_t kHeadXMin = 36;
inline constexpr size_t kHeadYMin = 38;
inline constexpr size_t kHeadXMax = 40;
inline constexpr size_t kHeadYMax = 42;
inline constexpr size_t kHheaAscender = 4;
inline constexpr size_t kHheaDescender = 6;
inline constexpr size_t kHheaAdvanceWidthMax = 10;
inline constexpr size_t kHheaMinLeftSideBearing = 12;
inline constexpr size_t kHheaMinRightSideBearing = 14;
inline constexpr size_t kHheaXMaxExtent = 16;
inline constexpr size_t kHheaNumberOfHMetrics = 34;
inline constexpr size_t kMaxpNumGlyphs = 4;
inline constexpr size_t kMaxpMaxPoints = 6;
inline constexpr size_t kMaxpMaxContours = 8;
inline constexpr size_t kMaxpMaxCompositePoints = 10;
inline constexpr size_t kMaxpMaxCompositeContours = 12;
inline constexpr size_t kMaxpMaxZones = 14;
inline constexpr size_t kMaxpMaxTwilightPoints = 16;
inline constexpr size_t kMaxpMaxInstructionDefs = 22;
inline constexpr size_t kMaxpMaxStackElements = 24;
inline constexpr size_t kMaxpMaxSizeOfInstructions = 26;
inline constexpr size_t kMaxpMaxComponentElements = 28;
inline constexpr size_t kMaxpMaxComponentDepth = 30;

/// A host-order field of a table already in the image.
int16_t TableI16(const SfntImage& image, std::string_view tag, size_t offset);
uint16_t TableU16(const SfntImage& image, std::string_view tag, size_t offset);
void SetTableU16(SfntImage& image, std::string_view tag, size_t offset, uint16_t value);
inline void SetTableI16(SfntImage& image, std::string_view tag, size_t offset, int16_t value) {
    SetTableU16(image, tag, offset, static_cast<uint16_t>(value));
}

// The tables, in the order the driver adds them.
void AddHeadTable(TTBuild& b);
void AddHheaTable(TTBuild& b);
void AddMaxpTable(TTBuild& b);
void AddNameTable(TTBuild& b);
/// glyf, loca, post, cmap, hmtx and, with control values, cvt; with hinting also fpgm and prep
/// before them.
void BuildGlyphTables(TTBuild& b);
void AddPostTable(TTBuild& b);
void BuildCmapTable(TTBuild& b);
void AddOS2Table(TTBuild& b);
void AddPcltTable(TTBuild& b);
void AddHdmxTable(TTBuild& b);
void AddKernTable(TTBuild& b);

/// The OS/2 version 0 average width of the lowercase letters and the space, 0 when a letter is
/// missing.
int16_t ComputeAverageCharWidth(const SfntImage& image);

/// Sorts the directory by tag; the table data stays where it is.
void SortSfntDirectory(SfntImage& image);
/// For an image in file order: every table's checksum, then head's checkSumAdjustment.
void WriteSfntChecksums(SfntImage& image);

}  // namespace vm
