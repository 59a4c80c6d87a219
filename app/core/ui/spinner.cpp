/*
 * Draws a 270-degree arc that turns while the widget is visible, redrawn on a 16 ms timer.
 */
#include "core/ui/spinner.h"

#include <QPainter>
#include <QTimer>

namespace core {

Spinner::Spinner(int diameter, qreal stroke, const QColor& color, QWidget* parent)
    : QWidget(parent), diameter_(diameter), stroke_(stroke), color_(color), timer_(new QTimer(this)) {
    setFixedSize(diameter, diameter);
    timer_->setInterval(16);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Each 16 ms tick adds 8 degrees, so a full turn takes 45 ticks, about 0.72 s.
        angle_ = (angle_ + 8) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color_, stroke_);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Inset by half the stroke so the pen stays inside the widget.
    const qreal m = stroke_ / 2;
    // Qt counts arc angles in sixteenths of a degree, and positive angles run counter-clockwise.
    // Negating the start angle makes the arc turn clockwise.
    p.drawArc(QRectF(m, m, width() - 2 * m, height() - 2 * m), -angle_ * 16, 270 * 16);
}

// The timer runs only while the spinner is shown.
void Spinner::showEvent(QShowEvent*) { timer_->start(); }
void Spinner::hideEvent(QHideEvent*) { timer_->stop(); }

}  // namespace core
