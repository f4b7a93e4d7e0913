// The bitmap window on the real Qt backend: the pencil, its undo ring, nudges, the clipboard,
// stepping through sizes, and a run of random input at tiny and huge window sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "app/app_context.h"
#include "app/bitmapwin/bitmap_window.h"
#include "app/font_joins.h"
#include "app/fontwin/font_window.h"
#include "app/frame.h"
#include "app_window_fixture.h"
#include "docwin/char_clipboard.h"
#include "docwin/documents.h"
#include "fontdb/character.h"
#include "fontdb/font_names.h"
#include "fontdb/native_file/native_file.h"
#include "fontdb/strike.h"
#include "fontdb/strike_list.h"
#include "import/import_font.h"
#include "import/type1/type1_import.h"
#include "platform/desktop.h"
#include "platform/dialog_script.h"
#include "platform/draw/surface.h"
#include "platform/key_state.h"
#include "platform/qt/qt_desktop.h"
#include "platform/recording_host.h"
#include "raster/strike_generation.h"
#include "resources/dialog_templates.h"
#include "resources/menu_resource.h"
// Qt's keywords would spoil the font record's names: its headers come last.
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>

#include "workspace_steps.h"

namespace vm {
namespace {

namespace fs = std::filesystem;

// Column and row count from the top left of the whole strike bitmap, in which the images of all
// codes share the rows, and must lie inside it. Each byte holds eight columns, the leftmost in its
// high bit: column 10 is byte 1 of its row, under the mask 0x80 >> 2 = 0x20.
bool Pixel(MemHandle strike, int32_t column, int32_t row) {
    const StrikeBitmap bitmap = StrikeBitmapHeader(strike);
    return (StrikeImageBits(strike)[size_t(row * bitmap.rowBytes + column / 8)] &
            (0x80 >> (column % 8))) != 0;
}

/// The shown image as rows of '#' and '.'.
std::vector<std::string> Image(MemHandle strike, int32_t code) {
    // Right and bottom are exclusive. A code whose image has no width still gives one string for
    // each row, each of them empty.
    const StrikeRect rect = StrikeCharRect(strike, code);
    std::vector<std::string> rows;
    for (int32_t row = rect.top; row < rect.bottom; ++row) {
        std::string line;
        for (int32_t column = rect.left; column < rect.right; ++column)
            line += Pixel(strike, column, row) ? '#' : '.';
        rows.push_back(line);
    }
    return rows;
}

/// A clipboard that cannot be taken.
class RefusingClipboard : public Clipboard {
public:
    // Returning false makes a copy fail without an exception, which lets a test see what Cut does
    // when its copy did not succeed.
    bool setPrivateData(std::string_view, std::span<const uint8_t>) override { return false; }
    bool hasPrivateData(std::string_view) const override { return false; }
    std::optional<std::vector<uint8_t>> privateData(std::string_view) const override {
        return std::nullopt;
    }
};

// The helpers hand events and commands straight to the window instead of posting them to Qt, so
// each test fixes their exact order. Fonts that a test leaves open are closed by the base
// fixture's TearDown.
class BitmapWindowTest : public testing_support::AppWindowFixture {
protected:
    /// A font with a screen strike first and strikes of 10, 12 and 24 pixels; code 'A' of each
    /// holds a 3-column image with its middle column set.
    FontHandle MakeFont() {
        // The font has characters only for A to Z, so typing a small letter takes the window to a
        // code that has no outline.
        const FontHandle font = NewUntitledFont(800, 200, 256, 1);
        for (uint16_t code = 'A'; code <= 'Z'; ++code) NewChar(font, code)->width = 500;
        // The sizes are linked from the largest down and the screen strike last of all, yet the
        // tests expect to open on 10 and step up through 12 to 24.
        for (const uint16_t size : {24, 12, 10}) {
            // The two numbers are the rows above and below the baseline. Integer division drops
            // the remainder: 24 gives 18 and 6, but 10 gives 7 and 2, so the strike of size 10 has
            // nine rows.
            const MemHandle strike = NewStrike(kStrikeFontType, size * 3 / 4, size / 4, 0);
            StrikeEnsureChar(strike, 'A');
            // The image is two columns wide and the loop below sets the second, so each row of
            // Image reads ".#" until a test edits it.
            StrikeSetCharImageWidth(strike, 'A', 2);
            // Offset 1 and width 6 are the values that the info line shows in the tests below.
            StrikeSetCharOffsetWidth(strike, 'A', 1, 6);
            // The rectangle and the bitmap header are read after the widths are set, so that they
            // describe the strike as the loop writes it.
            const StrikeRect a = StrikeCharRect(strike, 'A');
            const StrikeBitmap bitmap = StrikeBitmapHeader(strike);
            // Rows are rowBytes apart and the bit is or'ed in, which leaves the neighbouring
            // images in the same bytes alone. With a.left at 8, the set column is 9: byte 1, mask
            // 0x40.
            for (int32_t row = 0; row < bitmap.height; ++row)
                StrikeImageBits(strike)[size_t(row * bitmap.rowBytes + (a.left + 1) / 8)] |=
                    uint8_t(0x80 >> ((a.left + 1) % 8));
            LinkStrikeNode(font, NewStrikeNode(size, strike));
        }
        // Size 0 marks the screen strike, which the window has to pass over when it looks for a
        // strike to open on.
        LinkStrikeNode(font, NewStrikeNode(0, NewStrike(kStrikeFontType, 14, 4, 0)));
        // A gtest ASSERT can only be used in a function that returns void, so this helper checks
        // with EXPECT.
        EXPECT_NE(FontWindow::Open(font), nullptr);
        return font;
    }

