#include "core/ui/text.h"

#include <QPainter>
#include <QTextLayout>

namespace core {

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
    updateGeometry();
    update();
    return this;
}

QSize Text::minimumSizeHint() const {
    if (!elide_) return QLabel::minimumSizeHint();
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
    QList<QRectF> out;
    if (block != 0 || length <= 0) return out;
    const QString s = shown();
    const QRect cr = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout(s, font());
    QTextOption opt(alignment());
    opt.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(opt);
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(cr.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    // Vertical alignment as QLabel does it: the block of lines is centred unless told otherwise.
    qreal top = cr.top();
    if (alignment() & Qt::AlignVCenter) top += (cr.height() - y) / 2;
    else if (alignment() & Qt::AlignBottom) top += cr.height() - y;
    const int end = start + length;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int ls = line.textStart(), le = ls + line.textLength();
        const int a = qMax(start, ls), b = qMin(end, le);
        if (a >= b) continue;
        const qreal x1 = line.cursorToX(a), x2 = line.cursorToX(b);
        out << QRectF(cr.left() + qMin(x1, x2), top + line.y(), qAbs(x2 - x1), line.height());
    }
    return out;
}

}  // namespace core
