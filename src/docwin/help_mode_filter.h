// The first step of every document window's event handling while context-help mode is on: the
// window's own keys and clicks are swallowed so that nothing is edited, and Escape ends the
// mode.
#pragma once

#include "platform/events.h"

namespace vm {

/// True when the event was consumed by help mode; false when the window handles it itself
/// (always, while the mode is off).
bool HelpModeFilter(const WindowEvent& event);

}  // namespace vm
