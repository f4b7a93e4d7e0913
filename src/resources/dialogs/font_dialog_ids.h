// The ids of the font window's dialogs and of their controls: Character Information, Font
// Attributes, More Font Attributes and Generate Fonts.
#pragma once

#include "resources/dialogs/transform_dialog_ids.h"

namespace vm {

// These ids are keys in the one map of templates, so each must differ from that of every other
// dialog, including the ones declared in other headers.
inline constexpr DialogTemplateId kFontAttributesDialog = 250;
inline constexpr DialogTemplateId kGenerateFontsDialog = 360;
inline constexpr DialogTemplateId kCharInfoDialog = 370;
inline constexpr DialogTemplateId kMoreFontAttributesDialog = 390;

namespace char_info_items {
// Control ids need to be unique only within their dialog, so the namespaces reuse the same
// numbers: 11 is the width here, the ascent in attribute_items and TrueType in generate_items. Ids
// 1 and 2 stay reserved for OK and Cancel in each dialog.
inline constexpr ControlId kName = 10;
inline constexpr ControlId kWidth = 11;
inline constexpr ControlId kUnicode = 12;
}  // namespace char_info_items

namespace attribute_items {
inline constexpr ControlId kFamilyName = 10;
inline constexpr ControlId kAscent = 11;
inline constexpr ControlId kDescent = 12;
inline constexpr ControlId kLeading = 13;
inline constexpr ControlId kItalicAngle = 14;
inline constexpr ControlId kUnderlinePosition = 15;
inline constexpr ControlId kUnderlineWidth = 16;
inline constexpr ControlId kNotice = 17;
// The weight has two controls, this drop-down list and the number field kWeight. The character set
// is paired the same way, with 26 for the list and 27 for the field.
inline constexpr ControlId kWeightName = 18;
inline constexpr ControlId kWeight = 19;
/// "Dontcare", "Roman", "Swiss", "Modern", "Script", "Decorative": 20 to 25.
inline constexpr ControlId kFirstFamily = 20;
// The template computes the ids between the two ends as kFirstFamily plus 1 to 4, so the range
// must stay six consecutive numbers, and no other control may take 21 to 24.
inline constexpr ControlId kLastFamily = 25;
inline constexpr ControlId kCharSetName = 26;
inline constexpr ControlId kCharSet = 27;
inline constexpr ControlId kItalic = 28;
inline constexpr ControlId kUnderline = 29;
inline constexpr ControlId kStrikeout = 30;
inline constexpr ControlId kFullName = 31;
inline constexpr ControlId kAutohint = 32;
inline constexpr ControlId kUseFlex = 33;
inline constexpr ControlId kFixedPitch = 34;
inline constexpr ControlId kMore = 35;
}  // namespace attribute_items

namespace more_items {
inline constexpr ControlId kStraightHints = 12;
inline constexpr ControlId kDiagonalHints = 13;
inline constexpr ControlId kConfineToEm = 15;
inline constexpr ControlId kDropoutNone = 16;
inline constexpr ControlId kDropoutStandard = 17;
inline constexpr ControlId kDropoutMore = 18;
inline constexpr ControlId kDefaults = 20;
inline constexpr ControlId kNameList = 21;
inline constexpr ControlId kNameValue = 22;
inline constexpr ControlId kOS2List = 23;
inline constexpr ControlId kOS2Value = 24;
inline constexpr ControlId kExtraList = 25;
inline constexpr ControlId kExtraValue = 26;
inline constexpr ControlId kFirstHelpLine = 27;
// Inclusive: the template makes one label for each id from kFirstHelpLine to here, so 27 to 30
// gives four help lines. Moving either end changes the number of lines.
inline constexpr ControlId kLastHelpLine = 30;
}  // namespace more_items

namespace generate_items {
inline constexpr ControlId kType1 = 10;
inline constexpr ControlId kTrueType = 11;
inline constexpr ControlId kEps = 12;
inline constexpr ControlId kFon = 13;
inline constexpr ControlId kSizes = 14;
inline constexpr ControlId kChangedChars = 15;
inline constexpr ControlId kSelectedChars = 16;
inline constexpr ControlId kAdjustBitmaps = 17;
inline constexpr ControlId kRegenerateBitmaps = 18;
inline constexpr ControlId kUniqueId = 19;
// The two Type 1 file forms. Their ids come last, but the template places them directly under the
// Type 1 box, since layout follows the template and not the numbers.
inline constexpr ControlId kWindowsForm = 20;
inline constexpr ControlId kUnixForm = 21;
}  // namespace generate_items

}  // namespace vm