    // Processing events lets Qt deliver the pending show, resize and paint events before a test
    // reads the layout or the pixels.
    BitmapWindow& Open(FontHandle font, uint16_t code = 'A') {
        BitmapWindow* window = BitmapWindow::Open(font, code);
        EXPECT_NE(window, nullptr);
        QApplication::processEvents();
        return *window;
    }

    // Points are in pane pixels, not strike pixels; the tests convert with pixelCentre.
    static void Down(BitmapWindow& w, Point at, Modifiers m = kNoModifiers) {
        w.handleEvent(kBitmapPaneId, MouseDown{at, MouseButton::Left, m, false});
    }
    // The move reports a held button, so that the window takes it as part of a drag.
    static void Move(BitmapWindow& w, Point at, Modifiers m = kNoModifiers) {
        w.handleEvent(kBitmapPaneId, MouseMove{at, HeldButtons{1}, m});
    }
    static void Up(BitmapWindow& w, Point at) {
        w.handleEvent(kBitmapPaneId, MouseUp{at, MouseButton::Left, kNoModifiers, false});
    }
    // The release follows the press at once, so no key stays down for the next step of a test.
    static void Press(BitmapWindow& w, vm::Key key) {
        w.handleEvent(kBitmapPaneId, KeyDown{key, kNoModifiers, false});
        w.handleEvent(kBitmapPaneId, KeyUp{key, kNoModifiers});
    }
    // The window takes its commands as menu items, so the id has to be converted first.
    static void Command(BitmapWindow& w, CommandId id) {
        w.runCommand(CommandToMenuItem(static_cast<uint16_t>(id)));
    }
};

TEST_F(BitmapWindowTest, OpensOnTheFirstSizedStrikeAndTitlesIt) {
    const FontHandle font = MakeFont();
    BitmapWindow& window = Open(font);
    // The strike of size 0 is passed over, and 10 is the smallest of the sized ones.
    EXPECT_EQ(window.strikeSize(), 10);
    EXPECT_EQ(window.zoom(), 3);
    EXPECT_TRUE(window.locked());
    const std::string title = window.title();
    EXPECT_NE(title.find("A [65]"), std::string::npos) << title;
    // The suffix with its two leading spaces is eight characters long. Comparing only the end
    // leaves the font's name in the title free.
    EXPECT_EQ(title.substr(title.size() - 8), "  10 pt.") << title;
    EXPECT_EQ(window.infoText(), "offset  1  width  6");
    // The pane is a whole number of 8-pixel steps, and shows the image's set column in black.
    const Surface& pane = *window.pixelSurface();
    EXPECT_EQ(pane.width() % 8, 0);
    EXPECT_EQ(pane.height() % 8, 0);
    // Row 2 of the image reads ".#", so column 1 must show black and column 0 white. Sampling the
    // centre of the enlarged pixel keeps clear of whatever is drawn along its edges.
    const Point set = window.pixelCentre(1, 2);
    const Point clear = window.pixelCentre(0, 2);
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(pane.colourOf(pane.pixel(set.x, set.y)).argb & 0xFFFFFF, 0u);
    EXPECT_EQ(pane.colourOf(pane.pixel(clear.x, clear.y)).argb & 0xFFFFFF, 0xFFFFFFu);
}

/// The room that the title bar of `window` gives its label.
int TitleLabelWidth(QMdiSubWindow& window) {
    // Qt has no call for the width of the label, so the option that describes the title bar is
    // rebuilt here and the style is asked to lay it out. The window's flags and state tell the
    // style which buttons take room from the label.
    QStyleOptionTitleBar bar;
    bar.initFrom(&window);
    bar.text = window.windowTitle();
    bar.titleBarFlags = window.windowFlags();
    bar.titleBarState = window.windowState();
    bar.subControls = QStyle::SC_All;
    // The rectangle is the bar alone, as wide as the window and as high as the style makes title
    // bars, with its origin at 0, 0.
    bar.rect = QRect(0, 0, window.width(),
                     window.style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &window));
    return window.style()
        ->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, &window)
        .width();
}

