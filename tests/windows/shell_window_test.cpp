// The frame, its document windows and their panes on the real Qt backend, with real events.
#include <gtest/gtest.h>
#include <QAbstractSlider>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <variant>
#include <vector>

#include "platform/deferred_actions.h"
#include "platform/desktop.h"
#include "platform/draw/surface.h"
#include "platform/help_viewer.h"
#include "platform/key_state.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_help_viewer.h"
#include "qt_test_app.h"
#include "resources/menu_resource.h"

namespace vm {
namespace {

/// Long enough for the event loop to deliver what is due.
constexpr int kSettleMilliseconds = 50;

// One desktop for the whole process, created by whichever test asks first. `release()` gives up
// ownership, so it is never destroyed and outlives the static frame and handler pointers. `argc`
// and `argv` are static too, because a Qt application keeps referring to them for as long as it
// exists.
Desktop& TestDesktop() {
    static int argc = 1;
    static char name[] = "shell_window_tests";
    static char* argv[] = {name, nullptr};
    static Desktop* desktop = CreateQtDesktop(argc, argv).release();
    return *desktop;
}

// Commands and menu openings go into one list, so a test can check their order as well as their
// presence.
struct RecordingFrame : FrameHandler {
    std::vector<std::string> calls;
    std::vector<CommandNumber> greyed;
    FrameWindow* frame = nullptr;

