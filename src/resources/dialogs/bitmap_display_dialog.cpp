// The bitmap window's Display Control dialog: whether the outline and the metric lines are
// shown over the pixels.
#include "resources/dialog_templates.h"
#include "resources/dialogs/template_sources.h"

namespace vm::resources {

DialogTemplate BitmapDisplayDialogTemplate() {
    return {kBitmapDisplayDialog, "Display Control",
            Column({
                Group("Visible planes:", {CheckBox(kBitmapDisplayBackground, "&Background"),
                                          CheckBox(kBitmapDisplayGuideline, "&Guideline")}),
                Row({Stretch(), Button(kDialogOk, "&OK", ButtonRole::Default),
                     Button(kDialogCancel, "&Cancel", ButtonRole::Cancel)}),
            })};
}

}  // namespace vm::resources
