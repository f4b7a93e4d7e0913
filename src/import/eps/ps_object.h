// The objects of the artwork interpreter and its operand stack.
//
// The interpreter knows a small subset of PostScript objects. An object is a value: copying one
// copies everything it holds (an array its elements), and destroying one frees it, so ownership
// needs no bookkeeping. Arrays are bounded in nesting and in size (eps_limits.h), which also
// bounds the recursion of copying and freeing them.
//
// The operand stack is a ring of kOperandStackSlots slots of which one always stays empty: when
// a push fills the ring, the oldest object is dropped. Popping past the oldest live object finds
// the empty slot and underflows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/fixed.h"
#include "import/eps/eps_limits.h"

namespace vm {

enum class PsType : uint8_t {
    Empty = 0,
    Integer = 1,
    /// A 16.16 number; every number of a file becomes one.
    Real = 2,
    /// The text between the parentheses, escapes untranslated.
    String = 3,
    Name = 4,
    /// A literal array (written in brackets) or a procedure (in braces).
    Array = 5,
    /// "[" or "{"; `value` holds the character.
    Mark = 6,
    /// `value` holds the graphics-state depth at the save.
    Save = 8,
    /// The literal name given to findfont.
    Font = 9,
    /// A routine of the interpreter; `value` tells which.
    Operator = 11,
    Null = 12,
    /// The raw token text, "<" and ">" included; the digits are not decoded.
    HexString = 13,
};

struct PsObject {
    PsType type = PsType::Empty;
    /// Set for a literal name and a literal array; clear for an executable name and a procedure.
    bool literal = false;
    int32_t value = 0;
    std::string text;
    std::vector<PsObject> elements;
    /// For an array: how deeply arrays nest in it (1 for a flat one) and how many objects it
    /// holds in all.
    uint16_t nesting = 0;
    uint16_t nodes = 0;

    static PsObject Real(Fixed number) { return {PsType::Real, true, number.raw()}; }
    static PsObject Integer(int32_t number) { return {PsType::Integer, true, number}; }
    static PsObject Text(PsType type, std::string_view text, bool literal);
    /// An array of `elements`; PsError::LimitCheck when it would nest or hold too much.
    static PsObject Array(std::vector<PsObject> elements, bool literal);

    bool empty() const { return type == PsType::Empty; }
    bool isNumber() const { return type == PsType::Real || type == PsType::Integer; }
    /// A number as 16.16: a real as it is, an integer as a whole number.
    Fixed number() const;
};

class PsOperandStack {
public:
    /// Every slot empty.
    void clear();
    void push(PsObject object);
    void pushMark(char bracket);
    /// PsError::StackUnderflow when the slot below the top is empty.
    PsObject pop();
    /// A deep copy of the top object.
    void dup();
    /// Swaps the two slots below the top, whatever they hold.
    void exch();
    /// Sets or clears the literal bit of the top object.
    void setLiteral(bool literal);
    /// Closes "[" or "{": the objects above the mark become one array. A mark of the other kind
    /// is PsError::MismatchedBracket; no mark at all underflows.
    void endArray(char closing);
    /// "{" marks not yet closed: while there are any, names are collected, not executed.
    int procedureDepth() const { return procedureDepth_; }
    /// Live objects (for tests).
    size_t size() const;

private:
    PsObject& slot(size_t index) { return slots_[index % kOperandStackSlots]; }
    size_t below(size_t index) const {
        return (index + kOperandStackSlots - 1) % kOperandStackSlots;
    }

    std::array<PsObject, kOperandStackSlots> slots_;
    size_t top_ = 0;
    int procedureDepth_ = 0;
};

}  // namespace vm
