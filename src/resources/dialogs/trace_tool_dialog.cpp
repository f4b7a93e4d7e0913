// The Trace Tool dialog: how tightly the traced curves follow the pixels.
#include "resources/dialog_templates.h"
#include "resources/dialogs/template_sources.h"

namespace vm::resources {

DialogTemplate TraceToolDialogTemplate() {
    return {kTraceToolDialog, "Trace Tool",
            Column({
                Group("Curve fit:", {RadioButton(kTraceTightButton, "&Tight"),
                                     RadioButton(kTraceNormalButton, "&Normal"),
                                     RadioButton(kTraceLooseButton, "&Loose")}),
                Row({Stretch(), Button(kDialogOk, "&OK", ButtonRole::Default),
                     Button(kDialogCancel, "&Cancel", ButtonRole::Cancel)}),
            })};
}

}  // namespace vm::resources
