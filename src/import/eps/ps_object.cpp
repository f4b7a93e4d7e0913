/*
 * Builds array objects within their limits and runs the ring that holds the operands. top_ is the
 * index of the empty slot that the next push fills, and an Empty object below it marks the end of
 * the live ones. Marks share the ring with the operands: endArray() pops back to the nearest mark
 * and pushes what lay above it as one array.
 */
#include "import/eps/ps_object.h"

#include <algorithm>
#include <utility>

namespace vm {

PsObject PsObject::Text(PsType type, std::string_view text, bool literal) {
    PsObject object{type, literal};
    object.text = text;
    return object;
}

PsObject PsObject::Array(std::vector<PsObject> elements, bool literal) {
    int nesting = 1;
    int nodes = 0;
    for (const PsObject& element : elements) {
        // An element counts itself and all it holds: in [1 [2 3]] the inner array has 2 nodes, so
        // the outer one gets 1 + 3 = 4, with a nesting of 2.
        nodes += 1 + element.nodes;
        if (element.type == PsType::Array) nesting = std::max(nesting, element.nesting + 1);
    }
    // Tested while the counts are still int, before they are narrowed to 16 bits below.
    if (nesting > kMaxObjectNesting || nodes > kMaxObjectNodes) PsFail(PsError::LimitCheck);
    PsObject object{PsType::Array, literal};
    object.elements = std::move(elements);
    object.nesting = static_cast<uint16_t>(nesting);
    object.nodes = static_cast<uint16_t>(nodes);
    return object;
}

Fixed PsObject::number() const {
    if (type == PsType::Integer) return Fixed::FromInt(value);
    return Fixed::FromRaw(value);
}

void PsOperandStack::clear() {
    for (PsObject& object : slots_) object = PsObject();
    top_ = 0;
    procedureDepth_ = 0;
}

void PsOperandStack::push(PsObject object) {
    slot(top_) = std::move(object);
    top_ = (top_ + 1) % kOperandStackSlots;
    // The ring is full: the oldest object gives way, so that one slot stays empty.
    if (!slot(top_).empty()) slot(top_) = PsObject();
}

void PsOperandStack::pushMark(char bracket) {
    PsObject mark{PsType::Mark, bracket == '['};
    mark.value = static_cast<uint8_t>(bracket);
    push(std::move(mark));
    if (bracket == '{') ++procedureDepth_;
}

PsObject PsOperandStack::pop() {
    const size_t at = below(top_);
    if (slot(at).empty()) PsFail(PsError::StackUnderflow);
    top_ = at;
    // The Empty object left behind is what a later pop() recognises as the bottom.
    return std::exchange(slot(at), PsObject());
}

void PsOperandStack::dup() {
    const PsObject& topObject = slot(below(top_));
    if (topObject.empty()) PsFail(PsError::StackUnderflow);
    PsObject copy = topObject;
    push(std::move(copy));
}

void PsOperandStack::exch() { std::swap(slot(below(top_)), slot(below(below(top_)))); }

void PsOperandStack::setLiteral(bool literal) { slot(below(top_)).literal = literal; }

void PsOperandStack::endArray(char closing) {
    std::vector<PsObject> popped;
    while (true) {
        PsObject object = pop();
        if (object.type != PsType::Mark) {
            popped.push_back(std::move(object));
            continue;
        }
        const char opening = closing == ']' ? '[' : '{';
        if (object.value != static_cast<uint8_t>(opening)) PsFail(PsError::MismatchedBracket);
        break;
    }
    // Popping delivered the last element first; this puts them back in written order.
    std::ranges::reverse(popped);
    if (closing == '}') --procedureDepth_;
    push(PsObject::Array(std::move(popped), closing == ']'));
}

size_t PsOperandStack::size() const {
    size_t count = 0;
    for (const PsObject& object : slots_) count += object.empty() ? 0 : 1;
    return count;
}

}  // namespace vm
