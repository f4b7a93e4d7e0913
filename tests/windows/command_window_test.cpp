// Every menu command from every kind of window, through the real menus: which items are greyed,
// renamed and checked when each kind of window is on top, and that each enabled item, chosen,
// does its work. Dialogs are cancelled, file and print dialogs answer Cancel, questions are
// answered Cancel, so that nothing a command asks can keep the test waiting.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "../scratch_folder.h"
#include "app/app_context.h"
#include "app/bitmapwin/bitmap_window.h"
#include "app/font_joins.h"
#include "app/fontwin/font_window.h"
#include "app/frame.h"
#include "app/metricswin/metrics_window.h"
#include "docwin/documents.h"
#include "docwin/menu_command.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/kerning.h"
#include "fontdb/limits.h"
#include "fontdb/native_file/native_file.h"
#include "fontdb/strike.h"
#include "fontdb/strike_list.h"
#include "foundation/app_cursor.h"
#include "foundation/preferences.h"
#include "outlinewin/outline_view.h"
#include "outlinewin/outline_window.h"
#include "platform/desktop.h"
#include "platform/dialog_script.h"
#include "platform/file_dialog.h"
#include "platform/help_viewer.h"
#include "platform/printer.h"
#include "platform/qt/qt_desktop.h"
#include "platform/recording_host.h"
#include "resources/menu_resource.h"

