/*
 * Implements KitButton. Its size, text position and drawing are static functions of a Look, so
 * containers that draw ButtonSpec cells themselves share them with the widget. measure adds up
 * text, icon, dot and padding, applies the minimums and the stadium rule, then adds the outer
 * space. textRectIn centres the same content inside the shape. paint draws the shape layers first
 * and then the content, finding the icon and dot by stepping left from the text rectangle.
 * findRects maps found text onto the same rectangle.
 */
#include "core/ui/kit_button.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/ui/icons.h"

namespace core {

KitButton::KitButton(const QString& text, const Look& look, Action onTap, QWidget* parent)
    : QAbstractButton(parent), look_(look), onTap_(std::move(onTap)) {
    setText(text);
    setFont(look.font);
    setAccessibleName(text);
    // Without a callback the button is disabled, takes no focus and gets no click handler; this is
    // the state that inert() reports.
    setEnabled(bool(onTap_));
    setFocusPolicy(onTap_ ? Qt::TabFocus : Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (onTap_) {
        setCursor(Qt::PointingHandCursor);
        // The callback may replace the view that holds this control, so it
        // runs after the click has finished with the control.
        connect(this, &QAbstractButton::clicked, this, [this] {
            // The callback is copied into the queued call instead of being read from the member
            // when the call runs.
            Action fn = onTap_;
            QMetaObject::invokeMethod(
                this, [fn] { fn(); }, Qt::QueuedConnection);
        });
    }
}

QSize KitButton::measure(const QString& text, const Look& look) {
    const QFontMetricsF fm(look.font);
    qreal w = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
    qreal h = text.isEmpty() ? 0 : fm.height();
    if (look.iconSize > 0) {
        w += look.iconSize + (text.isEmpty() ? 0 : look.gap);
        h = qMax<qreal>(h, look.iconSize);
    }
    if (look.dot > 0) {
        w += look.dot + look.dotGap;
        h = qMax<qreal>(h, look.dot);
    }
    const QMargins& p = look.padding;
    int sw = int(std::ceil(w)) + p.left() + p.right();
    int sh = int(std::ceil(h)) + p.top() + p.bottom();
    sw = qMax(sw, look.minWidth);
    sh = qMax(sh, look.minHeight);
    // A stadium is at least as wide as it is tall, so a short label becomes a circle. Example: a
    // shape 20 wide and 28 tall becomes 28 by 28.
    if (look.stadium) sw = qMax(sw, sh);
    const QMargins& o = look.outer;
    return {sw + o.left() + o.right(), sh + o.top() + o.bottom()};
}

QSize KitButton::sizeHint() const { return measure(text(), look_); }

QRect KitButton::shapeRect() const { return rect().marginsRemoved(look_.outer); }

QRectF KitButton::textRectIn(const QRect& area, const QString& text, const Look& look) {
    const QRect shape = area.marginsRemoved(look.outer);
    const QFontMetricsF fm(look.font);
    const qreal textW = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
    qreal lead = 0;
    if (look.iconSize > 0) lead += look.iconSize + (text.isEmpty() ? 0 : look.gap);
    if (look.dot > 0) lead += look.dot + look.dotGap;
    // Content is centred in the shape, as a button centres its label.
    const QRectF inner = QRectF(shape).marginsRemoved(QMarginsF(look.padding));
    // The text starts after the leading icon and dot. Content wider than the inner area starts at
    // the area's left edge instead of being centred. Example: inner width 100, icon 16 plus gap 8
    // and text 40 give x = left + 18 + 24.
    const qreal x = inner.left() + qMax<qreal>(0, (inner.width() - lead - textW) / 2) + lead;
    const qreal y = inner.top() + (inner.height() - fm.height()) / 2;
    return {x, y, textW, fm.height()};
}

void KitButton::paint(QPainter& p, const QRect& area, const QString& text, const Look& look,
                      bool inert, bool hovered, bool down, bool focused, qreal dpr) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (inert) p.setOpacity(p.opacity() * look.inertOpacity);
    const QRectF shape = QRectF(area.marginsRemoved(look.outer));
    const qreal radius = look.stadium ? shape.height() / 2 : look.radius;
    const QColor bg = inert && look.inertBg ? *look.inertBg : look.bg;
    const QColor border = inert && look.inertBorder ? *look.inertBorder : look.border;

    QPainterPath path;
    const bool lined = border.alpha() > 0;
    // The 1-pixel line is drawn half a pixel inside, so it falls on whole pixels within the shape;
    // the radius shrinks by the same half pixel.
    const QRectF box = lined ? shape.adjusted(0.5, 0.5, -0.5, -0.5) : shape;
    const qreal r = qMax<qreal>(0, radius - (lined ? 0.5 : 0));
    path.addRoundedRect(box, r, r);
    if (bg.alpha() > 0) p.fillPath(path, bg);
    // A press takes precedence over hover, and an inert control shows neither.
    if (!inert && (down || hovered)) p.fillPath(path, down ? look.press : look.hover);
    if (lined) {
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    if (focused) {
        p.setPen(QPen(theme::kFocus, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(shape.adjusted(1, 1, -1, -1), radius, radius);
    }

    const QColor color = inert && look.inertFg ? *look.inertFg : look.fg;
    const QRectF tr = textRectIn(area, text, look);
    const qreal midY = shape.center().y();
    qreal x = tr.left();
    // These steps move back from the text's left edge to where the icon and dot begin.
    if (look.iconSize > 0) x -= look.iconSize + (text.isEmpty() ? 0 : look.gap);
    if (look.dot > 0) x -= look.dot + look.dotGap;
    if (look.iconSize > 0) {
        const QPixmap pm = iconPixmap(look.icon, color, look.iconSize, dpr);
        if (!pm.isNull()) p.drawPixmap(QPointF(x, midY - look.iconSize / 2.0), pm);
        x += look.iconSize + (text.isEmpty() ? 0 : look.gap);
    }
    if (look.dot > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(x, midY - look.dot / 2.0, look.dot, look.dot));
    }
    if (!text.isEmpty()) {
        p.setPen(color);
        p.setFont(look.font);
        p.drawText(QPointF(tr.left(), tr.top() + QFontMetricsF(look.font).ascent()), text);
    }
    p.restore();
}

void KitButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect(), text(), look_, inert(), hovered_, isDown(), hasFocus(), devicePixelRatioF());
}

void KitButton::enterEvent(QEnterEvent* e) {
    // Hover is tracked here because paint takes it as an argument; update repaints the button in
    // its new state.
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void KitButton::leaveEvent(QEvent* e) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

QStringList KitButton::findBlocks() const {
    return text().isEmpty() ? QStringList{} : QStringList{text()};
}

QList<QRectF> KitButton::findRects(int block, int start, int length) const {
    if (block != 0 || length <= 0 || start < 0 || start >= text().size()) return {};
    const QFontMetricsF fm(look_.font);
    const QRectF tr = textRectIn(rect(), text(), look_);
    // Offsets are found by measuring prefixes of the text, so each offset counts every character
    // before it.
    const qreal x1 = fm.horizontalAdvance(text().left(start));
    const qreal x2 = fm.horizontalAdvance(text().left(start + length));
    return {QRectF(tr.left() + x1, tr.top(), x2 - x1, tr.height())};
}

}  // namespace core
