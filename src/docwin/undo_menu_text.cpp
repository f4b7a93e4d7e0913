/*
 * Builds the Undo or Redo item's text from a table of operation names indexed by the undo kind's
 * number.
 */
#include "docwin/undo_menu_text.h"

#include <cstddef>
#include <iterator>

namespace vm {
namespace {

/// What each undo kind is called in the items, by its number.
constexpr const char* kUndoNames[] = {
    nullptr,          "move point",
    "reshape",        "move points",
    "add point",      "set width",
    "paste",          "delete",
    "merge",          "cut",
    "set info",       "scale",
    "flip",           "rotate",
    "skew",           "move",
    "set offset",     "duplicate",
    "move picture",   "size picture",
    "move part",      "size part",
    "send to back",   "bring to front",
    "circle",         "correct path direction",
    "remove overlap", "expand stroke",
    "expand part",    "trace background",
    "interpolate",    "change weight",
    "freehand",       "import EPS",
    "pencil",
};
// Checks the number of names but not their order, so a new kind needs its name at the matching
// position.
static_assert(std::size(kUndoNames) == kLastUndoKind + 1, "every undo kind has a name");

}  // namespace

std::string UndoMenuText(UndoKind kind, bool redo) {
    const auto k = static_cast<size_t>(kind);
    // Kind 0 has a null name, which must not reach the string building below. Numbers past the
    // table get the same "Can't" text. Kind 9 with redo false gives "&Undo cut\t^Z".
    if (k == 0 || k >= std::size(kUndoNames)) return redo ? "Can't &Redo\t^Y" : "Can't &Undo\t^Z";
    return std::string(redo ? "&Redo " : "&Undo ") + kUndoNames[k] + (redo ? "\t^Y" : "\t^Z");
}

}  // namespace vm
