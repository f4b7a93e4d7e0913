// The font window on the real Qt backend: its grid, the selection by keys and mouse, the label
// modes, and closing, saving and reverting with the questions they ask.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app_context.h"
#include "app/font_joins.h"
#include "app/fontwin/font_selection.h"
#include "app/fontwin/font_window.h"
#include "app/fontwin/screen_strike.h"
#include "app/fontwin/window_openers.h"
#include "app/frame.h"
#include "app_window_fixture.h"
#include "docwin/documents.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/native_file/native_file.h"
#include "fontdb/strike_list.h"
#include "fontdb/undo.h"
#include "foundation/failure.h"
#include "foundation/preferences.h"
#include "import/type1/type1_import.h"
#include "platform/desktop.h"
#include "platform/dialog_script.h"
#include "platform/draw/surface.h"
#include "platform/file_dialog.h"
#include "platform/qt/qt_desktop.h"
#include "platform/recording_host.h"
#include "resources/dialogs/transform_dialog_ids.h"
#include "resources/menu_resource.h"

// Qt's keywords would spoil the font record's names: its headers come last.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include "workspace_steps.h"

namespace vm {
namespace {

// Gives each test a scratch folder and a font with a known set of characters in a real window.
// Most tests then send events straight to the window and read the font record, the grid surface
// and the messages the host recorded.
class FontWindowTest : public testing_support::AppWindowFixture {
protected:
    void SetUp() override {
        // Each test has a folder of its own: the tests run side by side, and each removes its
        // folder when it ends.
        folder_ = std::filesystem::temp_directory_path() /
                  ("font window " +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   " " + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // The base fixture is torn down first, so the folder is still there for whatever the
        // windows and fonts do as they go.
        AppWindowFixture::TearDown();
        std::filesystem::remove_all(folder_);
    }

    /// A font with characters A to Z, in its window.
    FontWindow& OpenFont(uint16_t slotCount = 256) {
        const FontHandle font = NewUntitledFont(800, 200, slotCount, 1);
        // The characters get a width but no elements, so their pictures are blank. The codes run
        // up to 90, so a caller must ask for at least 91 slots.
        for (uint16_t code = 'A'; code <= 'Z'; ++code) NewChar(font, code)->width = 500;
        FontWindow* window = FontWindow::Open(font);
        EXPECT_NE(window, nullptr);
        // Lets the window lay itself out and paint, so that its view and grid surface are ready
        // when the test reads them.
        QApplication::processEvents();
        return *window;
    }

    static Point CellCentre(const FontWindow& window, uint16_t code) {
        // The cell must be in view: cellRect gives an empty optional for a code that is not, and
        // it is dereferenced here without a check.
        const Rect cell = *window.cellRect(code);
        return {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    }

    static void Press(FontWindow& window, vm::Key key, Modifiers modifiers = kNoModifiers) {
        // The event is handed to the grid directly and does not pass through Qt, so the test does
        // not depend on which widget has the focus.
        window.handleEvent(kFontGridId, KeyDown{key, modifiers, false});
    }

    std::filesystem::path folder_;
};

TEST_F(FontWindowTest, ANewWindowShowsTheRowOfCode65WithItSelected) {
    FontWindow& window = OpenFont();
    const FontHandle font = window.fontHandle();
    EXPECT_EQ(window.view().columns, 16);
    // With 16 columns, code 65 lies in row 65 / 16 = 4, and that row starts at 4 * 16 = 64.
    EXPECT_EQ(window.view().firstCode, 64);
    EXPECT_EQ(font->selFirst, 65);
    EXPECT_EQ(font->selLast, 65);
    EXPECT_TRUE(TestSlotFlag(font, 65, SlotFlag::Selected));
    // The selected cell's picture area is inverted, its neighbour's is not.
    const Surface& grid = *window.gridSurface();
    const Point inside = CellCentre(window, 65);
    const Point beside = CellCentre(window, 66);
    // Neither character has an outline, so the two centres can differ only by the inversion.
    EXPECT_NE(grid.pixel(inside.x, inside.y), grid.pixel(beside.x, beside.y));
}

TEST_F(FontWindowTest, KeysAndTypingMoveTheSelectionAndScrollItIntoView) {
    FontWindow& window = OpenFont();
    const FontHandle font = window.fontHandle();
    struct Step {
        vm::Key key;
        Modifiers modifiers;
        uint16_t selected;
    };
    // Each step starts where the last one ended. From 65, Right gives 66, Down adds a row of 16
    // for 82, and Home goes back to the row's start at 80. Right at 255 and Left at 0 stay put,
    // and a page down from 0 lands on 64, four rows further.
    for (const Step& step :
         {Step{vm::Key::Right, kNoModifiers, 66}, Step{vm::Key::Down, kNoModifiers, 82},
          Step{vm::Key::Home, kNoModifiers, 80}, Step{vm::Key::End, kCtrl, 255},
          Step{vm::Key::Right, kNoModifiers, 255}, Step{vm::Key::Home, kShift, 0},
          Step{vm::Key::Left, kNoModifiers, 0}, Step{vm::Key::PageDown, kNoModifiers, 64}}) {
        Press(window, step.key, step.modifiers);
        EXPECT_EQ(font->selFirst, step.selected);
        EXPECT_EQ(font->selLast, step.selected);
        // The codes in view run from firstCode up to, but not including, firstCode +
        // cellsPerPage().
        const int32_t first = window.view().firstCode;
        EXPECT_TRUE(step.selected >= first && step.selected < first + window.view().cellsPerPage())
            << step.selected;
    }
    Press(window, vm::Key::End, kCtrl);
    // A jump to the last code must stop at the last full page and not scroll past it into empty
    // rows.
    EXPECT_EQ(window.view().firstCode, LargestFirstCode(window.view()));
    window.handleEvent(kFontGridId, CharTyped{'g'});
    EXPECT_EQ(font->selFirst, 'g');
    // A control character is not a request for a slot: Tab leaves the selection on g, although
    // code 9 exists in the font.
    window.handleEvent(kFontGridId, CharTyped{'\t'});
    EXPECT_EQ(font->selFirst, 'g');
}

TEST_F(FontWindowTest, TypingACodeBeyondTheSlotsSelectsTheLastSlot) {
    FontWindow& window = OpenFont(100);
    // The code of z is 122, but a font of 100 slots ends at 99, so the selection is held to 99.
    window.handleEvent(kFontGridId, CharTyped{'z'});
    EXPECT_EQ(window.fontHandle()->selFirst, 99);
}

TEST_F(FontWindowTest, AShiftDragFromASelectedCellDeselectsAndGivesBackOnTheWayBack) {
    FontWindow& window = OpenFont();
    const FontHandle font = window.fontHandle();
    SetAllSelected(font, true);
    // The first cell decides what the drag does: 66 is selected, so with Shift held the drag takes
    // cells out of the selection.
    window.handleEvent(kFontGridId, MouseDown{CellCentre(window, 66), MouseButton::Left, kShift});
    EXPECT_FALSE(TestSlotFlag(font, 66, SlotFlag::Selected));
    window.handleEvent(kFontGridId, MouseMove{CellCentre(window, 70), {1}, kShift});
    for (uint16_t code = 66; code <= 70; ++code)
        EXPECT_FALSE(TestSlotFlag(font, code, SlotFlag::Selected)) << code;
    // The drag shrinks from 66-70 to 66-68, so 69 and 70 must get back the state they had before
    // it began.
    window.handleEvent(kFontGridId, MouseMove{CellCentre(window, 68), {1}, kShift});
    EXPECT_TRUE(TestSlotFlag(font, 69, SlotFlag::Selected));
    EXPECT_TRUE(TestSlotFlag(font, 70, SlotFlag::Selected));
    EXPECT_FALSE(TestSlotFlag(font, 68, SlotFlag::Selected));
    window.handleEvent(kFontGridId, MouseUp{CellCentre(window, 68), MouseButton::Left, kShift});
    // Codes 0 to 65 were never part of the drag, so the selection still begins at 0.
    EXPECT_EQ(font->selFirst, 0);
}

TEST_F(FontWindowTest, DraggingBelowTheGridScrollsARowPerMove) {
    FontWindow& window = OpenFont();
    const FontHandle font = window.fontHandle();
    window.handleEvent(kFontGridId, MouseDown{CellCentre(window, 65), MouseButton::Left, {}});
    const int32_t first = window.view().firstCode;
    // Five pixels below the surface, in the column of code 65, so the move falls outside every
    // cell.
    const Point below{CellCentre(window, 65).x, window.gridSurface()->height() + 5};
    window.handleEvent(kFontGridId, MouseMove{below, {1}, {}});
    // One move scrolls by one row, which is 16 codes, however far below the grid the pointer is.
    EXPECT_EQ(window.view().firstCode, first + 16);
    const int32_t upTo = window.view().firstCode + window.view().cellsPerPage();
    // The selection reaches the code just past the page now in view. With the view at 80 and 64
    // cells to a page, that is 144.
    EXPECT_EQ(font->selLast, upTo);
    window.handleEvent(kFontGridId, MouseUp{below, MouseButton::Left, {}, false});
}

TEST_F(FontWindowTest, LabelsFollowTheirMode) {
    FontWindow& window = OpenFont(512);
    const FontHandle font = window.fontHandle();
    struct Case {
        LabelMode mode;
        uint16_t code;
        const char* label;
    };
    // The font has 512 slots so that code 300 exists: a slot above 255 has no character label.
    // Octal 101 is 64 + 1, the width 500 comes from OpenFont, and the dashes for codes 1 and 2
    // stand for empty slots.
    for (const Case& c : {Case{LabelMode::Decimal, 65, "65"}, Case{LabelMode::Hex, 255, "ff"},
                          Case{LabelMode::Octal, 65, "101"}, Case{LabelMode::Width, 65, "500"},
                          Case{LabelMode::Width, 1, "--"}, Case{LabelMode::Char, 65, "A"},
                          Case{LabelMode::Char, 300, "--"}, Case{LabelMode::Unicode, 65, "0041"},
                          Case{LabelMode::Unicode, 2, "--"}, Case{LabelMode::Key, 65, "A"}})
        EXPECT_EQ(CellLabel(font, c.code, c.mode), c.label);
    // Choosing a mode keeps it in the font and for the next font.
    window.handleEvent(static_cast<ChildId>(LabelMode::Hex), ButtonClicked{});
    QApplication::processEvents();
    // The mode buttons use the mode's number as their child id. A second click on the mode already
    // chosen must leave it chosen, not switch it off.
    window.handleEvent(static_cast<ChildId>(LabelMode::Hex), ButtonClicked{});
    EXPECT_EQ(font->labelMode, static_cast<uint8_t>(LabelMode::Hex));
    EXPECT_EQ(Prefs().fontWndButton, static_cast<int32_t>(LabelMode::Hex));
    // The preferences are shared by the whole process, so the mode is put back for the tests that
    // follow.
    Prefs().fontWndButton = 1;
}

/// The ink of a code's label inside its strip, inside the strip's frame: a row of text per row.
std::vector<std::string> LabelInk(const FontWindow& window, uint16_t code, int32_t labelHeight) {
    const std::optional<Rect> cell = window.cellRect(code);
    if (!cell) {
        ADD_FAILURE() << "code " << code << " is not in view";
        return {};
    }
    const Rect picture = *cell;
    // The cell's corner, from the picture's place below the label strip and its frame.
    const int32_t left = picture.left - 2;
    // cellRect covers only the picture, so the strip and two pixels of frame are taken off to find
    // the cell's corner. A picture at (100, 50) under a 14 pixel strip gives the corner (98, 34).
    const int32_t top = picture.top - labelHeight - 2;
    const int32_t cellWidth = window.metrics().cellWidth;
    const Surface& grid = *window.gridSurface();
    // The strip of a modified character is inverted: ink is what differs from the strip's edge.
    const auto ink = [&](int32_t x, int32_t y) {
        // Each pixel is compared with the leftmost one inside the frame on its own row, so the
        // result is the same for normal and inverted strips. That first column therefore never
        // counts as ink.
        return grid.pixel(x, y) != grid.pixel(left + 2, y);
    };
    std::vector<std::string> rows;
    // Skips two pixels of frame at the top and one at the bottom: a strip 14 high yields 11 rows
    // of text.
    for (int32_t y = top + 2; y < top + labelHeight - 1; ++y) {
        std::string row;
        for (int32_t x = left + 2; x < left + cellWidth - 1; ++x) row += ink(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST_F(FontWindowTest, LabelsOfAccentedCapitalsShowTheirAccentsInsideTheStrip) {
    FontWindow& window = OpenFont();
    const FontHandle font = window.fontHandle();
    // AE, a capital without an accent in the same row of the grid, then the capitals A with
    // grave, acute, circumflex, tilde, diaeresis and ring.
    const std::vector<uint16_t> codes = {0xC6, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5};
    // OpenFont made only A to Z, so these slots are normally empty; a character that already
    // exists is left alone.
    for (const uint16_t code : codes)
        if (!CharExists(font, code)) NewChar(font, code)->width = 500;
    window.setLabelMode(LabelMode::Char);
    // Selecting 0xC0 scrolls its row into view. The row holds 0xC0 to 0xCF, so all seven labels
    // can be read from the same page.
    window.handleEvent(kFontGridId, CharTyped{0xC0});
    // The characters were added after the window had painted, so the grid is marked stale and
    // drawn now, without waiting for the event loop.
    window.invalidateGrid();
    window.updateGrid();
    std::vector<std::vector<std::string>> labels;
    for (const uint16_t code : codes)
        labels.push_back(LabelInk(window, code, window.metrics().labelHeight));
    if (const char* kept = std::getenv("VM_SCREENSHOTS"))
        QApplication::activeWindow()->grab().toImage().save(QString::fromStdString(
            (std::filesystem::path(kept) / "font_window_accents.png").string()));
    // Each accent shows: no two labels look alike, and each accent sits above the bare capital's
    // top inside the frame.
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_NE(labels[i], labels[j]) << codes[i] << " and " << codes[j];
    const auto topInk = [](const std::vector<std::string>& rows) {
        for (size_t y = 0; y < rows.size(); ++y)
            if (rows[y].find('#') != std::string::npos) return static_cast<int>(y);
        // A label without ink counts as starting below its last row, so an accented label that
        // came out blank fails the comparison instead of passing it.
        return static_cast<int>(rows.size());
    };
    // Row numbers grow downwards, so a smaller first row means the ink starts higher than that of
    // AE at index 0.
    for (size_t i = 1; i < labels.size(); ++i)
        EXPECT_LT(topInk(labels[i]), topInk(labels[0])) << codes[i];
}

TEST_F(FontWindowTest, TitlesShortenLongPaths) {
    FontWindow& window = OpenFont();
    const FontHandle font = window.fontHandle();
    Prefs().fullTitle = 1;
    // A path of 31 characters is the longest shown here in full.
    SetFontPath(font, std::string(31, 'p'));
    EXPECT_TRUE(MakeFontWindowTitle(font).ends_with(" from " + std::string(31, 'p')));
    // This path has 3 + 4 + 25 = 32 characters, one too many. The title keeps the first 3 and the
    // last 25 around three dots, which makes 31 again.
    SetFontPath(font, "abc" + std::string(4, 'x') + std::string(25, 'z'));
    EXPECT_TRUE(MakeFontWindowTitle(font).ends_with(" from abc..." + std::string(25, 'z')));
    Prefs().fullTitle = 0;
}

TEST_F(FontWindowTest, ExitThenCancelKeepsEveryChangedFont) {
    FontWindow& first = OpenFont();
    FontWindow& second = OpenFont();
    const FontHandle a = first.fontHandle();
    const FontHandle b = second.fontHandle();
    // The first question is cancelled, so the walk stops before it has closed anything.
    host.answers = {BoxButton::Cancel};
    EXPECT_FALSE(CloseAllFonts(b.raw()));
    EXPECT_EQ(FontWindow::Of(a), &first);
    EXPECT_EQ(FontWindow::Of(b), &second);
    // The walk starts with the font it was given: No closes b without saving, then Cancel at a
    // stops it. What No has already closed does not come back, and the reference second must not
    // be used after this.
    host.answers = {BoxButton::No, BoxButton::Cancel};
    EXPECT_FALSE(CloseAllFonts(b.raw()));
    EXPECT_EQ(FontWindow::Of(a), &first);
    EXPECT_EQ(FontWindow::Of(b), nullptr);
}

TEST_F(FontWindowTest, ASaveThatFailsWhileClosingKeepsTheFontAndItsWindow) {
    FontWindow& window = OpenFont();
    const FontHandle font = window.fontHandle();
    // The parent folder does not exist, so the file cannot be created and the save must fail.
    SetFontPath(font, folder_ / "missing folder" / "font.VLM");
    host.answers = {BoxButton::Yes};
    EXPECT_FALSE(CloseAllFonts());
    EXPECT_EQ(FontWindow::Of(font), &window);
    // The question about saving is recorded too, so the failure is looked for in the last message.
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().text, "Cannot save font onto file.");
    EXPECT_TRUE(IsFontModified(font));
}

TEST_F(FontWindowTest, SaveClearsTheSelectionAndItsRangeAndRevertOfAGoneFileKeepsTheFont) {
    FontWindow& window = OpenFont();
    const FontHandle font = window.fontHandle();
    const std::filesystem::path path = folder_ / "Saved é.VLM";
    SetFontPath(font, path);
    EXPECT_TRUE(window.save());
    EXPECT_FALSE(IsFontModified(font));
    // This window is the font's only one, and then a save clears the slot marks along with the
    // range that summarises them.
    EXPECT_FALSE(TestSlotFlag(font, 65, SlotFlag::Selected));
    EXPECT_EQ(font->selFirst, kNoSelection);

    // An unsaved character shows whether the failed revert touched the font: it would be gone if
    // the font in memory had been discarded.
    NewChar(font, '1');
    font->flags.set(FontFlag::Modified);
    std::filesystem::remove(path);
    host.answers = {BoxButton::Yes};
    // The revert fails by throwing, and only after the question was answered. If no exception
    // comes, the test fails at the next line.
    try {
        window.revert();
        ADD_FAILURE() << "a revert of a file that is gone went through";
    } catch (const FailureError& failure) {
        EXPECT_EQ(failure.code(), Message::CannotRevertFile);
    }
    EXPECT_TRUE(CharExists(font, '1'));
    EXPECT_TRUE(IsFontModified(font));
}

TEST_F(FontWindowTest, RevertOfAFileCutShortSaysSo) {
    FontWindow& window = OpenFont();
    const FontHandle font = window.fontHandle();
    const std::filesystem::path path = folder_ / "Cut.VLM";
    SetFontPath(font, path);
    // Characters without elements are not saved: each gets a point.
    const PathPoint point{};
    // The elements also make the file long enough that cutting it in half loses whole characters
    // at its end.
    for (uint16_t code = 'A'; code <= 'Z'; ++code)
        AppendElement(GetCharByCode(font, code),
                      NewPathElement(ElementKind::OpenPath, {&point, 1}));
    EXPECT_TRUE(window.save());
    // The last characters and the end mark are lost, as when a copy stops half-way.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    // The save cleared the flag, so it is set by hand to make the font count as changed before the
    // revert.
    font->flags.set(FontFlag::Modified);
    host.messages.clear();
    host.answers = {BoxButton::Yes};
    window.revert();
    // The first message is the revert's question, and the second reports the incomplete file.
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].text,
              "File " + path.string() + " is incomplete. It has been opened with what it holds.");
    // A lies in the half that was kept and Z in the half that was cut off.
    EXPECT_TRUE(CharExists(font, 'A'));
    EXPECT_FALSE(CharExists(font, 'Z'));

    // A whole file reverts without a word beyond the question.
    EXPECT_TRUE(window.save());
    host.messages.clear();
    host.answers = {BoxButton::Yes};
    window.revert();
    // Only the question is recorded: the font was saved whole again, now with the characters that
    // survived, so nothing is reported as incomplete.
    EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(FontWindowTest, ScaleOfTheSelectionScalesOutlinesAndWidthsAndRepaints) {
    FontWindow& window = OpenFont();
    const FontHandle font = window.fontHandle();
    ScriptedDialogBackend backend;
    DialogBackend* previous = InstallDialogBackend(&backend);
    SetAllSelected(font, true);
    // The range is worked out anew from the slot marks, so it has to follow the change to them.
    UpdateSelectionRange(font);
    // The script is queued before the command runs, because the command opens the dialog and does
    // not return until it has been answered.
    backend.then([](ScriptedDialog& d) {
        d.type(scale_items::kUniformPercent, "50");
        d.pressEnter();
    });
    window.runCommand(CommandToMenuItem(CommandNumberOf(CommandId::Scale)));
    // The scripted backend is a local object, so the previous one is put back before it goes out
    // of scope.
    InstallDialogBackend(previous);
    // The width of 500 scaled by 50 percent is 250.
    EXPECT_EQ(HeldChar(font, 'A')->width, 250);
    EXPECT_TRUE(IsCharModified(font, 'A'));
    // A modified character's label strip is inverted.
    const Rect cell = *window.cellRect('A');
    const Surface& grid = *window.gridSurface();
    // The strip lies above the picture behind a frame of two pixels, so four pixels up is inside
    // the strip, near its left edge where no label text is expected.
    EXPECT_EQ(grid.colourOf(grid.pixel(cell.left + 1, cell.top - 4)), kBlack);
}

/// Answers every Save As with one path.
class ChosenPath : public FileDialogBackend {
public:
    explicit ChosenPath(std::filesystem::path path) : path_(std::move(path)) {}
    FileDialogAnswer openFile(const FileDialogRequest&) override { return {}; }
    FileDialogAnswer saveFile(const FileDialogRequest&) override {
        return {.outcome = FileDialogOutcome::Chosen, .path = path_};
    }
    void beep() override {}

private:
    std::filesystem::path path_;
};

TEST_F(FontWindowTest, OutlineCommandsAreOfferedForASelectionAndRunThroughTheirDialogs) {
    FontWindow& window = OpenFont();
    const FontHandle font = window.fontHandle();
    {
        // The block releases the held character before the commands below work on the same one.
        const HeldChar a(font, 'A');
        // Two squares of side 200, the second moved by 100 to the right and 100 towards negative
        // y. They overlap in the square from (100, -200) to (200, -100), which gives Remove
        // Overlap something to merge.
        for (const int16_t shift : {0, 100}) {
            const MemHandle path = AddNewElement(a.get(), ElementKind::ClosedPath);
            const int16_t corners[4][2] = {{0, -200}, {200, -200}, {200, 0}, {0, 0}};
            for (int i = 0; i < 4; ++i) {
                PathPoint point{};
                point.type = PointType::Corner;
                // Both control points sit on the point itself, so the sides are straight lines.
                point.pos = point.in = point.out = {static_cast<int16_t>(corners[i][0] + shift),
                                                    static_cast<int16_t>(corners[i][1] - shift)};
                InsertPoint(path, i, &point);
            }
        }
    }
    MenuState menus;
    window.enableMenus(menus);
    for (const CommandId id :
         {CommandId::TraceBackground, CommandId::RemoveOverlap, CommandId::ExpandStroke,
          CommandId::ChangeWeight, CommandId::InterpolateSetup})
        EXPECT_TRUE(menus.isEnabled(id)) << CommandNumberOf(id);
    EXPECT_FALSE(menus.isEnabled(CommandId::Interpolate)) << "the font has no masters";

    window.runCommand(CommandToMenuItem(CommandNumberOf(CommandId::RemoveOverlap)));
    // The two overlapping squares have become a single outline.
    EXPECT_EQ(HeldChar(font, 'A')->elementCount, 1);
    EXPECT_TRUE(IsCharModified(font, 'A'));

    // The dialog offers the remembered amount, which OK takes.
    ScriptedDialogBackend backend;
    DialogBackend* previous = InstallDialogBackend(&backend);
    // Set in the fixed-point unit of the preferences, so the dialog opens with 20 and Return
    // accepts it.
    Prefs().offsetBy = 20 * kPrefFixedOne;
    backend.then([](ScriptedDialog& d) { d.pressEnter(); });
    window.runCommand(CommandToMenuItem(CommandNumberOf(CommandId::ChangeWeight)));
    InstallDialogBackend(previous);
    int16_t right = INT16_MIN;
    for (const PathPoint& p : PathPoints(CharElement(HeldChar(font, 'A').get(), 0)))
        right = std::max(right, p.pos.x);
    // The merged outline reaches x = 300. A weight change of 20 puts 10 on each side, which moves
    // the edge to 310; the tolerance of 1 allows for rounding.
    EXPECT_NEAR(right, 310, 1);
    // A freshly made Preferences supplies the default, so the shared setting does not carry over
    // into other tests.
    Prefs().offsetBy = Preferences().offsetBy;
}

TEST_F(FontWindowTest, EscapeEndsTheOpeningOfWindowsForTheSelection) {
    FontWindow& window = OpenFont();
    const FontHandle font = window.fontHandle();
    std::vector<uint16_t> opened;
    // The opener for outline windows is swapped for one that only notes the codes, and it is put
    // back below because it refers to the local list.
    const auto joined = std::exchange(OtherWindows().outline,
                                      [&](FontHandle, uint16_t code) { opened.push_back(code); });
    for (uint16_t code = 'A'; code <= 'E'; ++code) SetCodeSelected(font, true, code);
    UpdateSelectionRange(font);
    // The keyboard is polled once for each character, before its window opens. Polls one and two
    // let A and B through, and the third finds Escape at C.
    host.escapeOnPoll = host.keyPolls + 3;  // seen as the walk reaches C
    window.runCommand(CommandToMenuItem(CommandNumberOf(CommandId::OpenOutlineChar)));
    OtherWindows().outline = joined;
    EXPECT_EQ(opened, (std::vector<uint16_t>{'A', 'B'}));
}

/// A second window of a font, as an outline window would be, that only stands in its list.
class StandInWindow : public DocWindow {
public:
    // Registering makes the window count among the font's windows, which is all this test needs of
    // it; the destructor takes it off the list again.
    explicit StandInWindow(MemHandle font) : DocWindow(DocWindowKind::Outline, font) {
        RegisterDocWindow(*this);
    }
    ~StandInWindow() override { UnregisterDocWindow(*this); }
    void runCommand(MenuCommand) override {}
    void enableMenus(MenuState&) override {}
    bool dropFile(DropFileKind, const std::filesystem::path&) override { return false; }
    void charChanged(MemHandle, const FontArea&, ChangeFlags) override {}
    void fontChanged(MemHandle, FontChangeReason) override {}
    bool requestClose() override { return true; }
    void activate() override {}
};

TEST_F(FontWindowTest, SaveKeepsTheMarksBesideAnotherWindowAndSaveAsDropsThem) {
    FontWindow& window = OpenFont();
    const FontHandle font = window.fontHandle();
    SetFontPath(font, folder_ / "kept.VLM");
    const StandInWindow other(font.raw());
    // The rest of the test has no meaning unless the second window is counted.
    ASSERT_EQ(FontWindows(font.raw()).size(), 2U);

    // Save from a font with another window open saves, but keeps the selection.
    window.save();
    EXPECT_TRUE(std::filesystem::exists(folder_ / "kept.VLM"));
    EXPECT_TRUE(TestSlotFlag(font, 65, SlotFlag::Selected));
    EXPECT_EQ(font->selFirst, 65);

    ChosenPath chooser(folder_ / "renamed.VLM");
    FileDialogBackend* previous = InstallFileDialogBackend(&chooser);
    // Save As drops the marks although the other window is still open, unlike the plain save
    // above.
    EXPECT_TRUE(window.saveAs());
    InstallFileDialogBackend(previous);
    EXPECT_TRUE(std::filesystem::exists(folder_ / "renamed.VLM"));
    EXPECT_FALSE(TestSlotFlag(font, 65, SlotFlag::Selected));
    EXPECT_EQ(font->selFirst, kNoSelection);
}

TEST_F(FontWindowTest, SaveAsOntoTheFileOfAnotherOpenFontIsRefused) {
    FontWindow& first = OpenFont();
    FontWindow& second = OpenFont();
    const std::filesystem::path taken = folder_ / "taken.VLM";
    SetFontPath(first.fontHandle(), taken);
    ASSERT_TRUE(first.save());
    // Kept to show later that the refused Save As did not write to the file.
    const auto written = std::filesystem::last_write_time(taken);

    ChosenPath chooser(taken);
    FileDialogBackend* previous = InstallFileDialogBackend(&chooser);
    // The refusal has to come before anything changes: the second font keeps its old path, and the
    // file on disk keeps its time.
    EXPECT_FALSE(second.saveAs());
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().text, "File " + taken.string() +
                                             " belongs to another open font. Close that font "
                                             "first, or choose another name.");
    EXPECT_NE(GetFontPath(second.fontHandle()), taken);
    EXPECT_EQ(std::filesystem::last_write_time(taken), written);

    // Its own file is no other font's: saving the font onto it again is fine.
    EXPECT_TRUE(first.saveAs());
    // Both calls to saveAs need the chooser, so the previous backend returns only after the second
    // one.
    InstallFileDialogBackend(previous);
}

/// Not a check: with VM_SCREENSHOTS set to a folder, the window in each label mode goes there.
// The window renders in every label mode; with VM_SCREENSHOTS set, the pictures are kept there
// for a person to look at.
TEST_F(FontWindowTest, DroppedArtworkComesIntoTheSelectedCharacter) {
    FontWindow& window = OpenFont();
    const FontHandle font = window.fontHandle();
    const std::filesystem::path square = folder_ / "square.ai";
    std::ofstream(square) << "%!PS-Adobe-2.0 EPSF-1.2\n%%EndSetup\n"
                             "100 100 m 300 100 l 300 300 l 100 300 l f\n";
    // The new window has code 65 selected, so the artwork goes into A.
    EXPECT_TRUE(window.dropFile(DropFileKind::Illustrator, square));
    QApplication::processEvents();
    {
        const HeldChar a(font, 'A');
        EXPECT_EQ(a->width, 1100);
        EXPECT_EQ(a->elementCount, 1);
        EXPECT_EQ(GetCharUndoOps(a.get()).undo, UndoKind::ImportEps);
    }
    EXPECT_TRUE(host.messages.empty());
    // A file the interpreter cannot read is reported, and the character stays as it is.
    const std::filesystem::path bad = folder_ / "bad.eps";
    // The line operator comes without a move before it, so there is no current point to draw from.
    std::ofstream(bad) << "%!\n%%EndSetup\n5 5 l\n";
    // The result is true even though the import fails: it says that the window took the file, and
    // the failure is reported as a message.
    EXPECT_TRUE(window.dropFile(DropFileKind::Eps, bad));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "Import EPS");
    EXPECT_EQ(HeldChar(font, 'A')->elementCount, 1);
}

// Grown, maximised or restored, the grid is drawn whole at its new size at once, as a fresh
// repaint draws it.
TEST_F(FontWindowTest, ResizingAndMaximisingDrawTheWholeGridAtOnce) {
    using namespace testing_support;
    FontWindow& window = OpenFont();
    const int32_t rowsBefore = window.view().rows;
    const int32_t columnsBefore = window.view().columns;
    const int32_t cellHeight = window.metrics().cellHeight;
    struct Step {
        const char* name;
        // Without a value the window is only resized; true maximises it and false restores it.
        std::optional<bool> maximise;
        int32_t rows;     // expected, 0 for more than before
        int32_t columns;  // expected, 0 for more than before
    };
    for (const Step& step :
         {Step{"taller", std::nullopt, rowsBefore + 2, columnsBefore},
          Step{"maximised", true, 0, 0}, Step{"restored", false, rowsBefore + 2, columnsBefore}}) {
        SCOPED_TRACE(step.name);
        // Two and a half cells are added, so that two whole rows fit and half a cell is left over.
        // For cells 40 high that is 40 * 5 / 2 = 100 pixels.
        const QSize taller = ActiveSubWindow()->size() + QSize(0, cellHeight * 5 / 2);
        ResizeActiveWindow(step.maximise, taller);
        if (step.rows != 0) {
            EXPECT_EQ(window.view().rows, step.rows);
        } else {
            EXPECT_GT(window.view().rows, rowsBefore + 2);
        }
        if (step.columns != 0) {
            EXPECT_EQ(window.view().columns, step.columns);
        } else {
            EXPECT_GT(window.view().columns, columnsBefore);
        }
        // A copy is needed, because the window's own surface is drawn again below and the two are
        // then compared.
        const Surface shown = window.gridSurface()->clone();
        if (const char* kept = std::getenv("VM_SCREENSHOTS"); kept && step.maximise == true) {
            QApplication::activeWindow()->grab().toImage().save(QString::fromStdString(
                (std::filesystem::path(kept) / "font_window_maximised.png").string()));
        }
        // The last cell of the page has its frame, not the white of a grown surface.
        const auto last =
            static_cast<uint16_t>(window.view().firstCode + window.view().cellsPerPage() - 1);
        const std::optional<Rect> cell = window.cellRect(last);
        ASSERT_TRUE(cell);
        // Just outside the picture's left edge lies the cell's black frame, so a part of the grid
        // that was not drawn would show here.
        EXPECT_EQ(shown.pixel(cell->left - 2, cell->top - 1), shown.rawFor(kBlack));
        window.invalidateGrid();
        // Not a single pixel may differ between what the resize drew and a complete repaint.
        EXPECT_EQ(PixelsApart(shown, *window.gridSurface()), 0);
    }
}

TEST_F(FontWindowTest, CellsRenderedAsTheyComeIntoViewShowWhatAWholeStrikeShows) {
    using namespace testing_support;
    const std::filesystem::path roman = "/usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb";
    if (!std::filesystem::exists(roman)) GTEST_SKIP() << "no sample Type 1 font";
    // One copy's screen strike is made whole before its window opens; the other's window
    // renders the characters of its cells as it shows them.
    const FontHandle whole = ImportType1Font(roman);
    // The range includes both ends, so it runs to slotCount - 1 and renders every character.
    ScreenStrikes().screenStrike(whole, 0, static_cast<uint16_t>(whole->slotCount - 1));
    const FontHandle piecemeal = ImportType1Font(roman);
    // The screen strike is expected at the head of the font's list of strikes.
    const auto screenNode = [](FontHandle font) { return StrikeNodeHandle(font->strikes); };
    FontWindow* shown[] = {FontWindow::Open(whole), FontWindow::Open(piecemeal)};
    ASSERT_NE(shown[0], nullptr);
    ASSERT_NE(shown[1], nullptr);
    QApplication::processEvents();
    // If nothing were left to render, both windows would show whole strikes and the comparison
    // would prove nothing.
    ASSERT_TRUE(screenNode(piecemeal)->unrendered) << "the first paint rendered every character";

    // Both windows are scrolled in step, so the same cells can be compared after each move.
    const auto scroll = [&](ScrollAction action) {
        for (FontWindow* window : shown)
            window->handleEvent(kFontScrollBarId, Scrolled{.action = action, .position = 0});
        QApplication::processEvents();
    };
    scroll(ScrollAction::ThumbTrack);  // to the top
    int32_t pages = 0;
    // The loop ends when a page down no longer changes the first code. The starting value -1
    // equals no code, so the top page is always compared.
    for (int32_t first = -1; first != shown[1]->view().firstCode; ++pages) {
        first = shown[1]->view().firstCode;
        SCOPED_TRACE("the page from code " + std::to_string(first));
        ASSERT_EQ(shown[0]->view().firstCode, first);
        EXPECT_EQ(PixelsApart(*shown[0]->gridSurface(), *shown[1]->gridSurface()), 0);
        scroll(ScrollAction::PageDown);
    }
    // Makes sure that the scrolling really passed through several pages.
    EXPECT_GT(pages, 2);
    // Every cell seen, the strike is the one a whole generation makes, as a save would keep it.
    EXPECT_FALSE(screenNode(piecemeal)->unrendered);
    // The bytes are copied out while the handle is locked, so they can be compared after the lock
    // is released.
    const auto bytes = [](MemHandle strike) {
        const HandleLock lock(strike);
        return std::vector<uint8_t>(lock.bytes().begin(), lock.bytes().end());
    };
    EXPECT_EQ(bytes(screenNode(piecemeal)->strike), bytes(screenNode(whole)->strike));
}

TEST_F(FontWindowTest, Screenshots) {
    const char* kept = std::getenv("VM_SCREENSHOTS");
    FontWindow& window = OpenFont();
    // The modes are numbered from 1, so the last one equals the count.
    for (int mode = 1; mode <= kLabelModeCount; ++mode) {
        window.setLabelMode(static_cast<LabelMode>(mode));
        QApplication::processEvents();
        QWidget* frame = QApplication::activeWindow();
        // No window is active when the desktop gives the application no focus; the first top-level
        // widget is then pictured instead.
        if (frame == nullptr) frame = QApplication::topLevelWidgets().front();
        const QImage picture = frame->grab().toImage();
        EXPECT_FALSE(picture.isNull()) << "label mode " << mode;
        if (kept)
            picture.save(QString::fromStdString(
                (std::filesystem::path(kept) / ("font_window_mode" + std::to_string(mode) + ".png"))
                    .string()));
    }
}

}  // namespace
}  // namespace vm
