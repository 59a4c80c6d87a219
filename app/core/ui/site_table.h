#pragma once
// The column table of the pages (in a card) and the two lighter tables.
// Cells are text lines painted by the table, or widgets (pills, buttons) that
// the table places; see Cell in table_grid.h.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/json/json.h"
#include "core/ui/action.h"
#include "core/ui/card.h"
#include "core/ui/side_scroll.h"
#include "core/ui/table_grid.h"

namespace core {

class Text;

// One column of a SiteTable.
struct Col {
    QString label{};
    Qt::Alignment align = Qt::AlignLeft;  // header label and every cell
    qreal flex = 1;                       // share of the free width, without px
    std::optional<qreal> px{};            // fixed width
    Action onTap{};                       // a tappable header label (sortable columns)
};

using RowColor = std::function<std::optional<QColor>(int row)>;

struct SiteTableArgs {
    QList<Col> cols{};
    QList<Row> rows{};
    RowColor rowColor{};  // background of a data row, counted from 0
    QString empty{};      // shown when there are no rows
    QWidget* footer = nullptr;
    qreal minWidth = 0;
    QList<QWidget*> header{};  // above the table inside the card
    bool plainHeader = false;
    bool compact = false;
};

class SiteTable : public Card {
    Q_OBJECT
  public:
    explicit SiteTable(SiteTableArgs args, QWidget* parent = nullptr);
    TableGrid* grid() const { return grid_; }
    SideScroll* scroller() const { return scroll_; }
    Text* emptyText() const { return empty_; }  // null while there are rows

  private:
    TableGrid* grid_;
    SideScroll* scroll_;
    Text* empty_ = nullptr;
};

// A compact borderless table: upper-cased grey headers, 12-pixel rows.
struct MiniTableArgs {
    QString empty = QStringLiteral("Nothing here.");
    int minWidth = 640;
};
SideScroll* miniTable(const QStringList& headers, const QList<Qt::Alignment>& aligns,
                      QList<Row> rows, const MiniTableArgs& args = {});

// A simple table with a header line.
struct HeaderStyle {
    int size = 12;
    QFont::Weight weight = QFont::Medium;
    QColor color = theme::kSecondary;
};
struct PlainTableArgs {
    bool band = false;
    QString empty = QStringLiteral("Nothing here.");
    int fontSize = 14;
    std::optional<HeaderStyle> headerStyle{};
    int minWidth = 640;
};
SideScroll* plainTable(const QStringList& headers, const QList<Qt::Alignment>& aligns,
                       QList<Row> rows, const PlainTableArgs& args = {});

// A server column label with "▲" turned into " ↑" and "▼" into " ↓";
// nothing gives the empty text.
QString sortArrow(const QString& label);
QString sortArrow(const Json& label);

}  // namespace core