    void command(CommandNumber command) override {
        calls.push_back("command " + std::to_string(command));
    }
    // Sets every command in the range on each opening, not just the greyed ones, so a command
    // dropped from `greyed` is enabled again at the next opening. `frame` must be set before this
    // can run.
    void menusOpening() override {
        calls.emplace_back("menus");
        for (uint16_t id = kFirstCommandId; id <= kLastCommandId; ++id)
            frame->setCommandEnabled(id, std::ranges::find(greyed, id) == greyed.end());
    }
    bool closeRequested() override { return false; }
    bool mayEndSession() override { return false; }
    void filesDropped(const std::vector<std::filesystem::path>&) override {}
};

// Keeps the events in order of arrival and refuses to close until a test sets `allowClose`.
struct RecordingWindow : WindowHandler {
    std::vector<WindowEvent> events;
    bool allowClose = false;
    int closeRequests = 0;
    void handleEvent(ChildId, const WindowEvent& event) override { events.push_back(event); }
    bool closeRequested() override {
        ++closeRequests;
        return allowClose;
    }
    // Picks out the events that hold a `T`; `get_if` gives null for the other alternatives. The
    // result is a copy, so it does not grow with later events and has to be asked for again after
    // more input.
    template <class T>
    std::vector<T> all() const {
        std::vector<T> found;
        for (const WindowEvent& event : events)
            if (const T* e = std::get_if<T>(&event)) found.push_back(*e);
        return found;
    }
};

class ShellWindows : public ::testing::Test {
protected:
    // The frame is made once and shared by the suite's tests, so what a test leaves open or greyed
    // is still there for the next one. The handler gets its `frame` pointer before the menu bar
    // and accelerators are installed, since `menusOpening` dereferences it.
    static void SetUpTestSuite() {
        handler_ = new RecordingFrame();
        frame_ = &TestDesktop().createFrame(*handler_, "Vellumetrica");
        handler_->frame = frame_;
        frame_->setMenuBar(AppMenuBar());
        frame_->setAccelerators(AppAccelerators());
        frame_->showMaximized();
    }
    // Clears only the calls: a test that fills `greyed` has to empty it itself.
    void SetUp() override { handler_->calls.clear(); }
    // A cross-cast from the toolkit's interface to the widget that implements it; it gives null if
    // the frame is not a widget.
    static QWidget* FrameWidget() { return dynamic_cast<QWidget*>(frame_); }
    static RecordingFrame* handler_;
    static FrameWindow* frame_;
};

RecordingFrame* ShellWindows::handler_ = nullptr;
FrameWindow* ShellWindows::frame_ = nullptr;

TEST_F(ShellWindows, AcceleratorsRunMenuEnablingFirstAndSkipGreyedCommands) {
    handler_->greyed = {CommandNumberOf(CommandId::Save)};
    FrameWidget()->activateWindow();
    ASSERT_TRUE(
        QTest::qWaitForWindowActive(FrameWidget(), testing_support::kStateWaitMilliseconds));
    QTest::keyClick(FrameWidget(), Qt::Key_F1);
    QTest::keyClick(FrameWidget(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(FrameWidget(), Qt::Key_F4, Qt::ShiftModifier);
    QApplication::processEvents();
    // F1 gives "menus", "command 67"; Ctrl+S gives "menus" alone, because that opening has just
    // greyed Save; Shift+F4 gives "menus", "command 64".
    EXPECT_EQ(handler_->calls,
              (std::vector<std::string>{"menus", "command 67", "menus", "menus", "command 64"}));
    EXPECT_EQ(frame_->commandText(CommandNumberOf(CommandId::Save)), "&Save\t^S");
    EXPECT_FALSE(frame_->isCommandEnabled(CommandNumberOf(CommandId::Save)));
    handler_->greyed.clear();
}

TEST_F(ShellWindows, ACommandTypedDuringALongOperationRunsOnceItHasEnded) {
    FrameWidget()->activateWindow();
    ASSERT_TRUE(
        QTest::qWaitForWindowActive(FrameWidget(), testing_support::kStateWaitMilliseconds));
    // Searches the whole list, since "menus" entries are recorded around the command.
    const auto ran = [&] {
        return std::ranges::count(handler_->calls, std::string("command 3")) > 0;
    };
    {
        // The operation lasts until the closing brace destroys this object, so the wait for the
        // command to run has to come after the block.
        const KeyPollBusyScope operation;
        QTest::keyClick(FrameWidget(), Qt::Key_S, Qt::ControlModifier);
        // Runs the event loop for 150 ms, so a command that was not held back would have shown up
        // by now.
        QTest::qWait(3 * kSettleMilliseconds);
        EXPECT_FALSE(ran()) << "nothing runs inside the operation";
    }
    EXPECT_TRUE(QTest::qWaitFor(ran, testing_support::kStateWaitMilliseconds));
    EXPECT_EQ(DeferredActionCount(), 0U);
}

TEST_F(ShellWindows, PanesShowTheirSurfaceAndDeliverTabDoubleClicksAndLostCaptures) {
    RecordingWindow handler;
    // The window is declared after its handler and so destroyed before it, which keeps the handler
    // valid for as long as the window can call it.
    std::unique_ptr<DocumentWindow> document =
        frame_->createDocumentWindow(handler, "Pane", {.width = 200, .height = 120});
    // The rectangle is left, top, right, bottom: 110 - 10 gives a surface 100 wide, and 60 - 10
    // gives 50 high.
    Pane& pane = document->addPane(7, {10, 10, 110, 60});
    EXPECT_EQ(pane.surface().width(), 100);
    EXPECT_EQ(pane.surface().height(), 50);
    auto* widget = dynamic_cast<QWidget*>(&pane);
    ASSERT_NE(widget, nullptr);
    pane.setFocus();
    QApplication::processEvents();

    // Qt by default takes Tab to move the focus between widgets; here the pane has to receive it
    // as a key.
    QTest::keyClick(widget, Qt::Key_Tab);
    const std::vector<KeyDown> keys = handler.all<KeyDown>();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back().key, Key::Tab);

    // Through the window, as the desktop delivers clicks: press, release, press, release.
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    // The click is given in window coordinates, so the pane's (5, 6) is mapped out to the window
    // and must arrive as (5, 6) again.
    QTest::mouseDClick(window, Qt::LeftButton, {}, widget->mapTo(widget->window(), QPoint(5, 6)));
    const std::vector<MouseDown> presses = handler.all<MouseDown>();
    ASSERT_EQ(presses.size(), 2U);
    EXPECT_EQ(handler.all<MouseUp>().size(), 2U);
    EXPECT_FALSE(presses[0].doubleClick);
    EXPECT_TRUE(presses[1].doubleClick);
    EXPECT_EQ(presses[1].at, (Point{5, 6}));

    // A drag that loses the editor's activation ends as a release, and lets go of held keys.
    QTest::mousePress(widget, Qt::RightButton, {}, QPoint(20, 20));
    pane.captureMouse();
    NoteKeyEvent(Key::Space, true, false);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    // `sendEvent` delivers before it returns, so the release can be read at once and the event may
    // live on the stack.
    QApplication::sendEvent(qApp, &deactivate);
    const std::vector<MouseUp> releases = handler.all<MouseUp>();
    ASSERT_FALSE(releases.empty());
    EXPECT_TRUE(releases.back().captureLost);
    EXPECT_EQ(releases.back().button, MouseButton::Right);
    EXPECT_FALSE(pane.hasMouseCapture());
    EXPECT_FALSE(IsKeyHeld(Key::Space));
}

TEST_F(ShellWindows, ClosingAsksTheHandlerAndCanBeRefused) {
    RecordingWindow handler;
    std::unique_ptr<DocumentWindow> window = frame_->createDocumentWindow(handler, "Doc", {});
    EXPECT_EQ(frame_->topDocument(), &handler);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(handler.closeRequests, 1);
    EXPECT_EQ(frame_->topDocument(), &handler);
    handler.allowClose = true;
    EXPECT_TRUE(window->close());
    window.reset();
    QApplication::processEvents();
    // Another document or none may be on top now; only this handler must be gone.
    EXPECT_NE(frame_->topDocument(), &handler);
}

TEST_F(ShellWindows, ScrollBarsReportActionsAndMoveOnlyWhenTheEngineSaysSo) {
    RecordingWindow handler;
    std::unique_ptr<DocumentWindow> window = frame_->createDocumentWindow(handler, "Bars", {});
    ScrollBarControl& bar = window->addScrollBar(3, Orientation::Vertical, {0, 0, 16, 100});
    bar.setRange(0, 50);
    bar.setPosition(10);
    EXPECT_TRUE(handler.all<Scrolled>().empty());  // a change made by code sends nothing
    auto* widget = dynamic_cast<QWidget*>(FrameWidget()->findChild<QMdiArea*>()->activeSubWindow());
    ASSERT_NE(widget, nullptr);
    auto* scroll = widget->findChild<QAbstractSlider*>();
    ASSERT_NE(scroll, nullptr);
    // Acts as a click on the arrow would. A plain Qt slider would move itself by a step, but the
    // bar must still read 10 afterwards, because this handler only records the request and never
    // calls `setPosition`.
    scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    const std::vector<Scrolled> scrolled = handler.all<Scrolled>();
    ASSERT_EQ(scrolled.size(), 1U);
    EXPECT_EQ(scrolled[0].action, ScrollAction::LineDown);
    EXPECT_EQ(bar.position(), 10);
}

/// The visible top-level window of that title, or null.
QWidget* TopLevelWindow(const QString& title) {
    // Hidden windows are passed over, so one that was closed but still exists does not count.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == title) return top;
    return nullptr;
}

// Topic 0 is the index and links to topic 3 through a strong span; topic 3 has no links.
HelpBook TwoTopicBook() {
    return {.title = "Test Help",
            .indexContext = 0,
            .topics = {{0, "Index", {{{"See ", HelpSpan::kNoLink}, {"Save", 3, true}}}},
                       {3, "Save", {{{"Writes the font.", HelpSpan::kNoLink}}}}}};
}

TEST(HelpViewerWindow, FollowsLinksGoesBackAndShowsTheIndexForAnUnknownTopic) {
    TestDesktop();
    const HelpBook book = TwoTopicBook();
    qt::QtHelpViewer viewer;
    viewer.showContext(book, 0);
    const QWidget* window = TopLevelWindow(QStringLiteral("Test Help - Index"));
    ASSERT_NE(window, nullptr);
    auto* browser = window->findChild<QTextBrowser*>();
    QPushButton* back = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("&Back")) back = button;
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isEnabled());
    // The strong link reads bold.
    EXPECT_TRUE(browser->toHtml().contains(QStringLiteral("font-weight:700")));

