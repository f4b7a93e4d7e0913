// The metrics window's life, layout and drawing, its slots, and its reactions to announcements.
// The record headers and the drawing layer both name a FillRule; this header sees the records
// through the geometry's names, so it comes before either.
#include "fontdb/geometry/db_records.h"

#include "app/metricswin/metrics_window.h"

#include "app/metricswin/metrics_band.h"

#include <algorithm>
#include <cstdio>

#include "app/app_context.h"
#include "app/fontwin/screen_strike.h"
#include "app/fontwin/window_openers.h"
#include "app/startup.h"
#include "docwin/documents.h"
#include "docwin/dropped_files.h"
#include "docwin/help_mode_filter.h"
#include "docwin/window_roster.h"
#include "fontdb/character.h"
#include "fontdb/font_names.h"
#include "fontdb/kerning.h"
#include "fontdb/parts.h"
#include "foundation/app_cursor.h"
#include "foundation/failure.h"
#include "foundation/show_message.h"
#include "foundation/wait_cursor.h"
#include "import/kerning/kerning_import.h"
#include "platform/desktop.h"
#include "platform/draw/device_context.h"
#include "raster/char_bitmap.h"
#include "render/render_state.h"
#include "resources/pictures.h"
#include "resources/resources.h"
#include "resources/tool_pictures.h"

namespace vm {
namespace {

/// The margin above and below the line is this share of the font's height, in percent; 1.5
/// margins go above the ascent and half a margin below the descent.
constexpr int32_t kMarginPercent = 20;

/// The first label column starts this far right of the columns' centred run.
constexpr int32_t kColumnStart = 1;

/// A new window's client area.
constexpr int32_t kStartWidth = 600;
constexpr int32_t kStartHeight = 300;

/// Far outside any pane: pixel positions are kept within this, so that a line far off the
/// window is still a line the rasteriser can clip.
constexpr int64_t kFarPixel = 1 << 20;

// The values are positions in the MetricsWindowWords string list, so they must stay in step with
// that resource.
enum class MetricsWord : int { Title = 1, Width = 2, Kern = 3 };

// The fallback is used when the string list has no such entry, so a caption is drawn either way.
std::string Word(MetricsWord word, const char* fallback) {
    return GetIndexedString(StringListId::MetricsWindowWords, static_cast<int>(word))
        .value_or(fallback);
}

// Owns the open metrics windows, and is built on first use.
WindowRoster<MetricsWindow>& Windows() {
    static WindowRoster<MetricsWindow> windows;
    return windows;
}

// Null when there is no desktop; create then counts the text height as 0.
TextRenderer* Renderer() { return App().desktop ? &App().desktop->textRenderer() : nullptr; }

/// n / d rounded half away from zero; d > 0.
int64_t RoundDiv(int64_t n, int64_t d) { return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d); }

// Loaded once, at the first marker drawn, and shared by all metrics windows.
const PixelPicture& MarkerPicture() {
    static const PixelPicture picture =
        LoadToolPicture(ToolPicture::WidthMarker, {.smallScreen = false, .twoColour = false});
    return picture;
}

}  // namespace

// --- Life -------------------------------------------------------------------------------------

MetricsWindow::MetricsWindow(FontHandle font, int32_t)
    : DocWindow(DocWindowKind::Metrics, font.raw()) {}

// destroyWindow has normally taken the window off the register already, and a window whose create
// failed early was never on it, hence the test.
MetricsWindow::~MetricsWindow() {
    if (IsDocWindowRegistered(*this)) UnregisterDocWindow(*this);
}

std::vector<MetricsWindow*> MetricsWindow::All() { return Windows().all(); }

// Returns a borrowed pointer, as the roster owns the window, or null when there is no frame to
// open it in.
MetricsWindow* MetricsWindow::Open(FontHandle font, int32_t code) {
    if (App().frame == nullptr) return nullptr;
    std::unique_ptr<MetricsWindow> window(new MetricsWindow(font, code));
    // The roster takes the window before create runs, so that a failure in create can go through
    // destroyWindow, which retires the window from the roster.
    MetricsWindow& made = Windows().add(std::move(window));
    try {
        made.create(code);
    } catch (...) {
        made.destroyWindow();
        throw;
    }
    return &made;
}

