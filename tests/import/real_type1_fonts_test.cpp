// Real Type 1 fonts of the system's font packages, judged by FreeType: every one opens, and
// the outlines and widths of three of them (one with 56 seac composites) match FreeType's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../font_packages.h"
#include "fontdb/geometry/db_records.h"
#include "fontdb/glyph_names.h"
#include "fontdb/hint_table.h"
#include "fontdb/kerning.h"
#include "foundation/failure.h"
#include "hinting/stem_finder.h"
#include "import/kerning/kerning_import.h"
#include "import/type1/type1_import.h"
#include "outline_nodes.h"
#include "real_font_fixture.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
using testing::Contour;
using testing::Node;
using testing::Pt;

const fs::path kX11Type1 = "/usr/share/fonts/X11/Type1";
const fs::path kLatinModern = "/usr/share/texmf/fonts/type1/public/lm";
const fs::path kUrwAfm = "/usr/share/fonts/type1/urw-base35";

// Fonts opened in these tests are left for the fixture's TearDown to close, which is why most of
// them never call CloseFont.
class RealFontTest : public testing::RealFontFixture {};

// Turns FreeType's point list into the cycle form that CharContours yields, so SameOutline can
// compare the two. Two off-curve points between neighbouring on-curve points make a cubic side;
// with any other number the side stays straight, its control points lying on the nodes.
std::vector<Contour> FreeTypeContours(const FT_Outline& outline) {
    std::vector<Contour> contours;
    int start = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        // FreeType stores the index of a contour's last point, so the range is inclusive: ends of
        // 3 and 7 give points 0 to 3, then 4 to 7.
        const int end = outline.contours[c];
        struct Raw {
            Pt p;
            bool on;
        };
        std::vector<Raw> raw;
        for (int i = start; i <= end; ++i)
            raw.push_back({{static_cast<int32_t>(outline.points[i].x),
                            static_cast<int32_t>(outline.points[i].y)},
                           FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_ON});
        // Advanced before the `continue` below, so a contour without on-curve points does not
        // shift the range of the next one.
        start = end + 1;
        Contour contour;
        std::vector<Pt> pending;
        const auto firstOn = std::ranges::find_if(raw, [](const Raw& r) { return r.on; });
        if (firstOn == raw.end()) continue;
        // The walk below needs an on-curve point to hang control points on, so the list is turned
        // to begin with one. Its copy at the end then receives the control points of the closing
        // side.
        std::rotate(raw.begin(), firstOn, raw.end());
        raw.push_back(raw.front());
        for (const Raw& r : raw) {
            if (!r.on) {
                pending.push_back(r.p);
                continue;
            }
            Node node{r.p, r.p, r.p};
            // For on A, off c1, off c2, on B, this sets A's `out` to c1 and B's `in` to c2.
            if (!contour.empty() && pending.size() == 2) {
                contour.back().out = pending[0];
                node.in = pending[1];
            }
            pending.clear();
            contour.push_back(node);
        }
        // The first point came round again at the end: it closes the cycle.
        contour.front().in = contour.back().in;
        // The list held at least one on-curve point plus its copy, so at least one node remains
        // after this.
        contour.pop_back();
        // A closing point within a unit of the start is the start drawn again, for the import.
        const Node& last = contour.back();
        // Without the size check a contour of one node would be compared with itself and removed.
        // With a start at (100, 0) and a straight last point at (100, 1), the last node goes and
        // the start inherits its incoming control point.
        if (contour.size() > 1 && testing::Near(last.at, contour.front().at, 1) &&
            last.out == last.at && contour.front().in == contour.front().at) {
            // `last` refers into the vector, so it must be read before the pop.
            contour.front().in = last.in;
            contour.pop_back();
        }
        // CollectContours applies the same joining to the imported paths, so node counts can
        // agree.
        contours.push_back(testing::WithoutEmptySides(contour));
    }
    return contours;
}

// `glyphs` counts FreeType's glyphs apart from .notdef, even those that were not imported;
// `composites` counts imported characters that hold a part.
struct Comparison {
    int glyphs = 0;
    int composites = 0;
    std::vector<std::string> faults;
};

