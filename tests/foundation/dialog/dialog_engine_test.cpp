/*
 * Runs whole dialogs against a scripted backend. A test registers items, a script then clicks and
 * types in the open dialog, and the test reads back the item values that the engine holds after
 * closing. The items, the saved outer states and the current dialog are shared through free
 * functions, so registration has to come before the run, and a test that needs another set of
 * items calls BeginDialogItems first. A run gives true when OK closes the dialog and false when it
 * is cancelled or fails inside.
 */
#include "foundation/dialog/dialog_engine.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "foundation/dialog/dialog_fields.h"
#include "foundation/failure.h"

namespace vm {
namespace {

using namespace testing_support;

TEST_F(DialogTest, CheckBoxesOpenByTheirValueAndGiveOneOrZero) {
    struct Case {
        int32_t initial;
        CheckState opens;
        bool threeState;
        int clicks;
        int32_t result;
    };
    // The plain values 0 and 1 differ from kCheckBoxClear and kCheckBoxChecked: they open the box
    // grey, with three states. A box left grey counts as 1, and one click takes it to clear, which
    // counts as 0.
    const Case cases[] = {
        {kCheckBoxChecked, CheckState::Checked, false, 0, 1},
        {kCheckBoxClear, CheckState::Clear, false, 0, 0},
        {kCheckBoxChecked, CheckState::Checked, false, 1, 0},
        {kCheckBoxClear, CheckState::Clear, false, 1, 1},
        {0, CheckState::Grey, true, 0, 1},
        {1, CheckState::Grey, true, 1, 0},  // grey, then clear
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "initial " << c.initial << ", clicks " << c.clicks);
        // Starts the set of items again, since each case registers the same box.
        BeginDialogItems(kOk, kCancel);
        AddDialogItem(kFirstBox, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue,
                      c.initial);
        EXPECT_TRUE(Run([&](ScriptedDialog& dialog) {
            EXPECT_EQ(dialog.control(kFirstBox).check, c.opens);
            EXPECT_EQ(dialog.control(kFirstBox).threeState, c.threeState);
            for (int i = 0; i < c.clicks; ++i) dialog.click(kFirstBox);
            dialog.click(kOk);
        }));
        EXPECT_EQ(GetDialogItemValue(kFirstBox), c.result);
    }
}

TEST_F(DialogTest, RadioGroupChecksItsIndexAndGivesTheCheckedId) {
    // The last argument counts from 0 within the group, so 1 opens the middle button. The value
    // read back is a control id instead, kept under the id of the first button: choosing the last
    // one gives kLastRadio and not 2.
    AddDialogRadioGroup(kFirstRadio, kLastRadio, 1);
    EXPECT_TRUE(Run([](ScriptedDialog& dialog) {
        EXPECT_EQ(dialog.control(kFirstRadio).check, CheckState::Clear);
        EXPECT_EQ(dialog.control(kMiddleRadio).check, CheckState::Checked);
        dialog.click(kLastRadio);
        dialog.click(kOk);
    }));
    EXPECT_EQ(GetDialogItemValue(kFirstRadio), kLastRadio);
}

TEST_F(DialogTest, RadioGroupBeyondItsButtonsChecksNoneAndKeepsItsIndex) {
    // Index 32767 matches none of the three buttons. With nothing checked at OK there is no id to
    // store, so the item and the caller's struct both keep the index.
    RadioGroup group{.selected = 32767, .count = 3, .firstId = kFirstRadio};
    AddDialogItem(group, DialogItemFlag::HasInitialValue);
    EXPECT_TRUE(Run([](ScriptedDialog& dialog) {
        for (ControlId id : {kFirstRadio, kMiddleRadio, kLastRadio}) {
            EXPECT_EQ(dialog.control(id).check, CheckState::Clear) << id;
        }
        dialog.click(kOk);
    }));
    EXPECT_EQ(GetDialogItemValue(kFirstRadio), 32767);
    EXPECT_EQ(group.selected, 32767);
}

TEST_F(DialogTest, OutOfRangeFieldIsClampedAndKeepsTheDialogOpenOnce) {
    AddDialogIntItem(kNumber, 0, 0, 1000);
    EXPECT_TRUE(Run([&](ScriptedDialog& dialog) {
        // The first OK replaces 2000 by the bound 1000, shows the message and leaves the dialog
        // open, so the user sees the changed number. The second OK finds 1000 in range and closes.
        dialog.type(kNumber, "2000");
        dialog.click(kOk);
        EXPECT_FALSE(dialog.ended());
        EXPECT_EQ(dialog.control(kNumber).text, "1000");
        EXPECT_EQ(Messages(), std::vector<std::string>{kOutOfRangeText});
        dialog.click(kOk);
    }));
    EXPECT_EQ(GetDialogItemValue(kNumber), 1000);
}

TEST_F(DialogTest, BadFieldStopsTheReadingAtItAndSelectsIt) {
    // The number is registered ahead of the name. When it cannot be read, the reading ends there,
    // and the name keeps its earlier value until a later OK succeeds.
    AddDialogIntItem(kNumber, 5, 0, 10);
    AddDialogTextItem(kName, "before");
    EXPECT_TRUE(Run([&](ScriptedDialog& dialog) {
        dialog.type(kNumber, "12a");
        dialog.type(kName, "after");
        dialog.click(kOk);
        EXPECT_FALSE(dialog.ended());
        EXPECT_EQ(Messages(), std::vector<std::string>{kInvalidValueText});
        EXPECT_EQ(dialog.focusedControl(), kNumber);
        // The end is 3, the length of "12a": the whole entry is selected for retyping.
        EXPECT_EQ(dialog.control(kNumber).selectionEnd, 3);
        EXPECT_EQ(GetDialogItemText(kName), "before");  // not read yet
        dialog.type(kNumber, "7");
        dialog.click(kOk);
    }));
    EXPECT_EQ(GetDialogItemValue(kNumber), 7);
    EXPECT_EQ(GetDialogItemText(kName), "after");
}

TEST_F(DialogTest, FailedValidationKeepsTheDialogWithoutReadingAnyField) {
    AddDialogIntItem(kNumber, 5, 0, 10);
    // Counts the calls of the validator and also makes it refuse: the first call raises this to 1,
    // and the comparison with 0 gives false.
    int asked = 0;
    EXPECT_FALSE(Run(
        [&](ScriptedDialog& dialog) {
            dialog.type(kNumber, "letters");
            dialog.click(kOk);
            EXPECT_FALSE(dialog.ended());
            dialog.pressEscape();
        },
        [&](DialogWindow&) { return ++asked == 0; }));
    EXPECT_EQ(asked, 1);
    // The validator runs before the fields are read. Had the letters been parsed, there would be a
    // message about an invalid value.
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(GetDialogItemValue(kNumber), 5);
}

TEST_F(DialogTest, FailureInsideTheDialogCancelsItSilently) {
    // The return type has to be written out, because the body has no return statement and the
    // lambda would otherwise return void, which does not suit a callback whose result is used.
    const auto fail = [](DialogWindow&, int32_t) -> bool { Failure(Message::CannotDoOperation); };
    // In a button's callback, and in a static text's callback while the dialog opens.
    AddDialogButton(kAction, fail);
    EXPECT_FALSE(Run([](ScriptedDialog& dialog) {
        dialog.click(kAction);
        EXPECT_TRUE(dialog.ended());
        EXPECT_EQ(dialog.result(), 0);
    }));
    BeginDialogItems(kOk, kCancel);
    AddDialogStaticText(kNote, fail);
    // A script is queued although it must not run: without one the backend makes no dialog, and
    // RunDialog would throw instead of giving false.
    backend.then([](ScriptedDialog&) { ADD_FAILURE() << "the script of a failed dialog ran"; });
    EXPECT_FALSE(RunDialog(SampleTemplate()));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(CurrentDialog(), nullptr);
}

TEST_F(DialogTest, DialogThatCannotBeMadeFails) {
    try {
        RunDialog(SampleTemplate());  // no script: the backend makes no dialog
        FAIL() << "no failure";
    } catch (const FailureError& failure) {
        EXPECT_EQ(failure.code(), Message::OutOfSystemResources);
    }
    EXPECT_THROW(RunDialog(DialogTemplateId{12345}), FailureError);  // no such template
}

TEST_F(DialogTest, CallbacksGetTheNotificationsOfTheirKind) {
    std::vector<std::string> calls;
    // Makes a callback that logs a name with the id it receives. The name is captured by copy
    // because this parameter is gone when the callback runs; the log is captured by reference so
    // that all callbacks write to the same one.
    const auto record = [&](std::string name) {
        return [&calls, name](DialogWindow&, int32_t id) {
            calls.push_back(name + ":" + std::to_string(id));
            return false;
        };
    };
    AddDialogIntItem(kNumber, 1, 0, 9, record("number"));
    AddDialogRadioGroup(kFirstRadio, kLastRadio, 0, record("radio"));
    AddDialogItem(kFirstBox, DialogItemKind::CheckBox, DialogItemFlag::HasInitialValue,
                  kCheckBoxClear, 0, 0, record("box"));
    AddDialogListItem(kList, record("list"));
    // Two items share the id kStepper. The ignored one is registered first and gets no call, and
    // it must not keep the scrolls from reaching the button.
    AddDialogItem(kStepper, DialogItemKind::Ignored, {}, 0, 0, 0, record("ignored"));
    AddDialogItem(kStepper, DialogItemKind::PushButton, {}, 0, 0, 0, record("stepper"));
    EXPECT_TRUE(Run([](ScriptedDialog& dialog) {
        dialog.type(kNumber, "3");
        dialog.click(kMiddleRadio);
        dialog.click(kFirstBox);
        for (const char* entry : {"a", "b"}) dialog.addListEntry(kList, entry);
        dialog.choose(kList, 1);
        dialog.scroll(kStepper, ScrollArrow::UpOrLeft);
        dialog.scroll(kStepper, ScrollArrow::DownOrRight);
        dialog.click(kOk);
    }));
    // The number tells what happened. The list gets 0 while the dialog opens and its own id 31 on
    // a choice, the radio group gets the id of the clicked button, and the stepper gets 42 for the
    // up arrow and -42 for the down arrow.
    EXPECT_EQ(calls, (std::vector<std::string>{"list:0", "number:10", "radio:21", "box:13",
                                               "list:31", "stepper:42", "stepper:-42"}));
    EXPECT_EQ(GetDialogItemValue(kList), 1);
}

TEST_F(DialogTest, ListsFillThemselvesOrShowTheItemsValue) {
    // Builds a list callback that fills both lists when called with id 0, at opening, and ignores
    // later calls. Its result tells the engine whether the selection is already made: after true
    // the callback's choice stands, after false the engine selects the item's initial value.
    const auto fill = [](bool done) {
        return [done](DialogWindow& dialog, int32_t id) {
            if (id != 0) return false;
            for (const char* entry : {"Thin", "Light", "Bold"}) {
                dialog.addListEntry(kList, entry);
                dialog.addListEntry(kCombo, entry);
            }
            if (done) dialog.setListSelection(kList, 0);
            return done;
        };
    };
    AddDialogItem(kCombo, DialogItemKind::ComboBox, DialogItemFlag::HasInitialValue, "Heavy");
    AddDialogItem(kList, DialogItemKind::SelectionList, DialogItemFlag::HasInitialValue, 2, 0, 0,
                  fill(false));
    EXPECT_TRUE(Run([](ScriptedDialog& dialog) {
        EXPECT_EQ(dialog.control(kCombo).text, "Heavy");
        EXPECT_EQ(dialog.control(kList).selection, 2);
        dialog.click(kOk);
    }));
    // "Heavy" is none of the three entries, so it stays as typed text and the index is -1.
    EXPECT_EQ(GetDialogItemValue(kCombo), -1);
    EXPECT_EQ(GetDialogItemText(kCombo), "Heavy");
    EXPECT_EQ(GetDialogItemValue(kList), 2);
    EXPECT_EQ(GetDialogItemText(kList), "Bold");

    BeginDialogItems(kOk, kCancel);
    AddDialogItem(kList, DialogItemKind::SelectionList, DialogItemFlag::HasInitialValue, 2, 0, 0,
                  fill(true));
    AddDialogItem(kCombo, DialogItemKind::ComboBox, {}, "unused");
    EXPECT_TRUE(Run([](ScriptedDialog& dialog) {
        EXPECT_EQ(dialog.control(kList).selection, 0);  // the callback's choice stands
        dialog.choose(kCombo, 1);
        dialog.click(kOk);
    }));
    EXPECT_EQ(GetDialogItemValue(kCombo), 1);
    EXPECT_EQ(GetDialogItemText(kCombo), "Light");
}

TEST_F(DialogTest, OpeningShowsValuesDisablesAndFocuses) {
    AddDialogItem(kNumber, DialogItemKind::IntegerField,
                  DialogItemFlag::HasInitialValue | DialogItemFlag::StartsDisabled, -42);
    AddDialogItem(kDecimal, DialogItemKind::FixedField, DialogItemFlag::HasInitialValue,
                  0x18000);                                      // 1.5
    AddDialogItem(kStepper, DialogItemKind::FixedField, {}, 7);  // no initial value shown
    AddDialogTextItem(kName, "Garamond");
    SetDialogFocusItem(kName);
    EXPECT_FALSE(Run([](ScriptedDialog& dialog) {
        EXPECT_EQ(dialog.control(kNumber).text, "-42");
        EXPECT_FALSE(dialog.control(kNumber).enabled);
        EXPECT_EQ(dialog.control(kDecimal).text, "1.5");
        EXPECT_EQ(dialog.control(kStepper).text, "");
        EXPECT_EQ(dialog.focusedControl(), kName);
        EXPECT_EQ(dialog.control(kName).selectionStart, 0);
        // "Garamond" has eight letters, so the focused field opens with its whole text selected.
        EXPECT_EQ(dialog.control(kName).selectionEnd, 8);
        EXPECT_EQ(dialog.centred(), 1);
        dialog.pressEscape();
    }));
}

TEST_F(DialogTest, ItemTextIsCutToTheCallersBuffer) {
    AddDialogTextItem(kName, "abcdefghijklmnopqrst");
    // The size counts the terminator, so 10 leaves room for nine letters.
    EXPECT_EQ(GetDialogItemText(kName, 10), "abcdefghi");
    // The short read has cut the text for later reads too: asking again with the default size
    // still gives nine letters.
    EXPECT_EQ(GetDialogItemText(kName), "abcdefghi");
    // An id that was not registered reads as empty text and 0 instead of failing.
    EXPECT_EQ(GetDialogItemText(kNumber), "");
    EXPECT_EQ(GetDialogItemValue(kNumber), 0);
    AddDialogTextItem(kDecimal, std::string(600, 'x'));
    EXPECT_EQ(GetDialogItemText(kDecimal).size(), kDialogItemTextSize - 1);
}

TEST_F(DialogTest, HelpShowsTheTopicOfTheTemplate) {
    std::vector<int32_t> topics;
    SetDialogHelpHandler([&](int32_t context) { topics.push_back(context); });
    EXPECT_FALSE(Run([](ScriptedDialog& dialog) {
        dialog.pressHelp();
        EXPECT_FALSE(dialog.ended());
        dialog.pressEscape();
    }));
    // The handler refers to the local vector and stays installed after the dialog closes, so it
    // must be removed before the vector goes away.
    SetDialogHelpHandler({});
    EXPECT_EQ(topics, std::vector<int32_t>{kSampleDialog});
}

TEST_F(DialogTest, NestedDialogLeavesTheOuterOneIntact) {
    constexpr DialogTemplateId kInner = 902;
    const DialogTemplate inner{kInner, "Inner",
                               Column({Edit(kNumber), Button(kOk, "OK", ButtonRole::Default),
                                       Button(kCancel, "Cancel", ButtonRole::Cancel)})};
    DialogWindow* outerWindow = nullptr;
    AddDialogIntItem(kNumber, 1, 0, 9);
    AddDialogButton(kAction, [&](DialogWindow& outer, int32_t) {
        outerWindow = &outer;
        // Has to come before BeginDialogItems: it sets the outer items aside while the inner
        // dialog registers its own kNumber, with another value and range, under the same id.
        NestedDialogItems nested;
        BeginDialogItems(kOk, kCancel);
        AddDialogIntItem(kNumber, 500, 0, 1000);
        EXPECT_TRUE(RunDialog(inner));
        EXPECT_EQ(GetDialogItemValue(kNumber), 600);
        EndDialogItems();
        return true;
    });
    // Scripts are taken in the order in which dialogs open. The inner dialog opens within the
    // click on kAction and runs the second script to its end, so the steps after that click see
    // the outer dialog current again.
    backend.then([&](ScriptedDialog& dialog) {
        dialog.click(kAction);
        EXPECT_EQ(CurrentDialog(), outerWindow);
        dialog.type(kNumber, "4");
        dialog.click(kOk);
    });
    backend.then([](ScriptedDialog& dialog) {
        // An inner dialog is not centred, unlike an outermost one, for which the count is 1.
        EXPECT_EQ(dialog.centred(), 0);
        EXPECT_EQ(dialog.control(kNumber).text, "500");
        dialog.type(kNumber, "600");
        dialog.pressEnter();
    });
    EXPECT_TRUE(RunDialog(SampleTemplate()));
    // The inner dialog stored 600 under this id. The outer item must give the 4 typed after the
    // inner one closed.
    EXPECT_EQ(GetDialogItemValue(kNumber), 4);
    EXPECT_EQ(backend.opened(), (std::vector<DialogTemplateId>{kSampleDialog, kInner}));
    EXPECT_TRUE(backend.allScriptsRun());
}

TEST_F(DialogTest, NestingStopsAtItsLimit) {
    // The limit itself is still allowed and the next push throws. That failed push must leave
    // nothing behind, since the pops below match the successful pushes alone.
    for (int level = 0; level < kMaxDialogNesting; ++level) PushDialogState();
    EXPECT_THROW(PushDialogState(), FailureError);
    for (int level = 0; level < kMaxDialogNesting; ++level) PopDialogState();
}

TEST_F(DialogTest, ShowingItemsHidesAndDisablesThem) {
    AddDialogButton(kAction, [](DialogWindow&, int32_t) {
        // The order matters: the whole group is hidden first, then its middle button is shown
        // again.
        ShowDialogItemRange(false, kFirstRadio, kLastRadio);
        ShowDialogItem(kMiddleRadio, true);
        return true;
    });
    EXPECT_FALSE(Run([](ScriptedDialog& dialog) {
        dialog.click(kAction);
        EXPECT_FALSE(dialog.control(kFirstRadio).visible);
        EXPECT_FALSE(dialog.control(kFirstRadio).enabled);
        EXPECT_TRUE(dialog.control(kMiddleRadio).visible);
        EXPECT_TRUE(dialog.control(kMiddleRadio).enabled);
        dialog.pressEscape();
    }));
}

TEST_F(DialogTest, IconRadioGroupFollowsTheFocus) {
    // Shared by reference by the callbacks of all the icons, which makes them one group. Its value
    // picks the icon checked at opening, and a click writes the new id here while the dialog is
    // still open.
    ControlId selected = 51;
    for (ControlId id = kFirstIcon; id <= kLastIcon; ++id) {
        AddDialogOwnerDrawn(id, DialogItemFlag::HasInitialValue, IconRadioGroupCallback(selected));
    }
    EXPECT_TRUE(Run([&](ScriptedDialog& dialog) {
        EXPECT_EQ(dialog.control(51).check, CheckState::Checked);
        // The tab stop follows the checked icon, so the Tab key enters the group at the current
        // choice.
        EXPECT_TRUE(dialog.control(51).tabStop);
        EXPECT_FALSE(dialog.control(kLastIcon).tabStop);
        dialog.click(kLastIcon);
        EXPECT_EQ(selected, kLastIcon);
        EXPECT_EQ(dialog.control(kLastIcon).check, CheckState::Checked);
        EXPECT_TRUE(dialog.control(kLastIcon).tabStop);
        EXPECT_EQ(dialog.control(51).check, CheckState::Clear);
        EXPECT_FALSE(dialog.control(51).tabStop);
        // An owner-drawn icon has to be painted again to show that it lost the choice; one redraw
        // is enough.
        EXPECT_EQ(dialog.control(51).redraws, 1);
        dialog.click(kOk);
    }));
    EXPECT_EQ(selected, kLastIcon);
}

}  // namespace
}  // namespace vm
