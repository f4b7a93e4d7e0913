// The font window's life, layout, drawing and the grid's keyboard and mouse.
// The record headers and the drawing layer both name a FillRule; this header sees the records
// through the geometry's names, so it comes before either.
#include "fontdb/geometry/db_records.h"

#include "app/fontwin/font_window.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/app_context.h"
#include "app/fontwin/font_selection.h"
#include "app/fontwin/screen_strike.h"
#include "app/fontwin/window_openers.h"
#include "app/startup.h"
#include "docwin/documents.h"
#include "docwin/dropped_files.h"
#include "docwin/help_mode_filter.h"
#include "docwin/window_roster.h"
#include "fontdb/character.h"
#include "fontdb/encoding.h"
#include "fontdb/font_names.h"
#include "fontdb/glyph_names.h"
#include "fontdb/strike.h"
#include "foundation/app_cursor.h"
#include "foundation/failure.h"
#include "foundation/preferences.h"
#include "foundation/progress.h"
#include "foundation/show_message.h"
#include "platform/desktop.h"
#include "platform/draw/device_context.h"
#include "platform/draw/surface.h"
#include "resources/pictures.h"
#include "resources/resources.h"

namespace vm {
namespace {

/// The vertical scroll bar's width, in pixels.
constexpr int32_t kScrollBarWidth = 16;
/// Room round a label button's text, and between the buttons and the header's edges.
constexpr int32_t kButtonTextPadding = 8;
constexpr int32_t kHeaderMargin = 3;
constexpr int32_t kStartColumns = 16;
constexpr int32_t kStartRows = 4;
constexpr char kNoLabel[] = "--";
/// A title path this long or longer is shortened to its head, an ellipsis and its tail.
constexpr size_t kLongTitlePath = 32;
// A shortened path is 3 + 3 + 25 = 31 characters, one below the limit, so shortening makes a path
// of 32 or more shorter and leaves one of 31 whole.
constexpr size_t kTitlePathHead = 3;
constexpr size_t kTitlePathTail = 25;
constexpr char kTitleEllipsis[] = "...";
/// Characters below this code are control characters: typing them selects nothing.
constexpr uint8_t kFirstTypedCode = 32;
constexpr uint16_t kCharModeCodes = 256;
/// Item 1 of string list 116 joins the font's name and path in the title.
constexpr int kFromItem = 1;

// The roster owns the font windows. Open() adds each one before its platform window exists, and
// destroyWindow() retires it through the same roster, so the pointers given out by Open() do not
// carry ownership.
WindowRoster<FontWindow>& Windows() {
    static WindowRoster<FontWindow> windows;
    return windows;
}

/// Set while a document window is being activated, so that the click that activates a window
/// does not edit it; cleared from the event loop right after.
bool g_activationGuard = false;

// A missing string gives an empty label, so a button is still made, just without text.
std::string LabelText(int item) {
    return GetIndexedString(StringListId::LabelButtons, item).value_or(std::string());
}

// The buffer suits the 16-bit codes passed here: the longest result is six octal digits, "177777",
// plus the terminator. A longer result would be cut short by snprintf, not overrun the buffer.
std::string Formatted(const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Null while the application has no desktop. The measuring code then counts text as zero pixels
// wide and high, so layout still works without a renderer.
TextRenderer* Renderer() { return App().desktop ? &App().desktop->textRenderer() : nullptr; }

/// The mono surface of a strike's bit image, as a view.
std::optional<Surface> StrikeSurface(MemHandle strike) {
    // The surface wraps the strike's own bits and copies nothing, so the caller must keep the
    // strike locked for as long as it uses the result.
    const StrikeBitmap bitmap = StrikeBitmapHeader(strike);
    return Surface::wrap(PixelFormat::Mono, bitmap.width, bitmap.height, bitmap.rowBytes,
                         StrikeImageBits(strike));
}

}  // namespace

// For code 65 the number modes give "65" in decimal, "41" in hex and "101" in octal. Width and
// Unicode read the character itself, so a slot with no character to hold shows "--".
std::string CellLabel(FontHandle font, uint16_t code, LabelMode mode) {
    switch (mode) {
        case LabelMode::Key:
            return GetCharKeyLabel(code).text;
        case LabelMode::Decimal:
            return std::to_string(code);
        case LabelMode::Hex:
            return Formatted("%x", code);
        case LabelMode::Octal:
            return Formatted("%o", code);
        case LabelMode::Width: {
            const HeldChar ch(font, code);
            return ch ? std::to_string(ch->width) : kNoLabel;
        }
        case LabelMode::Char:
            // A label of this mode is a single byte, so a code of 256 or more has none and shows
            // "--" instead of a wrapped character.
            return code < kCharModeCodes ? std::string(1, static_cast<char>(code)) : kNoLabel;
        case LabelMode::Unicode: {
            const HeldChar ch(font, code);
            return ch ? Formatted("%04x", ch->unicode) : kNoLabel;
        }
    }
    // Reached only with a value outside the enumeration, since each named mode returns above.
    return {};
}

// With the full title preference off, the path is never fetched. With it on, a path of 40
// characters keeps its first 3 and last 25. If the joining word cannot be loaded, a single space
// separates name and path.
std::string MakeFontWindowTitle(FontHandle font) {
    std::string title = GetFontString(font, FontStringId::FullName).text;
    if (Prefs().fullTitle == 0) return title;
    std::string path = GetFontString(font, FontStringId::Path).text;
    if (path.size() >= kLongTitlePath)
        path = path.substr(0, kTitlePathHead) + kTitleEllipsis +
               path.substr(path.size() - kTitlePathTail);
    return title + GetIndexedString(StringListId::TitleWords, kFromItem).value_or(" ") + path;
}

// --- Life -------------------------------------------------------------------------------------

FontWindow::FontWindow(FontHandle font) : DocWindow(DocWindowKind::Font, font.raw()) {}

FontWindow::~FontWindow() {
    // destroyWindow() normally has unregistered the window already. The test covers an object that
    // goes without passing through there and avoids unregistering twice.
    if (IsDocWindowRegistered(*this)) UnregisterDocWindow(*this);
}

FontWindow* FontWindow::Of(FontHandle font) {
    // The lookup yields a general document window, so the cast also turns a window of another
    // class into null.
    return dynamic_cast<FontWindow*>(FontWindowOf(font.raw()));
}

// The roster takes the window before create() runs, so a half-made window can be taken down by
// destroyWindow() like a finished one. The exception is then passed on to the caller.
FontWindow* FontWindow::Open(FontHandle font) {
    struct ArrowAfter {
        // The destructor restores the arrow on each way out: success, the early null return and an
        // exception.
        ~ArrowAfter() { SetAppCursor(CursorShape::Arrow); }
    } arrow;
    SetAppCursor(CursorShape::Wait);
    if (App().frame == nullptr) return nullptr;
    // This must come before create(), which calls Failure when the font's last window kind is not
    // Font.
    font->lastWindowKind = static_cast<uint8_t>(DocWindowKind::Font);
    std::unique_ptr<FontWindow> window(new FontWindow(font));
    FontWindow& made = Windows().add(std::move(window));
    try {
        made.create();
    } catch (...) {
        made.destroyWindow();
        throw;
    }
    return &made;
}

// The order matters: measure() supplies the cell and header sizes for the first window size, the
// client area actually obtained then fixes columns and rows, and only after that can the children
// be placed. The scroll range needs both the finished view and the scroll bar.
void FontWindow::create() {
    if (fontHandle()->lastWindowKind != static_cast<uint8_t>(DocWindowKind::Font))
        Failure(Message::UndefinedError);
    measure();
    DocumentWindowStyle style;
    style.width = kStartColumns * metrics_.cellWidth + kScrollBarWidth;
    style.height = headerHeight_ + 1 + kStartRows * metrics_.cellHeight;
    style.icon = LoadPicture(PictureId::FontWindowIcon);
    window_ = App().frame->createDocumentWindow(*this, MakeFontWindowTitle(fontHandle()), style);
    window_->acceptDrops(true);
    RegisterDocWindow(*this);

    const Rect client = window_->clientRect();
    // The window may not have received the size it asked for, so the grid is derived from the real
    // client area and held within the column and row limits.
    view_.slotCount = fontHandle()->slotCount;
    view_.columns =
        std::clamp((client.right - kScrollBarWidth) / metrics_.cellWidth, kMinColumns, kMaxColumns);
    view_.rows =
        std::clamp((client.bottom - headerHeight_ - 1) / metrics_.cellHeight, kMinRows, kMaxRows);
    gridWidth_ = view_.columns * metrics_.cellWidth;
    gridHeight_ = view_.rows * metrics_.cellHeight;
    // Integer division drops to the start of the row: with 16 columns, 65 / 16 * 16 = 64, so the
    // top row begins at 64 and code 65 stands in its second cell.
    view_.firstCode = kFirstShownCode / view_.columns * view_.columns;

    const FontHandle font = fontHandle();
    // A font that names no mode of its own (an imported one) takes the last mode chosen.
    if (font->labelMode < 1 || font->labelMode > kLabelModeCount)
        font->labelMode =
            static_cast<uint8_t>(std::clamp(Prefs().fontWndButton, 1, kLabelModeCount));
    SetAllSelected(font, false);
    SetCodeSelected(font, true, kFirstShownCode);
    // Just one code is selected, so both ends of the font's selection range are that code.
    font->selFirst = kFirstShownCode;
    font->selLast = kFirstShownCode;

    layoutChildren();
    createLabelButtons();
    checkLabelButton();
    scrollBar_->setRange(0, ScrollMaximumOf(view_));
    setScrollPosition();
    // Until now dispatchEvent() has dropped the events raised while children were being added,
    // when pointers such as grid_ could still be null. From here on they are handled.
    ready_ = true;
    snapWindowToCells();
    invalidateGrid();
    grid_->setFocus();
}

// Must run before any layout, because cell and header sizes are divisors and offsets in nearly all
// later arithmetic. Without a renderer both text heights count as 0, and the label strip is 2
// pixels high.
void FontWindow::measure() {
    TextRenderer* renderer = Renderer();
    const auto face = LoadAppString(AppStringId::LabelFace);
    labelFont_ = {.family = std::string(face.value_or("")), .pixelHeight = Ui().labelFontHeight};
    const int32_t labelText = renderer ? renderer->measure(labelFont_, "0").height() : 0;
    const int32_t systemText = renderer ? renderer->measure(TextFont{}, "Key").height() : 0;
    metrics_.labelHeight = labelText + 2;
    metrics_.cellWidth = Ui().gridCellWidth;
    // A square picture area under the label strip.
    metrics_.cellHeight = metrics_.labelHeight + metrics_.cellWidth;
    headerHeight_ = systemText + kButtonTextPadding + 2 * kHeaderMargin;
}

// The header pane is one pixel taller than headerHeight_, and the grid and scroll bar start right
// below it. The window's size sums add the same extra pixel and must stay in step with this.
void FontWindow::layoutChildren() {
    const int32_t top = headerHeight_ + 1;
    header_ = &window_->addPane(kFontHeaderId, {0, 0, gridWidth_ + kScrollBarWidth, top});
    header_->surface().fill(header_->surface().rawFor(kWhite));
    header_->invalidateAll();
    scrollBar_ =
        &window_->addScrollBar(kFontScrollBarId, Orientation::Vertical,
                               {gridWidth_, top, gridWidth_ + kScrollBarWidth, top + gridHeight_});
    grid_ = &window_->addPane(kFontGridId, {0, top, gridWidth_, top + gridHeight_});
    grid_->setCursor(CursorShape::Arrow);
}

// A button's child id is its label mode, 1 to 7, and its place in buttons_ is one less.
// dispatchEvent() relies on this when it casts the id of a clicked button straight to a LabelMode.
void FontWindow::createLabelButtons() {
    TextRenderer* renderer = Renderer();
    int32_t x = kHeaderMargin;
    const int32_t height = headerHeight_ - 2 * kHeaderMargin;
    for (int mode = 1; mode <= kLabelModeCount; ++mode) {
        const std::string text = LabelText(mode);
        const int32_t textWidth = renderer ? renderer->measure(TextFont{}, text).width : 0;
        const int32_t width = textWidth + Ui().buttonTextMargin;
        buttons_[mode - 1] =
            &window_->addButton(mode, text, {x, kHeaderMargin, x + width, kHeaderMargin + height},
                                /*checkable=*/true);
        x += width + Ui().buttonGap;
    }
}

// Checks the button of the font's stored mode and unchecks the others. The pointers are null
// before the buttons are made and after destroyWindow(), so both states are passed over.
void FontWindow::checkLabelButton() {
    for (int mode = 1; mode <= kLabelModeCount; ++mode)
        if (buttons_[mode - 1]) buttons_[mode - 1]->setChecked(mode == fontHandle()->labelMode);
}

// A stored value outside 1 to 7 reads as Key, so drawing has a valid mode whatever the font record
// holds.
LabelMode FontWindow::labelMode() const {
    const uint8_t mode = fontHandle()->labelMode;
    return mode >= 1 && mode <= kLabelModeCount ? static_cast<LabelMode>(mode) : LabelMode::Key;
}

// The preference is written as well because create() gives that mode to the next font that has
// none of its own. Focus goes back to the grid, as a click on a label button may have taken it and
// the keys are handled there.
void FontWindow::setLabelMode(LabelMode mode) {
    fontHandle()->labelMode = static_cast<uint8_t>(mode);
    Prefs().fontWndButton = static_cast<int32_t>(mode);
    checkLabelButton();
    invalidateGrid();
    if (grid_) grid_->setFocus();
}

// ready_ is cleared first so that events arriving during the teardown are dropped. The child
// pointers are then set to null, which turns later calls such as invalidateGrid() or mouseUp()
// into harmless no-ops until the object is destroyed.
void FontWindow::destroyWindow() {
    ready_ = false;
    if (IsDocWindowRegistered(*this)) UnregisterDocWindow(*this);
    grid_ = nullptr;
    header_ = nullptr;
    scrollBar_ = nullptr;
    buttons_.fill(nullptr);
    // The object may be deep in one of its own events: it goes once they have returned.
    Windows().retire(*this, App().desktop);
}

void FontWindow::activate() {
    if (window_) window_->activate();
}

std::string FontWindow::title() const { return window_ ? window_->title() : std::string(); }

const Surface* FontWindow::gridSurface() const { return grid_ ? &grid_->surface() : nullptr; }

// --- Sizing -----------------------------------------------------------------------------------

void FontWindow::resized() {
    // resizing_ is set while snapWindowToCells() changes the client size. Without this test, a
    // Resized raised by that change would start the whole layout again from inside itself.
    if (!ready_ || resizing_ || window_->isMinimized()) return;
    const Rect client = window_->clientRect();
    gridWidth_ = std::max<int32_t>(0, client.right - kScrollBarWidth);
    gridHeight_ = std::max<int32_t>(0, client.bottom - headerHeight_ - 1);
    // With cells 30 pixels wide, a width of 484 gives 16 columns. A window that is not maximised
    // then shrinks its grid to 480, while a maximised one keeps the 484. The minimum counts can
    // also make the grid larger than the client area, and the snap then enlarges the window.
    view_.columns = std::max(kMinColumns, gridWidth_ / metrics_.cellWidth);
    view_.rows = std::max(kMinRows, gridHeight_ / metrics_.cellHeight);
    if (window_->isMaximized()) {
        // A partly shown last row counts as a row.
        if (gridHeight_ % metrics_.cellHeight != 0) ++view_.rows;
    } else {
        gridWidth_ = view_.columns * metrics_.cellWidth;
        gridHeight_ = view_.rows * metrics_.cellHeight;
    }
    // Keeps the first selected code in view after the cell counts change. With 16 columns and 64
    // cells to a page, code 70 lies on page 1, so the grid starts at 64. Code 40 is on page 0, so
    // its own row is used and the grid starts at 32.
    const auto selected = static_cast<int32_t>(fontHandle()->selFirst);
    const int32_t page = view_.cellsPerPage();
    const int32_t first =
        selected / page != 0 ? selected / page * page : selected / view_.columns * view_.columns;
    view_.firstCode = LimitFirstCode(view_, first);
    const int32_t top = headerHeight_ + 1;
    window_->moveChild(kFontScrollBarId,
                       {gridWidth_, top, gridWidth_ + kScrollBarWidth, top + gridHeight_});
    window_->moveChild(kFontGridId, {0, top, gridWidth_, top + gridHeight_});
    window_->moveChild(kFontHeaderId, {0, 0, gridWidth_ + kScrollBarWidth, top});
    header_->surface().fill(header_->surface().rawFor(kWhite));
    header_->invalidateAll();
    scrollBar_->setRange(0, ScrollMaximumOf(view_));
    setScrollPosition();
    snapWindowToCells();
    invalidateGrid();
}

// Trims the window to whole cells. A maximised window keeps the size the workspace gave it and may
// show part of a row.
void FontWindow::snapWindowToCells() {
    if (window_->isMaximized()) return;
    resizing_ = true;
    window_->setClientSize(gridWidth_ + kScrollBarWidth, gridHeight_ + headerHeight_ + 1);
    resizing_ = false;
}

// --- Drawing ----------------------------------------------------------------------------------

void FontWindow::invalidateCell(uint16_t code) {
    if (!grid_) return;
    // A code without a cell in the current view has no rectangle, so nothing is drawn for it.
    if (const std::optional<Rect> cell = WholeCellRect(view_, metrics_, code)) paintGrid(*cell);
}

void FontWindow::invalidateGrid() {
    if (grid_) paintGrid(grid_->surface().bounds());
}

void FontWindow::updateGrid() {
    if (grid_) grid_->update();
}

// Draws into the pane's surface at once and then marks the area for display. The drawing code runs
// over the whole grid, and the clip confines the result to the area, so callers may pass one cell,
// an uncovered strip or the full bounds. The white fill comes first because labels and pictures
// are laid over it, and inversions must start from fresh pixels.
void FontWindow::paintGrid(const Rect& area) {
    Surface& surface = grid_->surface();
    DeviceContext dc(surface);
    dc.setClip(area);
    dc.fillRect(surface.bounds(), Brush::solid(kWhite));
    dc.setTextRenderer(Renderer());
    dc.setTextFont(labelFont_);
    dc.setPen(Pen::solid(kBlack));
    for (int32_t x = 0; x < surface.width(); x += metrics_.cellWidth) {
        dc.moveTo({x, 0});
        dc.lineTo({x, surface.height()});
    }
    for (int32_t y = 0; y <= surface.height(); y += metrics_.cellHeight) {
        dc.moveTo({0, y});
        dc.lineTo({surface.width(), y});
        dc.moveTo({0, y + metrics_.labelHeight});
        dc.lineTo({surface.width(), y + metrics_.labelHeight});
    }
    drawLabels(dc);
    drawPictures(dc);
    grid_->invalidate(area);
}

void FontWindow::drawLabels(DeviceContext& dc) {
    const FontHandle font = fontHandle();
    const LabelMode mode = labelMode();
    const int32_t columns = dc.surface().width() / metrics_.cellWidth;
    // Rounds up so that a cut-off last row gets its labels too: a height of 250 with cells of 60
    // gives 309 / 60 = 5 rows.
    const int32_t rows = (dc.surface().height() + metrics_.cellHeight - 1) / metrics_.cellHeight;
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < std::min(columns, view_.columns); ++column) {
            const int32_t code = view_.firstCode + row * view_.columns + column;
            // Codes only grow along the loops, so the first one past the font's slots ends the
            // whole job. The cells after it keep their grid lines and stay blank.
            if (code >= font->slotCount) return;
            const int32_t left = column * metrics_.cellWidth;
            const int32_t top = row * metrics_.cellHeight;
            const Rect strip{left + 1, top + 1, left + metrics_.cellWidth,
                             top + metrics_.labelHeight};
            const std::string label = CellLabel(font, static_cast<uint16_t>(code), mode);
            const TextExtent extent = dc.measureText(label);
            dc.drawText({left + metrics_.cellWidth / 2 - extent.width / 2, top + 1}, label);
            // A slot without a character shows its label only. An existing character also gets a
            // frame round the strip, and a modified one has the strip inverted.
            if (!CharExists(font, static_cast<uint16_t>(code))) continue;
            // Without a brush the rectangle is only an outline; a filled one would cover the label
            // just drawn.
            dc.setBrush(Brush::none());
            dc.rectangle(strip);
            if (IsCharModified(font, static_cast<uint16_t>(code))) dc.invertRect(strip);
        }
    }
}

