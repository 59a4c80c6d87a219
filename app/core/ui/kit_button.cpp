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
    setEnabled(bool(onTap_));
    setFocusPolicy(onTap_ ? Qt::TabFocus : Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (onTap_) {
        setCursor(Qt::PointingHandCursor);
        // The callback may replace the view that holds this control, so it
        // runs after the click has finished with the control.
        connect(this, &QAbstractButton::clicked, this, [this] {
            Action fn = onTap_;
            QMetaObject::invokeMethod(
                this, [fn] { fn(); }, Qt::QueuedConnection);
        });
    }
}

QColor KitButton::fg() const { return inert() && look_.inertFg ? *look_.inertFg : look_.fg; }

QSize KitButton::sizeHint() const {
    const QFontMetricsF fm(look_.font);
    const qreal textW = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    qreal w = textW;
    qreal h = text().isEmpty() ? 0 : fm.height();
    if (look_.iconSize > 0) {
        w += look_.iconSize + (text().isEmpty() ? 0 : look_.gap);
        h = qMax<qreal>(h, look_.iconSize);
    }
    if (look_.dot > 0) {
        w += look_.dot + look_.dotGap;
        h = qMax<qreal>(h, look_.dot);
    }
    const QMargins& p = look_.padding;
    int sw = int(std::ceil(w)) + p.left() + p.right();
    int sh = int(std::ceil(h)) + p.top() + p.bottom();
    sw = qMax(sw, look_.minWidth);
    sh = qMax(sh, look_.minHeight);
    if (look_.stadium) sw = qMax(sw, sh);
    const QMargins& o = look_.outer;
    return {sw + o.left() + o.right(), sh + o.top() + o.bottom()};
}

QRect KitButton::shapeRect() const { return rect().marginsRemoved(look_.outer); }

QRectF KitButton::textRect() const {
    const QRect shape = shapeRect();
    const QFontMetricsF fm(look_.font);
    const qreal textW = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
    qreal lead = 0;
    if (look_.iconSize > 0) lead += look_.iconSize + (text().isEmpty() ? 0 : look_.gap);
    if (look_.dot > 0) lead += look_.dot + look_.dotGap;
    // Content is centred in the shape, as a button centres its label.
    const QRectF inner = QRectF(shape).marginsRemoved(QMarginsF(look_.padding));
    const qreal x = inner.left() + qMax<qreal>(0, (inner.width() - lead - textW) / 2) + lead;
    const qreal y = inner.top() + (inner.height() - fm.height()) / 2;
    return {x, y, textW, fm.height()};
}

void KitButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (inert()) p.setOpacity(look_.inertOpacity);
    const QRectF shape = QRectF(shapeRect());
    const qreal radius = look_.stadium ? shape.height() / 2 : look_.radius;
    const QColor bg = inert() && look_.inertBg ? *look_.inertBg : look_.bg;
    const QColor border = inert() && look_.inertBorder ? *look_.inertBorder : look_.border;

    QPainterPath path;
    const bool lined = border.alpha() > 0;
    const QRectF box = lined ? shape.adjusted(0.5, 0.5, -0.5, -0.5) : shape;
    path.addRoundedRect(box, qMax<qreal>(0, radius - (lined ? 0.5 : 0)), qMax<qreal>(0, radius - (lined ? 0.5 : 0)));
    if (bg.alpha() > 0) p.fillPath(path, bg);
    if (!inert() && (isDown() || hovered_)) p.fillPath(path, isDown() ? look_.press : look_.hover);
    if (lined) {
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    if (hasFocus()) {
        p.setPen(QPen(theme::kFocus, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(shape.adjusted(1, 1, -1, -1), radius, radius);
    }

    const QColor color = fg();
    const QRectF tr = textRect();
    qreal x = tr.left();
    const qreal midY = shape.center().y();
    if (look_.iconSize > 0) {
        x -= look_.iconSize + (text().isEmpty() ? 0 : look_.gap);
        if (look_.dot > 0) x -= look_.dot + look_.dotGap;
        const QPixmap pm = iconPixmap(look_.icon, color, look_.iconSize, devicePixelRatioF());
        if (!pm.isNull()) p.drawPixmap(QPointF(x, midY - look_.iconSize / 2.0), pm);
        x += look_.iconSize + (text().isEmpty() ? 0 : look_.gap);
    } else if (look_.dot > 0) {
        x -= look_.dot + look_.dotGap;
    }
    if (look_.dot > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(x, midY - look_.dot / 2.0, look_.dot, look_.dot));
    }
    if (!text().isEmpty()) {
        p.setPen(color);
        p.setFont(look_.font);
        const QFontMetricsF fm(look_.font);
        p.drawText(QPointF(tr.left(), tr.top() + fm.ascent()), text());
    }
}

void KitButton::enterEvent(QEnterEvent* e) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void KitButton::leaveEvent(QEvent* e) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

QStringList KitButton::findBlocks() const { return text().isEmpty() ? QStringList{} : QStringList{text()}; }

QList<QRectF> KitButton::findRects(int block, int start, int length) const {
    if (block != 0 || length <= 0 || start < 0 || start >= text().size()) return {};
    const QFontMetricsF fm(look_.font);
    const QRectF tr = textRect();
    const qreal x1 = fm.horizontalAdvance(text().left(start));
    const qreal x2 = fm.horizontalAdvance(text().left(start + length));
    return {QRectF(tr.left() + x1, tr.top(), x2 - x1, tr.height())};
}

}  // namespace core
