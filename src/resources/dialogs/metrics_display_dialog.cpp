// The metrics window's Display Control dialog: whether the guide lines and the advance lines
// are drawn over the line of text.
#include "resources/dialog_templates.h"
#include "resources/dialogs/template_sources.h"

namespace vm::resources {

DialogTemplate MetricsDisplayDialogTemplate() {
    return {kMetricsDisplayDialog, "Display Control",
            Column({
                Group("Visible planes:", {CheckBox(kMetricsDisplayGuideline, "&Guideline")}),
                Row({Stretch(), Button(kDialogOk, "&OK", ButtonRole::Default),
                     Button(kDialogCancel, "&Cancel", ButtonRole::Cancel)}),
            })};
}

}  // namespace vm::resources
