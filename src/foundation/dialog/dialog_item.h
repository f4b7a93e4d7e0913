// The items of a table-driven dialog: what each field is, what it starts with and what it gave.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/flags.h"
#include "platform/dialog.h"

namespace vm {

enum class DialogItemKind : uint16_t {
    IntegerField = 1,
    FixedField = 2,  // a 16.16 number
    StoredNumber = 3,
    TextField = 4,
    CheckBox = 5,
    StaticText = 6,
    RadioGroup = 7,  // buttons with consecutive ids
    PushButton = 8,
    ComboBox = 9,        // a list with an edit field
    SelectionList = 10,  // a list that can only be chosen from
    OwnerDrawn = 11,
    Ignored = 12,
};

enum class DialogItemFlag : uint16_t {
    /// The control shows the item's value when the dialog opens.
    HasInitialValue = 0x1000,
    /// A number field is checked against the item's minimum and maximum.
    HasRange = 0x2000,
    StartsDisabled = 0x4000,
};

/// The initial value of a check box that opens checked, or clear, as a two-state box. Any other
/// value opens a three-state box, grey. After OK the value is 1 (checked or grey) or 0.
inline constexpr int32_t kCheckBoxChecked = 256;
inline constexpr int32_t kCheckBoxClear = 257;
constexpr int32_t CheckBoxValue(bool checked) {
    return checked ? kCheckBoxChecked : kCheckBoxClear;
}

/// The room for an item's text, its end included.
inline constexpr size_t kDialogItemTextSize = 512;

/// A group of radio buttons with consecutive ids, and the index of the checked one.
struct RadioGroup {
    int16_t selected = 0;
    int16_t count = 0;
    ControlId firstId = 0;

    constexpr ControlId lastId() const { return static_cast<ControlId>(firstId + count - 1); }
    constexpr bool contains(int32_t id) const { return id >= firstId && id <= lastId(); }
};

/// Called on the item's notifications with (dialog, control id), and once with id 0 while the
/// dialog opens, which asks a static text or list to fill itself (true: it has). A scroll bar
/// passes its id for the upper or left arrow and minus its id for the other. Returns the
/// callback's answer, which only the filling call uses.
using DialogCallback = std::function<bool(DialogWindow& dialog, int32_t id)>;

enum class OwnerDrawMessage : uint8_t {
    /// The dialog opens.
    Init,
    /// The control was clicked.
    Command,
    /// The control is to be drawn: it gained or lost the focus, or was pressed.
    Draw,
};

struct OwnerDrawEvent {
    OwnerDrawMessage message = OwnerDrawMessage::Init;
    ControlId id = 0;
    OwnerDrawState state;
};

using OwnerDrawCallback = std::function<bool(DialogWindow& dialog, const OwnerDrawEvent& event)>;

/// Asked before OK reads the fields: false keeps the dialog open without reading any.
using DialogValidation = std::function<bool(DialogWindow& dialog)>;

struct DialogItem {
    ControlId id = 0;
    DialogItemKind kind = DialogItemKind::IntegerField;
    Flags<DialogItemFlag> flags;
    /// The initial value, and the result after OK.
    int32_t value = 0;
    /// The range of a number field; the first and last button of a radio group.
    int32_t minimum = 0;
    int32_t maximum = 0;
    DialogCallback callback;
    OwnerDrawCallback ownerDraw;
    /// The initial text of text fields; after OK, the control's text.
    std::string text;
    /// The radio group's record: the caller's, or the item's own.
    RadioGroup* callerGroup = nullptr;
    RadioGroup ownGroup;

    RadioGroup& group() { return callerGroup ? *callerGroup : ownGroup; }
};

}  // namespace vm
