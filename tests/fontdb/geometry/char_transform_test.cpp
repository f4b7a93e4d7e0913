// Character transforms, centroids, view scaling, part placement and em change.
#include "fontdb/geometry/char_transform.h"

#include "geometry_test_support.h"

namespace vm::testing {
namespace {

using CharTransformTest = GeometryTest;

// Builds small characters by hand, applies a transform, scale or em change to them, and compares
// points, matrices and metrics with values worked out beforehand. Scale turns two doubles into a
// fixed-point matrix for the TransformCharElements calls, whose options decide whether the
// selection alone, parts, or parts of modified characters are affected. Paths are read back
// through PointsOf, while images and parts are checked through their stored matrices, since those
// elements move by matrix and not by points. The fixture supplies a fresh font for each test.
AffineMatrix Scale(double sx, double sy) {
    AffineMatrix m;
    SetScaleMatrix(m, DoubleToFixed(sx), DoubleToFixed(sy));
    return m;
}

TEST_F(CharTransformTest, AFlipMovesPointsAndKeepsTheirOrder) {
    const CharHandle ch = MakeChar('A');
    const MemHandle path = AddPath(ch, ElementKind::ClosedPath,
                                   {Automatic(Curve(10, 20, {5, 20}, {15, 25})), Corner(30, 0)});
    // With default options the transform reaches the path although nothing is selected. Position
    // and both controls are mirrored alike, so in x 10, 5 and 15 become -10, -5 and -15, while the
    // points keep their indices. The moved curve point also loses its automatic-controls flag.
    TransformCharElements(ch, Scale(-1, 1), {});
    const std::vector<PathPoint> p = PointsOf(path);
    EXPECT_EQ(p[0].pos, (FontPoint{-10, 20}));
    EXPECT_EQ(p[0].in, (FontPoint{-5, 20}));
    EXPECT_EQ(p[0].out, (FontPoint{-15, 25}));
    EXPECT_EQ(p[1].pos, (FontPoint{-30, 0}));
    EXPECT_FALSE(p[0].flags.has(PointFlag::AutomaticControls));
}

TEST_F(CharTransformTest, ASelectedOnlyTransformMovesTheSelection) {
    const CharHandle ch = MakeChar('A');
    const MemHandle path = AddPath(
        ch, ElementKind::OpenPath,
        {Automatic(Corner(10, 10)), Selected(Automatic(Curve(20, 20, {18, 18}, {22, 22})))});
    // The path's own bit is set besides the point's, because selection is held at both levels.
    // Point 0 is unselected, so it stays at (10, 10) and keeps its automatic flag; point 1 doubles
    // together with its controls and loses the flag.
    Handle<ElementHead>(path)->flags.set(ElementFlag::Selected);
    const MemHandle image = AddImage(ch, 8, 8);
    TransformCharElements(ch, Scale(2, 2), {.all = false});
    const std::vector<PathPoint> p = PointsOf(path);
    EXPECT_EQ(p[0].pos, (FontPoint{10, 10}));
    EXPECT_TRUE(p[0].flags.has(PointFlag::AutomaticControls));
    EXPECT_EQ(p[1].pos, (FontPoint{40, 40}));
    EXPECT_EQ(p[1].in, (FontPoint{36, 36}));
    EXPECT_FALSE(p[1].flags.has(PointFlag::AutomaticControls));
    EXPECT_TRUE(IsIdentityMatrix(LoadElementMatrix<ImageElement>(image)));  // not selected
}

TEST_F(CharTransformTest, ScalesPointsByFractionsBothWays) {
    const ScaleFraction threeHalves{3, 2};
    // The Fixed forms multiply by 3/2 and the Ratio forms divide by it. Here -5 becomes -7.5 and
    // rounds away from zero to -8; on the way back -8 * 2 / 3 is -5.33, which rounds to -5, so the
    // pair survives the round trip.
    EXPECT_EQ(ScalePointFixed(threeHalves, {10, -5}), (FontPoint{15, -8}));
    EXPECT_EQ(ScalePointRatio(threeHalves, {15, -8}), (FontPoint{10, -5}));
    EXPECT_EQ(ScaleRectFixed(threeHalves, {2, 4, 6, 8}), (FontRect{3, 6, 9, 12}));
    EXPECT_EQ(ScaleRectRatio(threeHalves, {3, 6, 9, 12}), (FontRect{2, 4, 6, 8}));
}

TEST_F(CharTransformTest, TheCentroidAveragesSelectedItems) {
    const CharHandle ch = MakeChar('A');
    FontPoint centre{1, 1};
    // With nothing to average, the result is 0 and the centre is reset to the origin, overwriting
    // the (1, 1) put there beforehand.
    EXPECT_EQ(CharCentroid(ch, centre), 0);
    EXPECT_EQ(centre, (FontPoint{0, 0}));
    const MemHandle image = AddImage(ch, 10, 20);
    Handle<ElementHead>(image)->flags.set(ElementFlag::Selected);
    AffineMatrix move;
    SetTranslateMatrix(move, 100, 0);
    StoreElementMatrix<ImageElement>(image, move);
    // A selected image counts as four items, as its four corners would. They are taken after its
    // matrix: x averages 100 and 110 to 105, and y averages 0 and 20 to 10.
    EXPECT_EQ(CharCentroid(ch, centre), 4);
    EXPECT_EQ(centre, (FontPoint{105, 10}));
}

TEST_F(CharTransformTest, ChangingTheEmScalesEverythingOnce) {
    font_->em = 4096;
    // Odd values make each halving end in .5, so the expectations pin down the rounding and not
    // just the factor.
    font_->ascent = 3001;
    font_->descent = 601;
    font_->kernTable = NewKernTable();
    SetKernPair(font_->kernTable, 'A', 'V', -601);
    SetKernPair(font_->kernTable, 'A', 'W', 1);
    const CharHandle a = MakeChar('A');
    a->width = 601;
    const MemHandle path = AddPath(a, ElementKind::ClosedPath, {Corner(1001, -2001), Corner(0, 0)});
    const CharHandle b = MakeChar('B');
    const MemHandle part = AddPart(b, 'A', 20, 0);
    Handle<PartElement>(part)->cachedBounds = {10, -40, 30, 0};

    ChangeFontEm(font_, 2048);
    EXPECT_EQ(font_->em, 2048);
    EXPECT_EQ(a->width, 301);
    EXPECT_EQ(font_->ascent, 1501);
    EXPECT_EQ(font_->descent, 301);
    EXPECT_EQ(LookupKernPair(font_->kernTable, 'A', 'V'), -301);
    // Coordinates round a half upward: 500.5 gives 501, but -1000.5 gives -1000. The kerning value
    // above rounds away from zero instead, -300.5 to -301, so the two roundings are not
    // interchangeable.
    EXPECT_EQ(PointsOf(path)[0].pos, (FontPoint{501, -1000}));
    EXPECT_FALSE(a->flags.has(CharFlag::BoundsValid));
    // The part only follows: its character is scaled on its own.
    const AffineMatrix placed = LoadElementMatrix<PartElement>(part);
    // Only the translation of the part is halved, 20 to 10. Its scale stays 1, because halving
    // that too would shrink the drawn 'A' twice.
    EXPECT_EQ(placed.FixedAt(MatrixElement::Tx), Fixed::FromInt(10));
    EXPECT_EQ(placed.FixedAt(MatrixElement::A), kFixedOne);
    EXPECT_EQ(Handle<PartElement>(part)->cachedBounds, (FontRect{5, -20, 15, 0}));

    // A pair that rounds to nothing leaves the table, which never holds a value of 0.
    ChangeFontEm(font_, 100);
    EXPECT_EQ(KernPairCount(font_->kernTable), 1);
    // The second change starts from the rounded values: -301 * 100 / 2048 is -14.7, hence -15. The
    // 'W' pair comes to about 0.05 and is dropped, which leaves one pair.
    EXPECT_EQ(LookupKernPair(font_->kernTable, 'A', 'V'), -15);
}

// A part whose matrix went over to floats keeps its translation in floats; scaling it as 16.16
// would throw the part away.
TEST_F(CharTransformTest, ScalingPartsKeepsFloatMatricesInFloats) {
    const CharHandle ch = MakeChar('B');
    const MemHandle part = AddPart(ch, 'A');
    AffineMatrix floats;
    MatrixToFloat(LoadElementMatrix<PartElement>(part), floats);
    floats.SetFloat(MatrixElement::Tx, 40.0f);
    floats.SetFloat(MatrixElement::Ty, -8.0f);
    StoreElementMatrix<PartElement>(part, floats);
    TransformCharElements(ch, Scale(0.5, 0.25), {.scaleParts = true});
    const AffineMatrix scaled = LoadElementMatrix<PartElement>(part);
    ASSERT_TRUE(scaled.IsFloat());
    EXPECT_FLOAT_EQ(scaled.FloatAt(MatrixElement::Tx), 20.0f);
    EXPECT_FLOAT_EQ(scaled.FloatAt(MatrixElement::Ty), -2.0f);
}

TEST_F(CharTransformTest, PartsFollowTheirCharactersAndModifiedOnesCanBeSkipped) {
    const CharHandle base = MakeChar('A');
    AddPolygon(base, {{50, -100}, {150, -100}, {150, 0}});
    const CharHandle accent = MakeChar(0xB4);
    AddPolygon(accent, {{0, -150}, {20, -150}, {20, -120}});
    const CharHandle composite = MakeChar(0xC1);
    const MemHandle first = AddPart(composite, 'A');
    const MemHandle second = AddPart(composite, 0xB4, 30, 0);
    UpdateCharPartBounds(font_, composite, true);
    // Cached bounds are those of the referenced character in its own coordinates. The accent's box
    // therefore starts at 0, although its part carries an offset of 30.
    EXPECT_EQ(Handle<PartElement>(first)->cachedBounds, (FontRect{50, -100, 150, 0}));
    EXPECT_EQ(Handle<PartElement>(second)->cachedBounds, (FontRect{0, -150, 20, -120}));
    // The accent follows the base's left edge.
    EXPECT_EQ(LoadElementMatrix<PartElement>(second).FixedAt(MatrixElement::Tx),
              Fixed::FromInt(80));

    // The flag sits on the referenced character, not on the composite. The part drawing 'A' is
    // skipped and keeps its identity matrix, while the accent's part, whose character is
    // unmodified, takes the scale of 2.
    base->flags.set(CharFlag::Modified);
    TransformCharElements(composite, Scale(2, 2), {.skipModifiedReferences = true});
    EXPECT_TRUE(IsIdentityMatrix(LoadElementMatrix<PartElement>(first)));
    EXPECT_EQ(LoadElementMatrix<PartElement>(second).FixedAt(MatrixElement::A), Fixed::FromInt(2));
}

}  // namespace
}  // namespace vm::testing
