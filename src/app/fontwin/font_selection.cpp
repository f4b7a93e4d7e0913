/*
 * Keeps the selection as one flag per slot plus a first and last code that bound the walk.
 * SetCodeSelected changes flags alone, so UpdateSelectionRange has to follow before HasSelection
 * or SelectionWalk can be relied on.
 */
#include "app/fontwin/font_selection.h"

#include "app/fontwin/font_window.h"

namespace vm {

void SetCodeSelected(FontHandle font, bool selected, uint16_t code) {
    if (code >= font->slotCount) return;
    if (TestSlotFlag(font, code, SlotFlag::Selected) == selected) return;
    SetSlotFlag(font, code, selected, SlotFlag::Selected);
    if (FontWindow* window = FontWindow::Of(font)) window->invalidateCell(code);
}

void SetAllSelected(FontHandle font, bool selected) {
    if (selected) {
        font->selFirst = 0;
        font->selLast = static_cast<uint16_t>(font->slotCount - 1);
    }
    for (uint16_t code = 0; code < font->slotCount; ++code) SetCodeSelected(font, selected, code);
}

void UpdateSelectionRange(FontHandle font) {
    font->selFirst = kNoSelection;
    font->selLast = kNoSelection;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        if (!TestSlotFlag(font, code, SlotFlag::Selected)) continue;
        if (font->selFirst == kNoSelection) font->selFirst = code;
        font->selLast = code;
    }
}

bool HasSelection(FontHandle font) { return font->selFirst != kNoSelection; }

// Starts one before the first code because next() advances before it tests; the signed 32-bit
// cursor lets a first code of 0 start at -1.
SelectionWalk::SelectionWalk(FontHandle font)
    : font_(font), cursor_(int32_t{font->selFirst} - 1), last_(font->selLast) {}

bool SelectionWalk::next(uint16_t& code) {
    if (font_->selFirst == kNoSelection) return false;
    const int32_t slots = font_->slotCount;
    // With only 5 and 9 selected, the cursor starts at 4, yields 5, skips 6 to 8, yields 9 and
    // ends at 10.
    while (++cursor_ < slots) {
        if (cursor_ > last_) return false;
        if (TestSlotFlag(font_, static_cast<uint16_t>(cursor_), SlotFlag::Selected)) {
            code = static_cast<uint16_t>(cursor_);
            return true;
        }
    }
    return false;
}

}  // namespace vm
