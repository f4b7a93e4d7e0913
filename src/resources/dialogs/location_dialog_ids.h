// The ids of the outline window's information dialogs and of their controls: Location, Picture
// Location, Point Location and Composite Information.
#pragma once

#include "resources/dialogs/transform_dialog_ids.h"

namespace vm {

// Numbers four dialogs and their controls, so that templates and the code that uses them can agree
// on ids. Control numbers begin afresh in each namespace: 10 is a horizontal field, a top field or
// a Prev button, so a control id means something only together with its dialog. The dialog ids
// have the same type as those in the included transform header, which already uses 230, 270, 280,
// 290, 300 and 310.
inline constexpr DialogTemplateId kLocationDialog = 240;
inline constexpr DialogTemplateId kPictureLocationDialog = 320;
inline constexpr DialogTemplateId kPointLocationDialog = 340;
inline constexpr DialogTemplateId kCompositeInfoDialog = 350;

namespace location_items {
inline constexpr ControlId kHorizontal = 10;
inline constexpr ControlId kVertical = 11;
}  // namespace location_items

namespace picture_location_items {
inline constexpr ControlId kTop = 10;
inline constexpr ControlId kLeft = 11;
inline constexpr ControlId kBottom = 12;
inline constexpr ControlId kRight = 13;
}  // namespace picture_location_items

namespace point_location_items {
inline constexpr ControlId kPrev = 10;
inline constexpr ControlId kNext = 11;
// This and kPathNumber belong to labels, not edit fields; they need ids because their text is
// replaced after the template is made.
inline constexpr ControlId kPointNumber = 12;
inline constexpr ControlId kPathNumber = 13;
inline constexpr ControlId kPointX = 14;
inline constexpr ControlId kPointY = 15;
inline constexpr ControlId kInX = 16;
inline constexpr ControlId kInY = 17;
inline constexpr ControlId kOutX = 18;
inline constexpr ControlId kOutY = 19;
inline constexpr ControlId kOrigin = 20;
inline constexpr ControlId kInOnPoint = 21;
inline constexpr ControlId kOutOnPoint = 22;
}  // namespace point_location_items

namespace composite_items {
inline constexpr ControlId kGlyphName = 11;
inline constexpr ControlId kCode = 12;
inline constexpr ControlId kHorizontal = 13;
inline constexpr ControlId kVertical = 14;
}  // namespace composite_items

}  // namespace vm
