// View > Next char and Previous char: the window moves on to the neighbouring code.
#pragma once

#include <cstdint>
#include <functional>

#include "outlinewin/edit/edit_target.h"

namespace vm {

/// Shows another code in the same window (the window's own switch of character).
using CharSwitcher = std::function<void(uint16_t code)>;

/// The next code. On the font's last slot the window goes on all the same: the new code's
/// characters are made, which grows the font by a slot, and the font is marked changed. Nothing
/// beyond the last code a font can have.
void NextCharCmd(EditTarget& target, const CharSwitcher& switchTo);
/// The previous code, when there is one.
void PreviousCharCmd(EditTarget& target, const CharSwitcher& switchTo);

}  // namespace vm
