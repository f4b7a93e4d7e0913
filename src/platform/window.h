// The windows of the editor as the engine sees them: the frame, its document windows, their
// children (panes, scroll bars, buttons) and small windows of their own (the About box).
//
// The engine creates windows through the Desktop (desktop.h) and receives their events through
// a WindowHandler. A window's children are placed by the engine in pixels of the window's client
// area, and events name the child they happened in.
//
// Three rules hold for every window:
//   * A change made by code (a scroll position set, a button checked, a title changed) sends no
//     event back; only the user's actions do.
//   * Closing is synchronous: close() asks the handler at once and returns whether the window is
//     gone; the handler may refuse. The toolkit's widget is deleted later, so a handler may
//     destroy its window from inside any event of that window.
//   * A pane keeps its surface. The engine draws on it whenever it likes and says which part to
//     show again; painting only shows the surface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cursor_shape.h"
#include "platform/draw/geometry.h"
#include "platform/events.h"

namespace vm {

class Surface;

/// Names a child of a window, as the engine numbered it when it made the child. Events of the
/// window itself (resizing, activation, drops) come from kWindowItself.
using ChildId = int32_t;
inline constexpr ChildId kWindowItself = 0;

/// A small picture (an icon, a cursor) as the engine hands it over: 0xAARRGGBB pixels, row by
/// row; a pixel of alpha 0 is clear.
struct PixelPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    /// The pixel a cursor points with.
    Point hotSpot;
};

/// What a window asks of whoever runs it.
class WindowHandler {
public:
    virtual ~WindowHandler() = default;
    virtual void handleEvent(ChildId from, const WindowEvent& event) = 0;
    /// The user (or close()) asks the window to close. True lets it close; the handler then
    /// forgets the window, which is gone once this returns.
    virtual bool closeRequested() = 0;
};

/// A child that shows a surface of the engine's: a drawing area, a strip, a bar.
class Pane {
public:
    virtual ~Pane() = default;
    /// The pane's pixels, as large as the pane (one pixel per pixel of the engine, whatever the
    /// screen's density). Valid until the pane is resized or destroyed; resizing keeps the
    /// pixels that still fit and makes the rest white.
    virtual Surface& surface() = 0;
    /// Shows again the part of the surface that the engine has drawn on.
    virtual void invalidate(const Rect& area) = 0;
    virtual void invalidateAll() = 0;
    /// Shows what is pending now rather than when the desktop is idle.
    virtual void update() = 0;
    /// Moves the pixels inside `area` by (dx, dy); the engine redraws the strip left behind.
    virtual void scroll(int32_t dx, int32_t dy, const Rect& area) = 0;
    virtual void captureMouse() = 0;
    virtual void releaseMouse() = 0;
    virtual bool hasMouseCapture() const = 0;
    virtual void setFocus() = 0;
    virtual bool hasFocus() const = 0;
    /// The cursor shown while the pointer is over the pane (or while it has the capture).
    virtual void setCursor(CursorShape shape) = 0;
};

enum class Orientation : uint8_t { Horizontal, Vertical };

class ScrollBarControl {
public:
    virtual ~ScrollBarControl() = default;
    virtual void setRange(int32_t minimum, int32_t maximum) = 0;
    virtual void setPosition(int32_t position) = 0;
    virtual int32_t position() const = 0;
    virtual int32_t minimum() const = 0;
    virtual int32_t maximum() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

class PushButton {
public:
    virtual ~PushButton() = default;
    /// `text` is code page 1252, with '&' before the mnemonic.
    virtual void setText(std::string_view text) = 0;
    /// A button that can be checked stays down while it is checked.
    virtual void setChecked(bool checked) = 0;
    virtual bool isChecked() const = 0;
};

/// The children that every window can hold. Placing a child on an id that is in use replaces
/// the old one.
class ChildHost {
public:
    virtual ~ChildHost() = default;
    virtual Pane& addPane(ChildId id, const Rect& place) = 0;
    virtual ScrollBarControl& addScrollBar(ChildId id, Orientation orientation,
                                           const Rect& place) = 0;
    /// The grip in the corner between two scroll bars.
    virtual void addSizeGrip(ChildId id, const Rect& place) = 0;
    virtual PushButton& addButton(ChildId id, std::string_view text, const Rect& place,
                                  bool checkable) = 0;
    virtual void moveChild(ChildId id, const Rect& place) = 0;
    virtual void destroyChild(ChildId id) = 0;
    /// The client area's width and height (right and bottom of its rectangle).
    virtual Rect clientRect() const = 0;
};

/// A document window: a child window of the frame's workspace.
class DocumentWindow : public ChildHost {
public:
    /// Code page 1252.
    virtual void setTitle(std::string_view title) = 0;
    virtual std::string title() const = 0;
    /// Brings the window to the top of the workspace and makes it the active one.
    virtual void activate() = 0;
    virtual bool isMinimized() const = 0;
    virtual bool isMaximized() const = 0;
    /// Resizes the window so that its client area is `width` by `height`, where it stands.
    virtual void setClientSize(int32_t width, int32_t height) = 0;
    virtual void acceptDrops(bool accept) = 0;
    /// Asks the handler (synchronously); true when the window is now closed.
    virtual bool close() = 0;
    /// The client width at which the title bar shows the whole title; 0 when the desktop
    /// cannot tell.
    virtual int32_t clientWidthForTitle() const { return 0; }
};

/// How a document window may be resized; every document window can be moved and minimised.
struct DocumentWindowStyle {
    bool canMaximize = true;
    /// Client size in pixels; zero lets the desktop choose.
    int32_t width = 0;
    int32_t height = 0;
    PixelPicture icon;
};

/// Cursors that the desktop has no shape for are drawn from the pictures the engine registers.
void SetCursorPicture(CursorShape shape, PixelPicture picture);
/// The picture registered for a shape, or null.
const PixelPicture* CursorPicture(CursorShape shape);

}  // namespace vm
