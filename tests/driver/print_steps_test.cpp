// The driver's print steps judged on rendered pages: NimbusSans, opened as the README says,
// printed to PDF by the desktop's printer (poppler renders it) and to PostScript by our own
// printer (Ghostscript renders it), on A4 and Letter. The page's frame is found from the
// rendered header box; below it every character's ink lies inside the body, a drawn sample's
// lines stand on the baselines of the flow, and the points of "H" lie on its outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "font_driver.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/font.h"
#include "fontdb/geometry/db_records.h"
#include "fontdb/geometry/path_bounds.h"
#include "foundation/handle.h"
#include "platform/recording_host.h"

namespace vm {
namespace {

namespace fs = std::filesystem;

const fs::path kSansT1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
const fs::path kSansAfm = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm";
constexpr uint16_t kH = 'H';
/// Pages are rendered at these resolutions, in pixels per inch: samples at a glance, points
/// finely enough to show a hairline outline.
constexpr int kSampleRender = 150;
constexpr int kPointsRender = 300;
constexpr double kPointsPerInch = 72.0;
constexpr int kSamplePoints = 36;
constexpr int kFullPagePoints = 576;
/// A pixel darker than this is ink; one lighter than the paper's white is a hairline's edge.
constexpr int kInk = 128;
constexpr int kAnyInk = 250;
/// A line's baseline is looked for this many rows around where the flow puts it, and found
/// within the slack (at the render's resolution, about half a millimetre).
constexpr int kBaselineSearch = 8;
constexpr int kBaselineSlack = 3;

/// A grey page of a PGM file.
struct Gray {
    int dpi = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    int at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 255;
        return pixels[static_cast<size_t>(y) * width + x];
    }
    int inkInRow(int y, int left, int right) const {
        int count = 0;
        for (int x = left; x < right; ++x) count += at(x, y) < kInk;
        return count;
    }
    /// The darkest pixel of the box (inclusive), 255 outside the page.
    int darkest(int left, int top, int right, int bottom) const {
        int value = 255;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) value = std::min(value, at(x, y));
        return value;
    }
};

std::optional<Gray> ReadPgm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    Gray page;
    int maximum = 0;
    // The header's numbers, past any comment line (Ghostscript writes one).
    const auto number = [&in] {
        while (in >> std::ws && in.peek() == '#') in.ignore(1 << 16, '\n');
        int value = 0;
        in >> value;
        return value;
    };
    in >> magic;
    page.width = number();
    page.height = number();
    maximum = number();
    in.get();
    if (magic != "P5" || maximum != 255) return std::nullopt;
    page.pixels.resize(static_cast<size_t>(page.width) * page.height);
    in.read(reinterpret_cast<char*>(page.pixels.data()),
            static_cast<std::streamsize>(page.pixels.size()));
    if (!in) return std::nullopt;
    return page;
}

/// The first page of a PDF or PostScript file, rendered by the outside judge.
std::optional<Gray> RenderFirstPage(const fs::path& file, int dpi) {
    const fs::path out = file.parent_path() / (file.stem().string() + file.extension().string());
    std::string command;
    if (file.extension() == ".pdf") {
        command = "pdftoppm -gray -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile '" +
                  file.string() + "' '" + out.string() + "'";
    } else {
        command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dLastPage=1 -sDEVICE=pgmraw -r" +
                  std::to_string(dpi) + " -sOutputFile='" + out.string() + ".pgm' '" +
                  file.string() + "'";
    }
    if (std::system((command + " >'" + out.string() + ".log' 2>&1").c_str()) != 0)
        return std::nullopt;
    std::optional<Gray> page = ReadPgm(out.string() + ".pgm");
    if (page) page->dpi = dpi;
    return page;
}

