// The Print Sample dialog: which page to print and how. The controls of the chosen kind of page
// show; the others are hidden. Typing in the sample text chooses the typed sample.
#include <algorithm>
#include <array>

#include "foundation/dialog/dialog_engine.h"
#include "foundation/dialog/dialog_fields.h"
#include "foundation/dialog/file_dialogs.h"
#include "output/proof/print_sample.h"
#include "resources/dialog_templates.h"
#include "resources/dialogs/print_dialog_ids.h"
#include "resources/resources.h"

namespace vm {
namespace {

using namespace print_items;

/// The controls that each kind of page shows, besides the list.
struct KindItems {
    // Sized for the largest set, which has seven controls; only the first `count` entries mean
    // anything.
    std::array<ControlId, 8> ids;
    size_t count;
};

KindItems ItemsOf(SamplePageKind kind) {
    switch (kind) {
        case SamplePageKind::SampleText:
            return {{kDefaultSample, kSelectedSample, kTypedSample, kSampleText, kPointSizeLabel,
                     kPointSize},
                    6};
        case SamplePageKind::PostScriptFile:
            return {{kChangeFile, kFileNameLabel, kFileName, kPostScriptWarning}, 4};
        case SamplePageKind::KeyMap:
            return {{kCharactersLabel, kAllCharacters, kSelectedCharacters, kKeyFormatLabel,
                     kDecimal, kOctal, kHex},
                    7};
        case SamplePageKind::KerningPairs:
            return {{}, 0};
        case SamplePageKind::Characters:
            return {{kFullPage, kAssortedSizes, kShowPoints, kShowPointsAndCoordinates}, 4};
    }
    return {{}, 0};
}

void ShowItemsOfKind(DialogWindow& dialog) {
    // A negative selection, when no entry is chosen, counts as the first kind.
    const int selection = std::max(GetComboCurSel(dialog, kSampleType), 0);
    ShowDlgItem(dialog, kChangeFile, false);
    // Everything is hidden before the chosen set is shown, so nothing of the previous kind
    // remains. The file button is hidden by its own call and does not depend on this range of ids.
    for (ControlId id = kFirstKindItem; id <= kLastKindItem; ++id) ShowDlgItem(dialog, id, false);
    // The list index is taken as the enum value, so the entries must stand in the order of
    // SamplePageKind: index 3 is the kerning page, which shows no further controls.
    const KindItems items = ItemsOf(static_cast<SamplePageKind>(selection));
    for (size_t i = 0; i < items.count; ++i) ShowDlgItem(dialog, items.ids[i], true);
}

void FillSampleTypes(DialogWindow& dialog, int selection) {
    dialog.clearList(kSampleType);
    // The strings are numbered from 1 and the first missing one ends the list. String 1 becomes
    // list index 0, which stands for SampleText.
    for (int item = 1;; ++item) {
        const std::optional<std::string> entry = GetIndexedString(StringListId::SampleTypes, item);
        if (!entry) break;
        dialog.addListEntry(kSampleType, *entry);
    }
    SetComboCurSel(dialog, kSampleType, selection);
}

/// The place of the checked button in the group that starts at `first`; the engine reads a
/// group as the id of its checked button.
int16_t RadioIndex(ControlId first, ControlId last) {
    // With kOctal checked in the group from kDecimal to kHex the result is 1, which is
    // KeyFormat::Octal. The ids of a group must therefore be consecutive and in the order of the
    // enum they are cast to.
    const int32_t value = GetDialogItemValue(first);
    if (value >= first && value <= last) return static_cast<int16_t>(value - first);
    // A value that is no id of the group is taken as an index already, as the groups are
    // registered with one. In a group of three, 7 becomes 2 and -1 becomes 0.
    return static_cast<int16_t>(std::clamp<int32_t>(value, 0, last - first));
}

// Changes only the text field; the settings take the name over when the dialog ends with OK.
void ChooseFile(DialogWindow& dialog) {
    std::filesystem::path path;
    if (RunOpenFileDialog(path, FileFilterList::PostScriptText) == FileChoice::Chosen)
        SetDialogItemText(dialog, kFileName, path.string());
}

}  // namespace

void DoPrintSample(FontHandle font, CharHandle ch) {
    PrintSampleSettings& settings = PrintSettings();
    // A window that shows a character starts on the Characters page. The stored kind is left alone
    // until OK.
    const int initialKind = static_cast<int>(ch ? SamplePageKind::Characters : settings.pageKind);
    // Lives to the end of the function, because the items are registered before the dialog runs
    // and their values are read after it has closed.
    const DialogItemsScope table;
    AddDialogListItem(kSampleType, [initialKind](DialogWindow& dialog, int32_t id) {
        // The call with id 0 fills the list and selects the first kind; later calls only change
        // which controls show.
        if (id == 0) FillSampleTypes(dialog, initialKind);
        ShowItemsOfKind(dialog);
        return id == 0;
    });
    AddDialogButton(kChangeFile, [](DialogWindow& dialog, int32_t) {
        ChooseFile(dialog);
        return false;
    });
    AddDialogRadioGroup(kDefaultSample, kTypedSample, static_cast<int32_t>(settings.sampleKind));
    // Typing selects the typed sample. Each button of the group is set by hand, so a button added
    // to the group has to be cleared here too.
    AddDialogTextItem(kSampleText, settings.sampleText, [](DialogWindow& dialog, int32_t) {
        SetDlgButtonCheck(dialog, kTypedSample, CheckState::Checked);
        SetDlgButtonCheck(dialog, kDefaultSample, CheckState::Clear);
        SetDlgButtonCheck(dialog, kSelectedSample, CheckState::Clear);
        return false;
    });
    AddDialogIntItem(kPointSize, settings.pointSize, kMinPrintPointSize, kMaxPrintPointSize);
    AddDialogTextItem(
        kFileName, settings.postScriptFile.empty() ? std::string("None") : settings.postScriptFile);
    AddDialogRadioGroup(kAllCharacters, kSelectedCharacters, settings.characterChoice);
    AddDialogRadioGroup(kDecimal, kHex, static_cast<int32_t>(settings.keyFormat));
    AddDialogRadioGroup(kFullPage, kShowPointsAndCoordinates, settings.characterLayout);
    SetDialogFocusItem(kSampleText);

    // The list selection is read in the callback, while the dialog window still exists; the other
    // items are read from the item table afterwards.
    int kind = initialKind;
    const bool ok = RunDialog(kPrintSampleDialog, [&kind](DialogWindow& dialog) {
        kind = std::max(GetComboCurSel(dialog, kSampleType), 0);
        return true;
    });
    // Cancel leaves the settings of the last run as they were.
    if (!ok) return;
    settings.pageKind = static_cast<SamplePageKind>(kind);
    settings.sampleKind = static_cast<SampleKind>(RadioIndex(kDefaultSample, kTypedSample));
    settings.sampleText = GetDialogItemText(kSampleText, kMaxSampleText + 1);
    settings.pointSize = static_cast<int16_t>(GetDialogItemValue(kPointSize));
    const std::string file = GetDialogItemText(kFileName, kMaxSampleText + 1);
    // The word shown for no file is turned back into an empty name, so that it is never taken for
    // a path.
    settings.postScriptFile = file == "None" ? std::string() : file;
    settings.characterChoice = RadioIndex(kAllCharacters, kSelectedCharacters);
    settings.keyFormat = static_cast<KeyFormat>(RadioIndex(kDecimal, kHex));
    settings.characterLayout = RadioIndex(kFullPage, kShowPointsAndCoordinates);
    // The job works on a copy, so a change to the shared settings while it prints cannot reach it.
    const PrintSampleSettings chosen = settings;
    RunPrintSampleJob(font, ch, chosen);
}

}  // namespace vm
