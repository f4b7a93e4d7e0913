// Template builders and the installed dialog backend.
#include "platform/dialog.h"

#include <utility>

namespace vm {
namespace {

// The title and children stay empty, as they belong to other kinds of node. The control is taken
// by value and moved, so its label passes through without a copy.
DialogNode ControlNode(DialogControl control) {
    DialogNode node;
    node.kind = DialogNodeKind::Control;
    node.control = std::move(control);
    return node;
}

DialogNode Container(DialogNodeKind kind, std::vector<DialogNode> children) {
    DialogNode node;
    node.kind = kind;
    node.children = std::move(children);
    return node;
}

/// Makes no dialog: with no desktop there is nothing to show one on.
class NoDialogBackend : public DialogBackend {
public:
    // An empty result is how a backend says that the dialog could not be made, so a caller needs
    // no separate test for a missing backend.
    std::optional<int> runModal(const DialogTemplate&, DialogEvents&) override {
        return std::nullopt;
    }
};

NoDialogBackend g_noBackend;
// Not owned. Null selects g_noBackend, so the pointer must be cleared or replaced before the
// installed backend is destroyed.
DialogBackend* g_backend = nullptr;

}  // namespace

DialogNode Row(std::vector<DialogNode> children) {
    return Container(DialogNodeKind::Row, std::move(children));
}

DialogNode Column(std::vector<DialogNode> children) {
    return Container(DialogNodeKind::Column, std::move(children));
}

DialogNode Group(std::string title, std::vector<DialogNode> children) {
    DialogNode node = Container(DialogNodeKind::Group, std::move(children));
    node.title = std::move(title);
    return node;
}

DialogNode Stretch() {
    DialogNode node;
    node.kind = DialogNodeKind::Stretch;
    return node;
}

DialogNode Label(std::string text, ControlId id) {
    // Members left out of the braces keep the defaults of DialogControl, here a plain role and
    // zero width and lines. Those named must stay in the order in which the struct declares them.
    return ControlNode({.id = id, .kind = ControlKind::Label, .label = std::move(text)});
}

DialogNode Frame(ControlId id, int16_t width, int16_t lines) {
    return ControlNode({.id = id, .kind = ControlKind::Frame, .width = width, .lines = lines});
}

DialogNode Button(ControlId id, std::string label, ButtonRole role) {
    return ControlNode(
        {.id = id, .kind = ControlKind::PushButton, .label = std::move(label), .role = role});
}

DialogNode CheckBox(ControlId id, std::string label) {
    return ControlNode({.id = id, .kind = ControlKind::CheckBox, .label = std::move(label)});
}

DialogNode RadioButton(ControlId id, std::string label) {
    return ControlNode({.id = id, .kind = ControlKind::RadioButton, .label = std::move(label)});
}

// The picture's name travels as the label, so text() of a scripted dialog returns it.
DialogNode IconRadioButton(ControlId id, std::string pictureName, PixelPicture picture) {
    return ControlNode({.id = id,
                        .kind = ControlKind::IconRadioButton,
                        .label = std::move(pictureName),
                        .picture = std::move(picture)});
}

DialogNode Edit(ControlId id, int16_t width) {
    return ControlNode({.id = id, .kind = ControlKind::Edit, .width = width});
}

DialogNode MultiLineEdit(ControlId id, int16_t width, int16_t lines) {
    return ControlNode(
        {.id = id, .kind = ControlKind::MultiLineEdit, .width = width, .lines = lines});
}

DialogNode ComboBox(ControlId id, int16_t width) {
    return ControlNode({.id = id, .kind = ControlKind::ComboBox, .width = width});
}

DialogNode DropDownList(ControlId id, int16_t width) {
    return ControlNode({.id = id, .kind = ControlKind::DropDownList, .width = width});
}

DialogNode ListBox(ControlId id, int16_t width, int16_t lines) {
    return ControlNode({.id = id, .kind = ControlKind::ListBox, .width = width, .lines = lines});
}

DialogNode ScrollBar(ControlId id) {
    return ControlNode({.id = id, .kind = ControlKind::ScrollBar});
}

// Chosen afresh on each call, so a reference kept across InstallDialogBackend may name the backend
// that was replaced.
DialogBackend& CurrentDialogBackend() { return g_backend ? *g_backend : g_noBackend; }

// Returning the old pointer lets a caller restore it: installing B over A returns A, and
// installing A again puts things back. The first call returns null, not g_noBackend.
DialogBackend* InstallDialogBackend(DialogBackend* backend) {
    return std::exchange(g_backend, backend);
}

}  // namespace vm
