/*
 * Remembers the requested shape apart from the one shown, so a request made during help mode still
 * updates g_current.
 */
#include "foundation/app_cursor.h"

#include "platform/host.h"

namespace vm {
namespace {

CursorShape g_current = CursorShape::Arrow;
bool g_helpMode = false;

void Show(CursorShape shape) { CurrentHost().setCursor(shape); }

}  // namespace

CursorShape SetAppCursor(CursorShape shape) {
    // Remembering Help would lose the shape to return to.
    if (shape != CursorShape::Help) g_current = shape;
    Show(g_helpMode ? CursorShape::Help : shape);
    return shape;
}

CursorShape CurrentCursorShape() { return g_current; }

bool InHelpMode() { return g_helpMode; }

void EnterHelpMode() {
    g_helpMode = true;
    Show(CursorShape::Help);
}

void LeaveHelpMode() { g_helpMode = false; }

}  // namespace vm
