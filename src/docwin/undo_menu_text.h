// The texts of the Edit menu's Undo and Redo items, which name the operation they take back or
// make again.
#pragma once

#include <string>

#include "fontdb/undo.h"

namespace vm {

/// "&Undo move point\t^Z", "&Redo paste\t^Y", or "Can't &Undo\t^Z" when there is none.
std::string UndoMenuText(UndoKind kind, bool redo);

}  // namespace vm
