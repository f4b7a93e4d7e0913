// The bitmap window's keys and tools: the pencil, the hand, zooming, nudging with the arrow
// keys and switching characters by typing them.
//
// The pencil works on single bits of the strike's bit image. A stroke sets pixels when it
// starts on a clear pixel (or beside the image, which it widens to reach the pointer) and
// clears them when it starts on a set one; between two mouse events it fills every pixel of
// the segment, so a fast drag leaves no gaps. It never reaches past its own character's
// columns, and the first change of a stroke keeps the image's picture for Undo.
// The record headers and the drawing layer both name a FillRule; this header sees the records
// through the geometry's names, so it comes before either.
#include "fontdb/geometry/db_records.h"

#include <algorithm>
#include <cstdlib>

#include "app/bitmapwin/bitmap_window.h"
#include "fontdb/strike.h"
#include "foundation/fixed.h"
#include "platform/key_state.h"

namespace vm {
namespace {

/// Points further left of the origin than this many strike pixels are not drawn on.
constexpr int32_t kMostPixelsLeftOfOrigin = 99;
/// The largest offset a strike stores.
constexpr int32_t kMaxStoredOffset = 127;
// Space, code 32, is left out as well as the control characters: holding it picks the hand and
// zoom tools.
constexpr uint8_t kFirstTypedCode = 33;
constexpr uint8_t kEnterCode = 13;
/// The change flag of an edited bitmap character.
constexpr uint16_t kBitmapChange = 0x0004;

// Rounds down for negative `a` too, where plain division rounds towards zero; `b` must be
// positive. With b = 4, -1 gives -1 and -5 gives -2, so a point just left of an edge does not land
// in the first pixel to its right.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

bool StrikeBit(MemHandle strike, int32_t column, int32_t row) {
    return IsStrikePixelSet(StrikeBitmapHeader(strike), StrikeImageBits(strike), column, row);
}

void SetStrikeBit(MemHandle strike, int32_t column, int32_t row, bool on) {
    SetStrikePixel(StrikeBitmapHeader(strike), StrikeImageBits(strike), column, row, on);
}

}  // namespace

// --- Keys -------------------------------------------------------------------------------------

void BitmapWindow::chooseTool(const Modifiers& held) {
    // The combinations are tested from the most keys to the fewest, because Space alone would
    // match them all. When Space is let go during a hand drag, the hand stays until the button is
    // released, so the drag ends as it began; the zoom tools fall back to the pencil at once.
    const bool space = IsKeyHeld(Key::Space);
    if (space && held.ctrl && held.shift)
        tool_ = BitmapTool::ZoomOut;
    else if (space && held.ctrl)
        tool_ = BitmapTool::ZoomIn;
    else if (space)
        tool_ = BitmapTool::Hand;
    else if (!buttons_.any() || tool_ != BitmapTool::Hand)
        tool_ = BitmapTool::Pencil;
    setToolCursor();
}

void BitmapWindow::setToolCursor() {
    if (!pane_) return;
    CursorShape shape = CursorShape::Pencil;
    if (tool_ == BitmapTool::Hand) shape = CursorShape::Hand;
    if (tool_ == BitmapTool::ZoomIn)
        shape = zoom_ == kBitmapZoomLevels - 1 ? CursorShape::ZoomLimit : CursorShape::ZoomIn;
    if (tool_ == BitmapTool::ZoomOut)
        shape = zoom_ == 0 ? CursorShape::ZoomLimit : CursorShape::ZoomOut;
    pane_->setCursor(shape);
}

void BitmapWindow::keyDown(const KeyDown& key) {
    // The tool is chosen first because Space, Ctrl and Shift arrive here as keys themselves. The
    // commands below work only with the pencil chosen and no button down, so they cannot cut into
    // a stroke.
    chooseTool(key.modifiers);
    if (tool_ != BitmapTool::Pencil || buttons_.any()) return;
    switch (key.key) {
        case Key::Left:
        case Key::Up:
        case Key::Right:
        case Key::Down: {
            // nudge() makes the same test, but here it also keeps an empty character from
            // replacing the Undo picture and being marked as changed.
            if (StrikeCharImageWidth(strike_, code_) == 0) return;
            saveUndo();
            const int32_t dx = key.key == Key::Left ? -1 : key.key == Key::Right ? 1 : 0;
            const int32_t dy = key.key == Key::Up ? -1 : key.key == Key::Down ? 1 : 0;
            nudge(dx, dy);
            markChanged();
            return;
        }
        default:
            break;
    }
    // Ctrl+Shift+B and G type no character: their keys toggle the template and the metric
    // lines of a locked window. Typed letters come as characters, in their own case.
    if (key.key == LetterKey('B') || key.key == LetterKey('G')) {
        if (!locked_ || !key.modifiers.ctrl || !key.modifiers.shift) return;
        display_ ^= static_cast<uint16_t>(key.key == LetterKey('B') ? BitmapDisplay::Template
                                                                    : BitmapDisplay::MetricLines);
        redrawPane();
    }
}

void BitmapWindow::keyUp(const KeyUp& key) { chooseTool(key.modifiers); }

void BitmapWindow::charKey(uint8_t c) {
    if (c == kEnterCode) {
        locked_ = !locked_;
        redrawLock();
        return;
    }
    // Enter is handled above this test, since it must also unlock a locked window.
    if (locked_) return;
    // Typed characters choose the shown one; control characters do not.
    if (c < kFirstTypedCode || c == code_ || c >= fontHandle()->slotCount) return;
    switchChar(c);
}

// A horizontal nudge changes only the character's offset, so the layout is computed again; a
// vertical one moves rows inside the strike and leaves the layout as it is. Undo and the changed
// mark are left to the callers, so that a hand drag of many nudges is one step.
void BitmapWindow::nudge(int32_t dx, int32_t dy) {
    if (StrikeCharImageWidth(strike_, code_) == 0) return;
    if (dx != 0) {
        setRealOffset(realOffset() + dx);
        layOut(false);
        redrawInfo();
    }
    if (dy != 0) StrikeShiftCharRows(strike_, code_, dy);
    redrawPane();
    refreshFontCell();
    announce(kBitmapChange);
}

// Level n shows a strike pixel as a square of 2^n screen pixels, so level 3 gives 8 by 8. The
// cursor is set last because it shows when a zoom tool has reached its limit.
void BitmapWindow::setZoom(int32_t level) {
    zoom_ = std::clamp(level, 0, kBitmapZoomLevels - 1);
    fitPanes();
    layOut(true);
    redrawPane();
    setToolCursor();
}

// --- Mouse ------------------------------------------------------------------------------------

void BitmapWindow::mouseDown(const MouseDown& down) {
    if (BitmapActivationGuard()) return;
    // Read before the new button is added: only the first button captures the mouse and starts a
    // tool. Later ones are just recorded, and the stroke lasts until all are up.
    const bool held = buttons_.any();
    if (!held) pane_->captureMouse();
    buttons_.bits |= static_cast<uint8_t>(down.button);
    if (held) return;
    chooseTool(down.modifiers);
    dispatchTool(down.at, ToolEvent::Down, down.modifiers);
}

void BitmapWindow::mouseUp(const MouseUp& up) {
    if (!buttons_.any()) return;
    buttons_.bits &= static_cast<uint8_t>(~static_cast<uint8_t>(up.button));
    // Once the capture is lost, the release of other buttons may go unseen, so all count as up and
    // the stroke is finished now.
    if (up.captureLost) buttons_ = {};
    if (buttons_.any()) return;
    if (pane_ && pane_->hasMouseCapture()) pane_->releaseMouse();
    dispatchTool(up.at, ToolEvent::Up, up.modifiers);
}

void BitmapWindow::mouseMove(const MouseMove& move) {
    if (!buttons_.any()) {
        chooseTool(move.modifiers);
        return;
    }
    dispatchTool(move.at, ToolEvent::Move, move.modifiers);
}

void BitmapWindow::dispatchTool(Point at, ToolEvent kind, Modifiers modifiers) {
    switch (tool_) {
        case BitmapTool::ZoomOut:
            if (kind == ToolEvent::Down && zoom_ > 0) setZoom(zoom_ - 1);
            return;
        case BitmapTool::ZoomIn:
            if (kind == ToolEvent::Down && zoom_ < kBitmapZoomLevels - 1) setZoom(zoom_ + 1);
            return;
        case BitmapTool::Hand:
            hand(at, kind);
            return;
        case BitmapTool::Pencil:
            if (kind == ToolEvent::Up) {
                // The end of a stroke is handled whatever the zoom or display, so a stroke already
                // begun is still trimmed and announced.
                pencilUp();
                return;
            }
            // At level 0 a strike pixel is a single screen pixel, and the pencil does not draw
            // there.
            if (zoom_ != 0 && displays(BitmapDisplay::Bitmap)) pencil(at, kind, modifiers);
            return;
    }
}

// Gives a column of the whole strike, not of the character. At level 3 with stripLeft 40 and
// imageLeft 100, x = 117 gives 42, while x = 99 gives 39, outside the strip, which setOrClear()
// refuses.
int32_t BitmapWindow::columnAt(int32_t x) const {
    return layout_.stripLeft + FloorDiv(x - layout_.imageLeft, 1 << zoom_);
}

int32_t BitmapWindow::rowAt(int32_t y) const { return FloorDiv(y - layout_.boxTop, 1 << zoom_); }

// Returns true only when a bit really flips. The Undo picture is taken just before the first flip,
// so a stroke over pixels that already have the wanted value leaves Undo alone.
bool BitmapWindow::setOrClear(int32_t column, int32_t row) {
    const StrikeRect strip = StrikeCharRect(strike_, code_);
    const int32_t rows = StrikeHeaderWord(strike_, StrikeWord::FRectHeight);
    // The pencil stays within the character's own columns of the strike.
    if (column < strip.left || column >= strip.right || row < 0 || row >= rows) return false;
    const bool on = StrikeBit(strike_, column, row);
    if (on == setMode_) return false;
    if (!strokeSaved_) {
        saveUndo();
        strokeSaved_ = true;
    }
    SetStrikeBit(strike_, column, row, setMode_);
    strokeChanged_ = true;
    return true;
}

// Widening is itself a change, so Undo is saved before it. The new columns are counted from the
// image's edge to the pixel under x, negative on the left and positive on the right: at level 3
// with the image from 100 to 140, x = 90 gives -2 and x = 150 gives 2.
void BitmapWindow::widenImageTo(int32_t x, int32_t kernMax) {
    const int32_t z = 1 << zoom_;
    if (!strokeSaved_) {
        saveUndo();
        strokeSaved_ = true;
    }
    const int32_t advance = OwEntryAdvance(StrikeOwEntry(strike_, code_));
    if (layout_.imageLeft == layout_.imageRight) {
        StrikeSetCharImageWidth(strike_, code_, 1);
        // An empty image has no edge to grow from, so its one column is placed by the pointer. The
        // offset is stored relative to kernMax: 2 pixels right of the origin with kernMax -1
        // stores 3. The advance is passed back as it was read.
        StrikeSetCharOffsetWidth(strike_, code_, FloorDiv(x - layout_.originX, z) - kernMax,
                                 advance);
    } else if (x < layout_.imageLeft) {
        StrikeSetCharImageWidth(strike_, code_, -((layout_.imageLeft + z - x - 1) >> zoom_));
    } else {
        StrikeSetCharImageWidth(strike_, code_, (x + z - layout_.imageRight) >> zoom_);
    }
    // The image's edges have moved, and columnAt() needs the new ones before the caller sets the
    // pixel.
    layOut(false);
}

bool BitmapWindow::pencilLine(Point from, Point to) {
    const int32_t z = 1 << zoom_;
    const int32_t dx = std::abs(to.x - from.x);
    const int32_t dy = std::abs(to.y - from.y);
    // Ends no more than one strike pixel apart leave no gap to fill. This also keeps `longer`
    // above zero for the divisions below.
    if (dx <= z && dy <= z) return false;
    const int32_t longer = std::max(dx, dy);
    // Each step covers one strike pixel along the longer axis. At level 3, from (100, 50) to (140,
    // 60), there are 6 points, 8 apart in x and 2 in y. When the length is no multiple of 8, the
    // last point falls short of the end, which pencil() sets itself.
    const int32_t steps = longer / z + 1;
    const Fixed stepX = FixedDivide(Fixed::FromInt((to.x - from.x) * z), Fixed::FromInt(longer));
    const Fixed stepY = FixedDivide(Fixed::FromInt((to.y - from.y) * z), Fixed::FromInt(longer));
    Fixed px = Fixed::FromInt(from.x);
    Fixed py = Fixed::FromInt(from.y);
    const int32_t left = std::min(to.x, from.x), right = std::max(to.x, from.x);
    const int32_t top = std::min(to.y, from.y), bottom = std::max(to.y, from.y);
    bool changed = false;
    for (int32_t i = 0; i < steps; ++i, px += stepX, py += stepY) {
        const int32_t sx = FixedRound(px), sy = FixedRound(py);
        if (sx < left || sx > right || sy < top || sy > bottom) continue;
        // setOrClear() stands first so that it runs for every point; after `changed ||` it would
        // be skipped once a bit had flipped.
        changed = setOrClear(columnAt(sx), rowAt(sy)) || changed;
    }
    return changed;
}

void BitmapWindow::pencil(Point at, ToolEvent kind, Modifiers modifiers) {
    int32_t x = at.x;
    int32_t y = at.y;
    const int32_t z = 1 << zoom_;
    // Leaving the box forgets the last point, so no line is drawn across the gap when the pointer
    // comes back. A press out here selects clearing, so dragging in from it never widens the
    // image.
    if (y < layout_.boxTop || y >= layout_.boxBottom || x < 0 || x > client_.right) {
        lastPoint_.reset();
        lastPixel_.reset();
        if (kind == ToolEvent::Down) setMode_ = false;
        return;
    }
    if (kind == ToolEvent::Move && !lastPoint_) lastPoint_ = Point{x, y};
    const bool insideImage = x >= layout_.imageLeft && x <= layout_.imageRight;
    // A clearing stroke has nothing to do beside the image, so its moves there are dropped; a
    // setting stroke goes on, because it may widen.
    if (!((kind != ToolEvent::Move || setMode_ || insideImage) &&
          FloorDiv(x - layout_.originX, z) >= -kMostPixelsLeftOfOrigin)) {
        lastPoint_.reset();
        return;
    }
    if (kind == ToolEvent::Down) {
        strokeSaved_ = false;
        strokeChanged_ = false;
        lastPixel_.reset();
        lastPoint_ = Point{x, y};
    } else if (modifiers.shift) {
        // The axis is picked once, from the first move with Shift held, and kept until Shift or
        // the button is released. A move of 3 across and 5 down locks to vertical; equal distances
        // lock to horizontal.
        if (constraint_ == Constraint::None)
            constraint_ = std::abs(x - lastPoint_->x) < std::abs(y - lastPoint_->y)
                              ? Constraint::Vertical
                              : Constraint::Horizontal;
        if (constraint_ == Constraint::Vertical) x = lastPoint_->x;
        if (constraint_ == Constraint::Horizontal) y = lastPoint_->y;
    } else {
        constraint_ = Constraint::None;
    }
    const StrikeBitmap bitmap = StrikeBitmapHeader(strike_);
    auto bitIndex = [&] { return static_cast<uint32_t>(rowAt(y) * bitmap.width + columnAt(x)); };
    if (kind == ToolEvent::Down) {
        const StrikeRect strip = StrikeCharRect(strike_, code_);
        const int32_t column = columnAt(x);
        // Tested before the bit is read, since a column outside the strip belongs to another
        // character.
        const bool inside = column >= strip.left && column < strip.right;
        setMode_ = !(inside && StrikeBit(strike_, column, rowAt(y)));
    }
    // Moves within one strike pixel do nothing. The last point stays where it was, so the next
    // line starts from there.
    if (lastPixel_ && bitIndex() == *lastPixel_) return;

    bool widened = false;
    const bool empty = layout_.imageLeft == layout_.imageRight;
    const int32_t realOffsetHere = FloorDiv((empty ? x : layout_.imageLeft) - layout_.originX, z);
    const int32_t kernMax = StrikeHeaderWord(strike_, StrikeWord::KernMax);
    // The stored offset is the real one minus kernMax: with kernMax -5, a real offset of 122 still
    // fits as 127, and 123 does not.
    if (realOffsetHere - kernMax > kMaxStoredOffset) {
        lastPoint_.reset();
        return;
    }
    // imageRight is already the first position past the image, hence >=. A press here always sets,
    // and the image must grow before setOrClear(), which stays within the character's columns.
    if (empty || x < layout_.imageLeft || x >= layout_.imageRight) {
        if (kind == ToolEvent::Down) setMode_ = true;
        if (setMode_) {
            widenImageTo(x, kernMax);
            widened = true;
        }
    }
    bool changed = setOrClear(columnAt(x), rowAt(y));
    lastPixel_ = bitIndex();
    if (lastPoint_) changed = pencilLine(*lastPoint_, {x, y}) || changed;
    if (changed || widened) redrawPane();
    if (widened) redrawInfo();
    lastPoint_ = Point{x, y};
}

void BitmapWindow::pencilUp() {
    constraint_ = Constraint::None;
    lastPoint_.reset();
    lastPixel_.reset();
    // Nothing flipped and nothing widened, so there is nothing to announce. Widening alone counts,
    // as it sets strokeSaved_.
    if (!strokeChanged_ && !strokeSaved_) return;
    strokeChanged_ = strokeSaved_ = false;
    markChanged();
    refreshFontCell();
    // Trimming waits for the end of the stroke, so the image's edges do not move under the pointer
    // while it draws.
    const TrimResult trimmed = StrikeTrimChar(strike_, code_);
    if (trimmed != TrimResult::Nothing) layOut(false);
    redrawPane();
    redrawInfo();
    announce(kBitmapChange);
}

void BitmapWindow::hand(Point at, ToolEvent kind) {
    const int32_t z = 1 << zoom_;
    if (kind == ToolEvent::Down) {
        // Saved once at the press, so Undo takes back the whole drag.
        saveUndo();
        lastPoint_ = at;
        return;
    }
    if (kind == ToolEvent::Move && lastPoint_) {
        // Only whole strike pixels count, and the last point stays until one is reached. At level
        // 3 two moves of 5 screen pixels give 0 and then 10 / 8 = 1, so a slow drag still moves
        // the character.
        const int32_t dx = (at.x - lastPoint_->x) / z;
        if (dx != 0) {
            nudge(dx, 0);
            lastPoint_ = at;
        }
        return;
    }
    lastPoint_.reset();
    markChanged();
    refreshFontCell();
    announce(kBitmapChange);
    // chooseTool() may have kept the hand after Space was let go. If Space is still down, the next
    // key or mouse event chooses the hand again.
    tool_ = BitmapTool::Pencil;
    setToolCursor();
}

}  // namespace vm
