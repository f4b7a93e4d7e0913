// Drawn proof pages measured on the page's own pixels, on A4 and Letter at 300, 600 and 1,200
// dots per inch: characters are as large as the flow measures them and stand where it puts
// them, inside the body, and a character's points sit on its outline. The windows repaint
// while the job runs, leaving their scale and origin in the shared render machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../scratch_folder.h"
#include "../type1_fixture.h"
#include "fontdb/character.h"
#include "fontdb/font.h"
#include "foundation/handle.h"
#include "output/proof/postscript_pages.h"
#include "output/proof/print_sample.h"
#include "platform/printer.h"
#include "platform/recording_host.h"
#include "render/render_state.h"

namespace vm {
namespace {

using namespace output_testing;

constexpr double kPointsPerInch = 72.0;

/// A printer without a desktop that keeps every page's 1-bit surface.
class CapturedJob : public PrinterJob {
public:
    CapturedJob(PageExtent size, int32_t dpi, std::vector<Surface>& pages)
        : size_(size), dpi_(dpi), pages_(pages) {}
    std::string technology() const override { return {}; }
    bool landscape() const override { return false; }
    int32_t dotsPerInch() const override { return dpi_; }
    PageExtent pageSize() const override { return size_; }
    DeviceContext& page() override {
        if (!surface_) {
            surface_ = std::make_unique<Surface>(PixelFormat::Mono, size_.width, size_.height,
                                                 RowAlignment::Word32, 1);
            dc_ = std::make_unique<DeviceContext>(*surface_);
        }
        return *dc_;
    }
    bool sendPassThrough(std::string_view) override { return false; }
    bool newPage() override {
        keep();
        return true;
    }
    bool finish() override {
        keep();
        return true;
    }
    void abort() override {}

private:
    void keep() {
        if (!surface_) return;
        dc_.reset();
        pages_.push_back(std::move(*surface_));
        surface_.reset();
    }
    PageExtent size_;
    int32_t dpi_;
    std::vector<Surface>& pages_;
    std::unique_ptr<Surface> surface_;
    std::unique_ptr<DeviceContext> dc_;
};

class CapturingPrinter : public PrinterBackend {
public:
    PageExtent size;
    int32_t dpi = 300;
    std::vector<Surface> pages;
    PrintDialogAnswer choosePrinter() override { return {PrintDialogOutcome::Chosen, {}}; }
    void setupPrinter() override {}
    std::unique_ptr<PrinterJob> startDeviceJob(const PrintDestination&,
                                               const std::string&) override {
        return std::make_unique<CapturedJob>(size, dpi, pages);
    }
};

struct Sheet {
    const char* name;
    PaperSize paper;
    int32_t dpi;
};

const Sheet kSheets[] = {
    {"A4 300", {595.0, 842.0}, 300},     {"A4 600", {595.0, 842.0}, 600},
    {"A4 1200", {595.0, 842.0}, 1200},   {"Letter 300", {612.0, 792.0}, 300},
    {"Letter 600", {612.0, 792.0}, 600}, {"Letter 1200", {612.0, 792.0}, 1200},
};

void PrintTo(const Sheet& sheet, std::ostream* out) { *out << sheet.name; }

bool Ink(const Surface& page, int32_t x, int32_t y) { return page.pixel(x, y) == 0; }

int64_t InkIn(const Surface& page, const Rect& r) {
    int64_t count = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) count += Ink(page, x, y);
    return count;
}

class PageGeometryTest : public ::testing::TestWithParam<Sheet> {
protected:
    void SetUp() override {
        InitMemoryManager();
        previousHost_ = InstallHost(&host_);
        previousPrinter_ = InstallPrinterBackend(&printer_);
        font_ = MakeSampleFont(1000, folder_ / "Sample.vlm");  // ascent 800, descent 200
        const Sheet& sheet = GetParam();
        printer_.dpi = sheet.dpi;
        printer_.size = {static_cast<int32_t>(sheet.paper.width * sheet.dpi / kPointsPerInch),
                         static_cast<int32_t>(sheet.paper.height * sheet.dpi / kPointsPerInch)};
        // An outline window repaints at 3/2 with its own origin, and a font window renders a
        // cell with grid fitting, whenever the progress dialog takes its events.
        host_.duringEvents = [] {
            InitRenderState(3, 2);
            SetDeviceOrigin({211, -97});
            SetGridFitEnabled(true);
        };
        host_.duringEvents();
    }
    void TearDown() override {
        host_.duringEvents = nullptr;
        InitRenderState(1, 1);
        SetDeviceOrigin({0, 0});
        SetGridFitEnabled(false);
        CloseFont(font_);
        InstallPrinterBackend(previousPrinter_);
        InstallHost(previousHost_);
    }

    int32_t d() const { return printer_.dpi; }
    /// The body of a page, as the frame lays it out: d/8 inside the page, below the header.
    Rect Body() const {
        const int32_t m = d() / 8;
        return {m, m + d() * 15 / 16 + m, printer_.size.width - m, printer_.size.height - m};
    }

