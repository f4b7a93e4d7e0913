// The outline window's life, layout, planes, change handlers, painting and events.
#include "outlinewin/outline_window.h"

#include <algorithm>
#include <vector>

#include "docwin/documents.h"
#include "docwin/dropped_files.h"
#include "docwin/help_mode_filter.h"
#include "docwin/window_roster.h"
#include "fontdb/character.h"
#include "fontdb/font_names.h"
#include "fontdb/geometry/char_transform.h"
#include "fontdb/geometry/element_iterator.h"
#include "fontdb/geometry/path_bounds.h"
#include "fontdb/limits.h"
#include "foundation/angles.h"
#include "foundation/app_cursor.h"
#include "foundation/failure.h"
#include "foundation/preferences.h"
#include "foundation/show_message.h"
#include "import/eps/eps_import.h"
#include "outlinewin/edit/point_commands.h"
#include "outlinewin/edit/transform_commands.h"
#include "outlinewin/freehand_setup.h"
#include "outlinewin/hint_tools.h"
#include "outlinewin/outline_drawing.h"
#include "outlinewin/outline_selection.h"
#include "outlinewin/outline_tools.h"
#include "outlinewin/outline_tracking.h"
#include "platform/desktop.h"
#include "platform/draw/device_context.h"
#include "platform/draw/surface.h"
#include "platform/frame.h"
#include "platform/key_state.h"
#include "resources/pictures.h"
#include "resources/resources.h"
#include "resources/tool_pictures.h"

