#include "core/ui/table_grid.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "core/shell/theme.h"
#include "core/ui/card.h"

namespace core {

namespace {

QFont styled(const QFont& base, const CellStyle& s) {
    QFont f = s.mono ? theme::mono(s.size > 0 ? s.size : base.pixelSize(), s.weight) : base;
    if (!s.mono) {
        if (s.size > 0) f.setPixelSize(s.size);
        f.setWeight(s.weight);
    }
    return f;
}

qreal alignedX(Qt::Alignment align, const QRectF& box, qreal w) {
    if (align & Qt::AlignRight) return box.right() - w;
    if (align & Qt::AlignHCenter) return box.left() + (box.width() - w) / 2;
    return box.left();
}

}  // namespace

TableGrid::TableGrid(const QList<Column>& cols, QList<Row> rows, const QList<std::optional<QColor>>& rowColors,
                     const Style& style, QWidget* parent)
    : QWidget(parent), cols_(cols), rows_(int(rows.size())), style_(style) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);

    const int n = int(cols_.size());
    const int headerFont = fontSlot(style_.headerFont, style_.headerLineHeight);
    const int dataFont = fontSlot(style_.dataFont);
    cells_.resize((rows_ + 1) * n);
    lines_.reserve(rows_ * n + n);

    if (style_.header) {
        for (int c = 0; c < n; ++c) {
            CellData& cd = cells_[c];
            cd.firstLine = int(lines_.size());
            if (!cols_[c].label.isEmpty()) {
                lines_.append({cols_[c].label, headerFont, style_.headerColor, c});
                cd.lineCount = 1;
            }
            if (cols_[c].onTap) hasTaps_ = true;
        }
    }
    // Fonts of styled lines, looked up by what differs from the data font.
    QHash<quint64, int> styledSlots;
    auto slotFor = [&](const CellStyle& s) {
        if (s.size == 0 && s.weight == QFont::Normal && !s.mono) return dataFont;
        const quint64 key = quint64(s.size) << 32 | quint64(s.weight) << 1 | quint64(s.mono);
        auto it = styledSlots.constFind(key);
        if (it != styledSlots.constEnd()) return *it;
        const int slot = fontSlot(styled(style_.dataFont, s));
        styledSlots.insert(key, slot);
        return slot;
    };
    for (int r = 0; r < rows_; ++r) {
        Row& row = rows[r];
        for (int c = 0; c < row.size(); ++c) {
            Cell& cell = row[c];
            if (c >= n) {
                // Cells beyond the last column are not shown.
                delete cell.widget;
                continue;
            }
            const int index = (r + 1) * n + c;
            CellData& cd = cells_[index];
            cd.pad = cell.pad;
            cd.firstLine = int(lines_.size());
            if (cell.widget) {
                cd.widget = cell.widget;
                cell.widget->setParent(this);
                continue;
            }
            for (const Cell::Line& l : std::as_const(cell.lines))
                lines_.append({l.text, slotFor(l.style), l.style.color.value_or(style_.dataColor), index});
            cd.lineCount = int(cell.lines.size());
        }
    }
    rowColors_.resize(rows_);
    for (int r = 0; r < rows_; ++r)
        rowColors_[r] = r < rowColors.size() && rowColors[r] ? *rowColors[r] : QColor(Qt::transparent);
    lineH_.resize(lines_.size());

    if (style_.widths == Widths::Intrinsic) {
        QVector<int> widest(n, 0);
        for (int gr = style_.header ? 0 : 1; gr <= rows_; ++gr)
            for (int c = 0; c < n; ++c) {
                const CellData& cd = cells_[gr * n + c];
                qreal w = 0;
                if (cd.widget) w = cd.widget->sizeHint().width();
                for (int i = 0; i < cd.lineCount; ++i) w = qMax(w, advance(cd.firstLine + i));
                const QMargins m = insets(gr, c);
                widest[c] = qMax(widest[c], int(std::ceil(w)) + m.left() + m.right() + cd.pad.left() + cd.pad.right());
            }
        for (int w : std::as_const(widest)) intrinsicWidth_ += w;
        colX_.clear();
        // Kept as each column's least width for the layout.
        for (int c = 0; c < n; ++c) cols_[c].px = widest[c];
    }
    setMinimumWidth(qMax(style_.minWidth, intrinsicWidth_));
    if (hasTaps_) setMouseTracking(true);
    for (const CellData& cd : std::as_const(cells_))
        if (cd.widget) cd.widget->show();
}

