// The one dialog procedure of every table-driven dialog, and its item table.
#include "foundation/dialog/dialog_engine.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/dialog/dialog_fields.h"
#include "foundation/failure.h"
#include "resources/dialog_templates.h"

namespace vm {
namespace {

/// What ends a dialog, as its backend run returns it.
enum DialogEnd : int { kEndedCancelled = 0, kEndedOk = 1 };

/// Everything one table-driven dialog needs; saved whole while a nested one runs.
struct EngineState {
    // Kept in the order added, which is also the order in which controls are filled, read and
    // notified.
    std::vector<DialogItem> items;
    ControlId okId = 0;
    ControlId cancelId = 0;
    ControlId focusId = 0;
    DialogValidation validation;
    DialogTemplateId templateId = 0;
    // Set when the dialog initialises and null again once it has ended, so showing or hiding items
    // outside a running dialog does nothing.
    DialogWindow* current = nullptr;
};

EngineState g_state;
// The states of the enclosing dialogs, innermost last. Being empty also tells CenterDialog that
// the outermost dialog is running.
std::vector<EngineState> g_saved;
HelpContextHandler g_help;

// For these kinds the minimum and maximum are limits that count only with HasRange; a radio group
// uses the same two fields for its first and last control ids.
bool HasNumberRange(DialogItemKind kind) {
    return kind == DialogItemKind::IntegerField || kind == DialogItemKind::FixedField ||
           kind == DialogItemKind::StoredNumber;
}

// Depends on the order of the enumerators: a new kind has to lie between IntegerField and Ignored
// to be known here.
bool IsKnownKind(DialogItemKind kind) {
    return kind >= DialogItemKind::IntegerField && kind <= DialogItemKind::Ignored;
}

std::string CutToItemText(std::string_view text) {
    return std::string(text.substr(0, kDialogItemTextSize - 1));
}

DialogItem& AppendItem(ControlId id, DialogItemKind kind, Flags<DialogItemFlag> flags) {
    // A kind the engine does not know cannot carry a value or a range: it reads as a plain
    // integer field.
    if (!IsKnownKind(kind) &&
        flags.hasAny(DialogItemFlag::HasInitialValue | DialogItemFlag::HasRange)) {
        kind = DialogItemKind::IntegerField;
        // Without flags the item gets no initial value from FillControls, and its number is read
        // without a range check.
        flags = {};
    }
    // The returned reference points into the vector and lasts only until the next item is added or
    // the table is cleared.
    DialogItem& item = g_state.items.emplace_back();
    item.id = id;
    item.kind = kind;
    item.flags = flags;
    return item;
}

// Returns the first item with this id, or null. The pointer has the lifetime of the table entry,
// so it must not be kept across item code.
DialogItem* FindItem(ControlId id) {
    auto it = std::ranges::find(g_state.items, id, &DialogItem::id);
    return it == g_state.items.end() ? nullptr : &*it;
}

void EndCurrentDialog(DialogWindow& dialog, int result) {
    dialog.end(result);
    g_state.current = nullptr;
}

/// Runs item code; a failure in it closes the dialog as cancelled and is dropped.
void RunItemCode(DialogWindow& dialog, const std::function<void()>& body) {
    RunUnderFailureFrame(body,
                         [&](const FailureError&) { EndCurrentDialog(dialog, kEndedCancelled); });
}

void ShowCheckBox(DialogWindow& dialog, const DialogItem& item) {
    // Any value other than checked or clear is the mixed state. Three-state mode is switched on
    // just for that case, and before the state is set, so that grey can be shown.
    const bool twoState = item.value == kCheckBoxChecked || item.value == kCheckBoxClear;
    dialog.setThreeState(item.id, !twoState);
    const CheckState state = item.value == kCheckBoxChecked ? CheckState::Checked
                             : item.value == kCheckBoxClear ? CheckState::Clear
                                                            : CheckState::Grey;
    SetDlgButtonCheck(dialog, item.id, state);
}

/// Shows the item's initial value in its control.
void ShowInitialValue(DialogWindow& dialog, DialogItem& item) {
    // A copy, because the callback may change the table and so destroy the function object stored
    // in the item while it runs.
    const DialogCallback callback = item.callback;
    switch (item.kind) {
        case DialogItemKind::IntegerField:
            SetDlgItemLong(dialog, item.id, item.value);
            break;
        case DialogItemKind::FixedField:
            SetDlgItemFixed(dialog, item.id, Fixed::FromRaw(item.value));
            break;
        case DialogItemKind::TextField:
            SetDlgItemString(dialog, item.id, item.text);
            break;
        case DialogItemKind::CheckBox:
            ShowCheckBox(dialog, item);
            break;
        case DialogItemKind::StaticText:
            // The argument 0 marks the call that fills the control; later calls carry a control
            // id, negated for one scroll direction.
            if (callback) callback(dialog, 0);
            break;
        case DialogItemKind::RadioGroup: {
            RadioGroup& group = item.group();
            CheckRadioGroup(dialog, group, group.selected);
            break;
        }
        case DialogItemKind::ComboBox: {
            // Copied before the callback runs, since the item may be gone afterwards. A callback
            // that returns true has set up the control itself, and the stored text is then not
            // shown.
            const std::string text = item.text;
            if (!(callback && callback(dialog, 0))) SetDlgItemString(dialog, item.id, text);
            break;
        }
        case DialogItemKind::SelectionList: {
            // As with the combo box, the index is taken first and is applied unless the callback
            // returns true.
            const int32_t index = item.value;
            if (!(callback && callback(dialog, 0))) SetComboCurSel(dialog, item.id, index);
            break;
        }
        case DialogItemKind::OwnerDrawn: {
            const OwnerDrawCallback ownerDraw = item.ownerDraw;
            if (ownerDraw) ownerDraw(dialog, {.message = OwnerDrawMessage::Init, .id = item.id});
            break;
        }
        default:
            break;
    }
}

/// The items are walked by index, and looked up again after each piece of item code, because a
/// callback may change the table (its texts, or the whole table while a nested dialog runs).
void FillControls(DialogWindow& dialog) {
    for (size_t i = 0; i < g_state.items.size(); ++i) {
        const DialogItem& item = g_state.items[i];
        const ControlId id = item.id;
        // An item without HasInitialValue is skipped entirely, so StartsDisabled has no effect on
        // it and its callback gets no filling call.
        if (!dialog.hasControl(id) || !item.flags.has(DialogItemFlag::HasInitialValue)) continue;
        // Read before the item is shown, because the reference may no longer be valid after its
        // callback has run.
        const bool disable = item.flags.has(DialogItemFlag::StartsDisabled);
        ShowInitialValue(dialog, g_state.items[i]);
        if (disable) DisableDlgItem(dialog, id, true);
    }
}

// Reads the control into value and refreshes the item's text; returns false when a number is not
// accepted. The value goes where the caller points: ReadAllItems passes the item's own field,
// while ReadDialogItem passes a variable of its caller and leaves the stored value alone.
bool ReadItem(DialogWindow& dialog, DialogItem& item, int32_t& value) {
    // Done for every kind and before any number is checked, so the text is updated even when the
    // read then fails.
    item.text = GetDlgItemString(dialog, item.id);
    switch (item.kind) {
        case DialogItemKind::IntegerField:
            return item.flags.has(DialogItemFlag::HasRange)
                       ? GetDlgItemLongInRange(dialog, item.id, value, item.minimum, item.maximum)
                       : GetDlgItemLong(dialog, item.id, value);
        case DialogItemKind::FixedField: {
            // Starts from the incoming value and works in Fixed; the raw form is put back below,
            // whether or not the field was valid.
            Fixed number = Fixed::FromRaw(value);
            const bool valid =
                item.flags.has(DialogItemFlag::HasRange)
                    ? GetDlgItemFixedInRange(dialog, item.id, number, Fixed::FromRaw(item.minimum),
                                             Fixed::FromRaw(item.maximum))
                    : GetDlgItemFixed(dialog, item.id, number);
            value = number.raw();
            return valid;
        }
        case DialogItemKind::TextField:
            return true;
        case DialogItemKind::CheckBox:
            value = IsDlgButtonOn(dialog, item.id) ? 1 : 0;
            return true;
        case DialogItemKind::RadioGroup:
            // The value becomes the control id of the chosen button, not its index: in a group
            // from 100 to 103 the third button gives 102. With no button set, the value stays as
            // it was.
            for (int32_t button = item.minimum; button <= item.maximum; ++button) {
                if (dialog.checkState(static_cast<ControlId>(button)) != CheckState::Clear) {
                    value = button;
                    break;
                }
            }
            return true;
        case DialogItemKind::ComboBox:
        case DialogItemKind::SelectionList:
            value = GetComboCurSel(dialog, item.id);
            // Replaces the text taken at the top with that of the combo box.
            item.text = GetComboText(dialog, item.id, kDialogItemTextSize);
            return true;
        default:
            // The remaining kinds have no value to read, so they give 0.
            value = 0;
            return true;
    }
}

bool ReadAllItems(DialogWindow& dialog) {
    for (DialogItem& item : g_state.items) {
        // An item whose control is absent from the dialog keeps its stored value. The first
        // invalid field stops the pass, by which time the items before it already hold their new
        // values.
        if (dialog.hasControl(item.id) && !ReadItem(dialog, item, item.value)) return false;
    }
    return true;
}

/// Whether the item's callback wants this notification of control `id`.
bool WantsCommand(const DialogItem& item, ControlId id, Notification code) {
    if (item.kind == DialogItemKind::RadioGroup) {
        // A radio group stands for a range of controls, so it is matched by that range, whatever
        // the notification code.
        return id >= item.minimum && id <= item.maximum;
    }
    if (item.id != id) return false;
    switch (item.kind) {
        case DialogItemKind::IntegerField:
        case DialogItemKind::FixedField:
        case DialogItemKind::StoredNumber:
        case DialogItemKind::TextField:
            return code == Notification::EditChanged;
        case DialogItemKind::ComboBox:
            return code == Notification::ComboEditChanged || code == Notification::SelectionChanged;
        case DialogItemKind::SelectionList:
            return code == Notification::SelectionChanged;
        case DialogItemKind::Ignored:
            return false;
        default:
            // Buttons, check boxes, static texts and owner-drawn items take every notification of
            // their control.
            return true;
    }
}

void PassCommand(DialogWindow& dialog, ControlId id, Notification code) {
    // Goes on after a match, so several items can answer for one control. The size is tested anew
    // on every round because a callback may shorten the table.
    for (size_t i = 0; i < g_state.items.size(); ++i) {
        const DialogItem& item = g_state.items[i];
        if (!WantsCommand(item, id, code)) continue;
        if (item.kind == DialogItemKind::OwnerDrawn) {
            const OwnerDrawCallback ownerDraw = item.ownerDraw;
            if (ownerDraw) ownerDraw(dialog, {.message = OwnerDrawMessage::Command, .id = id});
        } else if (item.callback) {
            const DialogCallback callback = item.callback;
            // Passes the id of the control that sent the notification, which for a radio group is
            // the button pressed and not the item's own id.
            callback(dialog, id);
        }
    }
}

/// The dialog procedure shared by every table-driven dialog.
class TableDialog : public DialogEvents {
public:
    bool onInit(DialogWindow& dialog) override {
        // Must come before the controls are filled, so that callbacks run then can already show
        // and hide items.
        g_state.current = &dialog;
        CenterDialog(dialog);
        // RunItemCode drops a failure, so this flag is how the code below learns that filling was
        // cut short and the dialog has been ended.
        bool filled = false;
        RunItemCode(dialog, [&] {
            FillControls(dialog);
            filled = true;
        });
        if (!filled) return false;
        if (g_state.focusId == 0) return true;
        SelectDlgItemText(dialog, g_state.focusId, 0, static_cast<int>(kFieldTextLimit + 1));
        return false;
    }

