/*
 * While help mode is on, consumes pointer moves, keys, typed characters and button presses, and
 * leaves other events to the window.
 */
#include "docwin/help_mode_filter.h"

#include "foundation/app_cursor.h"

namespace vm {
namespace {

constexpr uint8_t kEscapeCharacter = 27;

}  // namespace

bool HelpModeFilter(const WindowEvent& event) {
    if (!InHelpMode()) return false;
    if (std::holds_alternative<MouseMove>(event)) {
        SetAppCursor(CursorShape::Help);
        return true;
    }
    if (const auto* typed = std::get_if<CharTyped>(&event);
        typed != nullptr && typed->character == kEscapeCharacter) {
        // The mode has to end first; while it is on, SetAppCursor() would show the Help shape
        // instead of the stored one.
        LeaveHelpMode();
        SetAppCursor(CurrentCursorShape());
        return true;
    }
    return std::holds_alternative<KeyDown>(event) || std::holds_alternative<KeyUp>(event) ||
           std::holds_alternative<CharTyped>(event) || std::holds_alternative<MouseDown>(event);
}

}  // namespace vm
