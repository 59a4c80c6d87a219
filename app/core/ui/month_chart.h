#pragma once
// One month of a pipeline as one horizontal bar per day: stacked segments whose
// positions the server computed, a header with title, legend and month totals,
// the day's figures in a tooltip and dashed grid lines chosen by the window's
// width. Built only by outboundMonthChart and returnMonthChart.
#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/json/json.h"
#include "core/ui/text.h"

namespace core {

using DayAction = std::function<void(const QString& date)>;

struct ChartLegend {
    QString label;
    QColor color;
};

struct ChartTotal {
    QString label;
    QString value;
    QColor labelColor;
    QColor valueColor;
};

struct ChartSegment {
    QColor color;
    double left = 0;   // percent of the bar's width
    double width = 0;  // percent of the bar's width
};

struct ChartTipLine {
    QString label;
    QString value;
    std::optional<QColor> color;  // none: the default grey label, dark value
};

struct MonthChartConfig {
    QString title;
    QList<ChartLegend> legend;
    QList<ChartTotal> totals;
    Json chart;
    std::function<QList<ChartSegment>(const Json& day)> segments;
    QString valueKey;
    std::function<QList<ChartTipLine>(const Json& day)> tooltipLines;
    DayAction onDay;  // empty: days are not tappable
};

struct OutboundChartOptions {
    DayAction onDay;
    QString title = QStringLiteral("Outbound orders (OP)");
    bool warehouse = false;  // the warehouse form leaves OP and Print out of the legend
};

MonthChartConfig outboundChartConfig(const Json& chart, const QString& monthLabel,
                                     const OutboundChartOptions& options = {});
MonthChartConfig returnChartConfig(const Json& chart, const QString& monthLabel,
                                   DayAction onDay = {});

// The month's average for the totals row: numbers and texts that read as
// numbers through fmt, nothing as "-", anything else as its text.
QString avg(const Json& value);

// ---- Layout, computed apart from drawing so it can be checked on its own.

struct BarPiece {
    QRectF rect;
    QColor color;
    bool roundLeft = false;  // a piece that starts after the bar's start has a square left end
};

// The pieces of one bar, in drawing order; pieces without width are left out.
QList<BarPiece> barPieces(const QList<ChartSegment>& segments, const QRectF& bar);

// "mobile" below 640, "tablet" below 1024, else "desktop" (the window's width).
QString gridClass(int windowWidth);

struct ChartText {
    QString text;
    QRectF rect;
    QFont font;
    QColor color;
    Qt::Alignment align;
};

struct ChartRow {
    QString date;
    QRectF rect;  // the whole row: hover and tap area
    QRectF bar;
    QList<BarPiece> pieces;
    int valueText = -1;  // index into MonthChartLayout::texts
};

struct ChartGridLine {
    qreal x = 0;
    QString label;
};

struct MonthChartLayout {
    static constexpr int kWideHeader = 860;
    bool stacked = false;                   // header parts one under the other
    QList<ChartText> texts;                 // everything written, in reading order
    QList<QPair<QRectF, QColor>> swatches;  // legend squares
    QList<ChartRow> rows;
    QRectF gridLayer;
    QList<ChartGridLine> gridLines;
    qreal height = 0;
};

// `width`: the width the chart's content gets (inside the card).
MonthChartLayout layoutMonthChart(const MonthChartConfig& config, int width, int windowWidth);

// ---- The view.

// The painted part inside the card; find-in-page reads its texts.
class MonthChartCanvas : public QWidget, public FindableText {
    Q_OBJECT
  public:
    explicit MonthChartCanvas(MonthChartConfig config, QWidget* parent = nullptr);
    ~MonthChartCanvas() override;

    const MonthChartConfig& config() const { return config_; }
    MonthChartLayout currentLayout() const;
    int windowWidth() const;
    // The tooltip of the hovered day and its lines, when one shows.
    QWidget* tooltip() const;
    QList<ChartTipLine> tooltipShown() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QWidget* findWidget() override { return this; }
    QStringList findBlocks() const override;
    QList<QRectF> findRects(int block, int start, int length) const override;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    int rowAt(const QPointF& pos) const;
    void hover(int row, const QPointF& pos);
    void watchWindow();

    MonthChartConfig config_;
    int hovered_ = -1;
    int pressed_ = -1;
    QPointer<QWidget> tip_;
    QPointer<QWidget> window_;
};

class MonthChart : public QWidget {
    Q_OBJECT
  public:
    explicit MonthChart(MonthChartConfig config, QWidget* parent = nullptr);
    MonthChartCanvas* canvas() const { return canvas_; }
    const MonthChartConfig& config() const { return canvas_->config(); }

  private:
    MonthChartCanvas* canvas_;
};

MonthChart* outboundMonthChart(const Json& chart, const QString& monthLabel,
                               const OutboundChartOptions& options = {}, QWidget* parent = nullptr);
MonthChart* returnMonthChart(const Json& chart, const QString& monthLabel, DayAction onDay = {},
                             QWidget* parent = nullptr);

}  // namespace core