// Builds the window in an order that matters: the pane, then the line's measures and the columns,
// then ready_, and only then the first character, whose placing needs all of these.
void MetricsWindow::create(int32_t code) {
    const FontHandle font = fontHandle();
    font->lastWindowKind = static_cast<uint8_t>(DocWindowKind::Metrics);
    font->newWindowCode = static_cast<uint16_t>(code);

    const auto face = LoadAppString(AppStringId::LabelFace);
    labelFont_ = {.family = std::string(face.value_or("")), .pixelHeight = Ui().labelFontHeight};
    TextRenderer* renderer = Renderer();
    // Two pixels are added to the measured height of a digit. The name boxes take their height
    // from this, both for drawing and for hit tests.
    labelHeight_ = (renderer ? renderer->measure(labelFont_, "0").height() : 0) + 2;

    DocumentWindowStyle style;
    style.width = kStartWidth;
    style.height = kStartHeight;
    style.icon = LoadPicture(PictureId::MetricsWindowIcon);
    window_ = App().frame->createDocumentWindow(*this, "", style);
    window_->acceptDrops(true);
    RegisterDocWindow(*this);
    client_ = window_->clientRect();
    pane_ = &window_->addPane(kMetricsPaneId, client_);
    pane_->setCursor(CursorShape::Arrow);
    // Both calls come before any slot is filled, because computePositions divides by the area
    // height and counts the visible slots.
    measureLine();
    layOut();
    // Until this is set, repaint, dispatchEvent and the change handlers return at once, so nothing
    // acts on a half-built window.
    ready_ = true;
    // A negative code opens the window with all its slots empty.
    if (code >= 0) setSlotChar(kMetricsFirstShownSlot, code);
    computePositions();
    setTitle();
    repaint();
    pane_->setFocus();
}

void MetricsWindow::closeData() {
    // Goes through all the slots, not just the visible ones, since slots hidden by a narrower
    // window still hold their characters.
    for (int32_t i = 0; i < kMetricsSlotCount; ++i) releaseSlot(i);
}

void MetricsWindow::destroyWindow() {
    // Cleared first, so that announcements or events arriving during the teardown find the window
    // closed to them and do not paint.
    ready_ = false;
    buttons_ = {};
    imageDrag_ = {};
    markerDrag_ = {};
    // The slots let go of their characters once, however the window goes.
    RunUnderFailureFrame([&] { closeData(); }, [](const FailureError&) {});
    // Reached even if releasing a character failed, because the frame above swallows the failure;
    // otherwise announcements would go on reaching a dead window.
    if (IsDocWindowRegistered(*this)) UnregisterDocWindow(*this);
    pane_ = nullptr;
    // The object may be deep in one of its own events: it goes once they have returned.
    Windows().retire(*this, App().desktop);
}

bool MetricsWindow::closeRequested() {
    destroyWindow();
    return true;
}

// Without a window there is nothing that could refuse, so the answer is true.
bool MetricsWindow::requestClose() { return window_ ? window_->close() : true; }

void MetricsWindow::activate() {
    if (window_) window_->activate();
}

std::string MetricsWindow::title() const { return window_ ? window_->title() : std::string(); }

// Null before create has made the pane and again after destroyWindow.
const Surface* MetricsWindow::surface() const { return pane_ ? &pane_->surface() : nullptr; }

void MetricsWindow::setTitle() {
    if (!window_) return;
    window_->setTitle(GetFontString(fontHandle(), FontStringId::FullName).text +
                      Word(MetricsWord::Title, " metrics"));
}

// --- Layout -----------------------------------------------------------------------------------

void MetricsWindow::measureLine() {
    const FontHandle font = fontHandle();
    // The descent is a positive distance below the baseline, so the two add up to the height. An
    // ascent of 800 and a descent of 200 give a height of 1000, a margin of 200 and a line height
    // of 1400.
    const int32_t height = int32_t{font->ascent} + font->descent;
    margin_ = static_cast<int32_t>(RoundDiv(int64_t{height} * kMarginPercent, 100));
    lineHeight_ = height + 2 * margin_;
}

void MetricsWindow::layOut() {
    // Can be zero or negative in a low window; code that divides by it tests for that first.
    areaHeight_ = clientHeight() - kMetricsBelowText;
    // Counts whole columns. If the pitch were 70, a width of 600 would hold 8 of them, and the
    // first label column would start at (600 - 560) / 2 + 1 = 21.
    visible_ = std::clamp(clientWidth() / kMetricsColumnPitch, 0, kMetricsSlotCount);
    const int32_t first = (clientWidth() - visible_ * kMetricsColumnPitch) / 2 + kColumnStart;
    for (int32_t i = 0; i < kMetricsSlotCount; ++i)
        slots_[size_t(i)].columnX = first + i * kMetricsColumnPitch;
    // The selection stays on a slot that can be seen.
    if (visible_ > 0) selected_ = std::min(selected_, visible_ - 1);
}

// The height is held at 0 or more, so a window too low gives an empty rectangle and not an
// inverted one.
Rect MetricsWindow::textArea() const { return {0, 0, clientWidth(), std::max(0, areaHeight_)}; }

