// The dialog engine on the desktop: layouts that cut no label, and dialogs that work by keyboard.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "../foundation/dialog/dialog_fixture.h"
#include "foundation/dialog/dialog_fields.h"
#include "platform/qt/qt_dialog.h"
#include "qt_test_app.h"
#include "resources/dialog_templates.h"

namespace vm {
namespace {

using namespace testing_support;

/// Builds a template into a shown dialog without running it.
class EmptyEvents : public DialogEvents {
public:
    // The handlers do nothing, so whatever the tests measure comes from the template and from
    // QtDialogWindow, not from an engine that fills in or changes controls.
    bool onInit(DialogWindow&) override { return true; }
    void onCommand(DialogWindow&, ControlId, Notification) override {}
    void onScroll(DialogWindow&, ControlId, ScrollArrow) override {}
    void onOwnerDraw(DialogWindow&, ControlId, const OwnerDrawState&) override {}
    void onHelp(DialogWindow&) override {}
};

// Copies the sample template first and then every registered one. The result of FindDialogTemplate
// is dereferenced unchecked, so each id that DialogTemplateIds lists must have a template.
std::vector<DialogTemplate> EveryTemplate() {
    std::vector<DialogTemplate> templates{SampleTemplate()};
    for (DialogTemplateId id : DialogTemplateIds()) templates.push_back(*FindDialogTemplate(id));
    return templates;
}

/// The widgets whose text must show whole.
std::vector<QWidget*> TextWidgets(QDialog& dialog) {
    std::vector<QWidget*> widgets;
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        // QAbstractButton takes in push buttons, check boxes and radio buttons at once. Line edits
        // are left out, since their text may be longer than the field and scroll.
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
            qobject_cast<QGroupBox*>(widget)) {
            widgets.push_back(widget);
        }
    }
    return widgets;
}

TEST(DialogWindows, NoLabelIsCut) {
    TestApplication();
    const double scale = ExpectedScale();
    for (const DialogTemplate& source : EveryTemplate()) {
        SCOPED_TRACE(source.caption);
        EmptyEvents events;
        QtDialogWindow window(source, events, nullptr);
        QDialog& dialog = window.dialog();
        // The layout settles its sizes when the dialog is shown, so the widgets are measured only
        // after the window is exposed.
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kStateWaitMilliseconds));
        EXPECT_DOUBLE_EQ(dialog.devicePixelRatio(), scale);
        const std::vector<QWidget*> widgets = TextWidgets(dialog);
        // An empty list would let the loop below pass without checking anything.
        EXPECT_FALSE(widgets.empty());
        // geometry() is relative to the parent, so only direct children of the dialog are held to
        // its rectangle; a widget inside a group box passes that test through its parent.
        for (QWidget* widget : widgets) {
            // The size hint is the room the widget needs for its text in the current font. With a
            // hint of 80 by 17, a label laid out 79 wide fails.
            const QSize hint = widget->sizeHint();
            EXPECT_GE(widget->width(), hint.width()) << widget->metaObject()->className();
            EXPECT_GE(widget->height(), hint.height()) << widget->metaObject()->className();
            // And every text inside the dialog.
            EXPECT_TRUE(dialog.rect().contains(widget->geometry()) ||
                        widget->parentWidget() != &dialog);
        }
        // The dialog cannot be squeezed below what its controls need.
        dialog.resize(1, 1);
        // The request for 1 by 1 must be stopped by the minimum size that the layout sets; the
        // width it stops at is compared with the hint.
        EXPECT_GE(dialog.width(), dialog.sizeHint().width());
        dialog.hide();
    }
}

TEST(DialogWindows, PictureButtonsShowTheirPictureNotItsName) {
    TestApplication();
    // Counts the buttons met, so that the test fails if no template holds an icon radio button.
    int buttons = 0;
    for (const DialogTemplateId id : DialogTemplateIds()) {
        const DialogTemplate& source = *FindDialogTemplate(id);
        EmptyEvents events;
        QtDialogWindow window(source, events, nullptr);
        ForEachControl(source.root, [&](const DialogControl& control) {
            if (control.kind != ControlKind::IconRadioButton) return;
            ++buttons;
            const auto* button = qobject_cast<QRadioButton*>(window.widgetOf(control.id));
            // Inside the lambda a failed ASSERT leaves only this call: the walk goes on with the
            // next control, and only this button's remaining checks are skipped.
            ASSERT_NE(button, nullptr) << control.label;
            EXPECT_FALSE(button->icon().isNull()) << control.label;
            EXPECT_TRUE(button->text().isEmpty()) << control.label;
        });
    }
    EXPECT_GT(buttons, 0);
}

