/*
 * Compares affine matrix arithmetic with hand-worked cases and with exact formulas evaluated in
 * long double. A matrix holds six elements in 16.16 fixed point or, when a result does not fit or
 * would be inaccurate, in single-precision floats; its flags tell the form and which elements are
 * not zero. ConcatMatrix puts its result in the second matrix, so operands are copied or expected
 * values worked out before the call. The random tests use fixed seeds, so a failing round can be
 * repeated.
 */
#include "foundation/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace vm {
namespace {

using E = MatrixElement;
using Real = long double;

Fixed F(double value) { return DoubleToFixed(value); }

// The elements map a point as x' = a·x + c·y + tx and y' = b·x + d·y + ty.
AffineMatrix FixedMatrix(double a, double b, double c, double d, double tx, double ty) {
    AffineMatrix m;
    const double elements[] = {a, b, c, d, tx, ty};
    for (int i = 0; i < kMatrixElementCount; ++i) m.SetFixed(E(i), F(elements[i]));
    UpdateMatrixFlags(m);
    return m;
}

AffineMatrix Scale(double sx, double sy) {
    AffineMatrix m;
    SetScaleMatrix(m, F(sx), F(sy));
    return m;
}

struct RealMatrix {
    Real e[kMatrixElementCount];
};

// Works for both forms, since GetMatrixElement gives a real value for either.
RealMatrix ToReal(const AffineMatrix& m) {
    RealMatrix r;
    for (int i = 0; i < kMatrixElementCount; ++i) r.e[i] = GetMatrixElement(m, E(i));
    return r;
}

// Random elements of every magnitude that a 16.16 value can hold.
Fixed RandomElement(std::mt19937& engine, int maxBits) {
    const int bits = std::uniform_int_distribution<int>(0, maxBits)(engine);
    // The bit count is drawn first, so small values come up as often as large ones. 0 has its own
    // branch because a shift by 32 bits is undefined; 16 bits give raw values up to 0xFFFF, just
    // under 1.0. With maxBits below 32 no element is negative.
    const uint32_t mask = bits == 0 ? 0 : ~uint32_t{0} >> (32 - bits);
    return Fixed::FromRaw(static_cast<int32_t>(engine() & mask));
}

AffineMatrix RandomFixedMatrix(std::mt19937& engine, int maxBits) {
    AffineMatrix m;
    for (int i = 0; i < kMatrixElementCount; ++i) m.SetFixed(E(i), RandomElement(engine, maxBits));
    UpdateMatrixFlags(m);
    return m;
}

TEST(MatrixSetters, BuildTheFixedFormWithItsFlags) {
    AffineMatrix m;
    SetScaleMatrix(m, kFixedOne, kFixedOne);
    // Bits 0 to 5 mark a, b, c, d, tx and ty as not zero, 0x200 the float form and 0x400 the
    // identity, so 0x409 is a, d and identity.
    EXPECT_EQ(m.flags.bits(), 0x409);
    SetTranslateMatrix(m, 5, -3);
    EXPECT_EQ(m.flags.bits(), 0x39);
    EXPECT_EQ(m.FixedAt(E::Ty), Fixed::FromInt(-3));
    SetRotationMatrix(m, F(90));
    // A quarter turn has a and d exactly 0, which leaves just the bits of b and c, 2 + 4.
    EXPECT_EQ(m.flags.bits(), 0x6);
    EXPECT_EQ(m.FixedAt(E::B), kFixedOne);
    EXPECT_EQ(m.FixedAt(E::C), -kFixedOne);
    EXPECT_EQ(m.FixedAt(E::A), Fixed());
    SetRotationMatrix(m, Fixed());
    EXPECT_EQ(m.flags.bits(), 0x9) << "no identity bit from a rotation";
    SetSkewMatrix(m, F(0.25), F(-0.5));
    EXPECT_EQ(m.flags.bits(), 0xF);
    EXPECT_EQ(m.FixedAt(E::C), F(0.25));
    EXPECT_EQ(m.FixedAt(E::B), F(-0.5));
    SetMatrixFromFloats({0.001f, 0, 0, 0.001f, 0, 0}, m);
    EXPECT_EQ(m.flags.bits(), 0x9);
    // 0.001 * 65536 = 65.536, rounded to 66.
    EXPECT_EQ(m.FixedAt(E::A).raw(), 66);

    AffineMatrix floating;
    MatrixToFloat(Scale(1, 1), floating);
    EXPECT_EQ(floating.flags.bits(), 0x209) << "the conversion drops the identity bit";
    UpdateMatrixFlags(floating);
    EXPECT_EQ(floating.flags.bits(), 0x209) << "the float form never becomes the identity";
    SetScaleMatrix(floating, F(2), F(2));
    EXPECT_EQ(floating.flags.bits(), 0x9) << "a setter rebuilds the fixed form";
}

TEST(MatrixQueries, IdentityFlipsAndRotations) {
    AffineMatrix translate, rotate;
    SetTranslateMatrix(translate, 100, 7);
    SetRotationMatrix(rotate, F(90));
    // The translation does not count here, so a matrix that only moves points passes as an
    // identity although its flags lack that bit.
    EXPECT_TRUE(IsIdentityMatrix(translate));
    EXPECT_FALSE(IsIdentityMatrix(rotate));
    EXPECT_TRUE(MatrixRotatesOrFlips(rotate));

    struct Case {
        double a, d;
        bool flips;
    };
    // An axis flips when just one of a and d is negative: two negatives are a half turn, and 0
    // counts as not negative.
    const Case cases[] = {{-1, 1, true}, {-1, -1, false}, {0, -1, true}, {0, 1, false}};
    for (const Case& c : cases) {
        AffineMatrix fixed = Scale(c.a, c.d), floating;
        MatrixToFloat(fixed, floating);
        EXPECT_EQ(MatrixFlipsAxis(fixed), c.flips) << c.a << ", " << c.d;
        EXPECT_EQ(MatrixFlipsAxis(floating), c.flips) << c.a << ", " << c.d;
        EXPECT_EQ(MatrixRotatesOrFlips(floating), c.flips);
        EXPECT_EQ(IsIdentityMatrix(floating), c.a == 1 && c.d == 1);
    }
    AffineMatrix floating;
    MatrixToFloat(FixedMatrix(1.5, -2, 0, 1, 12.25, 0), floating);
    EXPECT_EQ(GetMatrixElement(floating, E::B), -2.0);
    EXPECT_EQ(GetMatrixElement(floating, E::Tx), 12.25);
    EXPECT_EQ(floating.flags.bits(), 0x21B);
}

TEST(MatrixConcat, ShortCutsAndOverflow) {
    AffineMatrix scale = Scale(2, 2), translate;
    SetTranslateMatrix(translate, 10, 0);
    // The first matrix applies first: (1, 1) is scaled to (2, 2), then moved to (12, 2). The other
    // order would give (22, 2).
    ConcatMatrix(scale, translate);
    EXPECT_EQ(TransformPointRounded(translate, {1, 1}), (IntPoint{12, 2}));
    EXPECT_EQ(translate.flags.bits(), 0x19);

    const AffineMatrix identity = Scale(1, 1);
    AffineMatrix second = FixedMatrix(3, 0.5, 0, 1, 4, 5);
    const AffineMatrix before = second;
    ConcatMatrix(identity, second);
    EXPECT_EQ(second, before);

    AffineMatrix floating;
    MatrixToFloat(FixedMatrix(3, 0.5, 0, 1, 4, 5), floating);
    AffineMatrix copy = identity;
    ConcatMatrix(floating, copy);
    EXPECT_EQ(copy, floating) << "the copy keeps the float bit";

    AffineMatrix big = Scale(200, 200);
    // 200 * 200 = 40000 is over the 16.16 limit of just under 32768, so the result goes to floats.
    ConcatMatrix(Scale(200, 200), big);
    EXPECT_EQ(big.flags.bits(), 0x209);
    EXPECT_EQ(big.FloatAt(E::A), 40000.0f);
    EXPECT_EQ(big.FloatAt(E::D), 40000.0f);

    AffineMatrix far = FixedMatrix(1, 0, 0, 1, 30000, 0);
    ConcatMatrix(FixedMatrix(1, 0, 0, 1, 30000, 0), far);
    EXPECT_TRUE(far.IsFloat()) << "an overflowing sum goes to floating point too";
    EXPECT_EQ(far.FloatAt(E::Tx), 60000.0f);
}

TEST(MatrixConcat, AgreesWithExactProducts) {
    std::mt19937 engine(0x5EED0301);
    for (int round = 0; round < 20000; ++round) {
        const AffineMatrix m1 = RandomFixedMatrix(engine, 24);
        AffineMatrix m2 = RandomFixedMatrix(engine, 24);
        // Taken before ConcatMatrix overwrites m2. Elements stay below 2^24 / 65536 = 256, so sums
        // of products can fall on either side of the 16.16 limit and both forms can occur.
        const RealMatrix r1 = ToReal(m1), r2 = ToReal(m2);
        const Real exact[] = {
            r1.e[0] * r2.e[0] + r1.e[1] * r2.e[2],
            r1.e[0] * r2.e[1] + r1.e[1] * r2.e[3],
            r1.e[2] * r2.e[0] + r1.e[3] * r2.e[2],
            r1.e[2] * r2.e[1] + r1.e[3] * r2.e[3],
            r1.e[4] * r2.e[0] + r1.e[5] * r2.e[2] + r2.e[4],
            r1.e[4] * r2.e[1] + r1.e[5] * r2.e[3] + r2.e[5],
        };
        ConcatMatrix(m1, m2);
        SCOPED_TRACE(round);
        for (int i = 0; i < kMatrixElementCount; ++i) {
            const Real got = GetMatrixElement(m2, E(i));
            if (m2.IsFloat()) {
                // single-precision storage of operands and result
                EXPECT_NEAR(got, exact[i], 3e-7L * (std::abs(exact[i]) + 33000) + 1e-4L) << i;
            } else {
                EXPECT_NEAR(got, exact[i], 1.0L / 65536) << i;  // two roundings of half a unit
            }
            EXPECT_EQ(m2.flags.has(NonZeroFlag(E(i))), m2.Word(E(i)) != 0);
        }
    }
}

TEST(MatrixInvert, EdgeCases) {
    AffineMatrix out;
    ASSERT_TRUE(InvertMatrix(Scale(2, 2), out));
    EXPECT_EQ(out, Scale(0.5, 0.5));
    EXPECT_EQ(out.flags.bits(), 0x9);
    EXPECT_EQ(out.FixedAt(E::A), kFixedHalf);

    // The determinant 0.125 is exact in 16.16, and so is its reciprocal 8; d becomes 0.5 * 8 = 4.
    ASSERT_TRUE(InvertMatrix(Scale(0.5, 0.25), out));
    EXPECT_EQ(out.flags.bits(), 0x9) << "an exact small determinant stays in 16.16";
    EXPECT_EQ(out.FixedAt(E::D), Fixed::FromInt(4));

    // A failed inversion must leave the output alone, which these recognizable values show. The
    // second singular matrix has no zero element, but 2 * 2 - 4 * 1 = 0.
    const AffineMatrix sentinel = FixedMatrix(7, 7, 7, 7, 7, 7);
    out = sentinel;
    EXPECT_FALSE(InvertMatrix(FixedMatrix(0, 0, 0, 0, 5, 5), out));
    EXPECT_EQ(out, sentinel);
    EXPECT_FALSE(InvertMatrix(FixedMatrix(2, 4, 1, 2, 0, 0), out)) << "rank one";
    AffineMatrix singularFloat;
    MatrixToFloat(FixedMatrix(2, 4, 1, 2, 0, 0), singularFloat);
    EXPECT_FALSE(InvertMatrix(singularFloat, out));
    EXPECT_EQ(out, sentinel);

    // The determinant is 1/65536, a single raw unit. Its reciprocal 65536 is beyond 16.16, so the
    // result is in floats although 256 itself would fit.
    ASSERT_TRUE(InvertMatrix(Scale(1.0 / 256, 1.0 / 256), out));
    EXPECT_EQ(out.flags.bits(), 0x209);
    EXPECT_EQ(out.FloatAt(E::A), 256.0f);

    ASSERT_TRUE(InvertMatrix(FixedMatrix(1, 0, 0, 1, 10, -20), out));
    EXPECT_EQ(out, FixedMatrix(1, 0, 0, 1, -10, 20));
}

TEST(MatrixInvert, SmallDeterminantsInvertInFloatingPoint) {
    // Scales this small have determinants that 16.16 cannot hold accurately.
    const double scales[] = {0.01, 1.0 / 3, 0.1, 1.0 / 65536, 0.7};
    for (const double s : scales) {
        SCOPED_TRACE(s);
        const AffineMatrix m = Scale(s, s);
        AffineMatrix out;
        ASSERT_TRUE(InvertMatrix(m, out));
        // Worked out from the stored element and not from s: 0.01 is held as 655 raw units, whose
        // inverse is about 100.055 and not 100.
        const double exact = 1 / FixedToDouble(m.FixedAt(E::A));
        EXPECT_NEAR(GetMatrixElement(out, E::A), exact, exact * 1e-6);
        EXPECT_NEAR(GetMatrixElement(out, E::D), exact, exact * 1e-6);
    }
}

TEST(MatrixInvert, ProductWithTheInverseIsTheIdentity) {
    std::mt19937 engine(0x5EED0302);
    int fixedResults = 0;
    for (int round = 0; round < 20000; ++round) {
        const AffineMatrix m = RandomFixedMatrix(engine, 21);
        const RealMatrix r = ToReal(m);
        // Elements have at most 21 bits and their products 42, so det is exact even where long
        // double is no wider than double, and comparing it with 0 is reliable.
        const Real det = r.e[0] * r.e[3] - r.e[1] * r.e[2];
        AffineMatrix out;
        const bool inverted = InvertMatrix(m, out);
        SCOPED_TRACE(round);
        ASSERT_EQ(inverted, det != 0);
        if (!inverted) continue;
        fixedResults += !out.IsFloat();
        const RealMatrix i = ToReal(out);
        const Real exact[] = {
            r.e[3] / det,
            -r.e[1] / det,
            -r.e[2] / det,
            r.e[0] / det,
            (r.e[2] * r.e[5] - r.e[3] * r.e[4]) / det,
            (r.e[1] * r.e[4] - r.e[0] * r.e[5]) / det,
        };
        for (int k = 0; k < kMatrixElementCount; ++k) {
            // With elements below 32, values this large come only from determinants close to 0.
            if (std::abs(exact[k]) > 1e7L) continue;
            // The fixed path multiplies by a reciprocal held to half a raw unit, so its relative
            // error grows with the determinant; the float path keeps single precision.
            const Real unit = 1.0L / 65536;
            const Real allowed =
                out.IsFloat() ? 1e-6L * std::abs(exact[k]) + 1e-6L
                              : std::abs(exact[k]) * (std::abs(det) / 2 + 1) * unit + 4 * unit;
            EXPECT_NEAR(i.e[k], exact[k], allowed) << k << " det " << double(det);
        }
    }
    EXPECT_GT(fixedResults, 1000) << "the fixed path is still the common one";
}

TEST(MatrixTransform, PointsRoundToTheNearestUnit) {
    // x' = 0.5·(-1) + 0.5·(-1) = -1 exactly.
    const AffineMatrix halves = FixedMatrix(0.5, 0, 0.5, 1, 0, 0);
    EXPECT_EQ(TransformPointLong(halves, {-1, -1}), (LongPoint{-1, -1}));
    EXPECT_EQ(TransformPointLong(halves, {-1, 0}), (LongPoint{0, 0})) << "-0.5 rounds upward";
    EXPECT_EQ(TransformPointLong(halves, {1, 0}), (LongPoint{1, 0})) << "0.5 rounds upward";
    // Both products are 2^30, and their sum 2^31 is one more than int32_t can hold.
    EXPECT_EQ(TransformPointLong(FixedMatrix(-32768, 0, -32768, 1, 0, 0), {-32768, -32768}).x,
              std::numeric_limits<int32_t>::max())
        << "saturates instead of wrapping";

    const AffineMatrix stretch = Scale(2, -2);
    // 2 * 20000 = 40000 is cut to the limit of 31000 on either side.
    EXPECT_EQ(TransformPointRounded(stretch, {20000, 20000}), (IntPoint{31000, -31000}));
    EXPECT_EQ(TransformVectorShort(stretch, {20000, -20000}), (IntVector{31000, 31000}));
    AffineMatrix floating;
    MatrixToFloat(stretch, floating);
    EXPECT_EQ(TransformPointRounded(floating, {-20000, 20000}), (IntPoint{-31000, -31000}));

    AffineMatrix translate;
    SetTranslateMatrix(translate, 100, -50);
    // A vector has no position, so tx and ty are left out; the point below gets them.
    EXPECT_EQ(TransformVectorShort(translate, {3, 4}), (IntVector{3, 4}));
    EXPECT_EQ(TransformPointRounded(translate, {3, 4}), (IntPoint{103, -46}));

    MatrixToFloat(FixedMatrix(0.5, 0, 0, 0.5, 0.75, -0.75), floating);
    // 3 * 0.5 + 0.75 = 2.25 and its negative both go toward 0, to 2 and -2. The vector gives 1.5,
    // cut to 1.
    EXPECT_EQ(TransformPointLong(floating, {3, -3}), (LongPoint{2, -2})) << "floats truncate";
    EXPECT_EQ(TransformVectorShort(floating, {3, -3}), (IntVector{1, -1}));
}

TEST(MatrixTransform, WithinHalfAUnitOfExact) {
    std::mt19937 engine(0x5EED0303);
    std::uniform_int_distribution<int> coordinate(-32768, 32767);
    for (int round = 0; round < 100000; ++round) {
        const AffineMatrix m = RandomFixedMatrix(engine, 20);
        // The shift by 0 to 7 bits mixes in y values from ranges as small as -256 to 255. Elements
        // stay below 16, so a result is at most about 2^20 and does not reach the saturation
        // limit.
        const IntPoint p{int16_t(coordinate(engine)), int16_t(coordinate(engine) >> (round % 8))};
        const RealMatrix r = ToReal(m);
        const Real x = r.e[0] * p.x + r.e[2] * p.y + r.e[4];
        const Real y = r.e[1] * p.x + r.e[3] * p.y + r.e[5];
        const LongPoint mapped = TransformPointLong(m, p);
        SCOPED_TRACE(round);
        // halves go upward: the exact value lies in (result - 0.5, result + 0.5]
        EXPECT_LT(mapped.x - x, 0.5L + 1e-12L);
        EXPECT_GE(mapped.x - x, -0.5L);
        EXPECT_LT(mapped.y - y, 0.5L + 1e-12L);
        EXPECT_GE(mapped.y - y, -0.5L);
        const IntPoint clamped = TransformPointRounded(m, p);
        // The short form is the long result cut to 31000 either way, so the two must round alike.
        EXPECT_EQ(clamped.x, std::clamp<int64_t>(mapped.x, -31000, 31000));

        // each product rounded by half a unit, away from zero
        const IntVector v = TransformVectorShort(m, {p.x, p.y});
        // Two products, each off by up to half a unit, can miss by 1 in all. r.e[4] is taken off
        // because vectors are not translated.
        EXPECT_LE(std::abs(v.dx - std::clamp<Real>(x - r.e[4], -31000, 31000)), 1.0L);

        const FixedPoint fp{Fixed::FromRaw(int32_t(engine()) >> 8),
                            Fixed::FromRaw(int32_t(engine()) >> 8)};
        const Real fx = r.e[0] * FixedToDouble(fp.x) + r.e[2] * FixedToDouble(fp.y) + r.e[4];
        if (std::abs(fx) < 32000) {
            EXPECT_LE(std::abs(FixedToDouble(TransformFixedPoint(m, fp).x) - fx), 1.0L / 65536);
        }
    }
}

TEST(MatrixStorage, RoundTripsAndRebuildsItsFlags) {
    AffineMatrix rotated;
    SetRotationMatrix(rotated, F(30));
    AffineMatrix floating;
    MatrixToFloat(FixedMatrix(2, 0, 0, -3, 0.5, 9), floating);
    for (const AffineMatrix& m : {rotated, floating, Scale(1, 1)}) {
        ByteWriter out;
        WriteAffineMatrix(out, m);
        // Fixed and float forms take the same number of bytes, so the stored size does not depend
        // on the flags.
        ASSERT_EQ(out.size(), kAffineMatrixStoredSize);
        ByteReader in(out.bytes(), Message::UnknownFileFormat);
        EXPECT_EQ(ReadAffineMatrix(in), m);
    }
    // A stored identity bit over a matrix that is not one is not believed.
    ByteWriter out;
    AffineMatrix lying = FixedMatrix(2, 0, 0, 2, 0, 0);
    // Sets every flag but the float bit, over a matrix that scales by 2. The reader has to rebuild
    // them as 0x9, because a believed identity bit would make ConcatMatrix leave `second` at 3
    // instead of 6.
    lying.flags = MatrixFlags::FromBits(0xFFFF & ~0x200);
    WriteAffineMatrix(out, lying);
    ByteReader in(out.bytes(), Message::UnknownFileFormat);
    const AffineMatrix read = ReadAffineMatrix(in);
    EXPECT_EQ(read.flags.bits(), 0x9);
    AffineMatrix second = Scale(3, 3);
    ConcatMatrix(read, second);
    EXPECT_EQ(second.FixedAt(E::A), Fixed::FromInt(6));
}

}  // namespace
}  // namespace vm
