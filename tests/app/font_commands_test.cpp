// The font window's commands on the font alone (no window): the clipboard block between fonts,
// the transforms of a selection, Character Information and the font attribute dialogs, run by
// the scripted dialog backend under a recording host.
#include <gtest/gtest.h>

#include <map>

#include "app/char_info_dialog.h"
#include "app/font_attributes_dialog.h"
#include "app/fontwin/font_clipboard.h"
#include "app/fontwin/font_selection.h"
#include "app/generate_fonts_dialog.h"
#include "app/more_font_attributes_dialog.h"
#include "docwin/char_clipboard.h"
#include "fontdb/font_names.h"
#include "fontdb/geometry/char_transform.h"
#include "fontdb/os2_record.h"
#include "fontdb/parts.h"
#include "fontdb/serialized_char.h"
#include "fontdb/undo.h"
#include "foundation/dialog/dialog_engine.h"
#include "foundation/failure.h"
#include "outlinewin/transform_dialogs.h"
#include "platform/dialog_script.h"
#include "platform/recording_host.h"
#include "resources/dialogs/font_dialog_ids.h"

namespace vm {
namespace {

/// A clipboard of our own, shared by the "editors" of a test.
class MemoryClipboard : public Clipboard {
public:
    bool setPrivateData(std::string_view format, std::span<const uint8_t> bytes) override {
        // Returns before the map is touched, so a refused copy leaves the earlier block in place.
        if (refuse) return false;
        data[std::string(format)] = {bytes.begin(), bytes.end()};
        return true;
    }
    bool hasPrivateData(std::string_view format) const override {
        return data.contains(std::string(format));
    }
    std::optional<std::vector<uint8_t>> privateData(std::string_view format) const override {
        const auto it = data.find(std::string(format));
        if (it == data.end()) return std::nullopt;
        // The caller gets a copy of the bytes; changing it does not change the clipboard.
        return it->second;
    }
    // Open to the tests, which read a copied block here or plant one of their own, such as a
    // damaged one.
    std::map<std::string, std::vector<uint8_t>> data;
    bool refuse = false;
};

// Puts the scripted dialogs and the clipboard in place of the installed ones for the length of one
// test. A script queued with backend.then() is used up by one dialog, in the order queued, so each
// dialog a test opens needs its script queued before it.
class FontCommandsTest : public ::testing::Test {
protected:
    // previous_ is declared after backend, so backend is already constructed when its address is
    // installed. Moving previous_ above it would break that.
    FontCommandsTest() : previous_(InstallDialogBackend(&backend)) {
        InitMemoryManager();
        InstallDocClipboard(&clipboard);
        // The transform dialogs remember their values for the whole process; without this a test
        // would see what an earlier one typed.
        ResetTransformDialogMemory();
    }
    ~FontCommandsTest() override {
        // The installed pointers lead to members of this object, so they are taken out before
        // those members are destroyed.
        InstallDocClipboard(nullptr);
        InstallDialogBackend(previous_);
        while (FontHandle font = FirstOpenFont()) CloseFont(font);
    }

    /// A font of that em whose code `code` holds a square of side `side` and the given width.
    static FontHandle FontWithSquare(int16_t ascent, int16_t descent, uint16_t code, int16_t side) {
        // The em is the sum of the two: 800 and 200 make 1000.
        const FontHandle font = NewUntitledFont(ascent, descent, 256, 1);
        const CharHandle ch = NewChar(font, code);
        // The width equals the side, so one scale factor must show in the width and in the outline
        // alike.
        ch->width = side;
        const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
        // Up is negative in font units: the square stands on the baseline and its top is at -side.
        const int16_t corners[4][2] = {{0, 0},
                                       {side, 0},
                                       {side, static_cast<int16_t>(-side)},
                                       {0, static_cast<int16_t>(-side)}};
        for (int i = 0; i < 4; ++i) {
            PathPoint point{};
            point.type = PointType::Corner;
            // Both control points lie on the point itself, which leaves the edges straight.
            point.pos = point.in = point.out = {corners[i][0], corners[i][1]};
            InsertPoint(path, i, &point);
        }
        return font;
    }