TableGrid::~TableGrid() = default;

int TableGrid::fontSlot(const QFont& f, qreal lineHeight) {
    for (int i = 0; i < int(fonts_.size()); ++i)
        if (fonts_[i].font == f && (lineHeight <= 0 || qFuzzyCompare(fonts_[i].lineHeight, lineHeight))) return i;
    QFontMetricsF fm(f);
    fonts_.push_back({f, fm, lineHeight > 0 ? lineHeight : fm.height(), fm.maxWidth()});
    return int(fonts_.size()) - 1;
}

qreal TableGrid::advance(int line) const {
    const LineData& l = lines_[line];
    if (l.advance < 0) l.advance = fonts_[l.font].metrics.horizontalAdvance(l.text);
    return l.advance;
}

QMargins TableGrid::insets(int gridRow, int col) const {
    QMargins m = gridRow == 0 ? style_.headerInsets : style_.dataInsets;
    if (col == 0 && style_.firstLeft >= 0) m.setLeft(style_.firstLeft);
    return m;
}

int TableGrid::heightForWidth(int width) const { return layout(width); }

QSize TableGrid::sizeHint() const {
    const int w = minimumWidth();
    return {w, layout(w)};
}

QSize TableGrid::minimumSizeHint() const { return {minimumWidth(), 0}; }

QTextLayout* TableGrid::wrapped(int line, qreal width) const {
    auto it = wraps_.constFind(line);
    if (it != wraps_.constEnd()) return it->get();
    const LineData& l = lines_[line];
    const Font& f = fonts_[l.font];
    auto tl = std::make_shared<QTextLayout>(l.text, f.font);
    const CellData& cd = cells_[l.cell];
    Q_UNUSED(cd);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const int col = l.cell % int(cols_.size());
    opt.setAlignment(cols_[col].align & Qt::AlignHorizontal_Mask);
    tl->setTextOption(opt);
    tl->beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine tline = tl->createLine();
        if (!tline.isValid()) break;
        tline.setLineWidth(width);
        tline.setPosition(QPointF(0, y));
        y += f.lineHeight;
    }
    tl->endLayout();
    wraps_.insert(line, tl);
    return tl.get();
}

