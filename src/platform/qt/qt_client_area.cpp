/*
 * Shows the engine's drawing surfaces and native controls inside a Qt window and reports what the
 * user does with them to one handler. A Qt event reaches a pane, scroll bar or button, becomes an
 * editor event, and goes through ClientArea::deliver, which drops it when no handler is set.
 * Drawing runs the other way: the engine writes into a pane's surface and invalidates a part of
 * it, and paintEvent scales that part onto the screen. EngineScale converts coordinates in both
 * directions, so painting and pointer positions agree. The panes of all client areas share one
 * count of mouse captures.
 */
#include "platform/qt/qt_client_area.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyleHints>
#include <QTabletEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/draw/surface.h"
#include "platform/key_state.h"
#include "platform/qt/qt_convert.h"
#include "platform/tablet.h"

namespace vm::qt {
namespace {

constexpr uint32_t kWhitePixel = 0xFFFFFFFF;
// Number of panes, over all client areas, whose captured_ is true. It changes together with that
// flag, so one pane counts at most once.
int g_capturingPanes = 0;

/// Whole device pixels per engine pixel: at least 1, and never a fraction.
int WholeScale(const QWidget& widget) {
    // A ratio of 1.5 gives 1 and 2.75 gives 2; a ratio below 1 would floor to 0, which the lower
    // bound turns into 1.
    return std::max(1, static_cast<int>(std::floor(widget.devicePixelRatioF())));
}

// URLs that are not local files are left out, so a drop of web links alone gives an empty list.
std::vector<std::filesystem::path> DroppedPaths(const QMimeData& data) {
    std::vector<std::filesystem::path> paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) paths.emplace_back(url.toLocalFile().toStdString());
    return paths;
}

// Other buttons, such as the middle one, give nullopt, and the pane's handlers then send no press
// or release for them.
std::optional<MouseButton> ButtonOf(Qt::MouseButton button) {
    if (button == Qt::LeftButton) return MouseButton::Left;
    if (button == Qt::RightButton) return MouseButton::Right;
    return std::nullopt;
}

HeldButtons HeldOf(Qt::MouseButtons buttons) {
    HeldButtons held;
    if (buttons.testFlag(Qt::LeftButton)) held.bits |= static_cast<uint8_t>(MouseButton::Left);
    if (buttons.testFlag(Qt::RightButton)) held.bits |= static_cast<uint8_t>(MouseButton::Right);
    return held;
}

/// Copies the pixels that two surfaces of the same format have in common.
void CopyOverlap(const Surface& from, Surface& to) {
    // Goes row by row because the two surfaces can have different row lengths in bytes. Both must
    // store four bytes per pixel. If either is 0 wide or high, nothing is copied.
    const int32_t width = std::min(from.width(), to.width());
    const int32_t height = std::min(from.height(), to.height());
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(to.bytes().data() + static_cast<size_t>(y) * to.rowBytes(),
                    from.bytes().data() + static_cast<size_t>(y) * from.rowBytes(),
                    static_cast<size_t>(width) * sizeof(uint32_t));
}

// A pane is both the Qt widget and the engine's Pane, so no separate wrapper object is kept for
// it. Presses and releases update held_ and lastPoint_ before they are delivered, because the
// handler may react by taking or breaking the capture, and breakCapture works from those two
// fields.
class PaneWidget : public QWidget, public Pane {
public:
    PaneWidget(ClientArea& area, ChildId id) : QWidget(&area), area_(area), id_(id) {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        // Tells Qt not to clear the background first, which avoids flicker; paintEvent therefore
        // has to cover the exposed area itself, from a surface whose size is rounded up.
        setAttribute(Qt::WA_OpaquePaintEvent);
        resizeSurface();
    }
    // A pane deleted in the middle of a drag must still leave the shared count, or
    // AnyPaneHasCapture would stay true.
    ~PaneWidget() override { dropCapture(); }

