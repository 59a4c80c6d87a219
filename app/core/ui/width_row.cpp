/*
 * Lays out the children in rows, each at the width the rule gives for its index, and wraps when
 * the next child would pass the right edge. place() serves both height queries and resizes, so the
 * reported height matches the applied layout.
 */
#include "core/ui/width_row.h"

#include <algorithm>
#include <cmath>

namespace core {

WidthRow::WidthRow(QList<QWidget*> children, Rule rule, int gap)
    : children_(std::move(children)), rule_(std::move(rule)), gap_(gap) {
    for (QWidget* c : children_) c->setParent(this);
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

int WidthRow::place(int width, bool apply) const {
    const double windowWidth = window() ? window()->width() : width;
    const QList<double> widths = rule_(width, windowWidth);
    double x = 0;
    int y = 0, lineH = 0;
    for (int i = 0; i < children_.size(); ++i) {
        // A child with no width from the rule takes the full width.
        const double cw = widths.value(i, width);
        const int w = int(std::floor(cw));
        QWidget* c = children_[i];
        const int h = c->hasHeightForWidth() ? c->heightForWidth(w) : c->sizeHint().height();
        // The first child of a row never wraps, even if too wide. The 0.5 slack stops fractional
        // widths that add up to the width from wrapping.
        if (x > 0 && x + cw > width + 0.5) {
            x = 0;
            y += lineH + gap_;
            lineH = 0;
        }
        if (apply) c->setGeometry(int(x), y, w, h);
        x += cw + gap_;
        lineH = std::max(lineH, h);
    }
    return y + lineH;
}

}  // namespace core
