// The dialog engine: every modal dialog of the editor (About aside) runs from a table of items.
//
// The caller describes the fields, runs the dialog from its template and reads the results:
//
//     BeginDialogItems(kOkButton, kCancelButton);
//     AddDialogIntItem(kWidthField, width, 0, 8000);
//     AddDialogItem(kFlexBox, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue,
//                   CheckBoxValue(useFlex));
//     const bool ok = RunDialog(kWidthDialog);
//     if (ok) width = GetDialogItemValue(kWidthField);
//     EndDialogItems();
//
// The engine fills the controls when the dialog opens, passes the user's doings to the item
// callbacks, and on OK reads and checks every field; a field that fails shows its message and
// keeps the dialog open. A failure in a callback closes the dialog as if cancelled, silently.
// A dialog opened from a callback of another is wrapped in a NestedDialogItems.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/dialog/dialog_item.h"
#include "platform/dialog.h"
#include "resources/dialog_buttons.h"

namespace vm {

/// Empties the item table and names the buttons that end the dialog.
void BeginDialogItems(ControlId okId, ControlId cancelId);

/// Adds a number item. For the number fields the range is kept only with HasRange; for a radio
/// group `minimum` and `maximum` are its first and last button and `value` the checked index.
void AddDialogItem(ControlId id, DialogItemKind kind, Flags<DialogItemFlag> flags,
                   int32_t value = 0, int32_t minimum = 0, int32_t maximum = 0,
                   DialogCallback callback = {});
/// Adds a text field or combo box that opens with `text` (cut to the item's room).
void AddDialogItem(ControlId id, DialogItemKind kind, Flags<DialogItemFlag> flags,
                   std::string_view text, DialogCallback callback = {});
/// Adds a radio group that records its checked index in the caller's `group`, which must live
/// until the dialog has ended.
void AddDialogItem(RadioGroup& group, Flags<DialogItemFlag> flags, DialogCallback callback = {});
/// Adds an owner-drawn control.
void AddDialogOwnerDrawn(ControlId id, Flags<DialogItemFlag> flags, OwnerDrawCallback callback);

// The usual items.
void AddDialogIntItem(ControlId id, int32_t value, int32_t minimum, int32_t maximum,
                      DialogCallback callback = {});
void AddDialogTextItem(ControlId id, std::string_view text, DialogCallback callback = {});
void AddDialogStaticText(ControlId id, DialogCallback callback);
void AddDialogRadioGroup(ControlId firstId, ControlId lastId, int32_t selectedIndex,
                         DialogCallback callback = {});
void AddDialogButton(ControlId id, DialogCallback callback);
void AddDialogListItem(ControlId id, DialogCallback callback);

/// The edit field that has the focus, with its whole text selected, when the dialog opens.
void SetDialogFocusItem(ControlId id);

/// Runs the dialog modally; true for OK, false for Cancel (and after a failure inside it).
/// Failure OutOfSystemResources when the dialog cannot be made.
bool RunDialog(DialogTemplateId templateId, DialogValidation validation = {});
bool RunDialog(const DialogTemplate& dialog, DialogValidation validation = {});

/// Reads one item from its control as OK does, into `value`; false (with the field's message
/// shown) when the field is not valid. A callback may use it to look at a field before OK.
bool ReadDialogItem(DialogWindow& dialog, ControlId id, int32_t& value);

/// The value of the first item with that id; 0 when there is none.
int32_t GetDialogItemValue(ControlId id);
/// The item's text, cut (in the table too) to fit a buffer of `bufferSize` with its end; empty
/// when there is no such item.
std::string GetDialogItemText(ControlId id, size_t bufferSize = kDialogItemTextSize);
/// Puts the text into the item and into its control.
void SetDialogItemText(DialogWindow& dialog, ControlId id, std::string_view text);

/// Shows and enables, or hides and disables, a control of the open dialog.
void ShowDialogItem(ControlId id, bool show);
void ShowDialogItemRange(bool show, ControlId firstId, ControlId lastId);

/// Disposes of the item table. Safe to call when there is none.
void EndDialogItems();

/// The item table for a scope: begun with the buttons that end the dialog, and disposed of on
/// every way out.
class DialogItemsScope {
public:
    explicit DialogItemsScope(ControlId okId = kDialogOk, ControlId cancelId = kDialogCancel) {
        BeginDialogItems(okId, cancelId);
    }
    ~DialogItemsScope() { EndDialogItems(); }
    DialogItemsScope(const DialogItemsScope&) = delete;
    DialogItemsScope& operator=(const DialogItemsScope&) = delete;
};

/// Saves the engine's state while a dialog runs from inside another, and restores it after.
/// Nesting stops at kMaxDialogNesting levels: a deeper one fails with OutOfSystemResources.
inline constexpr int kMaxDialogNesting = 5;
void PushDialogState();
void PopDialogState();

class NestedDialogItems {
public:
    NestedDialogItems() { PushDialogState(); }
    ~NestedDialogItems() { PopDialogState(); }
    NestedDialogItems(const NestedDialogItems&) = delete;
    NestedDialogItems& operator=(const NestedDialogItems&) = delete;
};

/// Centres the window on the screen, unless dialogs are nested.
void CenterDialog(DialogWindow& dialog);

/// The table-driven dialog that is open now, or null.
DialogWindow* CurrentDialog();

/// Shows the help topic with that context number; the application installs it. A dialog's
/// topic has the number of its template.
using HelpContextHandler = std::function<void(int32_t context)>;
void SetDialogHelpHandler(HelpContextHandler handler);

}  // namespace vm
