// Affine matrices: every transformation of outlines (transform dialogs, composite parts,
// template images, the render transform, imported font matrices).
//
// A matrix holds 16.16 `Fixed` elements, which are exact for the usual scales, skews and
// translations and fast in integer arithmetic. When a product or an inverse overflows, the
// operation is redone in floating point and the matrix holds single-precision floats from then
// on (flag FloatForm). Every operation accepts either form; only the setters build the fixed form
// again.
//
// A point maps as x' = a·x + c·y + tx, y' = b·x + d·y + ty (font units, y growing downwards).
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "foundation/bytes.h"
#include "foundation/fixed.h"
#include "foundation/flags.h"
#include "foundation/geometry.h"

namespace vm {

/// The elements, in their stored order and in the order of `GetMatrixElement`.
enum class MatrixElement : uint8_t { A, B, C, D, Tx, Ty };
inline constexpr int kMatrixElementCount = 6;

enum class MatrixFlag : uint16_t {
    NonZeroA = 0x1,
    NonZeroB = 0x2,
    NonZeroC = 0x4,
    NonZeroD = 0x8,
    NonZeroTx = 0x10,
    NonZeroTy = 0x20,
    /// The elements are IEEE single-precision floats rather than `Fixed`.
    FloatForm = 0x200,
    /// Set only by `UpdateMatrixFlags`, in the fixed form, for exactly a = d = 1 and nothing else.
    /// Operations use it as a shortcut only.
    Identity = 0x400,
};
using MatrixFlags = Flags<MatrixFlag>;

/// The matrix record. It lives inside image and part elements, and so in stored fonts, the undo
/// ring and the clipboard: a flags word and six 32-bit words, `kAffineMatrixStoredSize` bytes when
/// written out. A word is a `Fixed` or, in the float form, the bit pattern of a float.
struct AffineMatrix {
    MatrixFlags flags;
    std::array<uint32_t, kMatrixElementCount> words{};

    constexpr bool IsFloat() const { return flags.has(MatrixFlag::FloatForm); }

    constexpr uint32_t Word(MatrixElement e) const { return words[static_cast<int>(e)]; }
    constexpr Fixed FixedAt(MatrixElement e) const {
        return Fixed::FromRaw(static_cast<int32_t>(Word(e)));
    }
    constexpr float FloatAt(MatrixElement e) const { return std::bit_cast<float>(Word(e)); }
    constexpr void SetFixed(MatrixElement e, Fixed value) {
        words[static_cast<int>(e)] = static_cast<uint32_t>(value.raw());
    }
    constexpr void SetFloat(MatrixElement e, float value) {
        words[static_cast<int>(e)] = std::bit_cast<uint32_t>(value);
    }

