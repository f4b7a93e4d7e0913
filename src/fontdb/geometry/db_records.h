// The font records as the path geometry sees them: beside the number kit, with the conversions
// between the records' point and rectangle types and the geometry primitives' ones, and between
// an element's stored matrix and an AffineMatrix.
//
// The record headers and the arithmetic headers each declare a `kFixedOne` and a `FillRule` of
// their own. Until one side renames them, the records' two are seen here as `kStoredFixedOne` and
// `CharFillRule`; include this header rather than the record headers.
#pragma once

#include <cstdint>

#include "foundation/fixed.h"
#include "foundation/geometry.h"
#include "foundation/matrix.h"
#include "platform/draw/scan.h"

#define kFixedOne kStoredFixedOne  // NOLINT(cppcoreguidelines-macro-usage)
#define FillRule CharFillRule      // NOLINT(cppcoreguidelines-macro-usage)
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/font.h"
#include "fontdb/kerning.h"
#undef FillRule
#undef kFixedOne

namespace vm {

constexpr IntPoint ToIntPoint(FontPoint p) { return {p.x, p.y}; }
constexpr FontPoint ToFontPoint(IntPoint p) { return {p.x, p.y}; }
constexpr IntRect ToIntRect(FontRect r) { return {r.left, r.top, r.right, r.bottom}; }
constexpr FontRect ToFontRect(IntRect r) { return {r.left, r.top, r.right, r.bottom}; }

template <class E>
AffineMatrix ElementMatrix(MemHandle element) {
    return GetElementMatrix(*Handle<E>(element).get());
}

template <class E>
void SetElementMatrix(MemHandle element, const AffineMatrix& m) {
    SetElementMatrix(*Handle<E>(element).get(), m);
}

/// How deep a walk follows parts that refer to characters holding parts. Pasting keeps chains
/// to six references; a damaged or hand-made file can hold deeper chains or cycles, and every
/// walk through parts stops here rather than recursing without end.
inline constexpr int kMaxPartDepth = 8;

}  // namespace vm
