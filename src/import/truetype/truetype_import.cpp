/*
 * Turns a TrueType file into a font: the bytes become an sfnt image in host byte order, and the
 * font is filled from that image in a fixed sequence. Metrics and names come first, because the
 * character set they settle steers the mapping of codes to glyphs. That mapping then serves the
 * kerning, the outlines and the glyph names. Parts are checked for circles once the characters are
 * built, and a font with a large em is scaled down last. Failures travel as exceptions to the
 * import entry point, which reports them as one bad-font failure unless they are silent.
 */
#include "import/truetype/truetype_import.h"

#include <algorithm>
#include <string>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/encoding.h"
#include "fontdb/font_names.h"
#include "fontdb/geometry/char_transform.h"
#include "fontdb/glyph_names.h"
#include "fontdb/kerning.h"
#include "fontdb/os2_record.h"
#include "fontdb/parts.h"
#include "foundation/failure.h"
#include "foundation/fixed.h"
#include "foundation/progress.h"
#include "foundation/show_message.h"
#include "foundation/wait_cursor.h"
#include "import/import_font.h"
#include "import/truetype/truetype_cmap.h"
#include "import/truetype/truetype_glyphs.h"
#include "output/truetype/byte_order.h"
#include "platform/file.h"
#include "resources/resources.h"

