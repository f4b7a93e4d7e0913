// The outline window: the document window in which one character is drawn and edited.
//
// It shows the character's three planes at once (foreground, background and the font's shared
// guideline plane) in a drawing pane, with a tool strip on its left, an info bar above, two
// scroll bars, a size grip and a lock box. The window holds one use count on each plane while it
// shows them. Editing acts on the active plane; the tools (outline_tools.h) and the commands
// (outline_commands.cpp) work through the state kept here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "docwin/doc_window.h"
#include "fontdb/geometry/db_records.h"
#include "fontdb/undo.h"
#include "foundation/flags.h"
#include "outlinewin/edit/edit_target.h"
#include "outlinewin/outline_view.h"
#include "platform/draw/raster_op.h"
#include "platform/window.h"

namespace vm {

class DeviceContext;
class Desktop;
class FrameWindow;
class TextRenderer;
struct TemplatePlacement;

/// What the window needs of the application around it; the application fills it at start-up.
/// Commands whose machinery is not joined stay greyed.
struct OutlineWindowJoins {
    /// The frame, once it exists.
    std::function<FrameWindow*()> frame;
    Desktop* desktop = nullptr;
    /// Height of one tool strip cell, in pixels, and of the label font.
    int16_t toolCellSize = 18;
    int16_t labelFontHeight = 9;
    bool twoColourDisplay = false;
    std::function<void(FontHandle font, uint16_t code)> openBitmap;
    std::function<void(FontHandle font, int32_t code)> openMetrics;
    std::function<void(FontHandle font, CharHandle plane)> print;
    std::function<void(FontHandle font)> fontAttributes;
    std::function<void(FontHandle font, CharHandle plane)> charInfo;
    std::function<bool(FontHandle font)> hintingSetup;
    std::function<void(FontHandle font)> importKerning;
    /// Re-renders the font window's picture of a character.
    std::function<void(FontHandle font, CharHandle ch)> refreshCharCell;
};

OutlineWindowJoins& OutlineJoins();

/// The tools, by the numbers that keys and the tool strip choose them with.
enum class Tool : int16_t {
    PlaneIndicator = 0,
    Pointer = 1,
    Pen = 2,
    TangentPoint = 3,
    CornerPoint = 4,
    CurvePoint = 5,
    Circle = 6,
    Basepoint = 7,
    WidthLine = 8,
    Freehand = 9,
    ZoomIn = 10,
    ZoomOut = 11,
    None = 12,
    Hand = 13,
    HintSelect = 14,
    AddVerticalHint = 15,
    AddHorizontalHint = 16,
    ReverseHint = 17,
    DeleteHint = 18,
    HintLast = 18,
};
/// Tools 14 to 18 stand in for tools 1 to 5 while the hint plane is drawn on.
inline constexpr int16_t kHintToolOffset = 13;
/// The strip shows cells 0 to 10, and 0 to 5 in hint mode.
inline constexpr int16_t kToolCells = 11;
inline constexpr int16_t kHintToolCells = 6;

enum class ViewFlag : uint16_t {
    ForegroundVisible = 0x8000,
    BackgroundVisible = 0x4000,
    /// The guideline plane and the font's guides.
    GuidelineVisible = 0x2000,
    PointMarkers = 0x1000,
    BasepointMarker = 0x0800,
    WidthLine = 0x0400,
};
using ViewFlags = Flags<ViewFlag>;
inline constexpr ViewFlags kNewWindowViewFlags = ViewFlag::BasepointMarker | ViewFlag::WidthLine;
inline constexpr ViewFlags kShownCharViewFlags =
    ViewFlag::ForegroundVisible | ViewFlag::BackgroundVisible | ViewFlag::GuidelineVisible |
    ViewFlag::BasepointMarker | ViewFlag::WidthLine;

/// The transient point flags of drawing and dragging, beside the stored ones of the database.
inline constexpr auto kPointNotDrawn = static_cast<PointFlag>(0x04);
inline constexpr auto kPointXorMarker = static_cast<PointFlag>(0x20);
inline constexpr auto kPointBeingMoved = static_cast<PointFlag>(0x40);
/// An element that a tracker draws itself is left out of repaints.
inline constexpr auto kElementBeingDragged = static_cast<ElementFlag>(0x02);

/// The mouse message that the tools act on.
enum class MouseMessage : uint8_t { Move, Press, Release, DoubleClick };

/// The pointer tool's tracker, from the press that chooses it to the release.
enum class Tracker : uint8_t { None, ClickedItem, MoveSelection, RubberBand, ControlPoint };

/// The kind of guide a guide drag holds.
inline constexpr int16_t kNoGuide = -1;
inline constexpr int16_t kVerticalGuide = 1;
inline constexpr int16_t kHorizontalGuide = 2;

/// Which side of a point a dragged control point is on.
enum class ControlSide : int16_t { In = 1, Out = 2 };

/// The tracking state of one drag, and the pointer position as it was last snapped.
struct TrackingState {
    Tracker tracker = Tracker::None;
    /// Pointer in pixels relative to the pixel origin.
    IntPoint raw;
    /// Font units: where tracking starts, and the thing dragged at the press.
    FontPoint anchorA;
    FontPoint anchorB;
    FontPoint axisAnchor;
    FontPoint fineBase;
    /// Pane pixels at the fine base.
    Point finePixelBase;
    Point pixelOffset;
    FontPoint unitOffset;
    /// Scroll-bar steps asked for by the last snap: negative, 0 or positive.
    Point autoscroll;
    Point trackingPosition;
    FontPoint snapped;
    /// 0 none, 1 the nearer axis, 2 horizontal only, 3 vertical only.
    int16_t constraint = 0;
    bool fineMoveAllowed = false;
    bool trackingActive = false;
    bool snapToPointsAllowed = true;
    PathPoint savedPoint{};
    /// The dragged point's neighbours at the press (index −1 for none): the undo step of the
    /// drag holds them as they were, whatever the drag recomputed.
    int16_t savedPrevIndex = -1;
    int16_t savedNextIndex = -1;
    PathPoint savedPrev{};
    PathPoint savedNext{};
    UndoKind pendingUndo = UndoKind::None;
    Mix rasterOp = Mix::White;
    bool moved = false;
    /// The point tools' drag runs from a press that placed a point to its release.
    bool dragArmed = false;
    // The trackers' own words.
    ControlSide side = ControlSide::In;
    int16_t inLength = 0;
    int16_t outLength = 0;
    IntVector tangent;
    int16_t guideIndex = -1;
    /// kVerticalGuide, kHorizontalGuide or kNoGuide.
    int16_t guideKind = kNoGuide;
    Point handStep;
    FontPoint savedBasepoint;
    /// While a picture or part is dragged by its body, the point the info bar measures from, so
    /// that it shows the element's origin against the basepoint; none otherwise.
    std::optional<FontPoint> infoBasepoint;
    FontPoint handlePosition;
    FontPoint lastHandlePosition;
    int16_t elementWidth = 0;
    int16_t elementHeight = 0;
    AffineMatrix pressMatrix;
    AffineMatrix pressInverse;
    AffineMatrix currentMatrix;
    FontRect pressRect;
    FontRect pressBounds;
    /// The hit rectangle, and the rubber band.
    FontRect hitRect;
};

/// Child ids of the outline window.
inline constexpr ChildId kOutlineVScrollId = 3242;
inline constexpr ChildId kOutlineHScrollId = 3243;
inline constexpr ChildId kOutlineSizeBoxId = 3244;
inline constexpr ChildId kOutlinePaneId = 3245;
inline constexpr ChildId kOutlineToolsId = 3246;
inline constexpr ChildId kOutlineInfoId = 3247;
inline constexpr ChildId kOutlineLockId = 3248;
inline constexpr int32_t kToolStripWidth = 26;
inline constexpr int32_t kScrollBarSize = 16;

class OutlineWindow final : public DocWindow, public WindowHandler, public EditWindow {
public:
    /// Opens a window on a character of the font; null when no window could be made (no
    /// frame). A failure travels on after the half-made window is gone.
    static OutlineWindow* Open(FontHandle font, uint16_t code);
    /// Every open outline window, oldest first.
    static std::vector<OutlineWindow*> All();

