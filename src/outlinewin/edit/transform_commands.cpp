/*
 * Takes a transform command through its dialog, an undo snapshot, the change itself and the
 * announcement, in that order, so a cancelled dialog returns before anything is saved. Set width
 * goes its own way through SetWidthCmd, which works on the foreground and uses no matrix. The
 * other kinds share TransformCmd: their dialogs return a matrix and whether it applies to
 * everything or only to the selection, and that second answer also decides what is adjusted
 * afterwards.
 */
#include "outlinewin/edit/transform_commands.h"

#include <algorithm>
#include <optional>

#include "fontdb/geometry/char_transform.h"
#include "fontdb/geometry/correct_direction.h"
#include "fontdb/undo.h"
#include "foundation/failure.h"
#include "foundation/fixed.h"
#include "outlinewin/edit/point_commands.h"
#include "outlinewin/transform_dialogs.h"

namespace vm {
namespace {

UndoKind UndoKindOf(TransformKind kind) {
    switch (kind) {
        case TransformKind::SetWidth:
            return UndoKind::SetWidth;
        case TransformKind::Scale:
            return UndoKind::Scale;
        case TransformKind::Rotate:
            return UndoKind::Rotate;
        case TransformKind::Skew:
            return UndoKind::Skew;
        case TransformKind::Move:
            return UndoKind::Move;
        case TransformKind::Flip:
            return UndoKind::Flip;
    }
    return UndoKind::None;
}

std::optional<TransformChoice> RunTransformDialog(TransformKind kind,
                                                  const TransformContext& context) {
    switch (kind) {
        case TransformKind::Scale:
            return ScaleDialog(context);
        case TransformKind::Rotate:
            return RotateDialog(context);
        case TransformKind::Skew:
            return SkewDialog(context);
        case TransformKind::Move:
            return MovePointsDialog(context);
        case TransformKind::Flip:
            return FlipDialog(context);
        // Set width has no matrix dialog here; the empty result reads as a cancelled dialog to
        // TransformCmd, which sends that kind to SetWidthCmd beforehand.
        case TransformKind::SetWidth:
            break;
    }
    return std::nullopt;
}

void SetWidthCmd(EditTarget& target) {
    const CharHandle foreground = target.foreground;
    if (!foreground) return;
    const std::optional<WidthChange> change = WidthDialog(target.font, foreground);
    if (!change) return;
    SaveCharUndo(foreground, UndoKind::SetWidth);
    ApplyWidthChange(foreground, change->value, change->mode);
    MarkWindowCharChanged(foreground);
    AnnounceWholeChar(target, foreground, ChangeFlag::AdvanceWidth);
}

}  // namespace

int16_t ScaledWidth(FontHandle font, int16_t width, const AffineMatrix& m) {
    // 16.16 times the width, rounded halves up, in a width that cannot wrap.
    constexpr int64_t kHalf = int64_t{1} << 15;
    constexpr int kFixedShift = 16;
    // A fixed matrix is multiplied in 64 bits and shifted back: width 501 by one half is 32768 *
    // 501 + 32768 = 16449536, and shifted right by 16 that gives 251.
    const double scaled =
        m.IsFloat()
            ? width * double{m.FloatAt(MatrixElement::A)}
            : static_cast<double>((int64_t{m.FixedAt(MatrixElement::A).raw()} * width + kHalf) >>
                                  kFixedShift);
    const WidthLimits limits = GetWidthLimits(font);
    // Clamps while the value is still a double, so a large scale cannot wrap in the cast to 16
    // bits. If the font's maximum lies below its minimum, the minimum wins.
    return static_cast<int16_t>(
        std::clamp<double>(scaled, limits.minimum, std::max(limits.minimum, limits.maximum)));
}

void TransformCmd(EditTarget& target, TransformKind kind) {
    if (kind == TransformKind::SetWidth) {
        SetWidthCmd(target);
        return;
    }
    const CharHandle plane = target.plane;
    if (!plane) return;
    const TransformContext context{.hasSelection = static_cast<bool>(target.current.element),
                                   .plane = plane};
    const std::optional<TransformChoice> choice = RunTransformDialog(kind, context);
    if (!choice) return;

    // Comes after the dialog but before the first change, so that undo brings back both the
    // outline and the width.
    SaveCharUndo(plane, UndoKindOf(kind));
    TransformCharElements(plane, choice->matrix, {.all = choice->allPoints});
    // The points beside the transformed ones lean on them: their automatic arms follow.
    if (!choice->allPoints) UpdateArmsAroundSelection(plane);
    // Scaling only the selection leaves the advance width alone, as the rest of the character
    // keeps its size.
    if (kind == TransformKind::Scale && choice->allPoints)
        plane->width = ScaledWidth(target.font, plane->width, choice->matrix);
    MarkWindowCharChanged(plane);
    if (kind == TransformKind::Flip && target.font) {
        // A flip turns every path the other way round; correcting them is a courtesy, and its
        // failure leaves the flipped paths as they are.
        RunUnderFailureFrame([&] { CorrectPathDirections(target.font, plane); },
                             [](const FailureError&) {});
        // The current item is checked again because the direction correction may have altered the
        // paths it refers to.
        RevalidateCurrentItem(target);
    }
    // A move reports a changed outline only; the other kinds reported here also count as a whole
    // transform.
    const ChangeFlags flags = kind == TransformKind::Move
                                  ? ChangeFlags(ChangeFlag::Outline)
                                  : ChangeFlag::Outline | ChangeFlag::WholeTransform;
    AnnounceWholeChar(target, plane, flags);
}

}  // namespace vm
