/*
 * Tests the routines that read, write and show single dialog fields, called directly on an open
 * dialog instead of through a run. A typical test sets a control's text, calls one routine and
 * checks the returned flag, the value left in the caller's variable, the field's text and the
 * messages caught by the host. ParseDlgItemLong judges a text silently, while the Get routines for
 * numbers also report a refused entry and, when it is out of range, rewrite the field.
 */
#include "foundation/dialog/dialog_fields.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "../../decimal_comma_locale.h"
#include "dialog_fixture.h"

namespace vm {
namespace {

using namespace testing_support;

/// An open sample dialog whose events go nowhere: the field routines act on it directly.
class FieldTest : public ::testing::Test {
protected:
    class Quiet : public DialogEvents {
        bool onInit(DialogWindow&) override { return true; }
        void onCommand(DialogWindow&, ControlId, Notification) override {}
        void onScroll(DialogWindow&, ControlId, ScrollArrow) override {}
        void onOwnerDraw(DialogWindow&, ControlId, const OwnerDrawState&) override {}
        void onHelp(DialogWindow&) override {}
    };

    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& request : host.messages) texts.push_back(request.text);
        return texts;
    }

    RecordingHost host;
    // Declared ahead of the dialog because members are built in order of declaration and the
    // dialog is constructed with this receiver.
    Quiet quiet;
    ScriptedDialog dialog{SampleTemplate(), quiet};
};

TEST_F(FieldTest, WholeNumbersAreReadByTheirOwnRules) {
    struct Case {
        const char* text;
        bool valid;
        int32_t value;
    };
    // Leading spaces are skipped but trailing ones are refused. An empty or blank text and a lone
    // minus count as 0. A minus after a leading 0 still sets the sign, so "0-5" gives -5, while
    // "4-2" is refused.
    const Case cases[] = {
        {"42", true, 42},   {"   42", true, 42}, {"-7", true, -7},
        {"0-5", true, -5},  {"", true, 0},       {"-", true, 0},
        {"  ", true, 0},    {"4-2", false, 99},  {"1.5", false, 99},
        {"12a", false, 99}, {"42 ", false, 99},  {"--5", false, 99},
        {"- 7", false, 99}, {"+7", false, 99},   {"2147483647", true, 2147483647},
    };
    for (const Case& c : cases) {
        dialog.setText(kNumber, c.text);
        // No valid case gives 99, so finding it afterwards shows that a refused text leaves the
        // variable untouched.
        int32_t value = 99;
        EXPECT_EQ(ParseDlgItemLong(dialog, kNumber, value), c.valid) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FieldTest, RangeSubstitutesTheNearerBoundAndSaysSo) {
    struct Case {
        const char* text;
        bool valid;
        int32_t value;
        const char* shown;  // the field's text afterwards
    };
    // 4294967296 is 2^32 and would wrap to 0, which lies inside the range; it must count as too
    // large and give 1000.
    const Case cases[] = {
        {"0", true, 0, "0"},
        {"1000", true, 1000, "1000"},
        {"1001", false, 1000, "1000"},
        {"-1", false, 0, "0"},
        // Beyond 32 bits a number is out of range, however it would wrap.
        {"4294967296", false, 1000, "1000"},
        {"99999999999999999999", false, 1000, "1000"},
        {"-4294967297", false, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The host collects messages, so those of the previous case have to go before this one is
        // compared.
        host.messages.clear();
        dialog.setText(kNumber, c.text);
        int32_t value = 99;
        EXPECT_EQ(GetDlgItemLongInRange(dialog, kNumber, value, 0, 1000), c.valid);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(dialog.text(kNumber), c.shown);
        EXPECT_EQ(Messages(),
                  c.valid ? std::vector<std::string>{} : std::vector<std::string>{kOutOfRangeText});
    }
}

TEST_F(FieldTest, NumberBeyond32BitsIsOutOfRangeEvenWithoutARange) {
    dialog.setText(kNumber, "2147483648");
    int32_t value = 0;
    EXPECT_FALSE(GetDlgItemLong(dialog, kNumber, value));
    EXPECT_EQ(value, 2147483647);
    EXPECT_EQ(dialog.text(kNumber), "2147483647");
    dialog.setText(kNumber, "x");
    EXPECT_FALSE(GetDlgItemLong(dialog, kNumber, value));
    // The number beyond the type is reported as out of range, and the letter as an invalid value.
    EXPECT_EQ(Messages(), (std::vector<std::string>{kOutOfRangeText, kInvalidValueText}));
}

TEST_F(FieldTest, ErrorBoxIsAStopBoxThatSelectsTheField) {
    dialog.setText(kName, "Helvetica");
    ShowDlgItemError(&dialog, kName, Message::InvalidValue);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "Vellumetrica 3.5");
    EXPECT_EQ(host.messages[0].style, Box::OkStop);
    EXPECT_EQ(host.messages[0].modality, Modality::Task);
    EXPECT_EQ(dialog.focusedControl(), kName);
    EXPECT_EQ(dialog.control(kName).selectionEnd, 9);

    // A message that cannot be read falls back to the resource message, system-modal.
    host.messages.clear();
    EXPECT_EQ(ShowDlgItemError(&dialog, kName, Message::InterpreterFirst), BoxButton::Cancel);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].modality, Modality::System);
    EXPECT_EQ(host.messages[0].text.substr(0, 8), "Resource");
    // Without a dialog there is no field to select.
    ShowDlgItemError(nullptr, kName, Message::ValueOutOfRange);
    // The first of the two is the fallback message above, so the box appears even without a
    // dialog.
    EXPECT_EQ(host.messages.size(), 2u);
}

