#include "platform/qt/qt_help_viewer.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace vm::qt {
namespace {

constexpr const char* kTopicScheme = "topic";
/// Room for about eighty characters a line and a long topic without scrolling.
constexpr int kViewerWidth = 640;
constexpr int kViewerHeight = 560;
/// Pixels between the text and the frame of the page.
constexpr qreal kPageMargin = 10;

QString Escaped(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

QString SpanHtml(const HelpSpan& span) {
    QString html = Escaped(span.text);
    if (span.link != HelpSpan::kNoLink) {
        html = QStringLiteral("<a href=\"%1:%2\">%3</a>")
                   .arg(QLatin1String(kTopicScheme))
                   .arg(span.link)
                   .arg(html);
    }
    return span.strong ? QStringLiteral("<b>%1</b>").arg(html) : html;
}

QString TopicHtml(const HelpTopic& topic) {
    QString html = QStringLiteral("<h2>%1</h2>").arg(Escaped(topic.title));
    for (const HelpParagraph& paragraph : topic.paragraphs) {
        html += QStringLiteral("<p>");
        for (const HelpSpan& span : paragraph) html += SpanHtml(span);
        html += QStringLiteral("</p>");
    }
    return html;
}

/// True when `widget` is `owner` or lies anywhere inside it, in a window of its own or not.
bool IsInside(const QWidget* widget, const QWidget* owner) {
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget())
        if (at == owner) return true;
    return false;
}

}  // namespace

QtHelpViewer::~QtHelpViewer() { quit(); }

void QtHelpViewer::moveInto(QWidget* owner) {
    if (window_->parentWidget() != owner) {
        const QRect placed = window_->geometry();
        const QIcon icon = window_->windowIcon();  // taken from the owner it had
        const bool shown = window_->isVisible();
        window_->setParent(owner, Qt::Window);
        window_->setGeometry(placed);
        window_->setWindowIcon(icon);
        if (shown) window_->show();
    }
    auto* dialog = qobject_cast<QDialog*>(owner);
    if (dialog == nullptr) return;
    // The dialog takes its windows with it when it goes: the viewer moves out first, into the
    // dialog that still runs below it or else the window that owns the dialog.
    QObject::connect(
        dialog, &QDialog::finished, window_,
        [this, dialog] {
            if (!window_ || !IsInside(window_, dialog)) return;
            QWidget* below = QApplication::activeModalWidget();
            if (below == nullptr || below == dialog)
                below =
                    dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
            moveInto(below);
        },
        Qt::SingleShotConnection);
}

void QtHelpViewer::ensureWindow() {
    // A modal dialog blocks every window but those inside it: while one runs, the viewer lives in
    // it, or it could be neither scrolled nor brought to the front.
    QWidget* modal = QApplication::activeModalWidget();
    if (window_) {
        if (modal != nullptr && !IsInside(window_, modal)) moveInto(modal);
        return;
    }
    window_ = new QDialog(modal != nullptr ? modal : QApplication::activeWindow(), Qt::Window);
    if (modal != nullptr) moveInto(modal);
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->resize(kViewerWidth, kViewerHeight);
    auto* layout = new QVBoxLayout(window_);
    auto* buttons = new QHBoxLayout();
    auto* index = new QPushButton(QObject::tr("&Index"), window_);
    back_ = new QPushButton(QObject::tr("&Back"), window_);
    buttons->addWidget(index);
    buttons->addWidget(back_);
    buttons->addStretch();
    layout->addLayout(buttons);
    browser_ = new QTextBrowser(window_);
    browser_->setOpenLinks(false);
    browser_->document()->setDocumentMargin(kPageMargin);
    layout->addWidget(browser_);
    QObject::connect(browser_, &QTextBrowser::anchorClicked, window_, [this](const QUrl& url) {
        if (url.scheme() == QLatin1String(kTopicScheme)) show(url.path().toInt(), true);
    });
    QObject::connect(index, &QPushButton::clicked, window_,
                     [this] { show(book_.indexContext, true); });
    QObject::connect(back_, &QPushButton::clicked, window_, [this] {
        if (history_.empty()) return;
        const int32_t previous = history_.back();
        history_.pop_back();
        show(previous, false);
    });
}

void QtHelpViewer::show(int32_t context, bool remember) {
    const HelpTopic* topic = book_.find(context);
    if (topic == nullptr) topic = book_.find(book_.indexContext);
    if (topic == nullptr) return;
    if (remember && shown_ >= 0 && shown_ != topic->context) history_.push_back(shown_);
    shown_ = topic->context;
    back_->setEnabled(!history_.empty());
    browser_->setHtml(TopicHtml(*topic));
    window_->setWindowTitle(QString::fromStdString(book_.title + " - " + topic->title));
}

void QtHelpViewer::showContext(const HelpBook& book, int32_t context) {
    book_ = book;
    ensureWindow();
    history_.clear();
    shown_ = -1;
    show(context, false);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void QtHelpViewer::quit() {
    if (window_) window_->close();
    window_ = nullptr;
    browser_ = nullptr;
    back_ = nullptr;
    shown_ = -1;
}

bool QtHelpViewer::isOpen() const { return window_ && window_->isVisible(); }

}  // namespace vm::qt