    Surface& surface() override { return surface_; }
    void invalidate(const Rect& area) override {
        // Rounds outward so that partly covered logical pixels are repainted too: at scale 0.8,
        // engine columns 1 to 3 map to 0.8 to 2.4 and the widget updates 0 to 3.
        const double scale = EngineScale(*this);
        QWidget::update(
            QRectF(area.left * scale, area.top * scale, area.width() * scale, area.height() * scale)
                .toAlignedRect());
    }
    void invalidateAll() override { QWidget::update(); }
    // Paints before returning, whereas invalidate and invalidateAll leave the painting to the
    // event loop. This override hides QWidget::update, hence the qualified calls there.
    void update() override { repaint(); }
    void scroll(int32_t dx, int32_t dy, const Rect& area) override { ScrollPixels(dx, dy, area); }
    void captureMouse() override {
        // A second capture by the same pane must not raise the count again, since one release
        // lowers it only once.
        if (captured_) return;
        captured_ = true;
        ++g_capturingPanes;
        grabMouse();
    }
    void releaseMouse() override {
        if (!captured_) return;
        dropCapture();
        QWidget::releaseMouse();
    }
    bool hasMouseCapture() const override { return captured_; }
    void setFocus() override { QWidget::setFocus(Qt::OtherFocusReason); }
    bool hasFocus() const override { return QWidget::hasFocus(); }
    void setCursor(CursorShape shape) override { QWidget::setCursor(CursorOf(shape)); }

