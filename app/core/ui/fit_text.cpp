/*
 * Draws one line of text shrunk uniformly to fit its width. scaleFor feeds the height-for-width,
 * the painter scale and the find rectangles, so layout, drawing and highlighting all agree.
 */
#include "core/ui/fit_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace core {

FitText::FitText(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : QWidget(parent), text_(text), font_(font), color_(color) {
    // A fixed vertical policy with height-for-width lets the height shrink along with the scale.
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Fixed);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void FitText::setPixelSize(int px) {
    if (font_.pixelSize() == px) return;
    font_.setPixelSize(px);
    updateGeometry();
    update();
}

qreal FitText::scaleFor(int width) const {
    const qreal w = QFontMetricsF(font_).horizontalAdvance(text_);
    // For example, text 200 wide in 150 pixels gives 0.75. Text that fits, or has no width, gives
    // 1, and a negative width gives 0.
    return w > width && w > 0 ? qMax<qreal>(0, width) / w : 1.0;
}

QSize FitText::sizeHint() const {
    const QFontMetricsF fm(font_);
    return {int(std::ceil(fm.horizontalAdvance(text_))), int(std::ceil(fm.height()))};
}

int FitText::heightForWidth(int width) const {
    return int(std::ceil(QFontMetricsF(font_).height() * scaleFor(width)));
}

void FitText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal s = scale();
    p.scale(s, s);
    p.setFont(font_);
    p.setPen(color_);
    p.drawText(QPointF(0, QFontMetricsF(font_).ascent()), text_);
}

QList<QRectF> FitText::findRects(int block, int start, int length) const {
    if (block != 0 || length <= 0 || start < 0 || start >= text_.size()) return {};
    const QFontMetricsF fm(font_);
    const qreal s = scale();
    const qreal x1 = fm.horizontalAdvance(text_.left(start)),
                x2 = fm.horizontalAdvance(text_.left(start + length));
    // Offsets are measured on unscaled prefixes and then scaled, matching the painter's scale.
    return {QRectF(x1 * s, 0, (x2 - x1) * s, fm.height() * s)};
}

}  // namespace core
