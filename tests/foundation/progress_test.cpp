/*
 * Drives the progress functions against a host that records paints, titles and pumps, with a clock
 * that moves only when a test or a sleep advances it. The functions take no dialog argument, so
 * the open dialog is shared state and each test has to end with it closed. Reports pump the host,
 * repaint the bar when enough time has passed and end the operation when the user cancels. A
 * cancel travels as a FailureError carrying Message::Silent, which the frame set up by
 * RunUnderFailureFrame catches. The last test covers requests that arrive during an operation and
 * must wait until it has ended.
 */
#include "foundation/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/failure.h"
#include "platform/deferred_actions.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

/// The bar's frame gives an inner bar from x = 11 to 211: 200 pixels.
constexpr int32_t kBarLeft = 11;
constexpr int32_t kBarWidth = 200;

// The dialog outlives a test body unless something closes it, so TearDown does. It runs before
// host_ is destroyed, which means the closing paint still has a host to go to. Tests that close
// the dialog themselves rely on a second close doing nothing.
class ProgressTest : public testing::Test {
protected:
    void TearDown() override { CloseProgress(); }

    /// Width of the black part in the last paint.
    int32_t filled() const { return host_.barPaints.back().done.width(); }
    /// Runs `body` as a long operation under a frame; the failure code it ended with, if any.
    std::optional<Message> run(const std::function<void()>& body) {
        // Stays empty unless the failure handler runs, so std::nullopt means that the body reached
        // its end.
        std::optional<Message> code;
        RunUnderFailureFrame(body, [&](const FailureError& error) { code = error.code(); });
        return code;
    }

    RecordingHost host_;
};

TEST_F(ProgressTest, FilledWidthFollowsStepsAndFraction) {
    struct Case {
        const char* what;
        int32_t total;
        int32_t current;
        int32_t numerator;
        int32_t denominator;
        int32_t expected;
    };
    // The bar is 200 pixels wide, so one step of four is 50 and half a step adds 25. One step of
    // three is 66.7, which rounds to 67. The fraction 7/2 counts as 1, giving 50 + 50. With a zero
    // denominator the fraction is also 1, so three steps of four become 150 + 50, the full bar.
    const Case cases[] = {
        {"a step and a half of four", 4, 1, 1, 2, 50 + 25},
        {"a total of 0 draws as 1", 0, 0, 0, 1, 0},
        {"a total of 0 stays empty however many steps are done", 0, 1, 0, 1, 0},
        {"beyond the total is full", 10, 25, 0, 1, kBarWidth},
        {"fraction adds nothing with more steps than pixels", 1000, 500, 9, 10, 100},
        {"whole steps round to the nearest pixel", 3, 1, 0, 1, 67},
        {"fraction is kept within 1", 4, 1, 7, 2, 50 + 50},
        {"a zero denominator is a whole step", 4, 3, 5, 0, kBarWidth},
        {"full bar plus a fraction stays full", 4, 4, 1, 1, kBarWidth},
    };
    for (const Case& c : cases) {
        OpenProgress(false, c.total);
        SetProgressValue(c.current);
        host_.clock.advance(400);  // make the next report redraw
        SetProgressFraction(c.numerator, c.denominator);
        EXPECT_EQ(filled(), c.expected) << c.what;
        const RecordingHost::BarPaint& paint = host_.barPaints.back();
        EXPECT_EQ(paint.done.left, kBarLeft) << c.what;
        // The remaining part starts at least one pixel in, even when nothing is done: an expected
        // width of 0 gives 12, and 75 gives 86. A full bar gives 211, equal to its right edge, so
        // nothing remains.
        EXPECT_EQ(paint.remaining.left, std::max(kBarLeft + c.expected, kBarLeft + 1)) << c.what;
        EXPECT_EQ(paint.remaining.right, kBarLeft + kBarWidth) << c.what;
        // Needed inside the loop: opening while a dialog is open keeps the old dialog's total, so
        // the next case would be measured against the wrong one.
        CloseProgress();
    }
}

TEST_F(ProgressTest, BarIsInsideTheFrameAndNoBarDrawsNothing) {
    OpenProgress(false, 4);
    ASSERT_EQ(host_.barPaints.size(), 1u) << "opening draws at once";
    // The rectangle is given as left, top, right, bottom, so equal left and right edges mean an
    // empty black part.
    EXPECT_EQ(host_.barPaints[0].done, (HostRect{11, 11, 11, 30}));
    EXPECT_EQ(host_.barPaints[0].remaining, (HostRect{12, 11, 211, 30}));
    CloseProgress();

    // Drops the paints of the first dialog, including the full bar shown on closing. The count of
    // closes is not reset, which is why 2 is expected below.
    host_.barPaints.clear();
    OpenProgress(true, 4);
    AdvanceProgress(2);
    CloseProgress();
    EXPECT_TRUE(host_.barPaints.empty());
    EXPECT_EQ(host_.progressCloses, 2);
}

