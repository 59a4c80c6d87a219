/*
 * Shows one short message at a time in a dark rounded box near the bottom of its parent. `show`
 * queues a message while one is visible, `replace` swaps the text at once, and each display lasts
 * kShowMs before `next` shows the next queued message or hides the box. A resize filter on the
 * parent keeps the box placed, and a global pointer lets the free functions reach the newest area.
 */
#include "core/shell/messages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "core/shell/theme.h"

namespace core {

namespace {
// Newest area constructed; it reads null once that area is destroyed, and the free functions then
// do nothing.
QPointer<MessageArea> g_area;
}

MessageArea::MessageArea(QWidget* parent) : QFrame(parent), label_(new QLabel(this)), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("MessageArea"));
    setStyleSheet(QStringLiteral("QFrame#MessageArea { background: %1; border-radius: 4px; }"
                                 "QLabel { color: white; }")
                      .arg(theme::hex(QColor(0x32, 0x32, 0x32))));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setFont(theme::font(14));
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->addWidget(label_);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &MessageArea::next);
    // Watches the parent's resizes so a visible message stays centred.
    parent->installEventFilter(this);
    hide();
    g_area = this;
}

MessageArea::~MessageArea() = default;

void MessageArea::show(const QString& text) {
    if (isVisible()) {
        queue_.enqueue(text);
        return;
    }
    display(text);
}

// The queue is kept, so anything already waiting still follows the new text.
void MessageArea::replace(const QString& text) { display(text); }

QString MessageArea::current() const { return isVisible() ? label_->text() : QString(); }

void MessageArea::display(const QString& text) {
    label_->setText(text);
    QFrame::show();
    raise();
    place();
    // Starting a running single-shot timer restarts it, so every message gets the full time.
    timer_->start(kShowMs);
}

void MessageArea::next() {
    if (queue_.isEmpty()) {
        hide();
        return;
    }
    display(queue_.dequeue());
}

void MessageArea::place() {
    QWidget* p = parentWidget();
    // Example: a 400 px parent gives a 376 px box (12 px each side); a 1000 px parent gives 640 px
    // at x 180.
    const int w = qMin(p->width() - 24, 640);
    // The label wraps, so the height depends on the width; the size hint stands in when no
    // height-for-width is reported.
    const int h = heightForWidth(w) > 0 ? heightForWidth(w) : sizeHint().height();
    setGeometry((p->width() - w) / 2, p->height() - h - 12, w, h);
}

bool MessageArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) place();
    return QFrame::eventFilter(watched, event);
}

MessageArea* messageArea() { return g_area.data(); }

void showMessage(const QString& text) {
    if (g_area) g_area->show(text);
}

void replaceMessage(const QString& text) {
    if (g_area) g_area->replace(text);
}

}  // namespace core
