/*
 * Builds the Outbound Process page from the server's page JSON. body() checks four flags and
 * stacks up to four sections in a fixed order: print, productivity, daily and monthly. A print
 * tile calls openPrint, which stores the type and page, redraws, fetches that page of the print
 * list and redraws again; a sequence number drops replies that are no longer current. A
 * productivity tile toggles stage_ through tapStage, and a chosen stage adds an hourly card built
 * by hours(). HourlyChart keeps its painted labels in one list that painting and find-in-page both
 * index, grid labels first and bar labels after.
 */
#include "pages/outbound/process_page.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/net/api.h"
#include "core/shell/page_icon.h"
#include "core/shell/show_error.h"
#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/card.h"
#include "core/ui/flow_layout.h"
#include "core/ui/formats.h"
#include "core/ui/grid.h"
#include "core/ui/month_chart.h"
#include "core/ui/site_table.h"
#include "core/ui/text.h"
#include "pages/outbound/order_list_card.h"
#include "pages/outbound/outbound_colors.h"
#include "pages/outbound/outbound_daily.h"
#include "pages/outbound/outbound_widgets.h"
#include "pages/outbound/pipeline_sections.h"

namespace outbound {

using core::Json;

namespace {

// A white tile that runs its action on a tap; light grey when selected.
class Tile : public QWidget {
  public:
    // The content widget goes into the tile's own layout with a 12 px inset; onTap may be empty,
    // and then a tap does nothing.
    Tile(QWidget* content, bool selected, core::Action onTap)
        : onTap_(std::move(onTap)), selected_(selected) {
        auto box = new QVBoxLayout(this);
        box->setContentsMargins(12, 12, 12, 12);
        box->addWidget(content);
        setCursor(Qt::PointingHandCursor);
    }
    bool selected() const { return selected_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(core::theme::kLine);
        p.setBrush(selected_ ? colors::kGrey100 : core::theme::kWhite);
        // The outline is inset by half a pixel so the 1 px pen falls on pixel centres and is not
        // clipped at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The action runs only on a left-button release inside the tile, so pressing and then
        // dragging off the tile cancels the tap.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_)
            onTap_();
    }