TEST_F(ProgressTest, BarIsRedrawnAtMostThreeTimesASecondButEveryReportPumps) {
    OpenProgress(false, 1000);
    // A hundred steps of 10 ms make 1000 ms. After the paints at 340 and 680 ms the next would be
    // due at 1020 ms, just after the loop.
    for (int step = 0; step < 100; ++step) {
        host_.clock.advance(10);  // one second in all
        AdvanceProgress(1);
    }
    EXPECT_EQ(host_.pumps, 100);
    // The paint on opening, then one each time more than 0.33 s have passed: at 0.34 s and 0.68 s.
    EXPECT_EQ(host_.barPaints.size(), 3u);
    // The last paint was 320 ms ago, less than the pacing interval, so this paint shows that a new
    // total goes round the pacing. The steps done start again from 0 too.
    SetProgressTotal(50, false);
    EXPECT_EQ(host_.barPaints.size(), 4u) << "a new total redraws at once";
    EXPECT_EQ(filled(), 0);
}

TEST_F(ProgressTest, ClosingShowsTheFullBarForAMoment) {
    OpenProgress(false, 8);
    AdvanceProgress(3);
    CloseProgress();
    EXPECT_EQ(filled(), kBarWidth);
    EXPECT_EQ(host_.clock.slept(), 300u);
    EXPECT_FALSE(IsProgressOpen());
    EXPECT_FALSE(host_.progressShown);

    // Nobody sees a dialog on the console, so a completed bar is not held there.
    host_.showsDialog = false;
    OpenProgress(false, 8);
    // With a visible dialog, completing the old bar here and closing below would each be held for
    // 300 ms. The total slept must stay at the 300 from the first dialog.
    SetProgressTotal(4, true);
    CloseProgress();
    EXPECT_EQ(host_.clock.slept(), 300u);
}

TEST_F(ProgressTest, NewTotalCanCompleteTheOldBarFirst) {
    OpenProgress(false, 8);
    SetProgressTotal(20, true);
    // The three paints are the empty bar on opening, the old bar completed, and the new bar at 0.
    ASSERT_EQ(host_.barPaints.size(), 3u);
    EXPECT_EQ(host_.barPaints[1].done.width(), kBarWidth);
    EXPECT_EQ(host_.barPaints[2].done.width(), 0);
    EXPECT_EQ(host_.clock.slept(), 300u);
}

TEST_F(ProgressTest, SecondOpenLeavesTheFirstDialogAsItWas) {
    OpenProgress(false, 4);
    AdvanceProgress(2);
    {
        // Both arguments differ from the outer dialog's, no bar and a total of 100, so either one
        // taking effect would show in the checks below.
        ProgressScope inner(true, 100);  // an inner operation finds the dialog open
        SetProgressTitle(ProgressTitle::GeneratingBitmaps);
    }
    EXPECT_TRUE(IsProgressOpen()) << "the inner scope does not close the outer dialog";
    EXPECT_EQ(host_.progressOpens, 1);
    host_.clock.advance(400);
    // Reports no new step but gives the bar a chance to repaint. Two steps of four are 100 pixels;
    // under the inner total of 100 they would be 4.
    AdvanceProgress(0);
    EXPECT_EQ(filled(), 100) << "total and bar are still the first dialog's";
    EXPECT_EQ(host_.titles, (std::vector<std::string>{"Generating Bitmaps"}));
}

TEST_F(ProgressTest, TitlesComeFromTheList) {
    SetProgressTitle(ProgressTitle::Printing);  // no dialog: nothing
    OpenProgress(false, 1);
    SetProgressTitle(ProgressTitle::Autotracing);
    EXPECT_EQ(host_.titles, (std::vector<std::string>{"Autotracing"}));
}

TEST_F(ProgressTest, WithoutADialogReportsDoNothing) {
    AdvanceProgress(1);
    SetProgressValue(1);
    SetProgressFraction(1, 2);
    SetProgressTotal(4, true);
    CompleteProgressBar();
    PumpProgressMessages();
    CloseProgress();
    EXPECT_EQ(host_.pumps + host_.keyPolls + host_.progressCloses, 0);
    EXPECT_TRUE(host_.barPaints.empty());
    EXPECT_FALSE(IsProgressCancelled());
}

/// A clock that counts how often it is read.
class CountingClock : public ManualClock {
public:
    uint64_t milliseconds() override {
        ++reads;
        return ManualClock::milliseconds();
    }
    int reads = 0;
};

TEST(ProgressOnTheConsole, ReportsReachNoHostAndReadNoClock) {
    // The console has no dialog: pacing its bar would read the clock for nothing.
    CountingClock clock;
    Clock* previous = InstallClock(&clock);
    OpenProgress(false, 4);
    for (int step = 0; step < 4; ++step) AdvanceProgress(1);
    SetProgressFraction(1, 2);
    SetProgressTotal(8, true);
    CloseProgress();
    // Puts the old clock back before the local one goes out of scope, or the installed pointer
    // would be left dangling.
    InstallClock(previous);
    EXPECT_EQ(clock.reads, 0);
}