    /// The drag ends as if its buttons had been let go.
    void breakCapture() {
        // The buttons are copied and cleared before anything is delivered, so a handler that
        // breaks the capture again finds none held and no release is sent twice. With only the
        // left button down, the handler gets one MouseUp for it at lastPoint_, its last flag true
        // to mark a lost capture. No Qt event is at hand here, so the modifiers come from
        // HeldModifiers.
        const HeldButtons held = held_;
        held_ = {};
        releaseMouse();
        for (MouseButton button : {MouseButton::Left, MouseButton::Right})
            if (held.has(button))
                area_.deliver(id_, MouseUp{lastPoint_, button, HeldModifiers(), true});
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        // Wraps the surface's memory without copying it, so the image must not outlive this call.
        // RGB32 ignores the alpha byte.
        const QImage image(surface_.bytes().data(), surface_.width(), surface_.height(),
                           surface_.rowBytes(), QImage::Format_RGB32);
        const double scale = EngineScale(*this);
        // Without smoothing, an engine pixel stays a sharp block of device pixels.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.scale(scale, scale);
        // One extra logical pixel on each side covers engine pixels that straddle the edge of the
        // exposed area. The result is then cut to the image, as nothing outside the surface can be
        // drawn.
        const QRectF dirty = QRectF(event->rect()).adjusted(-1, -1, 1, 1);
        const QRect source = QRectF(dirty.left() / scale, dirty.top() / scale,
                                    dirty.width() / scale, dirty.height() / scale)
                                 .toAlignedRect()
                                 .intersected(image.rect());
        // The painter is already scaled, so source and target use the same engine coordinates and
        // a partial repaint lands exactly where a full one would.
        painter.drawImage(source.topLeft(), image, source);
    }
    void resizeEvent(QResizeEvent*) override {
        // The surface is resized before the event goes out, so the handler can draw at the new
        // size straight away.
        resizeSurface();
        area_.deliver(id_, Resized{surface_.width(), surface_.height()});
    }
    // Qt sends the second press of a double click as a press and then a double click; the
    // editor wants the double click in its place, so the press is recognised as one here.
    void mousePressEvent(QMouseEvent* event) override {
        // Clears the pressure a pen may have left behind, so mouse input is not taken for pen
        // input.
        SetPenPressure(std::nullopt);
        const bool second = IsSecondClick(*event);
        if (second) {
            // Forgetting the press makes a third quick click start afresh: three fast clicks
            // arrive as single, double, single.
            lastPressTime_ = 0;
        } else {
            lastPressTime_ = event->timestamp();
            lastPressButton_ = event->button();
            lastPressAt_ = event->position().toPoint();
        }
        doubleClickSent_ = second;
        press(*event, second);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // Skips Qt's double click when the press before it was already delivered as one. If that
        // press was not recognised, the double click is delivered here instead.
        if (std::exchange(doubleClickSent_, false)) return;
        press(*event, true);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const std::optional<MouseButton> button = ButtonOf(event->button());
        if (!button) return;
        // Cleared before the delivery, so that a capture broken by the handler does not release
        // this button a second time.
        held_.bits &= static_cast<uint8_t>(~static_cast<uint8_t>(*button));
        lastPoint_ = pointOf(*event);
        area_.deliver(id_, MouseUp{lastPoint_, *button, ModifiersOf(event->modifiers()), false});
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        SetPenPressure(std::nullopt);
        lastPoint_ = pointOf(*event);
        area_.deliver(
            id_, MouseMove{lastPoint_, HeldOf(event->buttons()), ModifiersOf(event->modifiers())});
    }
    // A pen's events carry its pressure. They are taken here, as the pointer events they are,
    // so that Qt makes no mouse events of them: every pen move arrives once.
    void tabletEvent(QTabletEvent* event) override {
        // Set before the event is delivered, so the handler can read the pressure that belongs to
        // this point.
        SetPenPressure(event->pressure());
        const Point at = pointOf(*event);
        const Modifiers modifiers = ModifiersOf(event->modifiers());
        switch (event->type()) {
            case QEvent::TabletPress:
                if (const std::optional<MouseButton> button = ButtonOf(event->button())) {
                    held_.bits |= static_cast<uint8_t>(*button);
                    lastPoint_ = at;
                    area_.deliver(id_, MouseDown{lastPoint_, *button, modifiers, false});
                }
                break;
            case QEvent::TabletMove:
                lastPoint_ = at;
                area_.deliver(id_, MouseMove{lastPoint_, HeldOf(event->buttons()), modifiers});
                break;
            case QEvent::TabletRelease:
                if (const std::optional<MouseButton> button = ButtonOf(event->button())) {
                    held_.bits &= static_cast<uint8_t>(~static_cast<uint8_t>(*button));
                    lastPoint_ = at;
                    area_.deliver(id_, MouseUp{lastPoint_, *button, modifiers, false});
                }
                break;
            default:
                break;
        }
        // Accepted for unhandled types as well; Qt makes mouse events out of tablet events that
        // are ignored.
        event->accept();
    }
    void keyPressEvent(QKeyEvent* event) override {
        // One key press can send two events, KeyDown first and then CharTyped. The letter A sends
        // both, an arrow key has no text and sends only KeyDown, and a plus sign has no Key of its
        // own and sends only CharTyped. Text that does not convert to exactly one byte is not
        // sent.
        const Key key = KeyOf(*event);
        const Modifiers modifiers = ModifiersOf(event->modifiers());
        if (key != Key::None) area_.deliver(id_, KeyDown{key, modifiers, event->isAutoRepeat()});
        const std::string typed = ToCp1252(event->text());
        if (typed.size() == 1 && !event->text().isEmpty())
            area_.deliver(id_, CharTyped{static_cast<uint8_t>(typed[0])});
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        const Key key = KeyOf(*event);
        // Qt reports a held key as repeated releases and presses. Dropping the repeated releases
        // leaves one KeyUp for the real one, while repeated KeyDown events go through with their
        // flag set.
        if (key != Key::None && !event->isAutoRepeat())
            area_.deliver(id_, KeyUp{key, ModifiersOf(event->modifiers())});
    }
    void focusInEvent(QFocusEvent*) override { area_.deliver(id_, FocusChanged{true}); }
    void focusOutEvent(QFocusEvent*) override { area_.deliver(id_, FocusChanged{false}); }
    /// Tab belongs to the pane, not to moving the focus.
    bool focusNextPrevChild(bool) override { return false; }

private:
    // Takes a press as the second of a double click when it has the same button, comes within the
    // system's interval and lies within its distance. With an interval of 400 ms, presses at 1000
    // and 1300 match if the pointer hardly moved. A stored time of 0 means there is no first press
    // to pair with.
    bool IsSecondClick(const QMouseEvent& event) const {
        const auto interval =
            static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
        return lastPressTime_ != 0 && event.button() == lastPressButton_ &&
               event.timestamp() - lastPressTime_ <= interval &&
               (event.position().toPoint() - lastPressAt_).manhattanLength() <= distance;
    }
    Point pointOf(const QSinglePointEvent& event) const {
        // Floors instead of casting, because a captured drag can go left of or above the pane: at
        // scale 0.8, x = -0.4 becomes -0.5 and then -1, where a cast would give 0, a pixel inside
        // the pane.
        const double scale = EngineScale(*this);
        return {static_cast<int32_t>(std::floor(event.position().x() / scale)),
                static_cast<int32_t>(std::floor(event.position().y() / scale))};
    }
    void press(const QMouseEvent& event, bool doubleClick) {
        const std::optional<MouseButton> button = ButtonOf(event.button());
        if (!button) return;
        held_.bits |= static_cast<uint8_t>(*button);
        lastPoint_ = pointOf(event);
        area_.deliver(id_,
                      MouseDown{lastPoint_, *button, ModifiersOf(event.modifiers()), doubleClick});
    }

public:
    /// Gives the surface the pane's size now, so that the engine can draw before it shows.
    void resizeSurface() {
        const double scale = EngineScale(*this);
        // Rounds up so the surface covers the last partial pixel: at scale 0.8, a width of 101
        // needs 126.25 and gets 127.
        const auto width = static_cast<int32_t>(std::ceil(QWidget::width() / scale));
        const auto height = static_cast<int32_t>(std::ceil(QWidget::height() / scale));
        if (width == surface_.width() && height == surface_.height()) return;
        // Newly exposed parts start white; what both sizes share keeps its drawing.
        Surface resized(PixelFormat::Argb32, width, height, RowAlignment::Word32, kWhitePixel);
        CopyOverlap(surface_, resized);
        surface_ = std::move(resized);
    }

private:
    void ScrollPixels(int32_t dx, int32_t dy, const Rect& area) {
        const Rect clip = Intersection(area, surface_.bounds());
        if (clip.isEmpty()) return;
        // Reads from a copy, because source and target overlap and writing in place would read
        // pixels already moved. With dx = 3 and a clip from 0 to 10, column 5 takes column 2,
        // while columns 0 to 2 have their source outside the clip and keep their old pixels until
        // the engine redraws them.
        const Surface before = surface_.clone();
        for (int32_t y = clip.top; y < clip.bottom; ++y)
            for (int32_t x = clip.left; x < clip.right; ++x) {
                const Point from{x - dx, y - dy};
                if (clip.contains(from)) surface_.setPixel(x, y, before.pixel(from.x, from.y));
            }
        invalidate(clip);
    }
    // Updates only the flag and the count. Qt's own mouse grab is ended by releaseMouse.
    void dropCapture() {
        if (!captured_) return;
        captured_ = false;
        --g_capturingPanes;
    }

