/*
 * Runs one print job from the dialog's settings. The job is started first, because whether the
 * printer takes PostScript is known only while a job runs. Then the font's fields are saved, the
 * progress dialog opens, and the page kind decides which page writer gets the font. A failure in
 * any writer unwinds through the guards, which abort the job and restore the font; only a normal
 * return reaches the finishing step.
 */
#include "output/proof/print_sample.h"

#include "fontdb/font_names.h"
#include "foundation/app_cursor.h"
#include "foundation/failure.h"
#include "foundation/failure_file_name.h"
#include "foundation/preferences.h"
#include "foundation/progress.h"
#include "foundation/show_message.h"
#include "foundation/wait_cursor.h"
#include "output/proof/postscript_pages.h"
#include "output/proof/print_font_state.h"
#include "output/proof/printer_device.h"
#include "output/proof/proof_pages.h"
#include "platform/file.h"
#include "resources/resources.h"

namespace vm {
namespace {

constexpr int kSampleTextItem = 1;

// The settings keep the index of a dialog button, the page writers want the base itself: Hex is
// stored as 2 and becomes 16. Decimal and any value outside the enum end at the last return.
KeyBase BaseOf(KeyFormat format) {
    switch (format) {
        case KeyFormat::Octal:
            return KeyBase::Octal;
        case KeyFormat::Hex:
            return KeyBase::Hex;
        case KeyFormat::Decimal:
            break;
    }
    return KeyBase::Decimal;
}

std::string JobTitle(FontHandle font) {
    const std::string product(LoadAppString(AppStringId::ProductName).value_or(""));
    return product + " : " + GetFontString(font, FontStringId::FullName).text;
}

/// Ends the job on every way out: finished when the pages are done, aborted otherwise.
class RunningPrintJob {
public:
    RunningPrintJob() {
        OpenProgress(false, 1);
        SetProgressTitle(ProgressTitle::Printing);
    }
    ~RunningPrintJob() {
        if (!finished_) EndPrintJob(true);
        CloseProgress();
        SetAppCursor(CursorShape::Arrow);
    }
    RunningPrintJob(const RunningPrintJob&) = delete;
    RunningPrintJob& operator=(const RunningPrintJob&) = delete;

    void Finish() {
        // Set before the job is ended: if finishing fails, EndPrintJob has already aborted the job
        // and raises a failure, and the destructor must not end it again.
        finished_ = true;
        EndPrintJob(false);
    }

private:
    bool finished_ = false;
};

void CheckPostScriptFile(const std::string& name) {
    if (!IsPostScriptPrinter()) Failure(Message::NotPostScriptPrinter);
    // Opened only to learn whether it can be read; the page writer is given the path. The message
    // is shown here because it carries the file name, and the silent failure then ends the job.
    if (!File::Open(std::filesystem::path(name), FileMode::Read)) {
        ShowMessage(Message::CannotOpenFile, Caption::Open, Box::OkStop, name);
        Failure(Message::Silent);
    }
}

void PrintCharacters(FontHandle font, CharHandle ch, const PrintSampleSettings& settings,
                     bool usePostScript) {
    const auto layout = static_cast<CharacterLayout>(settings.characterLayout);
    if (ch) {
        SetProgressTotal(1, false);
        const bool postScriptLayout =
            layout == CharacterLayout::FullPage || layout == CharacterLayout::AssortedSizes;
        if (usePostScript && postScriptLayout) {
            PrintPostScriptCharacterPage(font, ch, layout);
        } else {
            PrintCharacterPage(font, ch, layout);
        }
        return;
    }
    // Counted in a pass of its own, so that the progress total is known before the first page.
    int32_t selected = 0;
    for (uint16_t code = 0; code < font->slotCount; ++code)
        selected += TestSlotFlag(font, code, SlotFlag::Selected);
    SetProgressTotal(selected, false);
    bool first = true;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        if (!TestSlotFlag(font, code, SlotFlag::Selected)) continue;
        // Advances before the check for a character, so that a selected but empty slot still
        // counts and the progress reaches its total.
        AdvanceProgress(1);
        const HeldChar held(font, code);
        if (!held) continue;
        // The break comes before each page but the first, so no blank page leads or trails. With
        // three selected slots of which the middle one is empty, there is one break and two pages.
        if (!first) NewPrintPage();
        first = false;
        PrintCharacterPage(font, held.get(), layout);
    }
}

void PrintPages(FontHandle font, CharHandle ch, const PrintSampleSettings& settings) {
    // Worked out here, inside the running job: without a job IsPostScriptPrinter is false and
    // every page would be drawn.
    const bool usePostScript = Prefs().preferPSPrinting != 0 && IsPostScriptPrinter();
    const bool selected = settings.characterChoice != 0;
    switch (settings.pageKind) {
        case SamplePageKind::SampleText:
            if (settings.sampleKind == SampleKind::TypedText) {
                if (usePostScript) {
                    PrintPostScriptTextPage(font, settings.pointSize, settings.sampleText);
                } else {
                    PrintCustomTextPage(font, settings.pointSize, settings.sampleText);
                }
                return;
            }
            {
                const bool onlySelected = settings.sampleKind == SampleKind::SelectedCharacters;
                if (usePostScript) {
                    PrintPostScriptSamplePage(font, settings.pointSize, onlySelected);
                } else {
                    PrintSampleTextPage(font, settings.pointSize, onlySelected);
                }
            }
            return;
        case SamplePageKind::PostScriptFile:
            // Checked before anything is sent. The preference for PostScript plays no part here;
            // only the printer's technology and the file count.
            CheckPostScriptFile(settings.postScriptFile);
            PrintPostScriptFilePage(font, std::filesystem::path(settings.postScriptFile));
            return;
        case SamplePageKind::KeyMap: {
            // Key maps have a fixed size; the point size from the dialog is not used for them.
            constexpr int16_t kKeyMapSize = 36;
            if (usePostScript) {
                PrintPostScriptKeyMapPage(font, BaseOf(settings.keyFormat), kKeyMapSize, selected);
            } else {
                PrintKeyMapPage(font, BaseOf(settings.keyFormat), kKeyMapSize, selected);
            }
            return;
        }
        case SamplePageKind::KerningPairs:
            PrintKerningPage(font);
            return;
        case SamplePageKind::Characters:
            PrintCharacters(font, ch, settings, usePostScript);
            return;
    }
}

}  // namespace

PrintSampleSettings& PrintSettings() {
    // Built on the first call, when the sample text is read from the resources. Callers get a
    // reference, so what the dialog writes stays for the next time.
    static PrintSampleSettings settings = [] {
        PrintSampleSettings defaults;
        defaults.sampleText =
            GetIndexedString(StringListId::SampleTexts, kSampleTextItem).value_or("");
        return defaults;
    }();
    return settings;
}

void RunPrintSampleJob(FontHandle font, CharHandle ch, const PrintSampleSettings& settings) {
    if (!StartPrintJob(JobTitle(font))) return;
    // Whatever a page does to the font for its output is put back, on every way out.
    const PrintFontState state(font);
    // Declared after the font guard and so destroyed before it: the job is ended first, then the
    // font gets its fields back.
    RunningPrintJob job;
    const WaitCursor wait;
    PrintPages(font, ch, settings);
    job.Finish();
}

void PrintCommand(FontHandle font, CharHandle ch) { DoPrintSample(font, ch); }

}  // namespace vm