// Pairs glyphs by name, as a character's code here need not equal FreeType's glyph index. The loop
// runs over FreeType's glyphs, so an imported character that FreeType lacks is not reported.
// Differences are gathered as text, leaving the caller to judge them all at once.
Comparison CompareWithFreeType(const fs::path& path) {
    Comparison result;
    const FontHandle font = ImportType1Font(path);
    std::map<std::string, uint16_t> codes;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        if (!CharExists(font, code)) continue;
        // When two codes carry the same glyph name, emplace keeps the lower code.
        codes.emplace(GetGlyphName(font, code).text, code);
        const HeldChar ch(font, code);
        for (uint16_t i = 0; i < ch->elementCount; ++i)
            if (GetElementKind(CharElement(ch.get(), i)) == ElementKind::Part) {
                ++result.composites;
                // A character counts once, however many parts it has.
                break;
            }
    }
    const testing::FreeTypeFace ft(path);
    if (!ft.ok) {
        result.faults.push_back("FreeType cannot open the font");
        return result;
    }
    FT_Face face = ft.face;
    for (FT_UInt index = 0; index < face->num_glyphs; ++index) {
        char name[256] = {};
        FT_Get_Glyph_Name(face, index, name, sizeof name);
        if (std::string(name) == ".notdef") continue;
        ++result.glyphs;
        const auto found = codes.find(name);
        if (found == codes.end()) {
            result.faults.push_back(std::string(name) + ": not imported");
            continue;
        }
        // FT_LOAD_NO_SCALE leaves outline and advance in font units, so they compare directly with
        // the database's numbers.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) continue;
        const HeldChar ch(font, found->second);
        if (std::abs(ch->width - face->glyph->metrics.horiAdvance) > 1)
            result.faults.push_back(std::string(name) + ": width");
        if (!testing::SameOutline(FreeTypeContours(face->glyph->outline),
                                  testing::CharContours(font, found->second), 1))
            result.faults.push_back(std::string(name) + ": outline");
    }
    return result;
}

TEST_F(RealFontTest, EveryPfbOfTheFontPackagesOpens) {
    namespace pkg = testing_support;
    std::vector<fs::path> files = pkg::FontFiles(kX11Type1, pkg::kUrwBase35Fonts, ".pfb");
    for (const std::vector<fs::path>& more :
         {pkg::FontFiles(kX11Type1, pkg::kXfontsScalableFonts, ".pfb"),
          pkg::FontFiles(kLatinModern, pkg::kLatinModernFonts, ".pfb")})
        files.insert(files.end(), more.begin(), more.end());
    // Guards against a shortened list passing unnoticed.
    EXPECT_EQ(files.size(), 135u);
    for (const fs::path& file : files) {
        ASSERT_TRUE(fs::exists(file)) << file << " is missing: is its package installed?";
        // The empty handler lets the loop go on to the next font after a failure.
        const bool opened = RunUnderFailureFrame([&] { CloseFont(ImportType1Font(file)); },
                                                 [](const FailureError&) {});
        EXPECT_TRUE(opened) << file;
    }
    EXPECT_TRUE(host_.messages.empty());
}

TEST_F(RealFontTest, OutlinesAndWidthsMatchFreeType) {
    struct Case {
        fs::path file;
        int composites;
    };
    for (const Case& c :
         {Case{kX11Type1 / "NimbusRoman-Regular.pfb", 0}, Case{kX11Type1 / "c0648bt_.pfb", 56},
          Case{kLatinModern / "lmr10.pfb", 0}}) {
        SCOPED_TRACE(c.file.string());
        const Comparison result = CompareWithFreeType(c.file);
        EXPECT_GT(result.glyphs, 200);
        // Zero means that the number of composites is not checked, not that there must be none.
        if (c.composites) {
            EXPECT_EQ(result.composites, c.composites);
        }
        EXPECT_TRUE(result.faults.empty())
            << result.faults.size() << " faults, the first: " << result.faults.front();
    }
}