    ClientArea& area_;
    ChildId id_;
    Surface surface_{PixelFormat::Argb32, 0, 0};
    bool captured_ = false;
    HeldButtons held_;
    // Engine position of the latest pointer event; breakCapture reports its releases there.
    Point lastPoint_;
    quint64 lastPressTime_ = 0;
    Qt::MouseButton lastPressButton_ = Qt::NoButton;
    QPoint lastPressAt_;
    // Set when the latest press went out as a double click, so that Qt's own double click event
    // can be skipped.
    bool doubleClickSent_ = false;
};

// Lets the engine decide where the bar stands: user actions are reported as wishes, and the engine
// answers through setPosition. The widget belongs to its Qt parent, not to this object.
class QtScrollBar : public ScrollBarControl {
public:
    QtScrollBar(ClientArea& area, ChildId id, Orientation orientation)
        : bar_(new QScrollBar(orientation == Orientation::Vertical ? Qt::Vertical : Qt::Horizontal,
                              &area)) {
        bar_->setFocusPolicy(Qt::NoFocus);
        QObject::connect(bar_, &QAbstractSlider::actionTriggered, bar_, [this, &area, id](int a) {
            const auto action = static_cast<QAbstractSlider::SliderAction>(a);
            // Qt emits this signal after moving the slider but before changing the value. Putting
            // the slider back cancels the step: at value 10 with a page of 5, the handler gets
            // PageDown with 15 while the bar stays at 10. A thumb drag is left alone so that the
            // thumb follows the mouse.
            const int32_t wanted = bar_->sliderPosition();
            if (action != QAbstractSlider::SliderMove) bar_->setSliderPosition(bar_->value());
            if (const std::optional<ScrollAction> scroll = ActionOf(action))
                area.deliver(id, Scrolled{*scroll, wanted});
        });
        QObject::connect(bar_, &QAbstractSlider::sliderReleased, bar_, [this, &area, id] {
            // The end of a drag sends two events in this order: the final position, then the end
            // of scrolling.
            area.deliver(id, Scrolled{ScrollAction::ThumbPosition, bar_->sliderPosition()});
            area.deliver(id, Scrolled{ScrollAction::EndScroll, bar_->sliderPosition()});
        });
    }
    QScrollBar* widget() const { return bar_; }

