// Turning one character into the Type 1 charstring that draws it.
//
// A charstring works at 1000 units per em with y pointing up and moves by deltas from a current
// point, so every coordinate of the font (font units, y down) is converted to absolute 1000-unit
// coordinates first, and each operator then writes the difference from the point before. This
// keeps rounding from adding up along a path: every point lands within half a unit of its exact
// place.
//
// A character becomes one of three things:
//
//   * a seac composite: a base character and one of the standard accents moved without
//     scaling, both written plain characters that the standard encoding names, so that the
//     interpreter can find them;
//   * otherwise its own paths, with the paths of its parts drawn in place through their
//     matrices (at any depth, but never into a cycle);
//   * in either case with stem hints from the font's Type 1 hint tables when the font asks for
//     hints, and with flex for shallow pairs of curves when it asks for flex.
//
// Paths are stored clockwise on a y-down screen; Type 1 wants outer contours counterclockwise
// with y up, which is the same winding, so paths are written in reverse order unless a matrix
// flips an axis and reverses them already.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fontdb/geometry/db_records.h"
#include "fontdb/type1_hint_store.h"
#include "output/postscript/output_stream.h"
#include "output/postscript/template_values.h"

namespace vm {

class CharStringBuilder {
public:
    /// `flexLimit` is the deepest dip (font units) that is written as flex.
    CharStringBuilder(FontHandle font, OutputStream& out, int16_t flexLimit);

    /// Writes the charstring of `ch` into the stream's block; `bounds` receives the character's
    /// bounds in font units.
    void Build(CharHandle ch, FontRect& bounds);

private:
    struct Point {
        int32_t x = 0;
        int32_t y = 0;
    };
    struct Seac {
        uint16_t baseCode;
        uint16_t accentCode;
        int32_t baseStandard;
        int32_t accentStandard;
        int32_t adx;  // the accent's move at 1000 units per em, y down as stored
        int32_t ady;
    };

    std::optional<Seac> FindSeac(CharHandle ch);
    int32_t StandardCodeOf(uint16_t code);
    std::optional<int32_t> SeacStandardCode(CharHandle ch, uint16_t code);
    void WriteSeac(CharHandle ch, const Seac& seac);
    void WriteHints(uint16_t code);
    static void TakeStems(std::span<const Type1HintPair> stored,
                          std::vector<Type1HintPair>& written);

    void DrawElements(CharHandle ch, const AffineMatrix* matrix, int depth);
    void DrawPart(MemHandle element, const AffineMatrix* matrix, int depth);
    void DrawPath(MemHandle element, const AffineMatrix* matrix);
    bool IsFlexPair(const std::vector<PathPoint>& points, size_t i) const;
    void WriteFlex(const std::array<Point, 7>& points);

    /// A point at 1000 units with y up. Inline for the points that no matrix moves, which is
    /// nearly all of them.
    Point Convert(FontPoint p, const AffineMatrix* matrix) const {
        if (matrix) return ConvertMoved(p, *matrix);
        return {Units(p.x), -Units(p.y)};
    }
    Point ConvertMoved(FontPoint p, const AffineMatrix& matrix) const;
    int32_t Units(int32_t v) const { return ToType1Units(v, em_); }

    void EmitHsbw(int32_t sbx, int32_t wx);
    void EmitMoveTo(Point p);
    void EmitLineTo(Point p);
    void EmitCurveTo(Point c1, Point c2, Point end);
    void EmitCallSubr(int32_t n);

    FontHandle font_;
    OutputStream& out_;
    /// The font's em, read once: every coordinate is scaled by it.
    int16_t em_;
    int16_t flexLimit_;
    bool flex_;
    bool hints_;
    /// The path being written, in writing order; kept from path to path for its room.
    std::vector<PathPoint> points_;
    /// The stems of the character being written, kept likewise.
    std::vector<Type1HintPair> verticalStems_;
    std::vector<Type1HintPair> horizontalStems_;
    /// The charstring being written, handed to the stream's block whole at the end.
    CharStringBytes bytes_;
};

/// Subr numbers that the charstrings call.
enum class StandardSubr : int32_t {
    FlexEnd = 0,
    FlexBegin = 1,
    FlexPoint = 2,
    HintReplacement = 4,
    BaselineStem = 11,
    CapHeightStem = 12,
    XHeightStem = 14,
};

}  // namespace vm
