// The metrics window: up to twelve characters of one font set side by side as a line of text,
// with their advance widths and the kerning between neighbours, for spacing and kerning a font.
//
// The window is one pane. From the top: the text area, where the line is drawn scaled so that
// it fills the area's height; a strip of width markers, one under the advance of each character
// (its width plus the kern to the next one); and a band of label columns, 91 pixels apart, each
// with its slot's glyph name, width and kern. The user drags a marker to change a width (with
// Alt or Shift, the kern to the next character), nudges the selected slot with the arrow keys,
// and drags the selected character's image sideways to move its outline.
//
// Slots hold their characters with a use count while they show them. Changes are announced to
// every window; while the window announces its own change it keeps its cached images, shifted
// by the outline's move.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "docwin/doc_window.h"
#include "fontdb/font.h"
#include "platform/draw/text_renderer.h"
#include "platform/window.h"

namespace vm {

class DeviceContext;
class Surface;

inline constexpr int32_t kMetricsSlotCount = 12;
/// The slot that a new window shows its character in.
inline constexpr int32_t kMetricsFirstShownSlot = 1;
/// Label columns are this far apart, and each is this wide.
inline constexpr int32_t kMetricsColumnPitch = 91;
inline constexpr int32_t kMetricsColumnWidth = 89;
/// The marker strip and the label band below the text area, in pixels.
inline constexpr int32_t kMetricsBelowText = 72;

/// Child id of the window's one pane.
inline constexpr ChildId kMetricsPaneId = 3345;

/// One character of the line.
struct MetricsSlot {
    /// The character's advance width, copied (font units).
    int16_t width = 0;
    /// The left edge of the cached image relative to the character's origin (font units).
    int16_t imageOffset = 0;
    /// The kerning between this slot's character and the next slot's.
    int16_t kern = 0;
    /// The x of the character's origin on the line (font units).
    int32_t position = 0;
    /// The left pixel of the slot's label column.
    int32_t columnX = 0;
    /// The character shown, held with a use count; none when the code has no character.
    MemHandle character;
    /// The code shown, kNoSlotCode when the slot is empty.
    int32_t code = -1;
    /// The cached rendering of the character (a CharImage), none until drawn.
    MemHandle image;
    /// The character could not be rendered at the present size; it is tried again once the
    /// size or the character changes.
    bool unrenderable = false;
};

inline constexpr int32_t kNoSlotCode = -1;

/// Where the text area's lines lie, in pane pixels.
struct MetricsLines {
    int32_t ascent = 0;
    int32_t baseline = 0;
    int32_t descent = 0;
};

class MetricsWindow final : public DocWindow, public WindowHandler {
public:
    /// Opens a metrics window on the font with `code` in its second slot (kNoSlotCode for none).
    /// A failure travels on with nothing left behind.
    static MetricsWindow* Open(FontHandle font, int32_t code);
    /// Every open metrics window, for tests.
    static std::vector<MetricsWindow*> All();
    ~MetricsWindow() override;

    FontHandle fontHandle() const { return FontHandle(font()); }

    // The document window's operations.
    void runCommand(MenuCommand command) override;
    void enableMenus(MenuState& state) override;
    bool dropFile(DropFileKind kind, const std::filesystem::path& path) override;
    void charChanged(MemHandle character, const FontArea& area, ChangeFlags flags) override;
    void fontChanged(MemHandle font, FontChangeReason reason) override;
    bool requestClose() override;
    void activate() override;

    // The desktop's events.
    void handleEvent(ChildId from, const WindowEvent& event) override;
    bool closeRequested() override;

    // State, for tests and screenshots.
    const MetricsSlot& slot(int32_t index) const { return slots_[size_t(index)]; }
    int32_t visibleSlots() const { return visible_; }
    int32_t selectedSlot() const { return selected_; }
    int32_t lineHeight() const { return lineHeight_; }
    int32_t areaHeight() const { return areaHeight_; }
    int32_t lineOrigin() const { return lineOrigin_; }
    bool showsGuides() const { return showGuides_; }
    bool dragging() const { return imageDrag_.active || markerDrag_.active; }
    MetricsLines lines() const;
    std::string title() const;
    const Surface* surface() const;
    /// The pane pixel of a font-unit x on the line.
    int32_t fontXToPixel(int32_t x) const;
    /// The middle of a slot's width marker, and of its name box.
    Point markerPoint(int32_t slot) const;
    Point nameBoxPoint(int32_t slot) const;

