// The artwork interpreter: tokens in, recorded paths and a paint style out.
//
// It reads the subset of PostScript that the known producers of artwork write, in six
// dialects. Data tokens become objects on the operand stack; a name is looked up in the keyword
// table of the current dialect and runs the operator of the slot found, and a name the table
// does not hold is passed over, so the procedure definitions at the head of a file have no
// effect. Until a comment line marks the start of the page body, only comments are looked at:
// they are what selects the dialect. There is no execution stack: a procedure runs only when an
// operator that takes one runs it.
//
// One interpreter reads one file. Errors are raised as PsError codes and end the run.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "fontdb/character.h"
#include "foundation/fixed.h"
#include "import/eps/eps_graphics_state.h"
#include "import/eps/eps_limits.h"
#include "import/eps/eps_paths.h"
#include "import/eps/ps_object.h"
#include "import/eps/ps_tokenizer.h"

namespace vm {

/// The keyword tables of the dialects, as the name-table registry numbers them.
enum class EpsDialect : uint8_t {
    Illustrator11 = 0,
    Illustrator88 = 1,
    DrawingPlain = 2,
    DrawingHeader2 = 3,
    DrawingHeader3 = 4,
    Styler = 5,
};

/// Fills the keyword tables from their resource unless they are filled already. A fault of the
/// resource is shown at once (the tables filled before it stay) and is not raised.
void LoadKeywordTables();

/// The routines that operator objects stand for.
enum class PsOperatorObject : int32_t {
    /// Pops a procedure and frees it.
    DiscardProcedure = 0,
};

class EpsInterpreter {
public:
    /// `target` receives the paint style while the file is read; it may be null (for tests).
    explicit EpsInterpreter(CharHandle target);

    /// Reads the whole input, starting in the Illustrator 1.1 dialect outside the page body.
    void run(PsCharReader reader);

    /// The token sink.
    void dispatch(std::string_view text, PsTokenKind kind);
    void executeName(std::string_view name);
    /// Runs the elements of a procedure in order (see the file's comment). The procedure must
    /// be the caller's own, not an object on the operand stack.
    void runProcedure(const PsObject& procedure);
    /// Pops a procedure and runs it.
    void runProcedureOperand();

    // Typed pops: PsError::StackUnderflow when the stack is empty, PsError::TypeCheck (the
    // object freed) when the object is of another type.
    PsObject popAny() { return stack.pop(); }
    Fixed popFixed();
    FixedPoint popPoint();
    PsObject popLiteralArray();
    PsObject popProcedure();
    PsObject popLiteralName();
    PsObject popString();
    PsObject popHexString();
    /// Pops operands described as they are written, last one on top: 'n' a number, 'a' a
    /// literal array, 'p' a procedure, '/' a literal name, 's' a string, 'h' a hex string, '*'
    /// anything. All of them are freed.
    void consume(std::string_view operands);

    /// The paint style on the target: attributes, then filled or stroked.
    void recordFill();
    void recordStroke();

    /// The PostScript save and restore.
    void save();
    void restore();

    PsOperandStack stack;
    GraphicsStateStack gstate;
    EpsPathRecorder paths{gstate};
    bool inPageBody = false;
    bool otwPending = false;
    /// The line width at the last painting operator.
    Fixed paintLineWidth;

private:
    void recordPaintAttributes();
    void pushNumber(std::string_view text);
    void countProcedureStep();

    CharHandle target_;
    int runningProcedures_ = 0;
    int64_t procedureSteps_ = 0;
};

using EpsOperator = void (*)(EpsInterpreter&);
using EpsOperatorTable = std::array<EpsOperator, kLastOperatorSlot + 1>;

/// The operators of each slot; empty slots are null.
const EpsOperatorTable& EpsOperators();
/// Fill their slots of the table: paths, painting and the graphics state; and the stack,
/// procedure, text and document-structure operators.
void InstallPathOperators(EpsOperatorTable& table);
void InstallStackOperators(EpsOperatorTable& table);

}  // namespace vm
