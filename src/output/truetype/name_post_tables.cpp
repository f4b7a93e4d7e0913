// The name table (the font's names for three platforms) and the post table (PostScript metrics
// and a name for every glyph).
#include <algorithm>
#include <string>
#include <vector>

#include "fontdb/character.h"
#include "fontdb/encoding.h"
#include "fontdb/font_names.h"
#include "foundation/bytes.h"
#include "foundation/failure.h"
#include "output/truetype/truetype_build.h"
#include "resources/resources.h"

namespace vm {
namespace {

// Writes the font's names and its PostScript glyph data as two tables and appends them to b.image.
// AddNameTable collects records and string bytes separately, because the records must be sorted
// and come first, while each string's offset is known as soon as it is stored. AddPostTable works
// in one array that first holds each glyph's Unicode value and is then overwritten, glyph by
// glyph, with the index of its name. That index is either a standard Macintosh one or the number
// of a string stored behind the array.
enum Platform : uint16_t { kUnicodePlatform = 0, kMacintoshPlatform = 1, kWindowsPlatform = 3 };
constexpr uint16_t kWindowsUnicodeEncoding = 1;
constexpr uint16_t kWindowsSymbolEncoding = 0;
constexpr size_t kNameHeaderSize = 6;
constexpr size_t kNameRecordSize = 12;

struct NameRecord {
    uint16_t platform, encoding, language, nameId, length, offset;
    // The order in which the records must stand in the table. The tuple refers to the record's own
    // fields, so it is valid only as long as the record is.
    auto key() const { return std::tie(platform, encoding, language, nameId); }
};

/// The names of the table, by name ID.
constexpr FontStringId kNameStrings[] = {FontStringId::Notice,        FontStringId::FamilyName,
                                         FontStringId::Style,         FontStringId::UniqueName,
                                         FontStringId::FullName,      FontStringId::Version,
                                         FontStringId::PostScriptName};

/// The three records of one name, and its 8-bit and UTF-16 forms in the storage.
void AddNameRecords(uint16_t nameId, uint16_t encoding, uint16_t language, const std::string& text,
                    std::vector<NameRecord>& records, ByteWriter& storage) {
    // Lengths and offsets count bytes, and offsets start at the beginning of the storage. If "Abc"
    // comes first, its 8-bit form has offset 0 and length 3, its UTF-16 form offset 3 and length
    // 6, and the next name starts at 9.
    const auto length = static_cast<uint16_t>(text.size());
    records.push_back(
        {kMacintoshPlatform, 0, 0, nameId, length, static_cast<uint16_t>(storage.size())});
    storage.append(text);
    const auto wide = static_cast<uint16_t>(storage.size());
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    for (const uint16_t unit : AnsiToUnicode(bytes)) storage.u16(unit);  // host order until written
    // Holds only as long as AnsiToUnicode yields one 16-bit unit for each byte of the text.
    const auto wideLength = static_cast<uint16_t>(2 * length);
    records.push_back({kWindowsPlatform, encoding, language, nameId, wideLength, wide});
    // The Unicode platform shares the Windows record's string.
    records.push_back({kUnicodePlatform, 0, 0, nameId, wideLength, wide});
}

constexpr uint32_t kPostVersion2 = 0x00020000;
constexpr uint16_t kStandardNames = 258;
// The length in front of a stored name is a single byte.
constexpr size_t kMaxPostName = 255;
constexpr uint16_t kSpaceCode = 32;
constexpr uint16_t kSpaceUnicode = 0x0020;
constexpr uint8_t kPitchMask = 0x0F;
/// The Macintosh glyph names have Unicode values from index 1 on.
constexpr size_t kMacUnicodeEntries = 257;

/// The index of the standard Macintosh name of a Unicode value, -1 when none.
int32_t FindMacGlyphNameIndex(std::span<const uint8_t> table, uint16_t unicode) {
    ByteReader in(table, Message::UndefinedError);
    for (size_t k = 0; k < kMacUnicodeEntries; ++k)
        if (in.u16() == unicode && unicode != 0) return static_cast<int32_t>(k + 1);
    return -1;
}

}  // namespace

void AddNameTable(TTBuild& b) {
    const uint16_t encoding =
        b.has(TTWriterFlag::SymbolMap) ? kWindowsSymbolEncoding : kWindowsUnicodeEncoding;
    const auto language = static_cast<uint16_t>(b.font->extra.languageCode);
    std::vector<NameRecord> records;
    ByteWriter storage;
    // The position in kNameStrings is the name ID, so the order of that array must not change.
    for (uint16_t id = 0; id < std::size(kNameStrings); ++id)
        AddNameRecords(id, encoding, language, GetFontString(b.font, kNameStrings[id]).text,
                       records, storage);
    // Records were added name by name, but the table needs them grouped by platform. Sorting moves
    // only the records; their offsets into the storage stay right.
    std::stable_sort(records.begin(), records.end(),
                     [](const NameRecord& x, const NameRecord& y) { return x.key() < y.key(); });
    ByteWriter out;
    out.u16(0);
    out.u16(static_cast<uint16_t>(records.size()));
    // The storage starts right behind the records. Seven names with three records each put it at 6
    // + 12 * 21 = 258.
    out.u16(static_cast<uint16_t>(kNameHeaderSize + kNameRecordSize * records.size()));
    for (const NameRecord& r : records)
        for (const uint16_t v : {r.platform, r.encoding, r.language, r.nameId, r.length, r.offset})
            out.u16(v);
    out.append(storage.bytes());
    b.image.AddTableBytes(SfntTag("name"), out.bytes());
}

void AddPostTable(TTBuild& b) {
    const FontHandle font = b.font;
    const uint16_t glyphs = b.glyphCount();
    // Each glyph's Unicode value, from the lowest code that has it.
    std::vector<uint16_t> index(glyphs);
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        const uint16_t g = b.GlyphOfCode(code);
        // Codes run upwards and an entry that is already set is kept, so the lowest code with a
        // nonzero value wins. A negative result becomes 0, which leaves the entry open to a later
        // code.
        if (g < glyphs && index[g] == 0)
            index[g] = static_cast<uint16_t>(std::max<int32_t>(GetCharUnicode(font, code), 0));
    }
    // Comes after the loop to override whatever value another code of the same glyph has left
    // there.
    if (b.GlyphOfCode(kSpaceCode) < glyphs) index[b.GlyphOfCode(kSpaceCode)] = kSpaceUnicode;
    // These three glyphs get their own numbers as name indices, replacing any Unicode value from
    // the loop. The loop that looks up names starts at kSpaceGlyph. The glyph count must be
    // greater than each of the three constants.
    index[kNotdefGlyph] = kNotdefGlyph;
    index[kNullGlyph] = kNullGlyph;
    index[kReturnGlyph] = kReturnGlyph;

