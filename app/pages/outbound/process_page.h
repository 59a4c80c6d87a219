#pragma once
// "Outbound Process": the warehouse's own work from WH on, in up to four
// sections the server enables: printing by shipping type with a paged order
// list, hourly productivity per stage with the day's estimates, the day's
// pipeline from WH to PL, and the month by WH day.
#include <QList>
#include <QPointer>
#include <optional>

#include "core/page/json_page.h"
#include "core/ui/text.h"
#include "pages/outbound/projection.h"

namespace outbound {

class OutboundDaily;

// One row of the productivity stage table.
struct ProductivityStage {
    const char* key;
    const char* label;
    const char* icon;
    QRgb color;
    bool hideZero;
};
const QList<ProductivityStage>& productivityStages();

// The hourly bars of one stage: grid lines with their labels, a bar and its
// count per shown hour, the hour's pace on hover. Find-in-page reads the
// painted labels where they are drawn.
class HourlyChart : public QWidget, public core::FindableText {
    Q_OBJECT
  public:
    struct Bar {
        int hour = 0;
        double count = 0;
    };
    // A painted label: the grid values first (top-down as the ticks come), then each bar's count.
    struct Label {
        QString text;
        QRectF rect;
        Qt::Alignment align;
        QColor color;
    };
    HourlyChart(QList<Bar> bars, double max, QColor color, std::optional<int> asOf,
                QWidget* parent = nullptr);
    const QList<Bar>& bars() const { return bars_; }
    QList<Tick> ticks() const { return niceTicks(max_); }
    // The slot of a bar inside the chart (for hover and the hour labels).
    QRectF slot(int index) const;
    qreal barHeight(int index) const;
    QString tipAt(const QPointF& pos) const;
    QList<Label> labels() const;
    QWidget* findWidget() override { return this; }
    QStringList findBlocks() const override;
    QList<QRectF> findRects(int block, int start, int length) const override;
    QSize sizeHint() const override { return {400, kHeight}; }
    static constexpr int kHeight = 192;
    static constexpr int kRightRoom = 36;

  protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

  private:
    static qreal tickY(const Tick& t) { return kHeight - kHeight * t.percent / 100; }
    static QFont labelFont() { return core::theme::font(10); }

    QList<Bar> bars_;
    double max_;
    QColor color_;
    std::optional<int> asOf_;
};

class OutboundProcessScreen : public core::JsonPage {
    Q_OBJECT
  public:
    explicit OutboundProcessScreen(QWidget* parent = nullptr);

    const std::optional<QString>& selectedType() const { return type_; }
    int printPage() const { return printPage_; }
    const std::optional<core::Json>& printDetail() const { return detail_; }
    std::optional<int> selectedStage() const { return stage_; }

    void openPrint(const QString& type, int page);
    void tapStage(int index);

  protected:
    QList<QWidget*> body(const core::Json& page) override;

  private:
    QWidget* print(const core::Json& page);
    QWidget* printList();
    QWidget* productivity(const core::Json& prod);
    QWidget* grid(const QList<QWidget*>& tiles, int narrow);
    QWidget* carry(const core::Json& carry);
    QWidget* hours(const core::Json& prod, const ProductivityStage& stage);

    std::optional<QString> type_;
    int printPage_ = 1;
    std::optional<core::Json> detail_;
    std::optional<int> stage_;
    quint64 printSeq_ = 0;
    QPointer<OutboundDaily> daily_;
};

}  // namespace outbound
