// The commands of the font window, what it enables when a menu opens, and the files it takes
// when they are dropped on it.
//
// Almost every command acts on the selected characters, one code after the other in ascending
// order, and for most of them on both planes of a code. The font window keeps no undo of its
// own: its commands change the characters directly, and each change is announced.
// The record headers and the drawing layer both name a FillRule; this header sees the records
// through the geometry's names, so it comes before either.
#include "fontdb/geometry/db_records.h"

#include <cmath>

#include "app/char_info_dialog.h"
#include "app/font_attributes_dialog.h"
#include "app/fontwin/command_hooks.h"
#include "app/fontwin/font_clipboard.h"
#include "app/fontwin/font_selection.h"
#include "app/fontwin/font_window.h"
#include "app/fontwin/outline_commands.h"
#include "app/fontwin/screen_strike.h"
#include "app/fontwin/window_openers.h"
#include "app/generate_fonts_dialog.h"
#include "docwin/char_clipboard.h"
#include "fontdb/character.h"
#include "fontdb/geometry/char_transform.h"
#include "fontdb/kerning.h"
#include "fontdb/parts.h"
#include "fontdb/strike_list.h"
#include "foundation/app_cursor.h"
#include "foundation/failure.h"
#include "foundation/matrix.h"
#include "foundation/preferences.h"
#include "foundation/progress.h"
#include "foundation/wait_cursor.h"
#include "import/kerning/kerning_import.h"
#include "outline/change_weight_dialog.h"
#include "outline/expand_stroke_dialog.h"
#include "outline/interpolate_dialog.h"
#include "outline/trace_dialog.h"
#include "outlinewin/transform_dialogs.h"
#include "output/proof/print_sample.h"
#include "platform/key_state.h"

