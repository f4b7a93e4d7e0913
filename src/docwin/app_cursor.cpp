/*
 * Keeps the pointer shape last asked for beside a help mode flag that overrides what is shown, and
 * sends the outcome to an installed output.
 */
#include "docwin/app_cursor.h"

namespace vm {
namespace {

std::function<void(CursorShape)> g_output;
CursorShape g_current = CursorShape::Arrow;
bool g_helpMode = false;

void Show(CursorShape shape) {
    if (g_output) g_output(shape);
}

}  // namespace

void SetCursorOutput(std::function<void(CursorShape)> output) { g_output = std::move(output); }

CursorShape SetAppCursor(CursorShape shape) {
    // Help is not stored, so the shape to return to after help mode survives.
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

// Shows nothing itself; the caller sets the cursor again afterwards.
void LeaveHelpMode() { g_helpMode = false; }

}  // namespace vm
