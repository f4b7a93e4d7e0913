// The file dialogs on the desktop: their filters match names in any case.
#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <set>

#include "../scratch_folder.h"
#include "foundation/dialog/file_dialogs.h"
#include "platform/qt/qt_file_dialog.h"
#include "qt_test_app.h"

namespace vm {
namespace {

using namespace testing_support;

/// The names the dialog lists in its folder.
std::set<std::string> ListedNames(QFileDialog& dialog) {
    std::set<std::string> names;
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model) return names;
    const QModelIndex folder = model->index(dialog.directory().absolutePath());
    for (int row = 0; row < model->rowCount(folder); ++row) {
        const QModelIndex entry = model->index(row, 0, folder);
        // A name that does not match is either gone from the model or shown greyed out.
        if (model->flags(entry) & Qt::ItemIsEnabled)
            names.insert(entry.data().toString().toStdString());
    }
    return names;
}

TEST(FileDialogWindows, OpenShowsFontsInAnyCase) {
    TestApplication();
    ScratchFolder folder;
    for (const char* name : {"UPPER.VLM", "lower.vlm", "Grüße.vlm", "notes.txt", "Mixed.Pfb"}) {
        WriteFile(folder / name, "x");
    }
    QFileDialog dialog;
    const FileDialogRequest request{
        .filters = ParseFileFilterSpec(*FileFilterSpec(FileFilterList::Fonts)),
        .filterIndex = 2,
        .folder = folder.path()};
    PrepareFileDialog(dialog, request, false);
    EXPECT_EQ(dialog.selectedNameFilter(), "Vellumetrica Database (*.vlm)");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kStateWaitMilliseconds));
    const std::set<std::string> fonts{"UPPER.VLM", "lower.vlm", "Grüße.vlm"};
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ListedNames(dialog) == fonts; }, kStateWaitMilliseconds))
        << ListedNames(dialog).size() << " names listed";

    dialog.selectNameFilter(dialog.nameFilters().front());  // all allowed files
    const std::set<std::string> allowed{"UPPER.VLM", "lower.vlm", "Grüße.vlm", "Mixed.Pfb"};
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ListedNames(dialog) == allowed; }, kStateWaitMilliseconds));
}

}  // namespace
}  // namespace vm
