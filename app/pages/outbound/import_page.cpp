/*
 * Builds the outbound import queue page from the JSON payload that the JsonPage base loads for
 * "/outbound/import". body stacks a heading, then an import button only when the payload sets
 * canImport, then two count tiles and a note. Last comes a table of the queued DO codes whose
 * footer pager follows its links through the same loader.
 */
#include "pages/outbound/import_page.h"

#include "core/shell/theme.h"
#include "core/ui/headings.h"
#include "core/ui/import_tiles.h"
#include "core/ui/site_pager.h"
#include "core/ui/site_table.h"
#include "core/ui/text.h"
#include "pages/outbound/outbound_colors.h"

namespace outbound {

using core::Json;

OutboundImportScreen::OutboundImportScreen(QWidget* parent)
    : JsonPage(QStringLiteral("outbound_import"), QStringLiteral("/outbound/import"), parent) {}

QList<QWidget*> OutboundImportScreen::body(const Json& page) {
    QList<QWidget*> out;
    out << core::h2(QStringLiteral("Outbound Import Data"));
    if (core::flag(page, "canImport"))
        out << core::importButton(QStringLiteral("Outbound Import Data New"), QStringLiteral("/ops/outbound/import"));
    // A key that is missing or not a number shows as 0, so both tiles are drawn even when the
    // payload lacks a count.
    const auto count = [&](const char* key) {
        const Json& v = core::at(page, key);
        return v.is_number() ? v : Json(0);
    };
    out << core::countTiles({{QStringLiteral("In queue"), count("queued"), colors::kAmber},
                             {QStringLiteral("Orders with detail"), count("fetched"), colors::kGreen}},
                            2);
    auto note = new core::Text(
        QStringLiteral("A code leaves the queue once the DO Slow job has fetched its detail (or upstream doesn't know it)."));
    note->setFontSpec(12);
    note->setColor(core::theme::kSecondary);
    note->setWrap(true);
    out << note;

    // One row per entry of the codes list; an empty list leaves the table to show its empty text.
    QList<core::Row> rows;
    for (const Json& r : core::list(page, "codes"))
        rows << core::Row{core::Cell(core::text(r, "doCode"), {.mono = true}),
                          core::Cell(core::text(r, "queuedAt"), {.color = core::theme::kSecondary})};
    core::SiteTableArgs args;
    args.cols = {{.label = QStringLiteral("DO code")}, {.label = QStringLiteral("Queued")}};
    args.rows = rows;
    args.minWidth = 360;
    args.empty = QStringLiteral("The queue is empty.");
    // Each pager href becomes the loader's link action for it, so paging fetches through this
    // page's loader.
    args.footer =
        core::sitePager(core::at(page, "importPager"), [this](const Json& href) { return loader().link(href); });
    out << new core::SiteTable(args);
    return out;
}

}  // namespace outbound
