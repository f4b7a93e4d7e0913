// The progress dialog: a bar, how far it has come, and Cancel.
#include "resources/dialog_templates.h"
#include "resources/dialogs/template_sources.h"

namespace vm::resources {

/// The bar is wide enough to show progress in small steps.
constexpr int16_t kBarWidth = 40;

DialogTemplate ProgressDialogTemplate() {
    return {kProgressDialog, "Progress",
            Column({
                Frame(kProgressBar, kBarWidth, 1),
                Row({Label("0%"), Stretch(), Label("Percent complete"), Stretch(), Label("100%")}),
                Row({Stretch(), Button(kProgressCancel, "&Cancel", ButtonRole::Cancel), Stretch()}),
            })};
}

}  // namespace vm::resources
