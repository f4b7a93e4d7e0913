// Making, freeing and asking about fonts.
#include "fontdb/font.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "fontdb/character.h"
#include "fontdb/font_ring.h"
#include "fontdb/guide_list.h"
#include "fontdb/kerning.h"
#include "fontdb/random_draw.h"
#include "fontdb/strike_list.h"
#include "fontdb/type1_hint_store.h"

namespace vm {
namespace {

/// Numbers untitled fonts from 1, for the run of the program.
int gUntitledCounter = 1;

/// Each slot has one byte of SlotFlag bits.
constexpr uint32_t kSlotFlagSize = 1;
/// The most slots a font can count.
constexpr uint32_t kMaxSlotTableEntries = std::numeric_limits<uint16_t>::max();
constexpr int16_t kNewFontWeight = 400;
constexpr uint8_t kNewFontPitchAndFamily = 0x11;  // roman, variable pitch
constexpr int16_t kBoldWeight = 600;
constexpr int32_t kFontIdBase = 1024;
constexpr int32_t kFontIdRange = 2048;
constexpr int32_t kUniqueIdBase = 4000000;
constexpr int32_t kUniqueIdRange = 999991;
constexpr int16_t kUnderlineWidthDivisor = 50;
constexpr uint16_t kSpaceCode = 32;

void DisposeAndClear(MemHandle& handle) { DisposeHandleAndClear(handle); }

/// Frees the characters of every slot chain and the guideline plane.
void FreeAllChars(FontHandle font) {
    for (uint16_t slot = 0; slot < font->slotCount; ++slot) {
        while (MemHandle head = SlotHead(font, slot)) UnlinkAndFreeChar(font, CharHandle(head));
    }
    if (font->guidelineChar) UnlinkAndFreeChar(font, CharHandle(font->guidelineChar));
}

/// The PCL weight class of a weight class: below normal, normal, semi bold, bold, heavier.
int16_t PclWeight(int16_t weight) {
    constexpr int16_t kNormal = 400;
    constexpr int16_t kSemiBold = 600;
    constexpr int16_t kBold = 700;
    constexpr int16_t kExtraBold = 800;
    if (weight < kNormal) return -3;
    if (weight < kSemiBold) return 0;
    if (weight < kBold) return 1;
    if (weight < kExtraBold) return 2;
    return 3;
}

// The defaults of the extra attributes.
constexpr int32_t kFontRevisionOne = 0x10000;  // 1.0 in 16.16
constexpr int16_t kDefaultLowestRecPPEM = 11;
constexpr int16_t kMixedDirectionHint = 2;  // strongly left to right, with neutrals
constexpr int16_t kUsEnglish = 1033;
constexpr int32_t kVenturaIdBase = 29000;
constexpr int32_t kVenturaIdRange = 500;
constexpr int32_t kPclIdBase = 28000;
constexpr int32_t kPclIdRange = 1000;
constexpr uint32_t kTrueTypeOutputFlags = 139;
constexpr uint32_t kSymbolTrueTypeOutputFlags = 1163;
constexpr int16_t kDefaultPclSymbolSet = 629;
constexpr uint8_t kPclCharComplement[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0x3F, 0xFF, 0xFF, 0xFF};

}  // namespace

FontHandle NewFont(uint16_t slots) {
    OwnedHandle<Font> record(NewHandleClear(sizeof(Font)));
    OwnedHandle<> slotFlags(NewHandleClear(slots));
    OwnedHandle<> heads(NewHandleClear(uint32_t{slots} * sizeof(MemHandle)));
    OwnedHandle<> strings(NewHandle(0));
    OwnedHandle<> path(NewHandle(0));
    record->slotCount = slots;
    record->slotFlags = slotFlags.release();
    record->slots = heads.release();
    record->fontStrings = strings.release();
    record->path = path.release();
    const FontHandle font(record.release());
    LinkFontIntoRing(font);
    return font;
}

FontHandle NewUntitledFont(int16_t ascent, int16_t descent, uint16_t slots, uint8_t labelMode) {
    const std::string name = kUntitledPrefix + std::to_string(gUntitledCounter++) + ".VLM";
    OwnedHandle<> kerns(NewKernTable());
    OwnedHandle<> guides(NewGuideList());
    const FontHandle font = NewFont(slots);
    try {
        SetFontPath(font, name);
        Font& f = *font;
        f.flags = FontFlag::Modified | FontFlag::AutoHint | FontFlag::DownloadAsType1;
        f.em = static_cast<int16_t>(ascent + descent);
        f.ascent = ascent;
        f.descent = descent;
        f.strokeWidth = 0;
        f.italicAngle = 0;
        f.style = {};
        f.weight = kNewFontWeight;
        f.pitchAndFamily = kNewFontPitchAndFamily;
        f.charSet = kAnsiCharSet;
        f.underlinePosition = static_cast<int16_t>(int32_t{descent} * -2 / 3);
        f.underlineWidth =
            static_cast<int16_t>(static_cast<uint16_t>(f.em) / kUnderlineWidthDivisor);
        f.labelMode = labelMode;
        f.kernTable = kerns.release();
        f.guides = guides.release();
        for (int16_t& value : f.BlueValues) value = kBlueValuesNotSet;
        f.viewExtent = f.em;
        // The draws come after the last allocation, so the reference above stays good to here.
        const auto fontId = static_cast<uint16_t>(RandomProductMod(kFontIdRange) + kFontIdBase);
        font->fontId = fontId;
        const int32_t uniqueId = RandomProductMod(kUniqueIdRange) + kUniqueIdBase;
        font->uniqueId = uniqueId;
        SetFontExtraDefaults(font);
        NewSpaceChar(font, kSpaceCode);
    } catch (...) {
        CloseFont(font);
        throw;
    }
    return font;
}

void FreeFontContents(FontHandle font) {
    FreeAllChars(font);
    FreeStrikeList(font);
    Font& f = *font;  // nothing below allocates
    DisposeAndClear(f.kernTable);
    DisposeAndClear(f.guides);
    DisposeAndClear(f.hints);
    DisposeAndClear(f.fontStrings);
    for (MemHandle& block : f.glyphNameBlocks) DisposeAndClear(block);
    DisposeAndClear(f.os2);
    FreeType1HintTables(f.t1HintTables);
}

void UnlinkFont(FontHandle font) {
    UnlinkFontFromRing(font);
    DisposeAndClear(font->slotFlags);
    DisposeAndClear(font->slots);
    DisposeAndClear(font->path);
    DisposeHandle(font.raw());
}

void CloseFont(FontHandle font) {
    if (!font) return;
    FreeFontContents(font);
    UnlinkFont(font);
}

namespace {

/// Makes a table of `entrySize`-byte entries hold at least `entries` of them. A table that must
/// grow takes half its length again at least, so that a font filled one code after another
/// grows it a few times rather than once for every code.
void ReserveTableEntries(MemHandle table, uint32_t entries, uint32_t entrySize) {
    const uint32_t held = GetHandleSize(table) / entrySize;
    if (held >= entries) return;
    const uint32_t room = std::clamp(held + held / 2, entries, kMaxSlotTableEntries);
    SetHandleSize(table, room * entrySize);
}

}  // namespace

void GrowSlotTable(FontHandle font, uint16_t count) {
    const uint16_t old = font->slotCount;
    if (count <= old) return;
    const uint32_t added = count - old;
    // Both tables grow before the count changes, so a failure leaves them consistent: a table
    // longer than slotCount is harmless, and what lies beyond slotCount is cleared as it is
    // taken in.
    ReserveTableEntries(font->slots, count, sizeof(MemHandle));
    ReserveTableEntries(font->slotFlags, count, kSlotFlagSize);
    std::memset(DerefHandle(font->slots) + uint32_t{old} * sizeof(MemHandle), 0,
                added * sizeof(MemHandle));
    std::memset(DerefHandle(font->slotFlags) + old, 0, added);
    font->slotCount = count;
}

MemHandle SlotHead(FontHandle font, uint16_t slot) { return Handle<MemHandle>(font->slots)[slot]; }

void SetSlotHead(FontHandle font, uint16_t slot, MemHandle head) {
    Handle<MemHandle>(font->slots)[slot] = head;
}

void SetSlotFlag(FontHandle font, uint16_t code, bool set, Flags<SlotFlag> bits) {
    if (code >= font->slotCount) return;
    auto& flags = Handle<Flags<SlotFlag>>(font->slotFlags)[code];
    flags.set(bits, set);
}

bool TestSlotFlag(FontHandle font, uint16_t code, Flags<SlotFlag> bits) {
    if (code >= font->slotCount) return false;
    return Handle<Flags<SlotFlag>>(font->slotFlags)[code].hasAny(bits);
}

void SetFontExtraDefaults(FontHandle font) {
    FontExtra extra{};
    extra.caretSlopeRise = 1;  // upright
    extra.fontRevision = kFontRevisionOne;
    extra.lowestRecPPEM = kDefaultLowestRecPPEM;
    extra.fontDirectionHint = kMixedDirectionHint;
    extra.languageCode = kUsEnglish;
    extra.venturaId = static_cast<int16_t>(kVenturaIdBase + RandomProductMod(kVenturaIdRange));
    extra.pclId = static_cast<int16_t>(kPclIdBase + RandomProductMod(kPclIdRange));
    extra.pclWeight = PclWeight(font->weight);
    extra.serif = 1;
    extra.trueTypeOutputFlags =
        font->charSet == kSymbolCharSet ? kSymbolTrueTypeOutputFlags : kTrueTypeOutputFlags;
    extra.pclSymbolSet = kDefaultPclSymbolSet;
    std::memcpy(extra.pclCharComplement, kPclCharComplement, sizeof kPclCharComplement);
    font->extra = extra;
}

std::filesystem::path GetFontPath(FontHandle font) {
    const MemHandle path = font->path;
    if (!path) return {};
    const auto* bytes = reinterpret_cast<const char*>(DerefHandle(path));
    return std::filesystem::path(std::string(bytes, GetHandleSize(path)));
}

void SetFontPath(FontHandle font, const std::filesystem::path& path) {
    const std::string text = path.string();
    if (!font->path) font->path = NewHandle(0);
    SetHandleSize(font->path, static_cast<uint32_t>(text.size()));
    if (!text.empty()) std::memcpy(DerefHandle(font->path), text.data(), text.size());
}

bool IsBoldFont(FontHandle font) { return font->weight >= kBoldWeight; }
bool IsItalicFont(FontHandle font) { return font->style.has(FontStyle::Italic); }
bool IsFontModified(FontHandle font) { return font->flags.has(FontFlag::Modified); }

bool IsUntitledFont(FontHandle font) {
    const std::string path = GetFontPath(font).string();
    return path.starts_with(kUntitledPrefix);
}

}  // namespace vm