namespace vm {
namespace {

/// A file holds at least the tables a font needs and not more than a font could mean.
constexpr uint16_t kMinTables = 9;
constexpr uint16_t kMaxTables = 49;
// The file is read in pieces of at most this many bytes.
constexpr size_t kReadPiece = 16384;

// Fonts are accepted with an em from kMinEm to kMaxEm, but one above kLargestEm is scaled down to
// it once it is built.
constexpr int16_t kLargestEm = 2048;
constexpr int32_t kMinEm = 16;
constexpr int32_t kMaxEm = 16384;

// head
constexpr size_t kHeadFontRevision = 4;
// These offsets count in bytes from the start of their table.
constexpr size_t kHeadUnitsPerEm = 18;
constexpr size_t kHeadLowestRecPPEM = 46;
constexpr size_t kHeadFontDirectionHint = 48;
// hhea
constexpr size_t kHheaAscender = 4;
constexpr size_t kHheaCaretSlopeRise = 18;
// post
constexpr size_t kPostHeaderSize = 32;
constexpr size_t kPostItalicAngle = 4;
constexpr size_t kPostIsFixedPitch = 12;
// The count stands right behind the fixed header, hence the same value as kPostHeaderSize.
constexpr size_t kPostNumberOfGlyphs = 32;
constexpr uint32_t kPostVersion2 = 0x00020000;
// A name index below this means a standard Macintosh name; from here on it counts the strings
// stored in the table itself.
constexpr uint16_t kStandardNameCount = 258;
constexpr std::string_view kBogusGlyphName = "Vellumetrica_fixed_this_bogus_font";
// OS/2
constexpr size_t kOs2VendorId = 58;
// PCLT
constexpr size_t kPcltSize = 54;
constexpr size_t kPcltFontNumber = 4;
constexpr size_t kPcltStyle = 12;
constexpr size_t kPcltTypeFamily = 14;
constexpr size_t kPcltSymbolSet = 18;
constexpr size_t kPcltTypeface = 20;
constexpr size_t kPcltTypefaceLength = 16;
constexpr size_t kPcltCharacterComplement = 36;
constexpr size_t kPcltFileName = 44;
constexpr size_t kPcltFileNameLength = 6;
constexpr size_t kPcltStrokeWeight = 50;
// name
constexpr size_t kNameRecords = 6;
constexpr size_t kNameRecordSize = 12;
constexpr uint16_t kMacintoshPlatform = 1;
constexpr uint16_t kWindowsPlatform = 3;
constexpr uint16_t kUsEnglish = 1033;
constexpr uint16_t kSymbolEncoding = 0;
constexpr uint16_t kUnicodeBmpEncoding = 1;
constexpr size_t kMaxMacNameBytes = 255;
// Twice the Macintosh limit, since a character here takes two bytes: 510 bytes are 255 units.
constexpr size_t kMaxWindowsNameBytes = 510;
// kern
constexpr size_t kKernSubtableHeader = 14;
constexpr uint16_t kKernHorizontal = 0x0001;
constexpr uint16_t kKernCrossStream = 0x8000;
constexpr int32_t kKernProgressSteps = 20;
// Whichever runs out first decides: the limit on pairs, or the room a handle has left after the
// pair count.
constexpr size_t kKernTableCapacity =
    std::min<size_t>(kMaxKernPairs, (kMaxHandleSize - kKernCountSize) / kKernPairSize);

/// Fixed progress steps besides one per code: the kerning and the start.
constexpr int32_t kFixedProgressSteps = 21;

// The pitch sits in the low four bits of pitchAndFamily and the family in the high four, so either
// can be replaced while the other is kept.
constexpr uint8_t kPitchMask = 0x0F;
constexpr uint8_t kFamilyMask = 0xF0;
constexpr uint8_t kVariablePitch = 0x01;
constexpr uint8_t kDecorativeFamily = 0x50;
constexpr int16_t kSymbolPclSet = 621;
constexpr uint16_t kPrivateUseBase = 0xF000;

// The text ends at the first zero byte, so a padded fixed-length field gives just its characters:
// A, B, 0, C becomes "AB".
std::string Bytes(std::span<const uint8_t> bytes) {
    std::string text(bytes.begin(), bytes.end());
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    return text;
}

void SetName(FontHandle font, FontStringId id, const std::string& text) {
    SetFontString(font, FontStringKind::FontString, static_cast<int32_t>(id), text);
}

// --- Font information -----------------------------------------------------------------------

void ReadOS2(FontHandle font, std::span<const uint8_t> table) {
    if (table.size() < kFontOS2RecordSize) return;  // the defaults stay
    // Only the leading record is unpacked; whatever a longer table holds after it is ignored.
    const FontOS2 os2 = UnpackOS2(ByteReader(table.first(kFontOS2RecordSize), kBadTrueType));
    SetFontOS2(font, os2);
    const std::string vendor = Bytes(table.subspan(kOs2VendorId, kVendorIdBytes));
    if (!vendor.empty()) SetName(font, FontStringId::Vendor, vendor);
    // The class is unsigned in the table and signed in the font, so 40000 is held at 32767 and
    // does not turn negative.
    font->weight = static_cast<int16_t>(std::min<uint16_t>(os2.usWeightClass, INT16_MAX));
    const auto has = [&](OS2Selection bit) {
        return (os2.fsSelection & static_cast<uint16_t>(bit)) != 0;
    };
    // The bit is cleared as well as set, so that the table's selection replaces whatever style the
    // font had before.
    const auto follow = [&](FontStyle style, bool on) {
        if (on) {
            font->style.set(style);
        } else {
            font->style.clear(style);
        }
    };
    follow(FontStyle::Italic, has(OS2Selection::Italic));
    follow(FontStyle::Underline, has(OS2Selection::Underscore));
    follow(FontStyle::Strikeout, has(OS2Selection::Strikeout));
}

// A table shorter than the full record leaves the font's values as they are. ReadNames runs later
// and may replace the symbol set read here.
void ReadPclt(FontHandle font, std::span<const uint8_t> table) {
    if (table.size() < kPcltSize) return;
    FontExtra& extra = font->extra;
    extra.vendorPartNumber = TableReader(table, kPcltFontNumber).u32();
    extra.pclStyle = TableReader(table, kPcltStyle).i16();
    extra.pclId = TableReader(table, kPcltTypeFamily).i16();
    extra.pclSymbolSet = TableReader(table, kPcltSymbolSet).i16();
    // Stroke weight, width type and serif style are three bytes in a row, so one reader takes them
    // in this order.
    ByteReader weights = TableReader(table, kPcltStrokeWeight);
    extra.pclWeight = weights.i8();
    extra.pclWidthType = weights.u8();
    extra.serif = weights.i8();
    const std::span<const uint8_t> complement =
        table.subspan(kPcltCharacterComplement, sizeof extra.pclCharComplement);
    std::ranges::copy(complement, extra.pclCharComplement);
    SetName(font, FontStringId::PclName, Bytes(table.subspan(kPcltTypeface, kPcltTypefaceLength)));
    SetName(font, FontStringId::PclFileName,
            Bytes(table.subspan(kPcltFileName, kPcltFileNameLength)));
}

void ReadHead(FontHandle font, std::span<const uint8_t> head) {
    const uint16_t em = TableReader(head, kHeadUnitsPerEm).u16();
    // The upper limit also keeps the cast below from changing the value, since 16384 fits a signed
    // 16-bit number.
    if (em < kMinEm || em > kMaxEm) Failure(kBadTrueType);
    font->em = static_cast<int16_t>(em);
    font->extra.fontRevision = TableReader(head, kHeadFontRevision).i32();
    font->extra.lowestRecPPEM = TableReader(head, kHeadLowestRecPPEM).i16();
    font->extra.fontDirectionHint = TableReader(head, kHeadFontDirectionHint).i16();
}

void ReadHhea(FontHandle font, std::span<const uint8_t> hhea) {
    ByteReader in = TableReader(hhea, kHheaAscender);
    font->ascent = in.i16();
    // The table counts the descender upwards and so has it negative below the baseline; the font
    // keeps the distance down, so -200 becomes 200.
    font->descent = static_cast<int16_t>(-in.i16());
    font->leading = in.i16();
    // The caret slope and the five values after it, which this editor's own output fills.
    FontExtra& e = font->extra;
    // Seeking counts from the start of the table, not from where the reader began; this passes
    // over the fields between the line gap and the caret slope.
    in.seek(kHheaCaretSlopeRise);
    // The order of this list is the order of the values in the table and must stay so.
    for (int16_t* value :
         {&e.caretSlopeRise, &e.caretSlopeRun, &e.maxInterCharExpansion, &e.maxInterCharCompression,
          &e.spaceCharMax, &e.spaceCharMin, &e.slopRatio})
        *value = in.i16();
}

void ReadPostMetrics(FontHandle font, std::span<const uint8_t> post) {
    if (post.size() < kPostHeaderSize) return;
    // The angle stays as PostScript has it (negative for a slant to the right), in tenths.
    const Fixed angle = Fixed::FromRaw(TableReader(post, kPostItalicAngle).i32());
    // Multiplying before rounding keeps the tenths: -12.5 degrees becomes -125. The product is
    // formed in 64 bits and clamped, because ten times a 16.16 value can exceed 32 bits.
    font->italicAngle = FixedRound(Fixed::FromRaw(static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{angle.raw()} * 10, INT32_MIN, INT32_MAX))));
    // The underline fields follow the four bytes of the angle.
    ByteReader in = TableReader(post, kPostItalicAngle + 4);
    font->underlinePosition = in.i16();
    font->underlineWidth = in.i16();
    in.seek(kPostIsFixedPitch);
    const bool fixedPitch = in.u32() != 0;
    // The family bits stay and the pitch bits are written anew: 0x52 becomes 0x51 for a
    // proportional font and 0x50 for a fixed-pitch one.
    font->pitchAndFamily = static_cast<uint8_t>((font->pitchAndFamily & kFamilyMask) |
                                                (fixedPitch ? 0 : kVariablePitch));
    FontExtra& e = font->extra;
    for (int32_t* value : {&e.minMemType42, &e.maxMemType42, &e.minMemType1, &e.maxMemType1})
        *value = in.i32();
}

