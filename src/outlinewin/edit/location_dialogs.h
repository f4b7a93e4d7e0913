// The small information dialogs of the outline window: Location (the basepoint that Set
// basepoint asks for), Picture Location (an image's rectangle) and Composite Information (the
// character and offset of a part).
//
// The dialogs show the vertical axis pointing up: every y is negated between a field and font
// units. Fields take the 16-bit coordinate range, so that no typed value wraps.
#pragma once

#include "outlinewin/edit/edit_target.h"

namespace vm {

/// The basepoint typed, or `basepoint` itself after Cancel.
FontPoint LocationDialog(FontPoint basepoint);

/// Edits the rectangle of an image element of the active plane; OK saves an undo snapshot
/// (SetInfo), stores it, marks the plane changed and announces it.
void PictureLocationDialog(EditTarget& target, MemHandle image);

/// Edits the referenced character and the offset of a part element of the active plane. A code
/// that would make the part refer to its own character, or nest too deeply, is refused with
/// CannotDoOperation and the plane is left as it was, with no undo step.
void CompositeInfoDialog(EditTarget& target, MemHandle part);

/// The limits of a coordinate field: what a font unit can hold with its sign turned.
inline constexpr int32_t kCoordinateFieldLimit = 32767;

}  // namespace vm