TEST_F(BitmapWindowTest, OpensWideEnoughForItsWholeTitleAndInSight) {
    const FontHandle font = MakeFont();
    // The long name makes the title wider than a window sized for its small image alone would
    // need.
    SetFontString(font, FontStringKind::FontString, static_cast<int32_t>(FontStringId::FullName),
                  "Petite Regular Condensed Italic");
    BitmapWindow& window = Open(font);
    const QString title = QString::fromStdString(window.title());
    QMdiSubWindow* shown = nullptr;
    // The font window is a subwindow of the same frame, so the bitmap window is picked out by its
    // title.
    for (QMdiSubWindow* sub : QApplication::activeWindow()->findChildren<QMdiSubWindow*>())
        if (sub->windowTitle() == title) shown = sub;
    ASSERT_NE(shown, nullptr) << title.toStdString();
    // Qt keeps a separate font for the title bars of subwindows; measuring with the general
    // application font could give another width.
    const QFontMetrics face(QApplication::font("QMdiSubWindowTitleBar"));
    EXPECT_GE(TitleLabelWidth(*shown), face.horizontalAdvance(title)) << title.toStdString();
    // Growing for the title keeps the window, its close box too, inside the workspace.
    EXPECT_TRUE(shown->parentWidget()->rect().contains(shown->geometry()));
    // The pane is still a whole number of 8-pixel steps.
    EXPECT_EQ(window.pixelSurface()->width() % 8, 0);
}

TEST_F(BitmapWindowTest, ThePencilDrawsAnUnbrokenLineThatUndoesRedoesAndIsSaved) {
    const FontHandle font = MakeFont();
    BitmapWindow& window = Open(font);
    const MemHandle strike = window.strike();
    const std::vector<std::string> before = Image(strike, 'A');
    // The missing glyph's image lies in the same bitmap, where widening 'A' could disturb it, so
    // its rows are kept for comparison.
    const std::vector<std::string> missing = Image(strike, kMissingGlyphCode);

    // One fast move across the image's first row: every pixel between is set.
    const Point from = window.pixelCentre(0, 0);
    // Column 2 lies one past the right edge of the two-column image, so the stroke has to widen
    // it.
    const Point to = window.pixelCentre(2, 0);
    Down(window, from);
    Move(window, to);
    Up(window, to);
    std::vector<std::string> drawn = Image(strike, 'A');
    EXPECT_EQ(drawn[0], "###");  // widened by one column on the right
    EXPECT_TRUE(font->flags.has(FontFlag::Modified));
    // Press, move and release together make one undo step, however many pixels they set.
    EXPECT_EQ(window.undoCount(), 1);

    // A stroke further right widens the image and leaves the other images alone.
    Down(window, window.pixelCentre(6, 3));
    // A press and release without a move sets a single pixel. Column 6 widens the image to seven
    // columns, and row 3 keeps its old pixel in column 1 with columns 2 to 5 blank.
    Up(window, window.pixelCentre(6, 3));
    EXPECT_EQ(Image(strike, 'A')[3], ".#....#");
    EXPECT_EQ(Image(strike, kMissingGlyphCode), missing);

    // The first undo must also narrow the image from seven columns back to three, since drawn was
    // taken after the first stroke; the second brings back the two columns of the start.
    Command(window, CommandId::Undo);
    EXPECT_EQ(Image(strike, 'A'), drawn);
    Command(window, CommandId::Undo);
    EXPECT_EQ(Image(strike, 'A'), before);
    EXPECT_EQ(window.undoCount(), 0);
    // One redo brings back the first stroke only; the second stays undone, and that is the state
    // saved below.
    Command(window, CommandId::Redo);
    EXPECT_EQ(Image(strike, 'A'), drawn);
    // Widening the image on its right moves neither its offset nor its advance width.
    EXPECT_EQ(window.infoText(), "offset  1  width  6");

    // Saved and opened again, the strike keeps the stroke.
    const fs::path path = fs::temp_directory_path() / "bitmap window pencil.vlm";
    // SaveFont takes no path, so the font has to be given one first.
    SetFontPath(font, path);
    SaveFont(font);
    const FontHandle reopened = LoadFontDatabase(path).font;
    MemHandle stored;
    // The strikes are a linked list of handles, searched by size because the screen strike is in
    // it too. If none has size 10, stored stays null and the assertion below stops the test.
    for (MemHandle at = reopened->strikes; at; at = StrikeNodeHandle(at)->next)
        if (StrikeNodeHandle(at)->pixelSize == 10) stored = StrikeNodeHandle(at)->strike;
    ASSERT_TRUE(stored);
    EXPECT_EQ(Image(stored, 'A')[0].substr(0, 3), "###");
    CloseFont(reopened);
    fs::remove(path);
}