    void setRange(int32_t minimum, int32_t maximum) override {
        // The bar's signals are held back until the function returns, but it still repaints. Qt
        // keeps the value within the range, so a new range must be set before a position that
        // needs it: 50 in a range of 0 to 20 becomes 20.
        const QSignalBlocker quiet(bar_);
        bar_->setRange(minimum, maximum);
    }
    void setPosition(int32_t position) override {
        const QSignalBlocker quiet(bar_);
        bar_->setValue(position);
    }
    int32_t position() const override { return bar_->value(); }
    int32_t minimum() const override { return bar_->minimum(); }
    int32_t maximum() const override { return bar_->maximum(); }
    void setEnabled(bool enabled) override { bar_->setEnabled(enabled); }

private:
    static std::optional<ScrollAction> ActionOf(QAbstractSlider::SliderAction action) {
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                return ScrollAction::LineDown;
            case QAbstractSlider::SliderSingleStepSub:
                return ScrollAction::LineUp;
            case QAbstractSlider::SliderPageStepAdd:
                return ScrollAction::PageDown;
            case QAbstractSlider::SliderPageStepSub:
                return ScrollAction::PageUp;
            case QAbstractSlider::SliderToMinimum:
                return ScrollAction::Top;
            case QAbstractSlider::SliderToMaximum:
                return ScrollAction::Bottom;
            case QAbstractSlider::SliderMove:
                return ScrollAction::ThumbTrack;
            default:
                return std::nullopt;
        }
    }
    QScrollBar* bar_;
};

class QtPushButton : public PushButton {
public:
    QtPushButton(ClientArea& area, ChildId id, std::string_view text, bool checkable)
        : button_(new QPushButton(FromCp1252(text), &area)) {
        button_->setCheckable(checkable);
        // Inside a dialog, Qt would otherwise let the button answer the Enter key as a default
        // button.
        button_->setAutoDefault(false);
        // Qt emits clicked for the user's clicks but not for setChecked, and a checkable button
        // has already switched by then, so the handler reads the new state from isChecked.
        QObject::connect(button_, &QPushButton::clicked, button_,
                         [&area, id] { area.deliver(id, ButtonClicked{}); });
    }
    QPushButton* widget() const { return button_; }
    void setText(std::string_view text) override { button_->setText(FromCp1252(text)); }
    void setChecked(bool checked) override {
        const QSignalBlocker quiet(button_);
        button_->setChecked(checked);
    }
    bool isChecked() const override { return button_->isChecked(); }

private:
    QPushButton* button_;
};

}  // namespace

// At a ratio of 1.5 an engine pixel takes 1 device pixel, or 0.67 logical ones; at 2 it takes 2,
// or 1 logical; at 2.5 it takes 2, or 0.8 logical.
double EngineScale(const QWidget& widget) {
    return WholeScale(widget) / widget.devicePixelRatioF();
}

QRect ToQt(const Rect& place, const QWidget& widget) {
    const double scale = EngineScale(widget);
    return QRectF(place.left * scale, place.top * scale, place.width() * scale,
                  place.height() * scale)
        .toRect();
}

