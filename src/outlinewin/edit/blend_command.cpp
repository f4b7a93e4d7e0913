#include "outlinewin/edit/blend_command.h"

#include <array>

#include "docwin/documents.h"
#include "fontdb/font_names.h"
#include "fontdb/undo.h"
#include "foundation/failure.h"
#include "foundation/message_file_name.h"
#include "foundation/report_log.h"
#include "foundation/wait_cursor.h"
#include "outline/interpolate_dialog.h"
#include "outline/interpolation.h"

namespace vm {
namespace {

/// The sources that the check changed are shown changed everywhere.
void AnnounceChangedSources(std::span<const CharHandle> sources, const InterpolationCheck& check) {
    for (size_t i : check.changed)
        if (i < sources.size())
            BroadcastCharChanged(sources[i]->font.raw(), sources[i].raw(), kWholeCharArea,
                                 ChangeFlag::Outline);
}

[[noreturn]] void RefuseBlend(const EditTarget& target, const InterpolationCheck& check,
                              uint16_t code) {
    WriteInterpolationReport(check, code);
    MessageFileName() =
        GetFontString(target.font, FontStringKind::GlyphName, code & kSlotCodeMask).text;
    Failure(Message::CannotInterpolateCharacter);
}

}  // namespace

void BlendCharFromMasters(EditTarget& target) {
    const CharHandle plane = target.plane;
    if (!plane || !target.font) return;
    const uint16_t code = plane->code;
    const FontHandle first(target.font->masters[0]);
    const FontHandle second(target.font->masters[1]);
    if (!first || !second) return;
    const HeldChar a(first, code);
    if (!a) return;
    const HeldChar b(second, code);
    if (!b) return;
    if (InterpolateDialog() != InterpolateChoice::Ok) return;

    const InterpolationSettings& settings = CurrentInterpolationSettings();
    const WaitCursor wait;
    const std::array sources{a.get(), b.get()};
    try {
        const InterpolationCheck check =
            CheckInterpolationSources(sources, FlagsFromSettings(settings));
        AnnounceChangedSources(sources, check);
        if (!check.compatible()) RefuseBlend(target, check, code);
        SaveCharUndo(plane, UndoKind::Interpolate);
        try {
            // "Correct path direction first" also pairs the masters' parts by the code they
            // use, as the font window's blend does.
            BlendChars(a.get(), b.get(), plane, BlendFraction(settings), settings.correctDirection);
        } catch (...) {
            DropCharUndo(plane, true);
            throw;
        }
    } catch (...) {
        FlushReportLog();
        RevalidateCurrentItem(target);
        throw;
    }
    RevalidateCurrentItem(target);
    MarkWindowCharChanged(plane);
    AnnounceWholeChar(target, plane, ChangeFlag::Outline);
}

}  // namespace vm