void FontWindow::drawPictures(DeviceContext& dc) {
    const FontHandle font = fontHandle();
    const int32_t first = std::max(0, view_.firstCode);
    // The range is inclusive and reaches one row beyond the page, so that a partly visible row has
    // its pictures in the strike. It stops at the font's last slot, and an empty range returns
    // before a strike is asked for.
    const int32_t last = std::min(view_.firstCode + view_.cellsPerPage() + view_.columns,
                                  int32_t{font->slotCount} - 1);
    if (last < first) return;
    MemHandle strike;
    // The strike maker is a hook that may be unset. The strike then stays null and the loop still
    // marks the selected cells.
    if (ScreenStrikes().screenStrike) {
        strike = ScreenStrikes().screenStrike(font, static_cast<uint16_t>(first),
                                              static_cast<uint16_t>(last));
    }
    for (int32_t code = first; code <= last; ++code) {
        const std::optional<Rect> cell = CellPictureRect(view_, metrics_, code);
        if (!cell) continue;
        if (strike && StrikeHasCode(strike, code)) {
            const StrikeRect image = StrikeCharRect(strike, code);
            if (image.left >= 0 && image.right > image.left && image.bottom > image.top) {
                // The strike's image is locked only while its bits are copied.
                const HandleLock lock(strike);
                if (std::optional<Surface> bits = StrikeSurface(strike)) {
                    const PicturePlacement place =
                        PlacePicture(*cell, image.right - image.left, image.bottom - image.top);
                    // PlacePicture works from the image's width and height alone, so its source
                    // rectangle is shifted to where this character lies within the strike's shared
                    // bitmap.
                    const Rect from{image.left + place.from.left, image.top + place.from.top,
                                    image.left + place.from.right, image.top + place.from.bottom};
                    dc.blit(place.to, *bits, from, BlitOp::NotSourceCopy);
                }
            }
        }
        // The inversion comes after the picture is copied, so it affects picture and background
        // alike. It stands outside the strike test, so a selected slot with no picture is still
        // shown as selected.
        if (TestSlotFlag(font, static_cast<uint16_t>(code), SlotFlag::Selected))
            dc.invertRect(*cell);
    }
}