// The fields stand in the order of the stored record, which Find relies on when it fills them.
struct NameRecord {
    uint16_t platform, encoding, language, nameId, length, offset;
};

/// The name records and the strings they point at.
class NameTableReader {
public:
    explicit NameTableReader(std::span<const uint8_t> table) : table_(table) {
        // With no table the count stays zero, so every search finds nothing.
        if (table.empty()) return;
        ByteReader in = TableReader(table, 2);
        count_ = in.u16();
        strings_ = in.u16();
    }

    /// The name of that id: a Windows US-English record ends the search, a Macintosh record
    /// holds until a later one replaces it. Every Windows US-English record passed on the way
    /// records its encoding in `windowsEncoding`.
    std::optional<std::string> Find(uint16_t id, uint16_t& windowsEncoding) const {
        std::optional<std::string> found;
        for (size_t i = 0; i < count_; ++i) {
            ByteReader in = TableReader(table_, kNameRecords + kNameRecordSize * i);
            // Braces evaluate their values from left to right, so the six reads happen in field
            // order; parentheses would not promise that.
            const NameRecord r{in.u16(), in.u16(), in.u16(), in.u16(), in.u16(), in.u16()};
            // Neither language nor encoding is looked at here, so the last Macintosh record of
            // that id wins unless a Windows one turns up.
            if (r.platform == kMacintoshPlatform && r.nameId == id) {
                found = Bytes(String(r, kMaxMacNameBytes));
            } else if (r.platform == kWindowsPlatform && r.language == kUsEnglish) {
                // Noted before the id is compared, so that a record of another name can also
                // reveal a symbol font.
                windowsEncoding = r.encoding;
                if (r.nameId != id) continue;
                const std::span<const uint8_t> bytes = String(r, kMaxWindowsNameBytes);
                // An odd last byte is dropped: seven bytes give three units.
                std::vector<uint16_t> units(bytes.size() / 2);
                ByteReader text(bytes, kBadTrueType);
                for (uint16_t& unit : units) unit = text.u16();  // host order after the swap
                return UnicodeToAnsi(units);
            }
        }
        return found;
    }

private:
    // The record's offset counts from the start of the string storage; the sum is formed in size_t
    // because two 16-bit values can exceed 16 bits. A string longer than the limit is cut, not
    // refused.
    std::span<const uint8_t> String(const NameRecord& r, size_t limit) const {
        ByteReader in = TableReader(table_, size_t{strings_} + r.offset);
        return in.bytes(std::min<size_t>(r.length, limit));
    }

