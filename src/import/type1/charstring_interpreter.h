// The charstring interpreter: a glyph program turned into paths, parts, a width and stems.
//
// Each charstring is walked token by token to its last byte (return and endchar do not stop
// the walk; a Subr returns by reaching its end). Numbers go on a stack, and each operator takes
// its operands from it and hands absolute points, with y upwards, to the import back end. The
// standard OtherSubrs are built in: flex becomes its two curves, hint replacement simply runs
// the replacement Subr, whose stems join the glyph's.
//
// The stack is a ring of 100 values, as the format's interpreters keep it: a push never
// overflows and a pop of an empty stack yields what the ring holds. Everything else a damaged
// font can do wrong (a bad Subr number, calls nested too deep, endless work, a zero divisor, a
// blend without masters, a token cut off) fails with Type1DataError.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "fontdb/element.h"
#include "foundation/handle.h"
#include "import/import_font.h"
#include "import/type1/type1_limits.h"
#include "import/type1/type1_program.h"

namespace vm {

class CharstringStack {
public:
    void push(int32_t value);
    int32_t pop();
    /// Pops the top `N` values, returned in the order they were pushed.
    template <size_t N>
    std::array<int32_t, N> pop() {
        std::array<int32_t, N> values{};
        if (static_cast<size_t>(top_) >= N) {
            // Below the top the ring holds them side by side.
            top_ -= static_cast<int>(N);
            std::copy_n(values_.begin() + top_, N, values.begin());
        } else {
            for (auto it = values.rbegin(); it != values.rend(); ++it) *it = pop();
        }
        return values;
    }
    void clear() { top_ = 0; }
    /// Swaps the two values just below the top.
    void exchange();

private:
    std::array<int32_t, kCharstringStackSize> values_{};
    int top_ = 0;
};

class CharstringInterpreter {
public:
    CharstringInterpreter(FontHandle font, const ParsedType1Font& parsed)
        : font_(font), parsed_(parsed) {}

    /// Makes `ch` the character the next charstring draws into.
    void beginGlyph(CharHandle ch);
    /// Runs one glyph's charstring.
    void run(std::span<const uint8_t> charstring);
    /// Ends the glyph: its last path goes into the character, and the stems it gave go to the
    /// caller, which stores them. They stay valid until the next glyph begins.
    const ImportStems& endGlyph();

private:
    void runNested(std::span<const uint8_t> charstring, int depth);
    void execute(int32_t op, int depth);
    void callSubr(int depth);
    void callOtherSubr();
    void drawFlex();
    void seac();

    void closePath();
    /// Makes the path drawn so far an element, closed or open, and ends it.
    void storePath(bool closed);
    /// Puts the paths made so far into the character, in the order they were drawn.
    void appendDrawnPaths();
    /// The path a segment from the current point continues, begun there when none is open.
    void continuePath();
    void lineBy(int32_t dx, int32_t dy);
    void curveBy(int32_t dx1, int32_t dy1, int32_t dx2, int32_t dy2, int32_t dx3, int32_t dy3);
    void setSideBearing(int32_t x, int32_t y, int32_t width);
    void addStem(int32_t edge, int32_t width, StemDirection direction);
    int32_t partCode(int32_t standardCode) const;

    FontHandle font_;
    const ParsedType1Font& parsed_;
    CharHandle ch_;
    CharstringStack stack_;
    ImportPoint current_;
    ImportPoint sideBearing_;
    /// Emptied for each glyph, and kept between glyphs so that their room is reused.
    ImportStems stems_;
    /// The points of the open path, made into an element at once when the path ends: a path
    /// grown one point at a time would be copied over and over.
    std::vector<PathPoint> path_;
    /// The glyph's paths, each made with all its points, that the character does not hold yet.
    /// They join it together: the character then grows where it lies after moving once, rather
    /// than moving past each new path.
    std::vector<OwnedHandle<>> drawn_;
    bool pathOpen_ = false;
    bool flex_ = false;
    /// The tokens the glyph may execute, Subrs included: its own bound, or less when the
    /// font's bound comes first. One count, taken down by every token, keeps both.
    int64_t glyphTokens_ = 0;
    int64_t tokensLeft_ = 0;
    int64_t fontTokensLeft_ = kMaxTokensPerFont;
};

}  // namespace vm
