// The ids of the transform dialogs and of their controls.
#pragma once

#include "platform/dialog.h"
#include "resources/dialog_buttons.h"

namespace vm {

// Numbers the six transform dialogs and the controls inside them. Each dialog has its own
// namespace because the same names recur with different values: kBasePoint is 101 in Scale, 102 in
// Flip and Rotation, and 103 in Skew. An id taken from the wrong namespace still compiles but may
// address another control, as 102 is kCentre in Scale.
inline constexpr DialogTemplateId kMovePointsDialog = 230;
inline constexpr DialogTemplateId kRotationDialog = 270;
inline constexpr DialogTemplateId kSkewDialog = 280;
inline constexpr DialogTemplateId kScaleDialog = 290;
inline constexpr DialogTemplateId kFlipDialog = 300;
inline constexpr DialogTemplateId kWidthDialog = 310;

namespace scale_items {
inline constexpr ControlId kBasePoint = 101;
inline constexpr ControlId kCentre = 102;
inline constexpr ControlId kUniform = 103;
inline constexpr ControlId kOther = 104;
// Belongs to kUniform, while the next two percentages belong to kOther.
inline constexpr ControlId kUniformPercent = 105;
inline constexpr ControlId kHorizontalPercent = 106;
inline constexpr ControlId kVerticalPercent = 107;
}  // namespace scale_items

namespace flip_items {
inline constexpr ControlId kBasePoint = 102;
inline constexpr ControlId kCentre = 103;
inline constexpr ControlId kHorizontal = 106;
inline constexpr ControlId kVertical = 107;
}  // namespace flip_items

namespace rotation_items {
inline constexpr ControlId kAngle = 101;
inline constexpr ControlId kBasePoint = 102;
inline constexpr ControlId kCentre = 103;
}  // namespace rotation_items

namespace skew_items {
inline constexpr ControlId kHorizontal = 101;
inline constexpr ControlId kVertical = 102;
inline constexpr ControlId kBasePoint = 103;
inline constexpr ControlId kCentre = 104;
}  // namespace skew_items

namespace move_items {
inline constexpr ControlId kAllPoints = 101;
inline constexpr ControlId kSelected = 102;
inline constexpr ControlId kHorizontal = 104;
inline constexpr ControlId kVertical = 105;
}  // namespace move_items

namespace width_items {
// Each radio button's field has the button's id plus three: 103 goes with 106, 104 with 107, and
// 105 with 108.
inline constexpr ControlId kSetTo = 103;
inline constexpr ControlId kChangeBy = 104;
inline constexpr ControlId kChangeTo = 105;
inline constexpr ControlId kSetValue = 106;
inline constexpr ControlId kChangeValue = 107;
inline constexpr ControlId kPercentValue = 108;
}  // namespace width_items

}  // namespace vm
