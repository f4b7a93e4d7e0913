// The outline window's menu commands and what its menus enable, rename and check.
#include <string>

#include "docwin/char_clipboard.h"
#include "docwin/documents.h"
#include "docwin/undo_menu_text.h"
#include "fontdb/character.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/geometry/path_direction.h"
#include "fontdb/kerning.h"
#include "fontdb/parts.h"
#include "fontdb/strike_list.h"
#include "foundation/failure.h"
#include "foundation/preferences.h"
#include "import/eps/eps_import.h"
#include "outline/interpolate_dialog.h"
#include "outlinewin/display_control.h"
#include "outlinewin/edit/blend_command.h"
#include "outlinewin/edit/clipboard_commands.h"
#include "outlinewin/edit/edit_commands.h"
#include "outlinewin/edit/element_order.h"
#include "outlinewin/edit/get_info_command.h"
#include "outlinewin/edit/navigation_commands.h"
#include "outlinewin/edit/outline_commands.h"
#include "outlinewin/edit/path_commands.h"
#include "outlinewin/edit/point_commands.h"
#include "outlinewin/edit/transform_commands.h"
#include "outlinewin/outline_selection.h"
#include "outlinewin/outline_view.h"
#include "outlinewin/outline_window.h"
#include "outlinewin/template_import.h"
#include "platform/clipboard.h"
#include "platform/key_state.h"