    /// Resizes the window's client area, as dragging its frame does.
    void resizeClient(int32_t width, int32_t height);

    // What the user does, as the events and menus call it.
    void setSlotChar(int32_t slot, int32_t code);
    void setSlotWidth(int32_t slot, int32_t width);
    void setSlotKern(int32_t slot, int32_t value);
    void selectSlot(int32_t slot);
    void stepChar(int32_t step);
    void stepKernPair(bool forward);
    void displayControl();

private:
    MetricsWindow(FontHandle font, int32_t code);
    void create(int32_t code);
    void destroyWindow();
    void closeData();
    void dispatchEvent(const WindowEvent& event);

    // Layout.
    void layOut();
    void measureLine();
    void computePositions();
    void resized();
    int32_t pixelOfHeight(int32_t fontHeight) const;
    Rect textArea() const;
    int32_t clientWidth() const { return client_.right; }
    int32_t clientHeight() const { return client_.bottom; }

    // Drawing.
    void repaint();
    void drawLabels(DeviceContext& dc);
    void drawSlotLabels(DeviceContext& dc, int32_t slot);
    void drawMarkers(DeviceContext& dc);
    void drawMarker(DeviceContext& dc, int32_t x);
    void drawTextArea(DeviceContext& dc);
    void drawSlotImage(DeviceContext& dc, int32_t slot, int32_t x);
    void drawDragFeedback(DeviceContext& dc);
    /// The slot's image, rendered when it is not cached; none when it cannot be.
    MemHandle slotImage(int32_t slot);
    void freeImage(int32_t slot);
    void setTitle();

    // The slots.
    void releaseSlot(int32_t slot);
    void refreshKern(int32_t slot);
    bool hasKernPartner(int32_t slot) const;
    void refreshSlot(int32_t slot, bool keepImage);
    /// Marks the slot's character changed and announces it. With `keptImageShift`, this
    /// window keeps its cached images of the character, moved by that many font units.
    void announceChar(int32_t slot, uint16_t flags, std::optional<int32_t> keptImageShift);

    // Keys and mouse.
    void keyDown(const KeyDown& key);
    void charTyped(uint8_t c);
    void mouseDown(const MouseDown& down);
    void mouseUp(const MouseUp& up);
    void mouseMove(const MouseMove& move);
    enum class Stage : uint8_t { Press, Move, Release };
    void mouse(Point at, Stage stage, Modifiers modifiers);
    int32_t hitMarker(Point at) const;
    int32_t hitNameBox(Point at) const;
    void trackImage(Point at, Stage stage, Modifiers modifiers);
    std::optional<int32_t> trackMarker(int32_t slot, Point at, Stage stage, Modifiers modifiers);
    /// Font units moved for `pixels` of the mouse, truncated; half a unit per pixel when fine.
    int32_t unitsForPixels(int32_t pixels, bool fine) const;

    // Commands.
    void undo(bool redo);
    void special(CommandId command);

    std::unique_ptr<DocumentWindow> window_;
    Pane* pane_ = nullptr;
    TextFont labelFont_;
    int32_t labelHeight_ = 0;
    Rect client_;
    bool ready_ = false;
    /// While set, repaint() waits: a search through many characters paints once at its end.
    bool paintHeld_ = false;

    int32_t visible_ = 0;
    int32_t selected_ = kMetricsFirstShownSlot;
    bool showGuides_ = true;
    int32_t lineOrigin_ = 0;
    int32_t lineHeight_ = 0;
    int32_t margin_ = 0;
    int32_t areaHeight_ = 0;
    HeldButtons buttons_;
    std::array<MetricsSlot, kMetricsSlotCount> slots_{};

    struct FineMode {
        bool on = false;
        int32_t baseDelta = 0;
        int32_t baseX = 0;
        /// Ctrl starts fine mode where the pointer is, and letting it go ends it.
        void follow(bool ctrl, int32_t delta, int32_t mouseX);
    };
    struct ImageDrag {
        bool active = false;
        bool moved = false;
        int32_t startX = 0;
        int32_t currentX = 0;
        int32_t delta = 0;
        FineMode fine;
    } imageDrag_;
    struct MarkerDrag {
        bool active = false;
        bool kern = false;
        bool inside = false;
        int32_t slot = kMetricsFirstShownSlot;
        int32_t delta = 0;
        Rect tracking;
        FineMode fine;
    } markerDrag_;
};

/// Joins the metrics window to the other windows' openers.
void InstallMetricsWindowOpener();

}  // namespace vm
