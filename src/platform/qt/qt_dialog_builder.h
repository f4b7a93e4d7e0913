// Turns a dialog template into widgets in Qt layouts.
//
// The layouts size every control from its own size hint, so no label is ever cut, at any scale
// and in any font. The dialog cannot be made smaller than that. Tab order is template order;
// a label with a mnemonic focuses the control that follows it; radio buttons that follow each
// other in one container form an exclusive group.
#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <map>

#include "platform/dialog.h"

namespace vm {

struct BuiltControl {
    ControlKind kind = ControlKind::Label;
    QWidget* widget = nullptr;
    /// The exclusive group of a radio button, or null.
    QButtonGroup* group = nullptr;
};

struct BuiltDialog {
    std::map<ControlId, BuiltControl> controls;
    QPushButton* defaultButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

/// Fills `dialog` (which must have no layout yet) with the template's controls and gives it the
/// template's caption. The widgets belong to the dialog.
BuiltDialog BuildDialog(QDialog& dialog, const DialogTemplate& source);

}  // namespace vm