TEST_F(BitmapWindowTest, TheRingHoldsEightStrokesAndAStrokeFromOutsideHasItsOwn) {
    const FontHandle font = MakeFont();
    BitmapWindow& window = Open(font);
    const MemHandle strike = window.strike();
    // states[n] is the image after n strokes, with the untouched image at index 0.
    std::vector<std::vector<std::string>> states = {Image(strike, 'A')};
    // Nine strokes are one more than the ring holds, so the ninth pushes out the undo step of the
    // first.
    for (int stroke = 0; stroke < 9; ++stroke) {
        // The strokes fill a block of three columns by three rows: stroke 4, for example, lands on
        // column 1, row 2.
        const Point at = window.pixelCentre(stroke % 3, 1 + stroke / 3);
        Down(window, at);
        Up(window, at);
        states.push_back(Image(strike, 'A'));
    }
    // Eight undos from states[9] end at states[1]. The untouched states[0] is out of reach,
    // because the step that led back to it was dropped.
    for (int i = 0; i < 8; ++i) Command(window, CommandId::Undo);
    EXPECT_EQ(Image(strike, 'A'), states[1]);
    EXPECT_EQ(window.undoCount(), 0);
    MenuState menus;
    window.enableMenus(menus);
    EXPECT_FALSE(menus.isEnabled(CommandId::Undo));
    EXPECT_TRUE(menus.isEnabled(CommandId::Redo));

    // Pressed above the box, then dragged into it: the change still undoes.
    const std::vector<std::string> start = Image(strike, 'A');
    const Point above{window.pixelCentre(1, 0).x, window.layout().boxTop - 4};
    Down(window, above);
    Move(window, window.pixelCentre(1, 5));
    Move(window, window.pixelCentre(1, 6));
    Up(window, window.pixelCentre(1, 6));
    // This check gives the next one its meaning: without a change, an undo that did nothing would
    // pass as well.
    EXPECT_NE(Image(strike, 'A'), start);
    Command(window, CommandId::Undo);
    EXPECT_EQ(Image(strike, 'A'), start);
}

TEST_F(BitmapWindowTest, ArrowsNudgeAndMarkTheFontAndCutDeletesOnlyWhatWasCopied) {
    const FontHandle font = MakeFont();
    BitmapWindow& window = Open(font);
    const MemHandle strike = window.strike();
    const std::vector<std::string> before = Image(strike, 'A');
    // With the flag cleared, the nudge itself must mark the font as modified.
    font->flags.clear(FontFlag::Modified);
    Press(window, vm::Key::Down);
    EXPECT_TRUE(font->flags.has(FontFlag::Modified));
    std::vector<std::string> shifted = before;
    // A nudge down brings a blank row in at the top and drops the bottom one, so the number of
    // rows stays the same. The blank row has two dots because the image has two columns.
    shifted.insert(shifted.begin(), "..");
    shifted.pop_back();
    EXPECT_EQ(Image(strike, 'A'), shifted);
    // A nudge to the left shows in the offset, which goes from 1 to 0.
    Press(window, vm::Key::Left);
    EXPECT_EQ(window.infoText(), "offset  0  width  6");
    // Each nudge is an undo step of its own. Undoing the first one must also bring back the bottom
    // row that it pushed out.
    Command(window, CommandId::Undo);
    Command(window, CommandId::Undo);
    EXPECT_EQ(Image(strike, 'A'), before);
    EXPECT_EQ(window.infoText(), "offset  1  width  6");

    // A cut whose copy fails deletes nothing.
    RefusingClipboard refusing;
    InstallDocClipboard(&refusing);
    Command(window, CommandId::Cut);
    // The real clipboard goes back before any assertion can leave the test, because refusing is a
    // local object that ends with it.
    InstallDocClipboard(&App().desktop->clipboard());
    EXPECT_EQ(Image(strike, 'A'), before);
    ASSERT_EQ(host.messages.size(), 1u);
    // The message is headed Copy although the command was Cut, since the copying half is what
    // failed.
    EXPECT_EQ(host.messages[0].caption, "Copy");
    host.messages.clear();

    font->flags.clear(FontFlag::Modified);
    Command(window, CommandId::Cut);
    EXPECT_TRUE(host.messages.empty());
    // A cut takes away the image but keeps the advance width: the info line goes from offset 1 to
    // offset 0 and still shows width 6.
    EXPECT_EQ(StrikeCharImageWidth(strike, 'A'), 0);
    EXPECT_TRUE(font->flags.has(FontFlag::Modified));
    EXPECT_EQ(window.infoText(), "offset  0  width  6");
    // Pasted back, the picture keeps its size with Shift, and its offset becomes 0.
    NoteKeyEvent(vm::Key::Shift, true, false);
    Command(window, CommandId::Paste);
    NoteKeyEvent(vm::Key::Shift, false, false);
    // Only the set column was copied, without the blank one to its left, so rows that read ".#"
    // come back as "#".
    EXPECT_EQ(Image(strike, 'A'), std::vector<std::string>(before.size(), "#"));
    // Undoing the paste returns to the empty image that the cut left, not to the picture before
    // the cut.
    Command(window, CommandId::Undo);
    EXPECT_EQ(StrikeCharImageWidth(strike, 'A'), 0);
}

