// outline_window_bench: times the outline window on the real Qt backend, for scripts/bench.
//
//     outline_window_bench
//
// Draws a character of one closed path of 200 curve points, shows it in an outline window and
// prints, in milliseconds, the median and the slowest of many full repaints of the pane and of
// many steps of a point drag (each step's event handled and the pane shown). It is a measuring
// aid, no part of the editor.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "app/app_context.h"
#include "app/font_joins.h"
#include "app/fontwin/font_window.h"
#include "app/frame.h"
#include "app_frame_setup.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/font.h"
#include "fontdb/geometry/path_edit.h"
#include "foundation/failure.h"
#include "foundation/preferences.h"
#include "outlinewin/outline_view.h"
#include "outlinewin/outline_window.h"
#include "platform/desktop.h"
#include "platform/qt/qt_desktop.h"
#include "resources/menu_resource.h"

// Qt's keywords would spoil the font record's names: its headers come last.
#include <QApplication>

namespace vm {
namespace {

using BenchClock = std::chrono::steady_clock;

constexpr int kPoints = 200;
constexpr int kRepaints = 100;
constexpr int kDragSteps = 200;
constexpr double kFrameMilliseconds = 1000.0 / 60.0;
/// The star's two radii, in font units, round (300, -350).
constexpr double kOuterRadius = 330;
constexpr double kInnerRadius = 250;
constexpr int16_t kCentreX = 300;
constexpr int16_t kCentreY = -350;

double MillisecondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

/// A closed path of curve points on a wavy ring: every point has both control points out.
void DrawStar(CharHandle ch) {
    const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
    for (int i = 0; i < kPoints; ++i) {
        const double angle = 2 * std::numbers::pi * i / kPoints;
        const double radius = i % 2 == 0 ? kOuterRadius : kInnerRadius;
        PathPoint p{};
        p.type = PointType::Curve;
        p.flags = PointFlag::AutomaticControls;
        p.pos = {static_cast<int16_t>(kCentreX + radius * std::cos(angle)),
                 static_cast<int16_t>(kCentreY + radius * std::sin(angle))};
        p.in = p.out = p.pos;
        InsertPoint(path, i, &p);
    }
    for (int16_t i = 0; i < kPoints; ++i) UpdatePointBCPs(path, i);
}

std::pair<double, double> MedianAndSlowest(std::vector<double> times) {
    std::ranges::sort(times);
    return {times[times.size() / 2], times.back()};
}

int Run() {
    testing_support::ShowAppFrame();
    QApplication::processEvents();
    Prefs() = DefaultPreferences("");
    InitMemoryManager();
    InstallFontJoins();

    return RunUnderFailureFrame(
               [&] {
                   const FontHandle font = NewUntitledFont(800, 200, 256, 1);
                   FontWindow::Open(font);
                   DrawStar(NewChar(font, 'A'));
                   OutlineWindow* window = OutlineWindow::Open(font, 'A');
                   if (!window) Failure(Message::Silent);
                   QApplication::processEvents();

                   std::vector<double> repaints;
                   for (int i = 0; i < kRepaints; ++i) {
                       const BenchClock::time_point start = BenchClock::now();
                       window->invalidatePane();
                       window->paintPending();
                       QApplication::processEvents();
                       repaints.push_back(MillisecondsSince(start));
                   }

                   // Drag the first point round a small square, with the pointer tool.
                   window->handleEvent(kOutlinePaneId, KeyDown{DigitKey(1), {}, false});
                   const PathPoint first = PathPoints(CharElement(window->foreground, 0))[0];
                   const Point at = UnitsToPane(window->view, first.pos);
                   window->handleEvent(kOutlinePaneId, MouseDown{at, MouseButton::Left, {}, false});
                   std::vector<double> steps;
                   for (int i = 0; i < kDragSteps; ++i) {
                       const Point to{at.x + (i % 20) - 10, at.y + (i / 20 % 2 == 0 ? 5 : -5)};
                       const BenchClock::time_point start = BenchClock::now();
                       window->handleEvent(kOutlinePaneId, MouseMove{to, {1}, {}});
                       QApplication::processEvents();
                       steps.push_back(MillisecondsSince(start));
                   }
                   window->handleEvent(kOutlinePaneId, MouseUp{at, MouseButton::Left, {}, false});

                   const auto [paintMedian, paintSlowest] = MedianAndSlowest(repaints);
                   const auto [dragMedian, dragSlowest] = MedianAndSlowest(steps);
                   std::printf(
                       "%d-point character: full repaint median %.2f ms, slowest %.2f ms; "
                       "drag step median %.2f ms, slowest %.2f ms (one 60 Hz frame is %.1f ms)\n",
                       kPoints, paintMedian, paintSlowest, dragMedian, dragSlowest,
                       kFrameMilliseconds);
               },
               [](const FailureError& failure) {
                   std::fprintf(stderr, "outline_window_bench: failure %d\n",
                                MessageNumber(failure.code()));
               })
               ? 0
               : 1;
}

}  // namespace
}  // namespace vm

int main() { return vm::Run(); }