TEST_F(FieldTest, FixedRangeToleratesTheLastDecimal) {
    const Fixed one = Fixed::FromRaw(0x10000);
    struct Case {
        const char* text;
        bool accepted;
        // For a refused text this is the bound that the field then shows, not the value returned.
        int32_t raw;
    };
    // 1.000228 lies 15/65536 above the maximum and is accepted; 1.000245 lies 16/65536 above,
    // and the maximum is substituted. Likewise below the minimum.
    const Case cases[] = {
        {"1.000001", true, 0x10000}, {"1.000228", true, 0x10000 + 15}, {"1.000245", false, 0x10000},
        {"-0.000228", true, -15},    {"-0.000245", false, 0},          {"0.5", true, 0x8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dialog.setText(kDecimal, c.text);
        Fixed value = Fixed::FromRaw(12345);
        EXPECT_EQ(GetDlgItemFixedInRange(dialog, kDecimal, value, Fixed(), one), c.accepted);
        // A refused number leaves the variable at 12345. The bound goes into the field alone,
        // unlike GetDlgItemLongInRange, which stores it in the variable as well.
        EXPECT_EQ(value.raw(), c.accepted ? c.raw : 12345);
        if (!c.accepted) {
            EXPECT_EQ(dialog.text(kDecimal), c.raw == 0 ? "0" : "1");
        }
    }
    // The tolerance must not wrap at the ends of the range.
    dialog.setText(kDecimal, "-32767");
    Fixed value;
    // Widening the minimum by 15 in 32 bits would wrap to a large positive number and refuse
    // -32767.
    EXPECT_TRUE(GetDlgItemFixedInRange(dialog, kDecimal, value, Fixed::FromRaw(INT32_MIN),
                                       Fixed::FromRaw(INT32_MAX)));
}

TEST_F(FieldTest, FixedFieldsUseAPointUnderADecimalCommaLocale) {
    DecimalCommaLocale locale;
    if (!locale.active())
        FAIL() << "scripts/setup installs what this needs: "
               << "no locale with a decimal comma can be made here";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Proves that the locale reaches the C library; otherwise the checks below would pass without
    // testing anything about the comma.
    ASSERT_STREQ(probe, "1,5");  // the C library now writes a comma

    SetDlgItemFixed(dialog, kDecimal, Fixed::FromRaw(0x18000));
    EXPECT_EQ(dialog.text(kDecimal), "1.5");
    SetDlgItemFixed(dialog, kDecimal, Fixed::FromRaw(-0x4000));
    EXPECT_EQ(dialog.text(kDecimal), "-0.25");
    SetDlgItemLong(dialog, kNumber, -1234567);
    EXPECT_EQ(dialog.text(kNumber), "-1234567");

    Fixed value;
    dialog.setText(kDecimal, "2.25");
    EXPECT_TRUE(GetDlgItemFixed(dialog, kDecimal, value));
    EXPECT_EQ(value.raw(), 0x24000);
    // The comma is refused even though the locale uses it, so an entry reads the same under each
    // locale.
    dialog.setText(kDecimal, "2,25");
    EXPECT_FALSE(GetDlgItemFixed(dialog, kDecimal, value));
    // As with whole numbers, an empty field and a lone minus count as 0.
    for (const char* zero : {"", "-"}) {
        dialog.setText(kDecimal, zero);
        EXPECT_TRUE(GetDlgItemFixed(dialog, kDecimal, value));
        EXPECT_EQ(value.raw(), 0);
    }
}

TEST_F(FieldTest, ComboTextIsTheChosenEntryOrTheEditText) {
    for (const char* entry : {"Normal", "Semi Bold"}) dialog.addListEntry(kCombo, entry);
    // No entry is chosen yet, so the typed text counts; once entry 1 is selected, its text is
    // returned instead.
    dialog.setText(kCombo, "typed");
    EXPECT_EQ(GetComboText(dialog, kCombo, 256), "typed");
    SetComboCurSel(dialog, kCombo, 1);
    EXPECT_EQ(GetComboCurSel(dialog, kCombo), 1);
    // The size of 5 includes the terminator, which leaves four letters of "Semi Bold".
    EXPECT_EQ(GetComboText(dialog, kCombo, 5), "Semi");
}

TEST_F(FieldTest, MissingControlsAreLeftAlone) {
    // No control has the id 999, so hiding it does nothing and reading it gives empty text.
    ShowDlgItem(dialog, 999, false);
    ShowDlgItem(dialog, kAction, false);
    EXPECT_FALSE(dialog.control(kAction).visible);
    EXPECT_FALSE(dialog.control(kAction).enabled);
    EXPECT_EQ(GetDlgItemString(dialog, 999), "");
    dialog.setText(kName, std::string(300, 'n'));
    // The limit counts characters without a terminator, so exactly kFieldTextLimit of the 300 come
    // back.
    EXPECT_EQ(GetDlgItemString(dialog, kName).size(), kFieldTextLimit);
}

}  // namespace
}  // namespace vm