std::string ReadLog(const fs::path& file) {
    std::ifstream in(file.string() + ".log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The frame of a page in render pixels, as the header box shows it.
struct PageFrame {
    int dpi = 0;
    int left = 0, top = 0, right = 0, headerBottom = 0, bottom = 0;
    int margin() const { return dpi / 8; }
    int bodyTop() const { return headerBottom + margin(); }
    int bodyBottom() const { return bottom - margin(); }
};

/// The header box is the first thing inked from the top; it is 15/16 inch high and stands d/8
/// inside the printable page, whose bottom lies as far inside the paper as its top.
PageFrame FindFrame(const Gray& page) {
    PageFrame frame;
    frame.dpi = page.dpi;
    frame.top = -1;
    for (int y = 0; y < page.height && frame.top < 0; ++y)
        for (int x = 0; x < page.width; ++x)
            if (page.at(x, y) < kAnyInk) {
                frame.top = y;
                break;
            }
    const int row = frame.top + page.dpi / 4;
    frame.left = 0;
    while (frame.left < page.width && page.at(frame.left, row) >= kAnyInk) ++frame.left;
    frame.right = page.width - 1;
    while (frame.right > 0 && page.at(frame.right, row) >= kAnyInk) --frame.right;
    ++frame.right;
    frame.headerBottom = frame.top + page.dpi * 15 / 16;
    const int paperTop = frame.top - frame.margin();
    frame.bottom = page.height - paperTop;
    return frame;
}

class PrintStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kSansT1)) GTEST_SKIP() << "no " << kSansT1;
        InitMemoryManager();
        font_ = folder_ / "NimbusSans.pfb";
        ASSERT_EQ(std::system(("t1binary '" + kSansT1.string() + "' '" + font_.string() +
                               "' >/dev/null 2>&1")
                                  .c_str()),
                  0);
        fs::copy_file(kSansAfm, folder_ / "NimbusSans.afm");
        opened_ = OpenFontFile(font_);
    }
    void TearDown() override {
        if (opened_) CloseFont(opened_);
    }

    /// Runs the driver program, as a user of the steps does.
    int Drive(const std::string& output, const std::vector<std::string>& steps) {
        std::string command = std::string("'") + VM_FONTDRIVER + "' '" + font_.string() + "' '" +
                              (folder_ / output).string() + "'";
        for (const std::string& step : steps) command += " '" + step + "'";
        return std::system((command + " 2>'" + (folder_ / "driver.log").string() + "'").c_str());
    }

    /// Render pixels per font unit at a size.
    double Scale(int pointSize, int dpi) const {
        return dpi * pointSize / (kPointsPerInch * (opened_->ascent + opened_->descent));
    }

    testing_support::ScratchFolder folder_;
    RecordingHost host_;
    fs::path font_;
    FontHandle opened_;
};

TEST_F(PrintStepsTest, SamplesStayInTheirLinesInsideTheBody) {
    ASSERT_EQ(Drive("a4.vlm", {"pdf=sample", "ps=sample"}), 0);
    ASSERT_EQ(Drive("letter.vlm", {"pdf=sample@letter", "ps=sample@letter"}), 0);
    const double s = Scale(kSamplePoints, kSampleRender);
    const double ascent = opened_->ascent * s;
    const double descent = opened_->descent * s;
    for (const char* name :
         {"a4.sample.pdf", "a4.sample.ps", "letter.sample.pdf", "letter.sample.ps"}) {
        SCOPED_TRACE(name);
        const std::optional<Gray> page = RenderFirstPage(folder_ / name, kSampleRender);
        ASSERT_TRUE(page) << ReadLog(folder_ / name);
        const PageFrame frame = FindFrame(*page);
        // Nothing left or right of the body, nor below it.
        EXPECT_GE(page->darkest(0, frame.bodyTop(), frame.left - 2, page->height - 1), kAnyInk);
        EXPECT_GE(
            page->darkest(frame.right + 1, frame.bodyTop(), page->width - 1, page->height - 1),
            kAnyInk);
        EXPECT_GE(page->darkest(0, frame.bodyBottom() + 2, page->width - 1, page->height - 1),
                  kAnyInk);
        // The PostScript printer gets the sample as PostScript of its own, set by the printer;
        // the drawn pages are set by our flow.
        if (fs::path(name).extension() != ".pdf") continue;
        // Letters stand on the baseline where the flow put each line: there the ink of a row
        // drops the most, since only descenders reach below it.
        int lines = 0;
        for (double baseline = frame.bodyTop() + ascent; baseline + descent < frame.bodyBottom();
             baseline += ascent + 2 * descent, ++lines) {
            const int expected = static_cast<int>(baseline + 0.5);
            int found = 0;
            int steepest = -1;
            for (int row = expected - kBaselineSearch; row <= expected + kBaselineSearch; ++row) {
                const int drop = page->inkInRow(row - 1, frame.left, frame.right) -
                                 page->inkInRow(row + 1, frame.left, frame.right);
                if (drop > steepest) {
                    steepest = drop;
                    found = row;
                }
            }
            EXPECT_NEAR(found, expected, kBaselineSlack) << "line " << lines;
        }
        EXPECT_GE(lines, 8);
    }
}