int TableGrid::layout(int width) const {
    if (width == laidWidth_) return laidHeight_;
    const int n = int(cols_.size());
    wraps_.clear();

    // Column edges.
    colX_.resize(n + 1);
    QVector<qreal> widths(n, 0);
    if (style_.widths == Widths::Intrinsic) {
        const qreal extra = n > 0 ? qMax<qreal>(0, width - intrinsicWidth_) / n : 0;
        for (int c = 0; c < n; ++c) widths[c] = cols_[c].px.value_or(0) + extra;
    } else {
        qreal fixed = 0, flex = 0;
        for (const Column& c : cols_) {
            if (c.px) fixed += *c.px;
            else flex += qMax<qreal>(0, c.flex);
        }
        const qreal free = qMax<qreal>(0, width - fixed);
        for (int c = 0; c < n; ++c)
            widths[c] = cols_[c].px ? *cols_[c].px : (flex > 0 ? free * qMax<qreal>(0, cols_[c].flex) / flex : 0);
    }
    qreal x = 0;
    colX_[0] = 0;
    for (int c = 0; c < n; ++c) {
        x += widths[c];
        colX_[c + 1] = int(std::lround(x));
    }

    // Row heights.
    rowY_.resize(rows_ + 2);
    int y = 0;
    for (int gr = 0; gr <= rows_; ++gr) {
        rowY_[gr] = y;
        if (gr == 0 && !style_.header) continue;
        qreal tallest = 0;
        for (int c = 0; c < n; ++c) {
            const CellData& cd = cells_[gr * n + c];
            const QMargins m = insets(gr, c);
            const qreal cw = qMax(0, colX_[c + 1] - colX_[c] - m.left() - m.right() - cd.pad.left() - cd.pad.right());
            qreal h = 0;
            if (cd.widget) {
                const QSize hint = cd.widget->sizeHint();
                const int w = qMin(hint.width(), int(cw));
                h = cd.widget->hasHeightForWidth() ? cd.widget->heightForWidth(w) : hint.height();
            }
            for (int i = 0; i < cd.lineCount; ++i) {
                const int li = cd.firstLine + i;
                const LineData& l = lines_[li];
                const Font& f = fonts_[l.font];
                qreal lh = f.lineHeight;
                // Most cells are short: the widest-glyph bound settles them without measuring.
                if (l.text.size() * f.maxChar > cw && advance(li) > cw) lh = wrapped(li, cw)->lineCount() * f.lineHeight;
                lineH_[li] = float(lh);
                h += lh;
            }
            if (cd.widget || cd.lineCount > 0 || !cd.pad.isNull())
                tallest = qMax(tallest, h + m.top() + m.bottom() + cd.pad.top() + cd.pad.bottom());
            else
                tallest = qMax<qreal>(tallest, m.top() + m.bottom());
        }
        y += int(std::ceil(tallest));
    }
    rowY_[rows_ + 1] = y;
    laidWidth_ = width;
    laidHeight_ = y;
    return y;
}

QRect TableGrid::cellRect(int row, int col) const {
    layout(width());
    const int gr = row + 1;
    if (gr < 0 || gr > rows_ || col < 0 || col >= cols_.size()) return {};
    return QRect(colX_[col], rowY_[gr], colX_[col + 1] - colX_[col], rowY_[gr + 1] - rowY_[gr]);
}

QRectF TableGrid::contentRect(int gr, int col) const {
    const QMargins m = insets(gr, col);
    const CellData& cd = cells_[gr * cols_.size() + col];
    const QRect cell(colX_[col], rowY_[gr], colX_[col + 1] - colX_[col], rowY_[gr + 1] - rowY_[gr]);
    return QRectF(cell).marginsRemoved(QMarginsF(m + cd.pad));
}

QString TableGrid::cellText(int row, int col) const {
    const int gr = row + 1;
    if (gr < 0 || gr > rows_ || col < 0 || col >= cols_.size()) return {};
    const CellData& cd = cells_[gr * cols_.size() + col];
    QStringList parts;
    for (int i = 0; i < cd.lineCount; ++i) parts << lines_[cd.firstLine + i].text;
    return parts.join(QLatin1Char('\n'));
}

QWidget* TableGrid::cellWidget(int row, int col) const {
    const int gr = row + 1;
    if (gr < 1 || gr > rows_ || col < 0 || col >= cols_.size()) return nullptr;
    return cells_[gr * cols_.size() + col].widget;
}

std::optional<QColor> TableGrid::rowColor(int row) const {
    if (row < 0 || row >= rows_ || rowColors_[row].alpha() == 0) return std::nullopt;
    return rowColors_[row];
}

QRect TableGrid::headerLabelRect(int col) const {
    if (!style_.header || col < 0 || col >= cols_.size() || cells_[col].lineCount == 0) return {};
    layout(width());
    const QRectF box = contentRect(0, col);
    const int li = cells_[col].firstLine;
    const qreal w = qMin(advance(li), box.width());
    return QRectF(alignedX(cols_[col].align, box, w), box.top(), w, lineH_[li]).toAlignedRect();
}

