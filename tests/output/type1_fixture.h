// Small fonts built in code for the output tests: squares, an O with curves and a hole, and
// composites, at any em.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>

#include "fontdb/font_names.h"
#include "fontdb/geometry/db_records.h"
#include "foundation/handle.h"

namespace vm::output_testing {

inline PathPoint Corner(int16_t x, int16_t y) {
    PathPoint p{};
    p.type = PointType::Corner;
    p.pos = p.in = p.out = {x, y};
    return p;
}

inline PathPoint Smooth(int16_t x, int16_t y, FontPoint in, FontPoint out) {
    PathPoint p{};
    p.type = PointType::Curve;
    p.pos = {x, y};
    p.in = in;
    p.out = out;
    return p;
}

inline void AddPath(CharHandle ch, std::initializer_list<PathPoint> points,
                    ElementKind kind = ElementKind::ClosedPath) {
    const MemHandle path = AddNewElement(ch, kind);
    int32_t index = 0;
    for (const PathPoint& point : points) InsertPoint(path, index++, &point);
}

inline void AddPart(CharHandle ch, uint16_t code, const AffineMatrix& m) {
    const MemHandle element = AddNewElement(ch, ElementKind::Part);
    const Handle<PartElement> part(element);
    part->code = code;
    SetElementMatrix(*part, m);
}

inline AffineMatrix Move(int16_t tx, int16_t ty) {
    AffineMatrix m;
    SetTranslateMatrix(m, tx, ty);
    UpdateMatrixFlags(m);
    return m;
}

/// A length of the 1000-unit design at the font's em.
inline int16_t U(int32_t v, int16_t em) { return static_cast<int16_t>(v * em / 1000); }

/// Clockwise on the screen (y down), as the editor keeps outer contours.
inline void AddSquare(CharHandle ch, int16_t em, int32_t left, int32_t bottom, int32_t size) {
    const int16_t l = U(left, em), r = U(left + size, em);
    const int16_t b = static_cast<int16_t>(-U(bottom, em)),
                  t = static_cast<int16_t>(-U(bottom + size, em));
    AddPath(ch, {Corner(l, b), Corner(l, t), Corner(r, t), Corner(r, b)});
}

/// An ellipse of four curve points, clockwise (outer) or counterclockwise (hole).
inline void AddEllipse(CharHandle ch, int16_t em, int32_t cx, int32_t cy, int32_t rx, int32_t ry,
                       bool clockwise) {
    const auto P = [em](int32_t x, int32_t y) {
        return FontPoint{U(x, em), static_cast<int16_t>(-U(y, em))};
    };
    const int32_t kx = rx * 552 / 1000, ky = ry * 552 / 1000;
    PathPoint left = Smooth(0, 0, P(cx - rx, cy - ky), P(cx - rx, cy + ky));
    left.pos = P(cx - rx, cy);
    PathPoint top = Smooth(0, 0, P(cx - kx, cy + ry), P(cx + kx, cy + ry));
    top.pos = P(cx, cy + ry);
    PathPoint right = Smooth(0, 0, P(cx + rx, cy + ky), P(cx + rx, cy - ky));
    right.pos = P(cx + rx, cy);
    PathPoint bottom = Smooth(0, 0, P(cx + kx, cy - ry), P(cx - kx, cy - ry));
    bottom.pos = P(cx, cy - ry);
    if (clockwise) {
        AddPath(ch, {left, top, right, bottom});
    } else {
        for (PathPoint* p : {&left, &top, &right, &bottom}) std::swap(p->in, p->out);
        AddPath(ch, {left, bottom, right, top});
    }
}

/// A character with a flat top whose middle dips `dip` units (1000-unit design) in two
/// shallow curves: a flex candidate.
inline void AddDippedBar(CharHandle ch, int16_t em, int32_t dip) {
    const auto P = [em](int32_t x, int32_t y) {
        return FontPoint{U(x, em), static_cast<int16_t>(-U(y, em))};
    };
    PathPoint a = Corner(0, 0);
    a.pos = a.in = P(100, 600);
    a.out = P(200, 600);
    PathPoint mid = Corner(0, 0);
    mid.pos = P(400, 600 - dip);
    mid.in = P(300, 600 - dip);
    mid.out = P(500, 600 - dip);
    PathPoint b = Corner(0, 0);
    b.pos = b.out = P(700, 600);
    b.in = P(600, 600);
    PathPoint c = Corner(0, 0);
    c.pos = c.in = c.out = P(700, 0);
    PathPoint d = Corner(0, 0);
    d.pos = d.in = d.out = P(100, 0);
    // Starting at a corner keeps the flex pair inside the path once it is written reversed.
    AddPath(ch, {c, d, a, mid, b});
}

enum SampleCode : uint16_t {
    kSquareCode = 'H',
    kOCode = 'O',
    kBarCode = 'T',
    kBaseCode = 'A',
    kAccentCode = 0xB4,   // acute
    kSeacCode = 0xC1,     // Aacute: a seac composite
    kInlinedCode = 0xC0,  // Agrave: the accent turned, so drawn in place
    kSpaceCode = ' ',
};

/// A font of a few characters at the em `em`, named `name`, in `folder`.
inline FontHandle MakeSampleFont(int16_t em, const std::filesystem::path& path, int32_t dip = 4) {
    const int16_t ascent = static_cast<int16_t>(em * 8 / 10);
    FontHandle font = NewUntitledFont(ascent, static_cast<int16_t>(em - ascent), 256);
    SetFontPath(font, path);
    SetFontString(font, FontStringKind::FontString, static_cast<int32_t>(FontStringId::FullName),
                  "Sample Regular");
    SetFontString(font, FontStringKind::FontString,
                  static_cast<int32_t>(FontStringId::PostScriptName), "Sample-Regular");
    const auto make = [&](uint16_t code, int32_t width) {
        CharHandle ch = NewChar(font, code);
        ch->width = U(width, em);
        return ch;
    };
    AddSquare(make(kSquareCode, 700), em, 100, 0, 500);
    CharHandle o = make(kOCode, 800);
    AddEllipse(o, em, 400, 350, 300, 350, true);
    AddEllipse(o, em, 400, 350, 180, 250, false);
    AddDippedBar(make(kBarCode, 800), em, dip);
    CharHandle a = make(kBaseCode, 700);
    AddPath(a, {Corner(U(50, em), 0), Corner(U(350, em), static_cast<int16_t>(-U(700, em))),
                Corner(U(650, em), 0)});
    AddPath(make(kAccentCode, 300), {Corner(U(100, em), static_cast<int16_t>(-U(750, em))),
                                     Corner(U(200, em), static_cast<int16_t>(-U(900, em))),
                                     Corner(U(250, em), static_cast<int16_t>(-U(870, em)))});
    CharHandle seac = make(kSeacCode, 700);
    AddPart(seac, kBaseCode, Move(0, 0));
    AddPart(seac, kAccentCode, Move(U(200, em), static_cast<int16_t>(-U(50, em))));
    CharHandle inlined = make(kInlinedCode, 700);
    AddPart(inlined, kBaseCode, Move(0, 0));
    AffineMatrix flipped;
    SetScaleMatrix(flipped, Fixed::FromRaw(-kFixedOneRaw), kFixedOne);
    UpdateMatrixFlags(flipped);
    AffineMatrix moved = Move(U(550, em), 0);
    ConcatMatrix(flipped, moved);
    AddPart(inlined, kAccentCode, moved);
    SetKernPair(font->kernTable, kBaseCode, kOCode, static_cast<int16_t>(-U(40, em)));
    SetKernPair(font->kernTable, kSquareCode, kSeacCode, static_cast<int16_t>(-U(20, em)));
    return font;
}

}  // namespace vm::output_testing