// Lays the visible slots end to end in font units and centres the run. It has to follow each
// change of a width, a kern, the line height or the window's size, and come before the repaint.
void MetricsWindow::computePositions() {
    int64_t sum = 0;
    for (int32_t i = 0; i < visible_; ++i) {
        MetricsSlot& slot = slots_[size_t(i)];
        slot.position = static_cast<int32_t>(sum);
        // A slot starts where the advances before it end: widths of 500 and 600 with a kern of -20
        // between them give positions 0 and 480 and a sum of 1080.
        sum += int64_t{slot.width} + slot.kern;
    }
    // A window too small to hold a text area shows no line, and centres nothing.
    const int64_t shown = areaHeight_ > 0 ? int64_t{clientWidth()} * lineHeight_ / areaHeight_ : 0;
    // The origin is the font position at the pane's left edge. With 4200 units shown and a sum of
    // 1080 it is -1560, which leaves 1560 units free on both sides.
    lineOrigin_ = static_cast<int32_t>((sum - shown) / 2);
}

// Maps a position on the line to a pane pixel. With an origin of -1560 and 1400 units over 200
// pixels, position 0 lands on 1560 * 200 / 1400, rounded to 223.
int32_t MetricsWindow::fontXToPixel(int32_t x) const {
    // Guards the division below: a font whose ascent and descent add up to 0 has no line height.
    if (areaHeight_ <= 0 || lineHeight_ <= 0) return 0;
    const int64_t pixel =
        RoundDiv((int64_t{x} - lineOrigin_) * areaHeight_, lineHeight_) + textArea().left;
    return static_cast<int32_t>(std::clamp(pixel, -kFarPixel, kFarPixel));
}

// Scales a distance from the top of the line; unlike fontXToPixel it has no origin to subtract.
int32_t MetricsWindow::pixelOfHeight(int32_t fontHeight) const {
    if (areaHeight_ <= 0 || lineHeight_ <= 0) return 0;
    return static_cast<int32_t>(RoundDiv(int64_t{fontHeight} * areaHeight_, lineHeight_)) +
           textArea().top;
}

// Works out the three guide heights from the top of the area. With an ascent of 800, a descent of
// 200 and a margin of 200 they lie at 300, 1100 and 1300 units of 1400; on 200 pixels that is 43,
// 157 and 186.
MetricsLines MetricsWindow::lines() const {
    const FontHandle font = fontHandle();
    const int32_t ascentHeight = margin_ * 3 / 2;
    return {pixelOfHeight(ascentHeight), pixelOfHeight(ascentHeight + font->ascent),
            pixelOfHeight(ascentHeight + font->ascent + font->descent)};
}

// Turns a mouse distance into font units. The fine scale is two pixels to a unit whatever the
// window's size, so 3 pixels give 1; the coarse one follows the line's scale, so 10 pixels give 70
// when 1400 units fill 200 pixels. Both round towards zero, alike in either direction.
int32_t MetricsWindow::unitsForPixels(int32_t pixels, bool fine) const {
    if (fine) return pixels / 2;
    if (areaHeight_ <= 0) return 0;
    return static_cast<int32_t>(int64_t{pixels} * lineHeight_ / areaHeight_);
}

// The middle of the marker's height at the end of the slot's advance, within the range hitMarker
// searches around.
Point MetricsWindow::markerPoint(int32_t slot) const {
    const MetricsSlot& s = slots_[size_t(slot)];
    return {fontXToPixel(s.position + s.width + s.kern),
            clientHeight() - kMarkerTop + kMarkerHeight / 2};
}

Point MetricsWindow::nameBoxPoint(int32_t slot) const {
    return {slots_[size_t(slot)].columnX + kMetricsColumnWidth / 2,
            clientHeight() - kNameBoxTop + labelHeight_ / 2};
}

void MetricsWindow::resized() {
    // A minimised window keeps its old layout. ready_ is tested first because window_ is not there
    // until create has made it.
    if (!ready_ || window_->isMinimized()) return;
    client_ = window_->clientRect();
    window_->moveChild(kMetricsPaneId, client_);
    // A drag measured on the old layout would end somewhere else on the new one.
    imageDrag_ = {};
    markerDrag_ = {};
    layOut();
    // Images are rendered for one pixel height, so a new layout makes them stale; slotImage
    // renders them again when they are next painted.
    for (int32_t i = 0; i < kMetricsSlotCount; ++i) freeImage(i);
    // A slot that is no longer the last visible one may have a kern partner again.
    for (int32_t i = 0; i < kMetricsSlotCount; ++i) refreshKern(i);
    computePositions();
    repaint();
}

void MetricsWindow::resizeClient(int32_t width, int32_t height) {
    if (!window_) return;
    window_->setClientSize(width, height);
    // Called directly, so the layout is up to date when this returns, without waiting for an
    // event.
    resized();
}

