// The bitmap window's life, layout and drawing, and its reactions to announcements.
// The record headers and the drawing layer both name a FillRule; this header sees the records
// through the geometry's names, so it comes before either.
#include "fontdb/geometry/db_records.h"

#include "app/bitmapwin/bitmap_window.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/app_context.h"
#include "app/fontwin/font_window.h"
#include "app/fontwin/window_openers.h"
#include "app/startup.h"
#include "docwin/documents.h"
#include "docwin/dropped_files.h"
#include "docwin/help_mode_filter.h"
#include "docwin/window_roster.h"
#include "fontdb/character.h"
#include "fontdb/element.h"
#include "fontdb/font_names.h"
#include "fontdb/parts.h"
#include "fontdb/strike.h"
#include "fontdb/strike_list.h"
#include "foundation/app_cursor.h"
#include "foundation/failure.h"
#include "foundation/preferences.h"
#include "foundation/show_message.h"
#include "outlinewin/outline_drawing.h"
#include "platform/desktop.h"
#include "platform/draw/device_context.h"
#include "render/render_state.h"
#include "resources/pictures.h"
#include "resources/resources.h"

namespace vm {
namespace {

// The lock pane spans x 0 to 16 and the info pane starts where it ends, so placeChildren and
// resized must both lay the bottom strip out from this one value.
constexpr int32_t kLockWidth = 16;
constexpr int32_t kPaneGranule = 8;
/// The info line is at least this tall, and grows with its text when that needs 11 or more.
constexpr int32_t kMinInfoHeight = 16;
// A text line of 11 gives 11 + 5 = 16, equal to the minimum height, so the info line does not jump
// where the two rules meet; a line of 14 gives 19.
constexpr int32_t kTallTextLine = 11;
constexpr int32_t kInfoTextRoom = 5;
constexpr int32_t kStartPaneWidth = 256;
constexpr int32_t kStartPaneHeight = 256;
constexpr size_t kTitleNameLimit = 64;
/// The template is drawn without point markers.
constexpr int16_t kNoMarkers = 0;

// The values are item numbers handed to GetIndexedString, so they must stay in step with the
// TitleWords string list.
enum class TitleWord : int { From = 1, Offset = 2, Width = 3, Points = 4 };

std::string Word(TitleWord word, const char* fallback) {
    return GetIndexedString(StringListId::TitleWords, static_cast<int>(word)).value_or(fallback);
}

// The roster owns the windows: Open hands each new one over and destroyWindow retires it. Being a
// function-local static, it is built on first use.
WindowRoster<BitmapWindow>& Windows() {
    static WindowRoster<BitmapWindow> windows;
    return windows;
}

// One flag shared by every bitmap window. Activation sets it in dispatchEvent, and a zero-length
// timer clears it again.
bool g_activationGuard = false;

// Null while there is no desktop. create() then takes the text height as 0, which leaves the info
// line at its minimum.
TextRenderer* Renderer() { return App().desktop ? &App().desktop->textRenderer() : nullptr; }

// Rounds down where plain division would round towards zero: FloorDiv(-3, 2) is -((3 + 1) / 2) =
// -2, not -1. layOut needs this when the enlarged character is bigger than the pane and the margin
// goes negative. The divisor must be positive.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Describes the strike's image with its own width, height and row length. The result may be empty,
// so callers test it, and drawImage holds a lock on the strike while it uses the bits.
std::optional<Surface> StrikeSurface(MemHandle strike) {
    const StrikeBitmap bitmap = StrikeBitmapHeader(strike);
    return Surface::wrap(PixelFormat::Mono, bitmap.width, bitmap.height, bitmap.rowBytes,
                         StrikeImageBits(strike));
}

/// The first strike of the font that is not the screen strike.
StrikeNodeHandle FirstShownStrike(FontHandle font) {
    // Takes list order, not size order, so the result need not be the smallest size. An empty
    // handle means that no strike but the screen strike exists, and Open then refuses.
    for (MemHandle at = font->strikes; at; at = StrikeNodeHandle(at)->next)
        if (StrikeNodeHandle(at)->pixelSize != 0) return StrikeNodeHandle(at);
    return StrikeNodeHandle();
}

}  // namespace

// Rounds down, but never below one step of 8. A client area of 300 by 280 with 17 for the info
// strip gives 37 * 8 = 296 by 263 / 8 * 8 = 256. A client area shorter than the strip makes the
// difference negative, and the lower bound still yields a height of 8.
Rect FitBitmapPane(int32_t clientWidth, int32_t clientHeight, int32_t infoHeight) {
    const int32_t width = std::max(kPaneGranule, clientWidth / kPaneGranule * kPaneGranule);
    const int32_t height =
        std::max(kPaneGranule, (clientHeight - infoHeight) / kPaneGranule * kPaneGranule);
    return {0, 0, width, height};
}

// --- Life -------------------------------------------------------------------------------------

BitmapWindow::BitmapWindow(FontHandle font, uint16_t code)
    : DocWindow(DocWindowKind::Bitmap, font.raw()), code_(code) {}

// destroyWindow normally unregisters first, so the test keeps the window from being unregistered
// twice.
BitmapWindow::~BitmapWindow() {
    if (IsDocWindowRegistered(*this)) UnregisterDocWindow(*this);
}

std::vector<BitmapWindow*> BitmapWindow::All() { return Windows().all(); }

// The roster takes ownership before create() runs, so a failure halfway can go through the
// ordinary destroyWindow and then travel on to the caller. The returned pointer is not an owning
// one. The local ArrowAfter puts the arrow cursor back on every way out, the early return and the
// rethrow included.
BitmapWindow* BitmapWindow::Open(FontHandle font, uint16_t code) {
    struct ArrowAfter {
        ~ArrowAfter() { SetAppCursor(CursorShape::Arrow); }
    } arrow;
    if (App().frame == nullptr || !FirstShownStrike(font)) return nullptr;
    std::unique_ptr<BitmapWindow> window(new BitmapWindow(font, code));
    BitmapWindow& made = Windows().add(std::move(window));
    try {
        made.create();
    } catch (...) {
        made.destroyWindow();
        throw;
    }
    return &made;
}

// The order matters. The strike and code are needed by layOut, the pane size by layOut and
// placeChildren, and the window by setChar for its title. Until ready_ is set, events, resizes and
// announcements that reach the window are ignored, since the panes may not exist yet.
void BitmapWindow::create() {
    const FontHandle font = fontHandle();
    font->lastWindowKind = static_cast<uint8_t>(DocWindowKind::Bitmap);
    const StrikeNodeHandle node = FirstShownStrike(font);
    strikeSize_ = node->pixelSize;
    strike_ = node->strike;

    const auto face = LoadAppString(AppStringId::LabelFace);
    labelFont_ = {.family = std::string(face.value_or("")), .pixelHeight = Ui().labelFontHeight};
    TextRenderer* renderer = Renderer();
    // The height of a digit plus two pixels stands for the text line; redrawInfo centres the text
    // by it.
    lineHeight_ = (renderer ? renderer->measure(labelFont_, "0").height() : 0) + 2;
    infoHeight_ = lineHeight_ >= kTallTextLine ? lineHeight_ + kInfoTextRoom : kMinInfoHeight;

    DocumentWindowStyle style;
    style.width = kStartPaneWidth;
    // The extra pixel matches the bottom strip, which is infoHeight_ + 1 tall wherever it is
    // placed.
    style.height = kStartPaneHeight + infoHeight_ + 1;
    style.icon = LoadPicture(PictureId::BitmapWindowIcon);
    window_ = App().frame->createDocumentWindow(*this, "", style);
    window_->acceptDrops(true);
    RegisterDocWindow(*this);
    // The strike and code are in place before anything is laid out or drawn.
    StrikeEnsureChar(strike_, code_);
    fitPanes();
    layOut(true);
    placeChildren();
    // Set before widenForTitle, because that ends in resized(), which does nothing while the
    // window is not ready.
    ready_ = true;
    setChar(code_);
    widenForTitle();
    layOut(true);
    redrawPane();
    redrawLock();
    pane_->setFocus();
    // Setting the client size may bring a resize back to this window; the flag makes resized()
    // return at once instead of fitting the panes again.
    resizing_ = true;
    if (!window_->isMaximized())
        window_->setClientSize(paneRect_.right, paneRect_.bottom + infoHeight_ + 1);
    resizing_ = false;
}

// The lock and the info line share the strip below the pixel pane. With a 256 by 256 pane and an
// info height of 16, the lock covers x 0 to 16 and the info line x 16 to 256, both from y 256 to
// 273. The pane can be as narrow as 8, less than the lock, so the info line is kept at least one
// pixel wide. resized() moves the children to the same rectangles, so change both together.
void BitmapWindow::placeChildren() {
    const int32_t top = paneRect_.bottom;
    pane_ = &window_->addPane(kBitmapPaneId, paneRect_);
    lock_ = &window_->addPane(kBitmapLockId, {0, top, kLockWidth, top + infoHeight_ + 1});
    info_ = &window_->addPane(
        kBitmapInfoId,
        {kLockWidth, top, std::max(kLockWidth + 1, paneRect_.right), top + infoHeight_ + 1});
    pane_->setCursor(CursorShape::Pencil);
    lock_->setCursor(CursorShape::Arrow);
    info_->setCursor(CursorShape::Arrow);
}

// Leaves the strike trimmed and with fresh metrics, then gives back the character that setChar
// took. It can run twice, as when stepStrike fails and the window then closes: the handles are
// emptied here, so the second run finds nothing to trim or release.
void BitmapWindow::closeData() {
    if (strike_ && StrikeHasCode(strike_, code_)) {
        StrikeTrimChar(strike_, code_);
        StrikeRecalcMetrics(strike_);
    }
    for (UndoSlot& slot : ring_) slot.picture.reset();
    if (character_) {
        ReleaseChar(fontHandle(), CharHandle(character_));
        character_ = {};
    }
    strike_ = {};
}

// Clearing ready_ first makes later events and announcements fall through. A failure while letting
// the data go is swallowed so that the window still leaves the register and the roster.
void BitmapWindow::destroyWindow() {
    ready_ = false;
    // The window's data is let go once, however the window goes.
    RunUnderFailureFrame([&] { closeData(); }, [](const FailureError&) {});
    if (IsDocWindowRegistered(*this)) UnregisterDocWindow(*this);
    // The redraw methods test these pointers, so clearing them turns a late redraw into a no-op.
    pane_ = info_ = lock_ = nullptr;
    // The object may be deep in one of its own events: it goes once they have returned.
    Windows().retire(*this, App().desktop);
}

bool BitmapWindow::closeRequested() {
    destroyWindow();
    return true;
}

// With no desktop window there is nothing that could refuse, so the answer is true.
bool BitmapWindow::requestClose() { return window_ ? window_->close() : true; }

void BitmapWindow::activate() {
    if (window_) window_->activate();
}

std::string BitmapWindow::title() const { return window_ ? window_->title() : std::string(); }

const Surface* BitmapWindow::pixelSurface() const { return pane_ ? &pane_->surface() : nullptr; }

const Surface* BitmapWindow::infoSurface() const { return info_ ? &info_->surface() : nullptr; }

bool BitmapWindow::displays(BitmapDisplay what) const {
    return (display_ & static_cast<uint16_t>(what)) != 0;
}

// False while this window shows the strike, which tells the asker that it is in use.
bool BitmapWindow::strikeFree(MemHandle strike) { return strike != strike_; }

// --- Layout -----------------------------------------------------------------------------------

void BitmapWindow::fitPanes() {
    client_ = window_->clientRect();
    // The strip's real height is passed, one more than infoHeight_, so that pane and strip
    // together fill the client area.
    paneRect_ = FitBitmapPane(client_.right, client_.bottom, infoHeight_ + 1);
}

// Snaps the window to whole steps of 8. A client width of 260 gives a pane of 256, and the client
// is then set to 256 to close the gap.
void BitmapWindow::resized() {
    if (!ready_ || resizing_ || window_->isMinimized()) return;
    const Rect before = paneRect_;
    fitPanes();
    // Both tests are needed: the pane may be unchanged while the client has a few spare pixels
    // that still have to be taken back.
    if (before == paneRect_ && client_.right == paneRect_.right &&
        client_.bottom == paneRect_.bottom + infoHeight_ + 1)
        return;
    layOut(true);
    const int32_t top = paneRect_.bottom;
    window_->moveChild(kBitmapPaneId, paneRect_);
    window_->moveChild(kBitmapLockId, {0, top, kLockWidth, top + infoHeight_ + 1});
    window_->moveChild(kBitmapInfoId, {kLockWidth, top, std::max(kLockWidth + 1, paneRect_.right),
                                       top + infoHeight_ + 1});
    // A maximised window keeps its size, so spare pixels may remain at its right and bottom edges.
    if (!window_->isMaximized()) {
        resizing_ = true;
        window_->setClientSize(paneRect_.right, paneRect_.bottom + infoHeight_ + 1);
        resizing_ = false;
    }
    redrawPane();
    redrawInfo();
    redrawLock();
}

void BitmapWindow::widenForTitle() {
    // The desktop's first width may cut the title; the pane grows by whole steps to show it.
    const int32_t titled = window_->clientWidthForTitle();
    if (titled <= client_.right || window_->isMaximized()) return;
    // Rounded up here, unlike in FitBitmapPane: a title needing 301 pixels gives 308 / 8 * 8 =
    // 304, where rounding down would cut it again.
    const int32_t width = (titled + kPaneGranule - 1) / kPaneGranule * kPaneGranule;
    window_->setClientSize(width, client_.bottom);
    // Called directly so that the new layout is in place on return. If the size change has already
    // led to a resize, this call finds pane and client matching and returns early.
    resized();
}

void BitmapWindow::resizeClient(int32_t width, int32_t height) {
    if (!window_) return;
    window_->setClientSize(width, height);
    resized();
}

// Turns the strike's metrics into pane coordinates, with z pane pixels to a strike pixel (8 at
// zoom 3). With recentre false the box, baseline and origin stay put and just the image edges are
// worked out again, so that clear and undo do not make the character jump.
void BitmapWindow::layOut(bool recentre) {
    const int32_t z = 1 << zoom_;
    // The calls below read this code's entry and columns, so it must exist in the strike first.
    StrikeEnsureChar(strike_, code_);
    const StrikeRect strip = StrikeCharRect(strike_, code_);
    const int32_t ascent = StrikeHeaderWord(strike_, StrikeWord::Ascent);
    const int32_t height = ascent + StrikeHeaderWord(strike_, StrikeWord::Descent);
    const int32_t kernMax = StrikeHeaderWord(strike_, StrikeWord::KernMax);
    const int16_t entry = StrikeOwEntry(strike_, code_);
    const int32_t offset = OwEntryOffset(entry);
    const int32_t advance = OwEntryAdvance(entry);
    const int32_t width = StrikeCharImageWidth(strike_, code_);
    const int32_t paneWidth = paneRect_.right;
    const int32_t paneHeight = paneRect_.bottom;
    if (recentre) {
        // With a pane height of 256, z 8, ascent 9 and descent 3, the box starts at (256 - 96) / 2
        // - 1 = 79, ends at 175 and has its baseline at 79 + 72 = 151.
        layout_.boxTop = FloorDiv(paneHeight - height * z, 2) - 1;
        layout_.boxBottom = layout_.boxTop + height * z;
        layout_.baseline = layout_.boxTop + ascent * z;
        // A pane width of 256 and an advance of 7 put the origin at (256 - 56) / 2 = 100 and the
        // advance line at 155, the last column inside the width.
        layout_.originX = FloorDiv(paneWidth - advance * z, 2);
        layout_.advanceX = layout_.originX + advance * z - 1;
    }
    // The stored offset counts from KernMax, so the two are added to get the distance from the
    // origin. A stored 2 with a KernMax of -1 is one pixel right, which puts the image at 108 for
    // an origin of 100.
    layout_.imageLeft = layout_.originX + (offset + kernMax) * z;
    layout_.imageRight = layout_.imageLeft + width * z;
    layout_.stripLeft = strip.left;
    layout_.stripRight = strip.right;
}

// --- Drawing ----------------------------------------------------------------------------------

void BitmapWindow::redrawPane() {
    if (!pane_ || !strike_) return;
    // Whatever goes wrong while drawing is raised again as a drawing message, so callers must
    // still expect a failure.
    RunUnderFailureFrame(
        [&] {
            Surface& surface = pane_->surface();
            DeviceContext dc(surface);
            dc.fillRect(surface.bounds(), Brush::solid(kWhite));
            const int32_t z = 1 << zoom_;
            if (displays(BitmapDisplay::Bitmap)) {
                drawImage(dc);
                // The white grid goes over the image and takes the last column and row of each
                // enlarged pixel: with z 8 and an image at 108 the lines fall at 115, 123 and so
                // on. At zoom 0 a pixel is one pane pixel wide, and the grid would wipe the image
                // out.
                if (zoom_ != 0) {
                    dc.setPen(Pen::solid(kWhite));
                    for (int32_t x = layout_.imageLeft + z - 1; x <= layout_.imageRight; x += z) {
                        dc.moveTo({x, layout_.boxTop});
                        dc.lineTo({x, layout_.boxBottom});
                    }
                    for (int32_t y = layout_.boxTop + z - 1; y <= layout_.boxBottom; y += z) {
                        dc.moveTo({layout_.imageLeft, y});
                        dc.lineTo({layout_.imageRight, y});
                    }
                }
            }
            // Metric lines and template follow the image and its grid, so neither is painted over
            // by them.
            if (displays(BitmapDisplay::MetricLines)) {
                dc.setPen(Pen::dotted(kBlack));
                for (const int32_t y : {layout_.boxTop, layout_.baseline, layout_.boxBottom}) {
                    dc.moveTo({0, y});
                    dc.lineTo({surface.width(), y});
                }
                for (const int32_t x : {layout_.originX, layout_.advanceX}) {
                    dc.moveTo({x, 0});
                    dc.lineTo({x, surface.height()});
                }
            }
            if (displays(BitmapDisplay::Template) && zoom_ != 0) drawTemplate(dc);
            pane_->invalidateAll();
        },
        [](const FailureError&) { Failure(Message::CannotDrawCharacterBitmap); });
}

void BitmapWindow::drawImage(DeviceContext& dc) {
    const StrikeRect strip = StrikeCharRect(strike_, code_);
    // An empty image has no columns to stretch, and leaving here keeps an empty rectangle from the
    // blit.
    if (strip.right <= strip.left || strip.left < 0 || strip.bottom <= strip.top) return;
    const int32_t z = 1 << zoom_;
    // Taken before the image bits are fetched and held until after the blit, so that the surface's
    // bits stay where they are.
    const HandleLock lock(strike_);
    const std::optional<Surface> bits = StrikeSurface(strike_);
    if (!bits) return;
    const Rect to{layout_.imageLeft, layout_.boxTop,
                  layout_.imageLeft + (strip.right - strip.left) * z,
                  layout_.boxTop + (strip.bottom - strip.top) * z};
    // Set strike pixels darken the pane and clear ones leave it as it was, which on the freshly
    // whitened pane gives black on white.
    dc.stretchBlit(to, *bits, {strip.left, strip.top, strip.right, strip.bottom},
                   BlitOp::DestAndNotSource);
}

void BitmapWindow::drawTemplate(DeviceContext& dc) {
    // The character's elements (paths, parts through their matrices, images) drawn as the
    // outline window draws them, at the strike's size over its pixels.
    const FontHandle font = fontHandle();
    // The numerator is the strike size enlarged by the zoom: size 12 at zoom 3 is 96 pane pixels
    // to the em. An em of 0 is raised to 1 so that the fraction has a usable denominator.
    const ScaleFraction scale{static_cast<int16_t>(strikeSize_ << zoom_),
                              std::max<int16_t>(font->em, 1)};
    // The drawing layer works through a current context and origin shared with other windows.
    // Restore puts both back even when an element fails to draw; otherwise the shared context
    // would go on pointing at redrawPane's local one.
    DeviceContext* const previousDC = CurrentDrawDC();
    const IntPoint previousOrigin = DeviceOrigin();
    struct Restore {
        DeviceContext* dc;
        IntPoint origin;
        ~Restore() {
            SetCurrentDrawDC(dc);
            SetDeviceOrigin(origin);
        }
    } restore{previousDC, previousOrigin};
    dc.setPen(Pen::solid(kBlack));
    SetDrawScale(scale, font->ascent, font->descent, kNoMarkers);
    SetCurrentDrawDC(&dc);
    SetDeviceOrigin(
        {static_cast<int16_t>(layout_.originX), static_cast<int16_t>(layout_.baseline)});
    DrawCharElements(CharHandle(character_), false);
}

void BitmapWindow::redrawInfo() {
    if (!info_) return;
    Surface& surface = info_->surface();
    DeviceContext dc(surface);
    dc.fillRect(surface.bounds(), Brush::solid(kWhite));
    dc.setTextRenderer(Renderer());
    dc.setTextFont(labelFont_);
    const std::string text = infoText();
    const TextExtent extent = dc.measureText(text);
    dc.drawText({(surface.width() - extent.width) / 2, (surface.height() - lineHeight_) / 2}, text);
    dc.setPen(Pen::solid(kBlack));
    // One stroke up the left side and along the top, which parts the info line from the lock and
    // from the pixel pane.
    dc.moveTo({0, surface.height()});
    dc.lineTo({0, 0});
    dc.lineTo({surface.width(), 0});
    info_->invalidateAll();
}

void BitmapWindow::redrawLock() {
    if (!lock_) return;
    Surface& surface = lock_->surface();
    DeviceContext dc(surface);
    dc.fillRect(surface.bounds(), Brush::solid(kWhite));
    // A padlock: its body, and its shackle closed or swung open.
    const int32_t cx = surface.width() / 2;
    const int32_t cy = surface.height() / 2;
    dc.setPen(Pen::solid(kBlack));
    dc.setBrush(Brush::solid(kBlack));
    dc.rectangle({cx - 4, cy - 1, cx + 4, cy + 5});
    dc.setBrush(Brush::none());
    // Opening lifts the shackle by 3 without changing its right leg's length. Closed, that leg
    // runs from cy - 4 to the body at cy - 1; open, it runs from cy - 7 to cy - 4 and hangs clear
    // of the body.
    const int32_t lift = locked_ ? 0 : 3;
    dc.moveTo({cx - 3, cy - 1});
    dc.lineTo({cx - 3, cy - 4 - lift});
    dc.lineTo({cx + 2, cy - 4 - lift});
    dc.lineTo({cx + 2, locked_ ? cy - 1 : cy - 4});
    dc.moveTo({0, 0});
    dc.lineTo({surface.width() - 1, 0});
    dc.lineTo({surface.width() - 1, surface.height()});
    lock_->invalidateAll();
}

// Reads the strike afresh, so it shows the current values whenever redrawInfo runs. KernMax is
// added so that the offset counts from the origin, as realOffset() has it.
std::string BitmapWindow::infoText() const {
    if (!strike_) return {};
    const int16_t entry = StrikeOwEntry(strike_, code_);
    const int32_t offset = OwEntryOffset(entry) + StrikeHeaderWord(strike_, StrikeWord::KernMax);
    char text[96];
    // The strings from Word live until the end of this statement, so their c_str() pointers hold
    // for the call. Longer text is cut to the buffer.
    std::snprintf(text, sizeof text, "%s %d  %s %d", Word(TitleWord::Offset, "offset ").c_str(),
                  offset, Word(TitleWord::Width, "width ").c_str(), OwEntryAdvance(entry));
    return text;
}

void BitmapWindow::setTitle() {
    if (!window_) return;
    const FontHandle font = fontHandle();
    std::string name = GetFontString(font, FontStringId::FullName).text;
    if (name.size() > kTitleNameLimit) name.resize(kTitleNameLimit);
    // With the fallback words, code 65 named A at size 12 reads "A [65]  from Name  12 pt.", where
    // Name is the font's full name cut to 64 bytes.
    const std::string title = GetFontString(font, FontStringKind::GlyphName, code_).text + " [" +
                              std::to_string(code_) + "] " + Word(TitleWord::From, " from ") +
                              name + " " + " " + std::to_string(strikeSize_) +
                              Word(TitleWord::Points, " pt.");
    window_->setTitle(title);
}

// With z 8, an image left of 108 and a box top of 79, column 2 of row 0 gives 108 + 16 + 4 = 128
// and 79 + 4 = 83.
Point BitmapWindow::pixelCentre(int32_t column, int32_t row) const {
    const int32_t z = 1 << zoom_;
    return {layout_.imageLeft + column * z + z / 2, layout_.boxTop + row * z + z / 2};
}

// --- The character shown ----------------------------------------------------------------------

void BitmapWindow::setChar(uint16_t code) {
    // Neither lays out nor redraws the pixel pane: create() and switchChar do that after this
    // call.
    StrikeEnsureChar(strike_, code);
    tool_ = BitmapTool::Pencil;
    code_ = code;
    const FontHandle font = fontHandle();
    if (character_) {
        // The window holds one character at a time, so the old one is released before the next is
        // fetched. A code the font has no character for gets a new one.
        ReleaseChar(font, CharHandle(character_));
        character_ = {};
    }
    CharHandle ch = GetCharByCode(font, code);
    if (!ch) ch = NewChar(font, code);
    character_ = ch.raw();
    setTitle();
    redrawInfo();
}

// The old code is trimmed while code_ still names it. The undo pictures belong to the character
// being left, so the ring is emptied too.
void BitmapWindow::switchChar(uint16_t code) {
    StrikeTrimChar(strike_, code_);
    setChar(code);
    layOut(true);
    redrawPane();
    resetUndo();
}

// The flag belongs to the font, not to this window; enableMenus offers Save by it.
void BitmapWindow::markChanged() { fontHandle()->flags.set(FontFlag::Modified); }

void BitmapWindow::refreshFontCell() {
    if (FontWindow* fontWindow = FontWindow::Of(fontHandle())) fontWindow->invalidateCell(code_);
}

// Commands call this last, after their own redraw, because charChanged ignores announcements while
// this window is on top.
void BitmapWindow::announce(uint16_t flags) {
    if (!character_) return;
    markChanged();
    BroadcastCharChanged(font(), character_, kWholeCharArea, ChangeFlags::FromBits(flags));
}

// --- Announcements ----------------------------------------------------------------------------

void BitmapWindow::charChanged(MemHandle character, const FontArea&, ChangeFlags flags) {
    if (!ready_ || !character_) return;
    WindowHandler* top = App().frame ? App().frame->topDocument() : nullptr;
    // The window on top is taken to be the one making the change, and it redraws itself. The
    // others follow the announcement.
    if (top == nullptr || top == this) return;
    // A change to a character used as a part also alters this one's template, so users of the
    // changed character redraw too.
    if (character != character_ && !CharUsesChar(CharHandle(character_), CharHandle(character)))
        return;
    constexpr uint16_t kRelayout = 0x01 | 0x04 | 0x08 | 0x10 | 0x20;
    if ((flags.bits & kRelayout) == 0) return;
    layOut(true);
    redrawPane();
    redrawInfo();
}

void BitmapWindow::fontChanged(MemHandle changed, FontChangeReason reason) {
    if (!ready_ || changed != font()) return;
    redrawPane();
    redrawInfo();
    // The title is made of names, code and size, which kerning and hints do not touch.
    if (reason != FontChangeReason::Kerning && reason != FontChangeReason::Hints) setTitle();
}

// --- Events -----------------------------------------------------------------------------------

void BitmapWindow::handleEvent(ChildId from, const WindowEvent& event) {
    if (HelpModeFilter(event)) return;
    RunUnderFailureFrame([&] { dispatchEvent(from, event); },
                         [&](const FailureError& failure) {
                             // A failure may break off a stroke halfway. Buttons and mouse capture
                             // are let go before the message appears, so that the stroke does not
                             // carry on after it.
                             buttons_ = {};
                             if (pane_ && pane_->hasMouseCapture()) pane_->releaseMouse();
                             ShowFailure(failure, Caption::SystemError);
                             // A failure of the window itself closes it in order.
                             if (from == kWindowItself && window_ && ready_) window_->close();
                         });
}

void BitmapWindow::dispatchEvent(ChildId from, const WindowEvent& event) {
    if (!ready_) return;
    // The workspace may size a pane after the window's own Resized has been handled (it does
    // so when it maximises a window), and a grown surface is white where it grew.
    if (std::holds_alternative<Resized>(event)) {
        if (from == kBitmapPaneId) redrawPane();
        if (from == kBitmapInfoId) redrawInfo();
        if (from == kBitmapLockId) redrawLock();
    }
    if (from == kBitmapPaneId) {
        if (const auto* key = std::get_if<KeyDown>(&event)) keyDown(*key);
        if (const auto* key = std::get_if<KeyUp>(&event)) keyUp(*key);
        if (const auto* typed = std::get_if<CharTyped>(&event)) charKey(typed->character);
        if (const auto* down = std::get_if<MouseDown>(&event)) mouseDown(*down);
        if (const auto* up = std::get_if<MouseUp>(&event)) mouseUp(*up);
        if (const auto* move = std::get_if<MouseMove>(&event)) mouseMove(*move);
        return;
    }
    if (from == kBitmapLockId) {
        // The guard keeps the click that brings the window forward from also toggling the lock.
        if (std::holds_alternative<MouseDown>(event) && !BitmapActivationGuard()) {
            locked_ = !locked_;
            redrawLock();
        }
        return;
    }
    if (from != kWindowItself) return;
    if (std::holds_alternative<Resized>(event)) resized();
    if (const auto* activated = std::get_if<Activated>(&event); activated && activated->active) {
        g_activationGuard = true;
        SetAppCursor(CursorShape::Arrow);
        // The flag is cleared from a timer instead of at the end of this handler, so that it is
        // still set when the activating click arrives.
        if (App().desktop) App().desktop->startTimer(0, [] { g_activationGuard = false; });
    }
    // Keys are handled just for the pixel pane, so focus given to the window is passed on to it.
    if (const auto* focus = std::get_if<FocusChanged>(&event); focus && focus->focused && pane_)
        pane_->setFocus();
    if (const auto* dropped = std::get_if<FilesDropped>(&event))
        HandleDroppedFiles(this, dropped->paths, nullptr);
}

bool BitmapActivationGuard() { return g_activationGuard; }

void InstallBitmapWindowOpener() {
    // The result of Open is dropped, so asking for a font with no strike to show opens nothing and
    // reports nothing.
    OtherWindows().bitmap = [](FontHandle font, uint16_t code) { BitmapWindow::Open(font, code); };
}

}  // namespace vm
