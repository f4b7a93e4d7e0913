// The functions that make each template; dialog_templates.cpp gathers them.
#pragma once

#include "platform/dialog.h"

namespace vm::resources {

/// A radio button showing the picture of that name (a stroke's cap or join, say).
DialogNode PictureChoice(ControlId id, const char* pictureName);

DialogTemplate HintingControlDialogTemplate();
DialogTemplate ProgressDialogTemplate();
DialogTemplate InterpolateDialogTemplate();
DialogTemplate InterpolateSetupDialogTemplate();
DialogTemplate ScaleDialogTemplate();
DialogTemplate FlipDialogTemplate();
DialogTemplate RotationDialogTemplate();
DialogTemplate SkewDialogTemplate();
DialogTemplate MovePointsDialogTemplate();
DialogTemplate WidthDialogTemplate();
DialogTemplate CharInfoDialogTemplate();
DialogTemplate FontAttributesDialogTemplate();
DialogTemplate MoreFontAttributesDialogTemplate();
DialogTemplate GenerateFontsDialogTemplate();
DialogTemplate TraceToolDialogTemplate();
DialogTemplate BitmapDisplayDialogTemplate();
DialogTemplate MetricsDisplayDialogTemplate();
DialogTemplate ChangeWeightDialogTemplate();
DialogTemplate ExpandStrokeDialogTemplate();
DialogTemplate LocationDialogTemplate();
DialogTemplate PictureLocationDialogTemplate();
DialogTemplate PointLocationDialogTemplate();
DialogTemplate CompositeInfoDialogTemplate();
DialogTemplate PrintSampleDialogTemplate();
DialogTemplate DisplayControlDialogTemplate();
DialogTemplate FreehandSetupDialogTemplate();

}  // namespace vm::resources