    std::span<const uint8_t> table_;
    uint16_t count_ = 0;
    uint16_t strings_ = 0;
};

void ReadNames(FontHandle font, std::span<const uint8_t> name) {
    static constexpr std::pair<uint16_t, FontStringId> kNames[] = {
        {0, FontStringId::Notice},        {1, FontStringId::FamilyName}, {2, FontStringId::Style},
        {3, FontStringId::UniqueName},    {4, FontStringId::FullName},   {5, FontStringId::Version},
        {6, FontStringId::PostScriptName}};
    const NameTableReader names(name);
    // Shared by the searches below. It starts as Unicode so that a font without a Windows
    // US-English record is not taken for a symbol font.
    uint16_t windowsEncoding = kUnicodeBmpEncoding;
    for (const auto& [id, string] : kNames)
        if (const std::optional<std::string> text = names.Find(id, windowsEncoding))
            SetName(font, string, *text);
    if (windowsEncoding == kSymbolEncoding) {
        font->charSet = kSymbolCharSet;
        // This replaces the set from the PCLT table, which is why ReadPclt has to run before the
        // names are read.
        font->extra.pclSymbolSet = kSymbolPclSet;
        font->pitchAndFamily =
            static_cast<uint8_t>((font->pitchAndFamily & kPitchMask) | kDecorativeFamily);
    }
}

/// The OS/2 defaults come last, so that a font without the table gets those of its own em,
/// metrics and character set.
void ReadTrueTypeFontInfo(FontHandle font, const TrueTypeTables& t) {
    ReadPclt(font, t.pclt);
    ReadHead(font, t.head);
    ReadHhea(font, t.hhea);
    ReadPostMetrics(font, t.post);
    ReadNames(font, t.name);
    InitOS2Defaults(font);
    ReadOS2(font, t.os2);
}

// --- Kerning --------------------------------------------------------------------------------