    ~OutlineWindow() override;

    FontHandle fontHandle() const { return FontHandle(font()); }

    // The document window's operations.
    void runCommand(MenuCommand command) override;
    /// The edit, path and point commands, on the active plane.
    void runEditCommand(CommandId id);
    void enableMenus(MenuState& state) override;
    bool dropFile(DropFileKind kind, const std::filesystem::path& path) override;
    void charChanged(MemHandle character, const FontArea& area, ChangeFlags flags) override;
    void fontChanged(MemHandle font, FontChangeReason reason) override;
    bool requestClose() override;
    void activate() override;

    // The desktop's events.
    void handleEvent(ChildId from, const WindowEvent& event) override;
    bool closeRequested() override;

    // What the edit commands ask of the window.
    void redrawAroundPoint(MemHandle element, int16_t point, ChangeFlags flags) override;
    DocWindow* sender() override { return this; }
    /// Runs an edit command on the window's planes and current item.
    void withEditTarget(const std::function<void(EditTarget&)>& command);
    /// Import BMP: asks for a file when none is given; true when a template came in.
    bool importBmp(const std::optional<std::filesystem::path>& path);
    /// Import EPS into the plane being edited: asks for a file when none is given.
    void importEps(const std::optional<std::filesystem::path>& path);
    /// How a template pasted now is laid in: Shift and the drawing plane decide.
    TemplatePlacement templatePlacement() const;

    // --- The shown character ---
    void switchChar(uint16_t code);
    void applyDrawingPlane();
    /// The current element and point name something the active plane still holds, or nothing.
    void recheckCurrentItem();

