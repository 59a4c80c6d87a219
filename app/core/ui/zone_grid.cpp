/*
 * Builds zone summary cards from JSON and lays them out through WidthRow. Each card stacks the
 * name and zone code, then two fill meters (pallets and a second storage kind whose label the zone
 * may give), then a thin rule, then a row of counts. Away from Home, a third count shows CBM when
 * present, otherwise SKUs. zoneCardWidths is the width rule; the grid captures the zone list so
 * widths can be recomputed on every resize. Missing numbers show as 0.
 */
#include "core/ui/zone_grid.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <QVBoxLayout>
#include <cmath>

#include "core/shell/theme.h"
#include "core/ui/card.h"
#include "core/ui/formats.h"
#include "core/ui/headings.h"
#include "core/ui/text.h"
#include "core/ui/width_row.h"

namespace core {

namespace {

const QColor kTrack(0xF3, 0xF4, 0xF6);

// A bar 6 high with round ends: the track and the fill from the left.
class MeterBar : public QWidget {
public:
    // The fraction is clamped, so percentages above 100 or below 0 still draw inside the track.
    MeterBar(double fraction, QColor color) : fraction_(std::clamp(fraction, 0.0, 1.0)), color_(color) {
        setFixedHeight(6);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kTrack);
        p.drawRoundedRect(rect(), 3, 3);
        // At zero only the track is drawn.
        if (fraction_ > 0) {
            p.setBrush(color_);
            p.drawRoundedRect(QRectF(0, 0, width() * fraction_, height()), 3, 3);
        }
    }

private:
    double fraction_;
    QColor color_;
};

QWidget* meter(const QString& label, const Json& percent, const Json& color) {
    auto w = new QWidget;
    auto col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 8);
    col->setSpacing(4);
    auto line = new QHBoxLayout;
    line->addWidget(caps(label), 1);
    // A non-numeric percent shows as 0%, and the bar below also treats it as 0.
    auto value = new Text((percent.is_number() ? text(percent) : QStringLiteral("0")) + u'%');
    value->setFont(theme::font(12, QFont::Bold));
    line->addWidget(value);
    col->addLayout(line);
    // Example: a percent of 75 fills 0.75 of the bar's width.
    col->addWidget(new MeterBar((percent.is_number() ? percent.get<double>() : 0) / 100.0, meterColor(color)));
    return w;
}

QWidget* count(const Json& value, const QString& label, const QString& hover = {}) {
    auto w = new QWidget;
    auto col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    // Numbers go through fmt; any other value goes through text, with "0" as the fallback.
    auto v = new Text(value.is_number() ? fmt(value) : text(value, QStringLiteral("0")));
    v->setFont(theme::font(14, QFont::Bold));
    v->setAlignment(Qt::AlignCenter);
    col->addWidget(v);
    col->addWidget(caps(label, Qt::AlignCenter, theme::kMuted));
    // Converted from plain text so a tooltip is never read as rich text.
    if (!hover.isEmpty()) w->setToolTip(Qt::convertFromPlainText(hover));
    return w;
}