    void onCommand(DialogWindow& dialog, ControlId id, Notification code) override {
        if (id == g_state.okId) {
            RunItemCode(dialog, [&] {
                // Validation runs before the items are read, so the table still holds the earlier
                // values at this point; a validation that needs the current ones has to read them
                // with ReadDialogItem. Returning false keeps the dialog open.
                if (g_state.validation && !g_state.validation(dialog)) return;
                // An invalid field also keeps the dialog open.
                if (ReadAllItems(dialog)) EndCurrentDialog(dialog, kEndedOk);
            });
        } else if (id == g_state.cancelId) {
            // Cancelling ends the dialog without validation and without reading the controls.
            EndCurrentDialog(dialog, kEndedCancelled);
        } else {
            RunItemCode(dialog, [&] { PassCommand(dialog, id, code); });
        }
    }

    void onScroll(DialogWindow& dialog, ControlId id, ScrollArrow arrow) override {
        // The sign carries the direction: for control 12 the callback gets 12 for up or left and
        // -12 for down or right.
        const int32_t argument = arrow == ScrollArrow::UpOrLeft ? id : -int32_t{id};
        RunItemCode(dialog, [&] {
            for (size_t i = 0; i < g_state.items.size(); ++i) {
                const DialogItem& item = g_state.items[i];
                if (item.id != id || !item.callback || item.kind == DialogItemKind::Ignored) {
                    continue;
                }
                const DialogCallback callback = item.callback;
                callback(dialog, argument);
            }
        });
    }