// --- The slots --------------------------------------------------------------------------------

void MetricsWindow::freeImage(int32_t slot) {
    MetricsSlot& s = slots_[size_t(slot)];
    DisposeHandleAndClear(s.image);
    s.image = {};
    // Forgets an earlier failure too, so the next paint tries to render the character again,
    // perhaps at a size that works.
    s.unrenderable = false;
}

void MetricsWindow::releaseSlot(int32_t slot) {
    MetricsSlot& s = slots_[size_t(slot)];
    freeImage(slot);
    if (s.character) {
        // The slot is emptied before the character is released, so a failure or a nested call
        // during the release cannot release it a second time.
        const MemHandle held = std::exchange(s.character, {});
        ReleaseChar(fontHandle(), CharHandle(held));
    }
}

// The right neighbour must be visible as well as filled, so the last visible slot has no partner
// even when a hidden slot follows it.
bool MetricsWindow::hasKernPartner(int32_t slot) const {
    return slot >= 0 && slot + 1 < visible_ && slots_[size_t(slot)].character &&
           slots_[size_t(slot) + 1].character;
}

void MetricsWindow::refreshKern(int32_t slot) {
    // Out-of-range slots are accepted and ignored, which lets callers pass slot - 1 without
    // testing for the first slot.
    if (slot < 0 || slot >= kMetricsSlotCount) return;
    MetricsSlot& s = slots_[size_t(slot)];
    s.kern = hasKernPartner(slot)
                 ? LookupKernPair(fontHandle()->kernTable, static_cast<uint16_t>(s.code),
                                  static_cast<uint16_t>(slots_[size_t(slot) + 1].code))
                 : int16_t{0};
}

// Gives up the old character and takes the new one with its own use count, which releaseSlot later
// gives back. The image is left to the next paint.
void MetricsWindow::setSlotChar(int32_t slot, int32_t code) {
    if (slot < 0 || slot >= kMetricsSlotCount) return;
    releaseSlot(slot);
    MetricsSlot& s = slots_[size_t(slot)];
    s.code = code;
    s.width = 0;
    const FontHandle font = fontHandle();
    // A code outside the font, or one without a character, still stays in the slot, with width 0.
    // charChanged matches on that code and fills the slot if the character is made later.
    if (code >= 0 && code < font->slotCount) {
        if (const CharHandle ch = GetCharByCode(font, static_cast<uint16_t>(code))) {
            slots_[size_t(slot)].character = ch.raw();
            slots_[size_t(slot)].width = ch->width;
        }
    }
    refreshKern(slot);
    // A slot takes part in two pairs, so the left neighbour's kern depends on this character too.
    refreshKern(slot - 1);
    computePositions();
    repaint();
}

// Brings the slot's cached values up to date with the font, including the left neighbour's kern.
// The caller must then run computePositions and repaint.
void MetricsWindow::refreshSlot(int32_t slot, bool keepImage) {
    MetricsSlot& s = slots_[size_t(slot)];
    if (!keepImage) freeImage(slot);
    if (s.character) slots_[size_t(slot)].width = CharHandle(s.character)->width;
    refreshKern(slot);
    refreshKern(slot - 1);
}

// --- Announcements ----------------------------------------------------------------------------

namespace {
/// While the window announces its own change: its cached images stay, moved by the change of
/// the outline (font units).
bool g_ownChange = false;
int32_t g_ownOffsetChange = 0;
}  // namespace

// Tells the program that this slot's character has changed. A value in keptImageShift keeps the
// cached image and moves it by that much; without one the image is thrown away and rendered again.
void MetricsWindow::announceChar(int32_t slot, uint16_t flags,
                                 std::optional<int32_t> keptImageShift) {
    const MemHandle character = slots_[size_t(slot)].character;
    if (!character) return;
    const CharHandle ch(character);
    MarkCharChanged(ch);
    // The font window's picture of the character is drawn from its screen image.
    RefreshCharCell(fontHandle(), ch);
    struct OwnChange {
        explicit OwnChange(std::optional<int32_t> shift) {
            // Tests whether a shift was given, not whether it differs from 0, as a width change
            // passes 0 to keep the image where it is.
            g_ownChange = shift.has_value();
            g_ownOffsetChange = shift.value_or(0);
        }
        // Resetting in the destructor covers a broadcast that throws; a flag left set would make
        // later changes from elsewhere keep outdated images.
        ~OwnChange() {
            g_ownChange = false;
            g_ownOffsetChange = 0;
        }
        OwnChange(const OwnChange&) = delete;
        OwnChange& operator=(const OwnChange&) = delete;
    } own(keptImageShift);
    // The own-change flag is shared by all metrics windows, so another one open on the same font
    // also moves its cached image instead of rendering it anew.
    BroadcastCharChanged(font(), character, kWholeCharArea, ChangeFlags::FromBits(flags));
}