void ReadTrueTypeKerning(FontHandle font, const TrueTypeTables& t, const GlyphMap& map,
                         const std::filesystem::path& path) {
    // Counts the progress steps already given, over all subtables together, so that the kerning
    // takes the same share of the progress in any font.
    int32_t steps = 0;
    size_t leftOut = 0;
    if (!t.kern.empty()) {
        ByteReader header = TableReader(t.kern, 2);
        const uint16_t subtables = header.u16();
        // The first subtable begins right after the table's version and count, at byte 4.
        size_t start = header.position();
        for (uint16_t s = 0; s < subtables; ++s) {
            ByteReader in = TableReader(t.kern, start);
            const uint16_t version = in.u16();
            const uint16_t length = in.u16();
            const uint16_t coverage = in.u16();
            const size_t pairs = in.u16();
            // A length below the header size fails. A length of zero would otherwise leave `start`
            // in place, and the next round would read the same subtable again.
            in.require(length >= kKernSubtableHeader);
            if (version == 0 && (coverage & (kKernHorizontal | kKernCrossStream))) {
                // The reader stands after the pair count, at byte 8 of the subtable; the six bytes
                // up to the first pair are not needed.
                in.seek(start + kKernSubtableHeader);
                // With 1000 pairs a step is given after every 50. Below 20 pairs this is zero, no
                // step is given in the loop, and the remainder is paid at the end.
                const size_t perStep = pairs / kKernProgressSteps;
                for (size_t i = 0; i < pairs; ++i) {
                    const int32_t left = map.FindCodeOfGlyph(in.u16());
                    const int32_t right = map.FindCodeOfGlyph(in.u16());
                    const int16_t value = in.i16();
                    // Counted before pairs are skipped, so that progress follows the pairs read
                    // and not those kept.
                    if (perStep != 0 && (i + 1) % perStep == 0 && steps < kKernProgressSteps) {
                        AdvanceProgress(1);
                        ++steps;
                    }
                    // A pair of a glyph that got no character has nothing to kern.
                    if (left < 0 || right < 0 || value == 0) continue;
                    const auto l = static_cast<uint16_t>(left), r = static_cast<uint16_t>(right);
                    const MemHandle table = font->kernTable;
                    // Pairs of value zero were skipped above, so zero from the lookup is taken to
                    // mean a new pair. Only a new pair needs room: one already in the table can
                    // still change its value when the table is full.
                    if (LookupKernPair(table, l, r) == 0 &&
                        KernPairCount(table) >= kKernTableCapacity) {
                        ++leftOut;
                        continue;
                    }
                    SetKernPair(table, l, r, value);
                }
            }
            // Moves on by the stated length, whether or not this subtable was read.
            start += length;
        }
    }
    // Pays the steps not given so far, all 20 when there is no kern table. Together with the one
    // at the start they make up kFixedProgressSteps.
    AdvanceProgress(kKernProgressSteps - steps);
    if (leftOut != 0)
        ShowMessage(Message::KerningTableFull, Caption::KerningPairs, Box::OkInformation,
                    std::to_string(leftOut), path.string());
}

// --- Glyph names ----------------------------------------------------------------------------

