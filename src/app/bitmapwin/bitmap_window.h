// The bitmap window: one character of one bitmap strike, enlarged in a pixel pane for editing
// with the pencil, with a lock button and an info line (the image's offset and advance width)
// below it.
//
// The window edits the strike's bit image directly. Each edit first keeps a picture of the
// image and its offset in the window's own ring of eight, which Undo and Redo exchange with the
// image; the ring belongs to the shown code of the shown strike and empties when either changes.
// The screen strike (size 0) is never shown: the window starts on the first strike of another
// size, and steps between the font's sizes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "docwin/doc_window.h"
#include "fontdb/font.h"
#include "platform/draw/surface.h"
#include "platform/draw/text_renderer.h"
#include "platform/window.h"

namespace vm {

class DeviceContext;

enum class BitmapTool : uint8_t { Pencil = 1, ZoomIn = 2, ZoomOut = 3, Hand = 4 };

/// What a mouse event is to the tool it reaches.
enum class ToolEvent : uint8_t { Down, Move, Up };

/// What the pixel pane shows.
enum class BitmapDisplay : uint16_t {
    Template = 0x0002,
    MetricLines = 0x0004,
    Bitmap = 0x0008,
};

inline constexpr int32_t kBitmapZoomLevels = 4;
inline constexpr int32_t kBitmapUndoSlots = 8;

/// Where the character lies in the pixel pane, in pane pixels.
struct BitmapLayout {
    int32_t boxTop = 0;
    int32_t boxBottom = 0;  // the row below the strike's last row
    int32_t baseline = 0;
    int32_t originX = 0;
    int32_t advanceX = 0;  // the last column before the advance width
    int32_t imageLeft = 0;
    int32_t imageRight = 0;
    int32_t stripLeft = 0;  // the image's first and end columns in the strike
    int32_t stripRight = 0;
};

/// The pane size that `width` by `height` pixels of client area (less the info line) give:
/// both made multiples of 8, as the window is snapped to them.
Rect FitBitmapPane(int32_t clientWidth, int32_t clientHeight, int32_t infoHeight);

class BitmapWindow final : public DocWindow, public WindowHandler {
public:
    /// Opens a bitmap window on `code` of the font's first strike that is not the screen
    /// strike. Null when the font has none. A failure travels on with nothing left behind.
    static BitmapWindow* Open(FontHandle font, uint16_t code);
    /// Every open bitmap window, for tests.
    static std::vector<BitmapWindow*> All();
    ~BitmapWindow() override;

    FontHandle fontHandle() const { return FontHandle(font()); }

    // The document window's operations.
    void runCommand(MenuCommand command) override;
    void enableMenus(MenuState& state) override;
    bool dropFile(DropFileKind kind, const std::filesystem::path& path) override;
    void charChanged(MemHandle character, const FontArea& area, ChangeFlags flags) override;
    void fontChanged(MemHandle font, FontChangeReason reason) override;
    bool strikeFree(MemHandle strike) override;
    bool requestClose() override;
    void activate() override;

    // The desktop's events.
    void handleEvent(ChildId from, const WindowEvent& event) override;
    bool closeRequested() override;

    // State, for tests and screenshots.
    uint16_t code() const { return code_; }
    uint16_t strikeSize() const { return strikeSize_; }
    MemHandle strike() const { return strike_; }
    int32_t zoom() const { return zoom_; }
    bool locked() const { return locked_; }
    BitmapTool tool() const { return tool_; }
    int32_t undoCount() const { return undoCount_; }
    int32_t redoCount() const { return redoCount_; }
    const BitmapLayout& layout() const { return layout_; }
    bool displays(BitmapDisplay what) const;
    std::string title() const;
    std::string infoText() const;
    const Surface* pixelSurface() const;
    const Surface* infoSurface() const;
    /// The pane point at the centre of strike pixel (column, row) of the shown image.
    Point pixelCentre(int32_t column, int32_t row) const;

    /// Resizes the window's client area, as dragging its frame does.
    void resizeClient(int32_t width, int32_t height);