    const std::optional<std::span<const uint8_t>> unicodes = LoadAppResource(
        ResourceType::Data, static_cast<int16_t>(DataTableId::MacintoshGlyphUnicodes));
    // The optional is dereferenced below without another test, so this call must not return.
    if (!unicodes) Failure(Message::ResourceNotLoaded);
    // The lowest code of each glyph names it.
    std::vector<int32_t> firstCode(glyphs, -1);
    // Runs from the highest code down, so that the lowest code of a glyph is the last one written.
    // Glyphs without a code keep -1.
    for (size_t code = b.map.size(); code-- > 0;)
        if (b.map[code] < glyphs) firstCode[b.map[code]] = static_cast<int32_t>(code);
    ByteWriter names;
    uint16_t nextIndex = kStandardNames;
    for (uint16_t g = kSpaceGlyph; g < glyphs; ++g) {
        // From here on index[g] changes from a Unicode value to a name index. The value 0 means
        // that none is known and skips the search.
        const int32_t standard = index[g] != 0 ? FindMacGlyphNameIndex(*unicodes, index[g]) : -1;
        if (standard >= 0) {
            index[g] = static_cast<uint16_t>(standard);
            continue;
        }
        std::string name = firstCode[g] < 0
                               ? std::string()
                               : GetFontString(font, FontStringKind::GlyphName, firstCode[g]).text;
        name.resize(std::min(name.size(), kMaxPostName));
        // Indices from 258 on count the stored names, so each number taken here must be matched by
        // exactly one string, in the same order. The first two glyphs without a standard name get
        // 258 and 259. A glyph without a code still stores an empty string, a lone zero length
        // byte, to keep the count right.
        index[g] = nextIndex++;
        names.u8(static_cast<uint8_t>(name.size()));
        names.append(name);
    }

    ByteWriter out;
    out.u32(kPostVersion2);
    // Tenths of a degree as 16.16, as PostScript gives the angle.
    out.i32(static_cast<int32_t>(int64_t{font->italicAngle} * 65536 / 10));
    out.i16(font->underlinePosition);
    out.i16(font->underlineWidth);
    // The field is nonzero for a fixed pitch, which the font marks by zero in the low four bits.
    out.u32((font->pitchAndFamily & kPitchMask) == 0 ? 1 : 0);
    const FontExtra& e = font->extra;
    for (const int32_t v : {e.minMemType42, e.maxMemType42, e.minMemType1, e.maxMemType1})
        out.i32(v);
    out.u16(glyphs);
    for (const uint16_t v : index) out.u16(v);
    out.append(names.bytes());
    b.image.AddTableBytes(SfntTag("post"), out.bytes());
}

}  // namespace vm
