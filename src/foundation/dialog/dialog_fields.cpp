// The field routines of dialogs.
#include "foundation/dialog/dialog_fields.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "foundation/failure.h"
#include "foundation/fixed_text.h"
#include "resources/resources.h"

namespace vm {
namespace {

/// Characters selected in a field that failed: all of any text it can hold.
constexpr int kSelectWholeField = static_cast<int>(kFieldTextLimit) + 1;

std::string ProductName() {
    return std::string(LoadAppString(AppStringId::ProductName).value_or(""));
}

/// The resource fall-back: a stop box that needs no owner and no resource beyond its text.
BoxButton ShowResourceFailure() {
    const std::string text =
        GetIndexedString(StringListId::Messages, MessageNumber(Message::ResourceNotLoaded))
            .value_or("");
    CurrentHost().showMessageBox({.text = text,
                                  .caption = ProductName(),
                                  .style = Box::OkStop,
                                  .modality = Modality::System});
    return BoxButton::Cancel;
}

bool SelectsOnError(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::MultiLineEdit ||
           kind == ControlKind::ComboBox;
}

/// A whole number as typed; the magnitude stops growing past the 32-bit range, so that a long
/// run of digits stays out of range instead of wrapping into it.
std::optional<int64_t> ParseWholeNumber(std::string_view text) {
    constexpr int64_t kBeyond32Bits = int64_t{1} << 32;
    size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return 0;
    int64_t magnitude = 0;
    bool negative = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '-' && !negative && magnitude == 0) {
            negative = true;
        } else if (c >= '0' && c <= '9') {
            magnitude = std::min(magnitude * 10 + (c - '0'), kBeyond32Bits);
        } else {
            return std::nullopt;
        }
    }
    return negative ? -magnitude : magnitude;
}

std::optional<int64_t> ReadWholeNumber(DialogWindow& dialog, ControlId id) {
    return ParseWholeNumber(GetDlgItemString(dialog, id));
}

/// Puts the nearer bound into the field and the value, and says so.
bool SubstituteLong(DialogWindow& dialog, ControlId id, int32_t& value, int32_t bound) {
    value = bound;
    SetDlgItemLong(dialog, id, bound);
    ShowDlgItemError(&dialog, id, Message::ValueOutOfRange);
    return false;
}

bool ReadLongInRange(DialogWindow& dialog, ControlId id, int32_t& value, int32_t minimum,
                     int32_t maximum) {
    const std::optional<int64_t> number = ReadWholeNumber(dialog, id);
    if (!number) {
        ShowDlgItemError(&dialog, id, Message::InvalidValue);
        return false;
    }
    if (*number < minimum) return SubstituteLong(dialog, id, value, minimum);
    if (*number > maximum) return SubstituteLong(dialog, id, value, maximum);
    value = static_cast<int32_t>(*number);
    return true;
}

}  // namespace

BoxButton ShowDlgItemError(DialogWindow* dialog, ControlId id, Message message) {
    const std::optional<std::string> text =
        GetIndexedString(StringListId::Messages, MessageNumber(message));
    if (!text) return ShowResourceFailure();

    const bool hasControl = dialog && dialog->hasControl(id);
    MessageBoxRequest request{.text = *text, .caption = ProductName(), .style = Box::OkStop};
    BoxButton pressed = BoxButton::Ok;
    const bool shown = RunUnderFailureFrame(
        [&] { pressed = CurrentHost().showMessageBox(request); }, [](const FailureError&) {});
    if (!shown) {
        request.modality = Modality::System;
        pressed = CurrentHost().showMessageBox(request);
    }
    if (hasControl) {
        if (SelectsOnError(dialog->controlKind(id))) dialog->selectText(id, 0, kSelectWholeField);
        dialog->setFocus(id);
    }
    return pressed;
}

