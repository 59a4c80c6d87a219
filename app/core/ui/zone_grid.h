#pragma once
// The grid of warehouse zone cards (Home, the layout editor, the occupancy
// scorecard): fill meters for pallets and the second storage kind, and counts.
#include <QColor>
#include <QList>
#include <QWidget>

#include "core/json/json.h"

namespace core {

// Widths of the cards for an area `width` wide (pure, for layout and tests).
// Without `home`: equal columns of at least 200 where they fit. With `home`:
// each card follows the window and its zone's "lg:col-span-N" (4 when none).
QList<double> zoneCardWidths(const Json& zones, bool home, double width, double windowWidth);
// "#RRGGBB" as an opaque colour; an absent or unreadable text gives the muted grey.
QColor meterColor(const Json& colorText);
int spanOf(const QString& spanClass);

QWidget* zoneSummaryGrid(const Json& zones, bool home = false);

}  // namespace core
