// The ids of the freehand tool's setup dialog and of its controls. The cap and join buttons
// are the Expand Stroke dialog's, with the same ids.
#pragma once

#include "resources/dialog_templates.h"

namespace vm {

inline constexpr DialogTemplateId kFreehandSetupDialog = 560;

namespace freehand_items {
inline constexpr ControlId kTightFitBox = 10;
inline constexpr ControlId kPressureBox = 11;
inline constexpr ControlId kCalligraphicBox = 12;
inline constexpr ControlId kMinWidthField = 13;
inline constexpr ControlId kMaxWidthField = 14;
inline constexpr ControlId kPenWidthField = 15;
inline constexpr ControlId kPenAngleField = 16;
}  // namespace freehand_items

}  // namespace vm
