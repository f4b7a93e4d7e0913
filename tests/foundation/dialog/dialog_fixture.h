// A sample dialog with a control of every kind, run by the scripted backend under a recording
// host, for the tests of the dialog engine and its field routines.
#pragma once

#include <gtest/gtest.h>

#include "foundation/dialog/dialog_engine.h"
#include "platform/dialog_script.h"
#include "platform/recording_host.h"

namespace vm::testing_support {

// The ids within each radio group are consecutive. The middle icon button has no name here, so the
// template writes its id, 51, as a plain number; a new control must not take it.
enum SampleId : ControlId {
    kOk = 1,
    kCancel = 2,
    kNumber = 10,
    kDecimal = 11,
    kName = 12,
    kFirstBox = 13,
    kSecondBox = 14,
    kFirstRadio = 20,
    kMiddleRadio = 21,
    kLastRadio = 22,
    kCombo = 30,
    kList = 31,
    kAction = 40,
    kNote = 41,
    kStepper = 42,
    kFirstIcon = 50,
    kLastIcon = 52,
};

inline constexpr DialogTemplateId kSampleDialog = 901;

inline DialogTemplate SampleTemplate() {
    return {kSampleDialog, "Sample",
            Column({
                Row({Label("&Number:"), Edit(kNumber, 8), Label("&Decimal:"), Edit(kDecimal, 8)}),
                Row({Label("Na&me:"), Edit(kName, 20)}),
                Row({CheckBox(kFirstBox, "&First"), CheckBox(kSecondBox, "&Second")}),
                Group("&Choice", {RadioButton(kFirstRadio, "One"), RadioButton(kMiddleRadio, "Two"),
                                  RadioButton(kLastRadio, "Three")}),
                Row({ComboBox(kCombo, 12), DropDownList(kList, 12)}),
                Row({Button(kAction, "&Act"), Label("", kNote), ScrollBar(kStepper)}),
                Row({IconRadioButton(kFirstIcon, "BUTTEND"), IconRadioButton(51, "ROUNDEND"),
                     IconRadioButton(kLastIcon, "SQREND")}),
                Row({Stretch(), Button(kOk, "OK", ButtonRole::Default),
                     Button(kCancel, "Cancel", ButtonRole::Cancel)}),
            })};
}

class DialogTest : public ::testing::Test {
protected:
    // The previous backend is saved while this one is installed. Taking the address of `backend`
    // is in order here, because members are initialized in declaration order and `previous_` comes
    // last. The item scope opens after that and needs the ids of the default and cancel buttons.
    DialogTest() : previous_(InstallDialogBackend(&backend)) { BeginDialogItems(kOk, kCancel); }
    // Undoes the constructor in reverse order. The previous backend is back in place before the
    // member `backend` is destroyed, so no pointer to a dead object stays installed.
    ~DialogTest() override {
        EndDialogItems();
        InstallDialogBackend(previous_);
    }

    /// Runs the sample dialog with one script.
    bool Run(ScriptedDialogBackend::Script script, DialogValidation validation = {}) {
        // The script has to be queued before the dialog starts, since RunDialog returns only when
        // the dialog has ended.
        backend.then(std::move(script));
        return RunDialog(SampleTemplate(), std::move(validation));
    }

    /// The texts of the message boxes shown so far.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& request : host.messages) texts.push_back(request.text);
        return texts;
    }

    // Declared first, so it is constructed before the backend and destroyed after it.
    RecordingHost host;
    ScriptedDialogBackend backend;

private:
    // Must stay below `backend`, as its initializer installs that member.
    DialogBackend* previous_;
};

inline const char* const kInvalidValueText = "An invalid value was entered. Try again.";
inline const char* const kOutOfRangeText =
    "Value out of range. Closest acceptable value substituted.";

}  // namespace vm::testing_support
