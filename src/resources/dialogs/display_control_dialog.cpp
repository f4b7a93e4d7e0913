// The outline window's Display Control dialog: the plane drawn on, the planes shown and how
// points are marked.
#include "resources/dialogs/display_control_dialog_ids.h"
#include "resources/dialogs/template_sources.h"

namespace vm::resources {

// Three columns side by side: what is drawn on and how points look, what is visible, and the
// closing buttons. The template holds only ids, labels and arrangement; it says nothing about
// which boxes start checked.
DialogTemplate DisplayControlDialogTemplate() {
    using namespace display_items;
    // The drawing plane and the point display are separate sets of radio buttons, ids 10 to 12 and
    // 16 to 18. The visible planes are independent check boxes, 13 to 15, and "All" beside them is
    // a push button, with no checked state of its own.
    return {kDisplayControlDialog, "Display Control",
            Row({Column({Group("Drawing plane:", {RadioButton(kDrawForeground, "&Foreground"),
                                                  RadioButton(kDrawBackground, "&Background"),
                                                  RadioButton(kDrawGuidelines, "&Guideline")}),
                         Group("Point display:", {RadioButton(kLargePoints, "&Large"),
                                                  RadioButton(kSmallPoints, "&Small"),
                                                  RadioButton(kNoPoints, "&None")})}),
                 Column({Group("Visible planes:",
                               {CheckBox(kShowForeground, "F&oreground"),
                                CheckBox(kShowBackground, "Bac&kground"),
                                CheckBox(kShowGuidelines, "G&uideline"), Button(kShowAll, "&All")}),
                         CheckBox(kShowBcpLines, "Show BCP &lines"), Stretch()}),
                 Column({Button(kDialogOk, "&OK", ButtonRole::Default),
                         Button(kDialogCancel, "&Cancel", ButtonRole::Cancel), Stretch()})})};
}

}  // namespace vm::resources
