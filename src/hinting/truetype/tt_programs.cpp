// The font program and the control program.
#include "hinting/truetype/tt_programs.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "hinting/truetype/tt_emitter.h"

namespace vm {

namespace {

// Builds the bytes of the font program and the control program, both through a TTEmitter. The font
// program defines the functions by number; the control program sets the scan mode and then rounds
// the font's control values, calling function 0 for heights that follow a reference height. Each
// builder flushes its emitter before handing out the bytes and raises the maxp needs to cover
// them.
constexpr int16_t kMinusOnePixel = -64;  // F26Dot6
constexpr uint8_t kPlusOnePixel = 64;
constexpr uint8_t kDropoutScanType = 1;  // with generator flag 8
constexpr uint8_t kPlainScanType = 0;    // with generator flag 0x10
constexpr uint8_t kSmartScanType = 2;
/// Drop-out control at every size, rotated or stretched.
constexpr int16_t kScanControlAlways = 511;
constexpr uint16_t kTwilightPoints = 8;
constexpr uint16_t kZonesWithTwilight = 2;
/// A missing x-height or descender reference is measured as this height.
constexpr int32_t kMissingReferenceHeight = 32767;

bool HasFlag(uint32_t flags, TTGeneratorFlag flag) {
    return (flags & static_cast<uint32_t>(flag)) != 0;
}

void Emit(TTEmitter& e, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) e.EmitByte(b);
}

void EmitFunction(TTEmitter& e, uint8_t number, const auto& body) {
    // The number is queued and so pushed at the program's start, where the FDEFs take the numbers
    // in the order of definition. A body has to push its own small constants in place with PUSHB:
    // a queued one would be taken by a later FDEF, not by the function when it is called.
    e.Push(number);
    e.EmitByte(kFDEF);
    body();
    e.EmitByte(kENDF);
}

/// Control value i := its value rounded with the current rounding. An index from 256 on is
/// pushed once in place and duplicated, so that WCVTP still finds the value on top.
void RoundControlValue(TTEmitter& e, int16_t index) {
    if (TTEmitter::FitsByte(index)) {
        // Queued twice: RCVT takes the first copy, and the second waits beneath the rounded value
        // as WCVTP's index.
        e.Push(index);
        Emit(e, {kRCVT, kROUND_Grey});
        e.Push(index);
        e.EmitByte(kWCVTP);
    } else {
        e.Push(index);
        Emit(e, {kDUP, kRCVT, kROUND_Grey, kWCVTP});
    }
}

/// CALL of function 0 for entry i relative to r, its four arguments pushed in place.
void CallRoundRelative(TTEmitter& e, int16_t i, int16_t r) {
    // These pushes bypass the emitter's queue and its count of word pushes, which is why
    // BuildControlProgram adds kRoundRelativeStack to the estimate. The function number goes last,
    // so that CALL finds it on top.
    if (TTEmitter::FitsByte(i) && TTEmitter::FitsByte(r)) {
        Emit(e, {static_cast<uint8_t>(kPUSHB_1 + 3), static_cast<uint8_t>(i),
                 static_cast<uint8_t>(r), kRoundUpFromThreeQuarters, kRoundRelativeSuper, kCALL});
        return;
    }
    e.EmitByte(kPUSHW_1 + 3);
    for (int32_t v : {int32_t{i}, int32_t{r}, int32_t{kRoundUpFromThreeQuarters},
                      int32_t{kRoundRelativeSuper}}) {
        e.EmitByte(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
        e.EmitByte(static_cast<uint8_t>(v & 0xFF));
    }
    e.EmitByte(kCALL);
}

/// The reference nearest to a height: the cap height first, each later one only when nearer.
int16_t NearestReference(int16_t value, const ControlValueList& list, const CvtReferences& refs) {
    const auto height = [&](int16_t ref) {
        return ref < 0 ? kMissingReferenceHeight : int32_t{list[static_cast<size_t>(ref)].value};
    };
    // With the cap height at 700, the baseline at 0 and the x-height at 500, a value of 512 has
    // distances 188, 512 and 12 and gets the x-height. The caller has checked that the cap height
    // exists.
    int16_t best = refs.capHeight;
    int32_t bestDistance = std::abs(height(best) - value);
    for (int16_t ref : {refs.baseline, refs.xHeight, refs.descender}) {
        const int32_t d = std::abs(height(ref) - value);
        if (d < bestDistance) best = ref, bestDistance = d;
    }
    return best;
}

void EmitHeightRounding(TTEmitter& e, const ControlValueList& list, const CvtReferences& refs) {
    // This rounding serves the descender alone; RTG ends it. The other references are rounded
    // after the loop, because function 0 needs their unrounded values to measure how far an entry
    // lies from them.
    e.Push(kRoundUpFromSevenEighths);
    e.EmitByte(kSROUND);
    if (refs.descender >= 0) RoundControlValue(e, refs.descender);
    e.EmitByte(kRTG);
    for (size_t i = 0; i < list.size(); ++i) {
        const ControlValueClass cls = list[i].cls;
        // Stops at the first entry of another class, so the list must begin with the heights.
        if (cls != ControlValueClass::TopHeights && cls != ControlValueClass::BottomHeights) break;
        const int16_t r = NearestReference(list[i].value, list, refs);
        if (r != static_cast<int16_t>(i)) CallRoundRelative(e, static_cast<int16_t>(i), r);
    }
    for (int16_t ref : {refs.capHeight, refs.xHeight, refs.baseline})
        if (ref >= 0) RoundControlValue(e, ref);
    for (size_t i = 0; i < list.size(); ++i) {
        const ControlValueClass cls = list[i].cls;
        if (cls == ControlValueClass::VerticalStemWidths ||
            cls == ControlValueClass::HorizontalStemWidths)
            RoundControlValue(e, static_cast<int16_t>(i));
    }
}

}  // namespace

// Raises the field, never lowers it, and holds a need beyond 65535 at 65535.
void RaiseMaxp(uint16_t& field, size_t need) {
    field = static_cast<uint16_t>(std::max<size_t>(field, std::min<size_t>(need, UINT16_MAX)));
}

std::vector<uint8_t> BuildFontProgram(TTMaxpNeeds& maxp) {
    TTEmitter e;
    // Writes round(r) + round(i - r), the difference with rounding s and the reference to the
    // grid. With references rounding up from three quarters, a difference of 0.28 pixel becomes 0
    // and both heights coincide, while 0.76 becomes a full pixel.
    EmitFunction(e, kRoundRelativeSuper, [&] {
        Emit(e, {kSROUND, kRCVT, kDUP, kPUSHB_1, 3, kCINDEX, kRCVT, kSWAP, kSUB, kROUND_Grey, kRTG,
                 kSWAP, kROUND_Grey, kADD, kWCVTP});
    });
    EmitFunction(e, kRoundRelative, [&] {
        Emit(e, {kRCVT, kDUP, kPUSHB_1, 3, kCINDEX, kRCVT, kSWAP, kSUB, kROUND_Grey, kSWAP,
                 kROUND_Grey, kADD, kWCVTP});
    });
    // SHZ shifts the zone by the displacement of its reference point, so p is first moved down one
    // pixel to supply that amount and moved back up at the end. The 64 lies under the zone number
    // and is left for that last SHPIX.
    EmitFunction(e, kShiftDown, [&] {
        Emit(e, {kDUP, kDUP});
        e.Push(kMinusOnePixel);
        Emit(e, {kSHPIX, kSRP2, static_cast<uint8_t>(kPUSHB_1 + 1), kPlusOnePixel, kGlyphZoneNumber,
                 kSHZ_RP2, kSHPIX});
    });
    EmitFunction(e, kShiftUp, [&] {
        Emit(e, {kDUP, kDUP, kPUSHB_1, kPlusOnePixel, kSHPIX, kSRP2, kPUSHB_1, kGlyphZoneNumber,
                 kSHZ_RP2});
        e.Push(kMinusOnePixel);
        e.EmitByte(kSHPIX);
    });
    // Takes the rounded original x of p less its current x. When this is not zero, point n is
    // moved by it, SHZ carries the zone along, and n is moved back by the negated amount.
    EmitFunction(e, kKeepSideBearing, [&] {
        Emit(e, {kSVTCA_X,
                 kPUSHB_1,
                 kRoundUpFromThreeQuarters,
                 kSROUND,
                 kDUP,
                 kGC_Original,
                 kROUND_Grey,
                 kRTG,
                 kSWAP,
                 kGC_Current,
                 kSUB,
                 kROUND_Grey,
                 kDUP,
                 kIF,
                 kDUP,
                 kPUSHB_1,
                 3,
                 kCINDEX,
                 kSWAP,
                 kSHPIX,
                 kPUSHB_1,
                 2,
                 kCINDEX,
                 kSRP2,
                 kPUSHB_1,
                 kGlyphZoneNumber,
                 kSHZ_RP2,
                 kNEG,
                 kSHPIX,
                 kEIF});
    });
    e.Flush();
    RaiseMaxp(maxp.maxStackElements, kFontProgramStack);
    return e.program();
}

std::vector<uint8_t> BuildControlProgram(const ControlValueList& list,
                                         const CvtReferences& references, uint32_t generatorFlags,
                                         TTMaxpNeeds& maxp) {
    const bool hints = HasFlag(generatorFlags, TTGeneratorFlag::StemHints) ||
                       HasFlag(generatorFlags, TTGeneratorFlag::DiagonalHints);
    const bool scan1 = HasFlag(generatorFlags, TTGeneratorFlag::ScanType1);
    const bool scan0 = HasFlag(generatorFlags, TTGeneratorFlag::ScanType0);
    if (!hints && !scan1 && !scan0) return {};

    TTEmitter e;
    // The ScanType1 flag wins when both scan flags are set; hints without a scan flag get the
    // smart type.
    e.Push(scan1 ? kDropoutScanType : scan0 ? kPlainScanType : kSmartScanType);
    e.EmitByte(kSCANTYPE);
    e.Push(kScanControlAlways);
    e.EmitByte(kSCANCTRL);
    // Without both a cap height and a baseline the program sets the scan mode and leaves the
    // control values alone.
    const bool rounds = hints && references.capHeight >= 0 && references.baseline >= 0;
    if (rounds) EmitHeightRounding(e, list, references);
    // One call's depth is enough for all calls, as each consumes its arguments before the next one
    // pushes.
    const size_t stack = e.StackEstimate() + (rounds ? kRoundRelativeStack : 0);
    e.Flush();

    // Measured after Flush, because the push blocks count towards the size.
    RaiseMaxp(maxp.maxSizeOfInstructions, e.program().size());
    RaiseMaxp(maxp.maxStackElements, stack);
    RaiseMaxp(maxp.maxTwilightPoints, kTwilightPoints);
    RaiseMaxp(maxp.maxZones, kZonesWithTwilight);
    return e.program();
}

}  // namespace vm
