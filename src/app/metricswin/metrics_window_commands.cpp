// The metrics window's commands and what it enables when a menu opens: saving, undo of the
// selected character, stepping through characters and kerning pairs, the display of guides and
// the transforms of the Special menu.
// The record headers and the drawing layer both name a FillRule; this header sees the records
// through the geometry's names, so it comes before either.
#include "fontdb/geometry/db_records.h"

#include <algorithm>
#include <cmath>

#include "app/font_attributes_dialog.h"
#include "app/metricswin/metrics_window.h"
#include "docwin/documents.h"
#include "docwin/undo_menu_text.h"
#include "fontdb/character.h"
#include "fontdb/geometry/char_transform.h"
#include "fontdb/kerning.h"
#include "fontdb/undo.h"
#include "foundation/app_cursor.h"
#include "foundation/dialog/dialog_engine.h"
#include "foundation/dialog/dialog_fields.h"
#include "foundation/fixed.h"
#include "foundation/matrix.h"
#include "foundation/wait_cursor.h"
#include "import/kerning/kerning_import.h"
#include "outlinewin/transform_dialogs.h"
#include "output/proof/print_sample.h"
#include "resources/dialog_templates.h"
#include "resources/resources.h"

namespace vm {
namespace {

// Change bits handed to announceChar(), which passes them on with the announcement.
// kTransformChange already contains the bit of kOutlineChange.
constexpr uint16_t kOutlineChange = 0x0001;
constexpr uint16_t kWidthChange = 0x0002;
constexpr uint16_t kTransformChange = 0x00C1;

/// Kerning pairs are looked for among the codes of one byte.
constexpr int32_t kLastKernCode = 255;
// Codes 0 to 255, so the search in stepKernPair() covers 256 × 256 pairs at most.
constexpr int32_t kKernCodes = kLastKernCode + 1;

// Positions of the two menu texts in the PointSizeItems string list. They have to follow that list
// if its items are renumbered.
enum class KernPairText : int { Next = 3, Previous = 4 };

// The fallback is used when the list has no such string, so a menu item never ends up without a
// text.
std::string Text(StringListId list, int item, const char* fallback) {
    return GetIndexedString(list, item).value_or(fallback);
}

/// The advance width scaled by the matrix's horizontal factor, within the font's limits.
int16_t ScaledWidth(FontHandle font, int16_t width, const AffineMatrix& m) {
    // A width of 500 with a factor of 1.2 becomes 600. The clamp works on the double, before the
    // narrowing to 16 bits, so a large factor ends at the font's maximum instead of wrapping
    // round.
    const WidthLimits limits = GetWidthLimits(font);
    const double factor = GetMatrixElement(m, MatrixElement::A);
    const double scaled = std::round(width * factor);
    return static_cast<int16_t>(std::clamp<double>(scaled, limits.minimum, limits.maximum));
}

}  // namespace

// --- Commands ---------------------------------------------------------------------------------

void MetricsWindow::runCommand(MenuCommand pair) {
    SetAppCursor(CursorShape::Arrow);
    const std::optional<CommandId> id = MenuItemToCommand(pair);
    // A menu item that maps to no command ends here; a command this window does not handle ends at
    // the default case below.
    if (!id) return;
    const FontHandle font = fontHandle();
    switch (*id) {
        case CommandId::Save:
            SaveFontFromWindow(font.raw());
            return;
        case CommandId::Print:
            PrintCommand(font, {});
            return;
        case CommandId::Undo:
        case CommandId::Redo:
            undo(*id == CommandId::Redo);
            return;
        case CommandId::FontAttributes:
            DoFontAttributes(font);
            return;
        case CommandId::ClearKerningPairs:
            ClearAllKernPairs(font);
            return;
        case CommandId::DisplayControl:
            displayControl();
            return;
        case CommandId::NextChar:
            stepChar(1);
            return;
        case CommandId::PreviousChar:
            stepChar(-1);
            return;
        case CommandId::NextKernPair:
            stepKernPair(true);
            return;
        case CommandId::PreviousKernPair:
            stepKernPair(false);
            return;
        case CommandId::SetWidth:
        case CommandId::Scale:
        case CommandId::Rotate:
        case CommandId::Skew:
        case CommandId::Move:
        case CommandId::Flip:
            special(*id);
            return;
        case CommandId::ImportKerning:
            ImportKerningCommand(font);
            return;
        default:
            return;
    }
}

// Items that depend on the selected character are decided from its handle alone, so the menu
// agrees with undo() and special(), which return early without one.
void MetricsWindow::enableMenus(MenuState& state) {
    const FontHandle font = fontHandle();
    for (const CommandId id :
         {CommandId::ImportKerning, CommandId::FontAttributes, CommandId::ClearKerningPairs,
          CommandId::DisplayControl, CommandId::NextChar, CommandId::PreviousChar})
        state.enable(id);
    state.enableWindowCommands();
    state.enable(CommandId::Print);
    state.enable(CommandId::Save, font->flags.has(FontFlag::Modified));
    // The selection can lie past the last visible slot, for example slot 5 with four slots
    // visible. It then counts as no character, and Undo, Redo and the transforms are not offered.
    const bool shown = selected_ < visible_;
    const MemHandle character = shown ? slots_[size_t(selected_)].character : MemHandle{};
    const UndoOps ops = character ? GetCharUndoOps(CharHandle(character)) : UndoOps{};
    state.enable(CommandId::Undo, ops.undo != UndoKind::None);
    state.enable(CommandId::Redo, ops.redo != UndoKind::None);
    state.setText(CommandId::Undo, UndoMenuText(ops.undo, false));
    state.setText(CommandId::Redo, UndoMenuText(ops.redo, true));
    if (character) {
        for (const CommandId id : {CommandId::SetWidth, CommandId::Scale, CommandId::Rotate,
                                   CommandId::Skew, CommandId::Move, CommandId::Flip})
            state.enable(id);
    }
    // The pair found is shown in the selected slot and the one after it.
    const bool pairRoom = character && selected_ + 1 < visible_;
    // This counts the pairs of the whole table, while the search looks only at codes 0 to 255, so
    // an enabled item can still lead to a search that finds nothing.
    const bool anyPair = KernPairCount(font->kernTable) > 0;
    state.enable(CommandId::NextKernPair, pairRoom && anyPair);
    state.enable(CommandId::PreviousKernPair, pairRoom && anyPair);
    state.setText(CommandId::NextKernPair, Text(StringListId::PointSizeItems,
                                                int(KernPairText::Next), "Next kern pair\t^7"));
    state.setText(
        CommandId::PreviousKernPair,
        Text(StringListId::PointSizeItems, int(KernPairText::Previous), "Prev kern pair\t^6"));
}

// Undo and redo act on the selected slot's character only. The flags that come back say what
// changed; zero means nothing did, and then nothing is announced. No image shift is given, because
// the restored outline may differ by more than a sideways move.
void MetricsWindow::undo(bool redo) {
    if (selected_ >= visible_) return;
    const MemHandle character = slots_[size_t(selected_)].character;
    if (!character) return;
    const CharHandle ch(character);
    const uint16_t flags = redo ? RedoCharCmd(ch) : UndoCharCmd(ch);
    if (flags == 0) return;
    announceChar(selected_, flags, std::nullopt);
}

// Steps go round the font's whole code range: with 256 slots, Next from 255 gives 0 and Previous
// from 0 gives 255. An empty slot has code -1, so Next gives 0 and Previous gives the last code.
void MetricsWindow::stepChar(int32_t step) {
    if (selected_ >= visible_) return;
    const int32_t slots = fontHandle()->slotCount;
    if (slots <= 0) return;
    const int32_t code = slots_[size_t(selected_)].code + step;
    setSlotChar(selected_, code >= slots ? 0 : code < 0 ? slots - 1 : code);
}

// The search runs like a two-digit counter in base 256: the right code moves by one each time, and
// the left code moves by one whenever the right one goes round. The first pair with a kern that is
// not zero is put into the two slots.
void MetricsWindow::stepKernPair(bool forward) {
    // The pair goes into the selected slot and the one after it; without a visible slot after
    // the selected one there is nowhere to show it.
    if (selected_ + 1 >= visible_) return;
    const FontHandle font = fontHandle();
    const int32_t step = forward ? 1 : -1;
    // The remainder of a negative number is negative in C++, so 256 is added before the second
    // remainder: -1 becomes 255 and 256 becomes 0.
    const auto wrap = [](int32_t code) { return (code % kKernCodes + kKernCodes) % kKernCodes; };
    // An empty slot (-1) starts at 0 and a code above 255 starts at 255. The start must lie inside
    // the searched range, or the test for having come full circle could never match it.
    int32_t left = std::clamp(slots_[size_t(selected_)].code, 0, kLastKernCode);
    // The search starts one code past the next slot's (an empty slot counts as -1, so Next
    // starts at 0); past either end of one byte it goes round to the other end.
    int32_t right = slots_[size_t(selected_) + 1].code + step;
    if (right < 0 || right > kLastKernCode) right = forward ? 0 : kLastKernCode;
    const int32_t startLeft = left;
    const int32_t startRight = right;
    const WaitCursor wait;
    // Sets the flag for a scope and puts back its earlier value at the end, also when a call
    // inside throws. Without that the window would stay unpainted.
    struct HeldPaint {
        explicit HeldPaint(bool& flag) : held(flag), was(std::exchange(flag, true)) {}
        ~HeldPaint() { held = was; }
        HeldPaint(const HeldPaint&) = delete;
        HeldPaint& operator=(const HeldPaint&) = delete;
        bool& held;
        bool was;
    };
    {
        const HeldPaint held(paintHeld_);
        // Every pair of one-byte codes is visited at most once, so the search always ends.
        for (int32_t visited = 0; visited < kKernCodes * kKernCodes; ++visited) {
            // A kern of zero counts as no pair.
            if (LookupKernPair(font->kernTable, static_cast<uint16_t>(left),
                               static_cast<uint16_t>(right)) != 0) {
                // The left slot normally shows this code already. It differs when the starting
                // code was clamped and the pair was found before the left code moved.
                if (slots_[size_t(selected_)].code != left) setSlotChar(selected_, left);
                setSlotChar(selected_ + 1, right);
                break;
            }
            // Going forward, (65, 255) is followed by (66, 0); going back, (0, 0) is followed by
            // (255, 255).
            right += step;
            if (right < 0 || right > kLastKernCode) {
                right = wrap(right);
                left = wrap(left + step);
                setSlotChar(selected_, left);
            }
            // Back at the start with nothing found: the left slot has come round to its starting
            // code, and the slot after it was not touched.
            if (left == startLeft && right == startRight) break;
        }
    }
    // The hold ended with the block above, so this call paints, once for the whole search.
    repaint();
}

void MetricsWindow::displayControl() {
    const DialogItemsScope table;
    AddDialogItem(kMetricsDisplayGuideline, DialogItemKind::CheckBox,
                  DialogItemFlag::HasInitialValue,
                  static_cast<int16_t>(CheckBoxValue(showGuides_)));
    if (!RunDialog(kMetricsDisplayDialog)) return;
    const bool show = GetDialogItemValue(kMetricsDisplayGuideline) != 0;
    // An unchanged setting needs no repaint.
    if (show == showGuides_) return;
    showGuides_ = show;
    repaint();
}

// The dialog comes first, so cancelling leaves the character and its undo state untouched. After
// that the order matters: save the undo state, change the character, then announce it.
void MetricsWindow::special(CommandId command) {
    if (selected_ >= visible_) return;
    const MemHandle character = slots_[size_t(selected_)].character;
    if (!character) return;
    const FontHandle font = fontHandle();
    const CharHandle ch(character);
    if (command == CommandId::SetWidth) {
        const std::optional<WidthChange> change = WidthDialog(font, ch);
        if (!change) return;
        // Undo has to be saved before the change; afterwards it would record the new width.
        SaveCharUndo(ch, UndoKind::SetWidth);
        ApplyWidthChange(ch, change->value, change->mode);
        announceChar(selected_, kWidthChange, std::nullopt);
        return;
    }
    // This window has no selection of points, so the dialogs are told so and the transform below
    // is applied to all elements of the character.
    const TransformContext context{.hasSelection = false, .plane = ch};
    std::optional<TransformChoice> choice;
    UndoKind kind = UndoKind::None;
    switch (command) {
        case CommandId::Scale:
            choice = ScaleDialog(context);
            kind = UndoKind::Scale;
            break;
        case CommandId::Rotate:
            choice = RotateDialog(context);
            kind = UndoKind::Rotate;
            break;
        case CommandId::Skew:
            choice = SkewDialog(context);
            kind = UndoKind::Skew;
            break;
        case CommandId::Move:
            choice = MovePointsDialog(context);
            kind = UndoKind::Move;
            break;
        case CommandId::Flip:
            choice = FlipDialog(context);
            kind = UndoKind::Flip;
            break;
        default:
            return;
    }
    if (!choice) return;
    const WaitCursor wait;
    SaveCharUndo(ch, kind);
    TransformCharElements(ch, choice->matrix, {.all = true});
    // Only Scale takes the advance width along with the outline; the other transforms leave it as
    // it is.
    if (command == CommandId::Scale) ch->width = ScaledWidth(font, ch->width, choice->matrix);
    // A move is announced as a plain outline change, the other transforms with the wider set of
    // bits. No kept image is asked for in either case.
    announceChar(selected_, command == CommandId::Move ? kOutlineChange : kTransformChange,
                 std::nullopt);
}

}  // namespace vm