TEST_F(BitmapWindowTest, SizesStepUpAndDownAndTypingSwitchesOnlyWhenUnlocked) {
    const FontHandle font = MakeFont();
    BitmapWindow& window = Open(font);
    MenuState menus;
    window.enableMenus(menus);
    // In this window the two kerning pair commands step through the sizes, and below 10 there is
    // no size to step to.
    EXPECT_FALSE(menus.isEnabled(CommandId::PreviousKernPair));
    EXPECT_TRUE(menus.isEnabled(CommandId::NextKernPair));
    bool renamed = false;
    // The window sends its menu texts as a list of changes, so the one for this command has to be
    // searched for.
    for (const MenuState::TextChange& change : menus.textChanges())
        if (change.id == CommandId::NextKernPair) renamed = change.text == "Next point size\t^7";
    EXPECT_TRUE(renamed);
    Command(window, CommandId::NextKernPair);
    EXPECT_EQ(window.strikeSize(), 12);
    Command(window, CommandId::NextKernPair);
    EXPECT_EQ(window.strikeSize(), 24);
    Command(window, CommandId::PreviousKernPair);
    EXPECT_EQ(window.strikeSize(), 12);
    EXPECT_NE(window.title().find("  12 pt."), std::string::npos);

    // While the window is locked, a typed letter leaves the shown character alone.
    window.handleEvent(kBitmapPaneId, CharTyped{'h'});
    EXPECT_EQ(window.code(), 'A');
    // Locked, Ctrl+Shift+G hides the metric lines and shows them again.
    const Modifiers ctrlShift{.shift = true, .ctrl = true};
    window.handleEvent(kBitmapPaneId, KeyDown{LetterKey('G'), ctrlShift, false});
    EXPECT_FALSE(window.displays(BitmapDisplay::MetricLines));
    window.handleEvent(kBitmapPaneId, KeyDown{LetterKey('G'), ctrlShift, false});
    EXPECT_TRUE(window.displays(BitmapDisplay::MetricLines));
    // Character 13 is the carriage return, which opens the lock here.
    window.handleEvent(kBitmapPaneId, CharTyped{13});
    EXPECT_FALSE(window.locked());
    window.handleEvent(kBitmapPaneId, CharTyped{'h'});
    EXPECT_EQ(window.code(), 104);
    EXPECT_EQ(window.undoCount(), 0);
    // Typing b goes straight to b: the key's own press does not show the capital first.
    window.handleEvent(kBitmapPaneId, KeyDown{LetterKey('B'), kNoModifiers, false});
    EXPECT_EQ(window.code(), 104);
    window.handleEvent(kBitmapPaneId, CharTyped{'b'});
    EXPECT_EQ(window.code(), 'b');
}

