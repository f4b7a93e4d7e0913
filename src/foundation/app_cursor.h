// The cursor of the whole editor, and context-help mode, which overrides it.
//
// Windows and long operations choose a cursor by its shape; while help mode is on every cursor
// is the help cursor, and the shape asked for last comes back when the mode ends. The cursor is
// shown through the installed host.
#pragma once

#include "platform/cursor_shape.h"

namespace vm {

/// Shows `shape`, or the help cursor while help mode is on, and returns `shape`. The shape is
/// remembered unless it is the help cursor itself.
CursorShape SetAppCursor(CursorShape shape);
/// The shape asked for last, other than the help cursor.
CursorShape CurrentCursorShape();

bool InHelpMode();
/// Turns help mode on and shows the help cursor.
void EnterHelpMode();
/// Turns help mode off; the cursor is left as it is.
void LeaveHelpMode();

}  // namespace vm
