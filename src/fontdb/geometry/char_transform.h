// Transforming the outlines of a character, the default origin of a transform, the scale
// fractions of the outline window's view, keeping parts placed after their characters change,
// and changing the em of a whole font.
//
// None of these saves an undo snapshot or announces the change; callers do, and call
// MarkCharChanged, which drops the bounds and direction caches.
#pragma once

#include <cstdint>

#include "fontdb/geometry/db_records.h"
#include "render/render_state.h"

namespace vm {

/// Which items TransformCharElements moves, and how it treats parts.
struct TransformScope {
    /// Every item, or only the selected ones.
    bool all = true;
    /// Leave parts alone whose referenced character is modified: the font window transforms
    /// several characters at once, and those move on their own.
    bool skipModifiedReferences = false;
    /// Scale only the placement of parts (their translation and cached bounds): the characters
    /// they refer to are scaled by themselves.
    bool scaleParts = false;
};

/// Applies the matrix to the items in scope: points move (and lose their automatic arms),
/// images and parts take the matrix into their own.
void TransformCharElements(CharHandle ch, const AffineMatrix& m, TransformScope scope);

/// Every point and both arms of a path through the matrix.
void TransformPathPoints(MemHandle path, const AffineMatrix& m);

/// The average of the selected positions (an image or part counts its four transformed
/// corners), and how many there were; (0, 0) with none.
uint16_t CharCentroid(CharHandle ch, FontPoint& out);

/// point × numerator / denominator, rounded, and back.
FontPoint ScalePointFixed(ScaleFraction scale, FontPoint p);
FontRect ScaleRectFixed(ScaleFraction scale, const FontRect& r);
FontPoint ScalePointRatio(ScaleFraction scale, FontPoint p);
FontRect ScaleRectRatio(ScaleFraction scale, const FontRect& r);

/// Refreshes the cached bounds of each part of the character from the character it refers to;
/// with `replace`, the first part with the identity matrix is the base, and every part after it
/// moves right by the base's left edge (how imported composites line up with their base).
void UpdateCharPartBounds(FontHandle font, CharHandle ch, bool replace);
void RefreshAllPartBounds(FontHandle font, bool replace);

/// Rescales one character from the old em to the new one; returns the new advance width.
int16_t ScaleCharToEm(CharHandle ch, int16_t newEm, int16_t oldEm);
/// Rescales the font's characters, vertical metrics and kerning to a new em.
void ChangeFontEm(FontHandle font, int16_t newEm);

}  // namespace vm