TEST_F(BitmapWindowTest, RandomInputAtTinyAndHugeSizesKeepsTheStrikeSound) {
    const FontHandle font = MakeFont();
    BitmapWindow& window = Open(font);
    // The fixed seed gives the same run of input every time, so a failure can be repeated.
    std::mt19937 random(20260512);
    const CommandId commands[] = {
        CommandId::Undo,         CommandId::Redo,         CommandId::Cut,
        CommandId::Copy,         CommandId::Paste,        CommandId::Delete,
        CommandId::Enlarge,      CommandId::Reduce,       CommandId::NextChar,
        CommandId::PreviousChar, CommandId::NextKernPair, CommandId::PreviousKernPair};
    const vm::Key keys[] = {vm::Key::Left, vm::Key::Right, vm::Key::Up, vm::Key::Down};
    // The first size is too small to show much of the pane, the second is far larger than the
    // image needs, and the third is an ordinary one.
    for (const QSize size : {QSize(20, 30), QSize(3000, 2400), QSize(300, 200)}) {
        window.resizeClient(size.width(), size.height());
        for (int step = 0; step < 600; ++step) {
            // The surface is fetched anew at each step, because an earlier step may have changed
            // its size.
            const Surface& pane = *window.pixelSurface();
            // Points fall up to 20 pixels outside the pane on every side: for a width of 300, x
            // runs from -20 to 319. The braces make the two draws happen from left to right, so x
            // comes from the first on every compiler.
            const Point at{int32_t(random() % uint32_t(pane.width() + 40)) - 20,
                           int32_t(random() % uint32_t(pane.height() + 40)) - 20};
            // Presses, moves and releases are drawn independently, so releases without a press and
            // two presses in a row occur as well.
            switch (random() % 7) {
                case 0:
                    Down(window, at, random() % 4 == 0 ? kShift : kNoModifiers);
                    break;
                case 1:
                    Move(window, at, random() % 4 == 0 ? kShift : kNoModifiers);
                    break;
                case 2:
                    Up(window, at);
                    break;
                case 3:
                    Press(window, keys[random() % 4]);
                    break;
                case 4:
                    Command(window, commands[random() % std::size(commands)]);
                    break;
                case 5:
                    // Any byte value may come, 13 among them, so the lock changes during the run
                    // and some letters switch the character.
                    window.handleEvent(kBitmapPaneId, CharTyped{uint8_t(random() % 256)});
                    break;
                default:
                    // Space goes into the key state only and stays held over the following steps
                    // until a later draw releases it.
                    NoteKeyEvent(vm::Key::Space, random() % 2 == 0, false);
                    break;
            }
        }
        // Space and the mouse button are released before the next size, so no stroke runs on
        // across the resize.
        NoteKeyEvent(vm::Key::Space, false, false);
        Up(window, {0, 0});
    }
    EXPECT_EQ(StrikeHeaderWord(window.strike(), StrikeWord::FirstChar), 0);
    // The message text is read only if the check fails, and then the list has an entry to read.
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
}

TEST_F(BitmapWindowTest, DisplayControlShowsAndHidesThePlanes) {
    const FontHandle font = MakeFont();
    BitmapWindow& window = Open(font);
    ScriptedDialogBackend backend;
    // The scripted backend is a local object, so the previous one is put back at the end of the
    // test.
    DialogBackend* previous = InstallDialogBackend(&backend);
    // The script has to be queued before the command, which runs the dialog and returns only after
    // it has closed.
    backend.then([](ScriptedDialog& d) {
        d.click(kBitmapDisplayGuideline);
        d.pressEnter();
    });
    Command(window, CommandId::DisplayControl);
    EXPECT_FALSE(window.displays(BitmapDisplay::MetricLines));
    EXPECT_TRUE(window.displays(BitmapDisplay::Template));
    // The second dialog is left with Escape, so its click on the background must have no effect
    // and the template stays on.
    backend.then([](ScriptedDialog& d) {
        d.click(kBitmapDisplayBackground);
        d.pressEscape();
    });
    Command(window, CommandId::DisplayControl);
    EXPECT_TRUE(window.displays(BitmapDisplay::Template));
    InstallDialogBackend(previous);
}

/// Adds a closed path of corner points to the character.
void AddPolygon(CharHandle ch, std::initializer_list<FontPoint> corners) {
    // Both control points of each corner lie on the corner itself, so the sides are straight. The
    // corners keep the order of the list, and the path closes itself from the last to the first.
    const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
    int32_t index = 0;
    for (const FontPoint corner : corners) {
        PathPoint point{};
        point.type = PointType::Corner;
        point.pos = point.in = point.out = corner;
        InsertPoint(path, index++, &point);
    }
}

