// The Hinting Control dialog: a font's alignment zones and standard stems, whether it is hinted
// automatically, and the hinting options of the editor.
#include "resources/dialog_templates.h"
#include "resources/dialogs/template_sources.h"

namespace vm::resources {

/// Room for eight zone values of up to four characters with their separators.
constexpr int16_t kZoneFieldWidth = 48;
constexpr int16_t kStemFieldWidth = 6;

DialogTemplate HintingControlDialogTemplate() {
    return {
        kHintingControlDialog, "Hinting Control",
        Column({
            Row({Label("Vertical alignment zones:"), Edit(kHintZonesField, kZoneFieldWidth)}),
            Row({Label("Vertical stems:"), Edit(kHintVStem1Field, kStemFieldWidth),
                 Edit(kHintVStem2Field, kStemFieldWidth), Stretch(), Label("Horizontal stems:"),
                 Edit(kHintHStem1Field, kStemFieldWidth), Edit(kHintHStem2Field, kStemFieldWidth)}),
            CheckBox(kHintAutoBox, "Automatic bitmap and outline hinting enabled for this font"),
            CheckBox(kHintManualPlaneBox, "Enable manual hint editing plane"),
            CheckBox(kHintDropHandEditedBox, "Rehint should delete all manually edited hints"),
            CheckBox(kHintNormalizeBox, "Rehint should perform stem width normalization"),
            Row({Button(kHintRehintButton, "Rehint"), Button(kHintRecalcButton, "Recalc"),
                 Label("Auto", kHintAutoLabel), Label("Manual", kHintManualLabel), Stretch(),
                 Button(kHintOk, "&OK", ButtonRole::Default),
                 Button(kHintCancel, "&Cancel", ButtonRole::Cancel)}),
        })};
}

}  // namespace vm::resources