/// The post table's name of a glyph: stored where it differs from the code's default name.
void ReadPostGlyphName(FontHandle font, const TrueTypeTables& t, uint16_t glyph, uint16_t code) {
    // Other versions of the table are passed over, and the character keeps the name it has by
    // default.
    if (t.post.size() < kPostHeaderSize || TableReader(t.post).u32() != kPostVersion2) return;
    ByteReader in = TableReader(t.post, kPostNumberOfGlyphs);
    const uint16_t glyphs = in.u16();
    if (glyph >= glyphs) return;
    // The index array starts at byte 34 with two bytes for each glyph, so glyph 3 has its index at
    // byte 40.
    in.seek(kPostNumberOfGlyphs + 2 + 2 * size_t{glyph});
    const uint16_t index = in.u16();
    std::string name;
    if (index < kStandardNameCount) {
        const std::optional<std::string> standard =
            GetIndexedString(StringListId::MacintoshGlyphNames, index + 1);
        // The string list counts from 1, hence the index plus one above. An empty font handle asks
        // for the name the code has by default; when the two agree there is nothing to store.
        if (!standard || *standard == GetGlyphName(FontHandle{}, code).text) return;
        name = *standard;
    } else {
        // The strings follow the index array, each a length byte and its characters.
        size_t at = kPostNumberOfGlyphs + 2 + 2 * size_t{glyphs};
        bool found = true;
        // The strings have no index of their own, so the ones before must be stepped over by their
        // length bytes: index 260 passes two. The walk stops as soon as it leaves the table.
        for (uint16_t skip = kStandardNameCount; skip < index && found; ++skip) {
            if (at >= t.post.size())
                found = false;
            else
                at += 1 + size_t{t.post[at]};
        }
        // The length byte and its characters must both fit: a string of five needs six bytes left.
        // Otherwise the substitute name is used.
        if (found && at < t.post.size() && t.post.size() - at > t.post[at])
            name = Bytes(t.post.subspan(at + 1, t.post[at]));
        else
            name = kBogusGlyphName;
        // A stored string without characters leaves the default name in place.
        if (name.empty()) return;
    }
    // A font keeps its character set whatever its glyphs are called: the names only follow
    // what the cmap placed.
    const uint8_t charSet = font->charSet;
    SetGlyphName(font, code, name);
    font->charSet = charSet;
}

// --- Glyphs ---------------------------------------------------------------------------------

void BuildTrueTypeGlyphs(FontHandle font, const TrueTypeTables& t, const CodeAssignment& codes) {
    const bool symbol = font->charSet == kSymbolCharSet;
    // Codes without a glyph advance the progress too, since the total was set from the slot count.
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        AdvanceProgress(1);
        CheckCancel();
        if (!codes.map.HasGlyph(code)) continue;
        const uint16_t g = codes.map.at(code);
        // Read before the character is fetched, so that a damaged glyph fails while there is
        // nothing to release.
        const ReadGlyph glyph = ReadTTGlyph(t, g, true);
        CharHandle ch = GetCharByCode(font, code);
        if (!ch) ch = NewChar(font, code);
        try {
            // A character that already existed may hold elements, which would mix with the new
            // outline. They go from the last to the first, so no index shifts.
            while (ch->elementCount != 0)
                DeleteElement(ch, static_cast<uint16_t>(ch->elementCount - 1));
            // A glyph that got its code without an encoding takes a private-use value in a symbol
            // font, 0xF041 for code 0x41, and 0 in any other.
            if (codes.unencoded[code])
                ch->unicode = symbol ? static_cast<uint16_t>(kPrivateUseBase + code) : 0;
            const HorizontalMetric metric = GlyphMetric(t, g);
            ch->width = static_cast<int16_t>(std::min<uint16_t>(metric.advance, INT16_MAX));
            // With a left side bearing of 50 and an xMin of 30 the outline moves 20 to the right.
            const int32_t shift = GlyphOriginShift(t, g);
            // Zero contours count as simple: a space has no outline and gets only its width and
            // name.
            if (glyph.numberOfContours >= 0) {
                BuildSimpleGlyph(ch, glyph, shift);
            } else {
                // Parts are stored by code, and the character of a higher code may not be built
                // yet. Checks that follow the references therefore wait for FinishTrueTypeFont.
                BuildCompositeGlyph(ch, t, codes.map, glyph, shift);
            }
            ReadPostGlyphName(font, t, g, code);
            MarkCharChanged(ch);
        } catch (...) {
            // The character must be released on this path as well as on the normal one below.
            ReleaseChar(font, ch);
            throw;
        }
        ReleaseChar(font, ch);
    }
}

/// Parts that refer to each other in a circle could never be drawn.
void RefuseCircularParts(FontHandle font) {
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        const HeldChar ch(font, code);
        if (!ch) continue;
        for (uint16_t i = 0; i < ch->elementCount; ++i) {
            const MemHandle element = CharElement(ch.get(), i);
            if (GetElementKind(element) != ElementKind::Part) continue;
            const HeldChar referred(font, Handle<PartElement>(element)->code);
            // A part whose code has no character cannot close a circle and is passed over. For two
            // characters that are parts of each other, the first one visited already fails.
            if (referred && CharUsesChar(referred.get(), ch.get())) Failure(kBadTrueType);
        }
    }
}