    testing_support::ScratchFolder folder_;
    RecordingHost host_;
    Host* previousHost_ = nullptr;
    CapturingPrinter printer_;
    PrinterBackend* previousPrinter_ = nullptr;
    FontHandle font_;
};

// Sixty squares "H" (500 units on an advance of 700, from x 100) at 36 points: a span of 1000
// units is half an inch, so each square is d/4 pixels and the advance 0.35 d.
TEST_P(PageGeometryTest, TypedTextStandsWhereTheFlowPutsIt) {
    constexpr int kSquares = 60;
    PrintSampleSettings settings;
    settings.sampleKind = SampleKind::TypedText;
    settings.sampleText = std::string(kSquares, static_cast<char>(kSquareCode));
    RunPrintSampleJob(font_, {}, settings);
    ASSERT_EQ(printer_.pages.size(), 1u);
    const Surface& page = printer_.pages[0];
    const Rect body = Body();
    const double scale = d() / 2000.0;
    const auto units = [&](int32_t v) { return static_cast<int32_t>(v * scale); };
    const int32_t ascent = units(800);
    const int32_t descent = units(200);
    const int32_t advance = units(700);
    const int32_t side = units(500);
    int32_t x = body.left;
    int32_t baseline = body.top + ascent;
    int64_t expectedInk = 0;
    for (int i = 0; i < kSquares; ++i) {
        if (x > body.left && x + advance >= body.right) {
            x = body.left;
            baseline += ascent + 2 * descent;
        }
        SCOPED_TRACE("square " + std::to_string(i));
        const Rect square{x + units(100), baseline - side, x + units(100) + side, baseline};
        ASSERT_LE(square.bottom, body.bottom);
        // The square is whole, within a pixel at its edges, and the gap after it is clear.
        const Rect inner{square.left + 1, square.top + 1, square.right - 1, square.bottom - 1};
        EXPECT_EQ(InkIn(page, inner), int64_t{inner.width()} * inner.height());
        EXPECT_EQ(InkIn(page, {square.right + 1, square.top, x + advance + units(100) - 1,
                               square.bottom}),
                  0);
        expectedInk += int64_t{side} * side;
        x += advance;
    }
    // Nothing else is inked below the header: no square is larger, doubled or lost.
    const Rect below{0, body.top, printer_.size.width, printer_.size.height};
    const int64_t ink = InkIn(page, below);
    EXPECT_NEAR(static_cast<double>(ink), static_cast<double>(expectedInk), kSquares * 4.0 * side);
}

// The full-page square at 576 points (8 inches for the span) on the body's bottom, as an
// outline with its points: each corner's mark and the middle of each edge's line lie where the
// points say.
TEST_P(PageGeometryTest, PointsSitOnTheOutline) {
    PrintSampleSettings settings;
    settings.pageKind = SamplePageKind::Characters;
    settings.characterLayout = static_cast<int16_t>(CharacterLayout::ShowPoints);
    const HeldChar square(font_, kSquareCode);
    RunPrintSampleJob(font_, square.get(), settings);
    ASSERT_EQ(printer_.pages.size(), 1u);
    const Surface& page = printer_.pages[0];
    const Rect body = Body();
    const double scale = d() * 8.0 / 1000.0;
    const auto at = [&](int32_t x, int32_t y) {
        return Point{body.left + static_cast<int32_t>(std::lround(x * scale)),
                     body.bottom - static_cast<int32_t>(200 * scale) +
                         static_cast<int32_t>(std::lround(y * scale))};
    };
    const Point corners[] = {at(100, 0), at(100, -500), at(600, -500), at(600, 0)};
    const int32_t mark = std::max(d() * 2 / 100, 1);
    for (size_t i = 0; i < std::size(corners); ++i) {
        SCOPED_TRACE("corner " + std::to_string(i));
        const Point c = corners[i];
        EXPECT_EQ(InkIn(page, {c.x - mark + 1, c.y - mark + 1, c.x + mark, c.y + mark}),
                  int64_t{2 * mark - 1} * (2 * mark - 1));
        const Point n = corners[(i + 1) % std::size(corners)];
        const Point middle{(c.x + n.x) / 2, (c.y + n.y) / 2};
        EXPECT_GT(InkIn(page, {middle.x - 1, middle.y - 1, middle.x + 2, middle.y + 2}), 0);
        // The square's inside stays clear: the outline is one line, not a shifted copy.
        const Point inside{(middle.x * 9 + (corners[0].x + corners[2].x) / 2) / 10,
                           (middle.y * 9 + (corners[0].y + corners[2].y) / 2) / 10};
        EXPECT_EQ(InkIn(page, {inside.x - 2, inside.y - 2, inside.x + 3, inside.y + 3}), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, PageGeometryTest, ::testing::ValuesIn(kSheets),
                         [](const ::testing::TestParamInfo<Sheet>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace vm