    // Emits the browser's own signal, which spares the test from finding where the link is drawn.
    emit browser->anchorClicked(QUrl(QStringLiteral("topic:3")));
    EXPECT_EQ(viewer.shownContext(), 3);
    EXPECT_TRUE(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(viewer.shownContext(), 0);
    EXPECT_FALSE(back->isEnabled());

    // The book has no topic 999, so the viewer falls back to `indexContext`, which is 0.
    viewer.showContext(book, 999);
    EXPECT_EQ(viewer.shownContext(), 0);
    viewer.quit();
    EXPECT_FALSE(viewer.isOpen());
}

// A modal dialog blocks every window outside it: help asked for from a dialog must be in it to
// be read, and must stay, with the dialog's owner, when the dialog goes.
TEST(HelpViewerWindow, MovesIntoAModalDialogAndOutlivesIt) {
    TestDesktop();
    const HelpBook book = TwoTopicBook();
    qt::QtHelpViewer viewer;
    viewer.showContext(book, 0);
    QWidget owner;
    QDialog modal(&owner);
    const QWidget* ownerWhileModal = nullptr;
    // Queued before `exec()`, which blocks: the timer fires inside the dialog's own event loop,
    // while it is modal.
    QTimer::singleShot(0, &modal, [&] {
        viewer.showContext(book, 3);
        if (const QWidget* window = TopLevelWindow(QStringLiteral("Test Help - Save")))
            ownerWhileModal = window->parentWidget();
        modal.accept();
    });
    modal.exec();
    EXPECT_EQ(ownerWhileModal, &modal);
    const QWidget* window = TopLevelWindow(QStringLiteral("Test Help - Save"));
    ASSERT_NE(window, nullptr);
    // `modal` still exists here, so it is the end of `exec()`, not the dialog's destruction, that
    // hands the window to the owner.
    EXPECT_EQ(window->parentWidget(), &owner);
    EXPECT_TRUE(viewer.isOpen());
    // `owner` is destroyed before `viewer`, and a Qt parent deletes its children, so the help
    // window is closed while both are alive.
    viewer.quit();
}

// However many windows are open, a new one opens wholly inside the workspace, so that its title
// bar, close box and scroll bars can be reached.
TEST_F(ShellWindows, NewWindowsOpenInsideTheWorkspace) {
    QMdiArea* area = FrameWidget()->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    // The viewport is the area without its scroll bars, so a window lying under one would not
    // count as inside.
    const QRect room({0, 0}, area->viewport()->size());
    DocumentWindowStyle style;
    // In a room 1000 wide each window takes 600, leaving 400 to shift it by before it would stick
    // out. Multiplying first keeps the integer division from giving 0.
    style.width = room.width() * 6 / 10;
    style.height = room.height() * 6 / 10;
    // Sized up front, because the windows are given references to the elements and growing the
    // vector would move them.
    std::vector<RecordingWindow> handlers(4);
    std::vector<std::unique_ptr<DocumentWindow>> windows;
    for (RecordingWindow& handler : handlers) {
        windows.push_back(frame_->createDocumentWindow(handler, "Placed", style));
        const QRect box = area->activeSubWindow()->geometry();
        EXPECT_TRUE(room.contains(box))
            << box.x() << "," << box.y() << " " << box.width() << "x" << box.height() << " in "
            << room.width() << "x" << room.height();
    }
    // The handlers refuse by default, so each must allow the close first; `handlers[i]` belongs to
    // `windows[i]`. Closing them all keeps them out of later tests' shared frame.
    for (size_t i = 0; i < windows.size(); ++i) {
        handlers[i].allowClose = true;
        windows[i]->close();
    }
    windows.clear();
    QApplication::processEvents();
}

}  // namespace
}  // namespace vm
