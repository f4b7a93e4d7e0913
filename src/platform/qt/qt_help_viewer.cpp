#include "platform/qt/qt_help_viewer.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace vm::qt {
namespace {

constexpr const char* kTopicScheme = "topic";
constexpr int kViewerWidth = 560;
constexpr int kViewerHeight = 420;

QString Escaped(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

QString TopicHtml(const HelpTopic& topic) {
    QString html = QStringLiteral("<h2>%1</h2>").arg(Escaped(topic.title));
    for (const HelpParagraph& paragraph : topic.paragraphs) {
        html += QStringLiteral("<p>");
        for (const HelpSpan& span : paragraph) {
            if (span.link == HelpSpan::kNoLink) {
                html += Escaped(span.text);
            } else {
                html += QStringLiteral("<a href=\"%1:%2\">%3</a>")
                            .arg(QLatin1String(kTopicScheme))
                            .arg(span.link)
                            .arg(Escaped(span.text));
            }
        }
        html += QStringLiteral("</p>");
    }
    return html;
}

}  // namespace

QtHelpViewer::~QtHelpViewer() { quit(); }

void QtHelpViewer::ensureWindow() {
    if (window_) return;
    window_ = new QDialog(QApplication::activeWindow(), Qt::Window);
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->resize(kViewerWidth, kViewerHeight);
    auto* layout = new QVBoxLayout(window_);
    auto* buttons = new QHBoxLayout();
    auto* contents = new QPushButton(QObject::tr("&Contents"), window_);
    auto* back = new QPushButton(QObject::tr("&Back"), window_);
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch();
    layout->addLayout(buttons);
    browser_ = new QTextBrowser(window_);
    browser_->setOpenLinks(false);
    layout->addWidget(browser_);
    QObject::connect(browser_, &QTextBrowser::anchorClicked, window_, [this](const QUrl& url) {
        if (url.scheme() == QLatin1String(kTopicScheme)) show(url.path().toInt(), true);
    });
    QObject::connect(contents, &QPushButton::clicked, window_,
                     [this] { show(book_.indexContext, true); });
    QObject::connect(back, &QPushButton::clicked, window_, [this] {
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
    shown_ = -1;
}

bool QtHelpViewer::isOpen() const { return window_ && window_->isVisible(); }

}  // namespace vm::qt