// The template draws a composite's parts through their matrices, as the outline window does: the
// window of an accented letter made of parts shows what the window of the same outline drawn
// with paths shows.
TEST_F(BitmapWindowTest, TheTemplateOfACompositeDrawsItsParts) {
    constexpr uint16_t kDrawn = 0xCC;
    constexpr uint16_t kComposite = 0xCD;
    constexpr uint16_t kAcute = 0xB4;
    // Font points count y downwards, so -200 moves the accent up by 200 units.
    constexpr FontPoint kAccentMove{20, -200};
    const FontHandle font = NewUntitledFont(800, 200, 256, 1);
    const auto stem = {FontPoint{100, 0}, FontPoint{100, -700}, FontPoint{200, -700},
                       FontPoint{200, 0}};
    const auto wedge = {FontPoint{120, -550}, FontPoint{220, -700}, FontPoint{160, -550}};
    AddPolygon(NewChar(font, 'I'), stem);
    AddPolygon(NewChar(font, kAcute), wedge);
    const CharHandle drawn = NewChar(font, kDrawn);
    AddPolygon(drawn, stem);
    std::vector<FontPoint> moved;
    // The accent is moved by hand here, as the composite's part is moved by its offset: the corner
    // 120, -550 becomes 140, -750.
    for (const FontPoint p : wedge)
        moved.push_back(
            {static_cast<int16_t>(p.x + kAccentMove.x), static_cast<int16_t>(p.y + kAccentMove.y)});
    AddPolygon(drawn, {moved[0], moved[1], moved[2]});
    const CharHandle composite = NewChar(font, kComposite);
    AddImportPart(composite, 0, 0, 'I');
    // The part's offset counts y upwards, unlike the points, so the sign is turned: -200 becomes
    // 200.
    AddImportPart(composite, kAccentMove.x, static_cast<int16_t>(-kAccentMove.y), kAcute);
    // Equal widths keep the metric lines of the two characters in the same place.
    for (const uint16_t code : {kDrawn, kComposite}) HeldChar(font, code)->width = 300;
    // One strike whose two codes hold the same pixels, so that the panes differ by their
    // templates alone.
    const MemHandle strike = NewStrike(kStrikeFontType, 18, 6, 0);
    for (const uint16_t code : {kDrawn, kComposite}) {
        StrikeEnsureChar(strike, code);
        StrikeSetCharImageWidth(strike, code, 2);
        StrikeSetCharOffsetWidth(strike, code, 1, 7);
    }
    LinkStrikeNode(font, NewStrikeNode(24, strike));
    ASSERT_NE(FontWindow::Open(font), nullptr);

    BitmapWindow& window = Open(font, kDrawn);
    // The surface belongs to the window and is drawn over when the character changes, so the
    // comparison needs a copy.
    const Surface ofPaths = window.pixelSurface()->clone();
    // The composite's code follows directly after the drawn one, 0xCC and 0xCD. Stepping in the
    // same window keeps the size, zoom and layout equal for both pictures.
    window.stepChar(1);
    ASSERT_EQ(window.code(), kComposite);
    const Surface ofParts = window.pixelSurface()->clone();
    if (const char* kept = std::getenv("VM_SCREENSHOTS")) {
        QApplication::activeWindow()->grab().toImage().save(
            QString::fromStdString((fs::path(kept) / "bitmap_window_composite.png").string()));
    }
    EXPECT_EQ(testing_support::PixelsApart(ofPaths, ofParts), 0);
    // And the template is there: the stem's left edge, 100 units right of the origin, crosses
    // the middle of its height (24 pixels at zoom 3: 192 pane pixels per 1000 units).
    const int32_t edge = window.layout().originX + 100 * 192 / 1000;
    const int32_t middle = window.layout().baseline - 350 * 192 / 1000;
    // The edge lies at 19.2 pixels, so rounding may draw it one column further right, and either
    // column counts.
    const bool crossed = ofParts.pixel(edge, middle) == ofParts.rawFor(kBlack) ||
                         ofParts.pixel(edge + 1, middle) == ofParts.rawFor(kBlack);
    EXPECT_TRUE(crossed);
}

