// The buttons that end a dialog, the same ids in every dialog template.
#pragma once

#include "platform/dialog.h"

namespace vm {

inline constexpr ControlId kDialogOk = 1;
inline constexpr ControlId kDialogCancel = 2;

}  // namespace vm
