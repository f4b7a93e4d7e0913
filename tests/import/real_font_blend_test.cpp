// Blending a real font with a bolder copy of itself: the paths of both masters must pair the
// same corners, whatever point the weight change left each path starting at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fontdb/character.h"
#include "fontdb/geometry/element_iterator.h"
#include "import/type1/type1_import.h"
#include "outline/change_weight.h"
#include "outline/interpolation.h"
#include "real_font_fixture.h"
#include "render/render_state.h"

namespace vm {
namespace {

class RealFontBlendTest : public testing::RealFontFixture {};

/// The farthest that a point of one master lies from its partner in the other, over every path.
double WidestPairing(CharHandle first, CharHandle second) {
    double widest = 0;
    for (uint16_t j = 0; j < first->elementCount; ++j) {
        const std::span<const PathPoint> a = PathPoints(CharElement(first, j));
        const std::span<const PathPoint> b = PathPoints(CharElement(second, j));
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            widest = std::max(widest, std::hypot(a[i].pos.x - b[i].pos.x, a[i].pos.y - b[i].pos.y));
    }
    return widest;
}

TEST_F(RealFontBlendTest, ABolderCopyPairsTheSameCornersInEveryLetter) {
    InitRenderStatePool();
    const std::filesystem::path regular = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
    const FontHandle light = ImportType1Font(regular);
    const FontHandle bold = ImportType1Font(regular);
    constexpr int kWeightUnits = 50;
    constexpr double kPairingLimit = 4 * kWeightUnits;
    ExpandFlags weight = WeightChangeFlags({});
    weight.set(ExpandFlag::AllPaths);
    for (const char* letters : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"}) {
        for (const char* c = letters; *c; ++c) {
            const auto code = static_cast<uint8_t>(*c);
            const HeldChar first(light, code), second(bold, code);
            ASSERT_TRUE(first && second) << *c;
            ChangeCharWeight(second.get(), weight, Fixed::FromInt(kWeightUnits));
            const CharHandle sources[] = {first.get(), second.get()};
            const InterpolationCheck check =
                CheckInterpolationSources(sources, FlagsFromSettings({}));
            ASSERT_TRUE(check.compatible()) << *c;
            // Offsetting moves a sharp vertex several times the weight; a start at another
            // corner pairs points a stem or a bowl apart.
            EXPECT_LT(WidestPairing(first.get(), second.get()), kPairingLimit) << *c;
        }
    }
}

}  // namespace
}  // namespace vm
