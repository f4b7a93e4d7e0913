// The Print Sample dialog: the kind of page, and the choices of that kind. Only the controls of
// the chosen kind show; the others are hidden.
#include "resources/dialog_templates.h"
#include "resources/dialogs/print_dialog_ids.h"
#include "resources/dialogs/template_sources.h"

namespace vm::resources {

using namespace print_items;

// Describes a single template that holds the controls for every kind of page at once, stacked in
// one column. Nothing here shows or hides a control, so a fresh template contains them all.
// Captions such as "Key format:" carry ids of their own, which lets them be addressed along with
// the buttons they describe.
constexpr int16_t kTypeListWidth = 20;
constexpr int16_t kSampleTextWidth = 40;
// A height in lines of text, unlike the widths around it.
constexpr int16_t kSampleTextLines = 3;
constexpr int16_t kPointSizeWidth = 6;

DialogTemplate PrintSampleDialogTemplate() {
    // Two radio buttons read "Selected characters": kSelectedSample (19) stands with the sample
    // text choices, kSelectedCharacters (9) next to "All characters". Only the id tells them
    // apart. The rows follow the layout, not the numeric order of the ids, so moving a row needs
    // no renumbering.
    return {kPrintSampleDialog, "Print Sample",
            Column({
                Row({Label("Sample &type:", kSampleTypeLabel),
                     DropDownList(kSampleType, kTypeListWidth), Stretch()}),
                Column({RadioButton(kDefaultSample, "&Default sample"),
                        RadioButton(kSelectedSample, "&Selected characters"),
                        RadioButton(kTypedSample, "&Custom text")}),
                MultiLineEdit(kSampleText, kSampleTextWidth, kSampleTextLines),
                Row({Label("&Point size:", kPointSizeLabel), Edit(kPointSize, kPointSizeWidth),
                     Stretch()}),
                Row({Label("File name:", kFileNameLabel), Label("None", kFileName), Stretch(),
                     Button(kChangeFile, "C&hange...")}),
                Label("WARNING: This option can only be used with PostScript printers.",
                      kPostScriptWarning),
                Row({Label("Characters:", kCharactersLabel),
                     RadioButton(kAllCharacters, "&All characters"),
                     RadioButton(kSelectedCharacters, "&Selected characters"), Stretch()}),
                Row({Label("Key format:", kKeyFormatLabel), RadioButton(kDecimal, "&Decimal"),
                     RadioButton(kOctal, "Octa&l"), RadioButton(kHex, "&Hex"), Stretch()}),
                Column({RadioButton(kFullPage, "&Full page"),
                        RadioButton(kAssortedSizes, "&Assorted sizes"),
                        RadioButton(kShowPoints, "&Show points"),
                        RadioButton(kShowPointsAndCoordinates, "S&how points and coordinates")}),
                Row({Stretch(), Button(kDialogOk, "OK", ButtonRole::Default),
                     Button(kDialogCancel, "Cancel", ButtonRole::Cancel)}),
            })};
}

}  // namespace vm::resources
