// The fixture of the outline window tests: a font with its font window and an outline window on
// 'A' at a known view, and the pointer and key events that drive its tools.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/fontwin/font_window.h"
#include "app_window_fixture.h"
#include "docwin/documents.h"
#include "docwin/menu_command.h"
#include "fontdb/character.h"
#include "fontdb/geometry/path_bounds.h"
#include "foundation/preferences.h"
#include "outlinewin/outline_view.h"
#include "outlinewin/outline_window.h"
#include "platform/draw/surface.h"
#include "platform/key_state.h"
#include "resources/menu_resource.h"

// Qt's keywords would spoil the font record's names: its headers come last.
#include <QApplication>
#include <QImage>

namespace vm::testing_support {

class OutlineWindowFixture : public AppWindowFixture {
protected:
    static void SetUpTestSuite() {
        AppWindowFixture::SetUpTestSuite();
        Prefs() = DefaultPreferences("");
    }

    void TearDown() override {
        AppWindowFixture::TearDown();
        Prefs() = DefaultPreferences("");
    }

    /// A new font with its font window, and an outline window on 'A' at the scale 1/1 with the
    /// font-unit point (0, 0) at pane pixel (100, 300).
    OutlineWindow& OpenA() {
        font = NewUntitledFont(800, 200, 256, 1);
        OpenFontWindowForTest(font);
        OutlineWindow* window = OutlineWindow::Open(font, 'A');
        EXPECT_NE(window, nullptr);
        QApplication::processEvents();
        window->view.scale = {1, 1};
        CentreViewOn(window->view, {static_cast<int16_t>(window->view.paneWidth / 2 - 100),
                                    static_cast<int16_t>(window->view.paneHeight / 2 - 450)});
        UpdateEditScrollBars(*window);
        window->invalidatePane();
        window->paintPending();
        return *window;
    }

    /// A triangle drawn in 'A' and taken with Get part.
    OutlineWindow& TrianglePartTakenFromA() {
        OutlineWindow& a = OpenA();
        Choose(a, Tool::CornerPoint);
        for (const FontPoint p : {FontPoint{0, 0}, FontPoint{100, -300}, FontPoint{200, 0}})
            Click(a, At(a, p.x, p.y));
        a.runCommand(CommandToMenuItem(CommandNumberOf(CommandId::GetPart)));
        return a;
    }

    /// TrianglePartTakenFromA, pasted into an outline window on 'B' that shows the same view;
    /// null when B's window did not open.
    OutlineWindow* TrianglePartPastedIntoB() {
        OutlineWindow& a = TrianglePartTakenFromA();
        OutlineWindow* b = OutlineWindow::Open(font, 'B');
        if (!b) return nullptr;
        QApplication::processEvents();
        b->view = a.view;
        UpdateEditScrollBars(*b);
        b->runCommand(CommandToMenuItem(CommandNumberOf(CommandId::Paste)));
        return b;
    }

    /// The font window heads the font's window list, as it does when a user opens a font.
    static void OpenFontWindowForTest(FontHandle f) { FontWindow::Open(f); }

    static Point At(const OutlineWindow& w, int16_t x, int16_t y) {
        return UnitsToPane(w.view, FontPoint{x, y});
    }

    static void Choose(OutlineWindow& w, Tool tool) {
        w.handleEvent(kOutlinePaneId, KeyDown{DigitKey(static_cast<int>(tool) % 10), {}, false});
        w.handleEvent(kOutlinePaneId, KeyUp{DigitKey(static_cast<int>(tool) % 10), {}});
    }

    static void Drag(OutlineWindow& w, Point from, Point to, Modifiers keys = {}) {
        w.handleEvent(kOutlinePaneId, MouseDown{from, MouseButton::Left, keys, false});
        constexpr int kSteps = 4;
        for (int i = 1; i <= kSteps; ++i) {
            const Point p{from.x + (to.x - from.x) * i / kSteps,
                          from.y + (to.y - from.y) * i / kSteps};
            w.handleEvent(kOutlinePaneId, MouseMove{p, {1}, keys});
        }
        w.handleEvent(kOutlinePaneId, MouseUp{to, MouseButton::Left, keys, false});
    }

    static void Click(OutlineWindow& w, Point at, Modifiers keys = {}) { Drag(w, at, at, keys); }

    /// The pane shows what a fresh repaint draws, pixel for pixel.
    static void ExpectPaneIsFresh(OutlineWindow& w) {
        w.paintPending();
        const Surface fresh = w.freshPaneImage();
        const Surface& shown = *w.paneSurface();
        int32_t differing = 0;
        for (int32_t y = 0; y < shown.height(); ++y)
            for (int32_t x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != fresh.pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0);
        // With VM_SCREENSHOTS set, a pane that differs is kept beside its fresh repaint.
        if (const char* kept = std::getenv("VM_SCREENSHOTS"); kept && differing != 0) {
            static int serial = 0;
            ++serial;
            SavePng(shown,
                    std::filesystem::path(kept) / ("shown" + std::to_string(serial) + ".png"));
            SavePng(fresh,
                    std::filesystem::path(kept) / ("fresh" + std::to_string(serial) + ".png"));
        }
    }

    static void SavePng(const Surface& s, const std::filesystem::path& path) {
        QImage image(s.width(), s.height(), QImage::Format_RGB32);
        for (int32_t y = 0; y < s.height(); ++y)
            for (int32_t x = 0; x < s.width(); ++x) image.setPixel(x, y, s.pixel(x, y));
        image.save(QString::fromStdString(path.string()));
    }

    static std::vector<FontPoint> Points(CharHandle plane, uint16_t element) {
        std::vector<FontPoint> out;
        for (const PathPoint& p : PathPoints(CharElement(plane, element))) out.push_back(p.pos);
        return out;
    }

    FontHandle font;
};

}  // namespace vm::testing_support
