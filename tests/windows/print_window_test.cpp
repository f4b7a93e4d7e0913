// The Print Sample dialog on the real Qt backend, driven by keys and clicks, and the job it
// starts drawn through the toolkit's printer into a PDF file, which poppler turns into pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../output/type1_fixture.h"
#include "../scratch_folder.h"
#include "fontdb/character.h"
#include "fontdb/font.h"
#include "foundation/handle.h"
#include "foundation/preferences.h"
#include "output/proof/print_sample.h"
#include "output/proof/printer_device.h"
#include "platform/qt/qt_dialog.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_text_renderer.h"
#include "platform/recording_host.h"
#include "qt_test_app.h"

// Qt's keywords would spoil the font record's names: its headers come last.
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest/QTest>

namespace vm {
namespace {

using namespace output_testing;
using namespace testing_support;

/// The desktop's printer, aimed at a PDF file as its Print dialog would leave it.
class PdfPrinter : public QtPrinterBackend {
public:
    std::filesystem::path file;
    bool landscape = false;
    int dialogs = 0;

    PrintDialogAnswer choosePrinter() override {
        ++dialogs;
        printer().setOutputFileName(QString::fromStdString(file.string()));
        printer().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        return {PrintDialogOutcome::Chosen, DestinationOf(printer())};
    }
};

/// The number of pages poppler makes of `pdf`, as PNG files beside it; -1 when it fails.
int RenderPdf(const std::filesystem::path& pdf) {
    const std::filesystem::path prefix = pdf.parent_path() / pdf.stem();
    const std::string command =
        "pdftoppm -r 50 -png '" + pdf.string() + "' '" + prefix.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return -1;
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pdf.parent_path()))
        if (entry.path().extension() == ".png" &&
            entry.path().filename().string().starts_with(pdf.stem().string() + "-"))
            ++pages;
    return pages;
}

/// Leaves the pages and their PDF files in VM_KEEP_PROOFS, when it names a folder, for a look.
void KeepPages(const std::filesystem::path& folder) {
    const char* keep = std::getenv("VM_KEEP_PROOFS");
    if (!keep) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".png" || entry.path().extension() == ".pdf")
            std::filesystem::copy_file(entry.path(),
                                       std::filesystem::path(keep) / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
}

class PrintWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        InitMemoryManager();
        previousDialogs_ = InstallDialogBackend(&dialogs_);
        previousPrinter_ = InstallPrinterBackend(&printer_);
        SetPrintTextRenderer(&text_);
        font_ = MakeSampleFont(1000, folder_ / "Sample.vlm");
        for (uint16_t code = 0x21; code < 0x7F; ++code)
            if (!CharExists(font_, code)) {
                CharHandle ch = NewChar(font_, code);
                ch->width = 600;
                AddSquare(ch, 1000, 100, 0, 100 + (code % 8) * 50);
            }
        Prefs().preferPSPrinting = 1;
        PrintSettings() = PrintSampleSettings{};
        PrintSettings().sampleText = "HOAO";
    }
    void TearDown() override {
        CloseFont(font_);
        SetPrintTextRenderer(nullptr);
        InstallPrinterBackend(previousPrinter_);
        InstallDialogBackend(previousDialogs_);
    }

    /// Runs the Print Sample dialog; `user` acts once it is up.
    void PrintWithUser(const std::filesystem::path& pdf, std::function<void(QDialog&)> user,
                       CharHandle ch = {}) {
        printer_.file = pdf;
        QTimer::singleShot(0, [user] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no dialog is up";
                return;
            }
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog, kStateWaitMilliseconds))
                ADD_FAILURE() << "dialog not active";
            user(*dialog);
        });
        DoPrintSample(font_, ch);
    }

    static void Key(QDialog& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(dialog.windowHandle(), key, modifiers);
    }
    static QWidget* Visible(QDialog& dialog, const QString& text) {
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            const auto* button = qobject_cast<QAbstractButton*>(widget);
            const auto* label = qobject_cast<QLabel*>(widget);
            const QString shown = button ? button->text() : label ? label->text() : QString();
            if (shown == text) return widget->isVisible() ? widget : nullptr;
        }
        return nullptr;
    }

    ScratchFolder folder_;
    RecordingHost host_;
    QtDialogBackend dialogs_;
    DialogBackend* previousDialogs_ = nullptr;
    PdfPrinter printer_;
    PrinterBackend* previousPrinter_ = nullptr;
    qt::QtTextRenderer text_;
    FontHandle font_;
};

