/*
 * Builds the Outbound Progress page: a daily section and a monthly section with brand and courier
 * chips and a SKU field. The filter in force comes back from the server in "outboundFilter".
 * apply, clearFilters, chip taps and openDay all refetch this page's path with a query rebuilt
 * from the current page's parameters. sku_ is a single field owned by the page; each redraw hides
 * it, and filters() moves it into the new SKU row.
 */
#include "pages/outbound/progress_page.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/chips.h"
#include "core/ui/kit_button.h"
#include "core/ui/month_chart.h"
#include "core/ui/text.h"
#include "pages/outbound/order_list_card.h"
#include "pages/outbound/outbound_daily.h"
#include "pages/outbound/outbound_widgets.h"
#include "pages/outbound/pipeline_sections.h"

namespace outbound {

using core::Json;

namespace {

// The same layout of keys as the process page, pointed at the outbound progress fields and export
// endpoint.
const DailyKeys kDaily{"Outbound Progress Daily",
                       "/api/outbound/detail/export-full?date=",
                       "processDateKey",
                       "processDayLabel",
                       "canNavDate",
                       "processNextHref",
                       "processPrevHref",
                       "processSummary",
                       "outboundCancelledTotal",
                       "outboundProcessByPartner",
                       "outboundByCourierGroup",
                       "canRemark",
                       "canExportOrderSummary"};
const MonthKeys kMonth{"Outbound Progress Monthly", "/api/outbound/progress/summary/export?month=",
                       "outboundMonthKey", "outboundMonthNav", "outboundMonthLabel"};

// The fixed 64 px label column keeps the Brand, Courier and SKU rows aligned.
QWidget* filterRow(const QString& label, QWidget* content) {
    auto row = new QWidget;
    auto box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    auto l = secondaryText(label);
    l->setFixedWidth(64);
    box->addWidget(l, 0, Qt::AlignTop);
    box->addWidget(content, 1);
    return row;
}

}  // namespace

// Brand and courier are copied from the filter in force when non-empty. A given sku, even an empty
// one, replaces the filter's SKU, so apply() with a cleared field drops it. openDay passes none,
// so the page's SKU is kept.
core::Query filterQuery(const Json& page, const std::optional<QString>& sku) {
    const Json& filter = core::at(page, "outboundFilter");
    core::Query q;
    for (const char* key : {"brand", "courier"}) {
        const QString v = core::text(filter, key);
        if (!v.isEmpty()) q.push_back({QString::fromLatin1(key), v});
    }
    const QString s = sku ? *sku : core::text(filter, "sku");
    if (!s.isEmpty()) q.push_back({QStringLiteral("sku"), s});
    return q;
}

OutboundProgressScreen::OutboundProgressScreen(QWidget* parent)
    : core::JsonPage(QStringLiteral("outbound"), QStringLiteral("/outbound/progress"), parent) {
    sku_ = new QLineEdit(this);
    // The field stays hidden until filters() places it in a row.
    sku_->hide();
    sku_->setFixedSize(224, 32);
    sku_->setFont(core::theme::mono(12));
    sku_->setPlaceholderText(QStringLiteral("SKU or barcode, e.g. BNB8A71"));
    sku_->setMaxLength(60);
    sku_->setInputMethodHints(Qt::ImhNoPredictiveText);
    // Pressing Enter in the field does the same as the Apply button.
    connect(sku_, &QLineEdit::returnPressed, this, &OutboundProgressScreen::apply);
}

QList<QWidget*> OutboundProgressScreen::body(const Json& page) {
    // The field lives with the page; a redraw puts it into the new filter row.
    sku_->setParent(this);
    // If no filter row is built on this draw, the field stays hidden.
    sku_->hide();

    const bool showProcess = core::flag(page, "showProcess");
    const bool showSummary = core::flag(page, "showSummary");
    if (!showProcess && !showSummary)
        return {secondaryText(QStringLiteral(
            "You don't have access to this page yet. Ask an administrator to enable it."))};

    QList<QWidget*> out;
    const bool canNav = core::flag(page, "canNavDate");
    if (showProcess) out << dailySection(page, kDaily, progressDay(), loader(), daily_);

    // The filter rows are shown only inside the monthly section, between its header and the chart.
    if (showSummary && core::at(page, "outboundChart").is_object()) {
        out << monthHeader(page, kMonth, loader());
        const QString monthLabel = core::text(page, kMonth.label);
        if (QWidget* f = filters(page)) out << f;
        core::OutboundChartOptions options;
        if (canNav) {
            out << secondaryText(QStringLiteral("Click a day to open it in Outbound Progress Daily."));
            QPointer<OutboundProgressScreen> self(this);
            options.onDay = [self](const QString& date) {
                if (self) self->openDay(date);
            };
        }
        out << core::outboundMonthChart(core::at(page, "outboundChart"), monthLabel, options)
            << gap(40);
    }
    return out;
}

QWidget* OutboundProgressScreen::filters(const Json& page) {
    const Json& brands = core::at(page, "outboundBrandChips");
    const Json& couriers = core::at(page, "outboundCourierChips");
    // With neither chip list present, there is no filter block.
    if (brands.is_null() && couriers.is_null()) return nullptr;

    const QString inForce = core::text(core::at(page, "outboundFilter"), "sku");
    // The field takes the filter's SKU only when empty, so text typed but not yet applied survives
    // a redraw.
    if (sku_->text().isEmpty() && !inForce.isEmpty()) sku_->setText(inForce);

    auto chips = [this](const Json& list) {
        QList<core::FilterChip> out;
        if (list.is_array())
            for (const Json& c : list) {
                core::FilterChip chip;
                chip.label = core::text(c, "name");
                // Only a numeric count is passed on; otherwise the chip gets a null count.
                chip.count = core::at(c, "count").is_number() ? core::at(c, "count") : Json();
                chip.active = core::flag(c, "on");
                // A tap follows the chip's href through the loader.
                chip.onTap = loader().link(core::at(c, "href"));
                out << chip;
            }
        return core::filterChips(out);
    };

    auto w = new QWidget;
    auto box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    box->addWidget(filterRow(QStringLiteral("Brand"), chips(brands)));
    box->addWidget(filterRow(QStringLiteral("Courier"), chips(couriers)));

    auto skuRow = new QWidget;
    auto sl = new QHBoxLayout(skuRow);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(8);
    sku_->setParent(skuRow);
    sku_->show();
    sl->addWidget(sku_);
    QPointer<OutboundProgressScreen> self(this);
    sl->addWidget(core::smallButton(QStringLiteral("Apply"), [self] {
        if (self) self->apply();
    }));
    // "Clear filters" appears only when the server reports a filter in force.
    if (core::flag(page, "outboundFiltered")) {
        core::KitButton::Look look;
        look.font = core::theme::font(12, QFont::Medium);
        look.fg = core::theme::kSecondary;
        look.padding = QMargins(8, 6, 8, 6);
        look.minHeight = 30;
        auto clear = new core::KitButton(QStringLiteral("Clear filters"), look, [self] {
            if (self) self->clearFilters();
        });
        sl->addWidget(clear);
    }
    sl->addStretch(1);
    box->addWidget(filterRow(QStringLiteral("SKU"), skuRow));
    box->addWidget(gap(4));
    return w;
}

void OutboundProgressScreen::apply() {
    const Json& page = this->page();
    core::Query q;
    const QString date = core::text(page, "outboundDateParam");
    // The current date and month are carried along, so applying a filter keeps the same day and
    // month in view.
    if (!date.isEmpty()) q.push_back({QStringLiteral("date"), date});
    const QString month = core::text(page, "outboundMonthParam");
    if (!month.isEmpty()) q.push_back({QStringLiteral("outboundMonth"), month});
    for (auto& p : filterQuery(page, sku_->text().trimmed())) q.push_back(p);
    loader().fetch(path(), q);
}

void OutboundProgressScreen::clearFilters() {
    sku_->clear();
    // The field is cleared first; if the page has no usable clear link, nothing is fetched.
    if (auto follow = loader().link(core::at(page(), "outboundClearHref"))) follow();
}

void OutboundProgressScreen::openDay(const QString& date) {
    const Json& page = this->page();
    // The clicked date replaces the current one, while the month and every filter in force are
    // kept.
    core::Query q{{QStringLiteral("date"), date}};
    const QString month = core::text(page, "outboundMonthParam");
    if (!month.isEmpty()) q.push_back({QStringLiteral("outboundMonth"), month});
    for (auto& p : filterQuery(page)) q.push_back(p);
    loader().fetch(path(), q);
}

}  // namespace outbound