void TableGrid::placeWidgets() {
    layout(width());
    if (placedWidth_ == width()) return;
    placedWidth_ = width();
    const int n = int(cols_.size());
    for (int gr = 1; gr <= rows_; ++gr)
        for (int c = 0; c < n; ++c) {
            const CellData& cd = cells_[gr * n + c];
            if (!cd.widget) continue;
            const QRectF box = contentRect(gr, c);
            const QSize hint = cd.widget->sizeHint();
            const int w = qMin(hint.width(), int(box.width()));
            const int h = cd.widget->hasHeightForWidth() ? cd.widget->heightForWidth(w) : hint.height();
            Qt::Alignment a = cols_[c].align;
            if (style_.placement == Placement::RightOrLeft) a = (a & Qt::AlignRight) ? Qt::AlignRight : Qt::AlignLeft;
            cd.widget->setGeometry(int(std::lround(alignedX(a, box, w))), int(std::lround(box.top())), w, h);
        }
}

void TableGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeWidgets();
}

bool TableGrid::event(QEvent* e) {
    if (e->type() == QEvent::LayoutRequest) {
        // A widget cell changed its size.
        laidWidth_ = -1;
        placedWidth_ = -1;
        placeWidgets();
        updateGeometry();
        update();
        return true;
    }
    return QWidget::event(e);
}

int TableGrid::rowAt(int y) const {
    // The grid row whose band holds y.
    auto it = std::upper_bound(rowY_.begin(), rowY_.end(), y);
    return qBound(0, int(it - rowY_.begin()) - 1, rows_);
}

void TableGrid::paintEvent(QPaintEvent* e) {
    layout(width());
    QPainter p(this);
    const QRect clip = e->rect();
    const int n = int(cols_.size());
    const int w = width();

    // Fills that reach the card's rounded corners follow them.
    const Card* card = Card::around(this);
    const QPainterPath outline = card ? card->outlineIn(this) : QPainterPath();
    const QRectF inner = outline.isEmpty() ? QRectF()
                                           : outline.boundingRect().adjusted(0, theme::kCardRadius, 0,
                                                                             -theme::kCardRadius);
    auto fill = [&](const QRect& r, const QColor& c) {
        if (!outline.isEmpty() && (r.top() < inner.top() || r.bottom() + 1 > inner.bottom())) {
            QPainterPath path;
            path.addRect(QRectF(r));
            p.setRenderHint(QPainter::Antialiasing, true);
            p.fillPath(path.intersected(outline), c);
            p.setRenderHint(QPainter::Antialiasing, false);
        } else {
            p.fillRect(r, c);
        }
    };

    if (style_.header && style_.band && rowY_[1] > 0) fill(QRect(0, 0, w, rowY_[1]), *style_.band);

    const int first = rowAt(clip.top());
    const int last = rowAt(clip.bottom());
    for (int gr = qMax(1, first); gr <= last; ++gr) {
        const QRect band(0, rowY_[gr], w, rowY_[gr + 1] - rowY_[gr]);
        if (rowColors_[gr - 1].alpha() > 0) fill(band, rowColors_[gr - 1]);
        if (style_.rule.alpha() > 0) p.fillRect(QRect(0, rowY_[gr], w, 1), style_.rule);
    }

    int lastFont = -1;
    for (int gr = first; gr <= last; ++gr) {
        if (gr == 0 && !style_.header) continue;
        for (int c = 0; c < n; ++c) {
            const CellData& cd = cells_[gr * n + c];
            if (cd.lineCount == 0) continue;
            if (colX_[c] > clip.right() || colX_[c + 1] < clip.left()) continue;
            const QRectF box = contentRect(gr, c);
            qreal y = box.top();
            for (int i = 0; i < cd.lineCount; ++i) {
                const int li = cd.firstLine + i;
                const LineData& l = lines_[li];
                const Font& f = fonts_[l.font];
                if (l.font != lastFont) {
                    p.setFont(f.font);
                    lastFont = l.font;
                }
                p.setPen(l.color);
                if (lineH_[li] > f.lineHeight + 0.5) {
                    wrapped(li, box.width())->draw(&p, QPointF(box.left(), y));
                } else {
                    const qreal tw = (cols_[c].align & (Qt::AlignRight | Qt::AlignHCenter)) ? advance(li) : 0;
                    const qreal baseline = y + (f.lineHeight - f.metrics.height()) / 2 + f.metrics.ascent();
                    p.drawText(QPointF(alignedX(cols_[c].align, box, tw), baseline), l.text);
                }
                y += lineH_[li];
            }
        }
    }
}