/// Runs the sample dialog on the desktop; `user` runs once the dialog is up.
class KeyboardTest : public DialogTest {
protected:
    // The base fixture is already built here, so this call replaces whatever backend it put in
    // place with the Qt one.
    KeyboardTest() {
        TestApplication();
        InstallDialogBackend(&qt_);
    }
    // Puts the fixture's own backend back before qt_ is destroyed, so no pointer to a dead backend
    // stays installed while the base class is torn down.
    ~KeyboardTest() override { InstallDialogBackend(&backend); }

    bool RunWithUser(std::function<void(QDialog&)> user) {
        // RunDialog does not return until the dialog ends, so the user's steps are queued first;
        // the zero timer fires once the dialog's own event loop runs. The function returns what
        // RunDialog returns.
        QTimer::singleShot(0, [user] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no dialog is up";
                return;
            }
            // QApplication::focusWidget() is null while no window of the application is active,
            // and the steps rely on it, so the dialog is made active first.
            dialog->activateWindow();
            // The steps run even after this failure, because they are what ends the dialog and
            // lets RunDialog return.
            if (!QTest::qWaitForWindowActive(dialog, kStateWaitMilliseconds))
                ADD_FAILURE() << "dialog not active";
            user(*dialog);
        });
        return RunDialog(SampleTemplate());
    }

    static void Key(QDialog& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // The key goes to the window, not to a chosen widget, so Qt routes it as it would a real
        // one: to the focus widget, a mnemonic, Tab order or the default button.
        QTest::keyClick(dialog.windowHandle(), key, modifiers);
    }
    static void Type(QDialog& dialog, const char* text) {
        // Only the text of the event matters to a line edit, hence the unknown key. Each byte
        // becomes one Latin-1 character, so the text should be plain ASCII.
        for (const char* c = text; *c; ++c) {
            QTest::sendKeyEvent(QTest::Click, dialog.windowHandle(), Qt::Key_unknown,
                                QString(QLatin1Char(*c)), Qt::NoModifier);
        }
    }
    static QWidget* Focused() { return QApplication::focusWidget(); }

    QtDialogBackend qt_;
};

TEST_F(KeyboardTest, FieldsChecksAndButtonsWorkByKeyboardAlone) {
    AddDialogIntItem(kNumber, 5, 0, 1000);
    // The value is 16.16 fixed point: 0x8000 is 32768 / 65536, or 0.5.
    AddDialogItem(kDecimal, DialogItemKind::FixedField, DialogItemFlag::HasInitialValue, 0x8000);
    AddDialogItem(kFirstBox, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue,
                  kCheckBoxClear);
    AddDialogRadioGroup(kFirstRadio, kLastRadio, 0);
    SetDialogFocusItem(kNumber);
    const bool ok = RunWithUser([&](QDialog& dialog) {
        auto* number = qobject_cast<QLineEdit*>(Focused());
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->selectedText(), "5");  // the focus item opens selected
        // Replaces the selected 5. The field takes 2000 although the range ends at 1000, because
        // the range is checked only when OK is pressed.
        Type(dialog, "2000");
        Key(dialog, Qt::Key_Tab);
        Type(dialog, "1.25");  // Tab selects the whole field, so this replaces it
        Key(dialog, Qt::Key_F, Qt::AltModifier);  // the mnemonic of "&First"
        auto* first = qobject_cast<QCheckBox*>(Focused());
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return first->isChecked(); },
                                    kStateWaitMilliseconds));  // a mnemonic's click
        Key(dialog, Qt::Key_C, Qt::AltModifier);  // the group "&Choice": its checked button
        Key(dialog, Qt::Key_Down);                // the next button of the group
        Key(dialog, Qt::Key_Return);              // OK: 2000 is out of range
        // The refused OK leaves the dialog up, reports the range once, returns the focus to the
        // number and replaces 2000 with the nearest allowed value, 1000.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Messages(), std::vector<std::string>{kOutOfRangeText});
        EXPECT_EQ(Focused(), number);
        EXPECT_EQ(number->text(), "1000");
        // The corrected 1000 is in range, so this second Return is accepted and ends the dialog.
        Key(dialog, Qt::Key_Return);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(GetDialogItemValue(kNumber), 1000);
    // 1.25 in 16.16 fixed point is 1.25 * 65536 = 81920, which is 0x14000.
    EXPECT_EQ(GetDialogItemValue(kDecimal), 0x14000);
    EXPECT_EQ(GetDialogItemValue(kFirstBox), 1);
    // The group is read under the id of its first button. It opened at index 0, and one press of
    // Down moved it to the middle button.
    EXPECT_EQ(GetDialogItemValue(kFirstRadio), kMiddleRadio);
}