    // The commands, as the menus call them.
    void undo();
    void redo();
    void copy();
    void cut();
    void clear();
    void paste(const std::optional<std::filesystem::path>& path);
    void importBmp(const std::optional<std::filesystem::path>& path);
    void setZoom(int32_t level);
    void stepChar(int32_t step);
    void stepStrike(bool larger);
    void displayControl();

private:
    BitmapWindow(FontHandle font, uint16_t code);
    void create();
    void destroyWindow();
    void closeData();
    void dispatchEvent(ChildId from, const WindowEvent& event);

    // Layout and drawing.
    void fitPanes();
    void resized();
    void widenForTitle();
    void placeChildren();
    void layOut(bool recentre);
    void redrawPane();
    void drawImage(DeviceContext& dc);
    void drawTemplate(DeviceContext& dc);
    void redrawInfo();
    void redrawLock();
    void setTitle();

    // The character shown.
    void setChar(uint16_t code);
    void switchChar(uint16_t code);
    void announce(uint16_t flags);
    void markChanged();
    void refreshFontCell();

    // Keys and mouse.
    void keyDown(const KeyDown& key);
    void keyUp(const KeyUp& key);
    void charKey(uint8_t c);
    void chooseTool(const Modifiers& held);
    void setToolCursor();
    void mouseDown(const MouseDown& down);
    void mouseUp(const MouseUp& up);
    void mouseMove(const MouseMove& move);
    void dispatchTool(Point at, ToolEvent kind, Modifiers modifiers);
    void pencil(Point at, ToolEvent kind, Modifiers modifiers);
    void pencilUp();
    void hand(Point at, ToolEvent kind);
    void nudge(int32_t dx, int32_t dy);
    bool setOrClear(int32_t column, int32_t row);
    /// Widens the image to take in the pixel column under pane x, for a pixel set beside it.
    void widenImageTo(int32_t x, int32_t kernMax);
    /// Sets or clears every pixel on the way from one pane point to the next, so that a fast
    /// drag leaves no gap; true when any changed.
    bool pencilLine(Point from, Point to);
    int32_t columnAt(int32_t x) const;
    int32_t rowAt(int32_t y) const;

    // The undo ring and the pictures it keeps.
    void saveUndo();
    void swapUndo(bool redo);
    /// The image in black on white; `padded` as the clipboard has it.
    Surface imagePicture(bool padded) const;
    void putPicture(const Surface& picture, bool recentre, bool keepSize);
    int32_t realOffset() const;
    void setRealOffset(int32_t offset);
    void resetUndo();

    std::unique_ptr<DocumentWindow> window_;
    Pane* pane_ = nullptr;
    Pane* info_ = nullptr;
    Pane* lock_ = nullptr;
    TextFont labelFont_;
    int32_t lineHeight_ = 0;
    int32_t infoHeight_ = 0;
    Rect client_;
    Rect paneRect_;
    bool ready_ = false;
    bool resizing_ = false;

    uint16_t code_ = 0;
    MemHandle character_;
    uint16_t strikeSize_ = 0;
    MemHandle strike_;
    int32_t zoom_ = 3;
    uint16_t display_ = 0x000F;
    bool locked_ = true;
    BitmapLayout layout_;

    BitmapTool tool_ = BitmapTool::Pencil;
    HeldButtons buttons_;
    std::optional<uint32_t> lastPixel_;
    bool setMode_ = true;
    std::optional<Point> lastPoint_;
    enum class Constraint : uint8_t { None, Vertical, Horizontal } constraint_ = Constraint::None;
    /// Whether this stroke has kept its undo picture yet: a stroke that starts outside the
    /// character keeps it at its first change.
    bool strokeSaved_ = false;
    bool strokeChanged_ = false;
    bool lastCopySucceeded_ = false;

    struct UndoSlot {
        std::optional<Surface> picture;
        int32_t offset = 0;
    };
    std::array<UndoSlot, kBitmapUndoSlots> ring_;
    int32_t undoIndex_ = 0;
    int32_t undoCount_ = 0;
    int32_t redoCount_ = 0;
};

/// Child ids of the bitmap window.
inline constexpr ChildId kBitmapInfoId = 3245;
inline constexpr ChildId kBitmapPaneId = 3246;
inline constexpr ChildId kBitmapLockId = 3247;

/// Set while a window is being activated: the click that activates it does not edit it.
bool BitmapActivationGuard();

/// Joins the bitmap window to the font window's openers.
void InstallBitmapWindowOpener();

}  // namespace vm
