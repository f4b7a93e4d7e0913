// Remove overlap on the installed Type 1 fonts, judged by FreeType's rasteriser: every character
// made heavier and then freed of its overlaps keeps its ink, and every glyph united with a
// shifted copy of itself comes out as contours that no longer overlap.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../scratch_folder.h"
#include "font_driver.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/native_file/native_file.h"
#include "foundation/failure.h"
#include "outline/remove_overlap.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

namespace fs = std::filesystem;
const fs::path kType1Folder = "/usr/share/fonts/X11/Type1";

/// The size at which the ink is compared, and the tolerance along its edges.
constexpr int kInkPixelsPerEm = 200;
constexpr int kEdgePixels = 1;
/// The contours of a result are compared at one pixel per font unit; an overlap thinner than
/// a pixel is a rounding sliver along a shared edge.
constexpr int kContourPixelsPerEm = 1000;
constexpr int kSliverPixels = 1;
/// Room around the outlines in every picture, in font units.
constexpr int kMarginUnits = 8;
/// A pixel of a grey FreeType bitmap at least this dark is ink; this dark, wholly covered.
constexpr unsigned char kInkLevel = 128;
constexpr unsigned char kFullCover = 255;

/// A font unit box: the frame that every picture of one character shares.
struct UnitBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    void Extend(FontPoint p) {
        left = std::min<int>(left, p.x);
        top = std::min<int>(top, p.y);
        right = std::max<int>(right, p.x);
        bottom = std::max<int>(bottom, p.y);
    }
};

std::vector<MemHandle> ClosedPaths(CharHandle ch) {
    std::vector<MemHandle> paths;
    for (uint16_t i = 0; i < ch->elementCount; ++i) {
        const MemHandle element = CharElement(ch, i);
        if (GetElementKind(element) == ElementKind::ClosedPath && PathPointCount(element) > 0)
            paths.push_back(element);
    }
    return paths;
}

UnitBox BoxOf(const std::vector<CharHandle>& chars) {
    UnitBox box{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
    for (const CharHandle ch : chars) {
        for (const MemHandle path : ClosedPaths(ch)) {
            for (const PathPoint& p : PathPoints(path)) {
                for (const FontPoint q : {p.pos, p.in, p.out}) box.Extend(q);
            }
        }
    }
    return {box.left - kMarginUnits, box.top - kMarginUnits, box.right + kMarginUnits,
            box.bottom + kMarginUnits};
}

/// A grey picture, one byte of coverage per pixel.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> grey;
    unsigned char Grey(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return grey[static_cast<size_t>(y * width + x)];
    }
    /// Whether the pixel counts as ink.
    bool At(int x, int y) const { return Grey(x, y) >= kInkLevel; }
    /// Whether the outline's edge runs through the pixel or next to it.
    bool IsEdge(int x, int y) const {
        const unsigned char g = Grey(x, y);
        if (g != 0 && g != kFullCover) return true;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            if (At(x + dx, y + dy) != At(x, y)) return true;
        }
        return false;
    }
};

/// Renders closed paths with FreeType in the box, at `pixelsPerEm` for an em of `em`.
class InkRenderer {
public:
    InkRenderer() { ok_ = FT_Init_FreeType(&library_) == 0; }
    ~InkRenderer() {
        if (library_) FT_Done_FreeType(library_);
    }
    InkRenderer(const InkRenderer&) = delete;
    InkRenderer& operator=(const InkRenderer&) = delete;
    bool ok() const { return ok_; }