// --- Scrolling --------------------------------------------------------------------------------

void FontWindow::setScrollPosition() {
    if (scrollBar_) scrollBar_->setPosition(ScrollPositionOf(view_));
}

// Moves the view to a new first code, limited to what the view allows. A request that changes
// nothing returns before any drawing. The view is updated before painting, since labels and
// pictures are worked out from firstCode.
void FontWindow::scrollTo(int32_t first, bool movePixels) {
    first = LimitFirstCode(view_, first);
    if (first == view_.firstCode) return;
    const int32_t rowsMoved = (first - view_.firstCode) / view_.columns;
    view_.firstCode = first;
    setScrollPosition();
    Surface& surface = grid_->surface();
    // Going from first code 64 to 80 with 16 columns moves one row, so the pixels go up by one
    // cell height and the strip at the bottom is redrawn. A move as tall as the surface leaves
    // nothing to reuse, and the whole grid is painted.
    const int32_t dy = -rowsMoved * metrics_.cellHeight;
    if (movePixels && std::abs(dy) < surface.height()) {
        grid_->scroll(0, dy, surface.bounds());
        // Only the strip that the move uncovered is drawn afresh.
        const Rect uncovered =
            dy < 0 ? Rect{0, surface.height() + dy, surface.width(), surface.height()}
                   : Rect{0, 0, surface.width(), dy};
        paintGrid(uncovered);
    } else {
        invalidateGrid();
    }
}

