/*
 * Builds the page tables as a TableGrid inside a SideScroll, so wide tables scroll sideways.
 * SiteTable wraps the grid in a card with optional header and footer widgets. It picks one of
 * three header styles and shows a separate centred text when there are no rows. miniTable and
 * plainTable size their columns to content and instead insert one muted placeholder row.
 */
#include "core/ui/site_table.h"

#include <QVBoxLayout>

#include "core/shell/theme.h"
#include "core/ui/side_scroll.h"
#include "core/ui/text.h"

namespace core {

SiteTable::SiteTable(SiteTableArgs a, QWidget* parent) : Card(parent) {
    TableGrid::Style s;
    const bool plain = a.plainHeader;
    s.band = plain ? std::nullopt : std::optional<QColor>(theme::kHeaderBand);
    // plainHeader wins over compact. Only the default style upper-cases labels and adds 0.3 letter
    // spacing.
    if (plain) {
        s.headerFont = theme::font(14, QFont::DemiBold);
        s.headerInsets = {12, 12, 12, 12};
        s.dataInsets = {12, 12, 12, 12};
    } else if (a.compact) {
        s.headerFont = theme::font(12, QFont::Medium);
        // A 12-pixel font at 1.25 gives a 15-pixel header line.
        s.headerLineHeight = 12 * 1.25;
        s.headerInsets = {8, 8, 8, 8};
        s.dataInsets = {8, 8, 8, 8};
    } else {
        s.headerFont = theme::font(12, QFont::DemiBold);
        s.headerFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
        s.headerInsets = {12, 8, 12, 8};
        s.dataInsets = {12, 10, 12, 10};
    }
    s.headerColor = theme::kSecondary;
    s.dataFont = theme::font(a.compact ? 12 : 14);
    s.dataColor = theme::kText2;
    s.rule = theme::kLine;
    // Rounded up, so a minWidth of 640.2 becomes 641.
    s.minWidth = int(std::ceil(a.minWidth));

    QList<TableGrid::Column> cols;
    for (const Col& c : a.cols)
        cols.append(
            {plain || a.compact ? c.label : c.label.toUpper(), c.align, c.flex, c.px, c.onTap});
    QList<std::optional<QColor>> colors;
    // rowColor is called once per row, counted from 0; without it the colour list stays empty.
    if (a.rowColor)
        for (int r = 0; r < a.rows.size(); ++r) colors << a.rowColor(r);
    // Taken before the rows are moved into the grid, after which a.rows can no longer be checked.
    const bool none = a.rows.isEmpty();
    grid_ = new TableGrid(cols, std::move(a.rows), colors, s);

    auto col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Null header widgets are skipped.
    for (QWidget* h : std::as_const(a.header))
        if (h) col->addWidget(h);
    scroll_ = new SideScroll(grid_);
    col->addWidget(scroll_);
    // The grid, with its header line, stays in place; the empty text is added below it.
    if (none) {
        empty_ = new Text(a.empty);
        empty_->setColor(theme::kMuted)->setWrap(true);
        empty_->setAlignment(Qt::AlignCenter);
        empty_->setContentsMargins(32, 32, 32, 32);
        col->addWidget(empty_);
    }
    if (a.footer) col->addWidget(a.footer);
}

namespace {

// The no-rows line of the light tables: the text in the first cell.
Row emptyRow(const QString& text, const QMargins& pad) {
    // One muted 12-pixel cell holding the text, padded by `pad`.
    return Row{Cell(text, CellStyle{12, QFont::Normal, false, theme::kMuted}).padded(pad)};
}

QList<TableGrid::Column> columns(const QStringList& headers, const QList<Qt::Alignment>& aligns,
                                 bool upper) {
    QList<TableGrid::Column> cols;
    for (int i = 0; i < headers.size(); ++i)
        cols.append({upper ? headers[i].toUpper() : headers[i],
                     i < aligns.size() ? aligns[i] : Qt::AlignLeft, 1, std::nullopt, Action()});
    return cols;
}

}  // namespace

SideScroll* miniTable(const QStringList& headers, const QList<Qt::Alignment>& aligns,
                      QList<Row> rows, const MiniTableArgs& args) {
    TableGrid::Style s;
    s.headerFont = theme::font(12, QFont::DemiBold);
    s.headerColor = theme::kMuted;
    s.headerInsets = {0, 4, 8, 4};
    s.dataInsets = {0, 4, 8, 4};
    s.dataFont = theme::font(12);
    s.dataColor = theme::kText2;
    s.rule = theme::kLineSoft;
    s.widths = TableGrid::Widths::Intrinsic;
    s.minWidth = args.minWidth;
    // The placeholder row keeps the headers visible over an empty list.
    if (rows.isEmpty()) rows << emptyRow(args.empty, {0, 12, 0, 12});
    return new SideScroll(new TableGrid(columns(headers, aligns, true), std::move(rows), {}, s));
}

SideScroll* plainTable(const QStringList& headers, const QList<Qt::Alignment>& aligns,
                       QList<Row> rows, const PlainTableArgs& args) {
    TableGrid::Style s;
    const HeaderStyle hs = args.headerStyle.value_or(HeaderStyle{});
    s.headerFont = theme::font(hs.size, hs.weight);
    s.headerColor = hs.color;
    if (args.band) s.band = theme::kHeaderBand;
    s.headerInsets = {0, 8, 12, 8};
    s.dataInsets = {0, 6, 12, 6};
    // The first column's left inset is 12 with the band and 0 without.
    s.firstLeft = args.band ? 12 : 0;
    s.dataFont = theme::font(args.fontSize);
    s.dataColor = theme::kText;
    s.rule = theme::kLine;
    s.widths = TableGrid::Widths::Intrinsic;
    s.placement = TableGrid::Placement::RightOrLeft;
    s.minWidth = args.minWidth;
    if (rows.isEmpty()) rows << emptyRow(args.empty, {12, 12, 12, 12});
    return new SideScroll(new TableGrid(columns(headers, aligns, false), std::move(rows), {}, s));
}

// QString::replace changes every occurrence: "Name▲" gives "Name ↑".
QString sortArrow(const QString& label) {
    QString s = label;
    s.replace(QStringLiteral("▲"), QStringLiteral(" ↑"));
    s.replace(QStringLiteral("▼"), QStringLiteral(" ↓"));
    return s;
}

QString sortArrow(const Json& label) { return sortArrow(text(label)); }

}  // namespace core
