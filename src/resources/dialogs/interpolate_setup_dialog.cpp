// The Interpolate Setup dialog: which two open fonts are the masters of a font.
#include "resources/dialog_templates.h"
#include "resources/dialogs/template_sources.h"

namespace vm::resources {

/// Room for a font's full name as the list shows it.
constexpr int16_t kFontListWidth = 32;

DialogTemplate InterpolateSetupDialogTemplate() {
    return {kInterpolateSetupDialog, "Interpolate Setup",
            Column({
                Row({Label("Source 1 font:"), DropDownList(kInterpolateSource1, kFontListWidth)}),
                Row({Label("Source 2 font:"), DropDownList(kInterpolateSource2, kFontListWidth)}),
                Row({Stretch(), Button(kInterpolateSetupOk, "&OK", ButtonRole::Default),
                     Button(kInterpolateSetupCancel, "&Cancel", ButtonRole::Cancel)}),
            })};
}

}  // namespace vm::resources