void FontWindow::scrollBarMoved(const Scrolled& scrolled) {
    if (g_activationGuard) return;
    switch (scrolled.action) {
        case ScrollAction::LineUp:
            scrollTo(view_.firstCode - view_.columns, true);
            break;
        case ScrollAction::LineDown:
            scrollTo(view_.firstCode + view_.columns, true);
            break;
        case ScrollAction::PageUp:
            scrollTo(view_.firstCode - view_.cellsPerPage(), false);
            break;
        case ScrollAction::PageDown:
            scrollTo(view_.firstCode + view_.cellsPerPage(), false);
            break;
        case ScrollAction::ThumbTrack:
            // The bar counts in rows, the view in codes: position 3 with 16 columns makes 48 the
            // first code.
            scrollTo(scrolled.position * view_.columns, true);
            break;
        default:
            break;
    }
    // The bar does not move by itself; it shows where the grid is.
    setScrollPosition();
}

void FontWindow::scrollOneRow(bool forward) {
    scrollTo(view_.firstCode + (forward ? view_.columns : -view_.columns), true);
}

// --- Keyboard ---------------------------------------------------------------------------------

void FontWindow::selectOnly(int32_t target) {
    const FontHandle font = fontHandle();
    target = std::clamp(target, 0, int32_t{font->slotCount} - 1);
    SetAllSelected(font, false);
    if (target < view_.firstCode || target >= view_.firstCode + view_.cellsPerPage()) {
        // A target outside the page has its row put at the top, as far as the limit allows: with
        // 16 columns, code 200 asks for a first code of 192.
        view_.firstCode = LimitFirstCode(view_, target / view_.columns * view_.columns);
        setScrollPosition();
        invalidateGrid();
    }
    SetCodeSelected(font, true, static_cast<uint16_t>(target));
    UpdateSelectionRange(font);
}

