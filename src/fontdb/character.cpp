// Making, linking, finding and freeing characters.
#include "fontdb/character.h"

#include "fontdb/element.h"
#include "fontdb/encoding.h"
#include "fontdb/hint_table.h"
#include "fontdb/undo.h"

namespace vm {
namespace {

constexpr uint32_t kElementsOffset = sizeof(Character);
static_assert(kElementsOffset % 4 == 0, "element handles follow the record 4-aligned");

constexpr Flags<CharFlag> kChangedBits =
    CharFlag::ChangedSinceBitmaps | CharFlag::ScreenImageStale | CharFlag::Modified;

uint16_t SlotOf(uint16_t code) { return code & kSlotCodeMask; }

/// A character found in a slot chain: its handle, and its record until the next allocation.
struct FoundChar {
    MemHandle handle;
    Character* record = nullptr;
};

/// The character of exactly `code` in the slot chain that begins at `at`. Nothing in the walk
/// allocates, so each character on the way is reached once.
FoundChar FindInChain(MemHandle at, uint16_t code) {
    while (at) {
        Character* character = CharHandle(at).get();
        if (character->code == code) return {at, character};
        at = character->next;
    }
    return {};
}

}  // namespace

std::span<MemHandle> CharElements(CharHandle ch) {
    // The record and the handles after it are reached once.
    uint8_t* record = DerefHandle(ch.raw());
    const uint16_t count = reinterpret_cast<const Character*>(record)->elementCount;
    return {reinterpret_cast<MemHandle*>(record + kElementsOffset), count};
}

MemHandle CharElement(CharHandle ch, uint16_t index) {
    return reinterpret_cast<const MemHandle*>(DerefHandle(ch.raw()) + kElementsOffset)[index];
}

CharHandle NewChar(FontHandle font, uint16_t code) {
    OwnedHandle<Character> record(NewHandleClear(sizeof(Character)));
    // Nothing allocates until the character is linked, so the record is reached once.
    Character& fields = *record;
    fields.font = font;
    fields.code = code;
    fields.width = kNewCharWidth;
    fields.useCount = 1;
    fields.strokeWidth = kFontStrokeWidth;
    fields.unicode = CodeToUnicode(code, true, font);
    const CharHandle ch(record.raw());
    if (font) {
        LinkCharIntoFont(font, ch);
        ch->width = static_cast<int16_t>(font->ascent + font->descent);
    }
    return CharHandle(record.release());
}

void LinkCharIntoFont(FontHandle font, CharHandle ch) {
    const uint16_t code = ch->code;
    const uint16_t slot = SlotOf(code);
    if (slot == kGuidelineCode) {
        if (const MemHandle old = font->guidelineChar) UnlinkAndFreeChar(font, CharHandle(old));
        font->guidelineChar = ch.raw();
        return;
    }
    if (slot >= font->slotCount) GrowSlotTable(font, static_cast<uint16_t>(slot + 1));
    const MemHandle head = SlotHead(font, slot);
    if ((code & kBackgroundBit) && head) {
        // A background goes right after its foreground.
        ch->next = CharHandle(head)->next;
        CharHandle(head)->next = ch.raw();
        return;
    }
    ch->next = head;
    SetSlotHead(font, slot, ch.raw());
}

void UnlinkAndFreeChar(FontHandle font, CharHandle ch) {
    if (font) {
        const uint16_t slot = SlotOf(ch->code);
        if (slot == kGuidelineCode) {
            if (font->guidelineChar == ch.raw()) font->guidelineChar = {};
        } else if (slot < font->slotCount) {
            MemHandle at = SlotHead(font, slot);
            if (at == ch.raw()) {
                SetSlotHead(font, slot, ch->next);
            } else {
                while (at && CharHandle(at)->next != ch.raw()) at = CharHandle(at)->next;
                if (at) CharHandle(at)->next = ch->next;
            }
        }
    }
    while (ch->elementCount > 0) DeleteElement(ch, static_cast<uint16_t>(ch->elementCount - 1));
    FreeCharUndo(ch);
    DisposeHandle(ch.raw());
}

CharHandle NewSpaceChar(FontHandle font, uint16_t code) {
    const CharHandle ch = NewChar(font, code);
    try {
        const MemHandle path = AddNewElement(ch, ElementKind::OpenPath);
        PathPoint origin{};
        origin.type = PointType::Corner;
        InsertPoint(path, 0, &origin);
    } catch (...) {
        UnlinkAndFreeChar(font, ch);
        throw;
    }
    ch->width = static_cast<int16_t>((font->ascent + font->descent) >> 1);
    ch->flags.set(kChangedBits);
    return ch;
}

CharHandle GetCharByCode(FontHandle font, uint16_t code) {
    const uint16_t slot = SlotOf(code);
    if (slot == kGuidelineCode) {
        const CharHandle guideline(font->guidelineChar);
        if (guideline) ++guideline->useCount;
        return guideline;
    }
    // Nothing in the walk allocates, so the font and each character are reached once.
    const Font* record = font.get();
    if (slot >= record->slotCount) return {};
    const FoundChar found = FindInChain(Handle<MemHandle>(record->slots)[slot], code);
    if (!found.record) return {};
    ++found.record->useCount;
    return CharHandle(found.handle);
}

std::vector<CharHandle> CharsInCodeOrder(FontHandle font) {
    // Below the slot count a code is its own slot: the guideline's code lies above every slot.
    static_assert(kMaxSlotCount <= kGuidelineCode);
    const Font* record = font.get();
    const uint16_t count = record->slotCount;
    if (count == 0) return {};
    const MemHandle* heads = Handle<MemHandle>(record->slots).get();
    // The heads are copied before any character is reached, so that no pointer into the slot
    // table is kept across the walks of the chains.
    const std::vector<MemHandle> chains(heads, heads + count);
    std::vector<CharHandle> chars;
    chars.reserve(count);
    for (uint16_t code = 0; code < count; ++code) {
        if (const FoundChar found = FindInChain(chains[code], code); found.record)
            chars.emplace_back(found.handle);
    }
    return chars;
}

void ReleaseChar(FontHandle, CharHandle ch) { --ch->useCount; }

bool CharExists(FontHandle font, uint16_t code) { return static_cast<bool>(HeldChar(font, code)); }

bool IsCharModified(FontHandle font, uint16_t code) {
    const HeldChar ch(font, code);
    return ch && ch->flags.has(CharFlag::Modified);
}

int32_t GetCharUnicode(FontHandle font, uint16_t code) {
    const HeldChar ch(font, code);
    return ch ? ch->unicode : -1;
}

uint32_t GetCharBasepoint(CharHandle ch) { return ch ? ch->basepoint : 0; }

void SetCharBasepoint(CharHandle ch, uint32_t point) {
    if (ch) ch->basepoint = point;
}

void MarkCharChanged(CharHandle ch) {
    // Nothing allocates before the hints are dropped, so the records are reached once each.
    Character& record = *ch;
    record.flags.set(kChangedBits).clear(CharFlag::BoundsValid);
    const bool hintsByHand = record.flags.has(CharFlag::HintsByHand);
    if (const FontHandle font = record.font) {
        Font& fontRecord = *font;
        fontRecord.flags.set(FontFlag::Modified);
        if (record.code == kXHeightCode) fontRecord.xHeight = 0;
    }
    for (const MemHandle element : CharElements(ch)) InvalidatePathDirection(element);
    if (!hintsByHand) InvalidateCharHints(ch);
}

}  // namespace vm
