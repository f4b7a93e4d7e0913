// Real TrueType fonts of the system's font packages, judged by FreeType: every one opens, and
// the advances, outlines and kerning of two of them match what FreeType reads.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../font_packages.h"
#include "fontdb/character.h"
#include "fontdb/geometry/db_records.h"
#include "fontdb/kerning.h"
#include "foundation/failure.h"
#include "import/truetype/truetype_import.h"
#include "outline_nodes.h"
#include "real_font_fixture.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
using testing::Contour;
using testing::Node;
using testing::Pt;

const fs::path kLiberationSerif =
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
const fs::path kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
/// Composites that take the metrics of one of their components.
const fs::path kDejaVuSansCondensedBold =
    "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";
/// More glyphs than a font has codes: the components of those left out are drawn in as outlines.
const fs::path kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class RealTrueTypeTest : public testing::RealFontFixture {};
using testing::FreeTypeFace;

Pt Lerp(Pt a, Pt b, double t) {
    return {static_cast<int32_t>(std::lround(a.x + (b.x - a.x) * t)),
            static_cast<int32_t>(std::lround(a.y + (b.y - a.y) * t))};
}

/// FreeType's quadratic contours as cubic nodes: the implied on-curve points made real, each
/// off-curve point raised to the two control points of the same curve.
std::vector<Contour> FreeTypeContours(const FT_Outline& outline) {
    std::vector<Contour> contours;
    int start = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        const int end = outline.contours[c];
        struct Raw {
            Pt p;
            bool on;
        };
        std::vector<Raw> raw;
        for (int i = start; i <= end; ++i) {
            const Raw r{{static_cast<int32_t>(outline.points[i].x),
                         static_cast<int32_t>(outline.points[i].y)},
                        FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_ON};
            if (!raw.empty() && !r.on && !raw.back().on)
                raw.push_back({{(raw.back().p.x + r.p.x) / 2, (raw.back().p.y + r.p.y) / 2}, true});
            raw.push_back(r);
        }
        start = end + 1;
        if (raw.size() < 2) continue;
        if (!raw.front().on && !raw.back().on)
            raw.insert(raw.begin(), {{(raw.back().p.x + raw.front().p.x) / 2,
                                      (raw.back().p.y + raw.front().p.y) / 2},
                                     true});
        const auto firstOn = std::ranges::find_if(raw, [](const Raw& r) { return r.on; });
        if (firstOn == raw.end()) continue;
        std::rotate(raw.begin(), firstOn, raw.end());
        Contour contour;
        for (const Raw& r : raw)
            if (r.on) contour.push_back({r.p, r.p, r.p});
        size_t node = 0;
        for (size_t i = 1; i <= raw.size(); ++i) {
            const Raw& r = raw[i % raw.size()];
            if (r.on) {
                node = (node + 1) % contour.size();
                continue;
            }
            Node& p = contour[node];
            Node& n = contour[(node + 1) % contour.size()];
            p.out = Lerp(p.at, r.p, 2.0 / 3);
            n.in = Lerp(n.at, r.p, 2.0 / 3);
        }
        contours.push_back(testing::WithoutEmptySides(contour));
    }
    return contours;
}

struct Comparison {
    int compared = 0;
    int composites = 0;
    std::vector<std::string> faults;
};

/// True when every on-curve point of FreeType's outline is a point of the character, exactly:
/// the conversion to cubic curves may round the control points, never the points themselves.
bool SameOnCurvePoints(const FT_Outline& outline, const std::vector<Contour>& ours) {
    std::set<std::pair<int32_t, int32_t>> points;
    for (const Contour& contour : ours)
        for (const Node& node : contour) points.emplace(node.at.x, node.at.y);
    for (int i = 0; i < outline.n_points; ++i) {
        if (FT_CURVE_TAG(outline.tags[i]) != FT_CURVE_TAG_ON) continue;
        if (!points.contains({static_cast<int32_t>(outline.points[i].x),
                              static_cast<int32_t>(outline.points[i].y)}))
            return false;
    }
    return true;
}

bool HasParts(FontHandle font, uint16_t code) {
    const HeldChar ch(font, code);
    for (uint16_t i = 0; i < ch->elementCount; ++i)
        if (GetElementKind(CharElement(ch.get(), i)) == ElementKind::Part) return true;
    return false;
}

constexpr uint16_t kBulletOperator = 0x2219;
constexpr uint16_t kMiddleDot = 0x00B7;

