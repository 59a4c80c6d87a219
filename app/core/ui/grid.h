#pragma once
// Equal-width cards laid in rows that wrap: the number a row is decided by a
// rule that may look at the window (stat cards) or at the area (count tiles).
#include <QWidget>
#include <functional>

#include "core/ui/flow_layout.h"

namespace core {

// Items per row for an area `width` wide inside `area`.
using PerRow = std::function<int(const QWidget* area, int width)>;

// (width − (perRow − 1) × gap) ÷ perRow, rounded down so a row always fits.
int columnWidth(int width, int perRow, int gap);
// The width of the window that shows `w` (its own width when it has no window yet).
int windowWidth(const QWidget* w);

class ColumnGrid : public QWidget {
    Q_OBJECT
  public:
    ColumnGrid(PerRow perRow, int gap, QWidget* parent = nullptr);
    void add(QWidget* item);
    int perRow(int width) const;
    FlowLayout* flow() const { return flow_; }

  private:
    PerRow perRow_;
    int gap_;
    FlowLayout* flow_;
};

}  // namespace core
