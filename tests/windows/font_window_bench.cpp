// font_window_bench: times the font window on the real Qt backend, for scripts/bench.
//
//     font_window_bench FONT.PFB
//
// Prints, in milliseconds: opening the font, the first paint of its window (which renders the
// screen strike's characters of the cells in view), rendering the rest of the strike, and one
// scroll step of the same font's grid grown to 4,096 slots (the median and the slowest of many
// steps). Opening shows the progress dialog, so it includes the 0.3 s for which the editor holds
// a completed bar on view. It is a measuring aid, no part of the editor.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/app_context.h"
#include "app/font_joins.h"
#include "app/fontwin/font_window.h"
#include "app/fontwin/screen_strike.h"
#include "app/frame.h"
#include "app_frame_setup.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/font.h"
#include "foundation/failure.h"
#include "hinting/stem_finder.h"
#include "import/type1/type1_import.h"
#include "platform/desktop.h"
#include "platform/qt/qt_desktop.h"
#include "resources/menu_resource.h"

// Qt's keywords would spoil the font record's names: its headers come last.
#include <QApplication>

namespace vm {
namespace {

using BenchClock = std::chrono::steady_clock;

/// The grid of the scroll test, and how many steps are timed on it.
constexpr uint16_t kLargeGridSlots = 4096;
constexpr int kScrollSteps = 200;
constexpr int kStepsEachWay = 20;
constexpr double kFrameMilliseconds = 1000.0 / 60.0;

double MillisecondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

/// Fills slots from the font's own slot count up to `slotCount` with copies of its characters, so
/// that every cell of the larger grid has a picture to draw.
void GrowWithCopies(FontHandle font, uint16_t slotCount) {
    const uint16_t original = font->slotCount;
    std::vector<uint16_t> sources;
    for (uint16_t code = 0; code < original; ++code)
        if (SlotHead(font, code)) sources.push_back(code);
    if (sources.empty()) return;
    for (uint16_t code = original; code < slotCount; ++code) {
        const HeldChar source(font, sources[code % sources.size()]);
        const CharHandle copy = CopyChar(source.get(), false);
        copy->code = code;
        LinkCharIntoFont(font, copy);
    }
}

/// The median and the slowest of one grid's line-down scroll steps, each shown before the next.
std::pair<double, double> TimeScrollSteps(FontWindow& window) {
    // Scrolling waits until the activation has settled: a timer of the desktop ends it.
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::vector<double> steps;
    for (int i = 0; i < kScrollSteps; ++i) {
        const BenchClock::time_point start = BenchClock::now();
        // Down and back up in runs, so that every step moves the grid however few rows it
        // has to spare on this screen.
        const bool down = (i / kStepsEachWay) % 2 == 0;
        window.handleEvent(kFontScrollBarId, Scrolled{.action = down ? ScrollAction::LineDown
                                                                     : ScrollAction::LineUp});
        QApplication::processEvents();
        steps.push_back(MillisecondsSince(start));
    }
    std::ranges::sort(steps);
    return {steps[steps.size() / 2], steps.back()};
}

int Run(const std::filesystem::path& path) {
    testing_support::ShowAppFrame();
    QApplication::processEvents();
    InitMemoryManager();
    InstallAutomaticHintFinder();
    InstallFontJoins();

    return RunUnderFailureFrame(
               [&] {
                   BenchClock::time_point start = BenchClock::now();
                   const FontHandle font = ImportType1Font(path);
                   const double open = MillisecondsSince(start);

                   // The window renders the characters of the cells in view as it paints.
                   start = BenchClock::now();
                   FontWindow* window = FontWindow::Open(font);
                   QApplication::processEvents();
                   const double paint = MillisecondsSince(start);
                   if (!window) Failure(Message::Silent);

                   start = BenchClock::now();
                   ScreenStrikes().completeStrike(font);
                   const double strike = MillisecondsSince(start);

                   std::printf(
                       "open %.1f ms, first paint %.1f ms, rest of the screen strike "
                       "%.1f ms\n",
                       open, paint, strike);
                   GrowWithCopies(font, kLargeGridSlots);
                   window->invalidateGrid();
                   QApplication::processEvents();
                   const auto [median, slowest] = TimeScrollSteps(*window);
                   std::printf(
                       "scroll step of a %u-slot grid: median %.2f ms, slowest %.2f ms "
                       "(one 60 Hz frame is %.1f ms)\n",
                       unsigned{font->slotCount}, median, slowest, kFrameMilliseconds);
               },
               [](const FailureError& failure) {
                   std::fprintf(stderr, "font_window_bench: failure %d\n",
                                MessageNumber(failure.code()));
               })
               ? 0
               : 1;
}

}  // namespace
}  // namespace vm

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: font_window_bench FONT.PFB\n");
        return 1;
    }
    return vm::Run(argv[1]);
}
