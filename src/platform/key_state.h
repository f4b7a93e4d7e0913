// Which keys are held down, as the editor itself has seen them.
//
// The desktop's own idea of held keys is not to be trusted for Space and the modifiers (it may
// miss a release that happened while another program had the focus), so the backend reports
// every key event here. Auto-repeat changes nothing, and everything is let go when the editor
// stops being the active program.
#pragma once

#include "platform/events.h"

namespace vm {

/// Whether Shift, Ctrl, Alt, Space, Escape, Left or Right is down now. Other keys are never
/// tracked.
bool IsKeyHeld(Key key);

/// The modifier keys held now, as IsKeyHeld sees them.
Modifiers HeldModifiers();

/// The backend reports each key event that reaches the editor.
void NoteKeyEvent(Key key, bool down, bool repeat);

/// Lets go of every key; on deactivation.
void ReleaseHeldKeys();

}  // namespace vm