    // --- Painting ---
    /// Has part of the pane (pixels) drawn afresh when the window next paints.
    void invalidatePane(const Rect& area);
    void invalidatePane();
    /// Draws every pending part of the pane now.
    void paintPending();
    /// A fresh drawing of the whole pane, for comparison with what it shows.
    Surface freshPaneImage();
    void invalidateTools();
    void invalidateInfoBar();
    /// What the info bar shows: the pointer's position and its distance and angle from the
    /// basepoint.
    std::string infoText() const;
    void invalidateLockBox();

    // --- Reached by the tools and commands ---
    Pane* pane() const { return pane_; }
    Surface* paneSurface() const;
    /// The device context of the pane while a tool or the selection draws; null otherwise.
    DeviceContext* drawingContext() const { return dc_.get(); }
    /// Makes a device context for drawing outside a paint (selection changes, commands).
    class DrawingScope {
    public:
        explicit DrawingScope(OutlineWindow& window);
        ~DrawingScope();
        DrawingScope(const DrawingScope&) = delete;
        DrawingScope& operator=(const DrawingScope&) = delete;

    private:
        OutlineWindow& window_;
        bool owns_ = false;
    };
    ScrollBarControl* hScroll() const { return hScroll_; }
    ScrollBarControl* vScroll() const { return vScroll_; }
    /// Modifier keys of the event being handled.
    const Modifiers& keys() const { return keys_; }
    /// Shows the cursor of the current tool over the pane.
    void setToolCursor();
    std::string title() const;

    // The record: every field is the window's own, reached by the parts of the window.
    OutlineView view;
    CharHandle foreground;
    CharHandle background;
    CharHandle guideline;
    CharHandle activePlane;
    MemHandle currentElement;
    int16_t currentPoint = -1;
    ViewFlags viewFlags = kNewWindowViewFlags;
    int16_t pointMarkerSize = 0;
    int16_t savedPointMarkerSize = 0;
    bool locked = true;
    bool hintMode = false;
    bool insideCanvas = false;
    HeldButtons buttons;
    Tool chosenTool = Tool::Pointer;
    Tool pressedTool = Tool::Pointer;
    int16_t freehandIcon = 1;
    DrawingPlane drawingPlane = DrawingPlane::Foreground;
    MouseMessage mouseMessage = MouseMessage::Move;
    /// The button of the message being handled (the right one acts as the left).
    MouseButton mouseButton = MouseButton::Left;
    Tool currentTool = Tool::Pointer;
    TrackingState track;

private:
    OutlineWindow(FontHandle font);
    void create(FrameWindow& frame, uint16_t code);
    void layout(bool moveOnly);
    void showChar(uint16_t code, bool keepViewFlags);
    CharHandle planeChar(uint16_t code);
    void releasePlanes();
    void destroyWindow();
    void dispatchEvent(ChildId from, const WindowEvent& event);
    void resized();
    /// Draws a child afresh once the workspace has given it its new size.
    void childResized(ChildId child);
    void scrolled(Orientation orientation, const Scrolled& scrolled);
    void paneMouse(const WindowEvent& event);
    void paneKey(const KeyDown* down, const KeyUp* up);
    void paneChar(const CharTyped& typed);
    void chooseTemporaryTool();
    void chooseToolByDigit(int digit);
    void toolStripMouse(const WindowEvent& event);
    void lockBoxMouse(const WindowEvent& event);
    void paintPane(const Rect& area);
    void paintTools();
    void paintInfoBar();
    void paintLockBox();
    void schedulePaint();

    std::unique_ptr<DocumentWindow> window_;
    Pane* pane_ = nullptr;
    Pane* tools_ = nullptr;
    Pane* info_ = nullptr;
    Pane* lock_ = nullptr;
    ScrollBarControl* hScroll_ = nullptr;
    ScrollBarControl* vScroll_ = nullptr;
    int32_t infoHeight_ = 0;
    bool ready_ = false;
    std::unique_ptr<DeviceContext> dc_;
    Modifiers keys_;
    /// The part of the pane to draw afresh, in pane pixels; empty when none.
    Rect pending_;
    bool paintScheduled_ = false;
    HeldButtons stripButtons_;
    bool activationGuard_ = false;
    bool closing_ = false;
};

/// Top of tool strip cell k (hint tools count as the cells they replace).
int16_t ToolCellTop(int16_t k);
/// The tool strip cell under (x, y): −1 outside the cells; hint tools in hint mode.
int16_t ToolStripHitTest(int32_t x, int32_t y, bool hintMode);

/// Opens an outline window as File > Open outline char and the font window do.
void OpenOutlineWindow(FontHandle font, uint16_t code);

/// The window's title: glyph name, " [code]", " from " and the font's full name.
std::string FormatOutlineTitle(FontHandle font, uint16_t code);

}  // namespace vm
