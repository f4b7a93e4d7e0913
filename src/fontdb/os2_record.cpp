#include "fontdb/os2_record.h"

#include <vector>

#include "fontdb/font_names.h"
#include "foundation/bytes.h"
#include "foundation/fixed.h"

namespace vm {
namespace {

/// The default sizes are given for an em of this many units and scaled to the font's.
constexpr int32_t kReferenceEm = 2048;
constexpr int16_t kSubscriptXSize = 1434;
constexpr int16_t kSubscriptYSize = 1331;
constexpr int16_t kSubscriptYOffset = 293;
constexpr int16_t kSuperscriptYOffset = 928;
constexpr int16_t kStrikeoutSize = 102;
constexpr int16_t kStrikeoutPosition = 530;
constexpr uint16_t kMediumWidth = 5;
constexpr uint16_t kRestrictedEmbedding = 2;
constexpr uint8_t kVariablePitchBit = 0x01;

constexpr uint16_t Bit(OS2Selection bit) { return static_cast<uint16_t>(bit); }

}  // namespace

std::vector<uint8_t> PackOS2(const FontOS2& r) {
    ByteWriter out;
    out.u16(r.version);
    out.i16(r.xAvgCharWidth);
    out.u16(r.usWeightClass);
    out.u16(r.usWidthClass);
    out.u16(r.fsType);
    for (const int16_t v :
         {r.ySubscriptXSize, r.ySubscriptYSize, r.ySubscriptXOffset, r.ySubscriptYOffset,
          r.ySuperscriptXSize, r.ySuperscriptYSize, r.ySuperscriptXOffset, r.ySuperscriptYOffset,
          r.yStrikeoutSize, r.yStrikeoutPosition, r.sFamilyClass})
        out.i16(v);
    out.append(r.panose);
    for (const uint32_t range : r.ulCharRange) out.u32(range);
    out.append(r.achVendID);
    for (const uint16_t v : {r.fsSelection, r.usFirstCharIndex, r.usLastCharIndex}) out.u16(v);
    for (const int16_t v : {r.sTypoAscender, r.sTypoDescender, r.sTypoLineGap}) out.i16(v);
    out.u16(r.usWinAscent);
    out.u16(r.usWinDescent);
    return out.take();
}

FontOS2 UnpackOS2(ByteReader in) {
    FontOS2 r;
    r.version = in.u16();
    r.xAvgCharWidth = in.i16();
    r.usWeightClass = in.u16();
    r.usWidthClass = in.u16();
    r.fsType = in.u16();
    for (int16_t* v :
         {&r.ySubscriptXSize, &r.ySubscriptYSize, &r.ySubscriptXOffset, &r.ySubscriptYOffset,
          &r.ySuperscriptXSize, &r.ySuperscriptYSize, &r.ySuperscriptXOffset,
          &r.ySuperscriptYOffset, &r.yStrikeoutSize, &r.yStrikeoutPosition, &r.sFamilyClass})
        *v = in.i16();
    for (uint8_t& b : r.panose) b = in.u8();
    for (uint32_t& range : r.ulCharRange) range = in.u32();
    for (uint8_t& b : r.achVendID) b = in.u8();
    for (uint16_t* v : {&r.fsSelection, &r.usFirstCharIndex, &r.usLastCharIndex}) *v = in.u16();
    for (int16_t* v : {&r.sTypoAscender, &r.sTypoDescender, &r.sTypoLineGap}) *v = in.i16();
    r.usWinAscent = in.u16();
    r.usWinDescent = in.u16();
    return r;
}

static_assert(kFontOS2RecordSize == 78);

FontOS2 GetFontOS2(FontHandle font) {
    const std::vector<uint8_t> bytes(DerefHandle(font->os2),
                                     DerefHandle(font->os2) + GetHandleSize(font->os2));
    return UnpackOS2(ByteReader(bytes, Message::BadDatabaseNumber));
}

void SetFontOS2(FontHandle font, const FontOS2& os2) {
    const std::vector<uint8_t> bytes = PackOS2(os2);
    if (!font->os2) {
        const MemHandle made = NewHandleFromData(bytes);
        font->os2 = made;
        return;
    }
    SetHandleSize(font->os2, static_cast<uint32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), DerefHandle(font->os2));
}

uint16_t WithoutStrayRegular(uint16_t fs) {
    if ((fs & (Bit(OS2Selection::Italic) | Bit(OS2Selection::Bold))) != 0)
        fs &= static_cast<uint16_t>(~Bit(OS2Selection::Regular));
    return fs;
}

FontOS2 DefaultOS2(FontHandle font) {
    const Font& f = *font;
    const Fixed scale = Fixed::FromRaw(int32_t{f.em} * kFixedOneRaw / kReferenceEm);
    auto scaled = [&](int16_t units) { return FixedMulInt(scale, units); };
    FontOS2 r;
    r.usWeightClass = static_cast<uint16_t>(f.weight);
    r.usWidthClass = kMediumWidth;
    r.fsType = kRestrictedEmbedding;
    r.ySubscriptXSize = r.ySuperscriptXSize = scaled(kSubscriptXSize);
    r.ySubscriptYSize = r.ySuperscriptYSize = scaled(kSubscriptYSize);
    r.ySubscriptYOffset = scaled(kSubscriptYOffset);
    r.ySuperscriptYOffset = scaled(kSuperscriptYOffset);
    r.yStrikeoutSize = scaled(kStrikeoutSize);
    r.yStrikeoutPosition = scaled(kStrikeoutPosition);
    if (f.charSet == kSymbolCharSet) r.panose[kPanoseFamilyType] = kPanoseSymbolFamily;
    if ((f.pitchAndFamily & kVariablePitchBit) == 0)
        r.panose[kPanoseProportion] = kPanoseMonospaced;
    const std::string vendor = DefaultVendor();
    for (size_t i = 0; i < kVendorIdBytes && i < vendor.size(); ++i)
        r.achVendID[i] = static_cast<uint8_t>(vendor[i]);
    uint16_t fs = 0;
    if (f.style.has(FontStyle::Italic)) fs |= Bit(OS2Selection::Italic);
    if (f.style.has(FontStyle::Underline)) fs |= Bit(OS2Selection::Underscore);
    if (f.style.has(FontStyle::Strikeout)) fs |= Bit(OS2Selection::Strikeout);
    fs |= f.weight > kBoldestRegularWeight ? Bit(OS2Selection::Bold) : Bit(OS2Selection::Regular);
    r.fsSelection = WithoutStrayRegular(fs);
    r.sTypoAscender = f.ascent;
    r.sTypoDescender = f.descent;
    r.sTypoLineGap = f.leading;
    return r;
}

void InitOS2Defaults(FontHandle font) {
    const FontOS2 defaults = DefaultOS2(font);
    DisposeHandleAndClear(font->os2);
    SetFontOS2(font, defaults);
}

}  // namespace vm
