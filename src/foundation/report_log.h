// The report log: a text file in the current folder that collects what long operations have
// to say (the compatibility checks of interpolation, above all).
//
// It is opened at start-up with a header line (product name, two spaces, date and time) and
// closed at shut-down; when nothing was reported in between, the file is deleted again, so
// only runs with something to read leave a log behind. A log that cannot be opened costs the
// reports of that run and nothing else.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace vm {

/// The items of the report format list.
enum class ReportFormat : int16_t {
    LineBreak = 1,
    CongruencyError = 2,
    NoTenPointStrikeForPrimary = 3,
    NormalizedCoordinateWarning = 4,
    BadDesignCoordinates = 5,
    BadUserCoordinates = 6,
    BadStrikeValues = 7,
    SeparatorLine = 8,
    SetupDataFollows = 9,
    SetupComplete = 10,
    FontsAlreadyOpen = 11,
    CompatibilityCheckFailed = 12,
    SubfontCharacterMissing = 13,
    NoTenPointStrikeForMaster = 14,
    BadPrefixName = 15,
    PathCountDiffers = 16,
    HintCountMismatch = 17,
    FontHintCounts = 18,
    FinalLineBreak = 19,
};

/// The log's file name; it is created in the current folder.
inline constexpr const char* kReportLogName = "Velmet35.log";

/// Creates (or empties) the log in the current folder and writes its header line. Does nothing
/// when the log is open already.
void OpenReportLog();
/// The same, in `folder`.
void OpenReportLog(const std::filesystem::path& folder);
/// Closes the log, and deletes it unless a report was written.
void CloseReportLog();
void FlushReportLog();

bool IsReportLogOpen();
/// True once a report has been written to the log now open (or last open).
bool ReportWasWritten();
std::filesystem::path ReportLogPath();

/// The format text of `item`, or the item's number in decimal when the list has no such item.
std::string GetReportFormat(int item);

/// Writes one report: the format of `item` with its "%d" and "%c" filled from `values` in
/// order ("%%" is a percent sign; a missing value counts as 0), then flushes. Nothing happens
/// while the log is closed.
void WriteReport(ReportFormat item, std::initializer_list<int32_t> values = {});

}  // namespace vm