TEST_F(PrintWindowTest, TheChosenKindShowsItsControlsAndPrintsAKeyMapToAPdf) {
    const std::filesystem::path pdf = folder_ / "keymap.pdf";
    PrintWithUser(pdf, [&](QDialog& dialog) {
        // The sample text's controls show first, each sample with its label; the key map's
        // controls do not.
        EXPECT_NE(Visible(dialog, "&Point size:"), nullptr);
        EXPECT_NE(Visible(dialog, "&Custom text"), nullptr);
        EXPECT_EQ(Visible(dialog, "&Hex"), nullptr);
        auto* kinds = dialog.findChild<QComboBox*>();
        ASSERT_NE(kinds, nullptr);
        Key(dialog, Qt::Key_T, Qt::AltModifier);  // "Sample &type:"
        EXPECT_EQ(QApplication::focusWidget(), kinds);
        Key(dialog, Qt::Key_Down);
        Key(dialog, Qt::Key_Down);
        EXPECT_EQ(kinds->currentText(), "Key map");
        EXPECT_EQ(Visible(dialog, "&Point size:"), nullptr);
        QWidget* hex = Visible(dialog, "&Hex");
        ASSERT_NE(hex, nullptr);
        QTest::mouseClick(hex, Qt::LeftButton);
        EXPECT_TRUE(qobject_cast<QRadioButton*>(hex)->isChecked());
        Key(dialog, Qt::Key_Return);
    });
    EXPECT_EQ(printer_.dialogs, 1);
    EXPECT_EQ(PrintSettings().pageKind, SamplePageKind::KeyMap);
    // Each radio group keeps the place of its checked button.
    EXPECT_EQ(PrintSettings().keyFormat, KeyFormat::Hex);
    EXPECT_EQ(PrintSettings().characterChoice, 0);
    EXPECT_EQ(PrintSettings().sampleKind, SampleKind::AllCharacters);
    EXPECT_EQ(PrintSettings().characterLayout, 0);
    // Not a PostScript printer: the pages are drawn, 256 cells over a few pages.
    EXPECT_GE(RenderPdf(pdf), 2);
    KeepPages(folder_.path());
}

TEST_F(PrintWindowTest, TypingASampleChoosesTheTypedTextAndCancelPrintsNothing) {
    const std::filesystem::path pdf = folder_ / "cancelled.pdf";
    const int16_t em = font_->em;
    PrintWithUser(pdf, [&](QDialog& dialog) {
        QWidget* text = QApplication::focusWidget();  // the focus starts in the sample text
        ASSERT_TRUE(qobject_cast<QPlainTextEdit*>(text) || qobject_cast<QTextEdit*>(text));
        auto* typed = qobject_cast<QRadioButton*>(dialog.findChildren<QRadioButton*>().at(2));
        EXPECT_FALSE(typed->isChecked());
        QTest::keyClicks(text, " AH");
        EXPECT_TRUE(typed->isChecked());
        QTest::mouseClick(Visible(dialog, "Cancel"), Qt::LeftButton);
    });
    EXPECT_EQ(printer_.dialogs, 0);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(font_->em, em);
}

