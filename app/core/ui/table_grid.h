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
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "core/ui/action.h"
#include "core/ui/kit_button.h"
#include "core/ui/text.h"

class QTextLayout;

namespace core {

// How one text line of a cell differs from the table's data text.
struct CellStyle {
    int size = 0;  // pixel size; 0: the table's data size
    QFont::Weight weight = QFont::Normal;
    bool mono = false;              // the monospace face, for codes
    std::optional<QColor> color{};  // else the table's data colour
};

// A status pill painted by the table itself (see pillCell in chips.h).
struct PillLook {
    QColor bg;
    QColor fg;
    bool dot = false;
};

// One cell: text lines stacked top to bottom (each wraps in the column), a
// painted pill, a row of painted buttons, or one widget. The table takes
// ownership of the widget; long tables are cheaper without widgets.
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
    static Cell painted(const QString& text, const PillLook& look) {
        Cell c(text);
        c.pill = look;
        return c;
    }
    // Buttons side by side, drawn and tapped like their widget forms.
    static Cell buttons(const QList<ButtonSpec>& specs) {
        Cell c;
        c.controls = specs;
        return c;
    }

    QList<Line> lines;
    std::optional<PillLook> pill;  // the one line drawn as a pill
    QList<ButtonSpec> controls;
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

    TableGrid(const QList<Column>& cols, QList<Row> rows,
              const QList<std::optional<QColor>>& rowColors, const Style& style,
              QWidget* parent = nullptr);
    ~TableGrid() override;

    int columnCount() const { return int(cols_.size()); }
    int rowCount() const { return rows_; }
    // The cell's rectangle; row -1 is the header row.
    QRect cellRect(int row, int col) const;
    // The text lines of a cell joined by "\n" (row -1: the header label).
    QString cellText(int row, int col) const;
    QWidget* cellWidget(int row, int col) const;
    std::optional<QColor> rowColor(int row) const;
    // Where the painted buttons of a cell lie (empty for other cells).
    QList<QRect> buttonRects(int row, int col) const;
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
        std::array<float, 128> ascii;  // advances of the ASCII characters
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
        int pill = -1;      // index into pills_
        int controls = -1;  // index into controls_
        QMargins pad;
        bool revealed = false;  // the widget has been shown
    };
    // Column edges, row edges and line heights at one width.
    struct Laid {
        int width = -1;
        int height = 0;
        QVector<int> colX;
        QVector<int> rowY;  // grid rows 0..rows_, plus the end
        QVector<float> lineH;
    };

    int fontSlot(const QFont& f, qreal lineHeight = 0);
    qreal advance(int line) const;
    bool fits(int line, qreal width) const;
    // The layout at `width`, computed once and kept for the last few widths.
    const Laid& laid(int width) const;
    const Laid& current() const { return laid(width()); }
    void placeWidgets();
    void reveal(int fromY, int toY);
    QMargins insets(int gridRow, int col) const;
    QRectF contentRect(const Laid& l, int gridRow, int col) const;
    QSizeF pillSize(int line) const;
    QSize controlsSize(int group) const;
    QList<QRect> controlRects(const Laid& l, int gridRow, int col) const;
    // The painted button under `pos`: cell index and button index, or {-1, -1}.
    std::pair<int, int> controlAt(const QPoint& pos) const;
    void updateCursor(const QPoint& pos);
    QTextLayout* wrapped(int line, qreal width) const;
    int tapColumnAt(const QPoint& pos) const;
    int rowAt(const Laid& l, int y) const;

    QList<Column> cols_;
    int rows_ = 0;  // data rows; grid row 0 is the header
    Style style_;
    std::vector<Font> fonts_;
    QVector<LineData> lines_;
    QVector<CellData> cells_;  // (rows_ + 1) x columns, row-major
    QVector<PillLook> pills_;
    QVector<QList<ButtonSpec>> controls_;
    QVector<QVector<QSize>> controlSizes_;
    QVector<std::pair<int, int>> controlBlocks_;  // findable button texts: cell, button
    QVector<QColor> rowColors_;                   // transparent: none
    int intrinsicWidth_ = 0;
    int pillFont_ = -1;

    mutable std::vector<Laid> laid_;                             // most recent first
    mutable QHash<qint64, std::shared_ptr<QTextLayout>> wraps_;  // by line and width
    int placedWidth_ = -1;

    int pressedCol_ = -1;
    std::pair<int, int> hovered_{-1, -1};
    std::pair<int, int> pressed_{-1, -1};
    bool hasTaps_ = false;
};

}  // namespace core
