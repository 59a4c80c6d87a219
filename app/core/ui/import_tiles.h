#pragma once
// The count tiles and the download button of the import queues, and the item
// cell of the relabel and prepack lists.
#include <QColor>
#include <QList>
#include <QString>

#include "core/json/json.h"

class QWidget;

namespace core {

struct CountTile {
    QString label;
    Json value;  // a number (written by fmt's rule)
    QColor color;
};

// Tiles per row: `perRow` when the area is at least 560 wide, else 2.
int tilesPerRow(int perRow, double width);
double tileWidth(int perRow, double width);
QWidget* countTiles(const QList<CountTile>& tiles, int perRow);
// A full-width blue button that downloads `url` with openSite.
QWidget* importButton(const QString& label, const QString& url);
// The item cell of a job row: the first item's SKU, quantity and copies, its
// product, and how many more items the row holds.
QWidget* firstItem(const Json& row);
// The first line of that cell, as plain text (for tests and find).
QString firstItemLine(const Json& row);

}  // namespace core
