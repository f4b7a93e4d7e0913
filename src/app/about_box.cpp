/*
 * Paints the box once into its pane's surface, inverts the whole surface, and lets a chain of
 * one-shot timers turn the rows back a pass at a time. open() builds the popup, then the pane,
 * then the picture, and starts the first timer; revealNextPass() starts each later one until the
 * passes are done. close() undoes all this and is the place where the popup is destroyed while the
 * box object lives on. runModal() calls it itself, but showSplash() returns with the popup still
 * held, so its caller ends the splash.
 */
#include "app/about_box.h"

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "platform/draw/device_context.h"
#include "platform/draw/surface.h"
#include "platform/draw/text_renderer.h"
#include "resources/resources.h"

namespace vm {
namespace {

constexpr ChildId kPicturePane = 1;
/// Every line of the texts is centred on this column.
constexpr int32_t kTextCentre = kAboutWidth / 2;
constexpr int32_t kVersionTop = 112;
constexpr int32_t kReleaseTop = 216;
constexpr int32_t kMemoryTop = 230;
constexpr int32_t kPlatformTop = 244;
constexpr int32_t kVersionPixels = 14;
constexpr int32_t kLinePixels = 11;
constexpr uint64_t kBytesPerKilobyte = 1024;
constexpr std::chrono::milliseconds kSplashPoll{5};

constexpr Colour kInk = kBlack;
constexpr Colour kGuide = Colour::rgb(0, 190, 190);
constexpr Colour kHandle = Colour::rgb(160, 50, 50);
constexpr Colour kPaper = kWhite;
constexpr Colour kEmBox = Colour::rgb(220, 220, 220);

// The picture: the outline of a letter V as it stands in an outline window, with its em box,
// its baseline, and the handles of its corner points.
constexpr std::array<Point, 10> kLetter{{{232, 20},
                                         {262, 20},
                                         {294, 76},
                                         {326, 20},
                                         {356, 20},
                                         {306, 98},
                                         {282, 98},
                                         {232, 20},
                                         {232, 20},
                                         {232, 20}}};
// Only the first seven corners are distinct; the last three entries repeat the first, so both the
// polygon and the handles stop at seven.
constexpr int32_t kLetterPoints = 7;
constexpr Rect kEmBoxRect{214, 10, 374, 102};
constexpr int32_t kBaseline = 98;
constexpr int32_t kHandleHalf = 3;

// A text that cannot be loaded becomes an empty string, so its line stays blank and the box still
// opens.
std::string Text(AppStringId id) {
    const std::optional<std::string_view> text = LoadAppString(id);
    return text ? std::string(*text) : std::string();
}

// `top` is the upper edge of the line, so the ascent is added to reach the y that drawText gets. A
// text 100 pixels wide starts at 294 - 50 = 244.
void DrawCentred(DeviceContext& dc, int32_t top, std::string_view text) {
    const TextExtent extent = dc.measureText(text);
    dc.drawText({kTextCentre - extent.width / 2, top + extent.ascent}, text);
}

// The order is the stacking: paper, em box and guide first, then the letter over them, its handles
// over the letter, and the frame last.
void DrawPicture(DeviceContext& dc) {
    dc.fillRect(dc.surface().bounds(), Brush::solid(kPaper));
    dc.fillRect(kEmBoxRect, Brush::solid(kEmBox));
    dc.setPen(Pen::dotted(kGuide));
    dc.moveTo({kEmBoxRect.left - 20, kBaseline});
    dc.lineTo({kEmBoxRect.right + 20, kBaseline});
    dc.setPen(Pen::solid(kInk, 2));
    dc.setBrush(Brush::solid(kPaper));
    dc.polygon(std::span(kLetter.data(), kLetterPoints), FillRule::Winding);
    dc.setPen(Pen::solid(kHandle));
    for (int32_t i = 0; i < kLetterPoints; ++i) {
        const Point p = kLetter[i];
        // The far edges lie outside the rectangle, hence the + 1: the corner (232, 20) gives 229
        // to 236 across, a square of seven pixels centred on the point.
        dc.rectangle(
            {p.x - kHandleHalf, p.y - kHandleHalf, p.x + kHandleHalf + 1, p.y + kHandleHalf + 1});
    }
    dc.setPen(Pen::solid(kInk));
    // The frame covers the whole surface, so with the paper brush still set it would paint over
    // the picture.
    dc.setBrush(Brush::none());
    dc.rectangle(dc.surface().bounds());
}

}  // namespace

AboutBox::AboutBox(Desktop& desktop) : desktop_(desktop) {}

// The timer's callback holds `this`, so it must not outlive the box.
AboutBox::~AboutBox() {
    if (timer_ != 0) desktop_.cancelTimer(timer_);
}

void AboutBox::open() {
    popup_ = desktop_.createPopup(*this, Text(AppStringId::ProductName), kAboutWidth, kAboutHeight);
    pane_ = &popup_->addPane(kPicturePane, {0, 0, kAboutWidth, kAboutHeight});
    draw();
    // The reveal starts from the inverted picture.
    DeviceContext dc(pane_->surface());
    // Inverting a row twice restores it, so each row needs exactly one more inversion to show as
    // drawn.
    dc.invertRect(pane_->surface().bounds());
    pane_->invalidateAll();
    passesDone_ = 0;
    timer_ = desktop_.startTimer(kRevealPassMilliseconds, [this] { revealNextPass(); });
}

void AboutBox::draw() {
    DeviceContext dc(pane_->surface());
    dc.setTextRenderer(&desktop_.textRenderer());
    DrawPicture(dc);
    dc.setTextColour(kInk);
    dc.setTextFont({.family = {}, .pixelHeight = kVersionPixels, .bold = true});
    DrawCentred(dc, kVersionTop, Text(AppStringId::VersionLine));
    dc.setTextFont({.family = Text(AppStringId::LabelFace), .pixelHeight = kLinePixels});
    DrawCentred(dc, kReleaseTop, Text(AppStringId::ReleaseLine));
    DrawCentred(dc, kMemoryTop,
                Text(AppStringId::FreeMemoryCaption) +
                    std::to_string(desktop_.availableMemory() / kBytesPerKilobyte) + "K");
    DrawCentred(dc, kPlatformTop,
                Text(AppStringId::PlatformCaption) + desktop_.platformDescription());
}

void AboutBox::revealNextPass() {
    // This timer has fired, so its id is forgotten before anything else; close() and the
    // destructor cancel only a pending one.
    timer_ = 0;
    if (pane_ == nullptr || isRevealed()) return;
    Surface& surface = pane_->surface();
    DeviceContext dc(surface);
    // Pass n takes rows n, n + 20, n + 40 and so on. With 276 rows, passes 0 to 15 turn 14 rows
    // each and passes 16 to 19 turn 13, which makes 276 with no row turned twice.
    for (int32_t y = passesDone_; y < surface.height(); y += kRevealPasses)
        dc.invertRect({0, y, surface.width(), y + 1});
    pane_->invalidateAll();
    ++passesDone_;
    if (!isRevealed())
        timer_ = desktop_.startTimer(kRevealPassMilliseconds, [this] { revealNextPass(); });
}

void AboutBox::runModal() {
    open();
    popup_->runModal();
    close();
}

void AboutBox::showSplash() {
    open();
    popup_->show();
    // The passes need events to be processed, so the loop keeps doing that while it waits. Closing
    // the box early also ends the wait, since the reveal might then never finish.
    while (!isRevealed() && popup_->isVisible()) {
        desktop_.processPendingEvents();
        std::this_thread::sleep_for(kSplashPoll);
    }
}

void AboutBox::close() {
    if (timer_ != 0) desktop_.cancelTimer(std::exchange(timer_, 0));
    if (popup_) popup_->close();
    // The pane belongs to the popup, so the pointer is cleared before the popup goes;
    // revealNextPass() tests it for null.
    pane_ = nullptr;
    popup_.reset();
}

void AboutBox::handleEvent(ChildId, const WindowEvent& event) {
    // A click anywhere, or the keys of OK and Cancel, close the box.
    const auto* key = std::get_if<KeyDown>(&event);
    const bool closing = std::holds_alternative<MouseDown>(event) ||
                         (key != nullptr && (key->key == Key::Enter || key->key == Key::Escape));
    // Only closes the popup and keeps the object, which is still delivering this event; close()
    // destroys it later.
    if (closing && popup_) popup_->close();
}

bool AboutBox::closeRequested() { return true; }

}  // namespace vm
