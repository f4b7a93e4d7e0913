// The item table of one of this layer's dialogs, begun with OK and Cancel and ended on every
// way out.
#pragma once

#include "foundation/dialog/dialog_engine.h"
#include "resources/dialog_templates.h"

namespace vm {

class DialogItemsScope {
public:
    DialogItemsScope() { BeginDialogItems(kDialogOk, kDialogCancel); }
    ~DialogItemsScope() { EndDialogItems(); }
    DialogItemsScope(const DialogItemsScope&) = delete;
    DialogItemsScope& operator=(const DialogItemsScope&) = delete;
};

}  // namespace vm
