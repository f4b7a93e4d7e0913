// Copy, Cut, Paste and Delete of the font window's selected characters, through the private
// clipboard block.
//
// Copy stamps each record with the em of the font it came from, so that a paste into a font of
// another em rescales it. The block carries no codes: a paste gives its characters to the
// selected codes in order.
// The record headers and the drawing layer both name a FillRule; this header sees the records
// through the geometry's names, so it comes before either.
#include "fontdb/geometry/db_records.h"

#include "app/fontwin/font_clipboard.h"

#include <vector>

#include "app/fontwin/font_selection.h"
#include "app/fontwin/screen_strike.h"
#include "docwin/char_clipboard.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/encoding.h"
#include "fontdb/hint_table.h"
#include "fontdb/parts.h"
#include "fontdb/serialized_char.h"
#include "fontdb/undo.h"
#include "foundation/bytes.h"
#include "foundation/failure.h"
#include "foundation/progress.h"
#include "platform/key_state.h"

namespace vm {
namespace {

/// Where a record keeps the em of the font it was copied from.
constexpr size_t kRecordEmOffset = 12;
constexpr uint16_t kPasteChangeFlags = 3;  // outline and advance width
constexpr uint16_t kClearChangeFlags = 1;  // outline

/// The character of a code, made empty in the font when the slot has none.
CharHandle CharOrNew(FontHandle font, uint16_t code) {
    if (const CharHandle ch = GetCharByCode(font, code)) return ch;
    return NewChar(font, code);
}

void StampSourceEm(std::vector<uint8_t>& record, int16_t em) {
    const auto bits = static_cast<uint16_t>(em);
    record[kRecordEmOffset] = static_cast<uint8_t>(bits & 0xFF);
    record[kRecordEmOffset + 1] = static_cast<uint8_t>(bits >> 8);
}

/// Empties one plane when it exists: its elements, its undo history and its stored hints go,
/// and every window hears of it. The record itself stays, empty.
void ClearPlane(FontHandle font, uint16_t code) {
    const HeldChar held(font, code);
    if (!held) return;
    const CharHandle ch = held.get();
    while (ch->elementCount > 0) DeleteElement(ch, 0);
    FreeCharUndo(ch);
    DeleteCharHints(font, ch);
    ApplyCharChange(ch, kClearChangeFlags);
}

/// Takes over the pasted record into the character that the slot holds already: the windows
/// that show it show the pasted character. The pasted record's elements move; it is freed.
void CopyOver(CharHandle target, CharHandle pasted) {
    const Character kept = *target;
    const uint32_t size = GetHandleSize(pasted.raw());
    SetHandleSize(target.raw(), size);
    std::copy_n(DerefHandle(pasted.raw()), size, DerefHandle(target.raw()));
    Character& c = *target;
    c.next = kept.next;
    c.font = kept.font;
    c.code = kept.code;
    c.useCount = kept.useCount;
    c.unicode = kept.unicode;
    c.undo = {};
    pasted->elementCount = 0;
    UnlinkAndFreeChar({}, pasted);
}

}  // namespace

void ClearCharPlanes(FontHandle font, uint16_t code) {
    if ((code & kBackgroundBit) == 0) ClearPlane(font, code | kBackgroundBit);
    ClearPlane(font, code);
}

std::vector<uint16_t> CopySelection(FontHandle font) {
    if (!HasSelection(font)) return {};
    std::vector<uint16_t> copied;
    try {
        ByteWriter block;
        block.u16(0);
        SelectionWalk walk(font);
        for (uint16_t code = 0; walk.next(code);) {
            const CharHandle ch = CharOrNew(font, code);
            std::vector<uint8_t> record;
            try {
                record = SerializeChar(ch);
            } catch (...) {
                ReleaseChar(font, ch);
                throw;
            }
            ReleaseChar(font, ch);
            // The record, not the live character, carries the em it comes from.
            StampSourceEm(record, font->em);
            block.append(record);
            copied.push_back(code);
            if (PollKeyboardForCancel()) break;
        }
        std::vector<uint8_t> bytes = block.take();
        const auto count = static_cast<uint16_t>(copied.size());
        bytes[0] = static_cast<uint8_t>(count & 0xFF);
        bytes[1] = static_cast<uint8_t>(count >> 8);
        if (!PutCharBlockOnClipboard(bytes)) Failure(Message::OutOfSystemResources);
    } catch (...) {
        if (CurrentFailure().code() == Message::Silent) throw;
        Failure(Message::CannotCopyCharacter);
    }
    return copied;
}

void DeleteCodes(FontHandle font, const std::vector<uint16_t>& codes) {
    for (const uint16_t code : codes) {
        ClearCharPlanes(font, code);
        MarkFontModified(font);
        if (PollKeyboardForCancel()) break;
    }
}

void DeleteSelection(FontHandle font) {
    if (!HasSelection(font)) return;
    std::vector<uint16_t> codes;
    SelectionWalk walk(font);
    for (uint16_t code = 0; walk.next(code);) codes.push_back(code);
    DeleteCodes(font, codes);
}

void CutSelection(FontHandle font) {
    // Only what reached the clipboard is deleted: a copy cut short by Escape deletes as much.
    const std::vector<uint16_t> copied = CopySelection(font);
    DeleteCodes(font, copied);
}

void PasteIntoSelection(FontHandle font) {
    if (!HasSelection(font)) return;
    std::optional<std::vector<uint8_t>> block = CharBlockFromClipboard();
    if (!block) return;
    std::vector<CharHandle> pasted;
    try {
        pasted = ReadClipboardBlock(font, *block);
    } catch (...) {
        if (CurrentFailure().code() == Message::Silent) throw;
        Failure(Message::CannotPasteCharacter);
    }
    size_t next = 0;
    try {
        const bool background = IsKeyHeld(Key::Alt);
        SelectionWalk walk(font);
        for (uint16_t code = 0; next < pasted.size() && walk.next(code);) {
            const uint16_t target = background ? (code | kBackgroundBit) : code;
            const CharHandle ch = pasted[next];
            CheckPartNesting(ch, target, 0);
            ClearCharPlanes(font, target);
            CharHandle placed;
            if (const CharHandle existing = GetCharByCode(font, target)) {
                try {
                    CopyOver(existing, ch);
                } catch (...) {
                    ReleaseChar(font, existing);
                    throw;
                }
                placed = existing;
            } else {
                ch->code = target;
                ch->useCount = 0;
                ch->unicode = CodeToUnicode(target, true, font);
                LinkCharIntoFont(font, ch);
                placed = GetCharByCode(font, target);
            }
            ++next;  // the font owns the pasted record now
            ApplyCharChange(placed, kPasteChangeFlags);
            ReleaseChar(font, placed);
            if (PollKeyboardForCancel()) break;
        }
    } catch (...) {
        for (size_t i = next; i < pasted.size(); ++i) UnlinkAndFreeChar({}, pasted[i]);
        MarkFontModified(font);
        if (CurrentFailure().code() == Message::Silent) throw;
        Failure(Message::CannotPasteCharacter);
    }
    for (size_t i = next; i < pasted.size(); ++i) UnlinkAndFreeChar({}, pasted[i]);
    MarkFontModified(font);
}

void MarkFontModified(FontHandle font) { font->flags.set(FontFlag::Modified); }

}  // namespace vm
