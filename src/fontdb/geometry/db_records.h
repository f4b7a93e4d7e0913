// The font records as the path geometry sees them: beside the number kit, with the conversions
// between the records' point and rectangle types and the geometry primitives' ones, and between
// an element's stored matrix and an AffineMatrix.
#pragma once

#include <cstdint>

#include "foundation/fixed.h"
#include "foundation/geometry.h"
#include "foundation/matrix.h"
#include "platform/draw/scan.h"

#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/font.h"
#include "fontdb/kerning.h"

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

}  // namespace vm