// Refreshes the slots the change touches, both those showing the character and those whose
// character uses it as a part.
void MetricsWindow::charChanged(MemHandle character, const FontArea&, ChangeFlags flags) {
    if (!ready_) return;
    const CharHandle changed(character);
    if (changed->font.raw() != font()) return;
    // The slots cache nothing beyond the image, the width and the kern, so other kinds of change
    // are passed over.
    if (!flags.has(ChangeFlag::Outline) && !flags.has(ChangeFlag::AdvanceWidth)) return;
    const FontHandle font = fontHandle();
    bool any = false;
    for (int32_t i = 0; i < kMetricsSlotCount; ++i) {
        MetricsSlot& s = slots_[size_t(i)];
        // Compared by code rather than by handle, so a slot still waiting for this character is
        // found as well.
        const bool same = s.code == int32_t{changed->code};
        const bool usesIt = !same && s.character && CharUsesChar(CharHandle(s.character), changed);
        if (!same && !usesIt) continue;
        if (same && !s.character) {
            // The character was made elsewhere: the slot takes it, with its own use count.
            if (const CharHandle ch = GetCharByCode(font, changed->code))
                slots_[size_t(i)].character = ch.raw();
        }
        // Applies to the changed character alone. One that uses it as a part is rendered again,
        // since just a piece of its image has moved.
        const bool shift = same && g_ownChange;
        // The offset has a meaning only while there is an image, because rendering sets it afresh.
        // An offset of 40 moved by 30 becomes 70, kept within 16 bits.
        if (shift && slots_[size_t(i)].image)
            slots_[size_t(i)].imageOffset = static_cast<int16_t>(std::clamp<int32_t>(
                slots_[size_t(i)].imageOffset + g_ownOffsetChange, INT16_MIN, INT16_MAX));
        refreshSlot(i, shift);
        any = true;
    }
    // Without a matching slot nothing on screen has changed, and the full repaint is saved.
    if (!any) return;
    computePositions();
    repaint();
}

void MetricsWindow::fontChanged(MemHandle changed, FontChangeReason reason) {
    if (!ready_ || changed != font()) return;
    // A hint change alters no cached value of the slots, so painting again is enough.
    if (reason == FontChangeReason::Hints) {
        repaint();
        return;
    }
    const bool kerning = reason == FontChangeReason::Kerning;
    if (!kerning) {
        // The ascent, the descent or the font's name may have changed, so the line is measured
        // before the slots are refreshed and placed.
        measureLine();
        setTitle();
    }
    // Hidden slots are left out; resized drops their images and looks up their kerns again before
    // they can appear.
    for (int32_t i = 0; i < visible_; ++i) refreshSlot(i, kerning);
    computePositions();
    repaint();
}

bool MetricsWindow::dropFile(DropFileKind kind, const std::filesystem::path& path) {
    // Other kinds are declined, and the return value tells the caller so.
    if (kind != DropFileKind::Pfm && kind != DropFileKind::Afm) return false;
    ImportKerningFile(path, fontHandle(), PfmStyle::Ignore);
    return true;
}

// --- Drawing ----------------------------------------------------------------------------------

namespace {

/// Character images are drawn into the current drawing context; this makes it the window's
/// for as long as it lives.
class DrawingInto {
public:
    // Remembers the context that was current and puts it back at the end of the scope, so nested
    // uses unwind in order, also when drawing throws.
    explicit DrawingInto(DeviceContext& dc) : previous_(CurrentDrawDC()) { SetCurrentDrawDC(&dc); }
    ~DrawingInto() { SetCurrentDrawDC(previous_); }
    DrawingInto(const DrawingInto&) = delete;
    DrawingInto& operator=(const DrawingInto&) = delete;

private:
    DeviceContext* previous_;
};

}  // namespace

// Returns the slot's image and renders it on first need. The result is empty for an empty slot or
// for a character that failed before.
MemHandle MetricsWindow::slotImage(int32_t slot) {
    MetricsSlot& s = slots_[size_t(slot)];
    // The unrenderable mark stops a failing character from being tried again at each paint;
    // freeImage takes the mark away.
    if (s.image || !s.character || s.unrenderable) return s.image;
    const MetricsLines at = lines();
    const int32_t size = at.descent - at.ascent;
    // The renderer takes a 16-bit size. The size is the distance from the ascent line to the
    // descent line, for example 186 - 43 = 143 pixels.
    if (size <= 0 || size > INT16_MAX) {
        s.unrenderable = true;
        return {};
    }
    // A character that cannot be drawn at this size is left out; the others are still drawn.
    RunUnderFailureFrame(
        [&] {
            int16_t offset = 0;
            const CharImageHandle image = RenderCharImage(fontHandle(), CharHandle(s.character),
                                                          static_cast<int16_t>(size), offset);
            // The image and its offset are stored together after rendering has succeeded, so a
            // failure leaves neither half set.
            slots_[size_t(slot)].image = image.raw();
            slots_[size_t(slot)].imageOffset = offset;
        },
        [&](const FailureError&) { slots_[size_t(slot)].unrenderable = true; });
    return slots_[size_t(slot)].image;
}

