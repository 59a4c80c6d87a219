/*
 * Builds pieces of the import pages: count tiles sized through WidthRow by a per-row width rule, a
 * download button, and the item cell of a job row. firstItem draws the SKU in monospace and takes
 * the rest of the first line from firstItemLine by cutting the SKU's length off the front, so both
 * must begin with the same SKU text.
 */
#include "core/ui/import_tiles.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/net/open_site.h"
#include "core/shell/theme.h"
#include "core/ui/card.h"
#include "core/ui/formats.h"
#include "core/ui/headings.h"
#include "core/ui/text.h"
#include "core/ui/width_row.h"

namespace core {

int tilesPerRow(int perRow, double width) { return width >= 560 ? std::max(1, perRow) : 2; }

double tileWidth(int perRow, double width) {
    const int per = tilesPerRow(perRow, width);
    // The row width minus the 12-pixel gaps between tiles is shared equally. Example: 4 per row at
    // width 600 gives (600 − 36) ÷ 4 = 141.
    return (width - (per * 12 - 12)) / per;
}

QWidget* countTiles(const QList<CountTile>& tiles, int perRow) {
    QList<QWidget*> cards;
    for (const CountTile& t : tiles) {
        auto inner = new QWidget;
        auto col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(4);
        col->addWidget(caps(t.label, Qt::AlignCenter, theme::kMuted));
        // A value that is not a number is shown as 0.
        auto value = new Text(t.value.is_number() ? fmt(t.value) : fmt(qint64(0)));
        value->setFont(theme::font(20, QFont::Bold));
        value->setColor(t.color);
        value->setAlignment(Qt::AlignCenter);
        col->addWidget(value);
        cards << siteCard(inner, 12);
    }
    const int n = int(cards.size());
    // Every tile gets the same width, recomputed from the row's width whenever WidthRow asks for
    // the widths.
    return new WidthRow(cards, [perRow, n](double w, double) { return QList<double>(n, tileWidth(perRow, w)); }, 12);
}

QWidget* importButton(const QString& label, const QString& url) {
    auto holder = new QWidget;
    auto col = new QVBoxLayout(holder);
    col->setContentsMargins(0, 0, 0, 16);
    auto b = new QPushButton(buttonText(label));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    b->setMinimumHeight(38);
    b->setFont(theme::font(14, QFont::Medium));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px; }"
                                    "QPushButton:hover { background: #1D4ED8; }")
                         .arg(theme::hex(theme::kPrimary)));
    // The lambda holds its own copy of url, so the button keeps working after the caller's string
    // is gone.
    QObject::connect(b, &QPushButton::clicked, b, [url] { openSite(url); });
    col->addWidget(b);
    return holder;
}

QString firstItemLine(const Json& row) {
    const Json& first = at(row, "first");
    if (!first.is_object()) return QStringLiteral("—");
    QString line = str(first, "sku");
    // The quantity appears only when it is a number, and copies default to 0. Example: SKU A1,
    // quantity 2 and 3 copies give "A1 · QTY 2 × 3".
    if (at(first, "qtyProduct").is_number()) line += QStringLiteral(" · QTY ") + fmt(at(first, "qtyProduct"));
    line += QStringLiteral(" × ") + fmt(at(first, "copies").is_number() ? at(first, "copies") : Json(0));
    return line;
}

QWidget* firstItem(const Json& row) {
    const Json& first = at(row, "first");
    if (!first.is_object()) {
        auto dash = new Text(QStringLiteral("—"));
        dash->setColor(QColor(0xD1, 0xD5, 0xDB));
        return dash;
    }
    auto w = new QWidget;
    auto col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto line = new QHBoxLayout;
    line->setSpacing(0);
    auto sku = new Text(str(first, "sku"));
    sku->setMono(13);
    line->addWidget(sku);
    const QString sku_ = str(first, "sku");
    // This is what follows the SKU, which firstItemLine always puts first.
    auto rest = new Text(firstItemLine(row).mid(sku_.size()));
    rest->setColor(theme::kSecondary);
    line->addWidget(rest);
    line->addStretch(1);
    col->addLayout(line);
    auto product = new Text(str(first, "product"));
    product->setFontSpec(12);
    product->setColor(theme::kSecondary);
    product->setWrap(true);
    // At most two lines; the rest is cut.
    product->setMaximumHeight(product->fontMetrics().lineSpacing() * 2 + 2);
    col->addWidget(product);
    const Json& more = at(row, "moreCount");
    // Only a positive count adds the "+N more" line.
    if (more.is_number() && more.get<double>() > 0) {
        auto m = new Text(QStringLiteral("+") + fmt(more) + QStringLiteral(" more"));
        m->setFontSpec(12);
        m->setColor(theme::kMuted);
        col->addWidget(m);
    }
    return w;
}

}  // namespace core