bool ParseDlgItemLong(DialogWindow& dialog, ControlId id, int32_t& value) {
    const std::optional<int64_t> number = ReadWholeNumber(dialog, id);
    if (!number) return false;
    value = static_cast<int32_t>(std::clamp<int64_t>(*number, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
    return true;
}

bool GetDlgItemLong(DialogWindow& dialog, ControlId id, int32_t& value) {
    return ReadLongInRange(dialog, id, value, std::numeric_limits<int32_t>::min(),
                           std::numeric_limits<int32_t>::max());
}

bool GetDlgItemLongInRange(DialogWindow& dialog, ControlId id, int32_t& value, int32_t minimum,
                           int32_t maximum) {
    return ReadLongInRange(dialog, id, value, minimum, maximum);
}

bool ParseDlgItemFixed(DialogWindow& dialog, ControlId id, Fixed& value) {
    const std::string text = GetDlgItemString(dialog, id);
    if (text.empty() || text == "-") {
        value = Fixed();
        return true;
    }
    const std::optional<Fixed> number = ParseFixed(text);
    if (!number) return false;
    value = *number;
    return true;
}

bool GetDlgItemFixed(DialogWindow& dialog, ControlId id, Fixed& value) {
    if (ParseDlgItemFixed(dialog, id, value)) return true;
    ShowDlgItemError(&dialog, id, Message::InvalidValue);
    return false;
}

bool GetDlgItemFixedInRange(DialogWindow& dialog, ControlId id, Fixed& value, Fixed minimum,
                            Fixed maximum) {
    Fixed number = value;
    if (!GetDlgItemFixed(dialog, id, number)) return false;
    // In 64 bits: a bound near the end of the range must not wrap when the tolerance is added.
    const int64_t raw = number.raw();
    if (raw + kFixedFieldTolerance >= minimum.raw() &&
        raw <= maximum.raw() + int64_t{kFixedFieldTolerance}) {
        value = number;
        return true;
    }
    const Fixed bound = raw + kFixedFieldTolerance < minimum.raw() ? minimum : maximum;
    SetDlgItemFixed(dialog, id, bound);
    ShowDlgItemError(&dialog, id, Message::ValueOutOfRange);
    return false;
}

void SetDlgItemLong(DialogWindow& dialog, ControlId id, int32_t value) {
    char digits[16];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    dialog.setText(id, std::string_view(digits, end - digits));
}

void SetDlgItemFixed(DialogWindow& dialog, ControlId id, Fixed value) {
    dialog.setText(id, FormatFixed(value));
}

std::string GetDlgItemString(DialogWindow& dialog, ControlId id) {
    std::string text = dialog.text(id);
    if (text.size() > kFieldTextLimit) text.resize(kFieldTextLimit);
    return text;
}

void SetDlgItemString(DialogWindow& dialog, ControlId id, std::string_view text) {
    dialog.setText(id, text);
}

bool IsDlgButtonOn(DialogWindow& dialog, ControlId id) {
    return dialog.checkState(id) != CheckState::Clear;
}

void SetDlgButtonCheck(DialogWindow& dialog, ControlId id, CheckState state) {
    dialog.setCheckState(id, state);
}

void CheckRadioGroup(DialogWindow& dialog, RadioGroup& group, int index) {
    group.selected = static_cast<int16_t>(index);
    for (int button = 0; button < group.count; ++button) {
        const auto id = static_cast<ControlId>(group.firstId + button);
        dialog.setCheckState(id, button == index ? CheckState::Checked : CheckState::Clear);
    }
}

int GetComboCurSel(DialogWindow& dialog, ControlId id) { return dialog.listSelection(id); }

void SetComboCurSel(DialogWindow& dialog, ControlId id, int index) {
    dialog.setListSelection(id, index);
}

std::string GetComboText(DialogWindow& dialog, ControlId id, size_t bufferSize) {
    if (bufferSize == 0) return {};
    const int selection = dialog.listSelection(id);
    std::string text = selection >= 0 ? dialog.listEntry(id, selection) : dialog.text(id);
    if (text.size() >= bufferSize) text.resize(bufferSize - 1);
    return text;
}

void SelectDlgItemText(DialogWindow& dialog, ControlId id, int start, int end) {
    dialog.selectText(id, start, end);
    dialog.setFocus(id);
}

void DisableDlgItem(DialogWindow& dialog, ControlId id, bool disable) {
    dialog.setEnabled(id, !disable);
}

void ShowDlgItem(DialogWindow& dialog, ControlId id, bool show) {
    if (!dialog.hasControl(id)) return;
    dialog.setVisible(id, show);
    dialog.setEnabled(id, show);
}

void MoveTabStop(DialogWindow& dialog, ControlId oldId, ControlId newId) {
    if (oldId != 0) dialog.setTabStop(oldId, false);
    if (newId != 0) dialog.setTabStop(newId, true);
}

bool DrawIconRadioButton(DialogWindow& dialog, const OwnerDrawEvent& event, ControlId& selected) {
    const bool focused = event.state.focused;
    if (focused && event.id != selected) {
        const ControlId previous = selected;
        MoveTabStop(dialog, previous, event.id);
        selected = event.id;
        dialog.setCheckState(previous, CheckState::Clear);
        dialog.redraw(previous);
    }
    const bool on = focused || event.id == selected;
    dialog.setCheckState(event.id, on ? CheckState::Checked : CheckState::Clear);
    return focused;
}

OwnerDrawCallback IconRadioGroupCallback(ControlId& selected) {
    return [&selected](DialogWindow& dialog, const OwnerDrawEvent& event) {
        if (event.message == OwnerDrawMessage::Init) {
            const bool on = event.id == selected;
            dialog.setCheckState(event.id, on ? CheckState::Checked : CheckState::Clear);
            dialog.setTabStop(event.id, on);
        } else if (event.message == OwnerDrawMessage::Draw) {
            DrawIconRadioButton(dialog, event, selected);
        }
        return true;
    };
}

}  // namespace vm
