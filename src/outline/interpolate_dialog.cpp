// Interpolate and Interpolate Setup, on the table-driven dialog engine.
#include "outline/interpolate_dialog.h"

#include <algorithm>

#include "fontdb/announcements.h"
#include "fontdb/font_names.h"
#include "foundation/dialog/dialog_engine.h"
#include "foundation/failure.h"
#include "foundation/show_message.h"
#include "outline/interpolation.h"
#include "resources/dialog_templates.h"
#include "resources/resources.h"

namespace vm {
namespace {

/// Item 0 of the setup's lists is "None"; the listed fonts follow from 1.
constexpr int32_t kNoFontEntry = 0;
// Added to a vector index to get its list entry and subtracted to get back, so index 0 is entry 1.
constexpr int32_t kFirstFontEntry = 1;
constexpr int32_t kSecondFontEntry = 2;

/// The list entry of the font (from 1), or `otherwise` when it is not listed.
int32_t EntryOf(const std::vector<ListedFont>& fonts, MemHandle font, int32_t otherwise) {
    // A null font matches nothing, so an unset master takes the fallback, as does a master that is
    // no longer open or lies beyond the listing limit.
    for (size_t i = 0; i < fonts.size(); ++i)
        if (font && fonts[i].font.raw() == font) return static_cast<int32_t>(i) + kFirstFontEntry;
    return otherwise;
}

/// Fills a source list: "None", then the fonts, with the initial entry chosen.
bool FillList(DialogWindow& dialog, ControlId list, const std::vector<ListedFont>& fonts,
              int32_t initial) {
    // The selection comes last because the initial entry has to be in the list before it can be
    // chosen.
    dialog.clearList(list);
    dialog.addListEntry(list, LoadAppString(AppStringId::NoFont).value_or("None"));
    for (const ListedFont& font : fonts) dialog.addListEntry(list, font.name);
    dialog.setListSelection(list, initial);
    return true;
}

// The inverse of EntryOf, valid only with the same vector that filled the list. With three fonts,
// entries 1 to 3 give indexes 0 to 2, while 0 ("None") and 4 give a null handle.
MemHandle FontOfEntry(const std::vector<ListedFont>& fonts, int32_t entry) {
    if (entry < kFirstFontEntry || entry >= static_cast<int32_t>(fonts.size()) + kFirstFontEntry)
        return MemHandle();
    return fonts[static_cast<size_t>(entry - kFirstFontEntry)].font.raw();
}

}  // namespace

InterpolateChoice InterpolateDialog() {
    // A reference to the one shared settings object, so the assignments after OK are what later
    // commands see.
    InterpolationSettings& settings = CurrentInterpolationSettings();
    const DialogItemsScope items(kInterpolateOk, kInterpolateCancel);
    // The field works on the raw fixed-point value with 16 fraction bits: 50 percent goes in as 50
    // × 65536 = 3276800 and is read back the same way.
    AddDialogItem(kInterpolateAmount, DialogItemKind::FixedField, DialogItemFlag::HasInitialValue,
                  settings.amount.raw());
    AddDialogItem(kInterpolateInsertPoints, DialogItemKind::CheckBox,
                  DialogItemFlag::HasInitialValue, CheckBoxValue(settings.insertPoints));
    AddDialogItem(kInterpolateCorrectDirection, DialogItemKind::CheckBox,
                  DialogItemFlag::HasInitialValue, CheckBoxValue(settings.correctDirection));
    SetDialogFocusItem(kInterpolateAmount);
    // Returning before the first assignment is what keeps the settings unchanged on Cancel.
    if (!RunDialog(kInterpolateDialog)) return InterpolateChoice::Cancel;
    settings.amount = Fixed::FromRaw(GetDialogItemValue(kInterpolateAmount));
    settings.insertPoints = GetDialogItemValue(kInterpolateInsertPoints) != 0;
    settings.correctDirection = GetDialogItemValue(kInterpolateCorrectDirection) != 0;
    return InterpolateChoice::Ok;
}

std::vector<ListedFont> ListOtherFonts(FontHandle font) {
    std::vector<ListedFont> fonts;
    // The walk ends on a null handle, on coming back to the starting font, or at the limit. In a
    // ring A, B, C, starting from B lists C and then A.
    for (FontHandle other = NextOpenFont(font);
         other && other.raw() != font.raw() && fonts.size() < kMaxListedFonts;
         other = NextOpenFont(other)) {
        std::string name = GetFontString(other, FontStringId::FullName).text;
        if (name.size() > kMaxListedNameLength) name.resize(kMaxListedNameLength);
        fonts.push_back({std::move(name), other});
    }
    return fonts;
}

void InterpolateSetupDialog(FontHandle font) {
    RunUnderFailureFrame(
        [&] {
            // One snapshot serves both for filling the lists and for decoding the chosen entries,
            // so the numbers keep their meaning while the dialog runs. It is declared before the
            // dialog items because their callbacks hold references to it.
            const std::vector<ListedFont> fonts = ListOtherFonts(font);
            if (fonts.empty()) {
                ShowMessage(Message::InterpolateNeedsTwoFonts, Caption::InterpolateSetup,
                            Box::OkInformation);
                return;
            }
            // Without usable masters the lists start on the first two fonts. With a single other
            // font the second list starts on "None", as entry 2 would not exist.
            const int32_t first = EntryOf(fonts, font->masters[0], kFirstFontEntry);
            const int32_t second = EntryOf(fonts, font->masters[1],
                                           fonts.size() >= 2 ? kSecondFontEntry : kNoFontEntry);
            const DialogItemsScope items(kInterpolateSetupOk, kInterpolateSetupCancel);
            // Id 0 is the call made while the dialog opens. Filling the list only then keeps later
            // calls from resetting the user's selection.
            AddDialogListItem(kInterpolateSource1, [&](DialogWindow& dialog, int32_t id) {
                return id == 0 && FillList(dialog, kInterpolateSource1, fonts, first);
            });
            AddDialogListItem(kInterpolateSource2, [&](DialogWindow& dialog, int32_t id) {
                return id == 0 && FillList(dialog, kInterpolateSource2, fonts, second);
            });
            if (!RunDialog(kInterpolateSetupDialog)) return;
            // Both choices are decoded before either master is stored, so a failure while reading
            // them leaves the old pair intact. Choosing "None" stores a null handle.
            const MemHandle master1 = FontOfEntry(fonts, GetDialogItemValue(kInterpolateSource1));
            const MemHandle master2 = FontOfEntry(fonts, GetDialogItemValue(kInterpolateSource2));
            font->masters[0] = master1;
            font->masters[1] = master2;
            // The masters are not stored in the file, so choosing them is no change to save.
            AnnounceFontChanged(font, FontChangeReason::Font);
        },
        [](const FailureError&) {});
}

}  // namespace vm
