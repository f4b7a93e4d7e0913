/*
 * Reorders the elements of the active plane by computing a new list of handles first and writing
 * it back in one step. MoveAll and MoveOneStep both start from a copy of the current order and a
 * parallel list of which elements may move. ApplyOrder alone writes to the character, and it drops
 * an order that changes nothing. Elements are neither created nor freed, so the window's current
 * item stays valid.
 */
#include "outlinewin/edit/element_order.h"

#include <algorithm>
#include <vector>

#include "fontdb/undo.h"

namespace vm {
namespace {

using Order = std::vector<MemHandle>;

Order CurrentOrder(CharHandle ch) {
    const std::span<MemHandle> elements = CharElements(ch);
    return {elements.begin(), elements.end()};
}

/// Saves the snapshot and stores the new order, when it differs from the old one.
void ApplyOrder(EditTarget& target, const Order& order, UndoKind kind) {
    const CharHandle plane = target.plane;
    // Covers an empty selection and elements already at their end of the list: no undo step is
    // saved and nothing is announced.
    if (order == CurrentOrder(plane)) return;
    SaveCharUndo(plane, kind);
    // The new order holds the same handles as the old one, so it fits the existing array exactly.
    std::ranges::copy(order, CharElements(plane).begin());
    MarkWindowCharChanged(plane);
    AnnounceWholeChar(target, plane, ChangeFlag::Outline);
}

// Entry i belongs to order[i], so code that moves a handle must move its flag as well.
std::vector<bool> MovableFlags(CharHandle ch, const Order& order) {
    const bool allPaths = PathsMoveTogether(ch);
    std::vector<bool> movable;
    for (MemHandle element : order) movable.push_back(IsOrderMovable(element, allPaths));
    return movable;
}

/// The movable elements gathered at the start (or at the end), each group in its old order.
void MoveAll(EditTarget& target, bool toStart, UndoKind kind) {
    if (!target.plane) return;
    Order order = CurrentOrder(target.plane);
    const std::vector<bool> movable = MovableFlags(target.plane, order);
    Order moved, rest;
    // With a, B, c, D and B and D movable, the groups are {B, D} and {a, c}: to the start gives B,
    // D, a, c, to the end a, c, B, D.
    for (size_t i = 0; i < order.size(); ++i) (movable[i] ? moved : rest).push_back(order[i]);
    order = toStart ? moved : rest;
    order.insert(order.end(), toStart ? rest.begin() : moved.begin(),
                 toStart ? rest.end() : moved.end());
    ApplyOrder(target, order, kind);
}

/// Each block of movable elements passes the one element beside it.
void MoveOneStep(EditTarget& target, bool towardStart, UndoKind kind) {
    if (!target.plane) return;
    Order order = CurrentOrder(target.plane);
    std::vector<bool> movable = MovableFlags(target.plane, order);
    const auto n = static_cast<int32_t>(order.size());
    const auto swap = [&](int32_t a, int32_t b) {
        std::swap(order[a], order[b]);
        // The elements of a vector<bool> are proxies to packed bits, hence its own static swap.
        std::vector<bool>::swap(movable[a], movable[b]);
    };
    // The scan runs against the direction of movement so that a block stays whole. For a, B, C, d
    // toward the start, B passes a first, then C meets a and passes it too, giving B, C, a, d. A
    // scan from the other end would move B but leave C behind.
    if (towardStart) {
        for (int32_t i = 1; i < n; ++i)
            if (movable[i] && !movable[i - 1]) swap(i, i - 1);
    } else {
        for (int32_t i = n - 2; i >= 0; --i)
            if (movable[i] && !movable[i + 1]) swap(i, i + 1);
    }
    ApplyOrder(target, order, kind);
}

}  // namespace

bool PathsMoveTogether(CharHandle ch) {
    bool selectedPath = false;
    bool part = false;
    // Element 0 is not examined, but it still moves with the other paths when the result is true.
    for (uint16_t i = 1; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        const ElementKind kind = GetElementKind(element);
        if (kind == ElementKind::Part) part = true;
        if (IsPathKind(kind) && GetElementFlags(element).has(ElementFlag::Selected))
            selectedPath = true;
    }
    return selectedPath && part;
}

// Images and parts move only when selected themselves; allPaths should be the result of
// PathsMoveTogether for the same character.
bool IsOrderMovable(MemHandle element, bool allPaths) {
    if (GetElementFlags(element).has(ElementFlag::Selected)) return true;
    return allPaths && IsPathElement(element);
}

void MoveSelectionToStart(EditTarget& target) { MoveAll(target, true, UndoKind::SendToBack); }
void MoveSelectionToEnd(EditTarget& target) { MoveAll(target, false, UndoKind::BringToFront); }
void MoveSelectionTowardStart(EditTarget& target) {
    MoveOneStep(target, true, UndoKind::SendToBack);
}
void MoveSelectionTowardEnd(EditTarget& target) {
    MoveOneStep(target, false, UndoKind::BringToFront);
}

}  // namespace vm