// Grown, maximised or restored, the pixel pane and the info line are drawn at their new size
// at once, as a fresh repaint draws them; the info line spans the window beside the lock.
TEST_F(BitmapWindowTest, ResizingAndMaximisingDrawThePanesAtOnce) {
    using namespace testing_support;
    constexpr int32_t kLockButtonWidth = 16;  // the lock button, left of the info line
    constexpr int32_t kDotRun = 4;            // rows that hold at least one dot of a dotted line
    const FontHandle font = MakeFont();
    BitmapWindow& window = Open(font);
    const int32_t paneWidth = window.pixelSurface()->width();
    // An empty option only makes the window 100 pixels taller; true maximises it and false
    // restores it. The order matters, since restoring needs the maximised window of the step
    // before.
    for (const auto& [name, maximise] : {std::pair{"taller", std::optional<bool>()},
                                         std::pair{"maximised", std::optional<bool>(true)},
                                         std::pair{"restored", std::optional<bool>(false)}}) {
        SCOPED_TRACE(name);
        ResizeActiveWindow(maximise, ActiveSubWindow()->size() + QSize(0, 100));
        // The copies are taken straight after the resize, before anything else asks the window to
        // draw, so they hold what the resize itself drew.
        const Surface pane = window.pixelSurface()->clone();
        const Surface info = window.infoSurface()->clone();
        if (const char* kept = std::getenv("VM_SCREENSHOTS"); kept && maximise == true) {
            QApplication::activeWindow()->grab().toImage().save(
                QString::fromStdString((fs::path(kept) / "bitmap_window_maximised.png").string()));
        }
        if (maximise == true) {
            EXPECT_GT(pane.width(), paneWidth);
        }
        EXPECT_EQ(info.width(), pane.width() - kLockButtonWidth);
        // The dotted origin line runs down the whole pane, to its last rows.
        int32_t dots = 0;
        // Any four rows in a column of the dotted line hold a dot, so no black among the last four
        // would mean that the line stops short of the bottom.
        for (int32_t y = pane.height() - kDotRun; y < pane.height(); ++y)
            dots += pane.pixel(window.layout().originX, y) == pane.rawFor(kBlack) ? 1 : 0;
        EXPECT_GT(dots, 0);
        // Telling the window of a font change makes it draw its panes afresh. If the resize had
        // left anything stale, the copies would differ from the new drawing.
        window.fontChanged(font.raw(), FontChangeReason::Kerning);
        EXPECT_EQ(PixelsApart(pane, *window.pixelSurface()), 0);
        EXPECT_EQ(PixelsApart(info, *window.infoSurface()), 0);
    }
}

// The window on a real font renders; with VM_SCREENSHOTS set to a folder, the pictures are
// kept there for a person to look at.
TEST_F(BitmapWindowTest, Screenshots) {
    const fs::path sans = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
    // A missing sample font fails the test rather than skipping it, so an incomplete setup is
    // noticed.
    if (!fs::exists(sans))
        FAIL() << "scripts/setup installs what this needs: "
               << "no sample Type 1 font";
    const char* kept = std::getenv("VM_SCREENSHOTS");
    const FontHandle font = ImportType1Font(sans);
    std::vector<int16_t> sizes = {12, 24};
    GenerateBitmapStrikes(font, sizes, false, false);
    ASSERT_NE(FontWindow::Open(font), nullptr);
    BitmapWindow& window = Open(font, 'g');
    // The window opens on the smaller of the two strikes, 12, and one step up brings it to 24.
    Command(window, CommandId::NextKernPair);
    ASSERT_EQ(window.strikeSize(), 24);
    struct Shot {
        const char* name;
        int zoom;
    };
    for (const Shot shot : {Shot{"bitmap_window_zoom3", 3}, Shot{"bitmap_window_zoom1", 1}}) {
        window.setZoom(shot.zoom);
        QApplication::processEvents();
        QWidget* frame = QApplication::activeWindow();
        // Qt names no active window when none has the focus, so the first top-level window stands
        // in for it.
        if (frame == nullptr) frame = QApplication::topLevelWidgets().front();
        const QImage picture = frame->grab().toImage();
        EXPECT_FALSE(picture.isNull());
        if (kept)
            picture.save(QString::fromStdString(
                (fs::path(kept) / (std::string(shot.name) + ".png")).string()));
    }
    // Iacute made of the font's I and acute, its accent where the font draws it, with its
    // template over its pixels.
    constexpr uint16_t kIacute = 0xCD;
    constexpr uint16_t kAcute = 0xB4;
    {
        // The block ends the hold on the character before the strikes are generated again.
        const HeldChar composite(font, kIacute);
        while (composite->elementCount > 0) DeleteElement(composite.get(), 0);
        AddImportPart(composite.get(), 0, 0, 'I');
        // The accent goes 21 units to the left and 199 up; its offset counts y upwards.
        AddImportPart(composite.get(), -21, 199, kAcute);
        MarkCharChanged(composite.get());
    }
    font->flags.set(FontFlag::AdjustBitmaps);
    sizes = {24};
    // The answer is queued before the call, because the question comes up while the strikes are
    // being generated.
    host.answers = {BoxButton::Ok};  // the cells grow: the strike is made again
    GenerateBitmapStrikes(font, sizes, false, false);
    BitmapWindow& accented = Open(font, kIacute);
    accented.setZoom(3);
    QApplication::processEvents();
    const QImage picture = QApplication::activeWindow()->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    if (kept)
        picture.save(
            QString::fromStdString((fs::path(kept) / "bitmap_window_iacute_parts.png").string()));
}

}  // namespace
}  // namespace vm
