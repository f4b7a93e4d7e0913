// Reading and writing the controls of a dialog: numbers with their checks, texts, check boxes,
// radio groups, lists, and the owner-drawn icon radio buttons.
//
// Numbers are read and written the same in every locale: the decimal point is always ".".
// A field that fails its check shows its message on the field (which keeps the focus, with its
// text selected) and reads as false; nothing here raises to the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/dialog/dialog_item.h"
#include "foundation/fixed.h"
#include "foundation/message.h"
#include "platform/dialog.h"
#include "platform/host.h"

namespace vm {

/// Field texts are read with at most this many characters.
inline constexpr size_t kFieldTextLimit = 255;

/// Shows the message over the dialog (or over the active window when there is none) and then
/// puts the focus on the control, with the text of an edit field or combo box selected.
BoxButton ShowDlgItemError(DialogWindow* dialog, ControlId id, Message message);

// Whole numbers: optional leading spaces, then digits, with one "-" before the first digit
// other than 0 ("0-5" is -5). The empty text, and a lone "-", read as 0.
/// False when the text is no number; a number beyond 32 bits reads as the nearest one there is.
bool ParseDlgItemLong(DialogWindow& dialog, ControlId id, int32_t& value);
/// As ParseDlgItemLong, with message InvalidValue on bad text. A number beyond 32 bits is out
/// of range, as GetDlgItemLongInRange handles it.
bool GetDlgItemLong(DialogWindow& dialog, ControlId id, int32_t& value);
/// A number outside [minimum, maximum] is replaced by the nearer bound, in `value` and in the
/// field, with message ValueOutOfRange; the result is then false.
bool GetDlgItemLongInRange(DialogWindow& dialog, ControlId id, int32_t& value, int32_t minimum,
                           int32_t maximum);

/// 16.16 numbers with a decimal point; the empty text and a lone "-" read as 0.
bool ParseDlgItemFixed(DialogWindow& dialog, ControlId id, Fixed& value);
bool GetDlgItemFixed(DialogWindow& dialog, ControlId id, Fixed& value);
/// Accepts values within [minimum, maximum] give or take kFixedFieldTolerance, unchanged; any
/// other is replaced by the nearer bound with message ValueOutOfRange, and the result is false.
bool GetDlgItemFixedInRange(DialogWindow& dialog, ControlId id, Fixed& value, Fixed minimum,
                            Fixed maximum);
/// How far (in 1/65536) a fixed field may stray beyond its range: the last decimal shown.
inline constexpr int32_t kFixedFieldTolerance = 15;

void SetDlgItemLong(DialogWindow& dialog, ControlId id, int32_t value);
/// Six decimals at most, without trailing zeros or a trailing point.
void SetDlgItemFixed(DialogWindow& dialog, ControlId id, Fixed value);

/// The control's text, at most kFieldTextLimit characters.
std::string GetDlgItemString(DialogWindow& dialog, ControlId id);
void SetDlgItemString(DialogWindow& dialog, ControlId id, std::string_view text);

/// True when the button is checked or grey.
bool IsDlgButtonOn(DialogWindow& dialog, ControlId id);
void SetDlgButtonCheck(DialogWindow& dialog, ControlId id, CheckState state);
/// Records the index and checks that button of the group; an index beyond the group checks none.
void CheckRadioGroup(DialogWindow& dialog, RadioGroup& group, int index);

/// The chosen entry, or -1.
int GetComboCurSel(DialogWindow& dialog, ControlId id);
void SetComboCurSel(DialogWindow& dialog, ControlId id, int index);
/// The text of the chosen entry, or the edit text when none is chosen, cut to fit a buffer of
/// `bufferSize` with its end.
std::string GetComboText(DialogWindow& dialog, ControlId id, size_t bufferSize);

/// Selects the characters [start, end) of an edit field and gives it the focus.
void SelectDlgItemText(DialogWindow& dialog, ControlId id, int start, int end);
void DisableDlgItem(DialogWindow& dialog, ControlId id, bool disable);
/// Shows and enables, or hides and disables; nothing when the dialog has no such control.
void ShowDlgItem(DialogWindow& dialog, ControlId id, bool show);
/// Moves the tab stop from one button to another (either may be 0: none).
void MoveTabStop(DialogWindow& dialog, ControlId oldId, ControlId newId);

/// The owner-draw logic of an icon radio button, whose group keeps its checked button in
/// `selected`: the button that gains the focus becomes the selection, takes the tab stop and is
/// shown checked, and the one before it is drawn again unchecked. Returns true when the button
/// has the focus.
bool DrawIconRadioButton(DialogWindow& dialog, const OwnerDrawEvent& event, ControlId& selected);
/// The owner-draw callback of one icon radio group (the cap or join buttons of a stroke dialog);
/// add each button with HasInitialValue, so that the selection is shown when the dialog opens.
OwnerDrawCallback IconRadioGroupCallback(ControlId& selected);

}  // namespace vm