// Draws the whole window anew into the pane's surface and then marks the pane for showing. The
// drag line comes last because it is mixed with the pixels already there.
void MetricsWindow::repaint() {
    // Callers need not check the state themselves: a window not yet ready, already closed or held
    // from painting is skipped.
    if (!pane_ || !ready_ || paintHeld_) return;
    const WaitCursor wait;
    Surface& surface = pane_->surface();
    DeviceContext dc(surface);
    dc.fillRect(surface.bounds(), Brush::solid(kWhite));
    dc.setTextRenderer(Renderer());
    dc.setTextFont(labelFont_);
    if (areaHeight_ > 0) drawLabels(dc);
    drawMarkers(dc);
    drawTextArea(dc);
    drawDragFeedback(dc);
    pane_->invalidateAll();
}

void MetricsWindow::drawLabels(DeviceContext& dc) {
    const int32_t h = clientHeight();
    const int32_t w = clientWidth();
    dc.setPen(Pen::solid(kBlack));
    const int32_t left = slots_[0].columnX - kColumnRuleInset;
    const int32_t right = left + visible_ * kMetricsColumnPitch + 1;
    // Each rule is two pixels thick and is drawn as two adjoining lines.
    for (const int32_t y :
         {h + labelHeight_ - kNameRuleAboveLabel, h + labelHeight_ - kNameRuleAboveLabel + 1}) {
        dc.moveTo({left, y});
        dc.lineTo({right, y});
    }
    for (const int32_t y : {h - kBandTopLine, h - kBandTopLine + 1}) {
        dc.moveTo({0, y});
        dc.lineTo({w, y});
    }
    // Runs one past the last column to draw the closing rule on the right, so 8 columns get 9
    // rules.
    for (int32_t i = 0; i <= visible_; ++i) {
        const int32_t x = left + i * kMetricsColumnPitch;
        for (const int32_t column : {x, x + 1}) {
            dc.moveTo({column, h - kBandTopLine});
            dc.lineTo({column, h});
        }
    }
    for (int32_t i = 0; i < visible_; ++i) drawSlotLabels(dc, i);
}

void MetricsWindow::drawSlotLabels(DeviceContext& dc, int32_t slot) {
    const MetricsSlot& s = slots_[size_t(slot)];
    const int32_t c = s.columnX;
    const int32_t h = clientHeight();
    // A column that would stick out of the window is not labelled at all, rather than cut off.
    if (c + kMetricsColumnWidth > clientWidth()) return;
    dc.setBackgroundMode(BackgroundMode::Opaque);
    dc.drawText({c + kCaptionIndent, h - kWidthRowTop}, Word(MetricsWord::Width, "Width:"));
    dc.drawText({c + kCaptionIndent, h - kKernRowTop}, Word(MetricsWord::Kern, "Kern:"));
    // The name depends on the code alone, so it also appears for a code that has no character yet.
    if (s.code >= 0) {
        const std::string name =
            GetFontString(fontHandle(), FontStringKind::GlyphName, s.code).text;
        const TextExtent extent = dc.measureText(name);
        dc.drawText({c + (kMetricsColumnWidth - extent.width) / 2, h - kNameRowTop}, name);
    }
    if (s.character) {
        // While a marker is dragged, its box shows the value it would give.
        const bool dragged = markerDrag_.active && markerDrag_.slot == slot && markerDrag_.inside;
        // The slot itself stays untouched during the drag: a width of 500 with a delta of 70 reads
        // 570 here while s.width is still 500.
        const int32_t width = s.width + (dragged && !markerDrag_.kern ? markerDrag_.delta : 0);
        const int32_t kern = s.kern + (dragged && markerDrag_.kern ? markerDrag_.delta : 0);
        const auto value = [&](int32_t number, int32_t top) {
            const std::string text = std::to_string(number);
            // Subtracting the measured width lines the numbers up at their right ends.
            dc.drawText({c + kValueRight - dc.measureText(text).width, top}, text);
        };
        value(width, h - kWidthRowTop);
        // A kern of 0 is left blank, so the pairs that do have a kern stand out.
        if (kern != 0) value(kern, h - kKernRowTop);
    }
    dc.setBackgroundMode(BackgroundMode::Transparent);
    // Inverted after the text is drawn, so that the name is reversed together with its box.
    if (slot == selected_)
        dc.invertRect(
            {c, h - kNameBoxTop, c + kMetricsColumnWidth, h - kNameBoxTop + labelHeight_ + 2});
}

