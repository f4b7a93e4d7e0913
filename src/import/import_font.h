// The import back end: building a new font from what a reader of a foreign font finds.
//
// Readers do not make characters themselves. They hand over glyph names, absolute points in
// the source's units with y growing upwards, stems and widths; this layer makes the new font,
// chooses the code of every glyph, builds paths, parts and stored stem hints in the font
// database's terms (y growing downwards), and at the end normalises every character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The geometry view of the records comes first: it settles a name clash of the headers below.
#include "fontdb/geometry/db_records.h"
#include "fontdb/glyph_names.h"
#include "fontdb/hint_table.h"
#include "foundation/matrix.h"
#include "import/name_table.h"

namespace vm {

/// A point in the source font's units, y upwards.
struct ImportPoint {
    int16_t x = 0;
    int16_t y = 0;
    constexpr bool operator==(const ImportPoint&) const = default;
};

enum class StemDirection : uint8_t {
    /// A vertical stem: its edges are x positions.
    Vertical = 0,
    /// A horizontal stem: y positions, upwards.
    Horizontal = 1,
};

/// An imported font holds at most this many slots (codes 0 to 4094).
inline constexpr uint16_t kMaxImportSlots = 4095;
/// Where the second placing pass restarts when the slots run out.
inline constexpr uint16_t kFirstUnencodedCode = 256;
/// NextFreeCode's answer when no code is free.
inline constexpr int32_t kNoFreeCode = -1;
/// The codes of the two spaces that a new import font holds before any glyph is placed.
inline constexpr uint16_t kSpaceCode = 32;
inline constexpr uint16_t kNoBreakSpaceCode = 160;

/// The new font of an import, which the import owns until it succeeds: closed on every way
/// out unless released.
class ImportFont {
public:
    ImportFont();
    ImportFont(const ImportFont&) = delete;
    ImportFont& operator=(const ImportFont&) = delete;
    ~ImportFont() { close(); }

    FontHandle get() const { return font_; }
    FontHandle release();
    /// Closes the font now; an empty holder is left alone.
    void close();

private:
    FontHandle font_;
};

/// The first code at or after `first` that holds no character, growing the slot table when the
/// free code lies beyond it; kNoFreeCode once the font has kMaxImportSlots slots.
int32_t NextFreeCode(FontHandle font, int32_t first);

/// The character that the glyph's outline goes into, or null when the glyph is dropped
/// (".notdef", a name the encoding does not list, no free code). Placed by the encoding, the
/// glyph goes to `encodedCode`, the code the encoding gives its name (negative when it gives
/// none), and keeps its name; otherwise it takes the next free code from `cursor`, keeps its
/// name and has no Unicode value. The glyph's name joins `names`, which the caller sets with
/// SetGlyphNames once every glyph is placed. The caller releases the character when it is done
/// with it.
CharHandle PlaceImportGlyph(FontHandle font, int32_t encodedCode, std::string_view name,
                            bool byEncoding, bool standardEncoding, uint16_t& cursor,
                            std::vector<GlyphNameChange>& names);

/// After a glyph has been drawn into the character of code 32 or 160, which a new import font
/// holds from the start as a space of one point at the origin: that point goes when the glyph
/// drew something of its own, whose bounds it would otherwise widen to the origin.
void DropMadeUpSpacePoint(CharHandle ch);

/// The points of a path about to be closed: a last point that lies within a unit of the first
/// is dropped, and the first takes its incoming arm.
void FoldClosingPoint(std::vector<PathPoint>& points);
/// A part that draws the character of `code` moved by (x, y).
void AddImportPart(CharHandle ch, int16_t x, int16_t y, uint16_t code);
/// The stems of the glyph being built, stored into its character once the glyph is done.
struct ImportStems {
    std::vector<StemHint> vertical;
    std::vector<StemHint> horizontal;
};

/// A stem hint as the font gave it; a repeat, or one beyond the list's limit, is left out.
void AddImportStem(ImportStems& stems, int16_t position, int16_t width, StemDirection direction);
/// Stores the stems of each glyph in turn as the character's hints (nothing for lists left
/// empty), making the font's table at once when it has none yet. Returns how many glyphs the
/// full hint table left without: such a character keeps no stored hints, and the finder hints
/// it when hints are asked for, as any character without them.
size_t StoreImportStems(FontHandle font, std::span<const CharHintLists> glyphs);
void SetImportCharWidth(CharHandle ch, int16_t width);

/// The default glyph names of the codes, for a font in the standard encoding: codes 0 up to the
/// end of the default name list, and the code after it, each under its name or "c" and the code.
void RegisterDefaultEncodingNames(NameTable& table);

/// A character with nothing drawn keeps a single point, as a space does, so that it is saved and
/// generated like any other: also one without an advance, such as a zero-width joiner.
void KeepEmptyGlyph(CharHandle ch);

/// Maps every outline through the font matrix (given for y downwards), widths, stems and part
/// offsets with it; gives a character with a width and nothing drawn the single point of a
/// space; refreshes part bounds; reverses the paths and sets the point types.
void FinishImportFont(FontHandle font, const AffineMatrix& fontMatrix);

}  // namespace vm