// Qt's keywords would spoil the font record's names: its headers come last.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDialog>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace vm {
namespace {

Desktop& TestDesktop() {
    static int argc = 1;
    static char name[] = "command_window_tests";
    static char* argv[] = {name, nullptr};
    static Desktop* desktop = CreateQtDesktop(argc, argv).release();
    return *desktop;
}

/// The kinds of window on top, in the order of the columns of the command table below.
enum class Top : uint8_t { Font, Outline, Metrics, Bitmap, Nothing };
constexpr std::array kTopNames{"font", "outline", "metrics", "bitmap", "nothing"};

// What choosing a command was seen to do. A cell of the table names the effect that must be seen
// when the command is chosen with that kind of window on top:
//   .  greyed          D  a dialog opened   O  a file dialog     P  a print dialog
//   Q  a question      A  a modal window    H  a help topic      E  help mode began
//   W  the windows     C  the font changed  V  the window shows something else
//   U  the undo step or a check mark changed                     K  the clipboard
//   S  a file written  0  chosen, with nothing to do in this state (nothing to arrange, the
//                         path is already clockwise, at the back, a corner, or holds no part)
//   *  enabled, not chosen here (Exit would end the test)
struct Row {
    CommandId id;
    std::string_view cells;  // font, outline, metrics, bitmap, nothing
};

// The font window has 'A' selected and its font modified and on disk; the outline window shows
// 'A' enlarged once, the first square's first point selected and one undo step; the metrics
// window shows 'A' in its first slot and 'B' after it, a kerned pair, with one undo step; the
// bitmap window shows 'A' of its first strike, with one undo step. The clipboard holds what the
// window on top copied.
constexpr Row kCommands[] = {
    {CommandId::NewFont, "DDDDD"},
    {CommandId::OpenFont, "OOOOO"},
    {CommandId::Save, "SSSS."},
    {CommandId::SaveAs, "O...."},
    {CommandId::Revert, "Q...."},
    {CommandId::OpenOutlineChar, "W..W."},
    {CommandId::OpenMetrics, "WW.W."},
    {CommandId::OpenBitmapChar, "WW..."},
    {CommandId::GenerateFonts, "D...."},
    {CommandId::Print, "DDDD."},
    {CommandId::PrinterSetup, "PPPPP"},
    {CommandId::Exit, "QQQQ*"},
    {CommandId::Undo, ".UUU."},
    {CommandId::Redo, "....."},
    {CommandId::Cut, "CC.V."},
    {CommandId::Copy, "KK.K."},
    {CommandId::Paste, "VC.V."},
    {CommandId::Delete, "CC.V."},
    {CommandId::Duplicate, ".C..."},
    {CommandId::SelectAll, "VV..."},
    {CommandId::GetPart, "KK..."},
    {CommandId::FontAttributes, "DDD.."},
    {CommandId::CharInfo, "DD..."},
    {CommandId::ClearKerningPairs, "QQQ.."},
    {CommandId::Enlarge, ".V..."},
    {CommandId::Fit, ".V..."},
    {CommandId::Reduce, ".V.V."},
    {CommandId::DisplayControl, ".DDD."},
    {CommandId::NextChar, "VVVV."},
    {CommandId::PreviousChar, "VVVV."},
    {CommandId::NextKernPair, "..VV."},
    {CommandId::PreviousKernPair, "..V.."},
    {CommandId::Clockwise, ".0..."},
    {CommandId::Counterclockwise, ".U..."},
    {CommandId::BringToFront, ".U..."},
    {CommandId::SendToBack, ".0..."},
    {CommandId::BringForward, ".U..."},
    {CommandId::SendBackward, ".0..."},
    {CommandId::TraceBackground, "D...."},
    {CommandId::CorrectPathDirection, "CC..."},
    {CommandId::Location, ".D..."},
    {CommandId::TangentPoint, ".C..."},
    {CommandId::CornerPoint, ".0..."},
    {CommandId::CurvePoint, ".C..."},
    {CommandId::MergePoint, ".C..."},
    {CommandId::SetBasepoint, ".V..."},
    {CommandId::ShowPoints, ".U..."},
    {CommandId::SnapToGuides, ".U..."},
    {CommandId::Autosnap, ".U..."},
    {CommandId::SetWidth, "DDD.."},
    {CommandId::Scale, "DDD.."},
    {CommandId::Rotate, "DDD.."},
    {CommandId::Skew, "DDD.."},
    {CommandId::Move, "DDD.."},
    {CommandId::Flip, "DDD.."},
    {CommandId::RemoveOverlap, "CV..."},
    {CommandId::ExpandStroke, "DD..."},
    {CommandId::DecomposeComposite, "C0..."},
    {CommandId::ChangeWeight, "DD..."},
    {CommandId::InterpolateSetup, "QQ..."},
    {CommandId::Interpolate, "....."},
    {CommandId::HintingSetup, "DD..."},
    {CommandId::Tile, "WWWW."},
    {CommandId::Cascade, "WWWW."},
    {CommandId::ArrangeIcons, "0000."},
    {CommandId::CloseAll, "QQQQ."},
    {CommandId::HelpIndex, "HHHHH"},
    {CommandId::TopicSearch, "EEEEE"},
    {CommandId::UsingHelp, "HHHHH"},
    {CommandId::About, "AAAAA"},
    {CommandId::ImportKerning, "OOOO."},
    {CommandId::ImportEps, "OO..."},
    {CommandId::ImportBmp, ".O.O."},
};
static_assert(std::size(kCommands) == kLastCommandId);

/// Every dialog of the editor's own, cancelled as it opens.
class CancellingDialogs : public DialogBackend {
public:
    std::optional<int> runModal(const DialogTemplate& dialog, DialogEvents& events) override {
        ++opened;
        ScriptedDialog window(dialog, events);
        if (events.onInit(window)) window.focusFirstControl();
        if (!window.ended()) window.pressEscape();
        if (!window.ended()) return std::nullopt;
        return window.result();
    }
    int opened = 0;
};

class CancellingFileDialogs : public FileDialogBackend {
public:
    FileDialogAnswer openFile(const FileDialogRequest&) override {
        ++opened;
        return {};
    }
    FileDialogAnswer saveFile(const FileDialogRequest&) override {
        ++opened;
        return {};
    }
    void beep() override {}
    int opened = 0;
};

class CancellingPrinter : public PrinterBackend {
public:
    PrintDialogAnswer choosePrinter() override {
        ++opened;
        return {};
    }
    void setupPrinter() override { ++opened; }
    std::unique_ptr<PrinterJob> startDeviceJob(const PrintDestination&,
                                               const std::string&) override {
        return nullptr;
    }
    int opened = 0;
};

/// What can be seen of the editor, taken before and after a command.
struct Sight {
    int dialogs = 0;
    int fileDialogs = 0;
    int printDialogs = 0;
    size_t questions = 0;
    int modals = 0;
    bool helpShown = false;
    bool helpMode = false;
    std::string windows;
    std::string pixels;
    std::string font;
    std::string menus;
    int clipboardChanges = 0;
    std::string files;
};

/// The font's characters, both planes, point by point, with its kerning and modified mark.
std::string FontDigest(FontHandle font) {
    std::ostringstream out;
    out << IsFontModified(font) << ' ' << KernPairCount(font->kernTable) << ' ' << font->slotCount;
    for (uint32_t code = 0; code < font->slotCount; ++code) {
        for (const uint32_t plane : {code, code | kBackgroundBit}) {
            const HeldChar ch(font, static_cast<uint16_t>(plane));
            if (!ch) continue;
            out << '|' << plane << ':' << ch->width;
            for (uint16_t e = 0; e < ch->elementCount; ++e) {
                const MemHandle element = CharElement(ch.get(), e);
                out << ',' << int(GetElementKind(element));
                if (!IsPathElement(element)) continue;
                for (const PathPoint& point : PathPoints(element))
                    out << ' ' << point.pos.x << ' ' << point.pos.y << ' ' << int(point.type);
            }
        }
    }
    return out.str();
}

class CommandWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static AppFrame handler;
        frame_ = &TestDesktop().createFrame(handler, "Vellumetrica");
        handler.attach(*frame_);
        frame_->setMenuBar(AppMenuBar());
        frame_->setAccelerators(AppAccelerators());
        frame_->showMaximized();
        App().desktop = &TestDesktop();
        App().frame = frame_;
        App().dataDirectory = VM_TEST_HELP_FOLDER;
        Prefs() = DefaultPreferences("");
        InstallFontJoins();
        // The items by their command, found by the texts they start with.
        auto* window = dynamic_cast<QMainWindow*>(frame_);
        for (QAction* action : window->menuBar()->findChildren<QAction*>())
            for (uint16_t id = kFirstCommandId; id <= kLastCommandId; ++id)
                if (action->text() == QString::fromLatin1(frame_->commandText(id)))
                    actions_[id] = action;
    }

    void SetUp() override {
        // A name with a space, in a folder of this process's own: tests of this fixture run
        // side by side in separate processes.
        folder_ = scratch_.path() / "command files";
        std::filesystem::create_directories(folder_);
        previousDialogs_ = InstallDialogBackend(&dialogs_);
        previousFileDialogs_ = InstallFileDialogBackend(&fileDialogs_);
        previousPrinter_ = InstallPrinterBackend(&printer_);
        QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged,
                         [this] { ++clipboardChanges_; });
        // A modal window of the toolkit's own is closed as it shows, and counted.
        watchdog_.setInterval(10);
        QObject::connect(&watchdog_, &QTimer::timeout, [this] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++modals_;
                modal->reject();
            }
        });
        watchdog_.start();
    }

    void TearDown() override {
        CloseEverything();
        watchdog_.stop();
        QApplication::clipboard()->disconnect();
        InstallPrinterBackend(previousPrinter_);
        InstallFileDialogBackend(previousFileDialogs_);
        InstallDialogBackend(previousDialogs_);
    }

    void CloseEverything() {
        if (InHelpMode()) LeaveHelpMode();
        host_.answers.assign(16, BoxButton::No);
        CloseAllFonts();
        QApplication::processEvents();
        TestDesktop().helpViewer().quit();
        host_.answers.assign(16, BoxButton::Cancel);
    }

    /// A font of 26 capitals, each a square, on disk and then modified, with two kerned pairs and
    /// a screen strike and strikes of 12 and 24 pixels; 'A' holds a second square over its first
    /// and a part made of 'B'. Its font window has 'A' selected.
    FontHandle MakeFont() {
        const FontHandle font = NewUntitledFont(800, 200, 256, 1);
        for (uint16_t code = 'A'; code <= 'Z'; ++code) {
            AddSquare(font, code, 50, -50 - code, 450);
            HeldChar(font, code)->width = 500;
        }
        AddSquare(font, 'A', 300, -350, 600);
        {
            const HeldChar a(font, 'A');
            Handle<PartElement>(AddNewElement(a.get(), ElementKind::Part))->code = 'B';
        }
        SetKernPair(font->kernTable, 'A', 'B', -40);
        SetKernPair(font->kernTable, 'C', 'D', -30);
        for (const uint16_t size : {24, 12}) {
            const MemHandle strike = NewStrike(kStrikeFontType, size * 3 / 4, size / 4, 0);
            StrikeEnsureChar(strike, 'A');
            StrikeSetCharImageWidth(strike, 'A', 2);
            StrikeSetCharOffsetWidth(strike, 'A', 1, 6);
            LinkStrikeNode(font, NewStrikeNode(size, strike));
        }
        LinkStrikeNode(font, NewStrikeNode(0, NewStrike(kStrikeFontType, 14, 4, 0)));
        SetFontPath(font, folder_ / "Sample.vlm");
        SaveFont(font);
        FontWindow* window = FontWindow::Open(font);
        EXPECT_NE(window, nullptr);
        HeldChar b(font, 'B');
        b->width = 520;
        MarkCharChanged(b.get());
        QApplication::processEvents();
        return font;
    }

    static void AddSquare(FontHandle font, uint16_t code, int16_t left, int16_t top,
                          int16_t right) {
        CharHandle ch = GetCharByCode(font, code);
        if (!ch) ch = NewChar(font, code);
        const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
        const int16_t bottom = static_cast<int16_t>(top + (right - left));
        int32_t index = 0;
        for (const FontPoint p : {FontPoint{left, top}, FontPoint{right, top},
                                  FontPoint{right, bottom}, FontPoint{left, bottom}}) {
            PathPoint point{};
            point.type = PointType::Corner;
            point.pos = point.in = point.out = p;
            InsertPoint(path, index++, &point);
        }
        ReleaseChar(font, ch);
    }

    /// The editor as the table describes it, with that kind of window on top.
    void Open(Top top) {
        CloseEverything();
        Prefs() = DefaultPreferences("");
        QApplication::clipboard()->clear();
        if (top == Top::Nothing) return;
        font_ = MakeFont();
        switch (top) {
            case Top::Font:
                break;
            case Top::Outline: {
                OutlineWindow* outline = OutlineWindow::Open(font_, 'A');
                ASSERT_NE(outline, nullptr);
                // A click on the first square's corner makes it the current path, with that
                // one point selected; Enlarge leaves the view for Fit to undo.
                Enlarge(*outline);
                const Point corner = UnitsToPane(outline->view, FontPoint{50, -115});
                outline->handleEvent(kOutlinePaneId,
                                     MouseDown{corner, MouseButton::Left, kNoModifiers, false});
                outline->handleEvent(kOutlinePaneId,
                                     MouseUp{corner, MouseButton::Left, kNoModifiers, false});
                outline->runEditCommand(CommandId::CornerPoint);
                break;
            }
            case Top::Metrics: {
                MetricsWindow* metrics = MetricsWindow::Open(font_, 'A');
                ASSERT_NE(metrics, nullptr);
                const auto press = [&](Key key, Modifiers modifiers = kNoModifiers) {
                    metrics->handleEvent(kMetricsPaneId, KeyDown{key, modifiers, false});
                };
                press(Key::Tab);
                metrics->handleEvent(kMetricsPaneId, CharTyped{'B'});
                press(Key::Tab, kShift);
                press(Key::Right, kCtrl);
                break;
            }
            case Top::Bitmap: {
                BitmapWindow* bitmap = BitmapWindow::Open(font_, 'A');
                ASSERT_NE(bitmap, nullptr);
                const Point pixel = bitmap->pixelCentre(0, 0);
                bitmap->handleEvent(kBitmapPaneId,
                                    MouseDown{pixel, MouseButton::Left, kNoModifiers, false});
                bitmap->handleEvent(kBitmapPaneId,
                                    MouseUp{pixel, MouseButton::Left, kNoModifiers, false});
                break;
            }
            case Top::Nothing:
                break;
        }
        QApplication::processEvents();
        if (top != Top::Metrics) Choose(CommandId::Copy);
        QApplication::processEvents();
    }

    /// Opens the menu that holds the item, as a click on its title does.
    static void OpenMenuOf(CommandId id) {
        auto* menu = qobject_cast<QMenu*>(actions_.at(CommandNumberOf(id))->parent());
        ASSERT_NE(menu, nullptr);
        Q_EMIT menu->aboutToShow();
    }
    static bool IsEnabled(CommandId id) { return actions_.at(CommandNumberOf(id))->isEnabled(); }
    static void Choose(CommandId id) {
        OpenMenuOf(id);
        actions_.at(CommandNumberOf(id))->trigger();
        QApplication::processEvents();
    }

    Sight Look() {
        QApplication::processEvents();
        OpenMenuOf(CommandId::Undo);
        Sight sight{.dialogs = dialogs_.opened,
                    .fileDialogs = fileDialogs_.opened,
                    .printDialogs = printer_.opened,
                    .questions = host_.messages.size(),
                    .modals = modals_,
                    .helpShown = TestDesktop().helpViewer().isOpen(),
                    .helpMode = InHelpMode(),
                    .clipboardChanges = clipboardChanges_};
        auto* area = dynamic_cast<QMainWindow*>(frame_)->findChild<QMdiArea*>();
        QCryptographicHash pixels(QCryptographicHash::Md5);
        for (QMdiSubWindow* window : area->subWindowList(QMdiArea::StackingOrder)) {
            const QRect place = window->geometry();
            sight.windows += window->windowTitle().toStdString() + " " + std::to_string(place.x()) +
                             "," + std::to_string(place.y()) + " " + std::to_string(place.width()) +
                             "x" + std::to_string(place.height()) +
                             (window->isMinimized() ? "m" : "") + "; ";
            const QImage image = window->grab().toImage();
            pixels.addData(QByteArrayView(reinterpret_cast<const char*>(image.constBits()),
                                          image.sizeInBytes()));
        }
        sight.pixels = pixels.result().toHex().toStdString();
        for (const MemHandle font : OpenDocumentFonts()) sight.font += FontDigest(FontHandle(font));
        for (const auto& [id, action] : actions_) {
            if (id == CommandNumberOf(CommandId::Undo) || id == CommandNumberOf(CommandId::Redo))
                sight.menus += action->text().toStdString();
            if (action->isCheckable()) sight.menus += action->isChecked() ? '1' : '0';
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            sight.files += entry.path().filename().string() + " " +
                           std::to_string(entry.file_size()) + " " +
                           std::to_string(entry.last_write_time().time_since_epoch().count());
        return sight;
    }

    /// The effects seen between two looks, as the letters of the table.
    static std::string Effects(const Sight& before, const Sight& after) {
        std::string seen;
        const auto note = [&](bool happened, char letter) {
            if (happened) seen += letter;
        };
        note(after.dialogs != before.dialogs, 'D');
        note(after.fileDialogs != before.fileDialogs, 'O');
        note(after.printDialogs != before.printDialogs, 'P');
        note(after.questions != before.questions, 'Q');
        note(after.modals != before.modals, 'A');
        note(after.helpShown && !before.helpShown, 'H');
        note(after.helpMode && !before.helpMode, 'E');
        note(after.windows != before.windows, 'W');
        note(after.font != before.font, 'C');
        note(after.pixels != before.pixels, 'V');
        note(after.menus != before.menus, 'U');
        note(after.clipboardChanges != before.clipboardChanges, 'K');
        note(after.files != before.files, 'S');
        return seen;
    }

    /// The table's column for that kind of window, as measured.
    std::string Measure(Top top) {
        std::string column;
        Open(top);
        for (const Row& row : kCommands) OpenMenuOf(row.id);
        for (const Row& row : kCommands) column += IsEnabled(row.id) ? '?' : '.';
        const size_t at = static_cast<size_t>(top);
        for (size_t i = 0; i < std::size(kCommands); ++i) {
            if (column[i] == '.') continue;
            const Row& row = kCommands[i];
            if (row.cells[at] == '*') {
                column[i] = '*';
                continue;
            }
            Open(top);
            const Sight before = Look();
            Choose(row.id);
            const std::string seen = Effects(before, Look());
            // The cell's effect when it was seen; else the first seen, or 0 for nothing.
            column[i] = seen.find(row.cells[at]) != std::string::npos ? row.cells[at]
                        : seen.empty()                                ? '0'
                                                                      : seen[0];
        }
        return column;
    }

    static std::string Expected(Top top) {
        std::string column;
        for (const Row& row : kCommands) column += row.cells[static_cast<size_t>(top)];
        return column;
    }

    /// The column with the command ids, one to a line, for a readable failure.
    static std::string Lines(const std::string& column) {
        std::string lines;
        for (size_t i = 0; i < column.size(); ++i)
            lines += std::to_string(i + kFirstCommandId) + " " + column[i] + "\n";
        return lines;
    }

    void CheckColumn(Top top) {
        const std::string measured = Measure(top);
        EXPECT_EQ(Lines(measured), Lines(Expected(top)))
            << kTopNames[static_cast<size_t>(top)] << " window on top; measured " << measured;
    }

    RecordingHost host_;
    CancellingDialogs dialogs_;
    CancellingFileDialogs fileDialogs_;
    CancellingPrinter printer_;
    DialogBackend* previousDialogs_ = nullptr;
    FileDialogBackend* previousFileDialogs_ = nullptr;
    PrinterBackend* previousPrinter_ = nullptr;
    QTimer watchdog_;
    int modals_ = 0;
    int clipboardChanges_ = 0;
    testing_support::ScratchFolder scratch_;
    std::filesystem::path folder_;
    FontHandle font_;
    static FrameWindow* frame_;
    static std::map<uint16_t, QAction*> actions_;
};