// Scales the picture to the marker's fixed size by picking one source pixel for each target pixel.
void MetricsWindow::drawMarker(DeviceContext& dc, int32_t x) {
    const PixelPicture& picture = MarkerPicture();
    if (picture.width <= 0 || picture.height <= 0) return;
    const int32_t top = clientHeight() - kMarkerTop;
    for (int32_t row = 0; row < kMarkerHeight; ++row) {
        // Samples at the middle of each target row: a 16-row picture on an 8-row marker would give
        // rows 1, 3, 5 and so on. The columns below sample at their left edge instead.
        const int32_t from = (2 * row + 1) * picture.height / (2 * kMarkerHeight);
        for (int32_t column = 0; column < kMarkerWidth; ++column) {
            const int32_t fromColumn = column * picture.width / kMarkerWidth;
            const uint32_t argb =
                picture.pixels[static_cast<size_t>(from) * picture.width + fromColumn];
            // Fully transparent pixels leave the background as it is; a partly transparent one is
            // drawn opaque, without blending.
            if ((argb >> 24) == 0) continue;
            dc.setPixel({x - kMarkerHalf + column, top + row}, Colour{argb | 0xFF000000U});
        }
    }
}

void MetricsWindow::drawMarkers(DeviceContext& dc) {
    const int32_t y = clientHeight() - kStripTopLine;
    dc.setPen(Pen::solid(kBlack));
    dc.moveTo({0, y});
    dc.lineTo({clientWidth(), y});
    for (int32_t i = 0; i < visible_; ++i) {
        const MetricsSlot& s = slots_[size_t(i)];
        if (!s.character) continue;
        // Just the dragged marker moves. The slots after it keep their places until the release
        // sets the new value and computePositions runs.
        const bool dragged = markerDrag_.active && markerDrag_.slot == i && markerDrag_.inside;
        drawMarker(dc,
                   fontXToPixel(s.position + s.width + s.kern + (dragged ? markerDrag_.delta : 0)));
    }
}

void MetricsWindow::drawSlotImage(DeviceContext& dc, int32_t slot, int32_t x) {
    const CharImageHandle image(slotImage(slot));
    if (!image) return;
    // pixelTop counts from the baseline, so images of different heights stand on the same line.
    const int32_t top = lines().baseline + image->pixelTop;
    const DrawingInto drawing(dc);
    // Black pixels of the image darken what lies under them; the text area's bottom cuts it.
    BlitCharImage(image, x, top, BlitOp::DestAndNotSource, textArea().bottom);
}

void MetricsWindow::drawTextArea(DeviceContext& dc) {
    const Rect area = textArea();
    if (area.bottom <= area.top) return;
    // Keeps images and guide lines out of the label band; the clip is lifted again at the end.
    dc.setClip(area);
    const MetricsLines at = lines();
    dc.setPen(Pen::dotted(kBlack));
    if (showGuides_) {
        for (const int32_t y : {at.ascent, at.baseline, at.descent}) {
            dc.moveTo({area.left, y});
            dc.lineTo({area.right, y});
        }
    }
    bool anyChar = false;
    for (int32_t i = 0; i < visible_; ++i) {
        const MetricsSlot& s = slots_[size_t(i)];
        if (!s.character) continue;
        anyChar = true;
        if (showGuides_) {
            // The end of the slot's advance, at the same x as its marker below, so guide and
            // marker line up.
            const int32_t x = fontXToPixel(s.position + s.width + s.kern);
            dc.moveTo({x, area.top});
            dc.lineTo({x, area.bottom});
        }
        // The dragged image is left out here and drawn after the loop at its dragged position,
        // over its neighbours.
        const bool dragged = imageDrag_.active && i == selected_;
        if (dragged) continue;
        // Must come before the next line, which reads the imageOffset that rendering sets.
        slotImage(i);
        drawSlotImage(dc, i, fontXToPixel(s.position + slots_[size_t(i)].imageOffset));
    }
    if (imageDrag_.active && selected_ < visible_)
        drawSlotImage(dc, selected_, imageDrag_.currentX);
    if (showGuides_ && anyChar) {
        // Position 0 is the start of the line, which no slot's own guide marks.
        const int32_t x = fontXToPixel(0);
        dc.moveTo({x, area.top});
        dc.lineTo({x, area.bottom});
    }
    dc.clearClip();
}