    void onOwnerDraw(DialogWindow& dialog, ControlId id, const OwnerDrawState& state) override {
        RunItemCode(dialog, [&] {
            for (size_t i = 0; i < g_state.items.size(); ++i) {
                const DialogItem& item = g_state.items[i];
                if (item.kind != DialogItemKind::OwnerDrawn || item.id != id) continue;
                const OwnerDrawCallback ownerDraw = item.ownerDraw;
                if (ownerDraw) {
                    ownerDraw(dialog,
                              {.message = OwnerDrawMessage::Draw, .id = id, .state = state});
                }
            }
        });
    }

    void onHelp(DialogWindow& dialog) override {
        // Help is no item code: if it fails, the dialog stays as it is.
        const int32_t context = dialog.templateId();
        RunUnderFailureFrame(
            [&] {
                if (g_help) g_help(context);
            },
            [](const FailureError&) {});
    }
};

}  // namespace

// Starts a new table and must come before items are added or a focus item is chosen, as it clears
// both. The validation and template id are left for RunDialog to set.
void BeginDialogItems(ControlId okId, ControlId cancelId) {
    g_state.items.clear();
    g_state.okId = okId;
    g_state.cancelId = cancelId;
    g_state.focusId = 0;
}

void AddDialogItem(ControlId id, DialogItemKind kind, Flags<DialogItemFlag> flags, int32_t value,
                   int32_t minimum, int32_t maximum, DialogCallback callback) {
    DialogItem& item = AppendItem(id, kind, flags);
    item.value = value;
    // Tests item.kind and item.flags, not the parameters, because AppendItem may have replaced
    // both. A number without HasRange keeps the default limits.
    if (!HasNumberRange(item.kind) || item.flags.has(DialogItemFlag::HasRange)) {
        item.minimum = minimum;
        item.maximum = maximum;
    }
    if (item.kind == DialogItemKind::RadioGroup) {
        // Here minimum and maximum are the first and last button ids, so 100 to 103 makes a group
        // of 4.
        item.ownGroup = {.selected = static_cast<int16_t>(value),
                         .count = static_cast<int16_t>(maximum - minimum + 1),
                         .firstId = static_cast<ControlId>(minimum)};
    }
    item.callback = std::move(callback);
}

void AddDialogItem(ControlId id, DialogItemKind kind, Flags<DialogItemFlag> flags,
                   std::string_view text, DialogCallback callback) {
    DialogItem& item = AppendItem(id, kind, flags);
    item.text = CutToItemText(text);
    item.callback = std::move(callback);
}

void AddDialogItem(RadioGroup& group, Flags<DialogItemFlag> flags, DialogCallback callback) {
    DialogItem& item = AppendItem(group.firstId, DialogItemKind::RadioGroup, flags);
    // The table keeps a pointer, so the caller's group must outlive the dialog's use of it.
    item.callerGroup = &group;
    item.value = group.selected;
    item.minimum = group.firstId;
    item.maximum = group.lastId();
    item.callback = std::move(callback);
}

void AddDialogOwnerDrawn(ControlId id, Flags<DialogItemFlag> flags, OwnerDrawCallback callback) {
    DialogItem& item = AppendItem(id, DialogItemKind::OwnerDrawn, flags);
    item.ownerDraw = std::move(callback);
}

void AddDialogIntItem(ControlId id, int32_t value, int32_t minimum, int32_t maximum,
                      DialogCallback callback) {
    AddDialogItem(id, DialogItemKind::IntegerField,
                  DialogItemFlag::HasInitialValue | DialogItemFlag::HasRange, value, minimum,
                  maximum, std::move(callback));
}

void AddDialogTextItem(ControlId id, std::string_view text, DialogCallback callback) {
    AddDialogItem(id, DialogItemKind::TextField, DialogItemFlag::HasInitialValue, text,
                  std::move(callback));
}

void AddDialogStaticText(ControlId id, DialogCallback callback) {
    // The flag is needed although there is no value: without it FillControls would skip the item
    // and the callback could not supply the text.
    AddDialogItem(id, DialogItemKind::StaticText, DialogItemFlag::HasInitialValue, 0, 0, 0,
                  std::move(callback));
}

void AddDialogRadioGroup(ControlId firstId, ControlId lastId, int32_t selectedIndex,
                         DialogCallback callback) {
    AddDialogItem(firstId, DialogItemKind::RadioGroup, DialogItemFlag::HasInitialValue,
                  selectedIndex, firstId, lastId, std::move(callback));
}

void AddDialogButton(ControlId id, DialogCallback callback) {
    AddDialogItem(id, DialogItemKind::PushButton, DialogItemFlag::HasInitialValue, 0, 0, 0,
                  std::move(callback));
}

void AddDialogListItem(ControlId id, DialogCallback callback) {
    // The callback is first called with 0 and can fill the list then. Unless it returns true,
    // entry 0 is selected afterwards.
    AddDialogItem(id, DialogItemKind::SelectionList, DialogItemFlag::HasInitialValue, 0, 0, 0,
                  std::move(callback));
}

void SetDialogFocusItem(ControlId id) { g_state.focusId = id; }

bool RunDialog(DialogTemplateId templateId, DialogValidation validation) {
    const DialogTemplate* dialog = FindDialogTemplate(templateId);
    if (!dialog) Failure(Message::OutOfSystemResources);
    return RunDialog(*dialog, std::move(validation));
}

// Runs the current table and returns true when it ended through OK. Item code that opens another
// dialog must call PushDialogState before building the new table, since the validation, template
// id and current window are overwritten here.
bool RunDialog(const DialogTemplate& dialog, DialogValidation validation) {
    g_state.validation = std::move(validation);
    g_state.templateId = dialog.id;
    TableDialog events;
    const std::optional<int> result = CurrentDialogBackend().runModal(dialog, events);
    g_state.current = nullptr;
    // An empty result means that the dialog did not run, which is raised as a failure so that it
    // is not taken for Cancel.
    if (!result) Failure(Message::OutOfSystemResources);
    return *result == kEndedOk;
}

bool ReadDialogItem(DialogWindow& dialog, ControlId id, int32_t& value) {
    DialogItem* item = FindItem(id);
    // An id without an item counts as success and leaves value untouched.
    return item ? ReadItem(dialog, *item, value) : true;
}

int32_t GetDialogItemValue(ControlId id) {
    const DialogItem* item = FindItem(id);
    return item ? item->value : 0;
}

std::string GetDialogItemText(ControlId id, size_t bufferSize) {
    DialogItem* item = FindItem(id);
    if (!item || bufferSize == 0) return {};
    // The cut is made in the table itself, leaving room for one more character: with a bufferSize
    // of 8, seven stay, and a later call with a larger size still gets those seven.
    if (item->text.size() >= bufferSize) item->text.resize(bufferSize - 1);
    return item->text;
}

void SetDialogItemText(DialogWindow& dialog, ControlId id, std::string_view text) {
    // The stored copy is cut to the item size while the control gets the whole text. The control
    // is set even when the id has no item.
    if (DialogItem* item = FindItem(id)) item->text = CutToItemText(text);
    SetDlgItemString(dialog, id, text);
}

void ShowDialogItem(ControlId id, bool show) {
    if (g_state.current) ShowDlgItem(*g_state.current, id, show);
}

void ShowDialogItemRange(bool show, ControlId firstId, ControlId lastId) {
    for (int32_t id = firstId; id <= lastId; ++id) ShowDialogItem(static_cast<ControlId>(id), show);
}

// Drops the items and gives their memory back, so values and texts must be fetched before this
// call.
void EndDialogItems() {
    g_state.items.clear();
    g_state.items.shrink_to_fit();
}

void PushDialogState() {
    // Checked before anything moves, so on failure the current dialog's state is intact and no
    // PopDialogState is owed.
    if (g_saved.size() >= kMaxDialogNesting) Failure(Message::OutOfSystemResources);
    // Leaves an empty state behind for the nested dialog; the outer window pointer is saved with
    // the rest and returns on the pop.
    g_saved.push_back(std::exchange(g_state, EngineState{}));
}

void PopDialogState() {
    if (g_saved.empty()) return;
    // Overwrites the nested dialog's table, so its results have to be fetched first.
    g_state = std::move(g_saved.back());
    g_saved.pop_back();
}

void CenterDialog(DialogWindow& dialog) {
    // A nested dialog is not centred.
    if (g_saved.empty()) dialog.centre();
}

DialogWindow* CurrentDialog() { return g_state.current; }

void SetDialogHelpHandler(HelpContextHandler handler) { g_help = std::move(handler); }

}  // namespace vm
