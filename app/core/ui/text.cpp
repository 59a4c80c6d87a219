/*
 * Implements the plain-text label and the geometry that find-in-page uses to highlight matches in
 * it. Setters return the label so calls can be chained. The colour is kept in two places: in the
 * palette, for QLabel's own painting, and in color_, for the elided painting path. When eliding is
 * on, shown() supplies the visible string everywhere: paintEvent draws it, and findBlocks and
 * findRects measure it, so match positions agree with the screen. textRects repeats a label's line
 * layout to turn a character range into rectangles, and other painted widgets share it.
 */
#include "core/ui/text.h"

#include <QPainter>
#include <QTextLayout>

namespace core {

// Plain format is set before the text, so markup-like strings show literally.
Text::Text(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setColor(theme::kText);
}

Text::Text(const QString& text, const QFont& font, const QColor& color, QWidget* parent) : Text(text, parent) {
    setFont(font);
    setColor(color);
}

Text* Text::setColor(const QColor& c) {
    color_ = c;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    setPalette(p);
    return this;
}

Text* Text::setFontSpec(int pixelSize, QFont::Weight weight) {
    setFont(theme::font(pixelSize, weight));
    return this;
}

Text* Text::setMono(int pixelSize, QFont::Weight weight) {
    setFont(theme::mono(pixelSize, weight));
    return this;
}

Text* Text::setWrap(bool wrap) {
    setWordWrap(wrap);
    return this;
}

Text* Text::setElide(bool elide) {
    elide_ = elide;
    if (elide) setWordWrap(false);
    // Geometry is refreshed because minimumSizeHint depends on elide_.
    updateGeometry();
    update();
    return this;
}

QSize Text::minimumSizeHint() const {
    if (!elide_) return QLabel::minimumSizeHint();
    // An elided label may shrink to zero width, since the cut text fits any width; only the height
    // stays the label's.
    return {0, QLabel::minimumSizeHint().height()};
}

QString Text::shown() const {
    if (!elide_) return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void Text::paintEvent(QPaintEvent* e) {
    if (!elide_) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setPen(color_);
    p.setFont(font());
    p.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shown());
}

void Text::resizeEvent(QResizeEvent* e) { QLabel::resizeEvent(e); }

QList<QRectF> Text::findRects(int block, int start, int length) const {
    if (block != 0) return {};
    // QLabel's margin() lies inside contentsRect, so it is taken off here to match where the label
    // draws.
    const QRect cr = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    return textRects(shown(), font(), cr, alignment(), wordWrap(), start, length);
}

QList<QRectF> textRects(const QString& text, const QFont& font, const QRectF& area, Qt::Alignment align,
                        bool wrap, int start, int length) {
    QList<QRectF> out;
    // An empty or negative range gives no rectangles and skips the layout.
    if (length <= 0) return out;
    QTextLayout layout(text, font);
    QTextOption opt(align);
    opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(opt);
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    // Vertical alignment as QLabel does it: the block of lines is centred unless told otherwise.
    qreal top = area.top();
    if (align & Qt::AlignVCenter) top += (area.height() - y) / 2;
    else if (align & Qt::AlignBottom) top += area.height() - y;
    const int end = start + length;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int ls = line.textStart(), le = ls + line.textLength();
        // The searched range is clipped to this line; lines it does not touch are skipped.
        const int a = qMax(start, ls), b = qMin(end, le);
        if (a >= b) continue;
        // For right-to-left text x2 may be left of x1, hence the min and abs.
        const qreal x1 = line.cursorToX(a), x2 = line.cursorToX(b);
        out << QRectF(area.left() + qMin(x1, x2), top + line.y(), qAbs(x2 - x1), line.height());
    }
    return out;
}

}  // namespace core
