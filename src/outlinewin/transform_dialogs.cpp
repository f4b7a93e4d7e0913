/*
 * Asks for a scale, flip, rotation, skew, move or width and turns the answers into a matrix or
 * into a width mode and value. The dialogs share one course: register the items inside a
 * DialogItemsScope, run the dialog, leave with nullopt if it is not confirmed, then read the items
 * back while the scope still stands. Where there is an origin, ChooseOrigin settles it, and
 * SetMatrixOrigin or the flip itself adds the translation that holds it in place. Entered values
 * other than widths pass between runs in g_remembered. ApplyWidthChange, called separately, is
 * what writes to a character.
 */
#include "outlinewin/transform_dialogs.h"

#include <cmath>

#include "fontdb/geometry/char_transform.h"
#include "foundation/dialog/dialog_engine.h"
#include "foundation/dialog/dialog_fields.h"
#include "foundation/fixed.h"
#include "resources/dialogs/transform_dialog_ids.h"

namespace vm {
namespace {

constexpr int32_t kFullPercent = 100;
constexpr double kPercentPerFactor = 100.0;
constexpr double kDegreesPerRadian = 57.29577951;
constexpr int32_t kMaxScalePercent = 1000;
constexpr int32_t kMaxRotation = 10000;
// The tangent grows without limit towards 90 degrees; at 85 it is about 11.4.
constexpr int32_t kMaxSkew = 85;
constexpr int32_t kMaxMove = 8000;
constexpr int32_t kWidthEms = 8;
constexpr int32_t kWidestWidth = 32766;
/// Above this em, 8 em no longer fits a width.
constexpr int32_t kLargestEightEm = 4095;
constexpr int32_t kStartSkewVertical = -12;

/// The values offered by the dialogs, remembered from one OK to the next.
struct Remembered {
    Fixed uniformPercent = Fixed::FromInt(kFullPercent);
    Fixed horizontalPercent = Fixed::FromInt(kFullPercent);
    Fixed verticalPercent = Fixed::FromInt(kFullPercent);
    Fixed rotation = Fixed::FromInt(0);
    Fixed skewHorizontal = Fixed::FromInt(0);
    Fixed skewVertical = Fixed::FromInt(kStartSkewVertical);
    // Kept as typed, upwards positive; the sign changes only when the matrix is made.
    int16_t moveHorizontal = 0;
    int16_t moveVertical = 0;
};

Remembered g_remembered;

void AddFixedItem(ControlId id, Fixed value, int32_t minimum, int32_t maximum,
                  DialogCallback callback = {}) {
    // The item works in whole numbers, so the value and both limits go in as raw fixed-point bits,
    // and FixedValue turns the answer back the same way.
    AddDialogItem(id, DialogItemKind::FixedField,
                  DialogItemFlag::HasInitialValue | DialogItemFlag::HasRange, value.raw(),
                  Fixed::FromInt(minimum).raw(), Fixed::FromInt(maximum).raw(),
                  std::move(callback));
}

Fixed FixedValue(ControlId id) { return Fixed::FromRaw(GetDialogItemValue(id)); }

/// A pair of radio buttons whose second one applies only with a selection: it starts on with
/// one, and is greyed without.
void AddSelectionPair(ControlId first, ControlId second, bool hasSelection) {
    AddDialogRadioGroup(first, second, hasSelection ? 1 : 0);
    // A second entry for the same button greys it. The first button then stays chosen, which is
    // why ChooseOrigin meets the centre choice only with a selection.
    if (!hasSelection)
        AddDialogItem(second, DialogItemKind::Ignored,
                      DialogItemFlag::HasInitialValue | DialogItemFlag::StartsDisabled);
}

// A group answers under its first button's id, with the id of the button that is on.
bool SecondChosen(ControlId first, ControlId second) { return GetDialogItemValue(first) == second; }

/// The origin and point choice of the origin pair, once the dialog is confirmed.
void ChooseOrigin(const TransformContext& context, bool centre, TransformChoice& choice) {
    if (centre) {
        if (context.plane) CharCentroid(context.plane, choice.origin);
        choice.allPoints = false;
        return;
    }
    if (context.plane) choice.origin = UnpackPoint(GetCharBasepoint(context.plane));
    choice.allPoints = !context.hasSelection;
}

/// A callback that turns a radio button on when its field is edited.
DialogCallback ChooseButton(ControlId on, ControlId first, ControlId last) {
    // The ids are captured by value because the callback outlives this call, and the loop needs
    // the buttons of a group to have consecutive ids.
    return [=](DialogWindow& dialog, int32_t) {
        for (ControlId id = first; id <= last; ++id)
            SetDlgButtonCheck(dialog, id, id == on ? CheckState::Checked : CheckState::Clear);
        return true;
    };
}

}  // namespace

void ResetTransformDialogMemory() { g_remembered = {}; }

// Solves for the translation that maps the origin to itself, with x' = a·x + c·y + Tx and y' = b·x
// + d·y + Ty. Scaling by 2 about (100, 50) gives Tx -100 and Ty -50, and 2 × 100 - 100 is 100
// again. The linear elements must be set first; an earlier translation is overwritten.
void SetMatrixOrigin(AffineMatrix& m, FontPoint origin) {
    using E = MatrixElement;
    const double a = GetMatrixElement(m, E::A);
    const double b = GetMatrixElement(m, E::B);
    const double c = GetMatrixElement(m, E::C);
    const double d = GetMatrixElement(m, E::D);
    const double tx = origin.x * (1 - a) - origin.y * c;
    const double ty = origin.y * (1 - d) - origin.x * b;
    if (m.IsFloat()) {
        m.SetFloat(E::Tx, static_cast<float>(tx));
        m.SetFloat(E::Ty, static_cast<float>(ty));
    } else {
        m.SetFixed(E::Tx, DoubleToFixed(tx));
        m.SetFixed(E::Ty, DoubleToFixed(ty));
    }
    UpdateMatrixFlags(m);
}

std::optional<TransformChoice> ScaleDialog(const TransformContext& context) {
    using namespace scale_items;
    const DialogItemsScope table;
    // Typing in a percent field also picks the button it belongs to, so the field edited last
    // decides between uniform and separate scaling unless a button is clicked afterwards.
    AddFixedItem(kUniformPercent, g_remembered.uniformPercent, 0, kMaxScalePercent,
                 ChooseButton(kUniform, kUniform, kOther));
    AddFixedItem(kHorizontalPercent, g_remembered.horizontalPercent, 0, kMaxScalePercent,
                 ChooseButton(kOther, kUniform, kOther));
    AddFixedItem(kVerticalPercent, g_remembered.verticalPercent, 0, kMaxScalePercent,
                 ChooseButton(kOther, kUniform, kOther));
    AddDialogRadioGroup(kUniform, kOther, 0);
    AddSelectionPair(kBasePoint, kCentre, context.hasSelection);
    SetDialogFocusItem(kUniformPercent);
    if (!RunDialog(kScaleDialog)) return std::nullopt;

    Remembered& r = g_remembered;
    r.uniformPercent = FixedValue(kUniformPercent);
    r.horizontalPercent = FixedValue(kHorizontalPercent);
    r.verticalPercent = FixedValue(kVerticalPercent);
    // A uniform answer is copied to both axes and remembered there too: after 150 all three fields
    // offer 150 next time. Below, only the two axis values are read.
    if (!SecondChosen(kUniform, kOther)) r.horizontalPercent = r.verticalPercent = r.uniformPercent;
    TransformChoice choice;
    ChooseOrigin(context, SecondChosen(kBasePoint, kCentre), choice);
    const Fixed full = Fixed::FromInt(kFullPercent);
    SetScaleMatrix(choice.matrix, Fixed::FromInt(1), Fixed::FromInt(1));
    UpdateMatrixFlags(choice.matrix);
    // At 100 by 100 the identity set above stands, with no translation. Otherwise 150 becomes a
    // factor of 1.5, and 0, which the range allows, flattens that axis onto the origin.
    if (r.horizontalPercent != full || r.verticalPercent != full) {
        SetScaleMatrix(choice.matrix, FixedDivide(r.horizontalPercent, full),
                       FixedDivide(r.verticalPercent, full));
        SetMatrixOrigin(choice.matrix, choice.origin);
    }
    return choice;
}

std::optional<TransformChoice> FlipDialog(const TransformContext& context) {
    using namespace flip_items;
    const DialogItemsScope table;
    AddDialogRadioGroup(kHorizontal, kVertical, 0);
    AddSelectionPair(kBasePoint, kCentre, context.hasSelection);
    if (!RunDialog(kFlipDialog)) return std::nullopt;

    TransformChoice choice;
    ChooseOrigin(context, SecondChosen(kBasePoint, kCentre), choice);
    const Fixed one = Fixed::FromInt(1);
    const Fixed minusOne = Fixed::FromInt(-1);
    if (SecondChosen(kHorizontal, kVertical)) {
        SetScaleMatrix(choice.matrix, one, minusOne);
        // Mirroring about y = 300 is y' = 600 - y, so a point at 100 goes to 500. This is what
        // SetMatrixOrigin would give for a factor of -1.
        choice.matrix.SetFixed(MatrixElement::Ty, Fixed::FromInt(2 * choice.origin.y));
    } else {
        SetScaleMatrix(choice.matrix, minusOne, one);
        choice.matrix.SetFixed(MatrixElement::Tx, Fixed::FromInt(2 * choice.origin.x));
    }
    UpdateMatrixFlags(choice.matrix);
    return choice;
}

std::optional<TransformChoice> RotateDialog(const TransformContext& context) {
    using namespace rotation_items;
    const DialogItemsScope table;
    AddFixedItem(kAngle, g_remembered.rotation, -kMaxRotation, kMaxRotation);
    AddSelectionPair(kBasePoint, kCentre, context.hasSelection);
    SetDialogFocusItem(kAngle);
    if (!RunDialog(kRotationDialog)) return std::nullopt;

    g_remembered.rotation = FixedValue(kAngle);
    TransformChoice choice;
    ChooseOrigin(context, SecondChosen(kBasePoint, kCentre), choice);
    // Degrees count anticlockwise on the screen, whose y grows downwards.
    SetRotationMatrix(choice.matrix, Fixed::FromRaw(-g_remembered.rotation.raw()));
    SetMatrixOrigin(choice.matrix, choice.origin);
    return choice;
}

std::optional<TransformChoice> SkewDialog(const TransformContext& context) {
    using namespace skew_items;
    const DialogItemsScope table;
    AddFixedItem(kHorizontal, g_remembered.skewHorizontal, -kMaxSkew, kMaxSkew);
    AddFixedItem(kVertical, g_remembered.skewVertical, -kMaxSkew, kMaxSkew);
    AddSelectionPair(kBasePoint, kCentre, context.hasSelection);
    SetDialogFocusItem(kHorizontal);
    if (!RunDialog(kSkewDialog)) return std::nullopt;

    g_remembered.skewHorizontal = FixedValue(kHorizontal);
    g_remembered.skewVertical = FixedValue(kVertical);
    TransformChoice choice;
    ChooseOrigin(context, SecondChosen(kBasePoint, kCentre), choice);
    const double h = FixedToDouble(g_remembered.skewHorizontal) / kDegreesPerRadian;
    const double v = FixedToDouble(g_remembered.skewVertical) / kDegreesPerRadian;
    // The vertical tangent is the first argument, the reverse of the field order. The starting -12
    // degrees is about -0.209 radians, with a tangent of about -0.213.
    SetSkewMatrix(choice.matrix, DoubleToFixed(std::tan(v)), DoubleToFixed(std::tan(h)));
    SetMatrixOrigin(choice.matrix, choice.origin);
    return choice;
}

std::optional<TransformChoice> MovePointsDialog(const TransformContext& context) {
    using namespace move_items;
    const DialogItemsScope table;
    AddDialogIntItem(kHorizontal, g_remembered.moveHorizontal, -kMaxMove, kMaxMove);
    AddDialogIntItem(kVertical, g_remembered.moveVertical, -kMaxMove, kMaxMove);
    AddSelectionPair(kAllPoints, kSelected, context.hasSelection);
    SetDialogFocusItem(kHorizontal);
    if (!RunDialog(kMovePointsDialog)) return std::nullopt;

    g_remembered.moveHorizontal = static_cast<int16_t>(GetDialogItemValue(kHorizontal));
    g_remembered.moveVertical = static_cast<int16_t>(GetDialogItemValue(kVertical));
    TransformChoice choice;
    choice.allPoints = !SecondChosen(kAllPoints, kSelected);
    // The dialog's vertical axis points up.
    SetTranslateMatrix(choice.matrix, g_remembered.moveHorizontal,
                       static_cast<int16_t>(-g_remembered.moveVertical));
    return choice;
}

WidthLimits GetWidthLimits(FontHandle font) {
    const int32_t em = font->em;
    // An em of 1000 allows 8000 and one of 4095 allows 32760; 4096 would give 32768, which int16_t
    // cannot hold, so from there the limit stays at 32766.
    return {0, em > kLargestEightEm ? kWidestWidth : kWidthEms * em};
}

WidthLimits GetWidthChangeLimits(FontHandle font, CharHandle ch) {
    const int32_t eightEm = GetWidthLimits(font).maximum;
    if (!ch) return {-eightEm, eightEm};
    // For a width of 600 at an em of 1000 the range is -600 to 7400, so the sum stays between 0
    // and 8000.
    return {-int32_t{ch->width}, eightEm - ch->width};
}

std::optional<WidthChange> WidthDialog(FontHandle font, CharHandle ch) {
    using namespace width_items;
    const DialogItemsScope table;
    const WidthLimits set = GetWidthLimits(font);
    const WidthLimits change = GetWidthChangeLimits(font, ch);
    AddDialogIntItem(kSetValue, ch ? ch->width : 0, set.minimum, set.maximum,
                     ChooseButton(kSetTo, kSetTo, kChangeTo));
    AddDialogIntItem(kChangeValue, 0, change.minimum, change.maximum,
                     ChooseButton(kChangeBy, kSetTo, kChangeTo));
    AddFixedItem(kPercentValue, Fixed::FromInt(0), 0, kMaxScalePercent,
                 ChooseButton(kChangeTo, kSetTo, kChangeTo));
    AddDialogRadioGroup(kSetTo, kChangeTo, 0);
    SetDialogFocusItem(kSetValue);
    if (!RunDialog(kWidthDialog)) return std::nullopt;

    // The group gives the id of the chosen button, and that decides which field is read; the
    // others are ignored even if filled in. A percent of 150 is returned as 1.5.
    switch (GetDialogItemValue(kSetTo)) {
        case kChangeBy:
            return WidthChange{WidthMode::ChangeBy, double(GetDialogItemValue(kChangeValue))};
        case kChangeTo:
            return WidthChange{WidthMode::Percent,
                               FixedToDouble(FixedValue(kPercentValue)) / kPercentPerFactor};
        default:
            return WidthChange{WidthMode::SetTo, double(GetDialogItemValue(kSetValue))};
    }
}

// Only the stored width is clamped, and the value before that is returned, so a caller can tell
// that a limit was hit: at an em of 1000, a width of 1000 times 10 stores 8000 and returns 10000.
int32_t ApplyWidthChange(CharHandle ch, double value, WidthMode mode) {
    const double width = ch->width;
    int32_t result = ch->width;
    int32_t computed = 0;
    switch (mode) {
        case WidthMode::SetTo:
            computed = result = static_cast<int32_t>(value);
            break;
        case WidthMode::ChangeBy:
            computed = result = static_cast<int32_t>(width + value);
            break;
        case WidthMode::Percent: {
            // A width of 333 times 1.5 is 499.5; adding 0.5 before the truncating cast gives 500.
            const double product = width * value;
            // Halves go away from zero.
            computed = result = static_cast<int32_t>(product + (product < 0 ? -0.5 : 0.5));
            break;
        }
        case WidthMode::None:
            // The result still holds the old width, so it is only brought within the limits, and
            // the return value is 0.
            break;
    }
    const WidthLimits limits = GetWidthLimits(ch->font);
    ch->width = static_cast<int16_t>(std::clamp(result, limits.minimum, limits.maximum));
    return computed;
}

}  // namespace vm