    Picture Render(const std::vector<MemHandle>& paths, bool evenOdd, const UnitBox& box, int em,
                   int pixelsPerEm) const {
        const double scale = double(pixelsPerEm) / em;
        Picture picture;
        picture.width = static_cast<int>((box.right - box.left) * scale) + 1;
        picture.height = static_cast<int>((box.bottom - box.top) * scale) + 1;
        picture.grey.assign(static_cast<size_t>(picture.width * picture.height), 0);
        std::vector<FT_Vector> points;
        std::vector<char> tags;
        std::vector<short> ends;
        // Font units grow downwards; FreeType's y grows upwards from the picture's bottom row.
        const auto place = [&](FontPoint p, char tag) {
            points.push_back({static_cast<FT_Pos>((p.x - box.left) * scale * 64),
                              static_cast<FT_Pos>((box.bottom - p.y) * scale * 64)});
            tags.push_back(tag);
        };
        for (const MemHandle path : paths) {
            const std::span<const PathPoint> pts = PathPoints(path);
            for (size_t i = 0; i < pts.size(); ++i) {
                const PathPoint& p = pts[i];
                const PathPoint& next = pts[(i + 1) % pts.size()];
                place(p.pos, FT_CURVE_TAG_ON);
                if (p.out != p.pos || next.in != next.pos) {
                    place(p.out, FT_CURVE_TAG_CUBIC);
                    place(next.in, FT_CURVE_TAG_CUBIC);
                }
            }
            ends.push_back(static_cast<short>(points.size() - 1));
        }
        if (points.empty()) return picture;
        FT_Outline outline{};
        outline.n_contours = static_cast<short>(ends.size());
        outline.n_points = static_cast<short>(points.size());
        outline.points = points.data();
        outline.tags = tags.data();
        outline.contours = ends.data();
        outline.flags = evenOdd ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;
        FT_Bitmap bitmap{};
        bitmap.rows = static_cast<unsigned>(picture.height);
        bitmap.width = static_cast<unsigned>(picture.width);
        bitmap.pitch = picture.width;
        bitmap.buffer = picture.grey.data();
        bitmap.num_grays = 256;
        bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
        if (FT_Outline_Get_Bitmap(library_, &outline, &bitmap) != 0) picture.grey.clear();
        return picture;
    }

private:
    FT_Library library_ = nullptr;
    bool ok_ = false;
};

bool IsEvenOdd(CharHandle ch) {
    return static_cast<CharFillRule>(ch->flags.bits() &
                                     static_cast<uint32_t>(CharFlag::FillRuleMask)) ==
           CharFillRule::EvenOdd;
}

/// Pixels whose ink differs farther than `tolerance` pixels from the edge of `before`.
int InkChangedBeyond(const Picture& before, const Picture& after, int tolerance) {
    int changed = 0;
    for (int y = 0; y < before.height; ++y) {
        for (int x = 0; x < before.width; ++x) {
            if (before.At(x, y) == after.At(x, y)) continue;
            bool nearEdge = false;
            for (int dy = -tolerance; dy <= tolerance && !nearEdge; ++dy)
                for (int dx = -tolerance; dx <= tolerance && !nearEdge; ++dx)
                    nearEdge = before.IsEdge(x + dx, y + dy);
            changed += !nearEdge;
        }
    }
    return changed;
}

/// True when some pixel of `a` and `b` (both or one of them, by `want`) has a whole square of
/// `sliver` pixels around it of that kind.
template <class Want>
bool HasThickArea(const Picture& a, const Picture& b, int sliver, Want want) {
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            bool thick = true;
            for (int dy = -sliver; dy <= sliver && thick; ++dy)
                for (int dx = -sliver; dx <= sliver && thick; ++dx)
                    thick = want(a.At(x + dx, y + dy), b.At(x + dx, y + dy));
            if (thick) return true;
        }
    }
    return false;
}

/// Whether two closed paths of the character overlap partially beyond slivers.
bool HasOverlappingContours(const InkRenderer& renderer, CharHandle ch, int em) {
    const std::vector<MemHandle> paths = ClosedPaths(ch);
    const UnitBox box = BoxOf({ch});
    std::vector<Picture> inks;
    for (const MemHandle path : paths)
        inks.push_back(renderer.Render({path}, true, box, em, kContourPixelsPerEm));
    for (size_t i = 0; i < inks.size(); ++i) {
        for (size_t j = i + 1; j < inks.size(); ++j) {
            const Picture &a = inks[i], &b = inks[j];
            if (HasThickArea(a, b, kSliverPixels, [](bool p, bool q) { return p && q; }) &&
                HasThickArea(a, b, kSliverPixels, [](bool p, bool q) { return p && !q; }) &&
                HasThickArea(a, b, kSliverPixels, [](bool p, bool q) { return !p && q; }))
                return true;
        }
    }
    return false;
}

class RemoveOverlapOnFonts : public ::testing::Test {
protected:
    void SetUp() override {
        InitMemoryManager();
        ASSERT_TRUE(renderer_.ok());
    }
    void TearDown() override {
        while (FontHandle font = FirstOpenFont()) CloseFont(font);
    }
    RecordingHost host_;
    InkRenderer renderer_;
};

/// Runs the driver on a font with the steps, saving into the folder; the font saved.
FontHandle RunSteps(const fs::path& source, const fs::path& saved,
                    std::vector<std::string_view> steps) {
    std::vector<std::string_view> arguments = {source.native(), saved.native()};
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    arguments.push_back("save");
    if (RunFontDriver(arguments) != 0) return {};
    return LoadFontDatabase(saved).font;
}