void FinishTrueTypeFont(FontHandle font) {
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        const HeldChar ch(font, code);
        if (ch) KeepEmptyGlyph(ch.get());
    }
    RefuseCircularParts(font);
    // The bounds come last, when the characters are in place and circles have been refused.
    RefreshAllPartBounds(font, false);
}

}  // namespace

// Gives nothing for a file that cannot be opened, is empty or too long, or whose table directory
// does not fit a font; a read that stops early fails instead. The caller turns both into the same
// failure.
std::optional<SfntImage> ReadTrueTypeFile(const std::filesystem::path& path) {
    std::optional<File> file = File::Open(path, FileMode::Read);
    if (!file) return std::nullopt;
    const int64_t length = file->length();
    if (length <= 0 || length > INT32_MAX) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    for (size_t at = 0; at < bytes.size();) {
        const size_t piece = std::min(kReadPiece, bytes.size() - at);
        const size_t got = file->read(std::span(bytes).subspan(at, piece));
        if (got == 0) Failure(Message::CannotReadDisk);
        // A read may return less than it was asked for, so the position moves by what arrived.
        // Zero bytes before the end must fail above, or the loop would not finish.
        at += got;
    }
    file->close();
    SfntImage image(bytes);
    bytes = {};
    // The table readers expect numbers in host order, so the swap has to come before any of them.
    SwapTrueTypeTables(image, SwapDirection::FileToHost);
    const uint16_t tables = image.numTables();
    if (tables < kMinTables || tables > kMaxTables || image.FindTableIndex(SfntTag("glyf")) < 0)
        return std::nullopt;
    return image;
}

FontHandle BuildFontFromTrueType(const SfntImage& image, const std::filesystem::path& path) {
    const TrueTypeTables tables = FindTrueTypeTables(image);
    // This object holds the font while it is being filled; only the release at the end hands it to
    // the caller.
    ImportFont font;
    font.get()->flags.set(FontFlag::AutoHint).set(FontFlag::AdjustBitmaps);
    // The character set that the names decide steers the code mapping.
    ReadTrueTypeFontInfo(font.get(), tables);
    const CodeAssignment codes = MapCmapToCodes(font.get(), tables);

    // One step for each code, 20 for the kerning and one for the start: 256 slots make 277.
    const ProgressScope progress(false, int32_t{font.get()->slotCount} + kFixedProgressSteps);
    SetProgressTitle(ProgressTitle::InterpretingTrueTypeFont);
    AdvanceProgress(1);
    ReadTrueTypeKerning(font.get(), tables, codes.map, path);
    BuildTrueTypeGlyphs(font.get(), tables, codes);
    FinishTrueTypeFont(font.get());
    if (codes.glyphsLeftOut != 0)
        ShowMessage(Message::GlyphsLeftOut, Caption::Open, Box::OkInformation,
                    std::to_string(codes.glyphsLeftOut), path.string());
    return font.release();
}

FontHandle ImportTrueTypeFont(const std::filesystem::path& path) {
    const WaitCursor wait;
    try {
        std::optional<SfntImage> image = ReadTrueTypeFile(path);
        if (!image) Failure(kBadTrueType);
        const FontHandle font = BuildFontFromTrueType(*image, path);
        // The tables are views into the image, so it can be freed only now that the font is built.
        image->Free();
        if (font->em > kLargestEm) {
            try {
                // An em of 4096 is brought down to 2048. The font no longer has a holder here, so
                // a failure must close it explicitly.
                ChangeFontEm(font, kLargestEm);
            } catch (...) {
                CloseFont(font);
                throw;
            }
        }
        return font;
    } catch (...) {
        const FailureError failure = CurrentFailure();
        // A silent failure goes on unchanged; any other, even a disk error, is replaced by the
        // bad-font one.
        if (failure.code() == Message::Silent) throw;
        Failure(kBadTrueType);
    }
}

}  // namespace vm