void FontWindow::keyDown(const KeyDown& key) {
    const FontHandle font = fontHandle();
    // Movement starts from the first selected code, or from 0 when nothing is selected. After a
    // multiple selection the keys therefore go on from its lowest code.
    const int32_t s = HasSelection(font) ? font->selFirst : 0;
    const int32_t page = view_.cellsPerPage();
    const int32_t c = view_.columns;
    // Ctrl or Shift widens Home and End from the row to the whole font. From code 70 with 16
    // columns, plain Home goes to 64 and plain End to 79.
    const bool toEnd = key.modifiers.ctrl || key.modifiers.shift;
    int32_t target = 0;
    switch (key.key) {
        case Key::Enter: {
            SelectionWalk walk(font);
            for (uint16_t code = 0; walk.next(code);) {
                if (PollKeyboardForCancel()) continue;
                if (OtherWindows().outline) OtherWindows().outline(font, code);
            }
            return;
        }
        case Key::PageUp:
            // The result may be negative, for instance 20 - 64 = -44; selectOnly() turns that into
            // code 0.
            target = s - page;
            break;
        case Key::PageDown:
            target = s + page;
            break;
        case Key::End:
            target = toEnd ? font->slotCount - 1 : s / c * c + c - 1;
            break;
        case Key::Home:
            target = toEnd ? 0 : s / c * c;
            break;
        case Key::Left:
            target = s - 1;
            break;
        case Key::Up:
            target = s - c;
            break;
        case Key::Right:
            target = s + 1;
            break;
        case Key::Down:
            target = s + c;
            break;
        default:
            return;
    }
    selectOnly(target);
}