QWidget* zoneCard(const Json& z, bool home) {
    auto inner = new QWidget;
    auto col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto title = new QHBoxLayout;
    auto name = new Text(str(z, "name"));
    name->setFont(theme::font(14, QFont::DemiBold));
    name->setWrap(true);
    title->addWidget(name, 1);
    auto zone = new Text(str(z, "zone"));
    QFont zf = theme::font(10);
    zf.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    zone->setFont(zf);
    zone->setColor(theme::kMuted);
    title->addWidget(zone, 0, Qt::AlignTop | Qt::AlignRight);
    auto titleBox = new QWidget;
    titleBox->setLayout(title);
    title->setContentsMargins(0, 0, 0, 0);
    titleBox->setMinimumHeight(36);
    col->addWidget(titleBox);
    col->addSpacing(12);
    // The same label names both the second meter and the second count.
    const QString secondary = str(z, "secondaryLabel", QStringLiteral("Shelf"));
    col->addWidget(meter(QStringLiteral("Pallet"), at(z, "palletPercent"), at(z, "palletBarColor")));
    col->addWidget(meter(secondary, at(z, "secondaryPercent"), at(z, "secondaryBarColor")));
    col->addSpacing(4);
    auto rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: #F3F4F6;"));
    col->addWidget(rule);
    col->addSpacing(12);
    auto counts = new QHBoxLayout;
    // A null count shows as 0.
    counts->addWidget(count(at(z, "totalPallet").is_null() ? Json(0) : at(z, "totalPallet"), QStringLiteral("Pallet")), 1);
    counts->addWidget(count(at(z, "secondaryValue").is_null() ? Json(0) : at(z, "secondaryValue"), secondary), 1);
    // Home cards show two counts only.
    if (!home) {
        if (!at(z, "totalCbm").is_null())
            counts->addWidget(count(at(z, "totalCbm"), QStringLiteral("CBM"),
                                    QStringLiteral("Capacity of its pallets and shelving (1 m³ per pallet, a "
                                                   "shelving's floor area × 3 m)")),
                              1);
        else
            counts->addWidget(count(at(z, "totalSku").is_null() ? Json(0) : at(z, "totalSku"), QStringLiteral("SKUs")), 1);
    }
    col->addLayout(counts);
    return siteCard(inner);
}

}  // namespace

int spanOf(const QString& spanClass) {
    static const QRegularExpression re(QStringLiteral("lg:col-span-(\\d+)"));
    const auto m = re.match(spanClass);
    // A class without the lg span gives 4. Example: "md:col-span-2 lg:col-span-6" gives 6.
    return m.hasMatch() ? m.captured(1).toInt() : 4;
}

QColor meterColor(const Json& colorText) {
    if (!colorText.is_string()) return theme::kMuted;
    const QString t = qs(colorText.get<std::string>());
    bool ok = false;
    // The first character is skipped and the rest read as hex. With the length check, "#102030"
    // gives 0x102030, which the alpha byte makes opaque.
    const uint rgb = t.mid(1).toUInt(&ok, 16);
    if (!ok || t.size() != 7) return theme::kMuted;
    return QColor::fromRgb(0xFF000000u | rgb);
}

QList<double> zoneCardWidths(const Json& zones, bool home, double width, double windowWidth) {
    QList<double> out;
    const int n = int(zones.is_array() ? zones.size() : 0);
    if (!home) {
        // Example: at width 680, (680 + 16) / 216 gives 3 columns, each (680 − 32) / 3 = 216 wide.
        // The count is capped at the number of zones and is never below 1.
        int columns = int(std::floor((width + 16) / 216));
        columns = std::max(1, std::min(columns, n));
        const double w = (width - (columns - 1) * 16) / columns;
        for (int i = 0; i < n; ++i) out << w;
        return out;
    }
    for (int i = 0; i < n; ++i) {
        double w;
        // Spans share a 12-column grid with 16 gaps. Example: at width 1000 with span 4, (1016 × 4
        // / 12) − 16 ≈ 322.7, and three such cards plus two gaps make 1000.
        if (windowWidth >= 1024)
            w = (width + 16) * spanOf(str(zones[i], "spanClass")) / 12.0 - 16;
        else if (windowWidth >= 640)
            w = (width - 16) / 2;
        else
            w = width;
        // Taking 0.01 off each card keeps a row whose spans total 12 just under the width.
        out << w - 0.01;
    }
    return out;
}

QWidget* zoneSummaryGrid(const Json& zones, bool home) {
    const Json list = zones.is_array() ? zones : Json::array();
    QList<QWidget*> cards;
    // The list is captured by value, so the rule does not depend on the caller's zones.
    for (const Json& z : list) cards << zoneCard(z, home);
    // Cards 16 apart both ways, at the widths the rule gives.
    return new WidthRow(cards, [list, home](double w, double window) { return zoneCardWidths(list, home, w, window); }, 16);
}

}  // namespace core