namespace vm {

// One shared set, built on the first call and handed out by reference, so what is set through it
// is seen by later callers. A hook may stay unset: enableMenus then disables its command, and the
// code that would call it tests it first.
CommandHooks& FontWindowCommandHooks() {
    static CommandHooks hooks;
    return hooks;
}

OtherWindowOpeners& OtherWindows() {
    static OtherWindowOpeners openers;
    return openers;
}

namespace {

// Bits for ApplyCharChange that can be combined: kTransformChange is the outline bit with 0x40 and
// 0x80 added, and does not include the width bit.
constexpr uint16_t kOutlineChange = 1;
constexpr uint16_t kWidthChange = 2;
/// Outline, and the whole character transformed.
constexpr uint16_t kTransformChange = 0x00C1;

/// Runs `work` on the foreground and then the background character of every selected code that
/// has them, stopping after a code at which Escape is seen.
template <class Work>
void ForEachSelectedPlane(FontHandle font, Work&& work) {
    SelectionWalk walk(font);
    for (uint16_t code = 0; walk.next(code);) {
        // The foreground comes first, then the same code with kBackgroundBit set. The cast is
        // needed because | yields an int, while the braced list must hold one type.
        for (const uint16_t plane : {code, static_cast<uint16_t>(code | kBackgroundBit)}) {
            const HeldChar ch(font, plane);
            if (ch) work(ch.get());
        }
        // Escape is looked at after both planes are done, so it cannot leave a code with its
        // foreground changed and its background not. Codes already handled keep their changes.
        if (PollKeyboardForCancel()) return;
    }
}

bool SingleSelection(FontHandle font) {
    return HasSelection(font) && font->selFirst == font->selLast;
}

/// The character handed to the Width and Scale dialogs: the selected one when it is alone.
CharHandle DialogChar(FontHandle font) {
    // A non-empty result is held for the caller, who must give it back with ReleaseChar. It is
    // empty when several codes or none are selected, and for a single code whose slot holds no
    // character.
    return SingleSelection(font) ? GetCharByCode(font, font->selFirst) : CharHandle{};
}

void SetWidthOfSelection(FontHandle font) {
    const CharHandle shown = DialogChar(font);
    std::optional<WidthChange> change;
    try {
        change = WidthDialog(font, shown);
    } catch (...) {
        // The handle releases nothing by itself, so a failure in the dialog has to give the
        // character back here before it travels on.
        if (shown) ReleaseChar(font, shown);
        throw;
    }
    // Given back before the walk, which fetches the character again for itself.
    if (shown) ReleaseChar(font, shown);
    if (!change) return;
    const WaitCursor wait;
    ForEachSelectedPlane(font, [&](CharHandle ch) {
        ApplyWidthChange(ch, change->value, change->mode);
        ApplyCharChange(ch, kWidthChange);
    });
}

/// The advance width scaled by the matrix's horizontal factor, within the font's limits.
int16_t ScaledWidth(FontHandle font, int16_t width, const AffineMatrix& m) {
    const WidthLimits limits = GetWidthLimits(font);
    // A float matrix scales in floating point; the fixed form rounds as FixedMulInt does.
    const int32_t scaled = m.IsFloat()
                               ? static_cast<int32_t>(width * GetMatrixElement(m, MatrixElement::A))
                               : FixedMulInt(m.FixedAt(MatrixElement::A), width);
    // Clamped as a 32-bit number before it is narrowed: a width of 20000 at factor 2 is 40000,
    // which int16_t would turn into -25536.
    return static_cast<int16_t>(std::clamp(scaled, limits.minimum, limits.maximum));
}

// One dialog gives one matrix, which is then applied to both planes of the selected codes. Set
// width goes its own way because its dialog answers with a value and a mode instead of a matrix.
void TransformSelection(FontHandle font, CommandId command) {
    if (command == CommandId::SetWidth) {
        SetWidthOfSelection(font);
        return;
    }
    // Just the Scale dialog is given a character; for the other commands the handle stays empty
    // and there is nothing to release.
    const CharHandle shown = command == CommandId::Scale ? DialogChar(font) : CharHandle{};
    std::optional<TransformChoice> choice;
    try {
        const TransformContext context{.hasSelection = false, .plane = shown};
        switch (command) {
            case CommandId::Scale:
                choice = ScaleDialog(context);
                break;
            case CommandId::Rotate:
                choice = RotateDialog(context);
                break;
            case CommandId::Skew:
                choice = SkewDialog(context);
                break;
            case CommandId::Flip:
                choice = FlipDialog(context);
                break;
            case CommandId::Move:
                choice = MovePointsDialog(context);
                break;
            default:
                break;
        }
    } catch (...) {
        if (shown) ReleaseChar(font, shown);
        throw;
    }
    if (shown) ReleaseChar(font, shown);
    if (!choice) return;
    const WaitCursor wait;
    const uint16_t flags = command == CommandId::Move ? kOutlineChange : kTransformChange;
    // Parts of other selected characters move with those characters.
    const TransformScope scope{.all = true, .skipModifiedReferences = false, .scaleParts = false};
    ForEachSelectedPlane(font, [&](CharHandle ch) {
        TransformCharElements(ch, choice->matrix, scope);
        // Scale is the one command here that sets the advance width itself. Each plane starts from
        // its own width, and the new one is in place before the change is announced.
        if (command == CommandId::Scale) ch->width = ScaledWidth(font, ch->width, choice->matrix);
        ApplyCharChange(ch, flags);
    });
}

void TraceSelectionCommand(FontHandle font) {
    if (TraceToolDialog()) TraceSelection(font);
}

// The dialog works on a copy of the font's stroke width. Cancel leaves the font as it was; either
// pen stores the width, so a normal width altered in the dialog is kept even when the calligraphic
// pen is chosen.
void ExpandStrokeCommand(FontHandle font) {
    int16_t normalWidth = font->strokeWidth;
    const PenChoice choice = ExpandStrokeDialog(normalWidth);
    if (choice == PenChoice::Cancelled) return;
    font->strokeWidth = normalWidth;
    const Preferences& prefs = Prefs();
    // The calligraphic pen takes its width and angle from the preferences, read after the dialog
    // has closed. ExpandStrokeSelection does nothing for a pen of width 0.
    const StrokePen pen = choice == PenChoice::Calligraphic
                              ? StrokePen{.calligraphic = true,
                                          .width = static_cast<int16_t>(prefs.caliPenWid),
                                          .angle = Fixed::FromRaw(prefs.caliPenAngle)}
                              : StrokePen{.width = normalWidth};
    ExpandStrokeSelection(font, pen);
}

void ChangeWeightCommand(FontHandle font) {
    Fixed amount = Fixed::FromRaw(Prefs().offsetBy);
    const ExpandFlags flags = ChangeWeightDialog(amount);
    // Stored before the flags are tested, so the amount the dialog leaves behind is remembered
    // even when no flags come back and no weight is changed.
    Prefs().offsetBy = amount.raw();
    if (flags.empty()) return;
    ChangeWeightSelection(font, flags, amount);
}

bool HasBothMasters(FontHandle font) { return font->masters[0] && font->masters[1]; }

void InterpolateCommand(FontHandle font) {
    // Tested before the dialog, so that it does not ask for settings that could not be used.
    // InterpolateSelection tests the masters again for itself.
    if (!HasBothMasters(font)) return;
    if (InterpolateDialog() != InterpolateChoice::Ok) return;
    InterpolateSelection(font, CurrentInterpolationSettings());
}

// Works on the first code of the selection, however many are selected. An empty slot is given a
// character first, so that the dialog has one to show, and nothing here removes it afterwards.
void ShowSelectionCharInfo(FontHandle font) {
    try {
        const uint16_t code = font->selFirst;
        CharHandle ch = GetCharByCode(font, code);
        if (!ch) {
            NewChar(font, code);
            ch = GetCharByCode(font, code);
        }
        try {
            CharInfoDialog(font, ch);
        } catch (...) {
            ReleaseChar(font, ch);
            throw;
        }
        ReleaseChar(font, ch);
    } catch (...) {
        // A silent failure goes on unchanged; any other is replaced by the message that the
        // character cannot be opened.
        if (CurrentFailure().code() == Message::Silent) throw;
        Failure(Message::CannotOpenCharacter);
    }
}

void GetPartOfSelection(FontHandle font) {
    const WaitCursor wait;
    // Takes the first selected code alone. Without a block there is nothing to copy and the
    // command ends without a message; a block that cannot be put on the clipboard is a failure.
    const std::optional<std::vector<uint8_t>> block = MakePartClipboardBlock(font, font->selFirst);
    if (block && !PutCharBlockOnClipboard(*block)) Failure(Message::CannotCopyCharacter);
}

void ImportEps(FontWindow& window, const std::optional<std::filesystem::path>& path) {
    const FontHandle font = window.fontHandle();
    // Artwork goes into the first selected character: without a selection there is none.
    if (!HasSelection(font) || !FontWindowCommandHooks().importEps) return;
    if (!FontWindowCommandHooks().importEps(font, font->selFirst, path)) return;
    // Looked up after the import, so a character that the hook has made in an empty slot is found
    // too.
    const HeldChar ch(font, font->selFirst);
    if (ch) ApplyCharChange(ch.get(), kOutlineChange);
}

void OpenForSelection(FontHandle font,
                      const std::function<void(FontHandle font, uint16_t code)>& open) {
    if (!open) return;
    SelectionWalk walk(font);
    for (uint16_t code = 0; walk.next(code);) {
        // Escape ends the walk, as it ends every other walk of the selection: the window of
        // the code at which it is seen is not opened, nor are those after it.
        if (PollKeyboardForCancel()) return;
        open(font, code);
    }
}

// Follows the chain of strike records by their next handles until an empty one. Records whose
// pixelSize is 0 or less do not count, so a chain of those alone answers false.
bool HasBitmapStrike(FontHandle font) {
    for (MemHandle at = font->strikes; at; at = StrikeNodeHandle(at)->next)
        if (StrikeNodeHandle(at)->pixelSize > 0) return true;
    return false;
}

}  // namespace

// A menu pair with no command, or a command without a case here, is ignored. Many cases test the
// selection or their hook again, so they do nothing without it even if the menu item was not
// disabled.
void FontWindow::runCommand(MenuCommand pair) {
    const std::optional<CommandId> id = MenuItemToCommand(pair);
    if (!id) return;
    const FontHandle font = fontHandle();
    const bool selected = HasSelection(font);
    const CommandHooks& hooks = FontWindowCommandHooks();
    switch (*id) {
        case CommandId::OpenOutlineChar:
            OpenForSelection(font, OtherWindows().outline);
            return;
        case CommandId::OpenBitmapChar:
            OpenForSelection(font, OtherWindows().bitmap);
            return;
        case CommandId::OpenMetrics:
            if (selected && OtherWindows().metrics) OtherWindows().metrics(font, font->selFirst);
            return;
        case CommandId::Save:
            save();
            return;
        case CommandId::SaveAs:
            saveAs();
            return;
        case CommandId::Revert:
            revert();
            return;
        case CommandId::GenerateFonts:
            GenerateFontsDialog(font);
            return;
        case CommandId::Print:
            PrintCommand(font, {});
            return;
        // The braces end the wait cursor with the command. Without them the case labels below
        // would jump past its initialisation, which C++ does not allow.
        case CommandId::Cut: {
            const WaitCursor wait;
            CutSelection(font);
            return;
        }
        case CommandId::Copy: {
            const WaitCursor wait;
            CopySelection(font);
            return;
        }
        case CommandId::Paste: {
            const WaitCursor wait;
            PasteIntoSelection(font);
            return;
        }
        case CommandId::Delete: {
            const WaitCursor wait;
            DeleteSelection(font);
            return;
        }
        case CommandId::SelectAll:
            SetAllSelected(font, true);
            return;
        case CommandId::GetPart:
            if (selected) GetPartOfSelection(font);
            return;
        case CommandId::FontAttributes:
            DoFontAttributes(font);
            return;
        case CommandId::CharInfo:
            if (selected) ShowSelectionCharInfo(font);
            return;
        case CommandId::ClearKerningPairs:
            ClearAllKernPairs(font);
            return;
        case CommandId::NextChar:
            // Handled as a press of the right arrow key, so the menu and the keyboard move through
            // the characters by the same code.
            keyDown({.key = Key::Right});
            return;
        case CommandId::PreviousChar:
            keyDown({.key = Key::Left});
            return;
        case CommandId::TraceBackground:
            if (selected) TraceSelectionCommand(font);
            return;
        case CommandId::CorrectPathDirection:
            // Alt held as the command starts reverses every path afterwards.
            if (selected) CorrectSelectionDirection(font, IsKeyHeld(Key::Alt));
            return;
        case CommandId::RemoveOverlap:
            if (selected) RemoveOverlapSelection(font);
            return;
        case CommandId::ExpandStroke:
            if (selected) ExpandStrokeCommand(font);
            return;
        case CommandId::ChangeWeight:
            if (selected) ChangeWeightCommand(font);
            return;
        case CommandId::InterpolateSetup:
            InterpolateSetupDialog(font);
            return;
        case CommandId::Interpolate:
            if (selected) InterpolateCommand(font);
            return;
        case CommandId::SetWidth:
        case CommandId::Scale:
        case CommandId::Rotate:
        case CommandId::Skew:
        case CommandId::Move:
        case CommandId::Flip:
            if (selected) TransformSelection(font, *id);
            return;
        case CommandId::DecomposeComposite:
            if (selected) DecomposeSelection(font);
            return;
        case CommandId::HintingSetup:
            // The dialog marks the font itself when it changes the hints; Cancel marks here.
            if (hooks.hintingSetup && !hooks.hintingSetup(font))
                MarkFontChanged(font, FontChangeReason::Hints);
            return;
        case CommandId::ImportKerning:
            ImportKerningCommand(font);
            return;
        case CommandId::ImportEps:
            ImportEps(*this, std::nullopt);
            return;
        default:
            return;
    }
}

// Works out what can be chosen from the state of the font, the clipboard, the hooks and the
// openers at this moment. A command added to runCommand needs its condition here as well.
void FontWindow::enableMenus(MenuState& state) {
    const FontHandle font = fontHandle();
    const bool selected = HasSelection(font);
    const CommandHooks& hooks = FontWindowCommandHooks();
    for (const CommandId id :
         {CommandId::SaveAs, CommandId::SelectAll, CommandId::FontAttributes,
          CommandId::ClearKerningPairs, CommandId::ImportKerning, CommandId::InterpolateSetup})
        state.enable(id);
    state.enableWindowCommands();
    state.enable(CommandId::Save, IsFontModified(font));
    const bool titled = !IsUntitledFont(font);
    state.enable(CommandId::Revert, titled);
    state.enable(CommandId::GenerateFonts, titled);
    state.enable(CommandId::Print);
    for (const CommandId id :
         {CommandId::Cut, CommandId::Copy, CommandId::Delete, CommandId::GetPart,
          CommandId::CharInfo, CommandId::CorrectPathDirection, CommandId::SetWidth,
          CommandId::Scale, CommandId::Rotate, CommandId::Skew, CommandId::Move, CommandId::Flip,
          CommandId::DecomposeComposite, CommandId::TraceBackground, CommandId::RemoveOverlap,
          CommandId::ExpandStroke, CommandId::ChangeWeight})
        state.enable(id, selected);
    // Depends on the masters alone; without a selection runCommand does nothing for it.
    state.enable(CommandId::Interpolate, HasBothMasters(font));
    state.enable(CommandId::OpenOutlineChar, selected && OtherWindows().outline != nullptr);
    state.enable(CommandId::OpenMetrics, selected && OtherWindows().metrics != nullptr);
    state.enable(CommandId::OpenBitmapChar,
                 selected && HasBitmapStrike(font) && OtherWindows().bitmap != nullptr);
    // Each direction looks at its own end of the selected range. With 256 slots the last code is
    // 255, so the next character can be asked for up to a selLast of 254.
    state.enable(CommandId::PreviousChar, selected && font->selFirst > 0);
    state.enable(CommandId::NextChar, selected && font->selLast < font->slotCount - 1);
    state.enable(CommandId::Paste, ClipboardHasCharBlock());
    state.enable(CommandId::HintingSetup, hooks.hintingSetup != nullptr);
    state.enable(CommandId::ImportEps, selected && hooks.importEps != nullptr);
}

// The answer tells whether the file was taken. It is false for other kinds and when no import hook
// is set; otherwise it is true, even when nothing is selected and ImportEps therefore leaves the
// font alone.
bool FontWindow::dropFile(DropFileKind kind, const std::filesystem::path& path) {
    if (kind != DropFileKind::Eps && kind != DropFileKind::Illustrator) return false;
    if (!FontWindowCommandHooks().importEps) return false;
    ImportEps(*this, path);
    return true;
}

}  // namespace vm