namespace vm {
namespace {

/// Next char stays enabled below this code, beyond the font's slots too: the font grows.
constexpr uint16_t kLastNextCharCode = 4096;

// Stops at the first list node whose pixelSize is above 0. An empty list, or one whose nodes all
// have size 0 or less, gives false, and enableMenus then leaves OpenBitmapChar alone.
bool HasSizedStrike(FontHandle font) {
    for (MemHandle node = font->strikes; node; node = Handle<StrikeNode>(node)->next)
        if (Handle<StrikeNode>(node)->pixelSize > 0) return true;
    return false;
}

}  // namespace

// Sets the editing items from the window's active plane, current element and selection. Items such
// as Cut or TraceBackground are only ever enabled here: when their condition fails, they keep the
// state the MenuState came with. enableMenus calls this for every plane except the hints.
void UpdateEditMenuState(OutlineWindow& window, MenuState& state) {
    const CharHandle plane = window.activePlane;
    // With no active plane a default UndoOps stands in, so the texts and enabled states of Undo
    // and Redo can be set below without another test for the plane.
    const UndoOps ops = plane ? GetCharUndoOps(plane) : UndoOps{};
    state.setText(CommandId::Undo, UndoMenuText(ops.undo, false));
    state.setText(CommandId::Redo, UndoMenuText(ops.redo, true));
    // DocClipboard can return null, so the pointer is tested before hasImage is asked. Either kind
    // of content enables Paste; runEditCommand later prefers the character block when both are
    // there.
    const Clipboard* clipboard = DocClipboard();
    state.enable(CommandId::Paste,
                 ClipboardHasCharBlock() || (clipboard != nullptr && clipboard->hasImage()));
    if (window.background && CountImageElements(window.background) > 0)
        state.enable(CommandId::TraceBackground);
    state.enable(CommandId::SelectAll);
    state.enable(CommandId::GetPart);
    state.enable(CommandId::FontAttributes, static_cast<bool>(OutlineJoins().fontAttributes));
    state.enable(CommandId::ClearKerningPairs);
    const bool current = static_cast<bool>(window.currentElement);
    // Copy and CharInfo need only a plane, not a current element. CharInfo also needs its join to
    // be set, because the command does nothing without it.
    if (plane) {
        state.enable(CommandId::Copy);
        state.enable(CommandId::CharInfo, static_cast<bool>(OutlineJoins().charInfo));
    }
    if (current) {
        for (const CommandId id :
             {CommandId::Cut, CommandId::Delete, CommandId::Duplicate, CommandId::Clockwise,
              CommandId::Counterclockwise, CommandId::BringToFront, CommandId::SendToBack,
              CommandId::BringForward, CommandId::SendBackward})
            state.enable(id);
    }
    state.enable(CommandId::Undo, ops.undo != UndoKind::None);
    state.enable(CommandId::Redo, ops.redo != UndoKind::None);
    if (window.foreground) state.enable(CommandId::CorrectPathDirection);
    if (window.background && CountImageElements(window.background) > 0)
        state.enable(CommandId::TraceBackground);
    state.enable(CommandId::SetBasepoint);
    state.enable(CommandId::ShowPoints);
    state.setChecked(CommandId::ShowPoints, window.viewFlags.has(ViewFlag::PointMarkers));
    // Both direction marks start clear and are passed to setChecked whatever happens, so an old
    // mark is always removed. One is set only if the current element is a closed path, the plane
    // has a selection and exactly one element is flagged as selected. With two selected elements,
    // or a direction that is neither of the two, both stay clear.
    bool clockwise = false;
    bool counter = false;
    if (window.currentElement && plane && CountSelectedItems(plane) > 0 &&
        GetElementKind(window.currentElement) == ElementKind::ClosedPath) {
        uint16_t selectedElements = 0;
        for (uint16_t e = 0; e < plane->elementCount; ++e)
            if (GetElementFlags(CharElement(plane, e)).has(ElementFlag::Selected))
                ++selectedElements;
        if (selectedElements == 1) {
            const PathDirection direction = IsPathClockwise(window.currentElement);
            clockwise = direction == PathDirection::Clockwise;
            counter = direction == PathDirection::CounterClockwise;
        }
    }
    state.setChecked(CommandId::Clockwise, clockwise);
    state.setChecked(CommandId::Counterclockwise, counter);

    // False for a picture or part as well as for no element. The point items below are passed this
    // value outright, so unlike Cut and its group they are also switched off here.
    const bool path = current && IsPathElement(window.currentElement);
    for (const CommandId id : {CommandId::TangentPoint, CommandId::CornerPoint,
                               CommandId::CurvePoint, CommandId::MergePoint})
        state.enable(id, path);
    // Needs exactly one selected item. With no current element or no plane the item is not touched
    // at all.
    if (current && plane) state.enable(CommandId::Location, CountSelectedItems(plane) == 1);
    PointType type{};
    // The order of the tests matters: path being true proves that currentElement is set, and only
    // then is its point count read. The range test on currentPoint has to come before PathPoints
    // is indexed with it.
    const bool onePoint = path && plane && CountSelectedPathPoints(plane) == 1 &&
                          window.currentPoint >= 0 &&
                          window.currentPoint < PathPointCount(window.currentElement);
    if (onePoint) type = PathPoints(window.currentElement)[window.currentPoint].type;
    // type holds a mere default value when onePoint is false, so each mark tests onePoint first.
    // Without that, the default could show up as a checked point type.
    state.setChecked(CommandId::TangentPoint, onePoint && type == PointType::Tangent);
    state.setChecked(CommandId::CornerPoint, onePoint && type == PointType::Corner);
    state.setChecked(CommandId::CurvePoint, onePoint && type == PointType::Curve);
}

// On the hints plane only the zoom items, the previous and next character and the window commands
// are set. File, editing, transform and snapping items are all left out there.
void OutlineWindow::enableMenus(MenuState& state) {
    const FontHandle font = fontHandle();
    const bool hints = drawingPlane == DrawingPlane::Hints;
    if (!hints) {
        if (OutlineJoins().print) state.enable(CommandId::Print);
        if (OutlineJoins().importKerning) state.enable(CommandId::ImportKerning);
        state.enable(CommandId::ImportEps);
        state.enable(CommandId::ImportBmp);
        if (IsFontModified(font)) state.enable(CommandId::Save);
        // Next char can lead past the font's slots, so the code is compared with slotCount first.
        // In a font of 256 slots, code 255 can open its metrics and code 256 cannot.
        if (foreground && foreground->code < font->slotCount) {
            if (OutlineJoins().openMetrics) state.enable(CommandId::OpenMetrics);
            if (OutlineJoins().openBitmap && HasSizedStrike(font))
                state.enable(CommandId::OpenBitmapChar);
        }
        UpdateEditMenuState(*this, state);
    }
    state.enable(CommandId::Fit);
    if (!hints) state.enable(CommandId::DisplayControl);
    // The scale is turned into a single fixed-point number so that it can be compared with the
    // limits. Both tests are strict: a scale exactly at a limit already disables the item that
    // would go beyond it.
    const int32_t s = ScaleFixed(view.scale);
    state.enable(CommandId::Enlarge, s < kMaxScaleTestFixed);
    state.enable(CommandId::Reduce, s > kMinScaleFixed);
    if (foreground) {
        // At code 0 only the next item is on, and at kLastNextCharCode only the previous one.
        // Without a foreground character neither item is touched.
        state.enable(CommandId::PreviousChar, foreground->code > 0);
        state.enable(CommandId::NextChar, foreground->code < kLastNextCharCode);
    }
    if (!hints) {
        for (const CommandId id :
             {CommandId::SetWidth, CommandId::Scale, CommandId::Rotate, CommandId::Skew,
              CommandId::Move, CommandId::Flip, CommandId::RemoveOverlap, CommandId::ExpandStroke,
              CommandId::DecomposeComposite, CommandId::ChangeWeight, CommandId::InterpolateSetup})
            state.enable(id);
        // Interpolation needs the first two masters; one alone does not enable it. The setup item
        // above has no such condition, so the masters can be absent when it is chosen.
        if (font->masters[0] && font->masters[1]) state.enable(CommandId::Interpolate);
        state.enable(CommandId::SnapToGuides);
        state.enable(CommandId::Autosnap);
        state.setChecked(CommandId::SnapToGuides, Prefs().snapToGuides != 0);
        state.setChecked(CommandId::Autosnap, Prefs().snapToPoints != 0);
        if (OutlineJoins().hintingSetup) state.enable(CommandId::HintingSetup);
    }
    state.enableWindowCommands();
}

void OutlineWindow::redrawAroundPoint(MemHandle element, int16_t point, ChangeFlags flags) {
    RedrawAroundPoint(*this, element, point, flags);
}

// Runs one command on an EditTarget built from the window's planes, scale and canvas. The current
// element and point go through the local current, which is written back when the scope ends.
// Anything stored straight into the window's currentElement or currentPoint while the command runs
// is therefore overwritten.
void OutlineWindow::withEditTarget(const std::function<void(EditTarget&)>& command) {
    CurrentItem current{currentElement, currentPoint};
    EditTarget target{.font = fontHandle(),
                      .plane = activePlane,
                      .foreground = foreground,
                      .background = background,
                      .drawingPlane = drawingPlane,
                      .current = current,
                      .scale = view.scale,
                      .canvas = view.canvas,
                      .window = this};
    // Writes back in a destructor, so the window also gets the current item when the command
    // throws. It is declared after current and is thus destroyed before it, while the reference
    // still holds.
    struct CopyBack {
        OutlineWindow& window;
        CurrentItem& current;
        ~CopyBack() {
            window.currentElement = current.element;
            // Keeps the rule that a window without a current element has point -1, whatever point
            // number the command left behind.
            window.currentPoint = current.element ? current.point : -1;
        }
    } copyBack{*this, current};
    command(target);
}

// Runs the commands that work on a plane; without an active plane each of them is ignored. An id
// with no case here ends in the default and does nothing, since runCommand passes on whatever it
// does not handle itself.
void OutlineWindow::runEditCommand(CommandId id) {
    if (!activePlane) return;
    // Takes only plain functions of the form void(EditTarget&). Commands that need more arguments,
    // such as a point type or the Alt key, go to withEditTarget through a lambda.
    const auto edit = [&](void (*command)(EditTarget&)) { withEditTarget(command); };
    switch (id) {
        case CommandId::Undo:
            edit(UndoCmd);
            break;
        case CommandId::Redo:
            edit(RedoCmd);
            break;
        case CommandId::Cut:
            edit(CutCmd);
            break;
        case CommandId::Copy:
            withEditTarget([](EditTarget& t) { CopyCmd(t); });
            break;
        case CommandId::Paste:
            // A picture on the clipboard pastes as a template when no character is there.
            if (ClipboardHasCharBlock()) {
                edit(PasteCmd);
                // Pasted parts are hit tested by their bounds, which must be those of their source.
                RefreshCharPartBounds(fontHandle(), activePlane);
            } else {
                withEditTarget(
                    [&](EditTarget& t) { PasteClipboardTemplate(t, templatePlacement()); });
            }
            break;
        case CommandId::TraceBackground:
            edit(TraceBackgroundCmd);
            break;
        case CommandId::Delete:
            edit(DeleteCmd);
            break;
        case CommandId::Duplicate:
            edit(DuplicateCmd);
            break;
        case CommandId::SelectAll:
            edit(SelectAllCmd);
            invalidatePane();
            break;
        case CommandId::Clockwise:
        // One command serves both items: the comparison with Clockwise passes true for that id and
        // false for Counterclockwise.
        case CommandId::Counterclockwise:
            withEditTarget(
                [&](EditTarget& t) { SetPathDirectionCmd(t, id == CommandId::Clockwise); });
            break;
        // DrawCharElements draws from index 0 upwards, so the last element lies on top. Front
        // therefore means the end of the element list and back its start.
        case CommandId::BringToFront:
            edit(MoveSelectionToEnd);
            break;
        case CommandId::SendToBack:
            edit(MoveSelectionToStart);
            break;
        case CommandId::BringForward:
            edit(MoveSelectionTowardEnd);
            break;
        case CommandId::SendBackward:
            edit(MoveSelectionTowardStart);
            break;
        case CommandId::CorrectPathDirection:
            // The Alt key is read when the command runs, not when the menu was opened, and its
            // state is handed to the command.
            withEditTarget([](EditTarget& t) { CorrectDirectionCmd(t, HeldModifiers().alt); });
            break;
        case CommandId::Location:
            withEditTarget([](EditTarget& t) { GetInfoCmd(t, OutlineJoins().charInfo); });
            break;
        case CommandId::TangentPoint:
            withEditTarget([](EditTarget& t) { SetPointTypeCmd(t, PointType::Tangent); });
            break;
        case CommandId::CornerPoint:
            withEditTarget([](EditTarget& t) { SetPointTypeCmd(t, PointType::Corner); });
            break;
        case CommandId::CurvePoint:
            withEditTarget([](EditTarget& t) { SetPointTypeCmd(t, PointType::Curve); });
            break;
        case CommandId::MergePoint:
            edit(MergePointsCmd);
            break;
        case CommandId::SetBasepoint:
            edit(SetBasepointCmd);
            break;
        case CommandId::SetWidth:
        case CommandId::Scale:
        case CommandId::Rotate:
        case CommandId::Skew:
        case CommandId::Move:
        case CommandId::Flip: {
            // Pairs each of the six ids above with its transform. The ids are distinct, so the
            // loop runs one transform at most. A new transform needs both a case label and a row:
            // with the label alone the command would do nothing.
            static constexpr std::pair<CommandId, TransformKind> kTransforms[] = {
                {CommandId::SetWidth, TransformKind::SetWidth},
                {CommandId::Scale, TransformKind::Scale},
                {CommandId::Rotate, TransformKind::Rotate},
                {CommandId::Skew, TransformKind::Skew},
                {CommandId::Move, TransformKind::Move},
                {CommandId::Flip, TransformKind::Flip}};
            for (const auto& [command, kind] : kTransforms)
                if (command == id) withEditTarget([kind](EditTarget& t) { TransformCmd(t, kind); });
            break;
        }
        case CommandId::RemoveOverlap:
            edit(RemoveOverlapCmd);
            break;
        case CommandId::ExpandStroke:
            edit(ExpandStrokeCmd);
            break;
        case CommandId::DecomposeComposite:
            edit(DecomposeCmd);
            break;
        case CommandId::ChangeWeight:
            edit(ChangeWeightCmd);
            break;
        case CommandId::Interpolate:
            edit(BlendCharFromMasters);
            break;
        case CommandId::NextChar:
        case CommandId::PreviousChar: {
            // The command picks the code and calls back to switch. That happens inside
            // withEditTarget, so the current item is written back after switchChar has run; the
            // recheckCurrentItem at the end of runCommand comes after that write.
            const CharSwitcher switchTo = [this](uint16_t code) { switchChar(code); };
            withEditTarget([&](EditTarget& t) {
                if (id == CommandId::NextChar)
                    NextCharCmd(t, switchTo);
                else
                    PreviousCharCmd(t, switchTo);
            });
            break;
        }
        default:
            break;
    }
}

// Entry point for menu items and accelerators. Commands on the font, the view or the preferences
// are handled here, the rest go on to runEditCommand. A menu number that maps to no command is
// ignored.
void OutlineWindow::runCommand(MenuCommand command) {
    const std::optional<CommandId> id = MenuItemToCommand(command);
    // A command that an accelerator sends during a drag waits for no one: it is dropped, since
    // it would change the plane under the drag.
    if (!id || buttons.any()) return;
    const FontHandle font = fontHandle();
    // The current item is rechecked before the command reads it and again afterwards, because the
    // command may have removed or replaced elements. Painting comes last, once the item has been
    // settled.
    recheckCurrentItem();
    switch (*id) {
        case CommandId::OpenBitmapChar:
            // Only codes 0 to 255 are passed to the join. The join is tested again although the
            // menu did so, since an accelerator can send the command without the menu being
            // opened.
            if (foreground && foreground->code < 256 && OutlineJoins().openBitmap)
                OutlineJoins().openBitmap(font, foreground->code);
            break;
        case CommandId::OpenMetrics:
            // Without a foreground character the code passed is -1, which no character has.
            if (OutlineJoins().openMetrics)
                OutlineJoins().openMetrics(font, foreground ? foreground->code : -1);
            break;
        case CommandId::Save:
            SaveFontFromWindow(font.raw());
            break;
        case CommandId::Print:
            if (OutlineJoins().print) OutlineJoins().print(font, foreground);
            break;
        case CommandId::FontAttributes:
            if (OutlineJoins().fontAttributes) OutlineJoins().fontAttributes(font);
            break;
        case CommandId::CharInfo:
            // Passes the active plane, which may be the background or the guideline, not the
            // foreground as Print does.
            if (OutlineJoins().charInfo && activePlane) OutlineJoins().charInfo(font, activePlane);
            break;
        case CommandId::ClearKerningPairs:
            ClearAllKernPairs(font);
            break;
        case CommandId::Enlarge:
            Enlarge(*this);
            break;
        case CommandId::Fit:
            // With Shift held, Fit traces the background's templates instead.
            if (HeldModifiers().shift)
                withEditTarget([](EditTarget& t) { TraceImagesCmd(t); });
            else
                FitView(*this);
            break;
        case CommandId::InterpolateSetup:
            InterpolateSetupDialog(font);
            break;
        case CommandId::Reduce:
            Reduce(*this);
            break;
        case CommandId::ShowPoints:
            ToggleShowPoints(*this);
            break;
        case CommandId::DisplayControl:
            DisplayControlCmd(*this);
            break;
        case CommandId::SnapToGuides:
            // Any value other than 0 counts as on and becomes 0; 0 becomes 1. After one toggle the
            // preference is thus 0 or 1, even if it held 5 before. enableMenus reads it by the
            // same rule.
            Prefs().snapToGuides = Prefs().snapToGuides != 0 ? 0 : 1;
            break;
        case CommandId::Autosnap:
            Prefs().snapToPoints = Prefs().snapToPoints != 0 ? 0 : 1;
            break;
        case CommandId::HintingSetup:
            // A false result from the join marks the font as changed; a true one leaves it
            // unmarked. Without the join nothing is called and nothing is marked.
            if (OutlineJoins().hintingSetup && !OutlineJoins().hintingSetup(font))
                MarkFontChanged(font, FontChangeReason::Hints);
            break;
        case CommandId::ImportKerning:
            if (OutlineJoins().importKerning) OutlineJoins().importKerning(font);
            break;
        case CommandId::ImportEps:
            importEps(std::nullopt);
            break;
        case CommandId::ImportBmp:
            importBmp(std::nullopt);
            break;
        case CommandId::GetPart:
            withEditTarget([](EditTarget& t) { GetPartCmd(t); });
            break;
        default:
            runEditCommand(*id);
            break;
    }
    recheckCurrentItem();
    paintPending();
}

}  // namespace vm