TEST_F(ProgressTest, AHostThatShowsNoDialogStillGetsEveryReport) {
    host_.showsDialog = false;
    OpenProgress(false, 4);
    // The clock stands still during these reports, so each one pumps but none repaints. In
    // contrast to the console test, a host is present here and must be told.
    for (int step = 0; step < 4; ++step) AdvanceProgress(1);
    EXPECT_EQ(host_.pumps, 4);
    EXPECT_EQ(host_.barPaints.size(), 1u) << "the paint on opening";
    host_.clock.advance(400);
    AdvanceProgress(0);
    EXPECT_EQ(host_.barPaints.size(), 2u);
}

TEST_F(ProgressTest, DialogThatCannotBeMadeIsOutOfMemory) {
    host_.refuseProgress = true;
    EXPECT_EQ(run([] { OpenProgress(false, 4); }), Message::OutOfMemory);
    // A refused dialog must not count as open, or later reports would go to a dialog that does not
    // exist.
    EXPECT_FALSE(IsProgressOpen());
}

TEST_F(ProgressTest, EscapeOrCancelEndsTheOperationSilently) {
    struct Case {
        const char* what;
        int escapeOnPoll;
        int cancelOnPump;
        bool withDialog;
        int stepsDone;
    };
    // The expected steps are one less than the poll or pump that ends the operation, because the
    // failure leaves the loop before the counter goes up. Escape on the third poll gives 2, and
    // Cancel on the second pump gives 1.
    const Case cases[] = {
        {"Escape while polling", 3, 0, false, 2},
        {"Escape while reporting progress", 4, 0, true, 3},
        {"Cancel in the dialog", 0, 2, true, 1},
    };
    for (const Case& c : cases) {
        // A host for each case starts its poll and pump counts afresh.
        RecordingHost host;
        host.escapeOnPoll = c.escapeOnPoll;
        host.cancelOnPump = c.cancelOnPump;
        int steps = 0;
        const std::optional<Message> ended = run([&] {
            // Lives inside the body, so the failure passing through destroys it and closes the
            // dialog. The step counter is outside because it is read after the failure.
            std::optional<ProgressScope> progress;
            if (c.withDialog) progress.emplace(false, 10);
            for (; steps < 10; ++steps) {
                if (c.withDialog)
                    AdvanceProgress(1);
                else
                    CheckCancel();
            }
        });
        EXPECT_EQ(ended, Message::Silent) << c.what;
        EXPECT_EQ(steps, c.stepsDone) << c.what;
        EXPECT_FALSE(IsProgressOpen()) << c.what << ": the scope closes the dialog";
        EXPECT_TRUE(host.messages.empty()) << c.what;
    }
}

TEST_F(ProgressTest, OnceCancelledEveryPumpFailsUntilTheDialogCloses) {
    host_.cancelOnPump = 1;
    OpenProgress(false, 10);
    EXPECT_EQ(run([] { AdvanceProgress(1); }), Message::Silent);
    EXPECT_TRUE(IsProgressCancelled());
    // The cancel came with the first pump, yet later ones fail as well: the dialog remembers it.
    // Code that swallowed one failure therefore cannot carry on unnoticed.
    EXPECT_EQ(run([] { PumpProgressMessages(); }), Message::Silent);
    EXPECT_EQ(run([] { SetProgressFraction(1, 2); }), Message::Silent);
    CloseProgress();
    EXPECT_FALSE(IsProgressCancelled());
    OpenProgress(false, 10);
    EXPECT_EQ(run([] { AdvanceProgress(1); }), std::nullopt) << "a new dialog starts afresh";
}

TEST_F(ProgressTest, RequestsArrivingDuringTheOperationRunAfterIt) {
    // What the user does while the operation polls: a menu command, closing a window and
    // dropping a file. None of them may run inside the operation.
    std::vector<std::string> log;
    int arrivals = 0;
    host_.duringEvents = [&] {
        static const char* const kRequests[] = {"command", "close", "drop"};
        if (arrivals < 3) {
            const std::string request = kRequests[arrivals++];
            // The request is captured by value because the local string is gone by the time a
            // deferred action runs. The log is captured by reference and outlives the queue's use
            // of it.
            RunOrDefer([&log, request] { log.push_back(request); });
        }
    };
    const std::optional<Message> ended = run([&] {
        ProgressScope progress(false, 4);
        for (int step = 0; step < 4; ++step) {
            CheckCancel();
            AdvanceProgress(1);
            log.push_back("step");
        }
    });
    EXPECT_EQ(ended, std::nullopt);
    EXPECT_EQ(log, (std::vector<std::string>(4, "step")));
    // Called after the frame has ended, when the waiting requests may run. The result is the
    // number that ran, and they keep their order of arrival.
    EXPECT_EQ(RunDeferredActions(), 3u);
    EXPECT_EQ(log, (std::vector<std::string>{"step", "step", "step", "step", "command", "close",
                                             "drop"}));
}

}  // namespace
}  // namespace vm