TEST_F(PrintStepsTest, ThePointsOfACharacterSitOnItsOutline) {
    const std::string code = "points:" + std::to_string(kH);
    ASSERT_EQ(Drive("a4.vlm", {"pdf=" + code, "ps=" + code}), 0);
    ASSERT_EQ(Drive("letter.vlm", {"pdf=" + code + "@letter", "ps=" + code + "@letter"}), 0);
    const HeldChar h(opened_, kH);
    ASSERT_TRUE(h);
    FontRect bounds;
    GetCharBounds(h.get(), bounds, BoundsFlag::EmptyFirst);
    std::vector<IntPoint> points;
    for (uint16_t i = 0; i < h->elementCount; ++i) {
        const MemHandle element = CharElement(h.get(), i);
        if (!IsPathKind(GetElementKind(element))) continue;
        for (const PathPoint& p : PathPoints(element)) points.push_back({p.pos.x, p.pos.y});
    }
    ASSERT_EQ(points.size(), 12u);  // H is twelve corners
    for (const char* name :
         {"a4.points.pdf", "a4.points.ps", "letter.points.pdf", "letter.points.ps"}) {
        SCOPED_TRACE(name);
        const std::optional<Gray> page = RenderFirstPage(folder_ / name, kPointsRender);
        ASSERT_TRUE(page);
        const PageFrame frame = FindFrame(*page);
        // The size that lets the glyph stand in the body, at most 576 points.
        const int span = opened_->ascent + opened_->descent;
        const int tall = opened_->descent + std::max<int>(opened_->ascent, -bounds.top);
        const int extent = std::max<int>(bounds.right, h->width) - std::min<int>(bounds.left, 0);
        const int size = std::min({kFullPagePoints,
                                   static_cast<int>((frame.bodyBottom() - frame.bodyTop()) *
                                                    kPointsPerInch * span / (tall * kPointsRender)),
                                   static_cast<int>((frame.right - frame.left) * kPointsPerInch *
                                                    span / (extent * kPointsRender))});
        const double s = Scale(size, kPointsRender);
        const double originX = frame.left;
        const double originY = frame.bodyBottom() - opened_->descent * s;
        const auto place = [&](IntPoint p) {
            return std::pair<int, int>{static_cast<int>(originX + p.x * s + 0.5),
                                       static_cast<int>(originY + p.y * s + 0.5)};
        };
        constexpr int kSlack = 2;
        for (size_t i = 0; i < points.size(); ++i) {
            SCOPED_TRACE("point " + std::to_string(i));
            const auto [x, y] = place(points[i]);
            EXPECT_LT(page->darkest(x - kSlack, y - kSlack, x + kSlack, y + kSlack), kInk);
            // Each edge of H is straight: its middle carries the outline.
            const IntPoint next = points[(i + 1) % points.size()];
            const auto [mx, my] = place({static_cast<int16_t>((points[i].x + next.x) / 2),
                                         static_cast<int16_t>((points[i].y + next.y) / 2)});
            EXPECT_LT(page->darkest(mx - kSlack, my - kSlack, mx + kSlack, my + kSlack), kAnyInk);
        }
    }
}

TEST_F(PrintStepsTest, AStepThatAsksForNoProofFailsAndPrintsNothing) {
    for (const char* step : {"pdf=nothing", "ps=sample:65", "pdf=points:70000", "pdf=points:x",
                             "pdf=character:0@a5"}) {
        SCOPED_TRACE(step);
        EXPECT_NE(Drive("refused.vlm", {step}), 0);
    }
    for (const auto& entry : fs::directory_iterator(folder_.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("refused.")) << entry.path();
}

}  // namespace
}  // namespace vm