FrameWindow* CommandWindowTest::frame_ = nullptr;
std::map<uint16_t, QAction*> CommandWindowTest::actions_;

TEST_F(CommandWindowTest, EveryItemFindsItsCommand) {
    EXPECT_EQ(actions_.size(), size_t{kLastCommandId});
}

TEST_F(CommandWindowTest, FontWindowOnTop) { CheckColumn(Top::Font); }
TEST_F(CommandWindowTest, OutlineWindowOnTop) { CheckColumn(Top::Outline); }
TEST_F(CommandWindowTest, MetricsWindowOnTop) { CheckColumn(Top::Metrics); }
TEST_F(CommandWindowTest, BitmapWindowOnTop) { CheckColumn(Top::Bitmap); }
TEST_F(CommandWindowTest, NoWindowOpen) { CheckColumn(Top::Nothing); }

TEST_F(CommandWindowTest, EachWindowRenamesAndChecksItsItems) {
    struct Renamed {
        Top top;
        CommandId id;
        std::string_view text;
    };
    for (const Renamed& item : {
             Renamed{Top::Outline, CommandId::Undo, "&Undo set info\t^Z"},
             Renamed{Top::Outline, CommandId::Redo, "Can't &Redo\t^Y"},
             Renamed{Top::Metrics, CommandId::Undo, "&Undo set width\t^Z"},
             Renamed{Top::Metrics, CommandId::NextKernPair, "Next kern pair\t^7"},
             Renamed{Top::Metrics, CommandId::PreviousKernPair, "Prev kern pair\t^6"},
             Renamed{Top::Bitmap, CommandId::Undo, "&Undo pencil\t^Z"},
             Renamed{Top::Bitmap, CommandId::Redo, "Can't &Redo\t^Y"},
             Renamed{Top::Bitmap, CommandId::NextKernPair, "Next point size\t^7"},
             Renamed{Top::Bitmap, CommandId::PreviousKernPair, "Prev point size\t^6"},
         }) {
        Open(item.top);
        OpenMenuOf(item.id);
        EXPECT_EQ(frame_->commandText(CommandNumberOf(item.id)), item.text)
            << kTopNames[static_cast<size_t>(item.top)];
    }

    // The one selected point is a corner of a clockwise path; the snapping settings are on.
    Open(Top::Outline);
    OpenMenuOf(CommandId::Undo);
    struct Checked {
        CommandId id;
        bool checked;
    };
    for (const Checked& item :
         {Checked{CommandId::CornerPoint, true}, Checked{CommandId::TangentPoint, false},
          Checked{CommandId::CurvePoint, false}, Checked{CommandId::ShowPoints, true},
          Checked{CommandId::SnapToGuides, Prefs().snapToGuides != 0},
          Checked{CommandId::Autosnap, Prefs().snapToPoints != 0}}) {
        const QAction* action = actions_.at(CommandNumberOf(item.id));
        EXPECT_EQ(action->isCheckable() && action->isChecked(), item.checked)
            << CommandNumberOf(item.id);
    }
}

TEST_F(CommandWindowTest, HelpModeEnablesEveryItemAndExitOnlyShowsItsTopic) {
    for (const Top top : {Top::Font, Top::Outline, Top::Metrics, Top::Bitmap, Top::Nothing}) {
        Open(top);
        Choose(CommandId::TopicSearch);
        ASSERT_TRUE(InHelpMode());
        for (const Row& row : kCommands) {
            OpenMenuOf(row.id);
            EXPECT_TRUE(IsEnabled(row.id)) << CommandNumberOf(row.id);
        }
        const Sight before = Look();
        Choose(CommandId::Exit);
        const Sight after = Look();
        EXPECT_EQ(Effects(before, after), "H") << kTopNames[static_cast<size_t>(top)];
        EXPECT_FALSE(InHelpMode());
        TestDesktop().helpViewer().quit();
    }
}

}  // namespace
}  // namespace vm
