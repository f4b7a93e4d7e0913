// The functions that make each template; dialog_templates.cpp gathers them.
#pragma once

#include "platform/dialog.h"

namespace vm::resources {

DialogTemplate ProgressDialogTemplate();
DialogTemplate TraceToolDialogTemplate();
DialogTemplate ChangeWeightDialogTemplate();
DialogTemplate ExpandStrokeDialogTemplate();

}  // namespace vm::resources