Rect FromQt(const QRect& place, const QWidget& widget) {
    const double scale = EngineScale(widget);
    // The far edges round up so that a partly covered pixel counts: a width of 101 at scale 0.8
    // gives 127. They are built from left plus width because QRect::right() lies one less than
    // that.
    return {static_cast<int32_t>(place.left() / scale), static_cast<int32_t>(place.top() / scale),
            static_cast<int32_t>(std::ceil((place.left() + place.width()) / scale)),
            static_cast<int32_t>(std::ceil((place.top() + place.height()) / scale))};
}

bool AnyPaneHasCapture() { return g_capturingPanes > 0; }

ClientArea::ClientArea(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

// Qt deletes the child widgets after this body, and events they send on the way out must not reach
// the handler.
ClientArea::~ClientArea() { handler_ = nullptr; }

void ClientArea::deliver(ChildId from, const WindowEvent& event) {
    if (handler_ != nullptr) handler_->handleEvent(from, event);
}

void ClientArea::breakCaptures() {
    // The cast picks out panes among the children and gives null for a widget that is already
    // gone.
    for (auto& [id, child] : children_)
        if (auto* pane = dynamic_cast<PaneWidget*>(child.widget.data());
            pane != nullptr && pane->hasMouseCapture())
            pane->breakCapture();
}

// Shared last step of adding a child. An id already in use loses its old child first, so ids stay
// unique.
void ClientArea::place(ChildId id, QWidget* widget, std::shared_ptr<void> wrapper,
                       const Rect& where) {
    destroyChild(id);
    widget->setGeometry(ToQt(where, *this));
    // Qt holds back the resize event of a hidden widget until it is shown, so the surface is sized
    // by hand.
    if (auto* pane = dynamic_cast<PaneWidget*>(widget)) pane->resizeSurface();
    widget->show();
    children_[id] = Child{widget, std::move(wrapper)};
}

Pane& ClientArea::addPane(ChildId id, const Rect& place) {
    auto* pane = new PaneWidget(*this, id);
    this->place(id, pane, nullptr, place);
    return *pane;
}

ScrollBarControl& ClientArea::addScrollBar(ChildId id, Orientation orientation, const Rect& place) {
    auto bar = std::make_shared<QtScrollBar>(*this, id, orientation);
    // The map keeps the shared wrapper alive after this function, so the reference holds until the
    // child is destroyed or its id is used again.
    QtScrollBar& result = *bar;
    this->place(id, bar->widget(), bar, place);
    return result;
}

void ClientArea::addSizeGrip(ChildId id, const Rect& place) {
    this->place(id, new QSizeGrip(this), nullptr, place);
}

PushButton& ClientArea::addButton(ChildId id, std::string_view text, const Rect& place,
                                  bool checkable) {
    auto button = std::make_shared<QtPushButton>(*this, id, text, checkable);
    QtPushButton& result = *button;
    this->place(id, button->widget(), button, place);
    return result;
}

void ClientArea::moveChild(ChildId id, const Rect& place) {
    const auto it = children_.find(id);
    if (it != children_.end() && it->second.widget)
        it->second.widget->setGeometry(ToQt(place, *this));
}

// Hides the widget at once but deletes it from the event loop, because the call may come from a
// handler running inside that widget's own event. An unknown id is ignored.
void ClientArea::destroyChild(ChildId id) {
    const auto it = children_.find(id);
    if (it == children_.end()) return;
    if (QWidget* widget = it->second.widget) {
        widget->hide();
        widget->deleteLater();
    }
    children_.erase(it);
}

Rect ClientArea::clientRect() const { return FromQt(QRect(QPoint(0, 0), size()), *this); }

void ClientArea::resizeEvent(QResizeEvent*) {
    const Rect client = clientRect();
    deliver(kWindowItself, Resized{client.right, client.bottom});
}

void ClientArea::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL is welcome at this point; dropEvent sorts out the local files and ignores a drop
    // without them.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void ClientArea::dropEvent(QDropEvent* event) {
    std::vector<std::filesystem::path> paths = DroppedPaths(*event->mimeData());
    if (paths.empty()) return;
    event->acceptProposedAction();
    deliver(kWindowItself, FilesDropped{std::move(paths)});
}

}  // namespace vm::qt
