// The operators that build paths, paint them and change the graphics state, in every dialect.
//
// Painting draws nothing: it notes on the target character how it is to be painted, and every
// path recorded so far ends up in the character whether painted or not. Colour operators only
// consume their operands. Operands are popped last one first.
#include <cstdint>

#include "import/eps/eps_interpreter.h"

namespace vm {
namespace {

using I = EpsInterpreter;

// --- Path construction ------------------------------------------------------------------------

void CurveTo(I& in) {
    // For 1 2 3 4 5 6 the pops give end (5,6), c2 (3,4) and c1 (1,2). Each pop has a statement of
    // its own because function arguments may be evaluated in any order.
    const FixedPoint end = in.popPoint();
    const FixedPoint c2 = in.popPoint();
    const FixedPoint c1 = in.popPoint();
    in.paths.curveTo(c1, c2, end);
}

void CurveFromCurrent(I& in) {
    const FixedPoint end = in.popPoint();
    const FixedPoint c2 = in.popPoint();
    in.paths.curveToFromCurrent(c2, end);
}

void CurveToEnd(I& in) {
    const FixedPoint end = in.popPoint();
    const FixedPoint c1 = in.popPoint();
    in.paths.curveTo(c1, end, end);
}

void RCurveTo(I& in) {
    // All three are offsets from the current point at the start of the curve, not from one
    // another.
    const FixedPoint d3 = in.popPoint();
    const FixedPoint d2 = in.popPoint();
    const FixedPoint d1 = in.popPoint();
    in.paths.rCurveTo(d1, d2, d3);
}

void LineTo(I& in) { in.paths.lineTo(in.popPoint()); }
void RLineTo(I& in) { in.paths.rLineTo(in.popPoint()); }
void MoveTo(I& in) { in.paths.moveTo(in.popPoint()); }
void RMoveTo(I& in) { in.paths.rMoveTo(in.popPoint()); }
void ClosePath(I& in) { in.paths.closePath(); }
void NewPath(I& in) { in.paths.newPath(); }
/// Clipping paths stay recorded like any other.
void Clip(I&) {}

// --- Painting ---------------------------------------------------------------------------------

void Fill(I& in) { in.recordFill(); }
void Stroke(I& in) { in.recordStroke(); }

void CloseFill(I& in) {
    in.paths.closePath();
    in.recordFill();
}

void CloseStroke(I& in) {
    in.paths.closePath();
    in.recordStroke();
}

// recordFill sets the fill mode and recordStroke adds Stroked without clearing it, so the
// character ends up with both.
void FillStroke(I& in) {
    in.gstate.save();
    in.recordFill();
    in.gstate.restore();
    in.recordStroke();
}

void CloseFillStroke(I& in) {
    in.paths.closePath();
    FillStroke(in);
}

/// A pattern fill: a number and a hex string.
void PatternFill(I& in) {
    in.gstate.save();
    in.consume("nh");
    in.recordFill();
    in.gstate.restore();
}

void ClosePatternFill(I& in) {
    in.paths.closePath();
    PatternFill(in);
}

void DrawingRectFill(I& in) {
    // Eight operands: any object on top, then seven numbers. The patterns of these fills must
    // match what each dialect writes, since one letter too few would leave an object behind for a
    // later operator to pop.
    in.consume("nnnnnnn*");
    in.recordFill();
}

void HeaderRectFill(I& in) {
    in.consume("nnnnnnn*a*");
    in.recordFill();
}

void DrawingRadialFill(I& in) {
    // The procedure on top is popped and dropped without being run; the header variant below takes
    // two literal arrays in its stead.
    in.consume("nnnp");
    in.recordFill();
}

void HeaderRadialFill(I& in) {
    in.consume("nnnaa");
    in.recordFill();
}

void GradientFill(I& in) {
    in.consume("nnnnnnn*nn");
    in.recordFill();
}

void StarburstFill(I& in) {
    in.consume("nnnpnn");
    in.recordFill();
}

// This one and the next take their operands off the stack and leave the character's paint flags as
// they are.
void ZFill(I& in) { in.consume("*nnnnn"); }
void ThreeNumberFill(I& in) { in.consume("*nnn"); }

/// Four corners, given last to first.
void Tetragon(I& in, bool outlined) {
    // For 0 0 10 0 10 10 0 10, p4 is (0,10) and the path runs (0,10), (10,10), (10,0), (0,0).
    // moveTo opens a record of its own, so no newpath is needed first. The outlined form is closed
    // to give the stroke its fourth side; the filled one stays open.
    const FixedPoint p4 = in.popPoint();
    const FixedPoint p3 = in.popPoint();
    const FixedPoint p2 = in.popPoint();
    const FixedPoint p1 = in.popPoint();
    in.paths.moveTo(p4);
    in.paths.lineTo(p3);
    in.paths.lineTo(p2);
    in.paths.lineTo(p1);
    if (!outlined) {
        in.recordFill();
        return;
    }
    in.paths.closePath();
    FillStroke(in);
}

void OutlinedTetragon(I& in) { Tetragon(in, true); }
void FilledTetragon(I& in) { Tetragon(in, false); }

void Dot(I& in) {
    // A dot is a line of zero length: for 3 4 the move and the line both use the point (3,4),
    // mapped by the same matrix, and the stroke flag makes it visible.
    in.paths.moveTo(in.popPoint());
    in.paths.rLineTo({});
    in.recordStroke();
}

// --- Graphics state ---------------------------------------------------------------------------

void GSave(I& in) { in.gstate.save(); }
void GRestore(I& in) { in.gstate.restore(); }

void Concat(I& in) {
    const PsObject array = in.popLiteralArray();
    PsMatrix m{};
    // A matrix has six numbers; anything else is an operand of the wrong type.
    if (array.elements.size() != m.size()) PsFail(PsError::TypeCheck);
    // The matrix is collected in full before concat is called, so a bad element raises with the
    // graphics state untouched.
    for (size_t i = 0; i < m.size(); ++i) {
        if (!array.elements[i].isNumber()) PsFail(PsError::TypeCheck);
        m[i] = array.elements[i].number();
    }
    in.gstate.concat(m);
}

void Translate(I& in) {
    const Fixed ty = in.popFixed();
    const Fixed tx = in.popFixed();
    in.gstate.translate(tx, ty);
}

void Scale(I& in) {
    const Fixed sy = in.popFixed();
    const Fixed sx = in.popFixed();
    in.gstate.scale(sx, sy);
}

void SetLineWidth(I& in) { in.gstate.current().lineWidth = in.popFixed(); }
// The fraction is dropped, so 1.9 counts as 1. The number is cut to its low two bits later, in
// recordPaintAttributes.
void SetLineJoin(I& in) { in.gstate.current().lineJoin = in.popFixed().IntPart(); }
void SetLineCap(I& in) { in.gstate.current().lineCap = in.popFixed().IntPart(); }
void SetFlat(I& in) { in.gstate.current().flatness = in.popFixed(); }
void CurrentFlat(I& in) { in.stack.push(PsObject::Real(in.gstate.current().flatness)); }
void OneNumber(I& in) { in.consume("n"); }
void SetDash(I& in) { in.consume("an"); }

// --- Colour -----------------------------------------------------------------------------------

void ThreeNumbers(I& in) { in.consume("nnn"); }
void FourNumbers(I& in) { in.consume("nnnn"); }
void CustomColour(I& in) { in.consume("nnnnsn"); }
void ColourArray(I& in) { in.consume("a"); }

struct SlotRoutine {
    int slot;
    EpsOperator routine;
};

// Pairs keyword-table slots with routines; slots that act alike share one, as 17, 20 and 50 share
// Fill. The numbers must agree with the keyword tables and lie between 0 and 165. Each slot
// appears once here: a second entry would silently replace the first.
constexpr SlotRoutine kRoutines[] = {
    {0, CurveTo},
    {1, CurveFromCurrent},
    {2, CurveToEnd},
    {3, RCurveTo},
    {4, LineTo},
    {5, RLineTo},
    {6, MoveTo},
    {7, RMoveTo},
    {43, ClosePath},
    {21, NewPath},
    {48, Clip},
    {49, Clip},
    {82, Clip},
    {83, Clip},
    {17, Fill},
    {50, Fill},
    {47, Stroke},
    {20, Fill},
    {16, CloseFill},
    {155, CloseFill},
    {22, Stroke},
    {18, CloseStroke},
    {19, FillStroke},
    {154, FillStroke},
    {15, CloseFillStroke},
    {153, CloseFillStroke},
    {156, PatternFill},
    {158, PatternFill},
    {157, ClosePatternFill},
    {159, ClosePatternFill},
    {67, DrawingRectFill},
    {68, DrawingRectFill},
    {77, HeaderRectFill},
    {78, HeaderRectFill},
    {69, DrawingRadialFill},
    {70, DrawingRadialFill},
    {79, HeaderRadialFill},
    {80, HeaderRadialFill},
    {118, GradientFill},
    {119, GradientFill},
    {122, GradientFill},
    {123, GradientFill},
    {120, StarburstFill},
    {121, StarburstFill},
    {124, ZFill},
    {125, ThreeNumberFill},
    {126, ThreeNumberFill},
    {92, OutlinedTetragon},
    {100, FilledTetragon},
    {101, Dot},
    {44, GSave},
    {45, GRestore},
    {54, Concat},
    {91, Translate},
    {130, Scale},
    {14, SetLineWidth},
    {12, SetLineJoin},
    {13, SetLineCap},
    {11, SetFlat},
    {72, SetFlat},
    {42, CurrentFlat},
    {36, OneNumber},
    {35, SetDash},
    {8, OneNumber},
    {9, OneNumber},
    {10, OneNumber},
    {52, ThreeNumbers},
    {23, FourNumbers},
    {24, FourNumbers},
    {39, CustomColour},
    {38, CustomColour},
    {73, ColourArray},
    {40, OneNumber},
    {41, OneNumber},
};

}  // namespace

// Slots not in the list stay as they were. EpsOperators installs the stack operators after these,
// so a slot listed there as well would end up with their routine.
void InstallPathOperators(EpsOperatorTable& table) {
    for (const SlotRoutine& entry : kRoutines)
        table[static_cast<size_t>(entry.slot)] = entry.routine;
}

}  // namespace vm