void FontWindow::charTyped(const CharTyped& typed) {
    if (typed.character < kFirstTypedCode) return;
    // A character beyond the font's slots selects the last slot: typing code 233 in a font of 128
    // slots selects 127.
    selectOnly(std::min<int32_t>(typed.character, fontHandle()->slotCount - 1));
}

// --- Mouse ------------------------------------------------------------------------------------

int32_t FontWindow::codeUnder(Point at) const {
    // The captured mouse can be outside the grid or over blank cells past the last slot, so the
    // result is held to codes the font has.
    return std::clamp(CodeAtGridPoint(view_, metrics_, at), 0,
                      int32_t{fontHandle()->slotCount} - 1);
}

// Starts a selection drag at the cell hit. A double click returns before its button is recorded,
// so moves that follow it do not start a drag.
void FontWindow::mouseDown(const MouseDown& down) {
    if (g_activationGuard) return;
    if (down.doubleClick) {
        if (!closing_ && HasSelection(fontHandle()))
            if (OtherWindows().outline)
                OtherWindows().outline(fontHandle(), fontHandle()->selFirst);
        return;
    }
    // Only the first button pressed captures the mouse and sets the anchor. Further buttons are
    // just recorded, and mouseUp() ends the drag once none is left.
    const bool held = mouseButtons_.any();
    if (!held) grid_->captureMouse();
    mouseButtons_.bits |= static_cast<uint8_t>(down.button);
    if (held) return;
    const FontHandle font = fontHandle();
    const int32_t code = codeUnder(down.at);
    previousCode_ = currentCode_ = anchorCode_ = code;
    dragSelects_ = true;
    dragRestores_ = down.modifiers.ctrl || down.modifiers.shift;
    if (dragRestores_) {
        // With Ctrl or Shift, the first cell is toggled and decides the whole drag: starting on a
        // selected cell deselects, starting on an unselected one selects.
        dragSelects_ = !TestSlotFlag(font, static_cast<uint16_t>(code), SlotFlag::Selected);
        SetCodeSelected(font, dragSelects_, static_cast<uint16_t>(code));
        // Notes each slot's selection, the toggled first cell included, so that cells the drag
        // reaches and then leaves again can get back their earlier state.
        for (uint16_t c = 0; c < font->slotCount; ++c)
            SetSlotFlag(font, c, TestSlotFlag(font, c, SlotFlag::Selected), SlotFlag::DragState);
    } else {
        // A plain press drops the old selection, so there is nothing to note; cells the drag
        // leaves again are simply deselected.
        SetAllSelected(font, false);
        SetCodeSelected(font, true, static_cast<uint16_t>(code));
    }
    UpdateSelectionRange(font);
}

void FontWindow::mouseUp(const MouseUp& up) {
    mouseButtons_.bits &= static_cast<uint8_t>(~static_cast<uint8_t>(up.button));
    // Once the capture is lost, the grid cannot count on seeing the remaining button releases, so
    // the buttons are dropped together. Otherwise later moves would go on selecting.
    if (up.captureLost) mouseButtons_ = {};
    if (!mouseButtons_.any() && grid_ && grid_->hasMouseCapture()) grid_->releaseMouse();
}

// Undoes the drag for one cell. With restore set, it returns to the state saved by mouseDown();
// without it, the cell is deselected.
void FontWindow::restoreOrDeselect(int32_t code, bool restore) {
    const FontHandle font = fontHandle();
    const auto c = static_cast<uint16_t>(code);
    SetCodeSelected(font, restore && TestSlotFlag(font, c, SlotFlag::DragState), c);
}

