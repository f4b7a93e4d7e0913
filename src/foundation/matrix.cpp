// Affine matrices: setters, products, inverses and the transforms of points.
//
// The fixed paths use the non-raising checked arithmetic; an overflow there abandons the fixed
// result and the same formulas run in floating point instead, from the float form of the
// operands. Callers never see the overflow.
#include "foundation/matrix.h"

#include <cstdlib>
#include <limits>
#include <optional>

#include "foundation/angles.h"

namespace vm {
namespace {

using E = MatrixElement;

// Builds, combines, inverts and applies affine matrices whose six words hold either 16.16 numbers
// or floats, with the FloatForm flag telling which. ConcatMatrix and InvertMatrix try ConcatFixed
// and InvertFixed when the operands are fixed, and otherwise go through ConcatReal and InvertReal,
// whose results FromReal stores as floats. Storing an element does not touch the flags, so code
// that fills a matrix must set them afterwards, through NonZeroBits or UpdateMatrixFlags. Stale
// flags would mislead the identity shortcuts, MatrixRotatesOrFlips and the real inverse.
constexpr MatrixFlags kScaleOnlyBits = MatrixFlag::NonZeroA | MatrixFlag::NonZeroD;

// A determinant computed in 16.16 may be off by one raw unit, since its two products are each
// rounded. Below one, that error grows past what the float form loses, so a rounded determinant
// smaller than this sends the inversion to floating point.
constexpr int32_t kSmallestRoundedDeterminant = kFixedOneRaw;

// The six elements as real numbers, read from either form.
struct RealMatrix {
    // The order is that of MatrixElement; the braced lists in this code fill the fields by
    // position.
    double a, b, c, d, tx, ty;
};

RealMatrix ToReal(const AffineMatrix& m) {
    return {GetMatrixElement(m, E::A), GetMatrixElement(m, E::B),  GetMatrixElement(m, E::C),
            GetMatrixElement(m, E::D), GetMatrixElement(m, E::Tx), GetMatrixElement(m, E::Ty)};
}

// Stores a real result as a float. A zero is stored as +0, so that the non-zero bits follow the
// values.
void StoreReal(AffineMatrix& m, E e, double value) {
    const auto single = static_cast<float>(value);
    // The test follows the narrowing, so a double too small for a float is caught too. A stored
    // -0.0f would be the word 0x80000000, which NonZeroBits counts as set.
    m.SetFloat(e, single == 0 ? 0.0f : single);
}

// One test of the word serves both forms, because zero is the all-zero word in each. The result
// carries neither FloatForm nor Identity; a caller that needs them adds them. A fixed scale by 2
// gives NonZeroA and NonZeroD, 0x9.
MatrixFlags NonZeroBits(const AffineMatrix& m) {
    MatrixFlags bits;
    for (int i = 0; i < kMatrixElementCount; ++i) {
        const auto e = static_cast<E>(i);
        if (m.Word(e) != 0) bits.set(NonZeroFlag(e));
    }
    return bits;
}

AffineMatrix FromReal(const RealMatrix& r) {
    AffineMatrix m;
    StoreReal(m, E::A, r.a);
    StoreReal(m, E::B, r.b);
    StoreReal(m, E::C, r.c);
    StoreReal(m, E::D, r.d);
    StoreReal(m, E::Tx, r.tx);
    StoreReal(m, E::Ty, r.ty);
    m.flags = NonZeroBits(m) | MatrixFlag::FloatForm;
    return m;
}

// Elements with more than 24 significant bits are rounded here, before any real arithmetic: raw
// 1310720001 becomes 1310720000.
AffineMatrix FloatFormOf(const AffineMatrix& m) {
    AffineMatrix out;
    MatrixToFloat(m, out);
    return out;
}

// p·q + r·s (+ extra), every product and the sum checked.
std::optional<Fixed> CheckedSumOfProducts(Fixed p, Fixed q, Fixed r, Fixed s,
                                          Fixed extra = Fixed()) {
    const std::optional<Fixed> first = TryFixedMulChecked(p, q);
    const std::optional<Fixed> second = TryFixedMulChecked(r, s);
    if (!first || !second) return std::nullopt;
    return TryFixedSumChecked({*first, *second, extra});
}

// p·q − r·s, checked. The product is negated rather than an operand, which might be -32768.0.
std::optional<Fixed> CheckedDifferenceOfProducts(Fixed p, Fixed q, Fixed r, Fixed s) {
    const std::optional<Fixed> first = TryFixedMulChecked(p, q);
    const std::optional<Fixed> second = TryFixedMulChecked(r, s);
    if (!first || !second) return std::nullopt;
    return TryFixedSumChecked({*first, -*second});
}

std::optional<AffineMatrix> ConcatFixed(const AffineMatrix& m1, const AffineMatrix& m2) {
    const Fixed a1 = m1.FixedAt(E::A), b1 = m1.FixedAt(E::B), c1 = m1.FixedAt(E::C);
    const Fixed d1 = m1.FixedAt(E::D), tx1 = m1.FixedAt(E::Tx), ty1 = m1.FixedAt(E::Ty);
    const Fixed a2 = m2.FixedAt(E::A), b2 = m2.FixedAt(E::B), c2 = m2.FixedAt(E::C);
    const Fixed d2 = m2.FixedAt(E::D), tx2 = m2.FixedAt(E::Tx), ty2 = m2.FixedAt(E::Ty);
    // Listed in MatrixElement order, since the loop below turns the index into the element. Only
    // the translation entries pass an extra term, the second matrix's own offset.
    const std::optional<Fixed> elements[kMatrixElementCount] = {
        CheckedSumOfProducts(a1, a2, b1, c2),        CheckedSumOfProducts(a1, b2, b1, d2),
        CheckedSumOfProducts(c1, a2, d1, c2),        CheckedSumOfProducts(c1, b2, d1, d2),
        CheckedSumOfProducts(tx1, a2, ty1, c2, tx2), CheckedSumOfProducts(tx1, b2, ty1, d2, ty2),
    };
    AffineMatrix product;
    for (int i = 0; i < kMatrixElementCount; ++i) {
        // One overflow rejects the whole product, because a matrix cannot mix fixed and float
        // elements.
        if (!elements[i]) return std::nullopt;
        product.SetFixed(static_cast<E>(i), *elements[i]);
    }
    // Identity is not detected here: scaling by 2 and then by 1/2 gives a = d = 1 with only the
    // non-zero bits. Later products with it are computed in full instead of taking the shortcut.
    product.flags = NonZeroBits(product);
    return product;
}

AffineMatrix ConcatReal(const AffineMatrix& first, const AffineMatrix& second) {
    const RealMatrix m1 = ToReal(FloatFormOf(first));
    const RealMatrix m2 = ToReal(FloatFormOf(second));
    return FromReal({
        m1.a * m2.a + m1.b * m2.c,
        m1.a * m2.b + m1.b * m2.d,
        m1.c * m2.a + m1.d * m2.c,
        m1.c * m2.b + m1.d * m2.d,
        m1.tx * m2.a + m1.ty * m2.c + m2.tx,
        m1.tx * m2.b + m1.ty * m2.d + m2.ty,
    });
}

// The determinant a·d − b·c exactly, in units of 2^-32.
__int128 ExactDeterminant(const AffineMatrix& m) {
    // Each raw value counts 1/65536, so a product of two counts 2^-32: for a = d = 1 the result is
    // 2^32.
    return static_cast<__int128>(m.FixedAt(E::A).raw()) * m.FixedAt(E::D).raw() -
           static_cast<__int128>(m.FixedAt(E::B).raw()) * m.FixedAt(E::C).raw();
}

enum class FixedInverse { Done, Singular, NeedsReal };

// Divides the adjugate by the determinant. For a = 2, d = 4: n = -8, r = -0.125, negated later to
// 0.125, so a2 = 4 · 0.125 = 0.5 and d2 = 2 · 0.125 = 0.25. The result is built in a local, so out
// is written only on Done.
FixedInverse InvertFixed(const AffineMatrix& m, AffineMatrix& out) {
    const Fixed a = m.FixedAt(E::A), b = m.FixedAt(E::B), c = m.FixedAt(E::C);
    const Fixed d = m.FixedAt(E::D), tx = m.FixedAt(E::Tx), ty = m.FixedAt(E::Ty);
    // n is minus the determinant
    const std::optional<Fixed> n = CheckedDifferenceOfProducts(b, c, a, d);
    if (!n) return FixedInverse::NeedsReal;
    // Scaling n by 65536 brings it to the units of the exact determinant; any difference means
    // that rounding took place.
    const bool rounded = -ExactDeterminant(m) != static_cast<__int128>(n->raw()) * kFixedOneRaw;
    // An exact small determinant stays in the fixed path: a = d = 0.5 gives 0.25 without rounding.
    // The value is widened before abs, which could not represent the negated 32-bit minimum.
    if (rounded && std::abs(int64_t{n->raw()}) < kSmallestRoundedDeterminant) {
        return FixedInverse::NeedsReal;
    }
    // Zero means truly singular here, because a determinant that merely rounded to zero has
    // already left for the real path.
    if (*n == Fixed()) return FixedInverse::Singular;
    Fixed r = FixedDivide(kFixedOne, *n);  // −1/det
    // The reciprocal can leave the 16.16 range although n is not zero: a determinant of 1/65536
    // would need magnitude 65536.
    if (r == kFixedQuotientOverflow) return FixedInverse::NeedsReal;
    const std::optional<Fixed> b2 = TryFixedMulChecked(b, r);
    const std::optional<Fixed> c2 = TryFixedMulChecked(c, r);
    // The inverse offset is (c·ty − d·tx)/det, so the swapped difference goes with −1/det. With a
    // = d = 2, tx = 10: 20 · -0.25 = -5.
    const std::optional<Fixed> tx2 = CheckedDifferenceOfProducts(d, tx, c, ty);
    const std::optional<Fixed> txr = tx2 ? TryFixedMulChecked(*tx2, r) : std::nullopt;
    // The order matters: b2, c2 and txr above need the negative reciprocal, a2, d2 and tyr below
    // the positive one.
    r = -r;  // now 1/det
    const std::optional<Fixed> a2 = TryFixedMulChecked(d, r);
    const std::optional<Fixed> d2 = TryFixedMulChecked(a, r);
    const std::optional<Fixed> ty2 = CheckedDifferenceOfProducts(b, tx, a, ty);
    const std::optional<Fixed> tyr = ty2 ? TryFixedMulChecked(*ty2, r) : std::nullopt;
    if (!a2 || !b2 || !c2 || !d2 || !txr || !tyr) return FixedInverse::NeedsReal;
    AffineMatrix inverse;
    inverse.SetFixed(E::A, *a2);
    inverse.SetFixed(E::B, *b2);
    inverse.SetFixed(E::C, *c2);
    inverse.SetFixed(E::D, *d2);
    inverse.SetFixed(E::Tx, *txr);
    inverse.SetFixed(E::Ty, *tyr);
    inverse.flags = NonZeroBits(inverse);
    out = inverse;
    return FixedInverse::Done;
}

// Relies on flags that match the elements, and returns false only when the determinant computed in
// double is exactly zero.
bool InvertReal(const AffineMatrix& floatForm, AffineMatrix& out) {
    const RealMatrix m = ToReal(floatForm);
    const double n = m.b * m.c - m.a * m.d;
    if (n == 0) return false;
    const MatrixFlags flags = floatForm.flags;
    // An element whose source is zero is set to zero without computing it.
    auto scaled = [&](E source, double value, double factor) {
        // The flag tested is that of the source element, not the destination: a and d trade places
        // in the inverse.
        return flags.has(NonZeroFlag(source)) ? value * factor : 0.0;
    };
    const double r = 1 / n;  // −1/det
    out = FromReal({
        scaled(E::D, m.d, -r),
        scaled(E::B, m.b, r),
        scaled(E::C, m.c, r),
        scaled(E::A, m.a, -r),
        (m.d * m.tx - m.c * m.ty) * r,
        (m.b * m.tx - m.a * m.ty) * -r,
    });
    return true;
}

int32_t SaturateToInt32(double value) {
    // Written as a negated comparison so that NaN also lands here and gives the maximum, never
    // reaching the cast.
    if (!(value < 2147483648.0)) return std::numeric_limits<int32_t>::max();
    // The bound lies one below the minimum because the cast truncates: -2147483648.5 still becomes
    // -2147483648.
    if (!(value > -2147483649.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);  // truncates toward zero
}

}  // namespace

// Reads the form from the flags it is about to replace, so FloatForm must already be right on
// entry.
void UpdateMatrixFlags(AffineMatrix& m) {
    MatrixFlags flags = NonZeroBits(m);
    flags.set(MatrixFlag::FloatForm, m.IsFloat());
    // Equality with the two scale bits also proves that b, c and the translation are zero.
    if (!m.IsFloat() && flags == kScaleOnlyBits && m.FixedAt(E::A) == kFixedOne &&
        m.FixedAt(E::D) == kFixedOne) {
        flags.set(MatrixFlag::Identity);
    }
    m.flags = flags;
}

void SetScaleMatrix(AffineMatrix& m, Fixed sx, Fixed sy) {
    m = AffineMatrix();
    m.SetFixed(E::A, sx);
    m.SetFixed(E::D, sy);
    UpdateMatrixFlags(m);
}

void SetSkewMatrix(AffineMatrix& m, Fixed c, Fixed b) {
    m = AffineMatrix();
    m.SetFixed(E::A, kFixedOne);
    m.SetFixed(E::B, b);
    m.SetFixed(E::C, c);
    m.SetFixed(E::D, kFixedOne);
    UpdateMatrixFlags(m);
}

void SetTranslateMatrix(AffineMatrix& m, int16_t tx, int16_t ty) {
    m = AffineMatrix();
    m.SetFixed(E::A, kFixedOne);
    m.SetFixed(E::D, kFixedOne);
    m.SetFixed(E::Tx, Fixed::FromInt(tx));
    m.SetFixed(E::Ty, Fixed::FromInt(ty));
    UpdateMatrixFlags(m);
}

void SetRotationMatrix(AffineMatrix& m, Fixed degrees) {
    const Fixed cosine = FixedCosDeg(degrees);
    const Fixed sine = FixedSinDeg(degrees);
    m = AffineMatrix();
    m.SetFixed(E::A, cosine);
    m.SetFixed(E::B, sine);
    m.SetFixed(E::C, -sine);
    m.SetFixed(E::D, cosine);
    // Without the identity bit, even a rotation by 0 degrees goes through the full product in
    // ConcatMatrix.
    m.flags = NonZeroBits(m);
}

void SetMatrixFromFloats(const std::array<float, kMatrixElementCount>& elements, AffineMatrix& m) {
    m = AffineMatrix();
    for (int i = 0; i < kMatrixElementCount; ++i) {
        m.SetFixed(static_cast<E>(i), DoubleToFixed(elements[i]));
    }
    UpdateMatrixFlags(m);
}

// Compares elements rather than testing the Identity flag, which a translation or the float form
// would leave unset.
bool IsIdentityMatrix(const AffineMatrix& m) {
    if (m.IsFloat()) {
        return m.FloatAt(E::A) == 1.0f && m.FloatAt(E::D) == 1.0f && m.FloatAt(E::B) == 0.0f &&
               m.FloatAt(E::C) == 0.0f;
    }
    return m.FixedAt(E::A) == kFixedOne && m.FixedAt(E::D) == kFixedOne &&
           m.FixedAt(E::B) == Fixed() && m.FixedAt(E::C) == Fixed();
}

// A half turn, a = d = -1, has equal signs and gives false.
bool MatrixFlipsAxis(const AffineMatrix& m) {
    return (GetMatrixElement(m, E::A) < 0) != (GetMatrixElement(m, E::D) < 0);
}

bool MatrixRotatesOrFlips(const AffineMatrix& m) {
    if (m.flags.hasAny(MatrixFlag::NonZeroB | MatrixFlag::NonZeroC)) return true;
    return m.flags.hasAny(kScaleOnlyBits) && MatrixFlipsAxis(m);
}

// The form decides the meaning of a word: 0x3F800000 is 1.0 as a float but 16256.0 as a Fixed.
double GetMatrixElement(const AffineMatrix& m, MatrixElement e) {
    return m.IsFloat() ? double{m.FloatAt(e)} : FixedToDouble(m.FixedAt(e));
}

// The order of operands matters: scaling by 2 and then moving by 10 takes x = 3 to 16, the reverse
// order to 26.
void ConcatMatrix(const AffineMatrix& first, AffineMatrix& second) {
    if (first.flags.has(MatrixFlag::Identity)) return;
    if (second.flags.has(MatrixFlag::Identity)) {
        second = first;
        return;
    }
    if (!first.IsFloat() && !second.IsFloat()) {
        if (const std::optional<AffineMatrix> product = ConcatFixed(first, second)) {
            second = *product;
            return;
        }
    }
    // Also reached when just one operand is a float. Two fixed scales by 300 arrive here too, as
    // 90000 exceeds the 16.16 range.
    second = ConcatReal(first, second);
}

bool InvertMatrix(const AffineMatrix& m, AffineMatrix& out) {
    if (!m.IsFloat()) {
        switch (InvertFixed(m, out)) {
            case FixedInverse::Done:
                return true;
            // Final, with no retry in floating point, since the fixed path reports it only for an
            // exactly zero determinant.
            case FixedInverse::Singular:
                return false;
            case FixedInverse::NeedsReal:
                break;
        }
    }
    return InvertReal(FloatFormOf(m), out);
}

void MatrixToFloat(const AffineMatrix& m, AffineMatrix& out) {
    if (m.IsFloat()) {
        out = m;
        return;
    }
    AffineMatrix converted;
    for (int i = 0; i < kMatrixElementCount; ++i) {
        const auto e = static_cast<E>(i);
        converted.SetFloat(e, static_cast<float>(FixedToDouble(m.FixedAt(e))));
    }
    // The non-zero bits stay valid: the smallest fixed step, 1/65536, is still non-zero as a
    // float, and zero stays zero.
    converted.flags = m.flags;
    converted.flags.clear(MatrixFlag::Identity).set(MatrixFlag::FloatForm);
    out = converted;
}

LongPoint matrix_detail::TransformPointLongFloat(const AffineMatrix& m, IntPoint p) {
    const RealMatrix r = ToReal(m);
    // Truncation makes this form differ from the fixed one: a sum of 2.9 gives 2 here and 3 there.
    return {SaturateToInt32(r.a * p.x + r.c * p.y + r.tx),
            SaturateToInt32(r.b * p.x + r.d * p.y + r.ty)};
}

FixedPoint matrix_detail::TransformFixedPointFloat(const AffineMatrix& m, FixedPoint p) {
    const RealMatrix r = ToReal(m);
    const double x = FixedToDouble(p.x);
    const double y = FixedToDouble(p.y);
    return {DoubleToFixed(r.a * x + r.c * y + r.tx), DoubleToFixed(r.b * x + r.d * y + r.ty)};
}

IntVector TransformVectorShort(const AffineMatrix& m, IntVector v) {
    if (m.IsFloat()) {
        const RealMatrix r = ToReal(m);
        return {matrix_detail::ClampCoordinate(SaturateToInt32(r.a * v.dx + r.c * v.dy)),
                matrix_detail::ClampCoordinate(SaturateToInt32(r.b * v.dx + r.d * v.dy))};
    }
    // Summed in 64 bits, so that two large products cannot wrap before the clamp sees them.
    const int64_t x = int64_t{FixedMulIntDouble(m.FixedAt(E::A), v.dx)} +
                      FixedMulIntDouble(m.FixedAt(E::C), v.dy);
    const int64_t y = int64_t{FixedMulIntDouble(m.FixedAt(E::B), v.dx)} +
                      FixedMulIntDouble(m.FixedAt(E::D), v.dy);
    return {matrix_detail::ClampCoordinate(x), matrix_detail::ClampCoordinate(y)};
}

void WriteAffineMatrix(ByteWriter& out, const AffineMatrix& m) {
    out.u16(m.flags.bits());
    for (const uint32_t word : m.words) out.u32(word);
}

AffineMatrix ReadAffineMatrix(ByteReader& in) {
    AffineMatrix m;
    const auto stored = MatrixFlags::FromBits(in.u16());
    for (uint32_t& word : m.words) word = in.u32();
    // Must precede UpdateMatrixFlags, which takes the form from this bit.
    m.flags = stored & MatrixFlag::FloatForm;
    UpdateMatrixFlags(m);
    return m;
}

}  // namespace vm
