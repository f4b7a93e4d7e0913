/*
 * Executes artwork tokens as they arrive and leaves recorded paths and paint flags behind. run
 * resets the state and starts the tokenizer, whose callback leads to dispatch; data goes onto the
 * operand stack, and names go through executeName to a routine in a table indexed by slot. Those
 * routines call back into the typed pops and paint recorders here. While a procedure is being
 * collected its names are stored, and runProcedure later feeds them to the same executeName. A
 * wrong operand or an exceeded limit leaves through PsFail, so routines return no status.
 */
#include "import/eps/eps_interpreter.h"

#include <charconv>
#include <string>

#include "fontdb/character.h"
#include "foundation/failure.h"
#include "foundation/progress.h"
#include "foundation/show_message.h"
#include "import/name_table.h"
#include "resources/resources.h"

namespace vm {
namespace {

/// The largest magnitude a number of the file may have: the 16.16 range.
constexpr double kLargestNumber = 32767.99998;

constexpr uint32_t kFillModeShift = 0;
constexpr uint32_t kLineCapShift = 2;
constexpr uint32_t kLineJoinShift = 4;
constexpr uint32_t kTwoBits = 3;
/// The fill mode that every filling operator sets.
constexpr uint32_t kImportedFillMode = 1;

/// The usual decimal conversion: an optional sign, digits, a fraction and an exponent, stopping
/// at the first character that does not fit; a sign alone is 0.
double ParseNumber(std::string_view text) {
    // from_chars accepts a minus sign but no plus, so "+5" would otherwise stop at its first
    // character and give 0.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

void PollForCancel() {
    if (IsProgressOpen()) {
        PumpProgressMessages();
    } else {
        CheckCancel();
    }
}

}  // namespace

[[noreturn]] void PsFail(PsError error) { Failure(PsErrorCode(error)); }

void LoadKeywordTables() {
    // One table stands for all of them: once it has entries, later runs skip the resource. If
    // loading failed before it was filled, the next call tries again.
    if (!IsNameTableEmpty(static_cast<int>(EpsDialect::Illustrator11))) return;
    RunUnderFailureFrame(
        [] {
            const auto resource =
                LoadAppResource(ResourceType::Data, static_cast<int16_t>(DataTableId::EpsKeywords));
            if (!resource) Failure(Message::NoEpsFilterResources);
            FillKeywordTables(*resource);
        },
        [](const FailureError& failure) {
            ShowMessage(failure.code(), Caption::ImportEps, Box::OkInformation);
        });
}

const EpsOperatorTable& EpsOperators() {
    static const EpsOperatorTable table = [] {
        EpsOperatorTable filled{};
        InstallPathOperators(filled);
        InstallStackOperators(filled);
        return filled;
    }();
    return table;
}

EpsInterpreter::EpsInterpreter(CharHandle target) : target_(target) {}

void EpsInterpreter::run(PsCharReader reader) {
    LoadKeywordTables();
    stack.clear();
    // Assigned in place, because paths holds a reference to this very member and goes on reading
    // the matrix and current point through it.
    gstate = GraphicsStateStack();
    paths.clear();
    paintLineWidth = Fixed();
    procedureSteps_ = 0;
    inPageBody = false;
    otwPending = false;
    ResetNameTableStack();
    SelectNameTable(static_cast<int>(EpsDialect::Illustrator11));
    PsTokenizer tokenizer(std::move(reader), [this](std::string_view text, PsTokenKind kind) {
        dispatch(text, kind);
    });
    tokenizer.run();
}

void EpsInterpreter::pushNumber(std::string_view text) {
    const double value = ParseNumber(text);
    // Checked while still a double, before the conversion to 16.16 could lose the value: 32767.5
    // passes, 32768 raises RangeCheck.
    if (value > kLargestNumber || value < -kLargestNumber) PsFail(PsError::RangeCheck);
    stack.push(PsObject::Real(DoubleToFixed(value)));
}

void EpsInterpreter::dispatch(std::string_view text, PsTokenKind kind) {
    if (!inPageBody && kind != PsTokenKind::Comment) return;
    switch (kind) {
        case PsTokenKind::Integer:
        case PsTokenKind::Real:
            pushNumber(text);
            break;
        case PsTokenKind::Name:
        case PsTokenKind::Comment:
            executeName(text);
            break;
        case PsTokenKind::LiteralName:
            stack.push(PsObject::Text(PsType::Name, text, true));
            break;
        case PsTokenKind::String:
            stack.push(PsObject::Text(PsType::String, text, true));
            break;
        case PsTokenKind::HexString:
            stack.push(PsObject::Text(PsType::HexString, text, true));
            break;
        case PsTokenKind::OpenArray:
            stack.pushMark('[');
            break;
        case PsTokenKind::CloseArray:
            stack.endArray(']');
            break;
        case PsTokenKind::OpenProcedure:
            stack.pushMark('{');
            break;
        case PsTokenKind::CloseProcedure:
            stack.endArray('}');
            break;
        case PsTokenKind::Print:
        case PsTokenKind::PrintAll:
            stack.pop();
            break;
        case PsTokenKind::None:
        case PsTokenKind::Radix:
            break;
    }
}

void EpsInterpreter::executeName(std::string_view name) {
    // Between braces a name is kept as an executable name (literal is false) and looked up only
    // when the procedure runs, so "{ 1 2 moveto }" moves nothing yet.
    if (stack.procedureDepth() != 0) {
        stack.push(PsObject::Text(PsType::Name, name, false));
        return;
    }
    const int32_t slot = LookupTableName(name);
    if (slot < 0 || slot > kLastOperatorSlot) return;
    if (const EpsOperator routine = EpsOperators()[static_cast<size_t>(slot)]) routine(*this);
}

// The count covers the whole file, so many short procedures use up the budget just as one long one
// would. Step 1,000,000 still runs and the next raises LimitCheck; cancelling is polled at steps
// 4096, 8192 and so on.
void EpsInterpreter::countProcedureStep() {
    ++procedureSteps_;
    if (procedureSteps_ > kMaxProcedureSteps) PsFail(PsError::LimitCheck);
    if (procedureSteps_ % kCancelPollSteps == 0) PollForCancel();
}

void EpsInterpreter::runProcedure(const PsObject& procedure) {
    if (runningProcedures_ >= kMaxProcedureDepth) PsFail(PsError::LimitCheck);
    ++runningProcedures_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{runningProcedures_};
    for (const PsObject& element : procedure.elements) {
        countProcedureStep();
        if (element.type == PsType::Name && !element.literal) {
            executeName(element.text);  // the procedure is the caller's own copy
        } else if (element.type == PsType::Array && element.literal) {
            // A literal array is rebuilt rather than pushed whole, so executable names in it run
            // and their results become elements. [ 1 2 ] costs three steps: one for the array, one
            // for each number.
            stack.pushMark('[');
            runProcedure(element);
            stack.endArray(']');
        } else if (element.type == PsType::Operator) {
            if (element.value == static_cast<int32_t>(PsOperatorObject::DiscardProcedure))
                popProcedure();
        } else {
            stack.push(element);
        }
    }
}

void EpsInterpreter::runProcedureOperand() {
    // Popped into a local first: the elements push and pop while they run, and could overwrite the
    // procedure if it still lay on the stack.
    const PsObject procedure = popProcedure();
    runProcedure(procedure);
}

Fixed EpsInterpreter::popFixed() {
    const PsObject object = stack.pop();
    if (!object.isNumber()) PsFail(PsError::TypeCheck);
    return object.number();
}

FixedPoint EpsInterpreter::popPoint() {
    const Fixed y = popFixed();
    const Fixed x = popFixed();
    return {x, y};
}

namespace {

PsObject Expect(PsObject object, bool matches) {
    if (!matches) PsFail(PsError::TypeCheck);
    return object;
}

}  // namespace

PsObject EpsInterpreter::popLiteralArray() {
    PsObject object = stack.pop();
    // Tested before the move, since the order in which the arguments of Expect are initialised is
    // unspecified. The other typed pops do the same.
    const bool matches = object.type == PsType::Array && object.literal;
    return Expect(std::move(object), matches);
}

PsObject EpsInterpreter::popProcedure() {
    PsObject object = stack.pop();
    const bool matches = object.type == PsType::Array && !object.literal;
    return Expect(std::move(object), matches);
}

PsObject EpsInterpreter::popLiteralName() {
    PsObject object = stack.pop();
    const bool matches = object.type == PsType::Name && object.literal;
    return Expect(std::move(object), matches);
}

PsObject EpsInterpreter::popString() {
    PsObject object = stack.pop();
    const bool matches = object.type == PsType::String || object.type == PsType::HexString;
    return Expect(std::move(object), matches);
}

PsObject EpsInterpreter::popHexString() {
    PsObject object = stack.pop();
    const bool matches = object.type == PsType::HexString;
    return Expect(std::move(object), matches);
}

void EpsInterpreter::consume(std::string_view operands) {
    // Walks the pattern backwards to match the stack: for "nh" the hex string is popped first,
    // then the number. A wrong type raises with the operands above it already gone.
    for (auto it = operands.rbegin(); it != operands.rend(); ++it) {
        switch (*it) {
            case 'n':
                popFixed();
                break;
            case 'a':
                popLiteralArray();
                break;
            case 'p':
                popProcedure();
                break;
            case '/':
                popLiteralName();
                break;
            case 's':
                popString();
                break;
            case 'h':
                popHexString();
                break;
            default:
                popAny();
                break;
        }
    }
}

void EpsInterpreter::recordPaintAttributes() {
    const PsGraphicsState& g = gstate.current();
    paintLineWidth = g.lineWidth;
    if (!target_) return;
    auto bits = target_->flags.bits();
    // Old cap and join are cleared first, so the last painting operator decides for the whole
    // character. Cap 1 and join 2 become 1 << 2 = 4 and 2 << 4 = 32; cutting to two bits keeps
    // larger numbers out of neighbouring flags, as 5 becomes 1.
    bits &= ~(static_cast<uint32_t>(CharFlag::LineCapMask) |
              static_cast<uint32_t>(CharFlag::LineJoinMask));
    bits |= (static_cast<uint32_t>(g.lineCap) & kTwoBits) << kLineCapShift;
    bits |= (static_cast<uint32_t>(g.lineJoin) & kTwoBits) << kLineJoinShift;
    target_->flags = Flags<CharFlag>::FromBits(bits);
}

void EpsInterpreter::recordFill() {
    recordPaintAttributes();
    if (!target_) return;
    auto bits = target_->flags.bits() & ~static_cast<uint32_t>(CharFlag::FillRuleMask);
    bits |= kImportedFillMode << kFillModeShift;
    target_->flags = Flags<CharFlag>::FromBits(bits);
}

void EpsInterpreter::recordStroke() {
    recordPaintAttributes();
    if (target_) target_->flags.set(CharFlag::Stroked);
}

void EpsInterpreter::save() {
    // The depth is taken before the state is saved, so restore returns to the level from before
    // this save.
    PsObject saved{PsType::Save, false, gstate.depth()};
    stack.push(std::move(saved));
    gstate.save();
}

void EpsInterpreter::restore() {
    // Objects pushed since the save are discarded on the way down to it. With no save object on
    // the stack the pops end in StackUnderflow.
    while (true) {
        const PsObject object = stack.pop();
        if (object.type != PsType::Save) continue;
        // Every depth that a save can have recorded is restored to.
        if (object.value >= 0 && object.value <= kMaxNestedSaves)
            gstate.restoreToLevel(object.value);
        return;
    }
}

}  // namespace vm
