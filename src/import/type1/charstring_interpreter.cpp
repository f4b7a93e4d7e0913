/*
 * Runs Type 1 glyph programs and turns them into a character's paths, parts, width and stems. The
 * caller puts run between beginGlyph and endGlyph; runNested pushes numbers and hands operators to
 * execute, and a Subr call re-enters runNested one level deeper. Segments gather in path_,
 * storePath makes them an element in drawn_, and appendDrawnPaths passes those to the character. A
 * glyph's program must set its side bearing before it draws or gives stems, because beginGlyph
 * leaves the current point and the side bearing as they were. The token budget of the font shrinks
 * from glyph to glyph.
 */
#include "import/type1/charstring_interpreter.h"

#include <algorithm>
#include <array>
#include <utility>

#include "fontdb/glyph_names.h"
#include "foundation/failure.h"
#include "foundation/handle.h"
#include "output/type1/charstring_tokens.h"

namespace vm {
namespace {

using Op = CharStringOp;

/// Operands of coordinates, widths, codes and counts are their low 16 bits, signed.
int16_t Short(int32_t value) { return static_cast<int16_t>(value); }
/// Coordinates wrap at 16 bits, as the stored points do.
int16_t Add(int16_t a, int32_t b) { return static_cast<int16_t>(a + Short(b)); }

// The OtherSubrs that get treatment of their own; callOtherSubr lets other numbers pass with their
// arguments still on the stack.
enum class OtherSubr : int32_t {
    FlexEnd = 0,
    FlexStart = 1,
    FirstBlend = 14,
    LastBlend = 17,
};
constexpr int32_t kFlexEndArguments = 3;
// One move to the reference point and three for each of the two curves.
constexpr int kFlexMoves = 7;

[[noreturn]] void BadCharstring() { Failure(Message::Type1DataError); }

/// A corner at `p`, which has y upwards, in the character's y-downwards points.
PathPoint CornerAt(ImportPoint p) {
    // Both handles start on the point itself, which makes a straight segment; curveBy then moves
    // the ones it needs. A y of 700 is stored as -700.
    PathPoint point{};
    point.type = PointType::Corner;
    point.pos = {p.x, static_cast<int16_t>(-p.y)};
    point.in = point.pos;
    point.out = point.pos;
    return point;
}

}  // namespace

void CharstringStack::push(int32_t value) {
    // The top is read once: the store of the value could otherwise be taken to change it.
    const int top = top_;
    values_[static_cast<size_t>(top)] = value;
    // After slot 99 the top returns to 0, so the next push overwrites the oldest value.
    top_ = top + 1 == kCharstringStackSize ? 0 : top + 1;
}

int32_t CharstringStack::pop() {
    top_ = (top_ == 0 ? kCharstringStackSize : top_) - 1;
    return values_[static_cast<size_t>(top_)];
}

void CharstringStack::exchange() {
    const auto below = [this](int n) {
        // Adding the size first keeps the index from going negative: with the top at 0, the two
        // values lie in slots 99 and 98.
        return static_cast<size_t>((top_ + kCharstringStackSize - n) % kCharstringStackSize);
    };
    std::swap(values_[below(1)], values_[below(2)]);
}

void CharstringInterpreter::beginGlyph(CharHandle ch) {
    ch_ = ch;
    path_.clear();
    drawn_.clear();
    pathOpen_ = false;
    // The glyph gets its own limit or what the font has left, whichever is smaller; endGlyph
    // charges the font only for the tokens used.
    glyphTokens_ = std::min(kMaxTokensPerGlyph, fontTokensLeft_);
    tokensLeft_ = glyphTokens_;
    stems_.vertical.clear();
    stems_.horizontal.clear();
}

const ImportStems& CharstringInterpreter::endGlyph() {
    // A path the program never closed is kept as an open one.
    if (pathOpen_) storePath(false);
    appendDrawnPaths();
    fontTokensLeft_ -= glyphTokens_ - tokensLeft_;
    return stems_;
}

void CharstringInterpreter::run(std::span<const uint8_t> charstring) { runNested(charstring, 0); }

void CharstringInterpreter::runNested(std::span<const uint8_t> charstring, int depth) {
    // The loop tells numbers from operators by the first byte itself, so that a number, the
    // commonest token, takes one test on its way to the stack.
    size_t at = 0;
    while (at < charstring.size()) {
        // Counted before the token is read, in Subrs too, so calls that fan out through many
        // levels still come to an end.
        if (--tokensLeft_ < 0) BadCharstring();
        const std::span<const uint8_t> rest = charstring.subspan(at);
        if (StartsCharStringNumber(rest[0])) {
            const CharStringToken number = CharStringNumberAt(rest);
            at += number.length;
            stack_.push(number.value);
        } else {
            const CharStringToken op = CharStringOperatorAt(rest);
            at += op.length;
            execute(op.value, depth);
        }
    }
}

void CharstringInterpreter::execute(int32_t op, int depth) {
    CharstringStack& s = stack_;
    switch (static_cast<Op>(op)) {
        case Op::HStem: {
            const auto [y, dy] = s.pop<2>();
            addStem(Add(sideBearing_.y, y), dy, StemDirection::Horizontal);
            break;
        }
        case Op::VStem: {
            const auto [x, dx] = s.pop<2>();
            addStem(Add(sideBearing_.x, x), dx, StemDirection::Vertical);
            break;
        }
        case Op::VMoveTo:
            // During a flex a move only records its pair. A lone dy of 5 becomes 0 5 by the push
            // and the swap; hmoveto needs just the push, giving 5 0, and rmoveto already has both
            // values in place.
            if (flex_) {
                s.push(0);
                s.exchange();
            } else {
                current_.y = Add(current_.y, s.pop());
                closePath();
            }
            break;
        case Op::RLineTo: {
            const auto [dx, dy] = s.pop<2>();
            lineBy(dx, dy);
            break;
        }
        case Op::HLineTo:
            lineBy(s.pop(), 0);
            break;
        case Op::VLineTo:
            lineBy(0, s.pop());
            break;
        case Op::RRCurveTo: {
            const auto [dx1, dy1, dx2, dy2, dx3, dy3] = s.pop<6>();
            curveBy(dx1, dy1, dx2, dy2, dx3, dy3);
            break;
        }
        case Op::ClosePath:
        // With no path open this does no more than clear the stack.
        case Op::DotSection:
            closePath();
            break;
        case Op::CallSubr:
            callSubr(depth);
            break;
        // Pop has nothing to fetch, because results of an OtherSubr are already on this same
        // stack.
        case Op::Return:
        case Op::Pop:
        case Op::Unknown:
            break;
        case Op::Hsbw: {
            const auto [x, width] = s.pop<2>();
            setSideBearing(x, 0, width);
            break;
        }
        case Op::EndChar:
            s.clear();
            if (pathOpen_) storePath(false);
            break;
        case Op::RMoveTo:
            if (!flex_) {
                const auto [dx, dy] = s.pop<2>();
                current_ = {Add(current_.x, dx), Add(current_.y, dy)};
                // This move stores an unfinished path as open, while hmoveto and vmoveto go
                // through closePath and store it closed.
                if (pathOpen_) storePath(false);
                s.clear();
            }
            break;
        case Op::HMoveTo:
            if (flex_) {
                s.push(0);
            } else {
                current_.x = Add(current_.x, s.pop());
                closePath();
            }
            break;
        case Op::VHCurveTo: {
            const auto [dy1, dx2, dy2, dx3] = s.pop<4>();
            curveBy(0, dy1, dx2, dy2, dx3, 0);
            break;
        }
        case Op::HVCurveTo: {
            const auto [dx1, dx2, dy2, dy3] = s.pop<4>();
            curveBy(dx1, 0, dx2, dy2, 0, dy3);
            break;
        }
        case Op::VStem3:
            // The pairs come off last first: 10 20 50 20 90 20 gives stems at 90, 50 and 10, each
            // 20 wide and shifted by the side bearing.
            for (int i = 0; i < 3; ++i) {
                const int32_t dx = s.pop();
                addStem(Add(sideBearing_.x, s.pop()), dx, StemDirection::Vertical);
            }
            s.clear();
            break;
        case Op::HStem3:
            for (int i = 0; i < 3; ++i) {
                const int32_t dy = s.pop();
                addStem(Add(sideBearing_.y, s.pop()), dy, StemDirection::Horizontal);
            }
            break;
        case Op::Seac:
            seac();
            break;
        case Op::Sbw: {
            s.pop();  // the vertical advance, which the editor does not keep
            const int32_t width = s.pop();
            const int32_t y = s.pop();
            const int32_t x = s.pop();
            setSideBearing(x, y, width);
            break;
        }
        case Op::Div: {
            // In 64 bits the lowest 32-bit value divided by -1 does not overflow. The quotient is
            // cut towards zero, so 7 2 div leaves 3.
            const int64_t divisor = s.pop();
            const int64_t dividend = s.pop();
            if (divisor == 0) BadCharstring();
            s.push(static_cast<int32_t>(dividend / divisor));
            break;
        }
        case Op::CallOtherSubr:
            callOtherSubr();
            break;
        case Op::SetCurrentPoint: {
            // The point is absolute and replaces the current one; after a flex it takes the x and
            // y that drawFlex pushed back.
            const int32_t y = s.pop();
            current_ = {Short(s.pop()), Short(y)};
            break;
        }
    }
}

void CharstringInterpreter::callSubr(int depth) {
    const int32_t number = stack_.pop();
    if (number < 0 || static_cast<size_t>(number) >= parsed_.subrs.size()) BadCharstring();
    // The glyph's own charstring runs at depth 0, so kMaxSubrDepth counts the calls nested inside
    // it.
    if (depth >= kMaxSubrDepth) BadCharstring();
    const Type1Subr& subr = parsed_.subrs[static_cast<size_t>(number)];
    // A Subr number within range but without a program does nothing.
    if (subr) runNested(parsed_.bytes(*subr), depth + 1);
}

// The number lies on top, then the argument count, then the arguments. For hint replacement, "7 1
// 3 callothersubr pop callsubr" takes off 3 and 1, leaves 7 where it is, and callsubr then runs
// Subr 7.
void CharstringInterpreter::callOtherSubr() {
    const int32_t number = stack_.pop();
    const int32_t arguments = stack_.pop();
    switch (static_cast<OtherSubr>(number)) {
        case OtherSubr::FlexEnd:
            if (arguments == kFlexEndArguments && flex_) {
                drawFlex();
                flex_ = false;
            }
            return;
        case OtherSubr::FlexStart:
            // From here until the flex ends, moves store their pairs and leave the current point
            // alone.
            if (arguments == 0) flex_ = true;
            return;
        default:
            break;
    }
    // A blend needs the weights of master designs, and this reader reads none.
    if (number >= static_cast<int32_t>(OtherSubr::FirstBlend) &&
        number <= static_cast<int32_t>(OtherSubr::LastBlend) && parsed_.masterCount == 0)
        BadCharstring();
}

// The seven moves of a flex leave their pairs on the stack: the move to the reference point,
// then the three points of each curve.
void CharstringInterpreter::drawFlex() {
    // Operands come off in reverse: the end point, the height, then the seven pairs, which the
    // loop fills from the last to the first.
    const int32_t y = stack_.pop();
    const int32_t x = stack_.pop();
    stack_.pop();  // the flex height: every flex becomes its curves
    std::array<std::array<int32_t, 2>, kFlexMoves> d{};
    for (auto it = d.rbegin(); it != d.rend(); ++it) {
        (*it)[1] = stack_.pop();
        (*it)[0] = stack_.pop();
    }
    // The first control point is given relative to the reference point, so the two moves add up:
    // (50, 0) and (-30, 5) make one offset of (20, 5).
    curveBy(d[0][0] + d[1][0], d[0][1] + d[1][1], d[2][0], d[2][1], d[3][0], d[3][1]);
    curveBy(d[4][0], d[4][1], d[5][0], d[5][1], d[6][0], d[6][1]);
    // Put back for the setcurrentpoint that follows, since the pops in between do nothing.
    stack_.push(x);
    stack_.push(y);
}

void CharstringInterpreter::seac() {
    const int32_t accent = stack_.pop();
    const int32_t base = stack_.pop();
    const int32_t ady = stack_.pop();
    const int32_t adx = stack_.pop();
    const int32_t asb = stack_.pop();
    stack_.clear();
    if (pathOpen_) storePath(false);
    // Paths drawn before the seac must enter the character ahead of its parts to keep their order.
    appendDrawnPaths();
    // A component the font does not have is left out rather than made a part of no character.
    if (const int32_t code = partCode(base); code >= 0)
        AddImportPart(ch_, 0, 0, static_cast<uint16_t>(code));
    // The accent's own side bearing is taken off its offset: adx 120 with asb 30 places it at 90.
    if (const int32_t code = partCode(accent); code >= 0)
        AddImportPart(ch_, Short(adx - asb), Short(ady), static_cast<uint16_t>(code));
}

// Clears the stack even when no path is open, as the moves that end here rely on.
void CharstringInterpreter::closePath() {
    stack_.clear();
    if (pathOpen_) storePath(true);
}

void CharstringInterpreter::storePath(bool closed) {
    if (closed) FoldClosingPoint(path_);
    // Made with all its points, the path takes one allocation and is never grown.
    OwnedHandle<> element(
        NewPathElement(closed ? ElementKind::ClosedPath : ElementKind::OpenPath, path_));
    drawn_.push_back(std::move(element));
    path_.clear();
    pathOpen_ = false;
}

void CharstringInterpreter::appendDrawnPaths() {
    AppendElements(ch_, drawn_);
    drawn_.clear();
}

// Every segment goes through here: inlined, it costs no call of its own.
[[gnu::always_inline]] inline void CharstringInterpreter::continuePath() {
    // The start point is added only when a segment follows, so a move with nothing drawn after it
    // leaves no path.
    if (!pathOpen_) path_.push_back(CornerAt(current_));
    // The count of a path's points is 16 bits wide; only a damaged font comes near it.
    if (path_.size() >= kMaxPathPoints) BadCharstring();
    pathOpen_ = true;
}

void CharstringInterpreter::lineBy(int32_t dx, int32_t dy) {
    const ImportPoint end{Add(current_.x, dx), Add(current_.y, dy)};
    // Must run before current_ changes, because a new path begins at the old current point.
    continuePath();
    path_.push_back(CornerAt(end));
    current_ = end;
}

void CharstringInterpreter::curveBy(int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3,
                                    int32_t dy3) {
    // Each offset counts from the point before it: from (0, 0), the pairs 10 0, 10 10, 0 10 give
    // controls (10, 0) and (20, 10) and the end (20, 20).
    const ImportPoint c1{Add(current_.x, dx1), Add(current_.y, dy1)};
    const ImportPoint c2{Add(c1.x, dx2), Add(c1.y, dy2)};
    const ImportPoint end{Add(c2.x, dx3), Add(c2.y, dy3)};
    continuePath();
    // continuePath guarantees a last point, the segment's start, whose outgoing handle is the
    // first control; the second control belongs to the end point.
    path_.back().out = CornerAt(c1).pos;
    PathPoint point = CornerAt(end);
    point.in = CornerAt(c2).pos;
    path_.push_back(point);
    current_ = end;
}

void CharstringInterpreter::setSideBearing(int32_t x, int32_t y, int32_t width) {
    stack_.clear();
    SetImportCharWidth(ch_, Short(width));
    // Drawing starts at the side bearing: after 50 600 hsbw, 10 hmoveto leads to x = 60.
    current_ = sideBearing_ = {Short(x), Short(y)};
}

void CharstringInterpreter::addStem(int32_t edge, int32_t width, StemDirection direction) {
    AddImportStem(stems_, Short(edge), Short(width), direction);
}

// Goes from the standard code to a glyph name and from there to the font's own code, as the font
// may encode that glyph elsewhere. A negative result tells seac to leave the part out.
int32_t CharstringInterpreter::partCode(int32_t standardCode) const {
    if (standardCode < 0) return kNameAbsent;
    const NameResult name = GetStandardGlyphName(static_cast<uint32_t>(standardCode));
    return parsed_.encoding.lookup(name.text);
}

}  // namespace vm
