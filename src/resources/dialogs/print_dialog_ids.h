// The ids of the Print Sample dialog and of its controls.
#pragma once

#include "platform/dialog.h"

namespace vm {

// Gives the Print Sample dialog and its controls their numbers, which the template attaches to the
// nodes. Controls 3 to 25 are numbered without gaps, and the two bounds at the end mark the part
// of that run that depends on the kind of page. The sample type label and list, 4 and 5, fall
// below the range, as they serve every kind.
inline constexpr DialogTemplateId kPrintSampleDialog = 590;

namespace print_items {
inline constexpr ControlId kChangeFile = 3;
inline constexpr ControlId kSampleTypeLabel = 4;
inline constexpr ControlId kSampleType = 5;
inline constexpr ControlId kFileNameLabel = 6;
inline constexpr ControlId kCharactersLabel = 7;
inline constexpr ControlId kAllCharacters = 8;
inline constexpr ControlId kSelectedCharacters = 9;
inline constexpr ControlId kKeyFormatLabel = 10;
inline constexpr ControlId kDecimal = 11;
inline constexpr ControlId kOctal = 12;
inline constexpr ControlId kHex = 13;
inline constexpr ControlId kFullPage = 14;
inline constexpr ControlId kAssortedSizes = 15;
inline constexpr ControlId kShowPoints = 16;
inline constexpr ControlId kShowPointsAndCoordinates = 17;
inline constexpr ControlId kDefaultSample = 18;
inline constexpr ControlId kSelectedSample = 19;
inline constexpr ControlId kTypedSample = 20;
inline constexpr ControlId kSampleText = 21;
inline constexpr ControlId kPointSizeLabel = 22;
inline constexpr ControlId kPointSize = 23;
inline constexpr ControlId kFileName = 24;
inline constexpr ControlId kPostScriptWarning = 25;
/// The controls that only some kinds of page show.
inline constexpr ControlId kFirstKindItem = 6;
// Inclusive, and equal to the highest id above. A new kind-dependent control numbered 26 would
// fall outside the range unless this is raised with it.
inline constexpr ControlId kLastKindItem = 25;
}  // namespace print_items

}  // namespace vm
