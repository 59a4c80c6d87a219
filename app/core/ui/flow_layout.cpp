/*
 * Lays items out left to right and wraps when the next one would overflow the line. place() does
 * both jobs: with apply false it only measures the height for heightForWidth, and with apply true
 * it also sets each item's geometry. Items gather into a line until one does not fit. Flushing the
 * line takes its tallest item as the line height and shares the leftover width according to the
 * Spread mode.
 */
#include "core/ui/flow_layout.h"

#include <QWidget>

namespace core {

FlowLayout::FlowLayout(QWidget* parent, int across, int down)
    : QLayout(parent), across_(across), down_(down) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its QLayoutItems and deletes them.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
    // Lines wrap, so the least width is that of the widest single item.
    QSize s;
    for (int i = 0; i < items_.size(); ++i) {
        if (items_[i]->isEmpty()) continue;
        s = s.expandedTo(items_[i]->minimumSize());
    }
    const QMargins m = contentsMargins();
    // With a width rule, the rule decides the widths, so no least width is claimed.
    if (itemWidth_) s.setWidth(0);
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    // One line of everything.
    int w = 0, h = 0, n = 0;
    for (int i = 0; i < items_.size(); ++i) {
        if (items_[i]->isEmpty()) continue;
        const QSize s = items_[i]->sizeHint();
        w += s.width() + (n++ ? across_ : 0);
        h = qMax(h, s.height());
    }
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::widthOf(int index, QLayoutItem* item, int lineWidth) const {
    int w = itemWidth_ ? itemWidth_(index, lineWidth) : item->sizeHint().width();
    w = qMin(w, lineWidth);
    if (!itemWidth_) w = qMax(w, qMin(item->minimumSize().width(), lineWidth));
    return qMax(0, w);
}

int FlowLayout::place(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int lineWidth = qMax(0, area.width());

    struct Placed {
        QLayoutItem* item;
        int w, h;
    };
    QList<Placed> line;
    int y = area.top();
    int used = 0;
    bool first = true;

    auto flush = [&] {
        if (line.isEmpty()) return;
        int lineH = 0, sum = 0;
        for (const Placed& p : line) {
            lineH = qMax(lineH, p.h);
            sum += p.w;
        }
        const int gaps = int(line.size()) - 1;
        // For example, with a line of 300, items of 80 and 100 and a gap of 6, free is 114, so End
        // starts at x + 114 and Between uses gaps of 120.
        const int free = qMax(0, lineWidth - sum - gaps * across_);
        int x = area.left();
        int gap = across_;
        if (spread_ == Spread::End) x += free;
        if (spread_ == Spread::Between && gaps > 0) gap = across_ + free / gaps;
        // The down gap goes between lines, never above the first one.
        if (!first) y += down_;
        if (apply) {
            for (int i = 0; i < line.size(); ++i) {
                const Placed& p = line[i];
                int px = x;
                // The last item of a spread line ends exactly at the right edge.
                if (spread_ == Spread::Between && gaps > 0 && i == gaps)
                    px = area.left() + lineWidth - p.w;
                const int py = centre_ ? y + (lineH - p.h) / 2 : y;
                p.item->setGeometry(QRect(px, py, p.w, p.h));
                x += p.w + gap;
            }
        }
        y += lineH;
        first = false;
        line.clear();
        used = 0;
    };

    for (int i = 0; i < items_.size(); ++i) {
        QLayoutItem* item = items_[i];
        if (item->isEmpty()) continue;
        const int w = widthOf(i, item, lineWidth);
        const int h =
            item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
        // An item always starts an empty line, even when it alone fills the line.
        const int need = line.isEmpty() ? w : used + across_ + w;
        if (!line.isEmpty() && need > lineWidth) flush();
        used = line.isEmpty() ? w : used + across_ + w;
        line.append({item, w, h});
    }
    flush();
    // The height of all lines plus the vertical margins; with no visible items it is only the
    // margins.
    return y - area.top() + m.top() + m.bottom();
}

}  // namespace core