// Draws a dotted line up through the text area at the dragged marker's place. Nothing has to erase
// it, since the next repaint starts from a white surface.
void MetricsWindow::drawDragFeedback(DeviceContext& dc) {
    if (!markerDrag_.active || !markerDrag_.inside) return;
    const Rect area = textArea();
    if (area.bottom <= area.top) return;
    const MetricsSlot& s = slots_[size_t(markerDrag_.slot)];
    const int32_t x = fontXToPixel(s.position + s.width + s.kern + markerDrag_.delta);
    dc.setClip(area);
    dc.setPen(Pen::dotted(kBlack));
    const Mix mix = dc.setMix(Mix::NotXorPen);
    dc.moveTo({x, area.top});
    dc.lineTo({x, area.bottom});
    dc.setMix(mix);
    dc.clearClip();
}

// --- Events -----------------------------------------------------------------------------------

namespace {
// While set, mouse presses are ignored, so the click that brings the window forward does not also
// select or drag something.
bool g_activationGuard = false;
}  // namespace

void MetricsWindow::handleEvent(ChildId from, const WindowEvent& event) {
    // The help mode sees each event first and may consume it.
    if (HelpModeFilter(event)) return;
    (void)from;
    RunUnderFailureFrame([&] { dispatchEvent(event); },
                         [&](const FailureError& failure) {
                             // Any failure closes the window, and then says why.
                             buttons_ = {};
                             // The mouse is let go before the message is shown, so the message can
                             // be answered with it.
                             if (pane_ && pane_->hasMouseCapture()) pane_->releaseMouse();
                             // ready_ is false if the failure came after the window was already
                             // destroyed, and then it is not closed again.
                             if (window_ && ready_) window_->close();
                             ShowFailure(failure, Caption::SystemError);
                         });
}

void MetricsWindow::dispatchEvent(const WindowEvent& event) {
    // Events can still arrive between destroyWindow and the moment the retired object goes.
    if (!ready_) return;
    if (const auto* key = std::get_if<KeyDown>(&event)) keyDown(*key);
    if (const auto* typed = std::get_if<CharTyped>(&event)) charTyped(typed->character);
    if (const auto* down = std::get_if<MouseDown>(&event)) mouseDown(*down);
    if (const auto* up = std::get_if<MouseUp>(&event)) mouseUp(*up);
    if (const auto* move = std::get_if<MouseMove>(&event)) mouseMove(*move);
    if (std::holds_alternative<Resized>(event)) resized();
    if (const auto* activated = std::get_if<Activated>(&event); activated && activated->active) {
        g_activationGuard = true;
        // The timer clears the guard once control is back in the event loop, after the activating
        // click has been handled.
        if (App().desktop) App().desktop->startTimer(0, [] { g_activationGuard = false; });
    }
    // Focus given to the window is passed on to the pane.
    if (const auto* focus = std::get_if<FocusChanged>(&event); focus && focus->focused && pane_)
        pane_->setFocus();
    if (const auto* dropped = std::get_if<FilesDropped>(&event))
        HandleDroppedFiles(this, dropped->paths, nullptr);
}

void MetricsWindow::mouseDown(const MouseDown& down) {
    if (g_activationGuard) return;
    // The first button starts the action. Further ones are recorded but start nothing, so that
    // mouseUp knows when the last one is released.
    const bool first = !buttons_.any();
    buttons_.bits = static_cast<uint8_t>(buttons_.bits | static_cast<uint8_t>(down.button));
    if (!first) return;
    mouse(down.at, Stage::Press, down.modifiers);
}

void MetricsWindow::mouseUp(const MouseUp& up) {
    // Drops the release of a press that was never recorded, such as one swallowed by the
    // activation guard.
    if (!buttons_.has(up.button)) return;
    buttons_.bits = static_cast<uint8_t>(buttons_.bits & ~static_cast<uint8_t>(up.button));
    // With two buttons down, letting go of one does not end the drag. Losing the capture does,
    // whatever is still held, because no further releases may arrive.
    if (buttons_.any() && !up.captureLost) return;
    buttons_ = {};
    if (pane_ && pane_->hasMouseCapture()) pane_->releaseMouse();
    mouse(up.at, Stage::Release, up.modifiers);
}

void MetricsWindow::mouseMove(const MouseMove& move) {
    SetAppCursor(CursorShape::Arrow);
    // Moves count only while a button is down, so plain hovering does not reach the drag code.
    if (!buttons_.any()) return;
    mouse(move.at, Stage::Move, move.modifiers);
}

void InstallMetricsWindowOpener() {
    // The returned pointer can be dropped because the roster owns the window.
    OtherWindows().metrics = [](FontHandle font, uint16_t code) {
        MetricsWindow::Open(font, code);
    };
}

}  // namespace vm