int TableGrid::tapColumnAt(const QPoint& pos) const {
    if (!hasTaps_) return -1;
    for (int c = 0; c < cols_.size(); ++c)
        if (cols_[c].onTap && headerLabelRect(c).contains(pos)) return c;
    return -1;
}

void TableGrid::mouseMoveEvent(QMouseEvent* e) {
    if (hasTaps_) setCursor(tapColumnAt(e->position().toPoint()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(e);
}

void TableGrid::mousePressEvent(QMouseEvent* e) {
    pressedCol_ = e->button() == Qt::LeftButton ? tapColumnAt(e->position().toPoint()) : -1;
    if (pressedCol_ < 0) QWidget::mousePressEvent(e);
}

void TableGrid::mouseReleaseEvent(QMouseEvent* e) {
    const int col = pressedCol_;
    pressedCol_ = -1;
    if (col >= 0 && e->button() == Qt::LeftButton && tapColumnAt(e->position().toPoint()) == col) {
        // The page fetches and redraws, which may replace this table: not
        // while it is still handling the mouse.
        Action fn = cols_[col].onTap;
        QMetaObject::invokeMethod(
            this, [fn] { fn(); }, Qt::QueuedConnection);
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void TableGrid::leaveEvent(QEvent* e) {
    if (hasTaps_) unsetCursor();
    QWidget::leaveEvent(e);
}

QStringList TableGrid::findBlocks() const {
    QStringList out;
    out.reserve(lines_.size());
    for (const LineData& l : lines_) out << l.text;
    return out;
}

QList<QRectF> TableGrid::findRects(int block, int start, int length) const {
    if (block < 0 || block >= lines_.size() || length <= 0) return {};
    layout(width());
    const LineData& l = lines_[block];
    const int n = int(cols_.size());
    const int gr = l.cell / n, c = l.cell % n;
    const CellData& cd = cells_[l.cell];
    const QRectF box = contentRect(gr, c);
    qreal y = box.top();
    for (int i = cd.firstLine; i < block; ++i) y += lineH_[i];
    const Font& f = fonts_[l.font];
    QList<QRectF> out;
    const int end = qMin(int(l.text.size()), start + length);
    if (start >= end) return out;
    if (lineH_[block] > f.lineHeight + 0.5) {
        QTextLayout* tl = wrapped(block, box.width());
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine tline = tl->lineAt(i);
            const int ls = tline.textStart(), le = ls + tline.textLength();
            const int a = qMax(start, ls), b = qMin(end, le);
            if (a >= b) continue;
            const qreal x1 = tline.cursorToX(a), x2 = tline.cursorToX(b);
            out << QRectF(box.left() + qMin(x1, x2), y + tline.y(), qAbs(x2 - x1), f.lineHeight);
        }
        return out;
    }
    const qreal tw = advance(block);
    const qreal x0 = alignedX(cols_[c].align, box, (cols_[c].align & (Qt::AlignRight | Qt::AlignHCenter)) ? tw : 0);
    const qreal x1 = f.metrics.horizontalAdvance(l.text.left(start));
    const qreal x2 = f.metrics.horizontalAdvance(l.text.left(end));
    out << QRectF(x0 + x1, y, x2 - x1, f.lineHeight);
    return out;
}

}  // namespace core
