// The font records as the path geometry sees them: beside the number kit, with the conversions
// between the records' point and rectangle types and the geometry primitives' ones, and between
// an element's stored matrix and an AffineMatrix.
//
// The character record and the scan converter each declare a `FillRule` of their own. Until one
// of them is renamed, the character's is seen here as `CharFillRule`; include this header rather
// than the record headers.
#pragma once

#include <cstdint>

#include "foundation/fixed.h"
#include "foundation/geometry.h"
#include "foundation/matrix.h"
#include "platform/draw/scan.h"

#define FillRule CharFillRule  // NOLINT(cppcoreguidelines-macro-usage)
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/font.h"
#include "fontdb/kerning.h"
#undef FillRule

namespace vm {

constexpr IntPoint ToIntPoint(FontPoint p) { return {p.x, p.y}; }
constexpr FontPoint ToFontPoint(IntPoint p) { return {p.x, p.y}; }
constexpr IntRect ToIntRect(FontRect r) { return {r.left, r.top, r.right, r.bottom}; }
constexpr FontRect ToFontRect(IntRect r) { return {r.left, r.top, r.right, r.bottom}; }

/// The matrix of an image or part element, through its handle.
template <class E>
AffineMatrix LoadElementMatrix(MemHandle element) {
    return GetElementMatrix(*Handle<E>(element));
}

template <class E>
void StoreElementMatrix(MemHandle element, const AffineMatrix& m) {
    SetElementMatrix(*Handle<E>(element), m);
}

/// How deep a walk follows parts that refer to characters holding parts. Pasting keeps chains
/// to six references; a damaged or hand-made file can hold deeper chains or cycles, and every
/// walk through parts stops here rather than recursing without end.
inline constexpr int kMaxPartDepth = 8;

}  // namespace vm