TEST_F(KeyboardTest, EscapeAndTheCloseButtonCancel) {
    AddDialogIntItem(kNumber, 5, 0, 10);
    EXPECT_FALSE(RunWithUser([](QDialog& dialog) { Key(dialog, Qt::Key_Escape); }));
    // close() takes the path of the title bar's close button, which must give the same false
    // result as Escape.
    EXPECT_FALSE(RunWithUser([](QDialog& dialog) { dialog.close(); }));
}

TEST_F(KeyboardTest, F1AsksForTheDialogsTopic) {
    std::vector<int32_t> topics;
    // The handler holds a reference to the local list, so it has to be removed again before this
    // test returns.
    SetDialogHelpHandler([&](int32_t context) { topics.push_back(context); });
    EXPECT_FALSE(RunWithUser([](QDialog& dialog) {
        Key(dialog, Qt::Key_F1);
        EXPECT_TRUE(dialog.isVisible());
        // Help leaves the dialog running, so the test must still end it, and Escape gives the
        // false result expected above.
        Key(dialog, Qt::Key_Escape);
    }));
    SetDialogHelpHandler({});
    EXPECT_EQ(topics, std::vector<int32_t>{kSampleDialog});
}

TEST_F(KeyboardTest, ControlsOpenAsTheTableSays) {
    // The initial value 3 opens the box in its mixed state, which also makes it a three-state box.
    AddDialogItem(kFirstBox, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue, 3);
    AddDialogItem(kSecondBox, DialogItemKind::CheckBox,
                  DialogItemFlag::HasInitialValue | DialogItemFlag::StartsDisabled,
                  kCheckBoxChecked);
    AddDialogRadioGroup(kFirstRadio, kLastRadio, 1);
    AddDialogButton(kAction, [](DialogWindow& dialog, int32_t) {
        // None of the group: an exclusive group must let go of its checked button.
        RadioGroup group{.selected = 0, .count = 3, .firstId = kFirstRadio};
        // The indices of a group of three run from 0 to 2, so 7 matches no button and all three
        // must end up unchecked.
        CheckRadioGroup(dialog, group, 7);
        return true;
    });
    EXPECT_TRUE(RunWithUser([&](QDialog& dialog) {
        auto boxes = dialog.findChildren<QCheckBox*>();
        // The checks below go by position: the first box added to the dialog comes first in the
        // list. Any further check box in the sample template would change the count.
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_EQ(boxes[0]->checkState(), Qt::PartiallyChecked);
        EXPECT_TRUE(boxes[0]->isTristate());
        EXPECT_EQ(boxes[1]->checkState(), Qt::Checked);
        EXPECT_FALSE(boxes[1]->isEnabled());
        Key(dialog, Qt::Key_A, Qt::AltModifier);  // "&Act"
        // Polled rather than checked once, since a button pressed by its mnemonic clicks a moment
        // later.
        const auto noneChecked = [&] {
            for (QRadioButton* radio : dialog.findChildren<QRadioButton*>()) {
                if (radio->isChecked()) return false;
            }
            return true;
        };
        EXPECT_TRUE(QTest::qWaitFor(noneChecked, kStateWaitMilliseconds));
        Key(dialog, Qt::Key_Return);
    }));
    // The box was not touched, yet it opened with 3 and reads back as 1: the mixed state is not
    // carried into the result.
    EXPECT_EQ(GetDialogItemValue(kFirstBox), 1);
    EXPECT_EQ(GetDialogItemValue(kSecondBox), 1);
    EXPECT_EQ(GetDialogItemValue(kFirstRadio), 1);  // none checked: the index stays
}

/// Not a check: with VM_SCREENSHOTS set to a folder, pictures of the dialogs go there.
// Every template renders to a picture; with VM_SCREENSHOTS set, the pictures are kept there
// for a person to look at.
TEST(DialogWindows, Screenshots) {
    const char* kept = std::getenv("VM_SCREENSHOTS");
    // Without the variable the pictures go to the temporary folder and are deleted again, so
    // saving is tested in both cases.
    const std::filesystem::path folder =
        kept ? std::filesystem::path(kept) : std::filesystem::temp_directory_path();
    TestApplication();
    for (const DialogTemplate& source : EveryTemplate()) {
        EmptyEvents events;
        QtDialogWindow window(source, events, nullptr);
        window.dialog().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.dialog(), kStateWaitMilliseconds));
        const auto name =
            std::to_string(source.id) + "@" + std::to_string(ExpectedScale()) + ".png";
        const std::filesystem::path path = folder / name;
        const QPixmap picture = window.dialog().grab();
        EXPECT_FALSE(picture.isNull()) << name;
        EXPECT_TRUE(picture.save(QString::fromStdString(path.string()))) << path;
        if (!kept) std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace vm