/// The largest empty band between the visible controls of `dialog`, top to bottom.
int LargestGap(QDialog& dialog) {
    std::vector<QRect> shown;
    for (QWidget* widget : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (widget->isVisible()) shown.push_back(widget->geometry());
    std::sort(shown.begin(), shown.end(),
              [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    int gap = 0;
    int reached = 0;  // the lowest edge of the controls above
    for (const QRect& box : shown) {
        gap = std::max(gap, box.top() - reached);
        reached = std::max(reached, box.bottom() + 1);
    }
    return std::max(gap, dialog.height() - reached);
}

TEST_F(PrintWindowTest, TheDialogFitsTheControlsOfEachKindAsTheKindChanges) {
    const char* kept = std::getenv("VM_SCREENSHOTS");
    PrintWithUser(folder_ / "fitted.pdf", [&](QDialog& dialog) {
        auto* kinds = dialog.findChild<QComboBox*>();
        ASSERT_NE(kinds, nullptr);
        // Room for a layout's margin or spacing, not for a hidden control.
        const int loose = QFontMetrics(dialog.font()).height();
        std::vector<int> heights;
        for (int kind = 0; kind < kinds->count(); ++kind) {
            if (kind > 0) {
                Key(dialog, Qt::Key_T, Qt::AltModifier);  // "Sample &type:"
                Key(dialog, Qt::Key_Down);
            }
            QApplication::processEvents();
            ASSERT_EQ(kinds->currentIndex(), kind);
            EXPECT_LE(LargestGap(dialog), loose) << kinds->currentText().toStdString();
            heights.push_back(dialog.height());
            if (kept)
                dialog.grab().save(
                    QString::fromStdString((std::filesystem::path(kept) /
                                            ("print_sample_" + std::to_string(kind) + ".png"))
                                               .string()));
        }
        // The kerning page has no choices of its own: the dialog is at its smallest there.
        const auto kerning = static_cast<size_t>(SamplePageKind::KerningPairs);
        EXPECT_EQ(*std::min_element(heights.begin(), heights.end()), heights[kerning]);
        EXPECT_LT(heights[kerning], heights[static_cast<size_t>(SamplePageKind::SampleText)]);
        Key(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(printer_.dialogs, 0);
}

/// The output of a command, or empty when it fails.
std::string CommandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    return out;
}

// A page goes into the PDF as one 1-bit image at the printer's resolution, compressed without
// loss, and its text as text; a tint (the header's grey) is screened into black dots.
TEST_F(PrintWindowTest, PagesGoDownAtThePrintersResolutionWithoutLoss) {
    PrintSampleSettings settings = PrintSettings();
    settings.sampleKind = SampleKind::TypedText;
    for (const int dpi : {300, 600, 1200}) {
        SCOPED_TRACE(dpi);
        printer_.printer().setResolution(dpi);
        printer_.file = folder_ / ("resolution-" + std::to_string(dpi) + ".pdf");
        RunPrintSampleJob(font_, {}, settings);
        const std::string images =
            CommandOutput("pdfimages -list '" + printer_.file.string() + "'");
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
        std::istringstream rows(images);
        std::string line;
        int pages = 0;
        while (std::getline(rows, line)) {
            std::istringstream fields(line);
            std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
            if (f.size() < 14 || f[0] == "page") continue;
            ++pages;
            EXPECT_EQ(f[2], "image");
            EXPECT_EQ(f[7], "1") << "bits per component";
            EXPECT_EQ(f[8], "image") << "a lossless encoding";
            EXPECT_EQ(f[12], std::to_string(dpi));
            EXPECT_EQ(f[13], std::to_string(dpi));
        }
        EXPECT_EQ(pages, 1);
        EXPECT_NE(CommandOutput("pdffonts '" + printer_.file.string() + "'").find("yes"),
                  std::string::npos)
            << "the labels are text with their font";
    }
}

// Every page kind that the desktop's printer draws, in both orientations, into PDF files.
TEST_F(PrintWindowTest, EveryDrawnPageKindMakesAPdf) {
    struct Case {
        const char* name;
        SamplePageKind kind;
        SampleKind sample;
        int16_t layout;
        bool oneCharacter;
    };
    const Case cases[] = {
        {"all", SamplePageKind::SampleText, SampleKind::AllCharacters, 0, false},
        {"selected", SamplePageKind::SampleText, SampleKind::SelectedCharacters, 0, false},
        {"text", SamplePageKind::SampleText, SampleKind::TypedText, 0, false},
        {"keymap", SamplePageKind::KeyMap, SampleKind::AllCharacters, 0, false},
        {"kerning", SamplePageKind::KerningPairs, SampleKind::AllCharacters, 0, false},
        {"chars", SamplePageKind::Characters, SampleKind::AllCharacters, 1, false},
        {"char0", SamplePageKind::Characters, SampleKind::AllCharacters, 0, true},
        {"char1", SamplePageKind::Characters, SampleKind::AllCharacters, 1, true},
        {"char2", SamplePageKind::Characters, SampleKind::AllCharacters, 2, true},
        {"char3", SamplePageKind::Characters, SampleKind::AllCharacters, 3, true},
    };
    for (uint16_t code : {kSquareCode, kOCode, kBaseCode, kSeacCode})
        SetSlotFlag(font_, code, true, SlotFlag::Selected);
    font_->selFirst = kBaseCode;
    font_->selLast = kSeacCode;
    const HeldChar ch(font_, kSeacCode);
    for (const bool landscape : {false, true}) {
        for (const Case& c : cases) {
            const std::string name = std::string("qt-") + c.name + (landscape ? "-land" : "-port");
            SCOPED_TRACE(name);
            PrintSampleSettings settings = PrintSettings();
            settings.pageKind = c.kind;
            settings.sampleKind = c.sample;
            settings.characterLayout = c.layout;
            printer_.file = folder_ / (name + ".pdf");
            printer_.landscape = landscape;
            RunPrintSampleJob(font_, c.oneCharacter ? ch.get() : CharHandle{}, settings);
            const int pages = RenderPdf(printer_.file);
            EXPECT_GE(pages, 1);
            if (c.oneCharacter) {
                EXPECT_EQ(pages, 1);
            }
        }
    }
    KeepPages(folder_.path());
}

}  // namespace
}  // namespace vm
