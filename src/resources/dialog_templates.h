// The dialog templates of the editor, by id.
//
// A template names each control and its label and arranges them in rows, columns and groups;
// the desktop lays them out (see platform/dialog.h). Each dialog's template is a source file of
// its own in dialogs/, listed in dialog_templates.cpp.
#pragma once

#include <vector>

#include "platform/dialog.h"
#include "resources/dialog_buttons.h"

namespace vm {

/// The template with that id, or null.
const DialogTemplate* FindDialogTemplate(DialogTemplateId id);
/// The ids of every template, ascending.
std::vector<DialogTemplateId> DialogTemplateIds();

// The progress dialog of long operations.
inline constexpr DialogTemplateId kProgressDialog = 600;
inline constexpr ControlId kProgressBar = 1;
inline constexpr ControlId kProgressCancel = 2;

// Hinting Control: a font's zones and stems and the hinting options.
inline constexpr DialogTemplateId kHintingControlDialog = 430;
inline constexpr ControlId kHintOk = 1;
inline constexpr ControlId kHintCancel = 2;
inline constexpr ControlId kHintZonesField = 10;
inline constexpr ControlId kHintVStem1Field = 11;
inline constexpr ControlId kHintVStem2Field = 12;
inline constexpr ControlId kHintHStem1Field = 20;
inline constexpr ControlId kHintHStem2Field = 21;
inline constexpr ControlId kHintAutoBox = 22;
inline constexpr ControlId kHintManualPlaneBox = 30;
inline constexpr ControlId kHintDropHandEditedBox = 31;
inline constexpr ControlId kHintNormalizeBox = 32;
inline constexpr ControlId kHintRehintButton = 33;
inline constexpr ControlId kHintRecalcButton = 34;
inline constexpr ControlId kHintManualLabel = 35;
inline constexpr ControlId kHintAutoLabel = 36;

// Interpolate: the blend amount and how sources are made compatible.
inline constexpr DialogTemplateId kInterpolateDialog = 520;
inline constexpr ControlId kInterpolateOk = 1;
inline constexpr ControlId kInterpolateCancel = 2;
inline constexpr ControlId kInterpolateAmount = 10;
inline constexpr ControlId kInterpolateInsertPoints = 11;
inline constexpr ControlId kInterpolateCorrectDirection = 12;

// Interpolate Setup: the two master fonts.
inline constexpr DialogTemplateId kInterpolateSetupDialog = 530;
inline constexpr ControlId kInterpolateSetupOk = 1;
inline constexpr ControlId kInterpolateSetupCancel = 2;
inline constexpr ControlId kInterpolateSource1 = 10;
inline constexpr ControlId kInterpolateSource2 = 11;

// The Trace Tool dialog: how tightly traced curves follow the pixels.
inline constexpr DialogTemplateId kTraceToolDialog = 330;
inline constexpr ControlId kTraceTightButton = 101;
inline constexpr ControlId kTraceNormalButton = 102;
inline constexpr ControlId kTraceLooseButton = 103;

// The bitmap window's Display Control dialog: the outline and the metric lines.
inline constexpr DialogTemplateId kBitmapDisplayDialog = 380;
inline constexpr ControlId kBitmapDisplayBackground = 10;
inline constexpr ControlId kBitmapDisplayGuideline = 11;

// The metrics window's Display Control dialog: the guide and advance lines.
inline constexpr DialogTemplateId kMetricsDisplayDialog = 375;
inline constexpr ControlId kMetricsDisplayGuideline = 11;

// The Change Weight dialog.
inline constexpr DialogTemplateId kChangeWeightDialog = 540;
inline constexpr ControlId kWeightAmountField = 10;
inline constexpr ControlId kWeightCorrectDirectionBox = 11;
inline constexpr ControlId kWeightKeepHeightBox = 12;
inline constexpr ControlId kWeightKeepWidthBox = 13;

// The Expand Stroke dialog: the pen, then the caps and joins as picture buttons.
inline constexpr DialogTemplateId kExpandStrokeDialog = 550;
inline constexpr ControlId kNormalPenButton = 10;
inline constexpr ControlId kCalligraphicPenButton = 11;
inline constexpr ControlId kNormalPenWidthField = 12;
inline constexpr ControlId kCalligraphicPenWidthField = 13;
inline constexpr ControlId kCalligraphicPenAngleField = 14;
inline constexpr ControlId kButtCapButton = 20;
inline constexpr ControlId kRoundCapButton = 21;
inline constexpr ControlId kSquareCapButton = 22;
inline constexpr ControlId kMiterJoinButton = 23;
inline constexpr ControlId kRoundJoinButton = 24;
inline constexpr ControlId kBevelJoinButton = 25;

}  // namespace vm