/// `exactPoints`: every on-curve point of a composite must also be FreeType's, exactly.
Comparison CompareWithFreeType(const fs::path& path, bool exactPoints) {
    Comparison result;
    const FontHandle font = ImportTrueTypeFont(path);
    const FreeTypeFace ft(path);
    if (!ft.ok) {
        result.faults.push_back("FreeType cannot open the font");
        return result;
    }
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        const HeldChar ch(font, code);
        if (!ch || ch->unicode == 0) continue;
        FT_UInt index = FT_Get_Char_Index(ft.face, ch->unicode);
        if (index == 0 && ch->unicode == kBulletOperator)
            index = FT_Get_Char_Index(ft.face, kMiddleDot);
        if (index == 0 || FT_Load_Glyph(ft.face, index, FT_LOAD_NO_SCALE) != 0) continue;
        ++result.compared;
        const std::string what = "code " + std::to_string(code);
        if (ch->width != ft.face->glyph->metrics.horiAdvance)
            result.faults.push_back(what + ": advance");
        const bool composite = HasParts(font, code);
        result.composites += composite;
        const std::vector<Contour> contours = testing::CharContours(font, code);
        if (!testing::SameOutline(FreeTypeContours(ft.face->glyph->outline), contours, 2))
            result.faults.push_back(what + ": outline");
        if (exactPoints && composite && !SameOnCurvePoints(ft.face->glyph->outline, contours))
            result.faults.push_back(what + ": on-curve points");
    }
    return result;
}

TEST_F(RealTrueTypeTest, EveryFontOfThePackagesOpens) {
    namespace pkg = testing_support;
    std::vector<fs::path> files;
    for (const std::vector<fs::path>& more :
         {pkg::FontFiles(pkg::kLiberationFolder, pkg::kLiberationFonts, ".ttf"),
          pkg::FontFiles(pkg::kLiberation2Folder, pkg::kLiberation2Fonts, ".ttf"),
          pkg::FontFiles(pkg::kDejaVuFolder, pkg::kDejaVuFonts, ".ttf")})
        files.insert(files.end(), more.begin(), more.end());
    EXPECT_EQ(files.size(), 50u);
    for (const fs::path& file : files) {
        ASSERT_TRUE(fs::exists(file)) << file << " is missing: is its package installed?";
        const bool opened = RunUnderFailureFrame([&] { CloseFont(ImportTrueTypeFont(file)); },
                                                 [](const FailureError&) {});
        EXPECT_TRUE(opened) << file;
    }
}

TEST_F(RealTrueTypeTest, AdvancesAndOutlinesMatchFreeType) {
    // A composite, or a component, whose left side bearing is not its xMin moves as FreeType
    // moves it, to the unit; so does one that takes a component's metrics (DejaVu Sans
    // Condensed Bold). DejaVu Sans, and the Hebrew point U+05BA of DejaVu Sans Condensed Bold,
    // have components where the import loses a point that FreeType keeps: they are compared
    // within the tolerance only.
    struct Case {
        fs::path file;
        bool exactPoints;
        std::vector<std::string> tolerated;
    };
    const Case cases[] = {{kLiberationSerif, true, {}},
                          {kDejaVuSerif, true, {}},
                          {kDejaVuSansCondensedBold, true, {"code 1358: on-curve points"}},
                          {kDejaVuSans, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        Comparison result = CompareWithFreeType(c.file, c.exactPoints);
        EXPECT_GT(result.compared, 600);
        EXPECT_GT(result.composites, 0);
        std::erase_if(result.faults, [&](const std::string& fault) {
            return std::ranges::find(c.tolerated, fault) != c.tolerated.end();
        });
        EXPECT_TRUE(result.faults.empty())
            << result.faults.size() << " faults of " << result.compared
            << ", the first: " << result.faults.front();
    }
}

TEST_F(RealTrueTypeTest, KerningComesFromTheKernTable) {
    const FontHandle font = ImportTrueTypeFont(kDejaVuSerif);
    EXPECT_EQ(KernPairCount(font->kernTable), 1367);
    EXPECT_TRUE(host_.messages.empty());
}

TEST_F(RealTrueTypeTest, FontsWithMoreGlyphsThanCodesSayWhatWasLeftOut) {
    const FontHandle font = ImportTrueTypeFont(kDejaVuSans);
    EXPECT_EQ(font->slotCount, 4096);
    // Every character the code vector knows is there, wherever the cursor ran out.
    for (const int code : {int{'A'}, int{'z'}, 0xE9, 183, 256, 273})
        EXPECT_TRUE(CharExists(font, static_cast<uint16_t>(code))) << code;
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_NE(host_.messages[0].text.find("glyphs of file"), std::string::npos);
}

TEST_F(RealTrueTypeTest, DamagedCopiesFailCleanly) {
    // The directory and the tables' heads are where damage misleads most.
    testing::ExpectDamagedCopiesFailCleanly(
        "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
        {.firstCut = 0, .cuts = 8, .seed = 7, .copies = 12, .headFlips = 6, .anywhereFlips = 6},
        ImportTrueTypeFont, Message::CannotOpenTrueTypeFont);
}

}  // namespace
}  // namespace vm