// Applies mode to the codes after from, up to and including current; from itself is already dealt
// with. When current lies below the page, the grid scrolls by one row and currentCode_ is
// replaced, so the caller must read that member again afterwards.
void FontWindow::extendForward(int32_t from, int32_t current, bool mode) {
    const FontHandle font = fontHandle();
    const int32_t lastVisible = view_.firstCode + view_.cellsPerPage() - 1;
    const int32_t upTo = std::min(current, lastVisible);
    for (int32_t code = from + 1; code <= upTo; ++code)
        SetCodeSelected(font, mode, static_cast<uint16_t>(code));
    if (current <= lastVisible) return;
    scrollOneRow(true);
    currentCode_ = std::min(view_.firstCode + view_.cellsPerPage(), int32_t{font->slotCount} - 1);
    for (int32_t code = upTo + 1; code <= currentCode_; ++code)
        SetCodeSelected(font, mode, static_cast<uint16_t>(code));
}

// Mirror of extendForward(). With 16 columns, first code 64, from 70 and current 60, codes 69 to
// 64 are set, the grid scrolls so that 48 comes first, and then 63 to 48 are set. currentCode_
// ends as 48, not 60.
void FontWindow::extendBackward(int32_t from, int32_t current, bool mode) {
    const FontHandle font = fontHandle();
    const int32_t downTo = std::max(current, view_.firstCode);
    for (int32_t code = from - 1; code >= downTo; --code)
        SetCodeSelected(font, mode, static_cast<uint16_t>(code));
    if (current >= view_.firstCode) return;
    scrollOneRow(false);
    currentCode_ = view_.firstCode;
    for (int32_t code = downTo - 1; code >= currentCode_; --code)
        SetCodeSelected(font, mode, static_cast<uint16_t>(code));
}

// Updates only the cells between the previous and the current code, judged by their side of the
// anchor. Moving away from the anchor extends the drag, moving back towards it undoes cells, and
// crossing it does first the one and then the other.
void FontWindow::mouseMove(const MouseMove& move) {
    if (!mouseButtons_.any()) return;
    // The three codes are copied to locals because the extend methods may change currentCode_
    // while the rest of this step still needs the code under the mouse.
    currentCode_ = codeUnder(move.at);
    const int32_t c = currentCode_;
    const int32_t p = previousCode_;
    const int32_t a = anchorCode_;
    if (c == p) return;
    if (a < p) {
        if (p < c) {
            extendForward(p, c, dragSelects_);
        } else {
            // With anchor 10 and previous 15, moving to 12 undoes 15, 14 and 13. Moving to 8
            // undoes 15 down to 11 and then extends over 9 and 8, leaving the anchor cell as it
            // was.
            const int32_t b = std::max(c, a);
            for (int32_t code = p; code > b; --code) restoreOrDeselect(code, dragRestores_);
            if (c < a) extendBackward(b, c, dragSelects_);
        }
    } else if (p < a) {
        if (p < c) {
            // The same on the other side: with anchor 10 and previous 5, moving to 12 undoes 5 to
            // 9 and then extends over 11 and 12.
            const int32_t b = std::min(c, a);
            for (int32_t code = p; code < b; ++code) restoreOrDeselect(code, dragRestores_);
            if (c > a) extendForward(b, c, dragSelects_);
        } else {
            extendBackward(p, c, dragSelects_);
        }
    } else if (c > a) {
        extendForward(a, c, dragSelects_);
    } else {
        extendBackward(a, c, dragSelects_);
    }
    // Takes the member and not the local copy: after a scroll it names the last code really set,
    // from which the next move has to go on.
    previousCode_ = currentCode_;
    UpdateSelectionRange(fontHandle());
}

// --- Events -----------------------------------------------------------------------------------

void FontWindow::handleEvent(ChildId from, const WindowEvent& event) {
    // Help mode sees each event first, and one it takes does not reach the grid, the buttons or
    // the scroll bar.
    if (HelpModeFilter(event)) return;
    RunUnderFailureFrame([&] { dispatchEvent(from, event); },
                         [&](const FailureError& failure) {
                             // The window stays: a failure is reported and the grid goes on.
                             mouseButtons_ = {};
                             // The drag ends with the failure. With no button recorded as held,
                             // later moves change nothing, and giving up the capture lets other
                             // windows receive the mouse again.
                             if (grid_ && grid_->hasMouseCapture()) grid_->releaseMouse();
                             ShowFailure(failure, Caption::SystemError);
                         });
}

