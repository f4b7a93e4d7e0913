/*
 * Steps the window to the code before or after that of the foreground, through the window's own
 * switch function, and does nothing without a foreground and a font.
 */
#include "outlinewin/edit/navigation_commands.h"

#include "fontdb/announcements.h"
#include "fontdb/limits.h"

namespace vm {

void NextCharCmd(EditTarget& target, const CharSwitcher& switchTo) {
    if (!target.foreground || !target.font) return;
    const uint16_t code = target.foreground->code;
    const auto next = static_cast<uint16_t>(code + 1);
    if (next >= kMaxSlotCount) return;
    // Read before the switch, which adds the slot: with 256 slots, code 255 counts as the last one
    // only beforehand.
    const bool lastSlot = code + 1 >= target.font->slotCount;
    switchTo(next);
    if (lastSlot) MarkFontChanged(target.font, FontChangeReason::Font);
}

void PreviousCharCmd(EditTarget& target, const CharSwitcher& switchTo) {
    if (!target.foreground || !target.font) return;
    const uint16_t code = target.foreground->code;
    if (code > 0 && code < target.font->slotCount) switchTo(static_cast<uint16_t>(code - 1));
}

}  // namespace vm
