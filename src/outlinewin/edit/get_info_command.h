// Point > Location (Get Info): the information dialog of the current item of the active plane.
#pragma once

#include <functional>

#include "outlinewin/edit/edit_target.h"

namespace vm {

/// The Character Information dialog of a plane, which lives with the font window's dialogs; the
/// window passes it in.
using CharInfoOpener = std::function<void(FontHandle font, CharHandle plane)>;

/// An image opens Picture Location, a part Composite Information, a path with exactly one
/// selected point Point Location; anything else (no current element, or a path with more or
/// fewer selected points) opens Character Information for the plane.
void GetInfoCmd(EditTarget& target, const CharInfoOpener& charInfo);

}  // namespace vm
