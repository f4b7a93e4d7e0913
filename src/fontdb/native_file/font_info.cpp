#include "fontdb/native_file/font_info.h"

#include <cstring>

#include "fontdb/native_file/chunk_format.h"

namespace vm {
namespace {

constexpr uint32_t kFontInfoReserved = 21;

}  // namespace

std::vector<uint8_t> PackFontInfo(FontHandle font) {
    const Font f = *font;
    ByteWriter out;
    out.u16(kFontInfoVersion);
    out.u16(f.slotCount);
    out.u32(Flags<FontFlag>(f.flags).clear(FontFlag::Modified).bits());
    out.i32(f.uniqueId);
    out.i16(f.em);
    out.i16(f.ascent);
    out.i16(f.descent);
    out.i16(f.leading);
    out.i16(f.underlinePosition);
    out.i16(f.underlineWidth);
    out.i16(f.weight);
    out.i16(f.italicAngle);
    out.u16(f.fontId);
    out.i16(f.strokeWidth);
    out.u8(f.lastWindowKind);
    out.u8(f.labelMode);
    out.u8(f.style.bits());
    out.u8(f.charSet);
    out.u8(f.pitchAndFamily);
    out.zeros(kFontInfoReserved);
    return out.take();
}

StoredFontInfo PeekFontInfo(ByteReader in) {
    StoredFontInfo info{};
    info.version = in.u16();
    info.slotCount = in.u16();
    return info;
}

void UnpackFontInfo(ByteReader in, FontHandle font) {
    in.skip(4);  // version and slot count
    Font& f = *font;
    f.flags = Flags<FontFlag>::FromBits(in.u32());
    f.uniqueId = in.i32();
    f.em = in.i16();
    f.ascent = in.i16();
    f.descent = in.i16();
    f.leading = in.i16();
    f.underlinePosition = in.i16();
    f.underlineWidth = in.i16();
    f.weight = in.i16();
    f.italicAngle = in.i16();
    f.fontId = in.u16();
    f.strokeWidth = in.i16();
    f.lastWindowKind = in.u8();
    f.labelMode = in.u8();
    f.style = Flags<FontStyle>::FromBits(in.u8());
    f.charSet = in.u8();
    f.pitchAndFamily = in.u8();
}

std::array<uint8_t, kFontExtraRecordSize> PackFontExtra(const FontExtra& e) {
    ByteWriter out;
    out.i16(e.caretSlopeRise);
    out.i16(e.caretSlopeRun);
    out.i16(e.maxInterCharExpansion);
    out.i16(e.maxInterCharCompression);
    out.i16(e.spaceCharMax);
    out.i16(e.spaceCharMin);
    out.i16(e.slopRatio);
    out.i32(e.fontRevision);
    out.i16(e.lowestRecPPEM);
    out.i16(e.fontDirectionHint);
    out.i32(e.minMemType42);
    out.i32(e.maxMemType42);
    out.i32(e.minMemType1);
    out.i32(e.maxMemType1);
    out.i16(e.languageCode);
    out.i16(e.venturaId);
    out.i16(e.pclId);
    out.i16(e.pclWeight);
    out.i16(e.pclStyle);
    out.i16(e.serif);
    out.u32(e.trueTypeOutputFlags);
    out.u32(e.vendorPartNumber);
    out.i16(e.pclSymbolSet);
    out.append(std::span<const uint8_t>(e.pclCharComplement));
    out.u8(e.pclWidthType);
    std::array<uint8_t, kFontExtraRecordSize> packed{};
    std::memcpy(packed.data(), out.bytes().data(), packed.size());
    return packed;
}

FontExtra UnpackFontExtra(std::span<const uint8_t, kFontExtraRecordSize> bytes) {
    ByteReader in(bytes, Message::UnknownFileFormat);
    FontExtra e{};
    e.caretSlopeRise = in.i16();
    e.caretSlopeRun = in.i16();
    e.maxInterCharExpansion = in.i16();
    e.maxInterCharCompression = in.i16();
    e.spaceCharMax = in.i16();
    e.spaceCharMin = in.i16();
    e.slopRatio = in.i16();
    e.fontRevision = in.i32();
    e.lowestRecPPEM = in.i16();
    e.fontDirectionHint = in.i16();
    e.minMemType42 = in.i32();
    e.maxMemType42 = in.i32();
    e.minMemType1 = in.i32();
    e.maxMemType1 = in.i32();
    e.languageCode = in.i16();
    e.venturaId = in.i16();
    e.pclId = in.i16();
    e.pclWeight = in.i16();
    e.pclStyle = in.i16();
    e.serif = in.i16();
    e.trueTypeOutputFlags = in.u32();
    e.vendorPartNumber = in.u32();
    e.pclSymbolSet = in.i16();
    const std::span<const uint8_t> complement = in.bytes(sizeof e.pclCharComplement);
    std::memcpy(e.pclCharComplement, complement.data(), complement.size());
    e.pclWidthType = in.u8();
    return e;
}

}  // namespace vm