TEST_F(RemoveOverlapOnFonts, HeavierCharactersKeepTheirInk) {
    const std::array<const char*, 4> fonts = {"NimbusSans-Regular", "NimbusRoman-Regular",
                                              "C059-Roman", "URWBookman-Light"};
    testing_support::ScratchFolder folder;
    for (const char* name : fonts) {
        SCOPED_TRACE(name);
        const fs::path source = kType1Folder / (std::string(name) + ".pfb");
        const FontHandle heavier = RunSteps(source, folder / "heavier.vlm", {"weight=60"});
        ASSERT_TRUE(heavier);
        const FontHandle merged = RunSteps(source, folder / "merged.vlm", {"weight=60", "overlap"});
        EXPECT_TRUE(host_.messages.empty()) << host_.messages.front().text;
        ASSERT_TRUE(merged);
        int characters = 0;
        std::ostringstream lost;
        for (uint16_t code = 0; code < heavier->slotCount; ++code) {
            if (!CharExists(heavier, code)) continue;
            const HeldChar before(heavier, code), after(merged, code);
            ASSERT_TRUE(after);
            const UnitBox box = BoxOf({before.get(), after.get()});
            const Picture a = renderer_.Render(ClosedPaths(before.get()), IsEvenOdd(before.get()),
                                               box, heavier->em, kInkPixelsPerEm);
            const Picture b = renderer_.Render(ClosedPaths(after.get()), IsEvenOdd(after.get()),
                                               box, heavier->em, kInkPixelsPerEm);
            const int changed = InkChangedBeyond(a, b, kEdgePixels);
            if (changed > 0) lost << " " << code << " (" << changed << " pixels)";
            ++characters;
        }
        std::printf("%s: %d characters made heavier and merged\n", name, characters);
        EXPECT_EQ(lost.str(), "") << "characters whose ink changed";
        CloseFont(heavier);
        CloseFont(merged);
        host_.messages.clear();
    }
}

/// Appends a copy of every closed path of the character, moved by (dx, dy).
void AddShiftedCopy(CharHandle ch, int16_t dx, int16_t dy) {
    for (const MemHandle path : ClosedPaths(ch)) {
        const MemHandle copy = AddElementCopy(ch, ElementKind::ClosedPath, path);
        for (PathPoint& p : PathPoints(copy)) {
            for (FontPoint* q : {&p.pos, &p.in, &p.out}) {
                q->x = static_cast<int16_t>(q->x + dx);
                q->y = static_cast<int16_t>(q->y + dy);
            }
        }
    }
}

TEST_F(RemoveOverlapOnFonts, GlyphsUnitedWithAShiftedCopyMerge) {
    constexpr int16_t kShiftX = 40, kShiftY = 24;
    const FontHandle font = OpenFontFile(kType1Folder / "NimbusSans-Regular.pfb");
    ASSERT_TRUE(font);
    int glyphs = 0, merged = 0, refused = 0, overlapsLeft = 0, inkLost = 0;
    std::ostringstream faults;
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        if (!CharExists(font, code)) continue;
        const HeldChar ch(font, code);
        if (ClosedPaths(ch.get()).empty()) continue;
        ++glyphs;
        AddShiftedCopy(ch.get(), kShiftX, kShiftY);
        const UnitBox box = BoxOf({ch.get()});
        const bool evenOdd = IsEvenOdd(ch.get());
        const Picture before =
            renderer_.Render(ClosedPaths(ch.get()), evenOdd, box, font->em, kInkPixelsPerEm);
        std::optional<Message> failure;
        try {
            RemoveOverlap(ch.get(), true);
        } catch (const FailureError& e) {
            failure = e.code();
        }
        const Picture after =
            renderer_.Render(ClosedPaths(ch.get()), evenOdd, box, font->em, kInkPixelsPerEm);
        const bool inkKept = InkChangedBeyond(before, after, kEdgePixels) == 0;
        inkLost += !inkKept;
        if (failure) {
            ++refused;
            faults << " " << code << " refused";
        } else if (!inkKept || HasOverlappingContours(renderer_, ch.get(), font->em)) {
            ++overlapsLeft;
            faults << " " << code << (inkKept ? " left" : " lost");
        } else {
            ++merged;
        }
    }
    std::printf(
        "shifted copies of NimbusSans-Regular: %d merged, %d refused, %d overlaps left "
        "(%d with ink changed) of %d glyphs\n",
        merged, refused, overlapsLeft, inkLost, glyphs);
    EXPECT_EQ(merged, glyphs) << faults.str();
}

}  // namespace
}  // namespace vm