  private:
    core::Action onTap_;
    bool selected_;
};

// Gives nullopt unless "asOfMinutes" is a JSON number; the hourly card then treats its 17:00 and
// 24:00 figures as actual counts rather than estimates.
std::optional<int> asOfMinutes(const Json& prod) {
    const Json& v = core::at(prod, "asOfMinutes");
    if (!v.is_number()) return std::nullopt;
    return int(core::integer(prod, "asOfMinutes"));
}

QString estimateText(const Estimate& e) { return countText(e.value); }

// The page JSON keys and export endpoint that dailySection reads for the warehouse day;
// progress_page builds the same kind of struct from its own keys.
const DailyKeys kDaily{"Outbound Process Daily",
                       "/api/outbound/process/detail/export-full?date=",
                       "whDailyDateKey",
                       "whDailyDayLabel",
                       "canNavWhDaily",
                       "whDailyNextHref",
                       "whDailyPrevHref",
                       "whDailySummary",
                       "whDailyCancelledTotal",
                       "whDailyByPartner",
                       "whDailyByCourierGroup",
                       "canRemarkWhDaily",
                       "canExportWhDaily"};
// The keys for the monthly header; body() also reads kMonth.label as the chart's month caption.
const MonthKeys kMonth{"Outbound Process Monthly", "/api/outbound/process/summary/export?month=",
                       "warehouseMonthKey", "warehouseMonthNav", "warehouseMonthLabel"};

}  // namespace

// Built once on first call. Index 0 is Cancel, which productivity() draws in red. Stages with
// hideZero set (WH, OB, PL) leave hours with no positive count out of their chart.
const QList<ProductivityStage>& productivityStages() {
    static const QList<ProductivityStage> t = {
        {"cancel", "Cancel", "icon/icon_box_x", 0xFFEF4444, false},
        {"op", "OP", "icon/icon_circle_arrow_gear_box", 0xFF3B82F6, false},
        {"wh", "WH", "icon/icon_box_shelving", 0xFF22C55E, true},
        {"ob", "OB", "icon/icon_peaple_boxs_conveyor", 0xFFF97316, true},
        {"pl", "PL", "icon/icon_box_in_truck", 0xFF10B981, true},
    };
    return t;
}

// ---- Hourly chart

HourlyChart::HourlyChart(QList<Bar> bars, double max, QColor color, std::optional<int> asOf,
                         QWidget* parent)
    : QWidget(parent), bars_(std::move(bars)), max_(max), color_(color), asOf_(asOf) {
    // The height is fixed because tickY and barHeight both measure against kHeight.
    setFixedHeight(kHeight);
    // Tracking lets the widget receive mouse moves even when no button is pressed.
    setMouseTracking(true);
}

QRectF HourlyChart::slot(int index) const {
    // The plot width leaves kRightRoom free for the grid labels and is split evenly. For example,
    // a width of 436 with 8 bars gives 400 / 8 = 50 px per slot, so slot 3 starts at x = 150. With
    // no bars every slot has zero width.
    const qreal w = qMax<qreal>(0, width() - kRightRoom);
    const qreal slotW = bars_.isEmpty() ? 0 : w / bars_.size();
    return {index * slotW, 0, slotW, qreal(kHeight)};
}

qreal HourlyChart::barHeight(int index) const {
    // 176 of the 192 px is the most a bar can use, which leaves 16 px above the tallest bar for
    // its count label. The 2 px floor keeps zero counts visible. For example, max 40 and count 10
    // give 44 px. hours() always passes a max of at least 1.
    return std::max(2.0, 176.0 * bars_[index].count / max_);
}

QString HourlyChart::tipAt(const QPointF& pos) const {
    // Returns the pace text of the first slot under the point. Outside every slot, including the
    // label room on the right, it gives an empty string, which event() turns into hiding the
    // tooltip.
    for (int i = 0; i < bars_.size(); ++i)
        if (slot(i).contains(pos))
            return hourPace(bars_[i].hour, bars_[i].count, asOf_).join(u'\n');
    return {};
}

QList<HourlyChart::Label> HourlyChart::labels() const {
    // The order is fixed: tick labels first, then one count per bar. paintEvent reads all[i] for
    // tick i and all[ticks + i] for bar i, and find-in-page uses the same indices, so the three
    // must stay in step.
    QList<Label> out;
    const qreal right = width() - kRightRoom;
    for (const Tick& t : ticks())
        out << Label{QStringLiteral(" ") + wholeText(t.value),
                     QRectF(right, tickY(t) - 8, kRightRoom, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     core::theme::kMuted};
    for (int i = 0; i < bars_.size(); ++i) {
        const QRectF s = slot(i);
        // Each count sits in a 14 px box just above its bar, across the full slot width.
        out << Label{countText(bars_[i].count),
                     QRectF(s.left(), kHeight - barHeight(i) - 16, s.width(), 14), Qt::AlignCenter,
                     core::theme::kSecondary};
    }
    return out;
}

QStringList HourlyChart::findBlocks() const {
    QStringList out;
    // One find block per painted label, so a block number is also an index into labels().
    for (const Label& l : labels()) out << l.text;
    return out;
}

QList<QRectF> HourlyChart::findRects(int block, int start, int length) const {
    const QList<Label> all = labels();
    // Bad indices or a range past the end of the text give no rectangles.
    if (block < 0 || block >= all.size() || length <= 0) return {};
    const Label& l = all[block];
    if (start < 0 || start + length > l.text.size()) return {};
    // The same font paintEvent uses, so the measured widths match the drawn text.
    const QFontMetricsF fm(labelFont());
    const qreal full = fm.horizontalAdvance(l.text);
    // A centred label starts half its width left of the box centre. For example, "120" measured at
    // 24 px in a box centred at x = 75 starts at 63, and a match at start 1, length 2 then runs
    // from 63 + width("1") to 63 + width("12").
    const qreal x0 =
        (l.align & Qt::AlignHCenter) ? l.rect.center().x() - full / 2 : l.rect.left();
    const qreal a = fm.horizontalAdvance(l.text.left(start));
    const qreal b = fm.horizontalAdvance(l.text.left(start + length));
    const qreal h = fm.height();
    return {QRectF(x0 + a, l.rect.center().y() - h / 2, b - a, h)};
}

void HourlyChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The label font is set once so that drawn text matches what findRects measures.
    p.setFont(labelFont());
    const QList<Label> all = labels();
    auto draw = [&p](const Label& l) {
        p.setPen(l.color);
        p.drawText(l.rect, int(l.align), l.text);
    };
    const qreal right = width() - kRightRoom;
    const QList<Tick> ts = ticks();
    // Each grid line is drawn under its label; all[i] is the label for ts[i] because labels() puts
    // the ticks first.
    for (int i = 0; i < ts.size(); ++i) {
        const qreal y = tickY(ts[i]);
        p.setPen(QPen(core::theme::kLine, 1));
        p.drawLine(QPointF(0, y), QPointF(right, y));
        draw(all[i]);
    }
    for (int i = 0; i < bars_.size(); ++i) {
        const QRectF s = slot(i);
        const qreal h = barHeight(i);
        // A bar takes 70% of its slot and is never narrower than 2 px.
        const qreal bw = qMax<qreal>(2, s.width() * 0.7);
        const QRectF bar(s.center().x() - bw / 2, kHeight - h, bw, h);
        QPainterPath path;
        // The corner radius is capped at 4 px, at half the bar width and at the bar height, so
        // short or thin bars don't overshoot. A 2 px bar gets r = 2.
        const qreal r = qMin<qreal>(4, qMin(bw / 2, h));
        // The outline has quadratic curves at the two top corners and square corners at the
        // bottom.
        path.moveTo(bar.bottomLeft());
        path.lineTo(bar.left(), bar.top() + r);
        path.quadTo(bar.topLeft(), QPointF(bar.left() + r, bar.top()));
        path.lineTo(bar.right() - r, bar.top());
        path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + r));
        path.lineTo(bar.bottomRight());
        path.closeSubpath();
        p.fillPath(path, color_);
        draw(all[ts.size() + i]);
    }
}

