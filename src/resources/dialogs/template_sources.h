// The functions that make each template; dialog_templates.cpp gathers them.
#pragma once

#include "platform/dialog.h"

namespace vm::resources {

DialogTemplate ProgressDialogTemplate();

}  // namespace vm::resources
