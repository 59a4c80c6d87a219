/*
 * Small widget helpers for the outbound views, plus two behaviours. TapCard turns a left press and
 * release inside the card into one deferred tap. WindowFit watches a dialog's Show events and its
 * window's Resize events, and calls a fit callback with that window each time.
 */
#include "pages/outbound/outbound_widgets.h"

#include <QEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>

#include "core/shell/theme.h"
#include "pages/outbound/outbound_colors.h"

namespace outbound {

// Empty parts are dropped before joining, so {"A", "", "B"} gives "A · B" and all-empty input
// gives an empty string.
QString joinNonEmpty(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty()) kept << p;
    return kept.join(QStringLiteral(" · "));
}

QWidget* hDivider() {
    auto w = new QWidget;
    // The 1 px line colour comes from filling the background with the palette's Window role.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, core::theme::kLine);
    w->setPalette(p);
    w->setFixedHeight(1);
    return w;
}

core::Text* secondaryText(const QString& text) {
    auto t = new core::Text(text);
    t->setColor(core::theme::kSecondary);
    return t;
}

QWidget* gap(int height) {
    auto w = new QWidget;
    w->setFixedHeight(height);
    return w;
}


TapCard::TapCard(core::Action onTap, bool selected, QWidget* parent)
    : core::Card(parent), onTap_(std::move(onTap)), selected_(selected) {
    // A card without an action keeps the normal cursor, and tap() does nothing for it.
    if (onTap_) setCursor(Qt::PointingHandCursor);
}

void TapCard::tap() {
    // The tap may replace the grid this card sits in: run it once the click is over.
    if (!onTap_) return;
    // The copy is made so the queued call runs the action captured at tap time, without reading
    // the card's member later.
    core::Action fn = onTap_;
    QMetaObject::invokeMethod(this, [fn] { fn(); }, Qt::QueuedConnection);
}

void TapCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The card draws only its rounded fill, with no outline: the selected colour or white.
    p.setBrush(selected_ ? colors::kSelected : core::theme::kWhite);
    p.drawRoundedRect(QRectF(rect()), core::theme::kCardRadius, core::theme::kCardRadius);
}

void TapCard::mousePressEvent(QMouseEvent* e) {
    // Only a left-button press arms the tap; the event is accepted so it does not reach the
    // parent.
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

void TapCard::mouseReleaseEvent(QMouseEvent* e) {
    const bool inside = rect().contains(e->position().toPoint());
    // A tap needs the press and the release both on the left button and the release inside the
    // card, so dragging off the card cancels it. pressed_ is then cleared for the next press.
    if (pressed_ && inside && e->button() == Qt::LeftButton) tap();
    pressed_ = false;
    e->accept();
}

core::KitButton* dangerButton(const QString& text, core::Action onTap) {
    core::KitButton::Look l;
    l.font = core::theme::font(14, QFont::Medium);
    l.fg = core::theme::kWhite;
    l.bg = colors::kRed;
    l.radius = 6;
    l.padding = {14, 0, 14, 0};
    l.minHeight = 34;
    l.hover = QColor(255, 255, 255, 24);
    l.press = QColor(0, 0, 0, 40);
    return new core::KitButton(text, l, std::move(onTap));
}

WindowFit::WindowFit(QWidget* dialog, std::function<void(const QWidget&)> fit)
    : QObject(dialog), dialog_(dialog), fit_(std::move(fit)) {
    dialog->installEventFilter(this);
}

bool WindowFit::eventFilter(QObject* watched, QEvent* e) {
    if (watched == dialog_ && e->type() == QEvent::Show) {
        // The dialog may have moved to another window since it last showed.
        QWidget* win = dialog_->window();
        // Filters move to the new window when it changes. A dialog that is its own window gets no
        // extra filter, and refit then skips it.
        if (win != window_) {
            if (window_) window_->removeEventFilter(this);
            window_ = win;
            if (win && win != dialog_) win->installEventFilter(this);
        }
        refit();
    } else if (watched == window_ && e->type() == QEvent::Resize) {
        refit();
    }
    return QObject::eventFilter(watched, e);
}

void WindowFit::refit() {
    // Falls back to the dialog's current window when none has been recorded yet or the recorded
    // one was deleted.
    const QWidget* win = window_ ? window_.data() : dialog_->window();
    if (!win || win == dialog_) return;
    fit_(*win);
}

}  // namespace outbound
