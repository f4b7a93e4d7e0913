/*
 * Runs the open and save dialogs against a fake backend that replays queued answers, then checks
 * the returned choice, the path and the requests that reached the backend. A test fills the queue
 * first, calls the dialog function, and reads the recorded requests, beeps and host messages
 * afterwards. The filter index chosen in one open dialog carries over to the next, so the order of
 * calls within a test matters. The save tests work in a scratch folder, because the result depends
 * on which files exist.
 */
#include "foundation/dialog/file_dialogs.h"

#include <gtest/gtest.h>

#include <deque>

#include "../../scratch_folder.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

using testing_support::ScratchFolder;
using testing_support::WriteFile;

/// Answers each file dialog from a queue and keeps what it was asked.
class FakeFileDialogs : public FileDialogBackend {
public:
    // Installs itself for its own lifetime and keeps the backend it displaced, so a fake declared
    // inside a loop body is swapped in and out on each pass.
    FakeFileDialogs() : previous_(InstallFileDialogBackend(this)) {}
    ~FakeFileDialogs() override { InstallFileDialogBackend(previous_); }

    FileDialogAnswer openFile(const FileDialogRequest& request) override { return Answer(request); }
    FileDialogAnswer saveFile(const FileDialogRequest& request) override { return Answer(request); }
    void beep() override { ++beeps; }

    // Needs one entry for each dialog a test opens, in the order of opening.
    std::deque<FileDialogAnswer> answers;
    std::vector<FileDialogRequest> requests;
    int beeps = 0;

private:
    // Records the request before answering, so a test can inspect it even when the answer is a
    // cancel or a failure. The queue must not be empty: front() on an empty deque is undefined
    // behaviour.
    FileDialogAnswer Answer(const FileDialogRequest& request) {
        requests.push_back(request);
        FileDialogAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    FileDialogBackend* previous_;
};

TEST(FileDialogs, OpenDialogsShareTheLastFilter) {
    FakeFileDialogs dialogs;
    // The last member of an answer is the filter index the dialog was left on. The cancelled
    // answer carries 1 on purpose, to differ from the 3 chosen before it.
    dialogs.answers = {{FileDialogOutcome::Chosen, "/fonts/art.ai", 3},
                       {FileDialogOutcome::Cancelled, {}, 1},
                       {FileDialogOutcome::Chosen, "/fonts/Book.VLM", 2}};
    std::filesystem::path path;
    EXPECT_EQ(RunOpenFileDialog(path, FileFilterList::EpsArtwork), FileChoice::Chosen);
    EXPECT_EQ(path, "/fonts/art.ai");
    EXPECT_EQ(RunOpenFileDialog(path, FileFilterList::Fonts), FileChoice::Cancelled);
    // A cancelled dialog leaves the caller's path as it was.
    EXPECT_EQ(path, "/fonts/art.ai");
    EXPECT_EQ(RunOpenFileDialog(path, FileFilterList::Fonts), FileChoice::Chosen);

    ASSERT_EQ(dialogs.requests.size(), 3u);
    EXPECT_EQ(dialogs.requests[0].filterIndex, 1);
    EXPECT_EQ(dialogs.requests[1].filterIndex, 3);  // a cancel keeps the index
    // The index 3 came from the artwork list, yet it is also offered for the font list: open
    // dialogs share one index whatever filters they show.
    EXPECT_EQ(dialogs.requests[2].filterIndex, 3);
    const std::vector<FileFilter>& filters = dialogs.requests[1].filters;
    ASSERT_EQ(filters.size(), 5u);
    EXPECT_EQ(filters[0].description, "All Allowed Files");
    EXPECT_EQ(filters[0].patterns, "*.vlm;*.pfb;*.ttf;*.nxt");
    EXPECT_EQ(filters[4].patterns, "*.nxt");
    EXPECT_EQ(dialogs.beeps, 0);
    EXPECT_EQ(dialogs.requests[0].folder, std::filesystem::current_path());
}

TEST(FileDialogs, FailedDialogBeepsAndCancels) {
    FakeFileDialogs dialogs;
    dialogs.answers = {{FileDialogOutcome::Failed}, {FileDialogOutcome::Failed}};
    std::filesystem::path path = "/kept";
    EXPECT_EQ(RunOpenFileDialog(path, FileFilterList::Bitmaps), FileChoice::Cancelled);
    EXPECT_EQ(RunSaveFontAsDialog(path), FileChoice::Cancelled);
    EXPECT_EQ(path, "/kept");
    // One beep from the open dialog and one from the save dialog. The caller sees a failure only
    // as a cancel.
    EXPECT_EQ(dialogs.beeps, 2);
}

TEST(FileDialogs, SaveAsAddsTheExtensionOnlyToANameWithoutOne) {
    ScratchFolder folder;
    // The folder name holds a dot, a space and letters outside ASCII, so a search for the last dot
    // in the whole path would wrongly find an extension in "v1.2 Grüße/Book".
    const std::filesystem::path dotted = folder / "v1.2 Grüße";
    std::filesystem::create_directory(dotted);
    struct Case {
        std::filesystem::path chosen;
        std::filesystem::path saved;
    };
    // An extension already present is kept, whatever its kind or letter case. A bare trailing dot
    // counts as one too, so "Book." gains nothing.
    const Case cases[] = {
        {folder / "Book", folder / "Book.VLM"},
        {dotted / "Book", dotted / "Book.VLM"},  // a dot in a folder is no extension
        {folder / "Book.pfb", folder / "Book.pfb"},
        {folder / "Book.", folder / "Book."},
        {folder / "Book.vlm", folder / "Book.vlm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        FakeFileDialogs dialogs;
        RecordingHost host;
        dialogs.answers = {{FileDialogOutcome::Chosen, c.chosen, 1}};
        // The path is both input and output: it goes in as the proposed name and comes back as the
        // name to save under.
        std::filesystem::path path = folder / "Untitled";
        EXPECT_EQ(RunSaveFontAsDialog(path), FileChoice::Chosen);
        EXPECT_EQ(path, c.saved);
        // None of the target files exists in the scratch folder, so no question about replacing is
        // expected.
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(dialogs.requests[0].proposedName, folder / "Untitled");
        EXPECT_EQ(dialogs.requests[0].filters.size(), 1u);
    }
}

TEST(FileDialogs, SaveAsAsksBeforeReplacingTheFileItNamed) {
    ScratchFolder folder;
    // The existing file has the extension while the dialog answers plain "Book". The question can
    // appear only if the extension is added before the check for an existing file.
    WriteFile(folder / "Book.VLM", "old");
    for (const BoxButton answer : {BoxButton::Yes, BoxButton::No}) {
        FakeFileDialogs dialogs;
        RecordingHost host;
        host.answers = {answer};
        dialogs.answers = {{FileDialogOutcome::Chosen, folder / "Book", 1}};
        std::filesystem::path path;
        EXPECT_EQ(RunSaveFontAsDialog(path),
                  answer == BoxButton::Yes ? FileChoice::Chosen : FileChoice::Cancelled);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].caption, "Save As");
        EXPECT_EQ(host.messages[0].text,
                  (folder / "Book.VLM").string() +
                      "\nThis file already exists.\n\n Replace existing file?");
        // The second button, No, is the default, so a hasty Enter does not replace the file.
        EXPECT_EQ(host.messages[0].style, Box::YesNo | Box::IconWarning | Box::DefaultSecond);
    }
}

}  // namespace
}  // namespace vm
