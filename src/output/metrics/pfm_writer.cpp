/*
 * Builds the whole PFM image in memory from a font. BuildPfmImage first gathers everything whose
 * size can vary: the width table, the kerning pairs and the two font names. From their lengths it
 * works out each file offset and the total size, since these stand near the front and nothing is
 * patched afterwards. It then appends the sections strictly in the order the offsets assume, so a
 * field added, dropped or resized in the writing must be matched in the size constants or the
 * sums.
 */
#include "output/metrics/pfm_writer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "fontdb/font_names.h"
#include "fontdb/geometry/db_records.h"
#include "foundation/bytes.h"
#include "foundation/fixed.h"
#include "foundation/text_utils.h"
#include "output/metrics/written_glyphs.h"
#include "output/postscript/postscript_names.h"
#include "output/postscript/template_values.h"

namespace vm {
namespace {

constexpr uint16_t kPfmVersion = 0x0100;
constexpr size_t kCopyrightField = 60;
constexpr uint16_t kPostScriptDeviceType = 0x0081;
constexpr int16_t kPoints = 10;
constexpr int16_t kResolution = 300;
constexpr uint16_t kHeaderSize = 117;
constexpr uint16_t kExtensionSize = 30;
constexpr uint16_t kExtMetricsSize = 52;
constexpr uint32_t kExtMetricsOffset = kHeaderSize + kExtensionSize;
// 117 + 30 + 52 = 199, the same in every file, because all that precedes the names has a fixed
// size.
constexpr uint32_t kNamesOffset = kExtMetricsOffset + kExtMetricsSize;
constexpr std::string_view kDeviceName = "PostScript";
constexpr uint8_t kAnsiFirstChar = 32;
constexpr uint8_t kLastChar = 255;
constexpr uint8_t kDefaultChar = 149;
constexpr uint8_t kBreakChar = 32;
constexpr int16_t kLeastMaxWidth = 500;
constexpr int16_t kMissingWidth = 500;
// One more than a byte can hold, so loops over the codes need a wider counter than uint8_t.
constexpr uint16_t kCodes = 256;

// The fixed extended text metrics.
constexpr int16_t kEtmPointSize = 240;
constexpr int16_t kEtmMasterHeight = 1000;
constexpr int16_t kEtmMinScale = 3;
constexpr int16_t kEtmMaxScale = 1000;
constexpr int16_t kEtmMasterUnits = 1000;
constexpr int16_t kEtmSuperScript = -500;
constexpr int16_t kEtmSubScript = 250;
constexpr int16_t kEtmScriptSize = 500;
constexpr int16_t kEtmStrikeOutOffset = 500;

struct PfmKernPair {
    uint8_t first;
    uint8_t second;
    int16_t value;
    // The two code bytes read as one little-endian word, so the second character weighs more: (65,
    // 86) gives 86 * 256 + 65 = 22081, while (86, 65) gives 16726 and sorts first.
    uint16_t Key() const { return static_cast<uint16_t>(second << 8 | first); }
};

/// The pairs a PFM file can hold: both codes one byte and not 0, both characters written.
std::vector<PfmKernPair> PfmKernPairs(FontHandle font) {
    std::vector<PfmKernPair> pairs;
    for (const OutputKernPair& pair : WrittenKernPairs(font)) {
        // Each code is stored in a single byte, so a larger one would be cut down to some other
        // character's code.
        if (pair.left == 0 || pair.right == 0 || pair.left > kLastChar || pair.right > kLastChar)
            continue;
        pairs.push_back({static_cast<uint8_t>(pair.left), static_cast<uint8_t>(pair.right),
                         ToType1Units(pair.value, font->em)});
    }
    // WrittenKernPairs keeps the order of the font's own table, which need not be the key order
    // wanted here.
    std::sort(pairs.begin(), pairs.end(),
              [](const PfmKernPair& a, const PfmKernPair& b) { return a.Key() < b.Key(); });
    return pairs;
}

struct Widths {
    std::vector<int16_t> table;  // codes F to 255
    int16_t average = 0;
    int16_t largest = kLeastMaxWidth;
};

// Average and largest are taken over the characters that exist below 256, including those before
// `first` that get no table entry. Codes filled with the missing width count towards neither.
Widths MeasureWidths(FontHandle font, uint8_t first) {
    Widths widths;
    int16_t missing = kMissingWidth;
    // A code without a character gets the width of the default character that the header names, or
    // 500 if the font lacks that one too.
    if (const HeldChar bullet(font, kDefaultChar); bullet)
        missing = ToType1Units(bullet->width, font->em);
    // With `first` at 32 the table has 224 entries, and code 65 stands at index 33.
    widths.table.assign(kCodes - first, missing);
    uint32_t sum = 0;
    uint32_t count = 0;
    // A font may have fewer than 256 slots; the codes past its end keep the missing width.
    for (uint16_t code = 0; code < kCodes && code < font->slotCount; ++code) {
        const HeldChar ch(font, code);
        if (!ch) continue;
        const int16_t w = ToType1Units(ch->width, font->em);
        if (code >= first) widths.table[code - first] = w;
        widths.largest = std::max(widths.largest, w);
        sum += static_cast<uint16_t>(w);
        ++count;
    }
    widths.average = count == 0 ? int16_t{0} : static_cast<int16_t>(sum / count);
    return widths;
}

std::string CopyrightField(FontHandle font) {
    std::string text = MakeSafeName(GetFontString(font, FontStringId::Notice).text, {});
    // Cuts or pads to 59 bytes, so that with the NUL added next the field is exactly 60 bytes and
    // terminated even when the notice is too long.
    text.resize(kCopyrightField - 1, '\0');
    text.push_back('\0');
    return text;
}

}  // namespace

std::vector<uint8_t> BuildPfmImage(FontHandle font, int16_t capHeight, int16_t xHeight,
                                   int16_t ascender, int16_t descender) {
    const int16_t em = font->em;
    const auto scaled = [em](int32_t v) { return ToType1Units(v, em); };
    const uint8_t first = font->charSet == kAnsiCharSet ? kAnsiFirstChar : 0;
    const Widths widths = MeasureWidths(font, first);
    const std::vector<PfmKernPair> pairs = PfmKernPairs(font);
    const std::string menuName = GetFontString(font, FontStringId::WindowsMenuName).text;
    const std::string psName = OutputFontName(font);
    // Each name is followed by one NUL, hence the three ones.
    const auto namesSize =
        static_cast<uint32_t>(kDeviceName.size() + 1 + menuName.size() + 1 + psName.size() + 1);
    const uint32_t faceOffset = kNamesOffset + static_cast<uint32_t>(kDeviceName.size()) + 1;
    const uint32_t driverInfoOffset = faceOffset + static_cast<uint32_t>(menuName.size()) + 1;
    const uint32_t extentOffset = kNamesOffset + namesSize;
    const auto widthBytes = static_cast<uint32_t>(2 * widths.table.size());
    // Zero marks a font without pairs; the kerning block is then left out entirely, its count
    // included. Otherwise it takes 2 bytes for the count and 4 for each pair, so 3 pairs make 14
    // bytes.
    const uint32_t kernOffset = pairs.empty() ? 0 : extentOffset + widthBytes;
    const uint32_t kernBytes = pairs.empty() ? 0 : static_cast<uint32_t>(2 + 4 * pairs.size());
    const uint32_t fileSize = extentOffset + widthBytes + kernBytes;

    ByteWriter out;
    out.u16(kPfmVersion);
    out.u32(fileSize);
    out.append(CopyrightField(font));
    out.u16(kPostScriptDeviceType);
    out.i16(kPoints);
    out.i16(kResolution);
    out.i16(kResolution);
    out.i16(scaled(ascender));
    // The box has y down, so its top is negated to give a height. A top of -900 with an ascent of
    // 800 leaves 100 units; a box lower than the ascent gives 0 rather than a negative value.
    out.i16(std::max<int16_t>(0, scaled(-font->fontBBox.top - font->ascent)));
    out.i16(scaled(font->leading));
    out.u8(font->style.has(FontStyle::Italic) ? 1 : 0);
    out.u8(font->style.has(FontStyle::Underline) ? 1 : 0);
    out.u8(font->style.has(FontStyle::Strikeout) ? 1 : 0);
    out.i16(font->weight);
    out.u8(font->charSet);
    out.u16(0);  // pixel width
    out.u16(0);  // pixel height
    out.u8(font->pitchAndFamily);
    out.i16(widths.average);
    out.i16(widths.largest);
    out.u8(first);
    out.u8(kLastChar);
    // Default and break characters are stored relative to the first character: with 32 as the
    // first they become 117 and 0.
    out.u8(static_cast<uint8_t>(kDefaultChar - first));
    out.u8(static_cast<uint8_t>(kBreakChar - first));
    out.u16(0);  // width bytes
    out.u32(kNamesOffset);
    out.u32(faceOffset);
    out.u32(0);  // bits pointer
    out.u32(0);  // bits offset

    out.u16(kExtensionSize);
    out.u32(kExtMetricsOffset);
    out.u32(extentOffset);
    out.u32(0);  // origin table
    out.u32(kernOffset);
    out.u32(0);  // track kerning
    out.u32(driverInfoOffset);
    out.u32(0);  // reserved

    // Kept as a distance without sign: at 1000 units per em, a position of -100 gives 100 here and
    // 50 where the list below halves it.
    const int16_t underline = static_cast<int16_t>(std::abs(scaled(font->underlinePosition)));
    const int16_t thickness = scaled(font->underlineWidth);
    // Exactly 26 words, which makes the 52 bytes of kExtMetricsSize; the list's order is the
    // file's order.
    for (const int16_t word : std::initializer_list<int16_t>{
             static_cast<int16_t>(kExtMetricsSize), kEtmPointSize, 0, kEtmMasterHeight,
             kEtmMinScale, kEtmMaxScale, kEtmMasterUnits,
             static_cast<int16_t>(std::abs(scaled(capHeight))),
             static_cast<int16_t>(std::abs(scaled(xHeight))),
             static_cast<int16_t>(std::abs(scaled(ascender))),
             static_cast<int16_t>(std::abs(scaled(descender))),
             // In tenths of a degree, the unit the reader takes it in.
             font->italicAngle, kEtmSuperScript, kEtmSubScript, kEtmScriptSize, kEtmScriptSize,
             underline, thickness, static_cast<int16_t>(underline / 2), underline,
             static_cast<int16_t>(thickness / 2), static_cast<int16_t>(thickness / 2),
             kEtmStrikeOutOffset, thickness, static_cast<int16_t>(pairs.size()), 0}) {
        out.i16(word);
    }

    // The order must stay device, face, PostScript name, as faceOffset and driverInfoOffset were
    // summed that way.
    for (const std::string_view name :
         {std::string_view(kDeviceName), std::string_view(menuName), std::string_view(psName)}) {
        out.append(name);
        out.u8(0);
    }
    for (const int16_t w : widths.table) out.i16(w);
    if (!pairs.empty()) {
        out.u16(static_cast<uint16_t>(pairs.size()));
        for (const PfmKernPair& pair : pairs) {
            out.u8(pair.first);
            out.u8(pair.second);
            out.i16(pair.value);
        }
    }
    return out.take();
}

}  // namespace vm