    friend constexpr bool operator==(const AffineMatrix&, const AffineMatrix&) = default;
};

inline constexpr size_t kAffineMatrixStoredSize = 26;

/// The bit of flag `NonZeroA` and its neighbours for one element.
constexpr MatrixFlag NonZeroFlag(MatrixElement e) {
    return static_cast<MatrixFlag>(1u << static_cast<int>(e));
}

// ---- Setters: each builds the fixed form -----------------------------------------------------

/// a = sx, d = sy, all else 0.
void SetScaleMatrix(AffineMatrix& m, Fixed sx, Fixed sy);
/// a = d = 1, c and b as given (c first: the x contribution of y), no translation.
void SetSkewMatrix(AffineMatrix& m, Fixed c, Fixed b);
/// a = d = 1 and a translation by whole font units.
void SetTranslateMatrix(AffineMatrix& m, int16_t tx, int16_t ty);
/// a = d = cos, b = sin, c = -sin. Its flags are only the non-zero bits: never the identity
/// bit, even at 0 degrees.
void SetRotationMatrix(AffineMatrix& m, Fixed degrees);
/// Each element `DoubleToFixed` of its float (font import's font matrices).
void SetMatrixFromFloats(const std::array<float, kMatrixElementCount>& elements, AffineMatrix& m);
/// Keeps the float bit, recomputes the non-zero bits from the stored words and sets the identity
/// bit under its rule.
void UpdateMatrixFlags(AffineMatrix& m);

// ---- Queries ---------------------------------------------------------------------------------

/// True when the linear part is the identity; the translation is not examined.
bool IsIdentityMatrix(const AffineMatrix& m);
/// True when a and d have opposite signs (a zero counts as positive).
bool MatrixFlipsAxis(const AffineMatrix& m);
/// True when b or c is non-zero, or a and d are set with opposite signs.
bool MatrixRotatesOrFlips(const AffineMatrix& m);
/// The element as a real number, in either form.
double GetMatrixElement(const AffineMatrix& m, MatrixElement e);

// ---- Products and inverses -------------------------------------------------------------------

/// second := the transformation that applies first, then second.
void ConcatMatrix(const AffineMatrix& first, AffineMatrix& second);
/// out := the inverse of m; false, with out untouched, when m is singular.
bool InvertMatrix(const AffineMatrix& m, AffineMatrix& out);
/// out := the float form of m (a copy when it is one already).
void MatrixToFloat(const AffineMatrix& m, AffineMatrix& out);

// ---- Application to coordinates ------------------------------------------------------------

/// Transformed 16-bit coordinates stay within this magnitude, leaving room for the offsets that
/// drawing adds.
inline constexpr int16_t kTransformClamp = 31000;

namespace matrix_detail {
// The float forms, out of line: only matrices that once overflowed take them.
LongPoint TransformPointLongFloat(const AffineMatrix& m, IntPoint p);
FixedPoint TransformFixedPointFloat(const AffineMatrix& m, FixedPoint p);

// (sum + 1/2) >> 16: to the nearest whole unit, halves upward, as `FixedRound` does.
constexpr int32_t RoundSumToUnits(int64_t rawSum) {
    return fixed_detail::Saturate<int32_t>((rawSum + kFixedOneRaw / 2) >> 16);
}

constexpr int16_t ClampCoordinate(int64_t value) {
    return static_cast<int16_t>(value < -kTransformClamp  ? -kTransformClamp
                                : value > kTransformClamp ? kTransformClamp
                                                          : value);
}
}  // namespace matrix_detail

/// Full transform to whole font units: the exact sum rounded to nearest (halves upward) in the
/// fixed form, truncated toward zero in the float form. Saturates at the 32-bit range.
inline LongPoint TransformPointLong(const AffineMatrix& m, IntPoint p) {
    if (m.IsFloat()) return matrix_detail::TransformPointLongFloat(m, p);
    using E = MatrixElement;
    const int64_t x = int64_t{m.FixedAt(E::A).raw()} * p.x + int64_t{m.FixedAt(E::C).raw()} * p.y +
                      m.FixedAt(E::Tx).raw();
    const int64_t y = int64_t{m.FixedAt(E::B).raw()} * p.x + int64_t{m.FixedAt(E::D).raw()} * p.y +
                      m.FixedAt(E::Ty).raw();
    return {matrix_detail::RoundSumToUnits(x), matrix_detail::RoundSumToUnits(y)};
}

/// `TransformPointLong`, each coordinate clamped to ±`kTransformClamp`.
inline IntPoint TransformPointRounded(const AffineMatrix& m, IntPoint p) {
    const LongPoint mapped = TransformPointLong(m, p);
    return {matrix_detail::ClampCoordinate(mapped.x), matrix_detail::ClampCoordinate(mapped.y)};
}

/// The linear part only, clamped to ±`kTransformClamp`: each product rounded halves away from
/// zero in the fixed form, the float sum truncated toward zero in the float form.
IntVector TransformVectorShort(const AffineMatrix& m, IntVector v);

/// Full transform of a 16.16 point. The fixed form adds two rounded products and tx with 32-bit
/// sums that are not checked; the float form rounds the real result by `DoubleToFixed`.
inline FixedPoint TransformFixedPoint(const AffineMatrix& m, FixedPoint p) {
    if (m.IsFloat()) return matrix_detail::TransformFixedPointFloat(m, p);
    using E = MatrixElement;
    return {FixedMul(m.FixedAt(E::A), p.x) + FixedMul(m.FixedAt(E::C), p.y) + m.FixedAt(E::Tx),
            FixedMul(m.FixedAt(E::B), p.x) + FixedMul(m.FixedAt(E::D), p.y) + m.FixedAt(E::Ty)};
}

// ---- Stored form -----------------------------------------------------------------------------

/// Writes the flags word and the six elements, little-endian.
void WriteAffineMatrix(ByteWriter& out, const AffineMatrix& m);
/// Reads a stored matrix. Its flags are rebuilt from its elements (keeping only the float bit),
/// so that a shortcut never disagrees with the values.
AffineMatrix ReadAffineMatrix(ByteReader& in);

}  // namespace vm
