// The metrics window on the real Qt backend: its layout at any size, widths and kerning set by
// key and by drag reaching the generated files, moving an outline by its image, stepping
// through kerning pairs, dropped metrics files, and a run of random input at tiny and huge
// window sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include "../scratch_folder.h"
#include "app/app_context.h"
#include "app/font_joins.h"
#include "app/fontwin/font_window.h"
#include "app/fontwin/window_openers.h"
#include "app/frame.h"
#include "app/metricswin/metrics_window.h"
#include "app_window_fixture.h"
#include "docwin/documents.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/font_names.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/kerning.h"
#include "fontdb/strike.h"
#include "fontdb/undo.h"
#include "import/type1/type1_import.h"
#include "outlinewin/outline_view.h"
#include "outlinewin/outline_window.h"
#include "output/truetype/generate_truetype.h"
#include "output/truetype/truetype_build.h"
#include "output/type1/generate_type1.h"
#include "platform/desktop.h"
#include "platform/dialog_script.h"
#include "platform/draw/surface.h"
#include "platform/qt/qt_desktop.h"
#include "platform/recording_host.h"
#include "raster/strike_generation.h"
#include "resources/dialog_templates.h"
#include "resources/menu_resource.h"
// FreeType and Qt come last: their names would spoil the font record's.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace vm {
namespace {

namespace fs = std::filesystem;

const fs::path kRoman = "/usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb";

/// A box from (left, bottom) to (right, top), y up as a designer gives it.
void AddBox(CharHandle ch, int16_t left, int16_t bottom, int16_t right, int16_t top) {
    const MemHandle path = AddNewElement(ch, ElementKind::ClosedPath);
    const FontPoint corners[] = {{left, int16_t(-top)},
                                 {right, int16_t(-top)},
                                 {right, int16_t(-bottom)},
                                 {left, int16_t(-bottom)}};
    int32_t index = 0;
    for (const FontPoint corner : corners) {
        PathPoint point{};
        point.type = PointType::Corner;
        point.pos = point.in = point.out = corner;
        InsertPoint(path, index++, &point);
    }
}

int16_t LeftEdge(CharHandle ch) {
    FontRect bounds;
    GetCharBounds(ch, bounds, BoundsFlag::EmptyFirst | BoundsFlag::Tight);
    return bounds.left;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MetricsWindowTest : public testing_support::AppWindowFixture {
protected:
    void SetUp() override {
        folder_ = scratch_.path() / "metrics window";
        fs::create_directories(folder_);
    }
    void TearDown() override { AppWindowFixture::TearDown(); }

    /// A font with boxes for A to Z, 500 units wide, in its font window.
    FontHandle MakeFont() {
        const FontHandle font = NewUntitledFont(800, 200, 256, 1);
        for (uint16_t code = 'A'; code <= 'Z'; ++code) {
            const CharHandle ch = NewChar(font, code);
            ch->width = 500;
            AddBox(ch, 50, 0, 450, 700);
        }
        EXPECT_NE(FontWindow::Open(font), nullptr);
        return font;
    }

    /// A metrics window 1000 × 400 pixels with `codes` in slots 1, 2, …, slot 1 selected.
    MetricsWindow& Open(FontHandle font, std::initializer_list<int32_t> codes) {
        MetricsWindow* window = MetricsWindow::Open(font, *codes.begin());
        EXPECT_NE(window, nullptr);
        window->resizeClient(1000, 400);
        int32_t slot = kMetricsFirstShownSlot;
        for (const int32_t code : codes) window->setSlotChar(slot++, code);
        QApplication::processEvents();
        return *window;
    }

    static void Down(MetricsWindow& w, Point at, Modifiers m = kNoModifiers) {
        w.handleEvent(kMetricsPaneId, MouseDown{at, MouseButton::Left, m, false});
    }
    static void Move(MetricsWindow& w, Point at, Modifiers m = kNoModifiers) {
        w.handleEvent(kMetricsPaneId, MouseMove{at, HeldButtons{1}, m});
    }
    static void Up(MetricsWindow& w, Point at, Modifiers m = kNoModifiers) {
        w.handleEvent(kMetricsPaneId, MouseUp{at, MouseButton::Left, m, false});
    }
    static void Drag(MetricsWindow& w, Point from, Point to, Modifiers m = kNoModifiers) {
        Down(w, from, m);
        Move(w, {(from.x + to.x) / 2, (from.y + to.y) / 2}, m);
        Move(w, to, m);
        Up(w, to, m);
    }
    static void Press(MetricsWindow& w, vm::Key key, Modifiers m = kNoModifiers) {
        w.handleEvent(kMetricsPaneId, KeyDown{key, m, false});
        w.handleEvent(kMetricsPaneId, KeyUp{key, m});
    }
    static void Command(MetricsWindow& w, CommandId id) {
        w.runCommand(CommandToMenuItem(static_cast<uint16_t>(id)));
    }
    static int32_t Width(FontHandle font, uint16_t code) {
        const HeldChar ch(font, code);
        return ch ? ch->width : -1;
    }
    /// The pixels of the line that come nearest to `units` font units.
    static int32_t PixelsFor(const MetricsWindow& w, int32_t units) {
        return units * w.areaHeight() / w.lineHeight();
    }
    /// The font units that a drag of `pixels` gives.
    static int32_t UnitsFor(const MetricsWindow& w, int32_t pixels) {
        return pixels * w.lineHeight() / w.areaHeight();
    }
    /// The one file of the folder with that extension, in any case.
    fs::path FileWithExtension(std::string_view extension) const {
        for (const auto& entry : fs::directory_iterator(folder_)) {
            std::string ext = entry.path().extension().string();
            for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (ext == extension) return entry.path();
        }
        return {};
    }

    testing_support::ScratchFolder scratch_;
    fs::path folder_;
};

TEST_F(MetricsWindowTest, ColumnsFollowTheWindowsWidthAndTheLineIsCentred) {
    const FontHandle font = MakeFont();
    MetricsWindow& window = Open(font, {'A'});
    EXPECT_EQ(window.slot(1).code, 'A');
    EXPECT_EQ(window.slot(0).code, kNoSlotCode);
    EXPECT_EQ(window.selectedSlot(), 1);
    EXPECT_EQ(window.title(), GetFontString(font, FontStringId::FullName).text + " metrics");
    struct Case {
        int32_t width, height, columns, firstColumn;
    };
    for (const Case c : {Case{600, 300, 6, 28}, Case{1200, 300, 12, 55}, Case{2000, 300, 12, 455},
                         Case{90, 300, 0, 46}, Case{50, 20, 0, 26}, Case{1, 1, 0, 1}}) {
        window.resizeClient(c.width, c.height);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(window.visibleSlots(), c.columns);
        EXPECT_EQ(window.slot(0).columnX, c.firstColumn);
        EXPECT_EQ(window.areaHeight(), c.height - kMetricsBelowText);
        if (window.areaHeight() <= 0 || c.columns == 0) continue;
        // The run of characters is centred: slot 1's advance ends where slot 0 began mirrored.
        const int32_t start = window.fontXToPixel(0);
        const int32_t end = window.fontXToPixel(window.slot(window.visibleSlots() - 1).position +
                                                window.slot(window.visibleSlots() - 1).width);
        EXPECT_LE(std::abs(start - (c.width - end)), 1);
    }
    // The line is 1.5 margins, the ascent, the descent and half a margin high (m = 200).
    EXPECT_EQ(window.lineHeight(), 800 + 200 + 2 * 200);
}

TEST_F(MetricsWindowTest, ASlotPicksUpItsCharacterWhenItIsMadeElsewhere) {
    const FontHandle font = MakeFont();
    MetricsWindow& window = Open(font, {'a', 'A'});
    EXPECT_FALSE(window.slot(1).character);
    EXPECT_EQ(window.slot(1).width, 0);
    const CharHandle made = NewChar(font, 'a');
    made->width = 321;
    BroadcastCharChanged(font.raw(), made.raw(), kWholeCharArea, ChangeFlag::Outline);
    EXPECT_TRUE(window.slot(1).character);
    EXPECT_EQ(window.slot(1).width, 321);
    EXPECT_EQ(window.slot(2).position, 321);
}

TEST_F(MetricsWindowTest, KeysAndDragsSetWidthsAndKernsThatReachTheGeneratedFiles) {
    if (!fs::exists(kRoman)) GTEST_SKIP() << "no sample Type 1 font";
    const FontHandle font = ImportType1Font(kRoman);
    ASSERT_NE(FontWindow::Open(font), nullptr);
    SetFontPath(font, folder_ / "spaced.vlm");
    const int32_t widthA = Width(font, 'A');
    MetricsWindow& window = Open(font, {'A', 'V'});

    // Three fine steps to the right are three units and one undo step.
    for (int i = 0; i < 3; ++i) Press(window, vm::Key::Right, kCtrl);
    EXPECT_EQ(Width(font, 'A'), widthA + 3);
    EXPECT_EQ(window.slot(1).width, widthA + 3);
    Press(window, vm::Key::Left);
    EXPECT_EQ(Width(font, 'A'), widthA - 7);
    {
        const HeldChar a(font, 'A');
        EXPECT_EQ(GetCharUndoOps(a.get()).undo, UndoKind::SetWidth);
        UndoChar(a.get());
        EXPECT_EQ(a->width, widthA);
        EXPECT_EQ(GetCharUndoOps(a.get()).undo, UndoKind::None);
        RedoChar(a.get());
    }

    // A drag of the marker of A widens A; with Alt, the marker kerns A with V.
    const Point marker = window.markerPoint(1);
    const int32_t widen = PixelsFor(window, 100);
    Drag(window, marker, {marker.x + widen, marker.y});
    const int32_t dragged = Width(font, 'A');
    EXPECT_EQ(dragged, widthA - 7 + UnitsFor(window, widen));
    const Point kernMarker = window.markerPoint(1);
    const int32_t narrow = PixelsFor(window, 60);
    Drag(window, kernMarker, {kernMarker.x - narrow, kernMarker.y}, kAlt);
    const int16_t kern = LookupKernPair(font->kernTable, 'A', 'V');
    EXPECT_EQ(kern, UnitsFor(window, -narrow));
    EXPECT_EQ(window.slot(1).kern, kern);
    Press(window, vm::Key::Left, kShift);
    EXPECT_EQ(LookupKernPair(font->kernTable, 'A', 'V'), kern - 10);
    EXPECT_EQ(Width(font, 'A'), dragged);
    EXPECT_TRUE(font->flags.has(FontFlag::Modified));

    // The AFM file holds both.
    GeneratePostScriptFont(font, Type1FileForm::Pc);
    const std::string afm = ReadFile(FileWithExtension(".afm"));
    ASSERT_FALSE(afm.empty());
    std::smatch found;
    ASSERT_TRUE(std::regex_search(afm, found, std::regex(R"(C 65 ; WX (-?\d+) ; N A ;)")));
    EXPECT_EQ(std::stoi(found[1]), dragged);
    ASSERT_TRUE(std::regex_search(afm, found, std::regex(R"(KPX A V (-?\d+))")));
    EXPECT_EQ(std::stoi(found[1]), kern - 10);

    // So does the TrueType font, as FreeType reads it.
    GenerateTrueTypeFont(font, static_cast<uint32_t>(TTWriterFlag::Generating));
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, TrueTypeFilePath(font).c_str(), 0, &face), 0);
    const FT_UInt a = FT_Get_Char_Index(face, 'A');
    const FT_UInt v = FT_Get_Char_Index(face, 'V');
    ASSERT_EQ(FT_Load_Glyph(face, a, FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(face->glyph->metrics.horiAdvance, dragged);
    FT_Vector kerning{};
    ASSERT_EQ(FT_Get_Kerning(face, a, v, FT_KERNING_UNSCALED, &kerning), 0);
    EXPECT_EQ(kerning.x, kern - 10);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST_F(MetricsWindowTest, TheDesktopsKeysAndMouseReachTheWindow) {
    const FontHandle font = MakeFont();
    MetricsWindow& window = Open(font, {'A', 'B'});
    QWidget* pane = QApplication::focusWidget();
    ASSERT_NE(pane, nullptr);
    QTest::keyClick(pane, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Width(font, 'A'), 501);
    // Ctrl+G is an accelerator of another window's command; here it reaches the window.
    // Ctrl+G types the control character 7, as the desktop's keyboard gives it.
    QTest::sendKeyEvent(QTest::Click, pane, Qt::Key_G, QString(QChar(7)), Qt::ControlModifier);
    EXPECT_FALSE(window.showsGuides());
    QApplication::processEvents();
    const Point marker = window.markerPoint(1);
    const QPoint from(marker.x, marker.y);
    const QPoint to(marker.x + 30, marker.y);
    QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(pane, to);
    QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(Width(font, 'A'), 501 + UnitsFor(window, 30));
    QTest::keyClick(pane, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(LookupKernPair(font->kernTable, 'A', 'B'), -10);
}

TEST_F(MetricsWindowTest, WidthsStayWithinTheirRangeAndKernsNeedAPartner) {
    const FontHandle font = MakeFont();
    MetricsWindow& window = Open(font, {'A', 'B'});
    // A nudge or a drag never takes a width below 0 or past 32000.
    NewChar(font, 'C')->width = 4;
    window.setSlotChar(1, 'C');
    Press(window, vm::Key::Left);
    EXPECT_EQ(Width(font, 'C'), 0);
    window.setSlotWidth(1, 40000);
    EXPECT_EQ(Width(font, 'C'), 32000);
    window.setSlotWidth(1, 500);

    // Slot 2 is the last filled one: its Alt-drag and Shift-nudge kern nothing.
    const Point last = window.markerPoint(2);
    Drag(window, last, {last.x - 40, last.y}, kAlt);
    window.selectSlot(2);
    Press(window, vm::Key::Right, kShift);
    EXPECT_EQ(KernPairCount(font->kernTable), 0);
    EXPECT_EQ(Width(font, 'B'), 500);

    // A kern dragged back to 0 leaves no pair behind; a drag let go off the strip changes
    // nothing.
    window.selectSlot(1);
    Press(window, vm::Key::Right, kShift);
    EXPECT_EQ(LookupKernPair(font->kernTable, 'C', 'B'), 10);
    Press(window, vm::Key::Left, kShift);
    EXPECT_EQ(KernPairCount(font->kernTable), 0);
    const Point marker = window.markerPoint(1);
    Down(window, marker);
    Move(window, {marker.x + 50, marker.y});
    Move(window, {marker.x + 50, marker.y + 200});
    Up(window, {marker.x + 50, marker.y + 200});
    EXPECT_EQ(Width(font, 'C'), 500);
    EXPECT_FALSE(window.dragging());
}

TEST_F(MetricsWindowTest, DraggingTheImageMovesTheOutlineAndTheGridsPicture) {
    const FontHandle font = MakeFont();
    MetricsWindow& window = Open(font, {'A', 'B'});
    const MemHandle screen = GetScreenStrike(font)->strike;
    const int16_t pictureBefore = StrikeOwEntry(screen, 'A');
    const Point image{window.fontXToPixel(window.slot(1).position + 250),
                      window.lines().baseline - 5};
    const int32_t pixels = PixelsFor(window, 200);
    Drag(window, image, {image.x + pixels, image.y});
    const HeldChar a(font, 'A');
    const int32_t moved = LeftEdge(a.get()) - 50;
    EXPECT_EQ(moved, UnitsFor(window, pixels));
    EXPECT_EQ(a->width, 500);
    EXPECT_EQ(GetCharUndoOps(a.get()).undo, UndoKind::SetOffset);
    // The font window's picture is drawn anew from the moved outline.
    EXPECT_NE(StrikeOwEntry(screen, 'A'), pictureBefore);

    // With Shift held at the release the width follows; it never falls below 0.
    const int32_t back = PixelsFor(window, 100);
    Drag(window, image, {image.x - back, image.y}, kShift);
    const int32_t narrowed = 500 + UnitsFor(window, -back);
    EXPECT_EQ(a->width, narrowed);
    Drag(window, image, {image.x - PixelsFor(window, 900), image.y}, kShift);
    EXPECT_EQ(a->width, 0);

    Command(window, CommandId::Undo);
    EXPECT_EQ(a->width, narrowed);
}

TEST_F(MetricsWindowTest, KernPairStepsStayInTheLineAndEnd) {
    const FontHandle font = MakeFont();
    MetricsWindow& window = Open(font, {'A', 'B'});
    // With no pair at all, every left code is visited and the search ends where it began.
    Command(window, CommandId::NextKernPair);
    EXPECT_EQ(window.slot(1).code, 'A');
    EXPECT_EQ(window.slot(2).code, 'B');

    SetKernPair(font->kernTable, 'T', 'o', -90);
    SetKernPair(font->kernTable, 'V', 'A', -120);
    Command(window, CommandId::NextKernPair);
    EXPECT_EQ(window.slot(1).code, 'T');
    EXPECT_EQ(window.slot(2).code, 'o');
    Command(window, CommandId::NextKernPair);
    EXPECT_EQ(window.slot(1).code, 'V');
    EXPECT_EQ(window.slot(2).code, 'A');
    EXPECT_EQ(window.slot(1).kern, -120);
    Command(window, CommandId::PreviousKernPair);
    EXPECT_EQ(window.slot(1).code, 'T');

    // A selected slot with no slot after it has nowhere to show a pair; a code past one byte
    // starts the search at the last code.
    window.selectSlot(window.visibleSlots() - 1);
    Command(window, CommandId::NextKernPair);
    EXPECT_EQ(window.slot(window.visibleSlots() - 1).code, kNoSlotCode);
    window.selectSlot(1);
    window.setSlotChar(1, 300);
    Command(window, CommandId::NextKernPair);
    EXPECT_EQ(window.slot(1).code, 'T');

    // Beside an empty slot the search starts at code 0 going up and at 255 going down.
    SetKernPair(font->kernTable, 'A', 0, -15);
    SetKernPair(font->kernTable, 'A', 255, -25);
    for (const auto& [forward, right] : {std::pair{true, 0}, std::pair{false, 255}}) {
        window.setSlotChar(1, 'A');
        window.setSlotChar(2, kNoSlotCode);
        Command(window, forward ? CommandId::NextKernPair : CommandId::PreviousKernPair);
        EXPECT_EQ(window.slot(1).code, 'A') << forward;
        EXPECT_EQ(window.slot(2).code, right) << forward;
    }

    MenuState state;
    window.enableMenus(state);
    EXPECT_TRUE(state.isEnabled(CommandId::NextKernPair));
    const auto text = std::ranges::find_if(state.textChanges(), [](const auto& change) {
        return change.id == CommandId::NextKernPair;
    });
    ASSERT_NE(text, state.textChanges().end());
    EXPECT_EQ(text->text, "Next kern pair\t^7");
}

TEST_F(MetricsWindowTest, ADroppedAfmFileKernsTheLine) {
    const FontHandle font = MakeFont();
    MetricsWindow& window = Open(font, {'A', 'V'});
    const fs::path afm = folder_ / "pairs.AFM";
    std::ofstream(afm) << "StartFontMetrics 2.0\nStartCharMetrics 0\nEndCharMetrics\n"
                          "StartKernData\nStartKernPairs 1\n"
                          "KPX A V -80\nEndKernPairs\nEndKernData\nEndFontMetrics\n";
    window.handleEvent(kWindowItself, FilesDropped{{afm}});
    EXPECT_EQ(window.slot(1).kern, LookupKernPair(font->kernTable, 'A', 'V'));
    EXPECT_NE(window.slot(1).kern, 0);
    EXPECT_EQ(window.slot(2).position, 500 + window.slot(1).kern);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
}

TEST_F(MetricsWindowTest, GuidesFollowCtrlGAndDisplayControlAndTypingFillsTheSlot) {
    const FontHandle font = MakeFont();
    MetricsWindow& window = Open(font, {'A'});
    EXPECT_TRUE(window.showsGuides());
    Press(window, LetterKey('G'), kCtrl);
    EXPECT_FALSE(window.showsGuides());
    ScriptedDialogBackend backend;
    DialogBackend* previous = InstallDialogBackend(&backend);
    backend.then([](ScriptedDialog& d) {
        d.click(kMetricsDisplayGuideline);
        d.pressEnter();
    });
    Command(window, CommandId::DisplayControl);
    EXPECT_TRUE(window.showsGuides());
    InstallDialogBackend(previous);

    Press(window, vm::Key::Tab);
    Press(window, vm::Key::Tab);
    EXPECT_EQ(window.selectedSlot(), 3);
    window.handleEvent(kMetricsPaneId, CharTyped{'B'});
    EXPECT_EQ(window.slot(3).code, 66);
    Press(window, vm::Key::Tab, kShift);
    EXPECT_EQ(window.selectedSlot(), 2);
    // Clicking a name box selects that slot.
    Down(window, window.nameBoxPoint(0));
    Up(window, window.nameBoxPoint(0));
    EXPECT_EQ(window.selectedSlot(), 0);
}

/// The pixels of an outline window's pane that differ from its fresh repaint.
int32_t StalePixels(OutlineWindow& w) {
    w.paintPending();
    const Surface fresh = w.freshPaneImage();
    const Surface& shown = *w.paneSurface();
    int32_t differing = 0;
    for (int32_t y = 0; y < shown.height(); ++y)
        for (int32_t x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != fresh.pixel(x, y)) ++differing;
    return differing;
}

/// The pixels of the font window's grid that a repaint of the whole grid changes.
int32_t StalePixels(FontWindow& w) {
    const Surface before = w.gridSurface()->clone();
    w.invalidateGrid();
    w.updateGrid();
    const Surface& after = *w.gridSurface();
    int32_t differing = 0;
    for (int32_t y = 0; y < after.height(); ++y)
        for (int32_t x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) ++differing;
    return differing;
}

/// How many pixels of the pane's column at font-unit x, from y = -450 to -250 (beside the
/// box of MakeFont's characters and clear of the metric lines), are drawn.
int32_t DrawnInColumn(const OutlineWindow& w, int16_t x) {
    const Surface& pane = *w.paneSurface();
    const int32_t column = UnitsToPane(w.view, {x, 0}).x;
    int32_t drawn = 0;
    for (int16_t y = -450; y <= -250; ++y) {
        const int32_t row = UnitsToPane(w.view, {x, y}).y;
        if (column < 0 || column >= pane.width() || row < 0 || row >= pane.height()) continue;
        if (pane.colourOf(pane.pixel(column, row)) != kWhite) ++drawn;
    }
    return drawn;
}

// With the desktop's own key and mouse events, a width and a kerning pair set in the metrics
// window are followed by an open outline window of the character, whose width line moves, and
// by the font window's grid, which shows the widths.
TEST_F(MetricsWindowTest, AnOpenOutlineWindowAndTheGridFollowTheLine) {
    const FontHandle font = MakeFont();
    FontWindow& grid = *FontWindow::Of(font);
    grid.setLabelMode(LabelMode::Width);
    OutlineWindow* outline = OutlineWindow::Open(font, 'A');
    ASSERT_NE(outline, nullptr);
    QApplication::processEvents();
    outline->view.scale = {1, 1};
    CentreViewOn(outline->view, {400, -350});
    UpdateEditScrollBars(*outline);
    outline->invalidatePane();
    outline->paintPending();
    MetricsWindow& window = Open(font, {'A', 'V'});
    QWidget* pane = QApplication::focusWidget();
    ASSERT_NE(pane, nullptr);
    ASSERT_GT(DrawnInColumn(*outline, 500), 80) << "the metrics pen draws every other pixel";

    auto followed = [&](int16_t width, int16_t was) {
        QApplication::processEvents();
        EXPECT_EQ(Width(font, 'A'), width);
        EXPECT_EQ(outline->foreground->width, width);
        EXPECT_EQ(StalePixels(*outline), 0);
        EXPECT_GT(DrawnInColumn(*outline, width), 80) << "the width line is at " << width;
        if (width != was) {
            EXPECT_EQ(DrawnInColumn(*outline, was), 0) << "and no longer at " << was;
        }
        EXPECT_EQ(StalePixels(grid), 0);
    };
    for (int i = 0; i < 3; ++i) QTest::keyClick(pane, Qt::Key_Right, Qt::ControlModifier);
    followed(503, 500);
    QTest::keyClick(pane, Qt::Key_Left);
    followed(493, 503);

    const Point marker = window.markerPoint(1);
    const QPoint from(marker.x, marker.y);
    const QPoint to(marker.x + PixelsFor(window, 60), marker.y);
    QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(pane, QPoint((from.x() + to.x()) / 2, from.y()));
    QTest::mouseMove(pane, to);
    QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, to);
    const auto dragged = static_cast<int16_t>(493 + UnitsFor(window, to.x() - from.x()));
    ASSERT_GT(dragged, 493);
    followed(dragged, 493);

    // A kern by key and by an Alt-drag of the marker: the pair changes, the width does not.
    QTest::keyClick(pane, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(LookupKernPair(font->kernTable, 'A', 'V'), -10);
    followed(dragged, dragged);
    const Point kernMarker = window.markerPoint(1);
    const QPoint kernFrom(kernMarker.x, kernMarker.y);
    const QPoint kernTo(kernMarker.x - PixelsFor(window, 40), kernMarker.y);
    QTest::mousePress(pane, Qt::LeftButton, Qt::AltModifier, kernFrom);
    QTest::mouseMove(pane, QPoint((kernFrom.x() + kernTo.x()) / 2, kernFrom.y()));
    QTest::mouseMove(pane, kernTo);
    QTest::mouseRelease(pane, Qt::LeftButton, Qt::AltModifier, kernTo);
    EXPECT_EQ(LookupKernPair(font->kernTable, 'A', 'V'),
              -10 + UnitsFor(window, kernTo.x() - kernFrom.x()));
    followed(dragged, dragged);
    EXPECT_EQ(window.slot(1).width, dragged);
}

TEST_F(MetricsWindowTest, RandomInputAtTinyAndHugeSizesKeepsTheFontSound) {
    const FontHandle font = MakeFont();
    MetricsWindow& window = Open(font, {'A', 'B', 'C', 'D'});
    SetKernPair(font->kernTable, 'A', 'B', -30);
    std::mt19937 random(20260513);
    const CommandId commands[] = {CommandId::Undo,
                                  CommandId::Redo,
                                  CommandId::NextChar,
                                  CommandId::PreviousChar,
                                  CommandId::NextKernPair,
                                  CommandId::PreviousKernPair,
                                  CommandId::ClearKerningPairs};
    const vm::Key keys[] = {vm::Key::Left, vm::Key::Right, vm::Key::Tab, LetterKey('G')};
    const Modifiers held[] = {kNoModifiers, kShift, kCtrl, kAlt};
    host.answers.assign(64, BoxButton::Ok);
    for (const QSize size : {QSize(20, 30), QSize(95, 75), QSize(3000, 2400), QSize(700, 260)}) {
        window.resizeClient(size.width(), size.height());
        for (int step = 0; step < 400; ++step) {
            const Surface& pane = *window.surface();
            const Point at{int32_t(random() % uint32_t(pane.width() + 40)) - 20,
                           int32_t(random() % uint32_t(pane.height() + 40)) - 20};
            const Modifiers m = held[random() % std::size(held)];
            switch (random() % 6) {
                case 0:
                    Down(window, at, m);
                    break;
                case 1:
                    Move(window, at, m);
                    break;
                case 2:
                    Up(window, at, m);
                    break;
                case 3:
                    Press(window, keys[random() % std::size(keys)], m);
                    break;
                case 4:
                    Command(window, commands[random() % std::size(commands)]);
                    break;
                default:
                    window.handleEvent(kMetricsPaneId, CharTyped{uint8_t(random() % 256)});
                    break;
            }
        }
        Up(window, {0, 0});
    }
    ASSERT_EQ(MetricsWindow::All().size(), 1u);
    for (uint16_t code = 0; code < font->slotCount; ++code) {
        const HeldChar ch(font, code);
        if (ch) {
            EXPECT_GE(ch->width, 0);
        }
    }
    // Clear kerning pairs asks first; nothing else is said.
    for (const auto& message : host.messages) EXPECT_EQ(message.text, "Remove kerning pairs?");
}

// The window on a real font renders; with VM_SCREENSHOTS set to a folder, the pictures are
// kept there for a person to look at.
TEST_F(MetricsWindowTest, Screenshots) {
    if (!fs::exists(kRoman)) GTEST_SKIP() << "no sample Type 1 font";
    const char* kept = std::getenv("VM_SCREENSHOTS");
    const FontHandle font = ImportType1Font(kRoman);
    ASSERT_NE(FontWindow::Open(font), nullptr);
    MetricsWindow& window = Open(font, {'W', 'a', 'V', 'e', 'T', 'o'});
    window.setSlotChar(0, 'A');
    const Point marker = window.markerPoint(3);
    Down(window, marker, kAlt);
    Move(window, {marker.x - 30, marker.y}, kAlt);
    struct Shot {
        const char* name;
        int32_t width, height;
    };
    for (const Shot shot :
         {Shot{"metrics_window_drag", 1000, 400}, Shot{"metrics_window_small", 420, 180}}) {
        window.resizeClient(shot.width, shot.height);
        QApplication::processEvents();
        QWidget* frame = QApplication::activeWindow();
        if (frame == nullptr) frame = QApplication::topLevelWidgets().front();
        const QImage picture = frame->grab().toImage();
        EXPECT_FALSE(picture.isNull());
        if (kept)
            picture.save(QString::fromStdString(
                (fs::path(kept) / (std::string(shot.name) + ".png")).string()));
    }
    Up(window, {0, 0});
}

}  // namespace
}  // namespace vm
