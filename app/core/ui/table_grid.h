#pragma once
// The painted grid behind SiteTable, miniTable and plainTable. Text cells are
// painted by the grid itself, so thousands of rows stay fast, and find-in-page
// reads them through FindableText; widget cells are real children placed in
// their cells.
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QString>
#include <QVector>
#include <QWidget>
#include <memory>
#include <vector>
#include <optional>

#include "core/ui/action.h"
#include "core/ui/text.h"

class QTextLayout;

namespace core {

// How one text line of a cell differs from the table's data text.
struct CellStyle {
    int size = 0;  // pixel size; 0: the table's data size
    QFont::Weight weight = QFont::Normal;
    bool mono = false;            // the monospace face, for codes
    std::optional<QColor> color{};  // else the table's data colour
};

// One cell: text lines stacked top to bottom (each wraps in the column), or
// one widget. The table takes ownership of the widget.
class Cell {
public:
    struct Line {
        QString text{};
        CellStyle style{};
    };
    Cell() = default;
    Cell(const QString& text, const CellStyle& style = {}) { lines.append({text, style}); }
    Cell(const char* text) : Cell(QString::fromUtf8(text)) {}
    Cell(QWidget* w) : widget(w) {}
    // Another line under the ones before.
    Cell& line(const QString& text, const CellStyle& style = {}) {
        lines.append({text, style});
        return *this;
    }
    Cell& padded(const QMargins& m) {
        pad = m;
        return *this;
    }

    QList<Line> lines;
    QWidget* widget = nullptr;
    QMargins pad;  // extra space inside the cell's insets
};
using Row = QList<Cell>;

class TableGrid : public QWidget, public FindableText {
    Q_OBJECT
public:
    struct Column {
        QString label{};  // as shown
        Qt::Alignment align = Qt::AlignLeft;
        qreal flex = 1;
        std::optional<qreal> px{};
        Action onTap{};
    };
    // Declared: fixed and flexible widths. Intrinsic: each column as wide as
    // its widest cell, what is left shared equally.
    enum class Widths { Declared, Intrinsic };
    // Where a widget cell sits across its cell.
    enum class Placement { ByAlign, RightOrLeft };
    struct Style {
        bool header = true;
        QFont headerFont{};
        QColor headerColor{};
        qreal headerLineHeight = 0;  // 0: the font's own
        std::optional<QColor> band{};
        QMargins headerInsets{};
        QMargins dataInsets{};
        int firstLeft = -1;  // left inset of the first column, when set
        QFont dataFont{};
        QColor dataColor{};
        QColor rule = Qt::transparent;  // 1-pixel line at the top of every data row
        Widths widths = Widths::Declared;
        Placement placement = Placement::ByAlign;
        int minWidth = 0;
    };

    TableGrid(const QList<Column>& cols, QList<Row> rows, const QList<std::optional<QColor>>& rowColors,
              const Style& style, QWidget* parent = nullptr);
    ~TableGrid() override;

    int columnCount() const { return int(cols_.size()); }
    int rowCount() const { return rows_; }
    // The cell's rectangle; row -1 is the header row.
    QRect cellRect(int row, int col) const;
    // The text lines of a cell joined by "\n" (row -1: the header label).
    QString cellText(int row, int col) const;
    QWidget* cellWidget(int row, int col) const;
    std::optional<QColor> rowColor(int row) const;
    // Where a tap on the header label of `col` lands (empty without a label).
    QRect headerLabelRect(int col) const;
    const Style& style() const { return style_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QWidget* findWidget() override { return this; }
    QStringList findBlocks() const override;
    QList<QRectF> findRects(int block, int start, int length) const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    struct Font {
        QFont font;
        QFontMetricsF metrics;
        qreal lineHeight;
        qreal maxChar;
    };
    struct LineData {
        QString text;
        int font;
        QColor color;
        int cell;
        mutable qreal advance = -1;
    };
    struct CellData {
        int firstLine = 0;
        int lineCount = 0;
        QWidget* widget = nullptr;
        QMargins pad{};
    };

    int fontSlot(const QFont& f, qreal lineHeight = 0);
    qreal advance(int line) const;
    // Lays out for `width` (cached); returns the height.
    int layout(int width) const;
    void placeWidgets();
    QMargins insets(int gridRow, int col) const;
    QRectF contentRect(int gridRow, int col) const;
    QTextLayout* wrapped(int line, qreal width) const;
    int tapColumnAt(const QPoint& pos) const;
    int rowAt(int y) const;

    QList<Column> cols_;
    int rows_ = 0;  // data rows; grid row 0 is the header
    Style style_;
    std::vector<Font> fonts_;
    QVector<LineData> lines_;
    QVector<CellData> cells_;  // (rows_ + 1) x columns, row-major
    QVector<QColor> rowColors_;  // transparent: none
    int intrinsicWidth_ = 0;

    // Layout at one width.
    mutable int laidWidth_ = -1;
    mutable int laidHeight_ = 0;
    mutable QVector<int> colX_;
    mutable QVector<int> rowY_;  // grid rows 0..rows_, plus the end
    mutable QVector<float> lineH_;
    mutable QHash<int, std::shared_ptr<QTextLayout>> wraps_;
    int placedWidth_ = -1;

    int pressedCol_ = -1;
    bool hasTaps_ = false;
};

}  // namespace core
