/*
 * Sizes a ColumnGrid's cards: its FlowLayout asks for an item width at each layout width, and the
 * per-row rule's answer becomes one equal width.
 */
#include "core/ui/grid.h"

namespace core {

int columnWidth(int width, int perRow, int gap) {
    perRow = qMax(1, perRow);
    // Example: width 1000, 3 per row, gap 12 gives (1000 − 24) ÷ 3 = 325 after integer division; a
    // negative result becomes 0.
    return qMax(0, (width - (perRow - 1) * gap) / perRow);
}

int windowWidth(const QWidget* w) {
    if (!w) return 0;
    const QWidget* top = w->window();
    return top ? top->width() : w->width();
}

ColumnGrid::ColumnGrid(PerRow perRow, int gap, QWidget* parent)
    : QWidget(parent),
      perRow_(std::move(perRow)),
      gap_(gap),
      flow_(new FlowLayout(this, gap, gap)) {
    flow_->setItemWidth(
        [this](int, int width) { return columnWidth(width, this->perRow(width), gap_); });
}

void ColumnGrid::add(QWidget* item) { flow_->addWidget(item); }

int ColumnGrid::perRow(int width) const { return qMax(1, perRow_ ? perRow_(this, width) : 1); }

}  // namespace core