TEST_F(RealFontTest, KerningComesFromTheMetricFiles) {
    const FontHandle roman = ImportType1Font(kX11Type1 / "NimbusRoman-Regular.pfb");
    EXPECT_TRUE(ImportKerningFile(kUrwAfm / "NimbusRoman-Regular.afm", roman, PfmStyle::Ignore));
    EXPECT_EQ(KernPairCount(roman->kernTable), 3845);

    const fs::path charter = kX11Type1 / "c0648bt_.pfb";
    const FontHandle font = ImportType1Font(charter);
    EXPECT_TRUE(ImportKerningFile(kX11Type1 / "c0648bt_.afm", font, PfmStyle::Apply));
    EXPECT_EQ(KernPairCount(font->kernTable), 271);
    // Also makes sure that the single message expected below comes from the last font.
    EXPECT_TRUE(host_.messages.empty());

    // More pairs than the table holds: those that fit are kept, and the user is told.
    const fs::path modern = kLatinModern / "lmr10.pfb";
    const FontHandle lmr = ImportType1Font(modern);
    EXPECT_TRUE(ImportKerningFile(kX11Type1 / "lmr10.afm", lmr, PfmStyle::Apply));
    EXPECT_EQ(KernPairCount(lmr->kernTable), 8188);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_NE(host_.messages[0].text.find("were left out"), std::string::npos);
}

/// Within this many units on both edges, a found stem is the designer's.
constexpr int kStemTolerance = 2;

/// A hint that marks one edge only: the format's ghost widths are -20 and -21, and this
/// foundry writes them as 20 and 21, over a flat edge with no stem behind it.
bool IsGhostWidth(int width) { return width <= 0 || width == 20 || width == 21; }

// Takes the hints stored in the font as the answer, deletes them, hints the letter afresh and
// counts how many stems come back.
TEST_F(RealFontTest, TheStemFinderRecoversTheDesignersStems) {
    const FontHandle font = ImportType1Font(kX11Type1 / "NimbusSans-Regular.pfb");
    int designed = 0;
    int recovered = 0;
    for (const char* letters : {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"}) {
        for (const char* c = letters; *c; ++c) {
            const HeldChar ch(font, static_cast<uint8_t>(*c));
            ASSERT_TRUE(ch);
            std::vector<std::vector<StemHint>> given;
            for (const HintList list : {HintList::Vertical, HintList::Horizontal})
                given.push_back(GetCharHints(font, ch.get(), list));
            // Must follow the copying into `given` and precede the hinting: stored hints left in
            // place could match themselves.
            DeleteCharHints(font, ch.get());
            AutoHintChar(ch.get());
            size_t listIndex = 0;
            // The lists must come in the same order as above, since `listIndex` pairs them with
            // `given`.
            for (const HintList list : {HintList::Vertical, HintList::Horizontal}) {
                const std::vector<StemHint> found = GetCharHints(font, ch.get(), list);
                for (const StemHint& stem : given[listIndex]) {
                    if (IsGhostWidth(stem.width)) continue;
                    ++designed;
                    // The finder names a stem's edges by their direction, not their order.
                    recovered += std::ranges::any_of(found, [&](const StemHint& f) {
                        // For a given stem from 40 to 120, found edges 121 and 38 become 38 and
                        // 121 and match; 37 would miss.
                        const int low = std::min(f.edge1, f.edge2);
                        const int high = std::max(f.edge1, f.edge2);
                        return std::abs(low - stem.edge1) <= kStemTolerance &&
                               std::abs(high - stem.edge2) <= kStemTolerance;
                    });
                }
                ++listIndex;
            }
        }
    }
    // Stops here if too few stems were seen, which also keeps the division below from a zero
    // divisor.
    ASSERT_GT(designed, 100);
    const double share = static_cast<double>(recovered) / designed;
    RecordProperty("recovered", std::to_string(recovered) + " of " + std::to_string(designed));
    std::printf("stems recovered: %d of %d (%.1f%%)\n", recovered, designed, 100 * share);
    EXPECT_GE(share, 0.9);
}

// Starting at cut 1 leaves out the empty file: the cuts keep 1/16 to 15/16 of the font. Then come
// 24 copies with 8 random byte changes, repeatable through the fixed seed. A copy that still opens
// passes too.
TEST_F(RealFontTest, DamagedCopiesFailCleanly) {
    testing::ExpectDamagedCopiesFailCleanly(
        kX11Type1 / "c0648bt_.pfb",
        {.firstCut = 1, .cuts = 16, .seed = 11, .copies = 24, .headFlips = 0, .anywhereFlips = 8},
        ImportType1Font, Message::CannotOpenType1Font);
}

}  // namespace
}  // namespace vm
