// The Change Weight dialog: the amount and the options of a weight change.
#pragma once

#include "foundation/fixed.h"
#include "outline/expand_stroke.h"

namespace vm {

/// Runs the dialog on the caller's amount (the OffsetBy preference, font units). OK writes the
/// amount and the options back and returns the stroke flags of the change; Cancel, or OK with an
/// amount of 0, returns no flags (and Cancel changes nothing).
ExpandFlags ChangeWeightDialog(Fixed& amount);

/// The range of the amount, in font units.
inline constexpr Fixed kMaxWeightChange = Fixed::FromInt(8000);

}  // namespace vm