bool HourlyChart::event(QEvent* e) {
    // Tooltip events are handled here and always consumed, so the plain widget tooltip never shows
    // over the chart.
    if (e->type() == QEvent::ToolTip) {
        auto he = static_cast<QHelpEvent*>(e);
        const QString tip = tipAt(he->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(e);
}

// ---- Page

OutboundProcessScreen::OutboundProcessScreen(QWidget* parent)
    : core::JsonPage(QStringLiteral("outbound_process"), QStringLiteral("/outbound/process"),
                     parent) {}

QList<QWidget*> OutboundProcessScreen::body(const Json& page) {
    const bool showPrint = core::flag(page, "showPrint");
    const bool showProd = core::flag(page, "showProductivity");
    const bool showProcess = core::flag(page, "showProcess");
    const bool showSummary = core::flag(page, "showSummary");
    // With none of the four sections enabled, the page shows only this message.
    if (!showPrint && !showProd && !showProcess && !showSummary)
        return {secondaryText(QStringLiteral(
            "You don't have access to this page yet. Ask an administrator to enable it."))};

    QList<QWidget*> out;
    if (showPrint) out << print(page) << gap(24);
    // Productivity needs both the flag and a "productivity" object.
    if (showProd && core::at(page, "productivity").is_object())
        out << productivity(core::at(page, "productivity")) << gap(24);
    if (showProcess) out << dailySection(page, kDaily, processDay(), loader(), daily_);

    // The monthly part needs the flag and a "warehouseChart" object; the header is added even when
    // day navigation is off.
    if (showSummary && core::at(page, "warehouseChart").is_object()) {
        out << monthHeader(page, kMonth, loader());
        const QString monthLabel = core::text(page, kMonth.label);
        core::OutboundChartOptions options;
        options.title = QStringLiteral("Outbound orders (WH)");
        options.warehouse = true;
        // Days can be clicked only with canNavWhDaily. A click refetches this page for that date
        // and, when the page has a month parameter, that month too, so the monthly view stays put.
        if (core::flag(page, "canNavWhDaily")) {
            out << secondaryText(QStringLiteral("Click a day to jump Outbound Process Daily to it."));
            const QString month = core::text(page, "warehouseMonthParam");
            // The click handler holds a QPointer, so a click that arrives after the page is gone
            // does nothing.
            QPointer<OutboundProcessScreen> self(this);
            options.onDay = [self, month](const QString& date) {
                if (!self) return;
                core::Query q{{QStringLiteral("date"), date}};
                if (!month.isEmpty()) q.push_back({QStringLiteral("month"), month});
                self->loader().fetch(self->path(), q);
            };
        }
        out << core::outboundMonthChart(core::at(page, "warehouseChart"), monthLabel, options)
            << gap(40);
    }
    return out;
}

QWidget* OutboundProcessScreen::grid(const QList<QWidget*>& tiles, int narrow) {
    // Five columns at 560 px or wider; narrower pages use the caller's count (3 for print tiles, 2
    // for stages).
    auto g = new core::ColumnGrid(
        [narrow](const QWidget*, int width) { return width >= 560 ? 5 : narrow; }, 12);
    for (QWidget* t : tiles) g->add(t);
    return g;
}

// ---- Print

QWidget* OutboundProcessScreen::print(const Json& page) {
    auto w = new QWidget;
    auto box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(12);

    auto title = new QHBoxLayout;
    auto head = new core::Text(QStringLiteral("Outbound Process Print"));
    head->setFontSpec(18, QFont::Bold);
    // The grand total is set larger than the 18 pt heading and sits on its right, bottom-aligned.
    auto total = new core::Text(core::fmt(core::at(page, "outboundPrintTotal")));
    total->setFontSpec(28, QFont::Bold);
    title->addWidget(head, 0, Qt::AlignBottom);
    title->addStretch(1);
    title->addWidget(total, 0, Qt::AlignBottom);
    box->addLayout(title);

    QList<QWidget*> tiles;
    // One tile per shipping-type entry. A tile is shown as selected when its type equals type_,
    // and a tap opens page 1 of that type.
    for (const Json& entry : core::list(page, "outboundShippingType")) {
        const QString type = core::text(entry, "type");
        auto content = new QWidget;
        auto v = new QVBoxLayout(content);
        v->setContentsMargins(0, 0, 0, 0);
        auto count = new core::Text(core::fmt(core::at(entry, "count")));
        count->setFontSpec(20, QFont::Bold);
        v->addWidget(count);
        v->addWidget(new core::Text(type));
        QPointer<OutboundProcessScreen> self(this);
        tiles << new Tile(content, type_ && *type_ == type, [self, type] {
            if (self) self->openPrint(type, 1);
        });
    }
    // The grid appears only when there are entries, and the order list only while a type is
    // chosen, because printList dereferences type_.
    if (!tiles.isEmpty()) box->addWidget(grid(tiles, 3));
    if (type_) box->addWidget(printList());
    return w;
}

void OutboundProcessScreen::openPrint(const QString& type, int page) {
    // The state is set and drawn before the request. detail_ is not cleared here, so the earlier
    // reply's rows stay on screen until the new one lands; "Loading…" shows only before the first
    // reply.
    type_ = type;
    printPage_ = page;
    redraw();
    // Each call gets a new number. For example, clicking Next twice sends requests 5 and 6, and if
    // reply 5 arrives after request 6 was sent it is ignored.
    const quint64 seq = ++printSeq_;
    core::apiClient()
        .get(QStringLiteral("/api/outbound/print-detail"),
             {{QStringLiteral("type"), type}, {QStringLiteral("page"), QString::number(page)}})
        .then(this, [this, seq](const core::ApiResult& r) {
            // Only the latest page asked for may replace the list.
            if (seq != printSeq_) return;
            // On an error or an unreadable reply, detail_ keeps what it held before.
            if (!r.ok) {
                core::showError(this, r);
                return;
            }
            if (!r.data.is_object()) {
                core::showError(this, core::ApiResult::otherError(QStringLiteral(
                                          "The print list reply was not readable.")));
                return;
            }
            detail_ = r.data;
            redraw();
        });
}

// Requires type_ to be set. The card has a header with a close button, then the rows, then the
// total and the paging buttons.
QWidget* OutboundProcessScreen::printList() {
    auto inner = new QWidget;
    auto box = new QVBoxLayout(inner);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(10);

    auto top = new QHBoxLayout;
    auto showing = new core::Text(QStringLiteral("Showing: "));
    auto type = new core::Text(*type_);
    type->setFontSpec(14, QFont::DemiBold);
    top->addWidget(showing);
    top->addWidget(type);
    top->addStretch(1);
    QPointer<OutboundProcessScreen> self(this);
    top->addWidget(core::iconButton(
        QStringLiteral("x"),
        [self] {
            // Closing only clears the type; detail_ stays, so reopening shows the old rows until
            // the new reply.
            if (!self) return;
            self->type_.reset();
            self->redraw();
        },
        QStringLiteral("Close")));
    box->addLayout(top);

    // With no reply yet, an empty object lets pageCount and the total fall back to their defaults.
    const Json detail = detail_ ? *detail_ : Json::object();
    const int pages = pageCount(detail);

    if (!detail_) {
        box->addWidget(secondaryText(QStringLiteral("Loading…")));
    } else {
        QList<core::Row> rows;
        for (const Json& r : core::list(detail, "rows")) {
            // A null field shows its fallback: an empty partner, and "-" for the other columns.
            auto orNone = [&](const char* key, const QString& none) {
                const Json& v = core::at(r, key);
                return v.is_null() ? none : core::text(v);
            };
            core::Row row;
            core::CellStyle mono;
            mono.mono = true;
            core::Cell doCell(core::text(r, "doCode"), mono);
            row << doCell << core::Cell(orNone("customerReference", QStringLiteral("-")))
                << core::Cell(orNone("partner", QString()))
                << core::Cell(orNone("carrier", QStringLiteral("-")))
                << core::Cell(core::at(r, "orderDate").is_null()
                                  ? QStringLiteral("-")
                                  : core::wib(core::at(r, "orderDate")));
            rows << row;
        }
        core::MiniTableArgs args;
        args.empty = QStringLiteral("No orders.");
        box->addWidget(core::miniTable(
            {QStringLiteral("DO"), QStringLiteral("Customer Ref"), QStringLiteral("Partner"),
             QStringLiteral("Courier"), QStringLiteral("Order Date")},
            QList<Qt::Alignment>(5, Qt::AlignLeft), rows, args));
    }

    auto bottom = new QHBoxLayout;
    const Json& t = core::at(detail, "total");
    bottom->addWidget(
        new core::Text((t.is_number() ? QString::fromStdString(t.dump()) : QStringLiteral("0")) +
                       QStringLiteral(" total")));
    bottom->addStretch(1);
    // Copies are taken so the buttons keep the type and page from this draw.
    const QString sel = *type_;
    const int page = printPage_;
    core::Action prev, next;
    // Prev exists only from page 2 on and Next only below the last page; otherwise the action
    // stays empty. For example, on page 1 of 3 only Next has an action, and on page 3 of 3 only
    // Prev does.
    if (page >= 2)
        prev = [self, sel, page] {
            if (self) self->openPrint(sel, page - 1);
        };
    if (page < pages)
        next = [self, sel, page] {
            if (self) self->openPrint(sel, page + 1);
        };
    bottom->addWidget(core::smallButton(QStringLiteral("Prev"), prev));
    bottom->addWidget(core::smallButton(QStringLiteral("Next"), next));
    box->addLayout(bottom);
    return core::siteCard(inner);
}

// ---- Productivity

QWidget* OutboundProcessScreen::carry(const Json& c) {
    const QString day = core::text(c, "dayLabel");
    const QString from = core::text(c, "fromHour");
    auto w = new QFrame;
    w->setObjectName(QStringLiteral("carry"));
    // The rule is scoped by object name so the border does not carry over to the child Text
    // widgets.
    w->setStyleSheet(QStringLiteral("#carry { border: 1px solid %1; border-radius: 6px; }")
                         .arg(core::theme::hex(core::theme::kBorder)));
    auto box = new QHBoxLayout(w);
    box->setContentsMargins(8, 4, 8, 4);
    box->setSpacing(0);
    box->addWidget(new core::Text(QStringLiteral("Carried over from ") + day + QStringLiteral(" ") +
                                  from + QStringLiteral(":00–24:00: ")));
    auto count = new core::Text(core::fmt(core::at(c, "count")));
    count->setFontSpec(14, QFont::DemiBold);
    box->addWidget(count);
    box->addWidget(new core::Text(QStringLiteral(" orders")));
    const double waiting = core::num(c, "waiting");
    // More than zero still waiting shows an amber note. Otherwise a positive count shows a green
    // "all WH". A zero count shows neither.
    if (waiting > 0) {
        auto t = new core::Text(QStringLiteral(" · ") + core::fmt(core::at(c, "waiting")) +
                                QStringLiteral(" not WH yet"));
        t->setColor(colors::kAmberDark);
        box->addWidget(t);
    } else if (core::num(c, "count") > 0) {
        auto t = new core::Text(QStringLiteral(" · all WH"));
        t->setColor(colors::kGreen);
        box->addWidget(t);
    }
    w->setToolTip(
        QStringLiteral("Orders that entered OP on ") + day + QStringLiteral(" from ") + from +
        QStringLiteral(":00 to 24:00 (not cancelled) — reference only, not part of the averages"));
    return w;
}

void OutboundProcessScreen::tapStage(int index) {
    // Tapping the stage that is already chosen clears the choice; redraw() then rebuilds the page
    // with or without the hourly card.
    if (stage_ == index)
        stage_.reset();
    else
        stage_ = index;
    redraw();
}

QWidget* OutboundProcessScreen::productivity(const Json& prod) {
    auto w = new QWidget;
    auto box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(12);

    auto titleRow = new QWidget;
    auto flow = new core::FlowLayout(titleRow, 12, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setCentreLines(true);
    auto head = new core::Text(QStringLiteral("Outbound Process Productivity"));
    head->setFontSpec(18, QFont::Bold);
    flow->addWidget(head);
    if (core::at(prod, "carry").is_object()) flow->addWidget(carry(core::at(prod, "carry")));
    box->addWidget(titleRow);

    QList<QWidget*> tiles;
    const auto& stages = productivityStages();
    for (int i = 0; i < stages.size(); ++i) {
        const ProductivityStage& s = stages[i];
        // The tile figure is prod[stage.key].average, shown as "0" when null.
        const Json& avg = core::at(core::at(prod, s.key), "average");
        auto content = new QWidget;
        auto v = new QVBoxLayout(content);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        v->addWidget(new core::PageIcon(stageIcon(QString::fromLatin1(s.icon)), 48, Qt::black));
        auto figure = new core::Text(avg.is_null() ? QStringLiteral("0") : core::text(avg));
        figure->setFontSpec(24, QFont::Bold);
        // Only the first stage, Cancel, gets the red figure.
        figure->setColor(i == 0 ? colors::kRedLight : core::theme::kText);
        figure->setElide(true);
        v->addWidget(figure);
        v->addWidget(new core::Text(QString::fromLatin1(s.label)));
        QPointer<OutboundProcessScreen> self(this);
        tiles << new Tile(content, stage_ == i, [self, i] {
            if (self) self->tapStage(i);
        });
    }
    box->addWidget(grid(tiles, 2));
    // The bounds check stops a stored index from reaching past the stage table.
    if (stage_ && *stage_ >= 0 && *stage_ < stages.size())
        box->addWidget(hours(prod, stages[*stage_]));
    return w;
}

QWidget* OutboundProcessScreen::hours(const Json& prod, const ProductivityStage& stage) {
    // hoursElapsed defaults to 24. Counts past it are dropped: 24 entries with hoursElapsed 10
    // keep hours 0–9, and the title reads "0–9". A negative value empties the list.
    const int h = int(core::integer(prod, "hoursElapsed", 24));
    const Json& hoursJson = core::at(core::at(prod, stage.key), "hours");
    QList<double> counts;
    // Non-numeric entries count as 0; a missing array gives 24 zero hours.
    if (hoursJson.is_array())
        for (const Json& c : hoursJson) counts << (c.is_number() ? c.get<double>() : 0);
    else
        counts = QList<double>(24, 0);
    if (counts.size() > h) counts.resize(std::max(h, 0));

    QList<HourlyChart::Bar> bars;
    // max starts at 1, so barHeight never divides by zero and an all-zero day draws 2 px bars. sum
    // covers every kept hour, shown or hidden.
    double max = 1, sum = 0;
    for (int i = 0; i < counts.size(); ++i) {
        sum += counts[i];
        // A hidden hour keeps the real hour numbers of the others, so the labels below can read 8,
        // 9, 11.
        if (stage.hideZero && !(counts[i] > 0)) continue;
        bars.append({i, counts[i]});
        max = std::max(max, counts[i]);
    }
    const std::optional<int> asOf = asOfMinutes(prod);
    // 1020 and 1440 minutes are 17:00 and 24:00, the two points shown in the header.
    const Estimate e17 = projection(counts, stage.hideZero, asOf, 1020);
    const Estimate e24 = projection(counts, stage.hideZero, asOf, 1440);

    auto inner = new QWidget;
    auto box = new QVBoxLayout(inner);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(10);

    auto head = new QWidget;
    auto flow = new core::FlowLayout(head, 16, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpread(core::FlowLayout::Spread::Between);
    flow->setCentreLines(true);
    QString title =
        QString::fromLatin1(stage.label) + QStringLiteral(" — Hourly (0–%1)").arg(h - 1);
    if (stage.hideZero) title += QStringLiteral(" · 0-count hours hidden");
    auto titleText = new core::Text(title);
    titleText->setFontSpec(14, QFont::DemiBold);
    flow->addWidget(titleText);

    auto est = new QWidget;
    est->setObjectName(QStringLiteral("estimates"));
    auto el = new QHBoxLayout(est);
    el->setContentsMargins(0, 0, 0, 0);
    el->setSpacing(0);
    auto value = [](const Estimate& e, const QString& at) {
        auto t = new core::Text(estimateText(e) + QStringLiteral(" (") + at + QStringLiteral(")"));
        t->setColor(e.estimated ? colors::kBlue : core::theme::kText2);
        return t;
    };
    // "Est." is prefixed when either figure is estimated; estimated figures are blue and actual
    // ones grey.
    if (e17.estimated || e24.estimated) el->addWidget(new core::Text(QStringLiteral("Est. ")));
    el->addWidget(value(e17, QStringLiteral("17:00")));
    el->addWidget(new core::Text(QStringLiteral(" – ")));
    el->addWidget(value(e24, QStringLiteral("24:00")));
    QString tip =
        asOf ? QStringLiteral("Counted so far + the day's pace so far over the time still to go")
             : QStringLiteral("Actual counts at 17:00 and at the end of the day");
    if (asOf && stage.hideZero) tip += QStringLiteral(" (idle hours don't count as work time)");
    est->setToolTip(tip);

    auto right = new QWidget;
    auto rl = new QHBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(12);
    rl->addWidget(est);
    rl->addWidget(new core::Text(QStringLiteral("Total ") + countText(sum)));
    QPointer<OutboundProcessScreen> self(this);
    rl->addWidget(core::iconButton(
        QStringLiteral("x"),
        [self] {
            if (!self) return;
            self->stage_.reset();
            self->redraw();
        },
        QStringLiteral("Close")));
    flow->addWidget(right);
    box->addWidget(head);

    // The chart gets the same filtered bars and max that were computed above.
    auto chart = new HourlyChart(bars, max, QColor::fromRgba(stage.color), asOf);
    box->addWidget(chart);

    // The hour under each slot, with the grid labels' room kept free.
    auto labels = new QWidget;
    auto ll = new QHBoxLayout(labels);
    ll->setContentsMargins(0, 0, HourlyChart::kRightRoom, 0);
    ll->setSpacing(0);
    // Stretch 1 and a minimum width of 1 give every label an equal share like the chart's slots,
    // so each hour stays under its bar even with many bars.
    for (const auto& b : bars) {
        auto t = new core::Text(QString::number(b.hour));
        t->setFontSpec(10);
        t->setColor(core::theme::kSecondary);
        t->setAlignment(Qt::AlignCenter);
        t->setMinimumWidth(1);
        ll->addWidget(t, 1);
    }
    box->addWidget(labels);
    return core::siteCard(inner);
}

}  // namespace outbound
