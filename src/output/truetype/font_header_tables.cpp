// The head, hhea and maxp tables: what the font alone gives them. The glyph step widens their
// glyph-dependent fields later, in place.
#include <cstdint>

#include "foundation/bytes.h"
#include "output/truetype/truetype_build.h"
#include "platform/clock.h"

namespace vm {
namespace {

constexpr uint32_t kTableVersion = 0x00010000;
constexpr uint32_t kMagicNumber = 0x5F0F3CF5;
constexpr uint16_t kLongLocaFormat = 1;
enum MacStyle : uint16_t { kMacBold = 0x1, kMacItalic = 0x2 };
constexpr int16_t kEmptyBoxLow = 0x7FFF;
constexpr int16_t kEmptyBoxHigh = -32768;

constexpr uint16_t kMaxZones = 1;
constexpr uint16_t kMaxStorage = 64;
constexpr uint16_t kMaxFunctionDefs = 10;
constexpr uint16_t kMaxComponentElements = 1;
constexpr uint16_t kMaxComponentDepth = 1;

/// Days from 0000-03-01 in the proleptic Gregorian calendar (after H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerMinute = 60;

/// The local time now, in seconds since 1904-01-01 00:00, the epoch of TrueType dates.
uint64_t SecondsSince1904() {
    const LocalDateTime t = CurrentClock().localNow();
    const int64_t days = DaysFromCivil(t.year, t.month, t.day) - DaysFromCivil(1904, 1, 1);
    return static_cast<uint64_t>(days * kSecondsPerDay + t.hour * kSecondsPerHour +
                                 t.minute * kSecondsPerMinute + t.second);
}

void WriteDate(ByteWriter& out, uint64_t seconds) {
    out.u32(static_cast<uint32_t>(seconds >> 32));
    out.u32(static_cast<uint32_t>(seconds));
}

}  // namespace

void AddHeadTable(TTBuild& b) {
    const FontHandle font = b.font;
    const uint64_t now = SecondsSince1904();
    ByteWriter out;
    out.u32(kTableVersion);
    out.i32(font->extra.fontRevision);
    out.u32(0);  // checkSumAdjustment, set once the file is complete
    out.u32(kMagicNumber);
    out.u16(0);
    out.i16(font->em);
    WriteDate(out, now);
    WriteDate(out, now);
    out.i16(kEmptyBoxLow);
    out.i16(kEmptyBoxLow);
    out.i16(kEmptyBoxHigh);
    out.i16(kEmptyBoxHigh);
    out.u16(static_cast<uint16_t>((IsBoldFont(font) ? kMacBold : 0) |
                                  (IsItalicFont(font) ? kMacItalic : 0)));
    out.i16(font->extra.lowestRecPPEM);
    out.i16(font->extra.fontDirectionHint);
    out.u16(kLongLocaFormat);
    out.u16(0);  // glyphDataFormat
    b.image.AddTableBytes(SfntTag("head"), out.bytes());
}

void AddHheaTable(TTBuild& b) {
    const FontHandle font = b.font;
    const FontExtra& e = font->extra;
    ByteWriter out;
    out.u32(kTableVersion);
    out.i16(font->ascent);
    out.i16(static_cast<int16_t>(-font->descent));
    out.i16(font->leading);
    out.u16(0);  // advanceWidthMax, raised per glyph
    out.i16(kEmptyBoxLow);
    out.i16(kEmptyBoxLow);
    out.i16(0);  // xMaxExtent
    for (const int16_t v : {e.caretSlopeRise, e.caretSlopeRun, e.maxInterCharExpansion,
                            e.maxInterCharCompression, e.spaceCharMax, e.spaceCharMin, e.slopRatio})
        out.i16(v);
    out.i16(0);  // metricDataFormat
    out.u16(0);  // numberOfHMetrics, set to the glyph count
    b.image.AddTableBytes(SfntTag("hhea"), out.bytes());
}

void AddMaxpTable(TTBuild& b) {
    ByteWriter out;
    out.u32(kTableVersion);
    for (int i = 0; i < 5; ++i) out.u16(0);  // numGlyphs to maxCompositeContours
    out.u16(kMaxZones);
    out.u16(0);  // maxTwilightPoints
    out.u16(kMaxStorage);
    out.u16(kMaxFunctionDefs);
    for (int i = 0; i < 3; ++i) out.u16(0);  // instruction defs, stack, instruction size
    out.u16(kMaxComponentElements);
    out.u16(kMaxComponentDepth);
    b.image.AddTableBytes(SfntTag("maxp"), out.bytes());
}

}  // namespace vm