void FontWindow::dispatchEvent(ChildId from, const WindowEvent& event) {
    // Covers both ends of the window's life: creation before the layout is complete, and the time
    // between destroyWindow() and the object's destruction.
    if (!ready_) return;
    if (from == kFontGridId) {
        // The workspace may size the grid after the window's own Resized has been handled (it
        // does so when it maximises a window), and a grown surface is white where it grew.
        if (std::holds_alternative<Resized>(event)) invalidateGrid();
        if (const auto* key = std::get_if<KeyDown>(&event)) keyDown(*key);
        if (const auto* typed = std::get_if<CharTyped>(&event)) charTyped(*typed);
        if (const auto* down = std::get_if<MouseDown>(&event)) mouseDown(*down);
        if (const auto* up = std::get_if<MouseUp>(&event)) mouseUp(*up);
        if (const auto* move = std::get_if<MouseMove>(&event)) mouseMove(*move);
        return;
    }
    if (from == kFontScrollBarId) {
        if (const auto* scrolled = std::get_if<Scrolled>(&event)) scrollBarMoved(*scrolled);
        return;
    }
    if (from >= 1 && from <= kLabelModeCount) {
        if (std::holds_alternative<ButtonClicked>(event)) {
            if (g_activationGuard) {
                // The click may already have changed the button's own check mark, so the marks are
                // set back to the mode that is still in force.
                checkLabelButton();
                return;
            }
            setLabelMode(static_cast<LabelMode>(from));
        }
        return;
    }
    if (from != kWindowItself) return;
    if (std::holds_alternative<Resized>(event)) resized();
    if (const auto* activated = std::get_if<Activated>(&event); activated && activated->active) {
        g_activationGuard = true;
        // The zero-delay timer clears the guard from the event loop, after the present event has
        // returned, so a click handled along with the activation still finds it set.
        if (App().desktop) App().desktop->startTimer(0, [] { g_activationGuard = false; });
    }
    // The grid pane handles the keys, so focus given to the window itself is passed on to it.
    if (const auto* focus = std::get_if<FocusChanged>(&event); focus && focus->focused && grid_)
        grid_->setFocus();
    if (const auto* dropped = std::get_if<FilesDropped>(&event))
        HandleDroppedFiles(this, dropped->paths, nullptr);
}

// --- Changes ----------------------------------------------------------------------------------

void FontWindow::charChanged(MemHandle character, const FontArea&, ChangeFlags flags) {
    const CharHandle ch(character);
    if (ch->font.raw() != font()) return;
    if (!flags.has(ChangeFlag::Outline) && !flags.has(ChangeFlag::AdvanceWidth)) return;
    const FontHandle font = fontHandle();
    // The font is marked modified before the cell tests, so a change to the guideline character or
    // to one without a slot here counts as well, though nothing is redrawn for it.
    font->flags.set(FontFlag::Modified);
    const uint16_t code = ch->code & kSlotCodeMask;
    if (ch->code == kGuidelineCode || code >= font->slotCount) return;
    // A slot already marked has been redrawn since its mark was last cleared, so repeated notices
    // for one character paint its cell once. RefreshCharCell() clears the mark when a new picture
    // is due.
    if (TestSlotFlag(font, code, SlotFlag::RedrawPending)) return;
    SetSlotFlag(font, code, true, SlotFlag::RedrawPending);
    invalidateCell(code);
}

void FontWindow::fontChanged(MemHandle changed, FontChangeReason reason) {
    // Kerning and hints appear neither in the title nor in the cells, so those changes cost no
    // redraw.
    if (changed != font() || reason == FontChangeReason::Kerning ||
        reason == FontChangeReason::Hints)
        return;
    if (window_) window_->setTitle(MakeFontWindowTitle(fontHandle()));
    invalidateGrid();
}

// Drops the font's references to a master font that is closing. A closing font that is not among
// the masters changes nothing here.
void FontWindow::fontClosing(MemHandle closing) {
    const FontHandle font = fontHandle();
    for (MemHandle& master : font->masters) {
        if (master != closing) continue;
        // The entry is emptied before the broadcast, so windows that respond to it no longer find
        // the closing font among the masters.
        font->masters[&master - font->masters] = {};
        BroadcastFontChanged(font.raw(), FontChangeReason::Font);
    }
}

// --- Pictures ---------------------------------------------------------------------------------

ScreenStrikeMachinery& ScreenStrikes() {
    // One shared set of hooks for the program. Callers test a hook before using it, as either may
    // be unset.
    static ScreenStrikeMachinery machinery;
    return machinery;
}

// Brings one character's cell up to date. Background characters and codes past the last slot have
// no cell here and are left alone, their stale mark included.
void RefreshCharCell(FontHandle font, CharHandle ch) {
    if ((ch->code & kBackgroundBit) != 0 || ch->code >= font->slotCount) return;
    // The picture has to be rendered before the window is told, because charChanged() paints the
    // cell straight away from the screen strike.
    if (ScreenStrikes().renderChar) ScreenStrikes().renderChar(font, ch);
    // If the mark were still set, charChanged() below would return without painting. It sets the
    // mark again itself as it paints.
    SetSlotFlag(font, ch->code, false, SlotFlag::RedrawPending);
    if (FontWindow* window = FontWindow::Of(font))
        window->charChanged(ch.raw(), kWholeCharArea,
                            ChangeFlag::Outline | ChangeFlag::AdvanceWidth);
    ch->flags.clear(CharFlag::ScreenImageStale);
}

// The cell is refreshed before the broadcast. If the notice comes back to the font window, it
// finds the slot marked as pending and does not paint the same cell a second time.
void ApplyCharChange(CharHandle ch, uint16_t flags) {
    MarkCharChanged(ch);
    const FontHandle font = ch->font;
    RefreshCharCell(font, ch);
    BroadcastCharChanged(font.raw(), ch.raw(), kWholeCharArea, ChangeFlags::FromBits(flags));
}

}  // namespace vm
