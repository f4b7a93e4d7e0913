/*
 * Keeps one log for the whole program, held in g_log and shared by the free functions below.
 * Opening writes a header line, each report is formatted, written and flushed, and closing deletes
 * the file when nothing but the header went in. While no file is open, writing, flushing and
 * closing do nothing, so callers need not ask whether opening worked.
 */
#include "foundation/report_log.h"

#include <optional>
#include <system_error>

#include "platform/clock.h"
#include "platform/file.h"
#include "resources/resources.h"

namespace vm {
namespace {

struct ReportLog {
    // Empty while the log is closed or could not be opened; the other functions test this to tell
    // whether there is a log.
    std::optional<File> file;
    std::filesystem::path path;
    // Set by WriteReport but not for the header, because CloseReportLog keeps the file on the
    // strength of it. It outlives the file and is reset by the next opening.
    bool reportWritten = false;
};

ReportLog g_log;

/// The format with its conversions filled in. Only the conversions the report formats use are
/// understood; anything else after a '%' is written as it stands.
std::string FormatReport(std::string_view format, std::initializer_list<int32_t> values) {
    // Values are used up from left to right, so "%c%c: %d" with 65, 66 and 3 gives "AB: 3". An
    // unknown conversion uses up none.
    const int32_t* next = values.begin();
    auto take = [&]() -> int32_t { return next != values.end() ? *next++ : 0; };
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        switch (const char conversion = format[++i]) {
            case 'd':
                out += std::to_string(take());
                break;
            case 'c':
                out += static_cast<char>(take());
                break;
            case '%':
                out += '%';
                break;
            default:
                out += '%';
                out += conversion;
        }
    }
    return out;
}

}  // namespace

void OpenReportLog(const std::filesystem::path& folder) {
    if (g_log.file) return;
    g_log.path = folder / kReportLogName;
    g_log.reportWritten = false;
    g_log.file = File::Open(g_log.path, FileMode::CreateWrite);
    if (!g_log.file) return;
    const std::string product(LoadAppString(AppStringId::ProductName).value_or(""));
    (void)g_log.file->write(product + ":  " + GetDateTimeString() + "\n");
    FlushReportLog();
}

void OpenReportLog() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    OpenReportLog(error ? std::filesystem::path(".") : here);
}

void CloseReportLog() {
    if (!g_log.file) return;
    // The file is closed before it is removed, since some systems, Windows among them, may refuse
    // to delete an open file.
    g_log.file->close();
    g_log.file.reset();
    if (!g_log.reportWritten) {
        std::error_code ignored;
        std::filesystem::remove(g_log.path, ignored);
    }
}

void FlushReportLog() {
    if (g_log.file) g_log.file->flush();
}

bool IsReportLogOpen() { return g_log.file.has_value(); }
bool ReportWasWritten() { return g_log.reportWritten; }
std::filesystem::path ReportLogPath() { return g_log.path; }

std::string GetReportFormat(int item) {
    return GetIndexedString(StringListId::ReportFormats, item).value_or(std::to_string(item));
}

void WriteReport(ReportFormat item, std::initializer_list<int32_t> values) {
    if (!g_log.file) return;
    (void)g_log.file->write(FormatReport(GetReportFormat(static_cast<int>(item)), values));
    g_log.reportWritten = true;
    FlushReportLog();
}

}  // namespace vm
