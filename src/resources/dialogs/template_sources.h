// The functions that make each template; dialog_templates.cpp gathers them.
#pragma once

#include "platform/dialog.h"

namespace vm::resources {

DialogTemplate HintingControlDialogTemplate();
DialogTemplate ProgressDialogTemplate();
DialogTemplate InterpolateDialogTemplate();
DialogTemplate InterpolateSetupDialogTemplate();

}  // namespace vm::resources
