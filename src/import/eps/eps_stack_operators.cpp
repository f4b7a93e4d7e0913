// The operators of the operand stack, arithmetic, procedures, save and restore, text (whose
// operands are only consumed: text is not imported), the producers' header procedures, and the
// whole comment lines that start the page body and switch between the dialects.
#include <cstdint>

#include "import/eps/eps_interpreter.h"
#include "import/name_table.h"

namespace vm {
namespace {

using I = EpsInterpreter;

/// Where the TypeStyler header puts the page's origin before turning its y axis downwards.
constexpr Fixed kStylerPageTop = Fixed::FromInt(728);

// --- Stack, arithmetic and objects ------------------------------------------------------------

void Pop(I& in) { in.popAny(); }
// Copies through the stack's own push, so on a full ring the duplicate costs the oldest object.
void Dup(I& in) { in.stack.dup(); }
void Exch(I& in) { in.stack.exch(); }

void Add(I& in) {
    const Fixed b = in.popFixed();
    const Fixed a = in.popFixed();
    in.stack.push(PsObject::Real(a + b));  // wraps, as a 32-bit sum does
}

void Mul(I& in) {
    const Fixed b = in.popFixed();
    const Fixed a = in.popFixed();
    in.stack.push(PsObject::Real(FixedMul(a, b)));
}

// The divisor is on top and comes off first: for "7 2 div" b is 2 and a is 7, which gives 3.5.
// Swapping the two pops would turn the quotient over.
void Div(I& in) {
    const Fixed b = in.popFixed();
    const Fixed a = in.popFixed();
    in.stack.push(PsObject::Real(FixedDivide(a, b)));
}

void Neg(I& in) { in.stack.push(PsObject::Real(-in.popFixed())); }
// Nothing is bound to the name here: the operands are only handed to consume().
void Def(I& in) { in.consume("**"); }
void Cvx(I& in) { in.stack.setLiteral(false); }
void Null(I& in) { in.stack.push({PsType::Null}); }

// There is no boolean object type, so true and false travel on the stack as names with the literal
// bit clear, told apart by their text.
void PushExecutableName(I& in, std::string_view name) {
    in.stack.push(PsObject::Text(PsType::Name, name, false));
}

void True(I& in) { PushExecutableName(in, "true"); }
void False(I& in) { PushExecutableName(in, "false"); }
void CustomCmykColour(I& in) { PushExecutableName(in, "_custcmyk"); }
void RunProcedure(I& in) { in.runProcedureOperand(); }

// Runs nothing itself: an operator object carrying DiscardProcedure goes on top of whatever is
// there, and the operand below stays where it is.
void Exec(I& in) {
    in.stack.push(
        {PsType::Operator, false, static_cast<int32_t>(PsOperatorObject::DiscardProcedure)});
}

void Nothing(I&) {}

// --- Save and restore -------------------------------------------------------------------------

void Save(I& in) { in.save(); }
void Restore(I& in) { in.restore(); }

// The restore has to come first, so that the new save is taken from the state brought back and not
// from the one being given up.
void RestoreSave(I& in) {
    in.restore();
    in.save();
}

// --- Text and fonts ---------------------------------------------------------------------------

void FindFont(I& in) {
    PsObject font = in.popLiteralName();
    // Only the type changes; the name stays in the object's text.
    font.type = PsType::Font;
    in.stack.push(std::move(font));
}

void LiteralName(I& in) { in.consume("/"); }
void AnyOne(I& in) { in.consume("*"); }
void AnyTwo(I& in) { in.consume("**"); }
void AnyThree(I& in) { in.consume("***"); }
void String(I& in) { in.consume("s"); }
void NumberString(I& in) { in.consume("ns"); }
void FontSize(I& in) { in.consume("/nnnn"); }
void LiteralArray(I& in) { in.consume("a"); }
void OldFontRun(I& in) { in.consume("a//"); }
void FontRun(I& in) { in.consume("a//n"); }

// --- Header procedures that only consume operands ---------------------------------------------

void CurrentScreen(I& in) {
    in.stack.push(PsObject::Real(Fixed()));
    in.stack.push(PsObject::Real(Fixed()));
    in.stack.push(PsObject::Array({}, false));
}

void ProcedureArray(I& in) { in.consume("pa"); }
void SetOtw(I& in) { in.otwPending = true; }

// Takes its operands only when SetOtw has run before it, and then clears the flag, so one SetOtw
// serves one Stol. Without the flag the stack is left alone.
void Stol(I& in) {
    if (!in.otwPending) return;
    in.consume("pa");
    in.otwPending = false;
}

void TextStyle(I& in) { in.consume("nnnnn*"); }
void TextFill(I& in) { in.consume("p**nnnnn"); }
void Extrude(I& in) { in.consume("pannnnannn"); }
void Pattern(I& in) { in.consume("anh"); }
void Tile(I& in) { in.consume("paannnn"); }
void Image(I&) { PsFail(PsError::ImageNotImported); }

// --- Document structure and dialects ----------------------------------------------------------

void BeginPageBody(I& in) { in.inPageBody = true; }

void EndComments(I& in) {
    in.inPageBody = false;
    // An armed flag must not carry over, or the next Stol would consume operands without a SetOtw
    // of its own.
    in.otwPending = false;
}

// The enumerator's number is the index of the name table, so the order of EpsDialect and that of
// the tables must agree.
void Select(EpsDialect dialect) { SelectNameTable(static_cast<int>(dialect)); }
void SelectIllustrator11(I&) { Select(EpsDialect::Illustrator11); }
void SelectIllustrator88(I&) { Select(EpsDialect::Illustrator88); }
void SelectDrawingPlain(I&) { Select(EpsDialect::DrawingPlain); }
void SelectDrawingHeader2(I&) { Select(EpsDialect::DrawingHeader2); }
void SelectDrawingHeader3(I&) { Select(EpsDialect::DrawingHeader3); }

void SelectStyler(I& in) {
    // The origin moves while y still points up; only then is the axis turned. A y of 100 in the
    // new space thus lies at 728 - 100 = 628 in the old one. Scaling first would send the origin
    // to -728.
    in.gstate.translate(Fixed(), kStylerPageTop);
    in.gstate.scale(kFixedOne, -kFixedOne);
    Select(EpsDialect::Styler);
}

// Opens a name-table level that EndImportData closes, so a dialect chosen in between ends with the
// data. The new path keeps the art's entries out of the record before it.
void BeginImportData(I& in) {
    PushNameTable();
    in.paths.newPath();
}

void EndImportData(I&) { PopNameTable(); }

/// Saves, then concatenates the matrix that lay under the save object.
void SaveAndConcat(I& in) {
    in.save();
    // The save object now lies on the matrix. The swap brings the matrix up to be popped and
    // leaves the save object on the stack.
    in.stack.exch();
    const PsObject array = in.popLiteralArray();
    PsMatrix m{};
    // Size and element types are checked before concat(), so a malformed array never reaches the
    // current matrix. Integers and reals both pass, as number() turns either into 16.16.
    if (array.elements.size() != m.size()) PsFail(PsError::TypeCheck);
    for (size_t i = 0; i < m.size(); ++i) {
        if (!array.elements[i].isNumber()) PsFail(PsError::TypeCheck);
        m[i] = array.elements[i].number();
    }
    in.gstate.concat(m);
}

void BeginPlacedArt(I& in) {
    PushNameTable();
    in.paths.newPath();
    // These operands lie above the matrix and must go before SaveAndConcat, whose swap reaches
    // just one object below the save object.
    in.consume("*****");
    SaveAndConcat(in);
}

void BeginStylerArt(I& in) {
    PushNameTable();
    in.paths.newPath();
    SaveAndConcat(in);
}

// Undoes the one name-table push and the one save that BeginPlacedArt and BeginStylerArt each
// make, so either can be closed by it.
void EndPlacedArt(I& in) {
    PopNameTable();
    in.restore();
}

struct SlotRoutine {
    int slot;
    EpsOperator routine;
};

// Slots are positions in the operator table, so the order of rows is free, and several slots may
// share a routine. A slot listed twice would keep its last row.
constexpr SlotRoutine kRoutines[] = {
    {37, Pop},
    {51, Dup},
    {64, Exch},
    {151, Add},
    {89, Mul},
    {116, Div},
    {90, Neg},
    {53, Def},
    {115, Cvx},
    {128, Null},
    {84, True},
    {85, False},
    {86, CustomCmykColour},
    {74, RunProcedure},
    {81, RunProcedure},
    {127, Exec},
    {129, Nothing},
    {131, Nothing},
    {63, Nothing},
    {56, Save},
    {57, Restore},
    {87, RestoreSave},
    {58, FindFont},
    {59, LiteralName},
    {61, AnyOne},
    {62, AnyOne},
    {71, AnyTwo},
    {55, String},
    {60, AnyThree},
    {32, String},
    {46, NumberString},
    {27, FontSize},
    {28, LiteralArray},
    {29, LiteralArray},
    {30, LiteralArray},
    {31, LiteralArray},
    {33, Nothing},
    {34, OldFontRun},
    {133, FontRun},
    {25, Nothing},
    {26, Nothing},
    {65, CurrentScreen},
    {66, AnyThree},
    {75, ProcedureArray},
    {93, ProcedureArray},
    {94, ProcedureArray},
    {97, ProcedureArray},
    {95, SetOtw},
    {96, Stol},
    {76, TextStyle},
    {88, TextFill},
    {98, Extrude},
    {102, Pattern},
    {103, Tile},
    {99, Image},
    {104, BeginPageBody},
    {114, BeginPageBody},
    {105, EndComments},
    {107, SelectIllustrator11},
    {106, SelectIllustrator88},
    {113, SelectDrawingPlain},
    {108, SelectDrawingHeader2},
    {152, SelectDrawingHeader3},
    {132, SelectStyler},
    {109, BeginImportData},
    {110, EndImportData},
    {111, BeginPlacedArt},
    {117, BeginStylerArt},
    {112, EndPlacedArt},
};

}  // namespace

// Writes only the slots listed in kRoutines and leaves the others as they were. The table must
// reach index 152, the highest slot used.
void InstallStackOperators(EpsOperatorTable& table) {
    for (const SlotRoutine& entry : kRoutines)
        table[static_cast<size_t>(entry.slot)] = entry.routine;
}

}  // namespace vm
