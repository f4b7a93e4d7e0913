/*
 * Follows the report log from opening to closing: a header line with the time, the reports after
 * it, and removal of the file when nothing was reported. The open log is shared state that the
 * functions reach without an argument, so the fixture closes it after each test. Contents are read
 * only after CloseReportLog, when the text has reached the file. The clock is set to a fixed time
 * so that the header can be compared exactly.
 */
#include "foundation/report_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "../scratch_folder.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchFolder;

class ReportLogTest : public testing::Test {
protected:
    // Months count from 1, so 12 prints as "Dec", and weekday 1 prints as "Mon".
    void SetUp() override {
        host_.clock.setLocalTime({.year = 2026,
                                  .month = 12,
                                  .day = 21,
                                  .weekday = 1,
                                  .hour = 18,
                                  .minute = 36,
                                  .second = 10});
    }
    void TearDown() override { CloseReportLog(); }

    RecordingHost host_;
    ScratchFolder folder_;
};

TEST_F(ReportLogTest, RunWithoutReportsLeavesNoLog) {
    OpenReportLog(folder_.path());
    EXPECT_TRUE(IsReportLogOpen());
    EXPECT_TRUE(std::filesystem::exists(folder_ / kReportLogName));
    CloseReportLog();
    EXPECT_FALSE(std::filesystem::exists(folder_ / kReportLogName));
}

TEST_F(ReportLogTest, ReportsFollowTheHeaderLineAndTheLogStays) {
    OpenReportLog(folder_.path());
    WriteReport(ReportFormat::CongruencyError, {2, 65, 1, 7});
    // Values fill the format in order. The second is a character code and prints as the letter in
    // brackets.
    WriteReport(ReportFormat::CompatibilityCheckFailed, {65, 'A', 3});
    WriteReport(ReportFormat::FontHintCounts, {1});  // values it lacks count as 0
    EXPECT_TRUE(ReportWasWritten());
    CloseReportLog();
    // The last line has no line break while the two before it do: line ends belong to the single
    // formats and are not added by WriteReport.
    EXPECT_EQ(ReadFile(folder_ / kReportLogName),
              "Vellumetrica 3.5:  Mon Dec 21 18:36:10 2026\n"
              "Congruency check error in font 2, character 65, path 1, point 7\n"
              "Character 65 (A) failed compatibility check in path 3\n"
              "Font 1 has 0 horizontal hints, 0 vertical hints");
}

TEST_F(ReportLogTest, OpensInTheCurrentFolderAndEmptiesAnOldLog) {
    testing_support::WriteFile(folder_ / kReportLogName, "an old run\n");
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    OpenReportLog();
    // Goes back before the report is written, which shows that the log stays bound to the folder
    // it was opened in.
    std::filesystem::current_path(previous);
    WriteReport(ReportFormat::SetupComplete);
    CloseReportLog();
    EXPECT_EQ(ReadFile(folder_ / kReportLogName),
              "Vellumetrica 3.5:  Mon Dec 21 18:36:10 2026\n"
              ">>>>>>>>>>MultiMaster setup complete<<<<<<<<<<\n");
}

TEST_F(ReportLogTest, LogThatCannotBeOpenedHarmsNothingElse) {
    // A folder in the log's place cannot be opened as a file, whoever runs the test.
    std::filesystem::create_directory(folder_ / kReportLogName);
    OpenReportLog(folder_.path());
    EXPECT_FALSE(IsReportLogOpen());
    WriteReport(ReportFormat::SetupComplete);
    EXPECT_FALSE(ReportWasWritten());
    CloseReportLog();
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / kReportLogName));
    // A log that failed to open must not end up closing standard output. fcntl gives -1 for a
    // closed descriptor.
    EXPECT_GE(std::fflush(stdout), 0);
    EXPECT_NE(::fcntl(STDOUT_FILENO, F_GETFD), -1) << "standard output is still open";
}

TEST(ReportFormat, MissingItemGivesItsNumber) {
    EXPECT_EQ(GetReportFormat(99), "99");
    EXPECT_EQ(GetReportFormat(0), "0");
    // The format comes back with its placeholder unfilled.
    EXPECT_EQ(GetReportFormat(17), "Mismatched number of hints in character %d");
}

}  // namespace
}  // namespace vm