namespace vm {
namespace {

/// Item 1 of string list 116 joins the glyph and the font's name in the title.
constexpr int kFromItem = 1;
/// The client size of a new window, which the user may change at once.
constexpr int32_t kNewWindowClientWidth = 560;
constexpr int32_t kNewWindowClientHeight = 600;
/// A changed rectangle is repainted this many pixels wider on every side.
constexpr int32_t kChangeMargin = 5;
/// The info bar's height beyond the label font's text.
constexpr int32_t kInfoBarPadding = 4;
/// The smallest pane the layout makes, whatever the window's size.
constexpr int32_t kMinPaneSize = 1;
/// A typed character above the space and below 256 shows that character.
constexpr uint8_t kFirstTypedCode = 33;
/// Arrow keys move the selection by this many font units, or one with Ctrl.
constexpr int16_t kArrowStep = 10;
/// The plane cell offers the hint plane when the hint settings have this bit.
constexpr int32_t kManualHintPlaneBit = 1;

// The function-local static is built on first use, so no static initialiser elsewhere can reach
// the roster before it exists. Open adds a window, destroyWindow hands it to retire, and the
// pointers that All returns own nothing.
WindowRoster<OutlineWindow>& Windows() {
    static WindowRoster<OutlineWindow> windows;
    return windows;
}

/// The plane that the window's drawing-plane choice edits; the hint plane edits the foreground.
CharHandle ChosenPlane(const OutlineWindow& window) {
    switch (window.drawingPlane) {
        case DrawingPlane::Background:
            return window.background;
        case DrawingPlane::Guidelines:
            return window.guideline;
        default:
            return window.foreground;
    }
}

// Rect holds edges while the layout thinks in sizes: Place(40, 18, 504, 566) gives left 40, top
// 18, right 544 and bottom 584.
Rect Place(int32_t x, int32_t y, int32_t w, int32_t h) { return {x, y, x + w, y + h}; }

// The bounding box of both, which also takes in the gap between them: (0, 0, 10, 10) and (50, 50,
// 60, 60) give (0, 0, 60, 60). An empty rectangle is passed over, since otherwise the cleared
// pending_ would stretch each first change to the pane's corner.
Rect Union(const Rect& a, const Rect& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Null without a desktop. create then counts the text height as 0, and paintInfoBar hands the null
// on to its device context.
TextRenderer* Renderer() {
    return OutlineJoins().desktop ? &OutlineJoins().desktop->textRenderer() : nullptr;
}

// create measures the info bar's height with this font and paintInfoBar draws with it. Both must
// go on asking here, or the text would no longer fit the bar's height.
TextFont InfoFont() {
    return {.family = "Courier", .pixelHeight = OutlineJoins().labelFontHeight + 2};
}

// Compares handles and never looks inside the element, so it can be asked about an element that an
// edit may already have deleted. recheckCurrentItem relies on that.
bool PlaneHoldsElement(CharHandle plane, MemHandle element) {
    if (!plane || !element) return false;
    for (uint16_t i = 0; i < plane->elementCount; ++i)
        if (CharElement(plane, i) == element) return true;
    return false;
}

/// Refreshes the font window's picture of a character, and of every character that uses it as
/// a part, when they are stale.
void RefreshCharAndUsers(FontHandle font, CharHandle ch, int depth = 0) {
    // Characters can use each other as parts, and a ring of them would otherwise recurse without
    // end. Depths 0 to 8 do their work and a call at depth 9 returns at once.
    constexpr int kMaxDepth = 8;
    if (!ch || depth > kMaxDepth) return;
    // The stale flag decides only whether this character's own cell is drawn again. The search for
    // its users below goes on either way.
    if (ch->flags.has(CharFlag::ScreenImageStale) && OutlineJoins().refreshCharCell) {
        // Drawing the cell's picture anew changes nothing of the font: a font saved since its
        // last change stays saved.
        const bool modified = font->flags.has(FontFlag::Modified);
        OutlineJoins().refreshCharCell(font, ch);
        font->flags.set(FontFlag::Modified, modified);
    }
    const uint16_t code = ch->code;
    // Background planes and the guideline character stop here. Only an ordinary character's code
    // is looked for among the parts of others.
    if ((code & kBackgroundBit) != 0 || code == kGuidelineCode) return;
    // This walks the font's slots and the elements of the characters in them, once for each
    // character reached, so the cost grows with the size of the font and the length of the chains
    // of parts.
    for (uint16_t other = 0; other < font->slotCount; ++other) {
        if (other == code) continue;
        const HeldChar user(font, other);
        if (!user) continue;
        bool uses = false;
        for (uint16_t e = 0; e < user->elementCount && !uses; ++e) {
            const MemHandle element = CharElement(user.get(), e);
            // The kind is tested first because the casts after it hold only for a part element. A
            // part whose notReference is set does not count as a use.
            uses = GetElementKind(element) == ElementKind::Part &&
                   Handle<PartElement>(element)->code == code &&
                   Handle<PartElement>(element)->notReference == 0;
        }
        if (!uses) continue;
        // The mark must come before the recursive call, which draws the user's cell again only if
        // it finds that character stale.
        MarkCharChanged(user.get());
        RefreshCharAndUsers(font, user.get(), depth + 1);
    }
}

}  // namespace

// One set of hooks and measures shared by all outline windows. The desktop, frame and
// refreshCharCell members are tested before use in this code, so where one is absent the timer,
// the window or the cell picture is simply left out.
OutlineWindowJoins& OutlineJoins() {
    static OutlineWindowJoins joins;
    return joins;
}

// Glyph name "A", code 65 and font "Sample Bold" give "A [65] from Sample Bold". Nothing here adds
// spaces round the joining word, so the string list item has to bring its own, as the fallback
// does.
std::string FormatOutlineTitle(FontHandle font, uint16_t code) {
    std::string title = GetFontString(font, FontStringKind::GlyphName, code).text;
    title += " [" + std::to_string(code) + "]";
    title += GetIndexedString(StringListId::TitleWords, kFromItem).value_or(" from ");
    title += GetFontString(font, FontStringId::FullName).text;
    return title;
}

void OpenOutlineWindow(FontHandle font, uint16_t code) { OutlineWindow::Open(font, code); }

// --- Life -------------------------------------------------------------------------------------

OutlineWindow::OutlineWindow(FontHandle font) : DocWindow(DocWindowKind::Outline, font.raw()) {}

// A window that went through destroyWindow is already off the register. The test covers an object
// that goes some other way and keeps one from being taken off twice.
OutlineWindow::~OutlineWindow() {
    if (IsDocWindowRegistered(*this)) UnregisterDocWindow(*this);
}

std::vector<OutlineWindow*> OutlineWindow::All() { return Windows().all(); }

// Returns null when there is no frame window to open in. The roster owns the object from before
// create runs, so a failure halfway can be cleaned up by destroyWindow like any other close, after
// which the exception goes on to the caller. The returned pointer owns nothing.
OutlineWindow* OutlineWindow::Open(FontHandle font, uint16_t code) {
    // Its destructor brings the arrow back on each way out: the early null return, success and an
    // exception.
    struct ArrowAfter {
        ~ArrowAfter() { SetAppCursor(CursorShape::Arrow); }
    } arrow;
    SetAppCursor(CursorShape::Wait);
    FrameWindow* frame = OutlineJoins().frame ? OutlineJoins().frame() : nullptr;
    if (frame == nullptr) return nullptr;
    // The pens follow the colour settings as they are now.
    CreateDrawPens();
    font->newWindowCode = code;
    std::unique_ptr<OutlineWindow> window(new OutlineWindow(font));
    OutlineWindow& made = Windows().add(std::move(window));
    try {
        made.create(*frame, code);
    } catch (...) {
        // This may meet a half-built window. destroyWindow and releasePlanes therefore test the
        // window, its registration and the plane handles before using them, and code added to them
        // must do so too.
        made.destroyWindow();
        throw;
    }
    return &made;
}

// The order matters. The info bar's height is measured before layout uses it, layout makes the
// panes that showChar and the painting need, and FitView comes last because it needs both the
// shown character and the pane's size.
void OutlineWindow::create(FrameWindow& frame, uint16_t code) {
    freehandIcon = FreehandIconFor(Prefs().pressureOn);
    pointMarkerSize = static_cast<int16_t>(Prefs().pointSize);
    savedPointMarkerSize = pointMarkerSize;
    TextRenderer* renderer = Renderer();
    // A text height of 14 gives a bar of 14 + 4 = 18 pixels. Without a renderer only the padding
    // of 4 is left.
    const int32_t text = renderer ? renderer->measure(InfoFont(), "0").height() : 0;
    infoHeight_ = text + kInfoBarPadding;

    DocumentWindowStyle style;
    style.canMaximize = false;
    style.width = kNewWindowClientWidth;
    style.height = kNewWindowClientHeight;
    style.icon = LoadPicture(PictureId::OutlineWindowIcon);
    window_ = frame.createDocumentWindow(*this, FormatOutlineTitle(fontHandle(), code), style);
    window_->acceptDrops(true);
    layout(false);
    RegisterDocWindow(*this);

    // The guideline plane is fetched once and kept for the life of the window. switchChar
    // exchanges only the foreground and the background.
    guideline = planeChar(kGuidelineCode);
    track.anchorA = track.snapped;
    track.anchorB = track.snapped;
    BeginTracking(*this);
    showChar(code, false);
    // Until this is set, dispatchEvent, resized, charChanged and fontChanged return at once, so
    // events and announcements that arise while the window is being built find no half-made panes
    // or planes to work on. destroyWindow clears it again for the same reason.
    ready_ = true;
    FitView(*this);
    invalidateTools();
    invalidateInfoBar();
    invalidateLockBox();
    pane_->setFocus();
    setToolCursor();
}

// The pane gets what the tool strip, the bars and the info bar leave over. If the bars were 16
// wide, the strip 40 and the info bar 18, a client area of 560 by 600 would give a pane of 504 by
// 566 at (40, 18).
void OutlineWindow::layout(bool moveOnly) {
    const Rect client = window_->clientRect();
    const int32_t W = client.right;
    const int32_t H = client.bottom;
    const int32_t V = kScrollBarSize;
    const int32_t S = kScrollBarSize;
    const int32_t h = infoHeight_;
    // A window smaller than its own bars would otherwise give a pane size of zero or less, which
    // would go on into the view, the clipping and the scroll steps. The children may then reach
    // past the client area.
    const int32_t w = std::max(kMinPaneSize, W - V - kToolStripWidth);
    const int32_t p = std::max(kMinPaneSize, H - S - h);
    // invalidatePane, the info bar's centring and the scroll steps read the pane's size from the
    // view and not from the pane itself, so both must change together here.
    view.paneWidth = w;
    view.paneHeight = p;
    // The extra pixel lets each bar reach one pixel into the size grip, leaving no gap. With the
    // widths 16, 40 and 504, the horizontal bar runs from 56 to 545 and the grip starts at 544.
    const Rect vbar = Place(W - V, h, V, p + 1);
    const Rect hbar = Place(S + kToolStripWidth, p + h, w - S + 1, S);
    const Rect grip = Place(w + kToolStripWidth, p + h, V, S);
    const Rect paneRect = Place(kToolStripWidth, h, w, p);
    const Rect toolsRect = Place(0, 0, kToolStripWidth, p + S + h);
    const Rect infoRect = Place(kToolStripWidth, 0, w + V, h);
    // The lock box fills the corner to the left of the horizontal bar, which is why that bar
    // starts one box width after the tool strip.
    const Rect lockRect = Place(kToolStripWidth, p + h, S, S);
    // The children are made once, in create. Later layouts only move them, so the stored pane and
    // scroll bar pointers stay good.
    if (moveOnly) {
        for (const auto& [id, r] : {std::pair{kOutlineVScrollId, vbar},
                                    {kOutlineHScrollId, hbar},
                                    {kOutlineSizeBoxId, grip},
                                    {kOutlinePaneId, paneRect},
                                    {kOutlineToolsId, toolsRect},
                                    {kOutlineInfoId, infoRect},
                                    {kOutlineLockId, lockRect}})
            window_->moveChild(id, r);
        return;
    }
    vScroll_ = &window_->addScrollBar(kOutlineVScrollId, Orientation::Vertical, vbar);
    hScroll_ = &window_->addScrollBar(kOutlineHScrollId, Orientation::Horizontal, hbar);
    window_->addSizeGrip(kOutlineSizeBoxId, grip);
    pane_ = &window_->addPane(kOutlinePaneId, paneRect);
    tools_ = &window_->addPane(kOutlineToolsId, toolsRect);
    info_ = &window_->addPane(kOutlineInfoId, infoRect);
    lock_ = &window_->addPane(kOutlineLockId, lockRect);
    tools_->setCursor(CursorShape::Arrow);
    info_->setCursor(CursorShape::Arrow);
    lock_->setCursor(CursorShape::Arrow);
}

// Keeps the same font units in the middle of the pane at the same scale. A visible range from -200
// to 800 gives a centre of 300, and SetView builds the new rectangle round it. Waiting changes are
// painted first, while the pane still has the size they were clipped to. A minimised window is
// left alone, so its view survives until it is restored.
void OutlineWindow::resized() {
    if (!ready_ || window_->isMinimized()) return;
    const FontRect old = view.visible;
    paintPending();
    layout(true);
    SetView(*this, view.scale.numerator, view.scale.denominator,
            {static_cast<int16_t>((old.left + old.right) / 2),
             static_cast<int16_t>((old.top + old.bottom) / 2)});
    invalidatePane();
    invalidateTools();
    invalidateInfoBar();
    invalidateLockBox();
}

// Fills a child whose surface was given a new size. The scroll bars and the size grip have no
// picture drawn here, so they fall through to the default.
void OutlineWindow::childResized(ChildId child) {
    switch (child) {
        case kOutlinePaneId:
            invalidatePane();
            return;
        case kOutlineToolsId:
            invalidateTools();
            return;
        case kOutlineInfoId:
            invalidateInfoBar();
            return;
        case kOutlineLockId:
            invalidateLockBox();
            return;
        default:
            return;
    }
}

// ready_ goes first, so that announcements caused by giving up the planes are ignored. The child
// pointers are cleared because the object lives on until retire lets it go, and the painting
// functions take a null pane as a sign to do nothing.
void OutlineWindow::destroyWindow() {
    ready_ = false;
    if (IsDocWindowRegistered(*this)) UnregisterDocWindow(*this);
    releasePlanes();
    dc_.reset();
    pane_ = tools_ = info_ = lock_ = nullptr;
    hScroll_ = vScroll_ = nullptr;
    if (window_) window_->acceptDrops(false);
    // The object may be deep in one of its own events: it goes once they have returned.
    Windows().retire(*this, OutlineJoins().desktop);
}

// Tearing down can lead to another close request for the same window. closing_ answers that one at
// once, so the planes are not released a second time. The answer is always true: this window does
// not refuse to close.
bool OutlineWindow::closeRequested() {
    if (closing_) return true;
    closing_ = true;
    SetAppCursor(CursorShape::Wait);
    destroyWindow();
    SetAppCursor(CursorShape::Arrow);
    return true;
}

bool OutlineWindow::requestClose() {
    if (!window_) return true;
    return window_->close();
}

void OutlineWindow::activate() {
    if (window_) window_->activate();
}

std::string OutlineWindow::title() const { return window_ ? window_->title() : std::string(); }

// --- Planes -----------------------------------------------------------------------------------

CharHandle OutlineWindow::planeChar(uint16_t code) {
    const FontHandle font = fontHandle();
    // A part's stored bounds depend on the character it names, which may have changed while this
    // one was not shown, so they are brought up to date before the plane is drawn or measured.
    if (CharHandle found = GetCharByCode(font, code)) {
        RefreshCharPartBounds(font, found);
        return found;
    }
    const CharHandle made = NewChar(font, code);
    // The code after this counts on a valid handle. When Open is under way, the failure leads
    // through its catch block to destroyWindow.
    if (!made) Failure(Message::OutOfMemory);
    const bool foregroundCode = (code & kBackgroundBit) == 0 && code != kGuidelineCode;
    // Only a new ordinary character is announced, since font windows have a cell to show for it.
    // This window may be between two characters at that moment, so it names itself as sender and
    // SkipSender makes its own charChanged return.
    if (foregroundCode) {
        SetBroadcastSender(this);
        BroadcastCharChanged(
            font.raw(), made.raw(), kWholeCharArea,
            ChangeFlag::Outline | ChangeFlag::ToFontWindows | ChangeFlag::SkipSender);
    }
    return made;
}

void OutlineWindow::showChar(uint16_t code, bool keepViewFlags) {
    // The background shares the character's code with one bit added. planeChar makes a plane that
    // does not exist yet, so both handles are set after these two lines.
    background = planeChar(static_cast<uint16_t>(code | kBackgroundBit));
    foreground = planeChar(code);
    // create passes false and gets the default flags. switchChar passes true, so what the user
    // chose to see stays as it was from one character to the next.
    if (!keepViewFlags) {
        viewFlags = kShownCharViewFlags;
        if (Prefs().showPoints) viewFlags.set(ViewFlag::PointMarkers);
    }
    // Must follow the two planeChar calls, because ChosenPlane hands out the handles they set. The
    // drawing-plane choice itself outlives the character: someone editing the background goes on
    // in the next character's background.
    activePlane = ChosenPlane(*this);
    currentElement = {};
    currentPoint = -1;
    UpdateCanvas(*this);
    invalidatePane();
    if (window_) window_->setTitle(FormatOutlineTitle(fontHandle(), code));
}

// The old selection is cleared while activePlane still names its plane. The handles then move to
// locals and the members are emptied, so nothing that runs during the refresh and the release can
// reach the old planes through the window. The scale is left as it is.
void OutlineWindow::switchChar(uint16_t code) {
    if (activePlane) DeselectAll(*this, activePlane, DeselectHow::BitsOnly);
    const FontHandle font = fontHandle();
    const CharHandle oldForeground = foreground;
    const CharHandle oldBackground = background;
    foreground = {};
    background = {};
    activePlane = {};
    // Must come before the release, as it reads the old character's code and flags. This is the
    // point at which edits show up in the font window's cells of this character and of those that
    // use it.
    RefreshCharAndUsers(font, oldForeground);
    if (oldForeground) ReleaseChar(font, oldForeground);
    if (oldBackground) ReleaseChar(font, oldBackground);
    showChar(code, true);
}

// activePlane is a second name for one of the other three handles, so it is cleared but not
// released itself. A second call finds null handles and releases nothing.
void OutlineWindow::releasePlanes() {
    const FontHandle font = fontHandle();
    if (activePlane) DeselectAll(*this, activePlane, DeselectHow::BitsOnly);
    if (guideline) ReleaseChar(font, guideline);
    if (background) ReleaseChar(font, background);
    if (foreground) {
        RefreshCharAndUsers(font, foreground);
        ReleaseChar(font, foreground);
    }
    guideline = background = foreground = activePlane = {};
    currentElement = {};
    currentPoint = -1;
}

// Callers change drawingPlane first and then call this. activePlane still names the old plane
// until ChosenPlane replaces it, which is why the deselection stands before that line.
void OutlineWindow::applyDrawingPlane() {
    SetHintMode(*this, drawingPlane == DrawingPlane::Hints);
    if (activePlane) DeselectAll(*this, activePlane, DeselectHow::BitsOnly);
    activePlane = ChosenPlane(*this);
    currentElement = {};
    currentPoint = -1;
    ApplyWindowScale(*this);
    invalidatePane();
    invalidateTools();
}

// Called after anything that may have deleted the current element or some of its points.
// Membership is checked first, since the point count may be asked only of an element that still
// exists. A path of 12 points allows indexes 0 to 11, so 12 becomes -1, meaning no point; other
// elements allow up to 4.
void OutlineWindow::recheckCurrentItem() {
    if (!PlaneHoldsElement(activePlane, currentElement)) {
        currentElement = {};
        currentPoint = -1;
        return;
    }
    if (IsPathElement(currentElement)) {
        if (currentPoint >= PathPointCount(currentElement)) currentPoint = -1;
    } else if (currentPoint < -1 || currentPoint > 4) {
        currentPoint = -1;
    }
}

// --- Announcements ----------------------------------------------------------------------------

void OutlineWindow::charChanged(MemHandle character, const FontArea& area, ChangeFlags flags) {
    if (!ready_) return;
    if (flags.has(ChangeFlag::SkipSender) && BroadcastSender() == this) return;
    constexpr uint16_t kActedOn = 0x80 | 0x40 | 0x08 | 0x02 | 0x01;
    if ((flags.bits & kActedOn) == 0) return;
    const CharHandle changed(character);
    const FontHandle font = fontHandle();
    // A change concerns the pane directly when it hits one of the three planes, or the character
    // with the same code in one of this font's masters. A null master is passed over.
    bool ownPlane = changed == foreground || changed == background || changed == guideline;
    if (foreground && !ownPlane) {
        const FontHandle changedFont = changed->font;
        if (changed->code == foreground->code) {
            for (const MemHandle master : font->masters)
                if (master && master == changedFont.raw()) ownPlane = true;
        } else if (changedFont == font) {
            // Here the changed character may be a part of the shown one. ownPlane stays false, so
            // this call repaints nothing itself. It announces the foreground as changed instead,
            // which also tells other windows and the characters built on the foreground.
            for (uint16_t e = 0; e < foreground->elementCount; ++e) {
                const MemHandle element = CharElement(foreground, e);
                if (GetElementKind(element) != ElementKind::Part) continue;
                if (Handle<PartElement>(element)->code != changed->code) continue;
                RefreshPartBounds(font, element);
                MarkCharChanged(foreground);
                BroadcastCharChanged(font.raw(), foreground.raw(), kWholeCharArea, flags);
            }
        }
    }
    // What the current item named may have gone with the change.
    recheckCurrentItem();
    if (!ownPlane) return;
    // The announced area is in font units. Point markers and line widths are drawn past the bounds
    // of the outline, so the pixel rectangle is widened: (40, 60, 140, 160) becomes (35, 55, 145,
    // 165).
    const Rect r = UnitsRectToPane(view, FontRect{area.left, area.top, area.right, area.bottom});
    const Rect grown{r.left - kChangeMargin, r.top - kChangeMargin, r.right + kChangeMargin,
                     r.bottom + kChangeMargin};
    invalidatePane(grown);
}

// Kerning is not shown here and is ignored, and a hint change needs only a repaint. Other reasons
// may alter the names or the ascent and descent, so the title and the canvas are renewed first and
// the view is then placed again on the new canvas. Changes to the font's masters count as its own.
void OutlineWindow::fontChanged(MemHandle changed, FontChangeReason reason) {
    if (!ready_) return;
    const FontHandle font = fontHandle();
    bool ours = changed == font.raw();
    for (const MemHandle master : font->masters)
        if (master && master == changed) ours = true;
    if (!ours || reason == FontChangeReason::Kerning) return;
    if (reason == FontChangeReason::Hints) {
        invalidatePane();
        return;
    }
    if (foreground && window_) window_->setTitle(FormatOutlineTitle(font, foreground->code));
    UpdateCanvas(*this);
    RecentreView(*this);
    invalidateTools();
    invalidateInfoBar();
}

// The result says whether this window takes that kind of file, not whether anything was imported.
bool OutlineWindow::dropFile(DropFileKind kind, const std::filesystem::path& path) {
    if (kind == DropFileKind::Bmp) {
        importBmp(path);
        return true;
    }
    if (kind != DropFileKind::Eps && kind != DropFileKind::Illustrator) return false;
    importEps(path);
    return true;
}

void OutlineWindow::importEps(const std::optional<std::filesystem::path>& path) {
    // The artwork goes into the plane being edited: the background when it is active.
    const CharHandle plane = activePlane ? activePlane : foreground;
    if (!plane) return;
    // Only artwork that came in marks the plane that took it.
    if (ImportEpsFile(path, fontHandle(), plane->code)) {
        MarkCharChanged(plane);
        BroadcastCharChanged(font(), plane.raw(), kWholeCharArea, ChangeFlag::Outline);
    }
}

// --- Painting ---------------------------------------------------------------------------------

Surface* OutlineWindow::paneSurface() const { return pane_ ? &pane_->surface() : nullptr; }

// Draws nothing itself: it clips to the pane, adds the result to the waiting area and asks for a
// paint, so many changes during one event cost one painting. (-5, -5, 20, 20) is kept as (0, 0,
// 20, 20), and an area wholly outside the pane is dropped.
void OutlineWindow::invalidatePane(const Rect& area) {
    if (!pane_) return;
    const Rect clipped = Intersection(area, {0, 0, view.paneWidth, view.paneHeight});
    if (clipped.isEmpty()) return;
    pending_ = Union(pending_, clipped);
    schedulePaint();
}

void OutlineWindow::invalidatePane() { invalidatePane({0, 0, view.paneWidth, view.paneHeight}); }

// handleEvent paints at its own end, so the timer is there for changes from elsewhere, such as
// announcements caused by another window. paintScheduled_ keeps at most one timer waiting, and a
// timer that finds nothing pending does nothing.
void OutlineWindow::schedulePaint() {
    if (paintScheduled_ || !OutlineJoins().desktop) return;
    paintScheduled_ = true;
    OutlineJoins().desktop->startTimer(0, [this] {
        // The window may have closed meanwhile.
        for (OutlineWindow* w : All())
            if (w == this) {
                // Cleared before painting, so that a change reported while painting can start a
                // new timer, and so that a failure does not block later ones.
                paintScheduled_ = false;
                RunUnderFailureFrame(
                    [&] { paintPending(); },
                    [](const FailureError& f) { ShowFailure(f, Caption::SystemError); });
            }
    });
}

// The area is taken out before painting starts. Changes that arrive during the painting then
// gather in an empty pending_ and are kept for the next round.
void OutlineWindow::paintPending() {
    if (!pane_ || pending_.isEmpty()) return;
    const Rect area = pending_;
    pending_ = {};
    paintPane(area);
}

// DrawOutlineWindow is not told about the area. The clip confines both the white fill and the
// drawing to it. The drawing code works on a global current device context, so the previous one is
// put back on success and on failure alike.
void OutlineWindow::paintPane(const Rect& area) {
    Surface& surface = pane_->surface();
    DeviceContext dc(surface);
    dc.setClip(area);
    dc.fillRect(surface.bounds(), Brush::solid(kWhite));
    DeviceContext* previous = CurrentDrawDC();
    SetCurrentDrawDC(&dc);
    try {
        DrawOutlineWindow(*this);
    } catch (...) {
        SetCurrentDrawDC(previous);
        throw;
    }
    SetCurrentDrawDC(previous);
    // A DrawingScope is open when dc_ is set, for instance when painting happens during a drag.
    // Its context has just become current again and needs the window's scale and metrics handed
    // over anew.
    if (dc_) ApplyWindowScale(*this);
    pane_->invalidate(area);
}

// Draws the whole view into a copy of the pane's surface, which gives it the same size and format.
// The pane and its waiting area stay untouched, so the image is complete even while changes are
// still pending.
Surface OutlineWindow::freshPaneImage() {
    Surface image = pane_->surface().clone();
    DeviceContext dc(image);
    dc.fillRect(image.bounds(), Brush::solid(kWhite));
    DeviceContext* previous = CurrentDrawDC();
    SetCurrentDrawDC(&dc);
    DrawOutlineWindow(*this);
    SetCurrentDrawDC(previous);
    return image;
}

// Gives the tools a context on the pane that lasts for a whole mouse event. A scope opened inside
// another finds dc_ set, does nothing and leaves owns_ false, so the outer one alone closes the
// context. The scale is applied after the context has become current.
OutlineWindow::DrawingScope::DrawingScope(OutlineWindow& window) : window_(window) {
    if (window_.dc_ || !window_.pane_) return;
    window_.dc_ = std::make_unique<DeviceContext>(window_.pane_->surface());
    owns_ = true;
    SetCurrentDrawDC(window_.dc_.get());
    ApplyWindowScale(window_);
}

// The global pointer is cleared before the context it names is destroyed. Tools draw straight onto
// the surface, past invalidatePane, so the whole pane is shown again. pane_ is tested because the
// window may have been destroyed within the scope.
OutlineWindow::DrawingScope::~DrawingScope() {
    if (!owns_) return;
    SetCurrentDrawDC(nullptr);
    window_.dc_.reset();
    if (window_.pane_) window_.pane_->invalidateAll();
}

// Unlike the pane, the strip, the info bar and the lock box are small and are painted at once,
// without a waiting area or a timer.
void OutlineWindow::invalidateTools() {
    if (tools_) paintTools();
}

void OutlineWindow::invalidateInfoBar() {
    if (info_) paintInfoBar();
}

void OutlineWindow::invalidateLockBox() {
    if (lock_) paintLockBox();
}

// Tools 14 to 18 are the hint tools, which share the strip's rows with the ordinary ones, so their
// offset is taken off first. The added 1 is the line under each cell: with cells of 24, row 3
// starts at 75. A number outside the strip gives 0.
int16_t ToolCellTop(int16_t k) {
    if (k >= 14 && k <= 18) k = static_cast<int16_t>(k - kHintToolOffset);
    if (k < 0 || k >= kToolCells) return 0;
    return static_cast<int16_t>(k * (OutlineJoins().toolCellSize + 1));
}

// The reverse of ToolCellTop: with cells of 24, y = 80 is row 80 / 25 = 3, and the line at y = 74
// still belongs to row 2. A negative y is refused first because the division rounds towards zero
// and would report row 0. In hint mode the rows below the plane cell give the hint tools' numbers.
int16_t ToolStripHitTest(int32_t x, int32_t y, bool hintMode) {
    if (x > kToolStripWidth || y < 0) return -1;
    const int32_t row = y / (OutlineJoins().toolCellSize + 1);
    if (row >= (hintMode ? kHintToolCells : kToolCells)) return -1;
    if (hintMode && row >= 1) return static_cast<int16_t>(row + kHintToolOffset);
    return static_cast<int16_t>(row);
}

namespace {

Surface PictureSurface(const PixelPicture& picture) {
    Surface surface(PixelFormat::Argb32, picture.width, picture.height, RowAlignment::Word32,
                    kWhite.argb);
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) {
            // Pixels with no alpha stay white, and others are made fully opaque without blending:
            // 0x80123456 is stored as 0xFF123456. The result can therefore be copied straight over
            // the white strip.
            const uint32_t pixel = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            if ((pixel >> 24) != 0) surface.setPixel(x, y, pixel | 0xFF000000u);
        }
    return surface;
}

ToolPictureStyle PictureStyle() {
    return {.smallScreen = OutlineJoins().toolCellSize < kLargeToolCellHeight,
            .twoColour = OutlineJoins().twoColourDisplay};
}

/// The picture of a strip cell, plain or highlighted.
ToolPicture CellPicture(int16_t cell, bool lit, bool hintMode, DrawingPlane plane,
                        int16_t freehandIcon) {
    using P = ToolPicture;
    // Relies on the order of ToolPicture, where each highlighted picture comes directly after its
    // plain one. A tool added to the enumeration needs both, side by side. The plane cell has no
    // highlighted form and does not use this.
    auto pick = [lit](P plain) { return static_cast<P>(static_cast<int>(plain) + (lit ? 1 : 0)); };
    switch (cell) {
        case 0:
            switch (plane) {
                case DrawingPlane::Background:
                    return P::BackgroundPlane;
                case DrawingPlane::Guidelines:
                    return P::GuidelinePlane;
                case DrawingPlane::Hints:
                    return P::HintPlane;
                default:
                    return P::ForegroundPlane;
            }
        case 1:
            return pick(P::Pointer);
        case 2:
            return pick(hintMode ? P::AddVerticalHint : P::Pen);
        case 3:
            return pick(hintMode ? P::AddHorizontalHint : P::TangentPoint);
        case 4:
            return pick(hintMode ? P::ReverseHint : P::CornerPoint);
        case 5:
            return pick(hintMode ? P::DeleteHint : P::CurvePoint);
        case 6:
            return pick(P::Circle);
        case 7:
            return pick(P::Basepoint);
        case 8:
            return pick(P::WidthLine);
        case 9:
            return pick(freehandIcon == 0   ? P::CalligraphicPen
                        : freehandIcon == 2 ? P::PressurePen
                                            : P::Freehand);
        default:
            return pick(P::Zoom);
    }
}

}  // namespace

void OutlineWindow::paintTools() {
    Surface& surface = tools_->surface();
    DeviceContext dc(surface);
    dc.fillRect(surface.bounds(), Brush::solid(kWhite));
    const int32_t cell = OutlineJoins().toolCellSize;
    const int16_t cells = hintMode ? kHintToolCells : kToolCells;
    const auto chosen = static_cast<int16_t>(chosenTool);
    const auto pressed = static_cast<int16_t>(pressedTool);
    for (int16_t k = 0; k < cells; ++k) {
        const int32_t top = ToolCellTop(k);
        // The plane cell is never lit. In the hint strip the chosen tool carries the hint offset,
        // so row 3 lights for tool 3 and for 3 + kHintToolOffset.
        const bool lit =
            k != 0 &&
            (chosen == k || pressed == k ||
             (k <= 5 && (chosen == k + kHintToolOffset || pressed == k + kHintToolOffset)));
        const PixelPicture picture = LoadToolPicture(
            CellPicture(k, lit, hintMode, drawingPlane, freehandIcon), PictureStyle());
        if (picture.width > 0) {
            const Surface bits = PictureSurface(picture);
            dc.blit({0, top}, bits, bits.bounds(), BlitOp::SourceCopy);
        }
        // This line lies on the one extra pixel that ToolCellTop and ToolStripHitTest count for
        // each row.
        dc.moveTo({0, top + cell});
        dc.lineTo({kToolStripWidth, top + cell});
    }
    dc.moveTo({surface.width() - 1, 0});
    dc.lineTo({surface.width() - 1, surface.height()});
    tools_->invalidateAll();
}

std::string OutlineWindow::infoText() const {
    const FontPoint s = track.snapped;
    // Distances are measured from the active plane's basepoint, or from the origin without a
    // plane. A reference point set in track.infoBasepoint takes precedence until paneMouse clears
    // it at the end of the drag.
    FontPoint base = activePlane ? UnpackPoint(GetCharBasepoint(activePlane)) : FontPoint{};
    if (track.infoBasepoint) base = *track.infoBasepoint;
    const int32_t dx = s.x - base.x;
    // Font units grow downwards but the bar shows heights growing upwards, so the vertical signs
    // are turned. A pointer at (300, -400) with its base at (0, 0) reads v 400, dx 300, dy 400 and
    // dist 500.
    const int32_t dy = base.y - s.y;
    const int16_t dist = HypotShort(static_cast<int16_t>(dx), static_cast<int16_t>(dy));
    int32_t angle = Atan2Degrees(static_cast<int16_t>(dx), static_cast<int16_t>(dy));
    // The remainder of a negative number is negative in C++, hence the added full turn: -90
    // becomes 270, and 360 becomes 0.
    angle = ((angle % 360) + 360) % 360;
    const int32_t values[] = {s.x, -s.y, dx, dy, dist, angle};
    static constexpr const char* kLabels[] = {"h", "v", "dx", "dy", "dist", "angle"};
    constexpr size_t kPadTo = 5;
    std::string text;
    for (size_t i = 0; i < std::size(values); ++i) {
        const std::string value = std::to_string(values[i]);
        text += std::string(kLabels[i]) + ": " + value + " ";
        // Padding to five characters in a fixed-width font keeps the labels from jumping as the
        // pointer moves: "12" gets three more spaces and "-1200" none. A longer value pushes the
        // rest along.
        if (value.size() < kPadTo) text += std::string(kPadTo - value.size(), ' ');
        if (i % 2 == 1) text += ' ';
    }
    return text;
}

void OutlineWindow::paintInfoBar() {
    Surface& surface = info_->surface();
    DeviceContext dc(surface);
    dc.fillRect(surface.bounds(), Brush::solid(kWhite));
    dc.setTextRenderer(Renderer());
    dc.setTextFont(InfoFont());
    const std::string text = infoText();
    const TextExtent extent = dc.measureText(text);
    // Centred on the pane and not on the wider bar: text 400 wide over a pane of 504 starts at 252
    // - 200 = 52. Text wider than the pane would start left of the bar, so it begins at 1 and
    // loses its end instead.
    int32_t x = view.paneWidth / 2 - extent.width / 2;
    if (x <= 0) x = 1;
    dc.drawText({x, 1}, text);
    dc.moveTo({0, surface.height() - 1});
    dc.lineTo({surface.width(), surface.height() - 1});
    info_->invalidateAll();
}

void OutlineWindow::paintLockBox() {
    Surface& surface = lock_->surface();
    DeviceContext dc(surface);
    dc.fillRect(surface.bounds(), Brush::solid(kWhite));
    const PixelPicture picture =
        LoadToolPicture(locked ? ToolPicture::Locked : ToolPicture::Unlocked, PictureStyle());
    if (picture.width > 0 && picture.height > 0) {
        const Surface bits = PictureSurface(picture);
        // The smaller side is used for both directions, so the picture is stretched to fit but
        // stays square.
        const int32_t side = std::min(surface.width(), surface.height());
        dc.stretchBlit({0, 0, side, side}, bits, bits.bounds(), BlitOp::SourceCopy);
    }
    dc.moveTo({0, 0});
    dc.lineTo({surface.width(), 0});
    lock_->invalidateAll();
}

// --- Events -----------------------------------------------------------------------------------

void OutlineWindow::handleEvent(ChildId from, const WindowEvent& event) {
    if (HelpModeFilter(event)) return;
    RunUnderFailureFrame(
        [&] {
            dispatchEvent(from, event);
            // Painted inside the same failure frame, so the user sees the result without waiting
            // for the timer and a failure while drawing is handled like one in the event.
            paintPending();
        },
        [&](const FailureError& failure) {
            // A failed event ends any drag: the buttons, the capture and the drawing context are
            // dropped, or the next move would carry on with a broken one. This happens before the
            // message is shown, since the window may have to paint while the message is up. The
            // edit may have removed the current item, hence the check afterwards.
            buttons = {};
            track.infoBasepoint.reset();
            dc_.reset();
            SetCurrentDrawDC(nullptr);
            if (pane_ && pane_->hasMouseCapture()) pane_->releaseMouse();
            SetAppCursor(CursorShape::Arrow);
            ShowFailure(failure, Caption::SystemError);
            recheckCurrentItem();
            invalidatePane();
        });
}

void OutlineWindow::dispatchEvent(ChildId from, const WindowEvent& event) {
    if (!ready_) return;
    // The workspace may size a child after the window's own Resized has been handled (it does
    // so when it maximises a window), and a grown surface is white where it grew.
    if (std::holds_alternative<Resized>(event) && from != kWindowItself) childResized(from);
    switch (from) {
        case kOutlinePaneId:
            if (const auto* down = std::get_if<KeyDown>(&event)) paneKey(down, nullptr);
            if (const auto* up = std::get_if<KeyUp>(&event)) paneKey(nullptr, up);
            if (const auto* typed = std::get_if<CharTyped>(&event)) paneChar(*typed);
            if (std::holds_alternative<MouseDown>(event) ||
                std::holds_alternative<MouseUp>(event) || std::holds_alternative<MouseMove>(event))
                paneMouse(event);
            return;
        case kOutlineToolsId:
            toolStripMouse(event);
            return;
        case kOutlineLockId:
            lockBoxMouse(event);
            return;
        case kOutlineHScrollId:
        case kOutlineVScrollId:
            if (const auto* s = std::get_if<Scrolled>(&event))
                scrolled(
                    from == kOutlineHScrollId ? Orientation::Horizontal : Orientation::Vertical,
                    *s);
            return;
        case kWindowItself:
            break;
        default:
            return;
    }
    if (std::holds_alternative<Resized>(event)) resized();
    // Activation drops any temporary tool. The click that activates the window should not also
    // draw, scroll or press a tool, so the mouse and scroll handlers ignore input while
    // activationGuard_ is set. The timer clears it after the current event has returned and first
    // makes sure that the window still exists.
    if (const auto* activated = std::get_if<Activated>(&event); activated && activated->active) {
        currentTool = chosenTool;
        setToolCursor();
        activationGuard_ = true;
        if (OutlineJoins().desktop)
            OutlineJoins().desktop->startTimer(0, [this] {
                for (OutlineWindow* w : All())
                    if (w == this) activationGuard_ = false;
            });
    }
    // Keys are handled only when they come from the pane, so focus given to the window is passed
    // on to it.
    if (const auto* focus = std::get_if<FocusChanged>(&event); focus && focus->focused && pane_) {
        invalidatePane();
        pane_->setFocus();
    }
    if (const auto* dropped = std::get_if<FilesDropped>(&event))
        HandleDroppedFiles(this, dropped->paths, nullptr);
}

void OutlineWindow::scrolled(Orientation orientation, const Scrolled& s) {
    if (activationGuard_) return;
    ScrollBarControl* bar = orientation == Orientation::Horizontal ? hScroll_ : vScroll_;
    if (!bar) return;
    const int32_t range = bar->maximum() - bar->minimum();
    // One bar unit is 8 pixels, so a sixteenth of the pane in units is about half the pane in
    // pixels, and that caps the step. A vertical range of 400 over a pane of 504 by 566 gives
    // min(50, 31, 35) = 31, or 248 pixels. The lower limit of 1 keeps short ranges moving.
    int32_t step = orientation == Orientation::Vertical ? range / 8 : range / 20;
    step = std::min({step, view.paneWidth / 16, view.paneHeight / 16});
    step = std::max(step, 1);
    int32_t position = bar->position();
    constexpr int32_t kPageSteps = 4;
    switch (s.action) {
        case ScrollAction::LineUp:
            position -= step;
            break;
        case ScrollAction::LineDown:
            position += step;
            break;
        case ScrollAction::PageUp:
            position -= kPageSteps * step;
            break;
        case ScrollAction::PageDown:
            position += kPageSteps * step;
            break;
        case ScrollAction::Top:
            position = bar->minimum();
            break;
        case ScrollAction::Bottom:
            position = bar->maximum();
            break;
        case ScrollAction::ThumbTrack:
        case ScrollAction::ThumbPosition:
            position = s.position;
            break;
        case ScrollAction::EndScroll:
            return;
    }
    // ScrollToBars takes the new view from the bars, so the position must be stored first. The
    // clamp stops line and page steps at the ends of the range.
    bar->setPosition(std::clamp(position, bar->minimum(), bar->maximum()));
    ScrollToBars(*this);
}

void OutlineWindow::setToolCursor() {
    if (!pane_) return;
    // The zoom cursors show whether another step is possible. At 1/1 (0x10000) zooming in is
    // offered, at 2/1 (0x20000) and above the limit cursor appears, and at 1/32 (0x800) the same
    // goes for zooming out.
    const int32_t s = ScaleFixed(view.scale);
    CursorShape shape = CursorShape::Arrow;
    switch (currentTool) {
        case Tool::Pen:
            shape = CursorShape::Pen;
            break;
        case Tool::TangentPoint:
        case Tool::CornerPoint:
        case Tool::CurvePoint:
        case Tool::Circle:
        case Tool::Basepoint:
        case Tool::WidthLine:
        case Tool::Freehand:
            shape = CursorShape::Cross;
            break;
        case Tool::ZoomIn:
            shape = s < kMaxScaleTestFixed ? CursorShape::ZoomIn : CursorShape::ZoomLimit;
            break;
        case Tool::ZoomOut:
            shape = s > kMinScaleFixed ? CursorShape::ZoomOut : CursorShape::ZoomLimit;
            break;
        case Tool::None:
            shape = CursorShape::ZoomLimit;
            break;
        case Tool::Hand:
            shape = CursorShape::Hand;
            break;
        default:
            break;
    }
    pane_->setCursor(shape);
}

// Turns raw events into one press, moves and one release per drag, whatever the number of buttons.
// Left down, right down, left up, right up gives a press at the first and a release at the last.
void OutlineWindow::paneMouse(const WindowEvent& event) {
    Point at;
    if (const auto* down = std::get_if<MouseDown>(&event)) {
        if (activationGuard_) return;
        at = down->at;
        keys_ = down->modifiers;
        mouseButton = down->button;
        // A double click is not added to the held buttons, so with no other button down the
        // MouseUp that follows it is dropped and the tool sees no release.
        if (down->doubleClick) {
            mouseMessage = MouseMessage::DoubleClick;
        } else {
            const bool held = buttons.any();
            if (!held) pane_->captureMouse();
            buttons.bits |= static_cast<uint8_t>(down->button);
            if (held) return;
            mouseMessage = MouseMessage::Press;
        }
    } else if (const auto* up = std::get_if<MouseUp>(&event)) {
        if (!buttons.any()) return;
        at = up->at;
        keys_ = up->modifiers;
        mouseButton = up->button;
        buttons.bits &= static_cast<uint8_t>(~static_cast<uint8_t>(up->button));
        // Once the capture is lost the remaining releases may go to another window, so all buttons
        // count as up and the drag ends now.
        if (up->captureLost) buttons = {};
        if (buttons.any()) return;
        mouseMessage = MouseMessage::Release;
    } else if (const auto* move = std::get_if<MouseMove>(&event)) {
        at = move->at;
        keys_ = move->modifiers;
        setToolCursor();
        mouseMessage = MouseMessage::Move;
    }
    // Measured from the pixel of font unit (0, 0), not from the pane's corner: x = 250 with the
    // origin at 100 gives 150. SnapPointer must run after this and before the info bar is drawn,
    // which shows the snapped point.
    track.raw = {static_cast<int16_t>(at.x - view.origin.x),
                 static_cast<int16_t>(at.y - view.origin.y)};
    // Moves without a button update the info bar only and do not reach the tools.
    if (mouseMessage == MouseMessage::Move && !buttons.any()) {
        ResetTrackingForHover(*this);
        insideCanvas = SnapPointer(*this);
        invalidateInfoBar();
        return;
    }
    insideCanvas = SnapPointer(*this);
    invalidateInfoBar();
    {
        // The inner block closes the drawing context before the current item is checked and the
        // capture is given up.
        const DrawingScope scope(*this);
        ToolMouse(*this);
    }
    recheckCurrentItem();
    if (mouseMessage == MouseMessage::Release && !buttons.any()) {
        if (track.infoBasepoint) {
            track.infoBasepoint.reset();
            invalidateInfoBar();
        }
        if (pane_->hasMouseCapture()) pane_->releaseMouse();
        currentTool = chosenTool;
        setToolCursor();
    }
}

// Starts from the chosen tool each time, so letting go of the keys brings it back. Later lines
// override earlier ones: Ctrl gives the pointer, Space the hand, both together zoom in, and Shift
// added zooms out. During a drag nothing changes, so a tool that saw the press also sees the
// release.
void OutlineWindow::chooseTemporaryTool() {
    if (buttons.any()) return;
    currentTool = chosenTool;
    const bool ctrl = keys_.ctrl;
    const bool shift = keys_.shift;
    const bool space = IsKeyHeld(Key::Space);
    if (ctrl) currentTool = Tool::Pointer;
    if (space) currentTool = Tool::Hand;
    if (ctrl && space) currentTool = shift ? Tool::ZoomOut : Tool::ZoomIn;
    if (shift && chosenTool == Tool::ZoomIn) currentTool = Tool::ZoomOut;
    setToolCursor();
}

void OutlineWindow::chooseToolByDigit(int digit) {
    // The digits follow the strip's order, with 0 standing for the tenth tool.
    Tool tool = static_cast<Tool>(digit == 0 ? 10 : digit);
    if (tool != chosenTool) {
        chosenTool = tool;
        pressedTool = tool;
        invalidateTools();
    }
    currentTool = chosenTool;
    if (hintMode) {
        // In hint mode the digit names a row, so the offset turns it into that row's hint tool.
        // paneKey lets only 1 to 5 through, and the limit keeps the number within the hint tools.
        const auto hinted = static_cast<int16_t>(
            std::min<int16_t>(static_cast<int16_t>(currentTool) + kHintToolOffset,
                              static_cast<int16_t>(Tool::HintLast)));
        currentTool = chosenTool = pressedTool = static_cast<Tool>(hinted);
        invalidateTools();
    }
    setToolCursor();
}

// Exactly one of the two pointers is set, which also tells a press from a release.
void OutlineWindow::paneKey(const KeyDown* down, const KeyUp* up) {
    const Key key = down ? down->key : up->key;
    keys_ = down ? down->modifiers : up->modifiers;
    // For a modifier key itself, the event's own direction decides, whether or not the reported
    // modifiers already include it.
    if (key == Key::Ctrl) keys_.ctrl = down != nullptr;
    if (key == Key::Shift) keys_.shift = down != nullptr;
    if (key == Key::Alt) keys_.alt = down != nullptr;
    chooseTemporaryTool();
    // While a drag is on, keys choose tools only: an edit now would pull the dragged item away
    // from under the drag.
    if (!down || buttons.any()) return;
    if (IsDigitKey(key)) {
        const int digit = static_cast<int>(key) - '0';
        // Digits pick tools only while the window is locked. Unlocked, the same key arrives as a
        // typed character and paneChar shows that character instead.
        if (!locked || keys_.ctrl || keys_.alt) return;
        if (hintMode && (digit < 1 || digit > 5)) return;
        chooseToolByDigit(digit);
        return;
    }
    const int16_t step = keys_.ctrl ? 1 : kArrowStep;
    switch (key) {
        case Key::Backspace:
            // As the menu item: with nothing current there is nothing to delete, and no undo
            // step may then take the place of what Redo would bring back.
            if (currentElement) runCommand(CommandToMenuItem(CommandNumberOf(CommandId::Delete)));
            return;
        case Key::Tab:
            DeselectAll(*this, activePlane, DeselectHow::BitsOnly);
            invalidatePane();
            return;
        case Key::Enter:
            locked = !locked;
            invalidateLockBox();
            return;
        case Key::Left:
            MoveSelectionByKey(*this, static_cast<int16_t>(-step), 0);
            return;
        // Up is negative because font units grow downwards.
        case Key::Up:
            MoveSelectionByKey(*this, 0, static_cast<int16_t>(-step));
            return;
        case Key::Right:
            MoveSelectionByKey(*this, step, 0);
            return;
        case Key::Down:
            MoveSelectionByKey(*this, 0, step);
            return;
        default:
            break;
    }
    // Like the digits, the plane letters work only while locked. Repeats are ignored because each
    // switch clears the selection and redraws the pane, even when the plane stays the same.
    if (!locked || keys_.ctrl || keys_.alt || down->repeat) return;
    static constexpr struct {
        char letter;
        DrawingPlane plane;
    } kPlaneKeys[] = {{'F', DrawingPlane::Foreground},
                      {'B', DrawingPlane::Background},
                      {'G', DrawingPlane::Guidelines},
                      {'H', DrawingPlane::Hints}};
    for (const auto& planeKey : kPlaneKeys) {
        if (key != LetterKey(planeKey.letter)) continue;
        drawingPlane = planeKey.plane;
        applyDrawingPlane();
        return;
    }
}

void OutlineWindow::paneChar(const CharTyped& typed) {
    // While locked, letters and digits are shortcuts handled in paneKey, so typing must not change
    // the character as well.
    if (locked || typed.character < kFirstTypedCode) return;
    switchChar(typed.character);
}

// A press captures the mouse, so sliding along the strip with the button down chooses the cells
// passed over. Moves without a button end early and choose nothing.
void OutlineWindow::toolStripMouse(const WindowEvent& event) {
    Point at;
    bool press = false;
    bool release = false;
    Modifiers modifiers;
    bool doubleClick = false;
    if (const auto* down = std::get_if<MouseDown>(&event)) {
        if (activationGuard_) return;
        if (!stripButtons_.any()) tools_->captureMouse();
        stripButtons_.bits |= static_cast<uint8_t>(down->button);
        at = down->at;
        press = true;
        doubleClick = down->doubleClick;
        modifiers = down->modifiers;
    } else if (const auto* up = std::get_if<MouseUp>(&event)) {
        if (!stripButtons_.any()) return;
        stripButtons_.bits &= static_cast<uint8_t>(~static_cast<uint8_t>(up->button));
        if (up->captureLost) stripButtons_ = {};
        if (!stripButtons_.any() && tools_->hasMouseCapture()) tools_->releaseMouse();
        at = up->at;
        release = true;
    } else if (const auto* move = std::get_if<MouseMove>(&event)) {
        tools_->setCursor(CursorShape::Arrow);
        if (!stripButtons_.any()) return;
        at = move->at;
    } else {
        return;
    }
    const int16_t cell = ToolStripHitTest(at.x, at.y, hintMode);
    // A move within the chosen tool's cell is skipped to avoid painting the strip again, while a
    // release goes through even there.
    if (cell >= 0 && (cell != static_cast<int16_t>(chosenTool) || release)) {
        if (cell != 0) {
            pressedTool = static_cast<Tool>(cell);
            chosenTool = static_cast<Tool>(cell);
            invalidateTools();
        } else if (press) {
            // Each press steps to the next plane and returns to 1 after the last. The hint plane
            // is passed over when the hint settings lack its bit. The early return leaves the
            // chosen tool as it was.
            int16_t next = static_cast<int16_t>(drawingPlane) + 1;
            if (next == static_cast<int16_t>(DrawingPlane::Hints) &&
                (Prefs().hintFlags & kManualHintPlaneBit) == 0)
                next = 1;
            if (next > static_cast<int16_t>(DrawingPlane::Hints)) next = 1;
            drawingPlane = static_cast<DrawingPlane>(next);
            applyDrawingPlane();
            return;
        } else {
            chosenTool = currentTool;
            invalidateTools();
        }
    } else if (cell < 0 && chosenTool == Tool::PlaneIndicator) {
        chosenTool = pressedTool;
        invalidateTools();
    }
    if (press && (modifiers.alt || doubleClick)) {
        // Alt or a double click opens a tool's setup: the width tool's is the Set width dialog.
        if (tools_->hasMouseCapture()) tools_->releaseMouse();
        // The dialog takes over the mouse and the strip may not see the button come up, so the
        // press is forgotten before the dialog opens.
        stripButtons_ = {};
        if (chosenTool == Tool::WidthLine)
            withEditTarget([](EditTarget& t) { TransformCmd(t, TransformKind::SetWidth); });
        else if (chosenTool == Tool::Freehand)
            FreehandSetupDialog(*this);
    }
    currentTool = chosenTool;
    if (hintMode) pressedTool = chosenTool;
}

void OutlineWindow::lockBoxMouse(const WindowEvent& event) {
    if (std::holds_alternative<MouseMove>(event)) {
        lock_->setCursor(CursorShape::Arrow);
        return;
    }
    const auto* down = std::get_if<MouseDown>(&event);
    if (!down || activationGuard_) return;
    // Acts on the press alone, so no capture or release is needed. The lock decides whether keys
    // are shortcuts or typed characters.
    locked = !locked;
    invalidateLockBox();
}

// --- Arrow keys -------------------------------------------------------------------------------

void MoveSelectionByKey(OutlineWindow& window, int16_t dx, int16_t dy) {
    // A current element is required, although it is the whole selection in the active plane that
    // moves.
    if (!window.currentElement || !window.activePlane) return;
    const CharHandle plane = window.activePlane;
    const uint16_t points = CountSelectedPathPoints(plane);
    // Saved before anything changes, so Undo has the old positions. The kind tells whether points
    // or whole elements are moving.
    SaveCharUndo(plane, points > 0 ? UndoKind::MovePoint : UndoKind::Move);
    // Decided once, before the move, so that both redraws cover the same item. One selected point
    // needs only its surroundings drawn again and not the whole selection.
    const bool single =
        points == 1 && IsPathElement(window.currentElement) && window.currentPoint >= 0;
    auto redraw = [&] {
        if (single)
            RedrawAroundPoint(window, window.currentElement, window.currentPoint,
                              ChangeFlag::Outline);
        else
            RedrawSelection(window);
    };
    // This covers the place the items are leaving. The second call, after the move, covers the
    // place they reach. Without the first, the old outline would stay on the pane.
    redraw();
    AffineMatrix move;
    SetTranslateMatrix(move, dx, dy);
    // With all set to false the matrix is applied to the selected items alone and the rest of the
    // plane stays put.
    TransformCharElements(plane, move, TransformScope{.all = false});
    // The points beside the moved ones lean on them: their automatic arms follow, as after a
    // move by the pointer.
    UpdateArmsAroundSelection(plane);
    MarkCharChanged(plane);
    redraw();
}

}  // namespace vm
