// What the user does in the metrics window with the mouse and the keys: choosing slots and
// characters, dragging a character's image to move its outline, dragging a width marker to set
// a width or a kern, and nudging either with the arrow keys.
// The record headers and the drawing layer both name a FillRule; this header sees the records
// through the geometry's names, so it comes before either.
#include "fontdb/geometry/db_records.h"

#include <algorithm>

#include "app/metricswin/metrics_band.h"
#include "app/metricswin/metrics_window.h"
#include "docwin/documents.h"
#include "fontdb/character.h"
#include "fontdb/geometry/char_transform.h"
#include "fontdb/kerning.h"
#include "fontdb/undo.h"
#include "foundation/app_cursor.h"
#include "foundation/matrix.h"
#include "foundation/wait_cursor.h"

namespace vm {
namespace {

/// The arrow keys step this many font units, or one with Ctrl.
constexpr int32_t kNudgeStep = 10;
constexpr int32_t kFineNudgeStep = 1;
/// A dragged or nudged width stays within this, as the stored width and every file written
/// from it need a positive 16-bit advance.
constexpr int32_t kMaxWidth = 32000;
/// The tracking rectangle is the marker strip grown by this on every side.
constexpr int32_t kTrackingMargin = 5;

// Raw change bits for announceChar, which turns them into ChangeFlags. An image drag sends the
// same bits as a width change, even when it leaves the width alone.
constexpr uint16_t kWidthChange = 0x0002;

// Alt and Shift mean the same here. For arrow keys and markers they choose the kern instead of the
// width; when a dragged image is released they make the width follow the outline.
bool KernModifier(Modifiers m) { return m.alt || m.shift; }

// The clamp comes before the narrowing cast, so 40000 is stored as 32000 and -5 as 0 rather than
// wrapping.
int16_t ClampWidth(int32_t width) { return static_cast<int16_t>(std::clamp(width, 0, kMaxWidth)); }

// The range is symmetric: -40000 becomes -32767, so -32768 is never stored as a kern.
int16_t ClampKern(int32_t kern) {
    return static_cast<int16_t>(std::clamp<int32_t>(kern, -INT16_MAX, INT16_MAX));
}

}  // namespace

// Moves the base of the drag whenever Ctrl goes down or up, so that the value does not jump as the
// scale changes. Say a drag began at x 100 and has reached 70 units at x 110 when Ctrl goes down:
// the base becomes 70 at x 110, and x 114 gives 70 + 4 / 2 = 72. Measured from the old base it
// would fall to 7.
void MetricsWindow::FineMode::follow(bool ctrl, int32_t delta, int32_t mouseX) {
    if (ctrl && !on) {
        on = true;
        baseDelta = delta;
        baseX = mouseX;
    } else if (!ctrl && on) {
        // Coarse steps go on from where the fine ones ended.
        on = false;
        baseDelta = delta;
        baseX = mouseX;
    }
}

// --- Slots and values -------------------------------------------------------------------------

void MetricsWindow::selectSlot(int32_t slot) {
    // With no column visible the bound is still 1, so slot 0 stays a legal choice.
    if (slot < 0 || slot >= std::max(visible_, 1) || slot == selected_) return;
    selected_ = slot;
    repaint();
}

// Changes the character itself, so other slots showing it change as well. The slot's cached width
// is not written here: refreshSlot reads it again from the character when charChanged handles the
// announcement.
void MetricsWindow::setSlotWidth(int32_t slot, int32_t width) {
    const MemHandle character = slots_[size_t(slot)].character;
    if (!character) return;
    const CharHandle ch(character);
    const int16_t target = ClampWidth(width);
    // Compared after clamping, so a nudge against either limit leaves no undo step and announces
    // nothing.
    if (target == ch->width) return;
    // A run of width changes is one undo step.
    SaveCharUndo(ch, UndoKind::SetWidth, UndoRepeat::KeepSnapshot);
    ch->width = target;
    // A shift of 0 is not the same as no shift: it tells charChanged that the outline has not
    // moved and the rendered image can stay.
    announceChar(slot, kWidthChange, 0);
}

// The kern belongs to the pair made by this slot's code and the code of the next slot, so a slot
// without a visible, filled right neighbour is left alone.
void MetricsWindow::setSlotKern(int32_t slot, int32_t value) {
    MetricsSlot& s = slots_[size_t(slot)];
    const int16_t kern = ClampKern(value);
    if (kern == s.kern) return;
    if (!hasKernPartner(slot)) return;
    s.kern = kern;
    const FontHandle font = fontHandle();
    SetKernPair(font->kernTable, static_cast<uint16_t>(s.code),
                static_cast<uint16_t>(slots_[size_t(slot) + 1].code), kern);
    // The table may have been full: the slot shows what it holds.
    refreshKern(slot);
    // The Kerning reason lets fontChanged keep the rendered images, as a kern moves characters
    // without altering their shapes.
    MarkFontChanged(font, FontChangeReason::Kerning);
    computePositions();
    repaint();
}

// --- Keys -------------------------------------------------------------------------------------

void MetricsWindow::keyDown(const KeyDown& key) {
    const Modifiers m = key.modifiers;
    switch (key.key) {
        case Key::Tab:
            if (visible_ <= 0) return;
            if (!m.shift) {
                // Tab wraps from the last visible slot to the first, while Shift+Tab stops at slot
                // 0.
                selectSlot(selected_ + 1 < visible_ ? selected_ + 1 : 0);
            } else if (selected_ > 0) {
                selectSlot(selected_ - 1);
            }
            return;
        case Key::Left:
        case Key::Right: {
            // The selection can lie outside the visible slots when the window is too narrow for a
            // single column, as layOut then leaves it as it was.
            if (selected_ >= visible_) return;
            const int32_t step =
                (m.ctrl ? kFineNudgeStep : kNudgeStep) * (key.key == Key::Left ? -1 : 1);
            const MetricsSlot& s = slots_[size_t(selected_)];
            if (!s.character) return;
            if (KernModifier(m)) {
                if (hasKernPartner(selected_)) setSlotKern(selected_, s.kern + step);
            } else {
                setSlotWidth(selected_, s.width + step);
            }
            return;
        }
        default:
            break;
    }
    // Ctrl+G with no other modifier switches the guide lines.
    if (key.key == LetterKey('G') && m.ctrl && !m.alt && !m.shift) {
        showGuides_ = !showGuides_;
        repaint();
    }
}

void MetricsWindow::charTyped(uint8_t c) {
    constexpr uint8_t kFirstTyped = 32;
    constexpr uint8_t kDelete = 127;
    // Control codes must not replace the character in the slot: Tab, for one, has the code 9 and
    // is already used by keyDown to move the selection.
    if (c < kFirstTyped || c == kDelete) return;
    setSlotChar(selected_, c);
}

// --- Mouse ------------------------------------------------------------------------------------

int32_t MetricsWindow::hitMarker(Point at) const {
    const int32_t h = clientHeight();
    if (at.y < h - kMarkerHitTop || at.y >= h - kStripBottom) return -1;
    // Searched from the right, so that the later slot wins where markers overlap. A character
    // whose width and kern add up to 0 has its marker exactly on the previous one, and could not
    // be pulled out again if the earlier slot won.
    for (int32_t i = visible_ - 1; i >= 0; --i) {
        const MetricsSlot& s = slots_[size_t(i)];
        if (!s.character) continue;
        const int32_t x = fontXToPixel(s.position + s.width + s.kern);
        if (at.x >= x - kMarkerHitLeft && at.x < x + kMarkerHitRight) return i;
    }
    return -1;
}

int32_t MetricsWindow::hitNameBox(Point at) const {
    const int32_t top = clientHeight() - kNameBoxTop;
    if (at.y < top || at.y >= top + labelHeight_) return -1;
    for (int32_t i = 0; i < visible_; ++i) {
        const int32_t c = slots_[size_t(i)].columnX;
        if (at.x >= c && at.x < c + kMetricsColumnWidth) return i;
    }
    return -1;
}

void MetricsWindow::mouse(Point at, Stage stage, Modifiers modifiers) {
    const Rect area = textArea();
    const bool inText = area.contains(at);
    // A drag keeps the mouse until it ends: an image drag goes on outside the text area, and a
    // marker drag is not taken over when the pointer enters it.
    if ((inText || imageDrag_.active) && !markerDrag_.active) {
        trackImage(at, stage, modifiers);
        return;
    }
    // During a drag the slot comes from the press, so the pointer may pass over other markers
    // without changing the target.
    const int32_t marker = markerDrag_.active ? markerDrag_.slot : hitMarker(at);
    if (marker < 0) {
        if (stage == Stage::Release) imageDrag_.active = false;
        if (stage == Stage::Press) {
            const int32_t named = hitNameBox(at);
            if (named >= 0) selectSlot(named);
        }
        return;
    }
    // Width or kern is settled at the press; letting go of Alt or Shift halfway does not switch
    // between them.
    const bool kern = markerDrag_.active ? markerDrag_.kern : KernModifier(modifiers);
    if (kern && !hasKernPartner(marker)) return;
    // A value comes back on release alone, so the whole drag reaches the font as one change. A
    // width of 500 dragged by 70 is set once, to 570.
    const std::optional<int32_t> delta = trackMarker(marker, at, stage, modifiers);
    if (!delta || *delta == 0) return;
    const MetricsSlot& s = slots_[size_t(marker)];
    if (kern) {
        setSlotKern(marker, s.kern + *delta);
    } else {
        setSlotWidth(marker, s.width + *delta);
    }
}

// Runs one marker drag without touching the character. Press resets the state, Move keeps the
// pending delta for the drawing code, and Release hands the delta to mouse().
std::optional<int32_t> MetricsWindow::trackMarker(int32_t slot, Point at, Stage stage,
                                                  Modifiers modifiers) {
    MarkerDrag& drag = markerDrag_;
    const int32_t h = clientHeight();
    switch (stage) {
        case Stage::Press:
            drag = {};
            drag.active = true;
            drag.slot = slot;
            drag.kern = KernModifier(modifiers);
            drag.inside = true;
            drag.tracking = {textArea().left - kTrackingMargin, h - kStripTopLine - kTrackingMargin,
                             clientWidth() + kTrackingMargin, h - kStripBottom + kTrackingMargin};
            drag.fine.baseX = at.x;
            repaint();
            return std::nullopt;
        case Stage::Move: {
            if (!drag.active || imageDrag_.active) return std::nullopt;
            // Leaving the tracking rectangle hides the feedback but keeps the drag alive; coming
            // back in picks it up again.
            drag.inside = drag.tracking.contains(at);
            if (!drag.inside) {
                repaint();
                return std::nullopt;
            }
            // This must run before the delta is worked out, because it may move the base that the
            // next lines measure from.
            drag.fine.follow(modifiers.ctrl, drag.delta, at.x);
            const MetricsSlot& s = slots_[size_t(slot)];
            int32_t delta =
                unitsForPixels(at.x - drag.fine.baseX, drag.fine.on) + drag.fine.baseDelta;
            // Summed in 64 bits so that the test itself cannot overflow. If the advance would not
            // fit 16 bits, the delta puts the marker back at the slot's own start: width 500 and
            // kern -20 give -480.
            const int64_t advance = int64_t{s.width} + delta + s.kern;
            if (advance < INT16_MIN || advance > INT16_MAX) delta = -(s.width + s.kern);
            if (!modifiers.shift) delta = std::min(delta, kMaxWidth - s.width);
            if (delta != drag.delta) {
                drag.delta = delta;
                repaint();
            }
            return std::nullopt;
        }
        case Stage::Release: {
            // Letting go outside the tracking rectangle cancels the drag, since mouse() ignores a
            // delta of 0.
            const int32_t delta = drag.inside ? drag.delta : 0;
            drag = {};
            repaint();
            return delta;
        }
    }
    return std::nullopt;
}

void MetricsWindow::trackImage(Point at, Stage stage, Modifiers modifiers) {
    ImageDrag& drag = imageDrag_;
    if (selected_ >= visible_) return;
    const MetricsSlot& s = slots_[size_t(selected_)];
    switch (stage) {
        case Stage::Press: {
            if (!s.character) return;
            {
                const WaitCursor wait;
                // Rendering fills in imageOffset, which the start position below depends on, so
                // the image has to exist first.
                slotImage(selected_);
            }
            drag = {};
            drag.active = true;
            drag.startX = fontXToPixel(s.position + slots_[size_t(selected_)].imageOffset);
            drag.currentX = drag.startX;
            drag.fine.baseX = at.x;
            repaint();
            return;
        }
        case Stage::Move: {
            if (!drag.active) return;
            drag.fine.follow(modifiers.ctrl, drag.delta, at.x);
            const int32_t delta = std::clamp<int32_t>(
                unitsForPixels(at.x - drag.fine.baseX, drag.fine.on) + drag.fine.baseDelta,
                -kTransformClamp, kTransformClamp);
            if (delta == drag.delta) return;
            drag.delta = delta;
            drag.moved = true;
            // The image is placed from the whole-unit delta rather than from the mouse, so it
            // shows where the outline will land. With 1400 units over 200 pixels, 75 units move it
            // 10 pixels.
            const int32_t x =
                drag.startX +
                (lineHeight_ > 0 ? static_cast<int32_t>(int64_t{delta} * areaHeight_ / lineHeight_)
                                 : 0);
            // Several units can fall on the same pixel, above all in fine mode, and then nothing
            // needs redrawing.
            if (x != drag.currentX) {
                drag.currentX = x;
                repaint();
            }
            return;
        }
        case Stage::Release: {
            if (!drag.active) return;
            // The drag is copied and cleared before the change is announced, because the
            // announcement repaints and an active drag would still draw the image at its dragged
            // place.
            const ImageDrag ended = drag;
            drag = {};
            if (!ended.moved || !s.character) {
                repaint();
                return;
            }
            const CharHandle ch(s.character);
            // Saved before both the outline and the width are touched, so one snapshot covers the
            // two.
            SaveCharUndo(ch, UndoKind::SetOffset);
            AffineMatrix shift;
            SetTranslateMatrix(shift, static_cast<int16_t>(ended.delta), 0);
            TransformCharElements(ch, shift, {.all = true});
            // The modifier is read at release, not at the press. Widening by the same amount keeps
            // the space to the right of the outline: a shift of 30 turns a width of 500 into 530.
            if (KernModifier(modifiers)) ch->width = ClampWidth(ch->width + ended.delta);
            // Passing the shift lets charChanged move the cached image by that amount instead of
            // rendering it again.
            announceChar(selected_, kWidthChange, ended.delta);
            repaint();
            return;
        }
    }
}

}  // namespace vm
