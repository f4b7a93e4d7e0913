// The dialog templates of the editor, by id.
//
// A template names each control and its label and arranges them in rows, columns and groups;
// the desktop lays them out (see platform/dialog.h). Each dialog's template is a source file of
// its own in dialogs/, listed in dialog_templates.cpp.
#pragma once

#include <vector>

#include "platform/dialog.h"

namespace vm {

/// The template with that id, or null.
const DialogTemplate* FindDialogTemplate(DialogTemplateId id);
/// The ids of every template, ascending.
std::vector<DialogTemplateId> DialogTemplateIds();

// The progress dialog of long operations.
inline constexpr DialogTemplateId kProgressDialog = 600;
inline constexpr ControlId kProgressBar = 1;
inline constexpr ControlId kProgressCancel = 2;

// The Trace Tool dialog: how tightly traced curves follow the pixels.
inline constexpr DialogTemplateId kTraceToolDialog = 330;
inline constexpr ControlId kTraceTightButton = 101;
inline constexpr ControlId kTraceNormalButton = 102;
inline constexpr ControlId kTraceLooseButton = 103;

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

// The buttons that end a dialog.
inline constexpr ControlId kDialogOk = 1;
inline constexpr ControlId kDialogCancel = 2;

}  // namespace vm
