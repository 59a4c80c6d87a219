/*
 * Builds the day and month sections shared by the progress and process pages. Every value is read
 * from the page document through the key table the caller passes in. The day section returns a
 * header, the OutboundDaily view from OutboundDaily::forDay and a 16 px gap; the month section
 * returns one header row. Export buttons open a site path with the day or month key appended, and
 * the previous/next steps come from the loader's links.
 */
#include "pages/outbound/pipeline_sections.h"

#include <QWidget>

#include "core/net/open_site.h"
#include "core/page/loader.h"
#include "pages/outbound/order_list_card.h"
#include "pages/outbound/outbound_daily.h"
#include "pages/outbound/outbound_widgets.h"
#include "pages/outbound/section_header.h"

namespace outbound {

using core::Json;

QList<QWidget*> dailySection(const Json& page, const DailyKeys& keys, const OutboundDay& day,
                             core::Loader& loader, QPointer<OutboundDaily>& slot) {
    // Without a summary map the section is left out entirely, header included.
    if (!core::at(page, keys.summary).is_object()) return {};
    const QString dayKey = core::text(page, keys.date);
    const bool canExport = core::flag(page, keys.canExport);
    core::Action exportDay;
    // Without the export flag exportDay stays an empty Action, which is what sectionHeader
    // receives.
    if (canExport) {
        const QString path = QString::fromLatin1(keys.exportPath);
        // The day key goes straight onto the export path, for example exportPath + "2024-05-01"
        // style keys taken from keys.date.
        exportDay = [path, dayKey] { core::openSite(path + dayKey); };
    }
    QWidget* header = sectionHeader(QString::fromLatin1(keys.title), exportDay,
                                    core::text(page, keys.dayLabel), core::flag(page, keys.canNav),
                                    loader.link(core::at(page, keys.next)),
                                    loader.link(core::at(page, keys.prev)));
    DailyParams params;
    params.day = &day;
    params.date = dayKey;
    params.summary = core::at(page, keys.summary);
    const Json& cancelled = core::at(page, keys.cancelledTotal);
    // A missing or non-numeric cancelled total becomes 0.
    params.cancelledTotal = cancelled.is_number() ? cancelled : Json(0);
    params.partners = core::list(page, keys.partners);
    params.groups = core::list(page, keys.groups);
    params.canRemark = core::flag(page, keys.canRemark);
    params.canExport = canExport;
    // The slot is passed by reference so forDay can reuse the view it holds for the same day.
    return {header, OutboundDaily::forDay(slot, std::move(params)), gap(16)};
}

QWidget* monthHeader(const Json& page, const MonthKeys& keys, core::Loader& loader) {
    core::Action exportMonth;
    // The export flag is always read from "canExportSummary", not through the key table.
    if (core::flag(page, "canExportSummary")) {
        const QString path = QString::fromLatin1(keys.exportPath);
        const QString key = core::text(page, keys.monthKey);
        exportMonth = [path, key] { core::openSite(path + key); };
    }
    const Json& nav = core::at(page, keys.nav);
    const bool hasNav = nav.is_object();
    // Without the navigation object both step actions are empty; with it, they come from its
    // nextHref and prevHref.
    return sectionHeader(QString::fromLatin1(keys.title), exportMonth, core::text(page, keys.label),
                         hasNav, hasNav ? loader.link(core::at(nav, "nextHref")) : core::Action{},
                         hasNav ? loader.link(core::at(nav, "prevHref")) : core::Action{}, 128);
}

}  // namespace outbound
