// The transform dialogs: each asks for a geometric change of outlines and gives back what the
// caller applies (a matrix that acts about an origin, or for Width a mode and a value). No dialog
// applies anything itself. The values entered are offered again the next time, while the program
// runs; they change only on OK.
//
// The dialogs' vertical axis points up, while font units grow downwards: y is negated between
// a field and the matrix.
#pragma once

#include <optional>

#include "fontdb/geometry/db_records.h"
#include "foundation/matrix.h"

namespace vm {

/// Who a transform is for: whether the calling window has a current element (something is
/// selected, so "Center of selection" and "Selected" apply), and the plane character the result
/// is for (null for none).
struct TransformContext {
    bool hasSelection = false;
    CharHandle plane;
};

struct TransformChoice {
    AffineMatrix matrix;
    FontPoint origin;
    /// Every point is affected, not only the selected ones.
    bool allPoints = true;
};

std::optional<TransformChoice> ScaleDialog(const TransformContext& context);
std::optional<TransformChoice> FlipDialog(const TransformContext& context);
std::optional<TransformChoice> RotateDialog(const TransformContext& context);
std::optional<TransformChoice> SkewDialog(const TransformContext& context);
/// No origin: a translation.
std::optional<TransformChoice> MovePointsDialog(const TransformContext& context);

enum class WidthMode : uint8_t {
    None = 0,
    SetTo = 1,
    ChangeBy = 2,
    /// The value is a factor: the percent divided by 100.
    Percent = 3,
};

struct WidthChange {
    WidthMode mode = WidthMode::None;
    double value = 0;
};

/// The Width dialog, showing the character's width when one is given.
std::optional<WidthChange> WidthDialog(FontHandle font, CharHandle ch);
/// Sets the character's advance width as the mode says, within the font's limits, and returns
/// the width computed before limiting (0 for no mode).
int32_t ApplyWidthChange(CharHandle ch, double value, WidthMode mode);

struct WidthLimits {
    int32_t minimum = 0;
    int32_t maximum = 0;
};
/// 0 and 8 em, at most 32766.
WidthLimits GetWidthLimits(FontHandle font);
/// The range of "Change width by": from minus the width to what 8 em leaves, or ±8 em without
/// a character.
WidthLimits GetWidthChangeLimits(FontHandle font, CharHandle ch);

/// Makes a linear matrix act about `origin`.
void SetMatrixOrigin(AffineMatrix& m, FontPoint origin);

/// The remembered values go back to their first ones (for tests).
void ResetTransformDialogMemory();

}  // namespace vm
