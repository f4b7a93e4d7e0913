// The ids of the outline window's Display Control dialog and of its controls.
#pragma once

#include "resources/dialogs/transform_dialog_ids.h"

namespace vm {

inline constexpr DialogTemplateId kDisplayControlDialog = 260;

namespace display_items {
// The drawing plane, one of three.
inline constexpr ControlId kDrawForeground = 10;
inline constexpr ControlId kDrawBackground = 11;
inline constexpr ControlId kDrawGuidelines = 12;
// The planes shown.
inline constexpr ControlId kShowForeground = 13;
inline constexpr ControlId kShowBackground = 14;
inline constexpr ControlId kShowGuidelines = 15;
// How points are marked, one of three.
inline constexpr ControlId kLargePoints = 16;
inline constexpr ControlId kSmallPoints = 17;
inline constexpr ControlId kNoPoints = 18;
inline constexpr ControlId kShowBcpLines = 19;
inline constexpr ControlId kShowAll = 20;
}  // namespace display_items

}  // namespace vm