    // Makes the selection exactly these codes, dropping any earlier one. A code may be selected
    // while its slot is empty. The range is brought up to date once, after the last code has
    // changed.
    static void Select(FontHandle font, std::initializer_list<uint16_t> codes) {
        SetAllSelected(font, false);
        for (const uint16_t code : codes) SetCodeSelected(font, true, code);
        UpdateSelectionRange(font);
    }

    static FontRect Bounds(FontHandle font, uint16_t code) {
        const HeldChar ch(font, code);
        // The box starts inside out, so the first point sets all four sides. Only element 0 is
        // measured, so the character must exist and have one; without points the inverted box
        // would come back.
        FontRect box{32767, 32767, -32768, -32768};
        for (const PathPoint& p : PathPoints(CharElement(ch.get(), 0))) {
            box.left = std::min(box.left, p.pos.x);
            box.top = std::min(box.top, p.pos.y);
            box.right = std::max(box.right, p.pos.x);
            box.bottom = std::max(box.bottom, p.pos.y);
        }
        return box;
    }

    RecordingHost host;
    ScriptedDialogBackend backend;
    MemoryClipboard clipboard;

private:
    DialogBackend* previous_;
};

TEST_F(FontCommandsTest, CopyFromA1000EmIntoA2048EmScalesAndLeavesTheSourceAlone) {
    const FontHandle small = FontWithSquare(800, 200, 'A', 500);
    const FontHandle large = NewUntitledFont(1638, 410, 256, 1);
    Select(small, {'A', 'B', 'C'});
    // Selected empty slots count too: only 'A' held a character, yet three are copied.
    EXPECT_EQ(CopySelection(small).size(), 3u);
    // Copy leaves an empty character in an empty slot, and no em on the live character.
    EXPECT_TRUE(CharExists(small, 'B'));
    EXPECT_EQ(HeldChar(small, 'A')->sourceEm, 0);
    const std::vector<uint8_t>& block = clipboard.data.at(std::string(kPrivateClipboardFormat));
    // The first byte of the block agrees with the number of characters copied.
    EXPECT_EQ(block[0], 3);

    Select(large, {'X'});
    PasteIntoSelection(large);
    EXPECT_EQ(HeldChar(large, 'X')->width, 1024);  // 500 × 2048 / 1000
    EXPECT_EQ(Bounds(large, 'X').right, 1024);
    EXPECT_FALSE(CharExists(large, 'Y'));  // one selected code takes one character
    EXPECT_TRUE(IsFontModified(large));
}

TEST_F(FontCommandsTest, ADamagedBlockIsRefusedAndTheTargetKept) {
    const FontHandle font = FontWithSquare(800, 200, 'A', 300);
    for (std::vector<uint8_t> damaged :
         {std::vector<uint8_t>{2, 0, 101, 0, 1}, std::vector<uint8_t>{1, 0, 0x63, 0, 0, 0, 0}}) {
        clipboard.data[std::string(kPrivateClipboardFormat)] = damaged;
        Select(font, {'A'});
        // EXPECT_THROW would check only the type; the catch also checks which message the failure
        // carries. ADD_FAILURE does not end the test, so the second block is tried even if the
        // first was pasted.
        try {
            PasteIntoSelection(font);
            ADD_FAILURE() << "a damaged block was pasted";
        } catch (const FailureError& failure) {
            EXPECT_EQ(failure.code(), Message::CannotPasteCharacter);
        }
        // The square is still there, so the refusal has to come before the target is emptied.
        EXPECT_EQ(HeldChar(font, 'A')->elementCount, 1);
    }
}

TEST_F(FontCommandsTest, PasteEmptiesTheTargetsHistoryAndRefusesAPartOfItself) {
    const FontHandle font = FontWithSquare(800, 200, 'A', 300);
    NewChar(font, 'B');
    // Gives 'A' a history, so that its absence after the deletion below means something.
    SaveCharUndo(HeldChar(font, 'A').get(), UndoKind::MovePoint);
    const std::optional<std::vector<uint8_t>> part = MakePartClipboardBlock(font, 'A');
    ASSERT_TRUE(part);
    clipboard.data[std::string(kPrivateClipboardFormat)] = *part;
    Select(font, {'A'});
    // The block refers to 'A' as a part, and pasting it into 'A' would make the character contain
    // itself.
    EXPECT_THROW(PasteIntoSelection(font), FailureError);
    EXPECT_EQ(HeldChar(font, 'A')->elementCount, 1);  // not emptied
    Select(font, {'B'});
    PasteIntoSelection(font);
    // The same block goes into 'B': the refusal depends on the target, not on the block.
    EXPECT_EQ(GetElementKind(CharElement(HeldChar(font, 'B').get(), 0)), ElementKind::Part);

    Select(font, {'A'});
    DeleteSelection(font);
    // Deleting empties the character but leaves it in its slot, and its undo goes too.
    EXPECT_TRUE(CharExists(font, 'A'));
    EXPECT_EQ(HeldChar(font, 'A')->elementCount, 0);
    EXPECT_FALSE(HeldChar(font, 'A')->undo);
}

TEST_F(FontCommandsTest, CutDeletesOnlyWhatReachedTheClipboard) {
    const FontHandle font = FontWithSquare(800, 200, 'A', 300);
    NewChar(font, 'B');
    Select(font, {'A', 'B'});
    clipboard.refuse = true;
    // Deletion has to wait for the clipboard's answer: when the block is refused, the failure
    // leaves 'A' with its outline.
    EXPECT_THROW(CutSelection(font), FailureError);
    EXPECT_EQ(HeldChar(font, 'A')->elementCount, 1);
    clipboard.refuse = false;
    // escapeOnPoll is compared with the running count of key polls, so it is set relative to the
    // polls already made.
    host.escapeOnPoll = host.keyPolls + 1;  // Escape after the first character
    CutSelection(font);
    EXPECT_EQ(HeldChar(font, 'A')->elementCount, 0);
    // The interrupted cut keeps what it had finished: the block holds one character, and that
    // character, 'A', is the one emptied.
    EXPECT_EQ(clipboard.data.at(std::string(kPrivateClipboardFormat))[0], 1);
}

TEST_F(FontCommandsTest, TransformDialogsGiveTheirMatricesAndRememberTheirValues) {
    const FontHandle font = FontWithSquare(800, 200, 'A', 300);
    // Scale at 100 % is the identity, about any origin.
    backend.then([](ScriptedDialog& d) { d.pressEnter(); });
    // Enter at once accepts the values the dialog opens with.
    std::optional<TransformChoice> scale = ScaleDialog({});
    ASSERT_TRUE(scale);
    EXPECT_TRUE(IsIdentityMatrix(scale->matrix));
    // Moving 100 up gives a translation of -100 in font units; the value is offered again.
    backend.then([](ScriptedDialog& d) {
        d.type(move_items::kVertical, "100");
        d.pressEnter();
    });
    const std::optional<TransformChoice> move = MovePointsDialog({});
    ASSERT_TRUE(move);
    EXPECT_EQ(move->matrix.FixedAt(MatrixElement::Ty), Fixed::FromInt(-100));
    // Called with {}, the dialog has no selected points to offer, so the choice falls to all
    // points; the next run shows the other button disabled for the same reason.
    EXPECT_TRUE(move->allPoints);
    backend.then([](ScriptedDialog& d) {
        EXPECT_EQ(d.control(move_items::kVertical).text, "100");
        EXPECT_FALSE(d.control(move_items::kSelected).enabled);
        d.pressEscape();
    });
    // Escape gives an empty optional, so the caller gets no matrix to apply.
    EXPECT_FALSE(MovePointsDialog({}));
    backend.then([](ScriptedDialog& d) {
        // Skew keeps its own value: the 100 typed into Move does not show here. The -12 is what it
        // opens with after the reset in the fixture's constructor.
        EXPECT_EQ(d.control(skew_items::kVertical).text, "-12");
        d.pressEscape();
    });
    EXPECT_FALSE(SkewDialog({}));

    // Width: 50 % of 101 is 51; beyond 8 em it stops there.
    const HeldChar ch(font, 'A');
    ch->width = 101;
    // Percent takes a factor, 0.5 and not 50: 101 × 0.5 is 50.5, rounded up to 51. The value
    // returned is the width stored.
    EXPECT_EQ(ApplyWidthChange(ch.get(), 0.5, WidthMode::Percent), 51);
    EXPECT_EQ(ch->width, 51);
    // The em is 1000, so the limit is 8 × 1000 = 8000.
    ApplyWidthChange(ch.get(), 9000, WidthMode::SetTo);
    EXPECT_EQ(ch->width, 8000);
    // 8000 - 9000 would be -1000; the width stops at 0 instead.
    ApplyWidthChange(ch.get(), -9000, WidthMode::ChangeBy);
    EXPECT_EQ(ch->width, 0);
}

TEST_F(FontCommandsTest, CharInfoStoresWhatChangedAndLeavesAnUntouchedNameAlone) {
    const FontHandle font = FontWithSquare(800, 200, 'A', 300);
    backend.then([](ScriptedDialog& d) {
        // The name is made fit to store: the space turns into a hyphen and each parenthesis gets a
        // backslash.
        d.type(char_info_items::kName, "my (name)");
        d.type(char_info_items::kUnicode, "e001");
        d.pressEnter();
    });
    CharInfoDialog(font, HeldChar(font, 'A').get());
    EXPECT_EQ(GetGlyphName(font, 'A').text, "my-\\(name\\)");
    EXPECT_EQ(HeldChar(font, 'A')->unicode, 0xE001);
    // U+E001 lies in the private use area, and storing it moved the whole font to the symbol
    // character set.
    EXPECT_EQ(font->charSet, kSymbolCharSet);
    EXPECT_TRUE(HeldChar(font, 'A')->undo);
    // OK without touching the name keeps it as it is, escapes and all.
    backend.then([](ScriptedDialog& d) {
        // "zz" is no hexadecimal number: the dialog still closes on OK and the character keeps
        // E001.
        d.type(char_info_items::kUnicode, "zz");
        d.pressEnter();
    });
    CharInfoDialog(font, HeldChar(font, 'A').get());
    // Had the untouched name been treated as newly typed, its backslashes would have been put in a
    // second time.
    EXPECT_EQ(GetGlyphName(font, 'A').text, "my-\\(name\\)");
    EXPECT_EQ(HeldChar(font, 'A')->unicode, 0xE001);
}

TEST_F(FontCommandsTest, CharInfoRefusesWhatACharacterCannotHold) {
    // A refused field gets the nearer bound and message 4, and the dialog stays open; the
    // second OK then stores that bound.
    struct Case {
        int16_t ascent, descent;
        const char* width;
        const char* unicode;
        const char* shownWidth;    // after the first OK
        const char* shownUnicode;  // after the first OK
        int16_t storedWidth;
        uint16_t storedUnicode;
    };
    // The width's upper bound is 8 em or 32766, whichever is less: an em of 5000 gives 40000 and
    // so 32766, an em of 1000 gives 8000. The lower bound is 0. A code that does not fit 16 bits
    // becomes ffff, and so does -1; the low 16 bits of 10041 would have passed as 0041.
    const Case cases[] = {
        {4000, 1000, "40000", "0041", "32766", "0041", 32766, 0x0041},  // 8 em beyond 16 bits
        {800, 200, "9000", "0041", "8000", "0041", 8000, 0x0041},
        {800, 200, "-5", "0041", "0", "0041", 0, 0x0041},
        {800, 200, "8000", "ffff", "8000", "ffff", 8000, 0xFFFF},  // both at their limits
        {800, 200, "300", "10041", "300", "ffff", 300, 0xFFFF},    // not its low 16 bits
        {800, 200, "300", "1f600", "300", "ffff", 300, 0xFFFF},
        {800, 200, "300", "-1", "300", "ffff", 300, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " " + c.unicode);
        const FontHandle font = FontWithSquare(c.ascent, c.descent, 'A', 300);
        // The host gathers messages over all cases, so each case counts from where the last one
        // stopped.
        const size_t before = host.messages.size();
        // A case expects a refusal exactly when a field should read differently after OK, as with
        // "9000" shown as "8000". The std::string is needed because comparing two char pointers
        // would compare addresses.
        const bool refused =
            std::string(c.width) != c.shownWidth || std::string(c.unicode) != c.shownUnicode;
        // The script runs inside the CharInfoDialog call below, while everything it captures by
        // reference is still alive.
        backend.then([&](ScriptedDialog& d) {
            d.type(char_info_items::kWidth, c.width);
            d.type(char_info_items::kUnicode, c.unicode);
            d.pressEnter();
            EXPECT_EQ(d.ended(), !refused);
            EXPECT_EQ(d.control(char_info_items::kWidth).text, c.shownWidth);
            EXPECT_EQ(d.control(char_info_items::kUnicode).text, c.shownUnicode);
            // The fields now hold acceptable bounds, so this OK ends the dialog without another
            // message.
            if (!d.ended()) d.pressEnter();
        });
        CharInfoDialog(font, HeldChar(font, 'A').get());
        // An ASSERT, because back() below must not be called on an empty list.
        ASSERT_EQ(host.messages.size(), before + (refused ? 1 : 0));
        if (refused) {
            EXPECT_EQ(host.messages.back().text,
                      "Value out of range. Closest acceptable value substituted.");
        }
        EXPECT_EQ(HeldChar(font, 'A')->width, c.storedWidth);
        EXPECT_EQ(HeldChar(font, 'A')->unicode, c.storedUnicode);
        CloseFont(font);
    }
}

TEST_F(FontCommandsTest, FontAttributesApplyInTheirOrder) {
    const FontHandle font = NewUntitledFont(800, 200, 256, 1);
    // Starting from the font's own values means that Apply changes only the fields set below.
    FontAttributeValues values = CurrentFontAttributes(font);
    values.familyName = "(fam)";
    values.italicAngle = -123;
    values.weight = 700;
    values.italic = true;
    // Gives the font its OS/2 record before Apply, so the weight and selection bits checked below
    // are read from a record the font holds.
    InitOS2Defaults(font);
    ApplyFontAttributes(font, values);
    // In the family name the leading "(" comes out as "X" and the ")" as a space.
    EXPECT_EQ(GetFontString(font, FontStringId::FamilyName).text, "Xfam ");
    EXPECT_EQ(font->italicAngle, -123);
    const FontOS2 os2 = GetFontOS2(font);
    EXPECT_EQ(os2.usWeightClass, 700);
    // Regular never stands beside Italic or Bold.
    EXPECT_EQ(os2.fsSelection, static_cast<uint16_t>(OS2Selection::Italic) |
                                   static_cast<uint16_t>(OS2Selection::Bold));
    values.weight = 400;
    ApplyFontAttributes(font, values);
    // Bold follows the weight: 700 set it and 400 takes it away, while Italic stays because
    // values.italic is still true.
    EXPECT_EQ(GetFontOS2(font).fsSelection, static_cast<uint16_t>(OS2Selection::Italic));
}

TEST_F(FontCommandsTest, CancelAfterMoreRestoresEverythingAndAZeroEmIsRefused) {
    using namespace attribute_items;
    const FontHandle font = NewUntitledFont(800, 200, 256, 1);
    NewChar(font, 'A');
    // Kept from before the dialog, to compare once everything has been cancelled.
    const uint16_t unicode = HeldChar(font, 'A')->unicode;
    host.answers = {BoxButton::Yes};  // assign private-use values for the symbol set
    backend.then([&](ScriptedDialog& d) {
        d.type(kAscent, "700");
        d.type(kCharSet, "2");
        d.type(kFamilyName, "Changed");
        // More writes the values shown into the font, then runs on top.
        backend.then([](ScriptedDialog& more) {
            more.choose(more_items::kExtraList, 14);  // the em square
            more.type(more_items::kExtraValue, "1234");
            more.choose(more_items::kNameList, 0);  // the vendor
            more.type(more_items::kNameValue, "ABCDEF");
            more.pressEscape();
        });
        // The click runs the More dialog to its end before it returns, so the inner script had to
        // be queued first.
        d.click(kMore);
        // 700 + 200 = 900. The 1234 typed in More is not there, since More was left with Escape.
        EXPECT_EQ(font->em, 900);  // the typed ascent is the font's at once
        // The private-use value is F000 plus the code: 'A' is 41, which gives F041.
        EXPECT_EQ(HeldChar(font, 'A')->unicode, 0xF000 + 'A');
        d.type(kAscent, "0");
        d.type(kDescent, "0");
        d.pressEnter();  // refused: the em would be 0
        EXPECT_FALSE(d.ended());
        // This Escape must also take back what opening More had already written into the font: the
        // ascent, the character set, the family name and the characters' Unicode values.
        d.pressEscape();
    });
    try {
        EXPECT_FALSE(FontAttributesDialog(font));
    } catch (const FailureError& f) {
        FAIL() << "failure " << static_cast<int>(f.code());
    }
    EXPECT_EQ(font->em, 1000);
    EXPECT_EQ(font->ascent, 800);
    EXPECT_EQ(font->charSet, kAnsiCharSet);
    EXPECT_EQ(HeldChar(font, 'A')->unicode, unicode);
    EXPECT_NE(GetFontString(font, FontStringId::FamilyName).text, "Changed");
    EXPECT_EQ(GetFontString(font, FontStringId::Vendor).text, DefaultVendor());
    // Without this, a More dialog that never opened would leave the checks in its script silently
    // undone.
    EXPECT_TRUE(backend.allScriptsRun());
    // The OS/2 values that More made for the font go too: everything is as before.
    EXPECT_FALSE(font->os2);
}

TEST_F(FontCommandsTest, MoreAttributeValuesReadAndWriteTheirEntries) {
    const FontHandle font = NewUntitledFont(800, 200, 256, 1);
    MoreAttributeCopies copies{DefaultOS2(font), font->extra};
    struct Case {
        MoreGroup group;
        int entry;
        const char* typed;
        const char* shown;
    };
    // The cases share one set of copies and run in order. The vendor is cut to four characters.
    // The long number needs sixteen hexadecimal digits, with or without 0x: fifteen are refused,
    // so the value of the case before still shows.
    for (const Case& c :
         {Case{MoreGroup::Extra, 8, "2", "2"}, Case{MoreGroup::Extra, 8, "1500", "1500"},
          Case{MoreGroup::Names, 1, "ABCDEF", "ABCD"},
          Case{MoreGroup::Names, 11, "0x0123456789ABCDEF", "0x0123456789ABCDEF"},
          Case{MoreGroup::Names, 11, "0x0123456789ABCDE", "0x0123456789ABCDEF"},
          Case{MoreGroup::Names, 11, "FEDCBA9876543210", "0xFEDCBA9876543210"},
          Case{MoreGroup::OS2, 31, "65", "65"}, Case{MoreGroup::Extra, 15, "0", "1000"}}) {
        SetMoreAttributeValue(font, copies, c.group, c.entry, c.typed);
        EXPECT_EQ(GetMoreAttributeValue(font, copies, c.group, c.entry), c.shown) << c.typed;
    }
    // The value is typed in thousandths and kept as 16.16 fixed point: 1500 is 1.5 × 65536 =
    // 0x18000. Typing 2 gives about 131, which reads back as 1.999, so the text has to be rounded
    // to show 2 again.
    EXPECT_EQ(copies.extra.fontRevision, 0x18000);  // 1.5
}

TEST_F(FontCommandsTest, GenerateFontsChecksItsSizesAndKeepsTheMarksOfCharactersNotRendered) {
    using namespace generate_items;
    const FontHandle font = FontWithSquare(800, 200, 'A', 300);
    NewChar(font, 'B');
    // Both characters start out marked as changed, so the test can tell a mark that was cleared
    // from one that was kept.
    for (const uint16_t code : {'A', 'B'}) MarkCharChanged(HeldChar(font, code).get());
    Select(font, {'A'});
    std::vector<int16_t> rendered;
    Generators().strikes = [&](FontHandle, std::span<const int16_t> sizes, bool selectedOnly) {
        rendered.assign(sizes.begin(), sizes.end());
        EXPECT_TRUE(selectedOnly);
    };
    // The choices outlive the dialog, so the test first sets them back to their defaults.
    GenerateChoices() = {};
    backend.then([](ScriptedDialog& d) {
        d.click(kType1);  // no Type 1 this time: its forms grey
        EXPECT_FALSE(d.control(kWindowsForm).enabled);
        d.click(kRegenerateBitmaps);
        d.pressEnter();  // refused: no size given
        EXPECT_FALSE(d.ended());
        d.type(kSizes, "12, 10, 300");
        // One bad size refuses the whole list; nothing is rendered for the 12 and 10 beside it.
        d.pressEnter();  // refused: 300 is no pixel size
        EXPECT_FALSE(d.ended());
        d.type(kSizes, "12, 10");
        d.pressEnter();
    });
    GenerateFontsDialog(font);
    // Drops the function above, which refers to the local `rendered`.
    Generators() = {};
    // The sizes typed as 12, 10 arrive in rising order.
    EXPECT_EQ(rendered, (std::vector<int16_t>{10, 12}));
    // One message for each of the two refusals, and none for the OK that went through.
    EXPECT_EQ(host.messages.size(), 2u);
    // Only the selected 'A' was rendered, so it alone loses its mark; 'B' still needs new bitmaps.
    EXPECT_FALSE(HeldChar(font, 'A')->flags.has(CharFlag::ChangedSinceBitmaps));
    EXPECT_TRUE(HeldChar(font, 'B')->flags.has(CharFlag::ChangedSinceBitmaps));
    EXPECT_FALSE(GenerateChoices().type1);
    // Greying the control did not clear its value.
    EXPECT_TRUE(GenerateChoices().windowsForm);  // remembered for next time
}

TEST(OS2Defaults, ScaleWithTheEm) {
    InitMemoryManager();
    struct Case {
        int16_t ascent;
        int16_t descent;
        std::array<int16_t, 6> sizes;  // subscript x, y, offset; superscript offset; strikeout
    };
    // The sizes are thousandths of the em, rounded to the nearest unit: 700 at an em of 2048 is
    // 1433.6, so 1434, and 50 is 102.4, so 102.
    for (const Case& c : {Case{800, 200, {700, 650, 143, 453, 50, 259}},
                          Case{1638, 410, {1434, 1331, 293, 928, 102, 530}}}) {
        const FontHandle font = NewUntitledFont(c.ascent, c.descent, 256, 1);
        // Set before InitOS2Defaults, which takes the Italic selection bit from the style.
        font->style.set(FontStyle::Italic);
        InitOS2Defaults(font);
        const FontOS2 os2 = GetFontOS2(font);
        EXPECT_EQ((std::array<int16_t, 6>{os2.ySubscriptXSize, os2.ySubscriptYSize,
                                          os2.ySubscriptYOffset, os2.ySuperscriptYOffset,
                                          os2.yStrikeoutSize, os2.yStrikeoutPosition}),
                  c.sizes);
        EXPECT_EQ(os2.fsSelection, static_cast<uint16_t>(OS2Selection::Italic));
        EXPECT_EQ(os2.sTypoAscender, c.ascent);
        CloseFont(font);
    }
}

}  // namespace
}  // namespace vm
