/*
 * Gives the outbound prepack screen from its page document. The create card only points to the
 * website, with limits read from the document, and the table that follows is shown only when
 * canView is set. Each row's eye button calls detail(), which GETs the prepack and pushes a
 * PrepackDialog on the navigator, and the print buttons open the site's label print path.
 */
#include "pages/outbound/prepack_page.h"

#include <QHBoxLayout>

#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/net/open_site.h"
#include "core/shell/show_error.h"
#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/card.h"
#include "core/ui/flow_layout.h"
#include "core/ui/formats.h"
#include "core/ui/headings.h"
#include "core/ui/import_tiles.h"
#include "core/ui/site_pager.h"
#include "core/ui/site_table.h"
#include "core/ui/text.h"
#include "pages/outbound/prepack_dialog.h"

namespace outbound {

using core::Json;

QString prepackLimits(const Json& page) {
    // A limit missing from the document shows as "-".
    const auto limit = [&](const char* key) { return core::text(page, key, QStringLiteral("-")); };
    return QStringLiteral("Scan the SKUs or barcodes to prepack on the website (up to ") + limit("maxCodes") +
           QStringLiteral(" codes, QTY Product up to ") + limit("maxQtyProduct") +
           QStringLiteral(", an even number of copies up to ") + limit("maxCopies") + QStringLiteral(").");
}

// The screen passes its page name and document path to JsonPage.
OutboundPrepackScreen::OutboundPrepackScreen(QWidget* parent)
    : JsonPage(QStringLiteral("outbound_prepack"), QStringLiteral("/outbound/prepack"), parent) {}

QList<QWidget*> OutboundPrepackScreen::body(const Json& page) {
    QList<QWidget*> out;
    out << core::h2(QStringLiteral("Outbound Prepack Create"));
    const bool canCreate = core::flag(page, "canCreate");
    auto inside = new QWidget;
    auto flow = new core::FlowLayout(inside, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    // A user without canCreate sees a login hint in place of the limits, and gets no button.
    auto note = new core::Text(canCreate ? prepackLimits(page) : QStringLiteral("Log in to create a prepack."));
    note->setColor(core::theme::kSecondary);
    note->setWrap(true);
    flow->addWidget(note);
    if (canCreate)
        flow->addWidget(core::blueButton(QStringLiteral("Open on the website"), QStringLiteral("external-link"),
                                         [] { core::openSite(QStringLiteral("/ops/outbound/prepack")); }));
    out << core::siteCard(inside);
    auto gap = new QWidget;
    gap->setFixedHeight(32);
    out << gap;
    // Without canView the page ends after the create card and its 32 px gap.
    if (!core::flag(page, "canView")) return out;

    out << core::h2(QStringLiteral("Outbound Prepack List"));
    const bool canPrint = core::flag(page, "canPrint");
    QList<core::Row> rows;
    for (const Json& r : core::list(page, "prepacks")) {
        const QString number = core::text(r, "number");
        core::Row row;
        row << core::Cell(number, {.weight = QFont::DemiBold, .mono = true, .color = core::theme::kText});
        row << core::Cell(core::text(r, "createdLabel"));
        row << core::Cell(core::text(r, "createdBy"));
        row << core::Cell(core::firstItem(r));
        const Json& skus = core::at(r, "skuCount");
        const Json& labels = core::at(r, "labelCount");
        // Missing or non-numeric counts show as 0.
        row << core::Cell(core::fmt(skus.is_number() ? skus : Json(0)));
        row << core::Cell(core::fmt(labels.is_number() ? labels : Json(0)));
        auto actions = new QWidget;
        auto a = new QHBoxLayout(actions);
        a->setContentsMargins(0, 0, 0, 0);
        a->setSpacing(4);
        a->addStretch(1);
        // The row's number and the page's canPrint are captured by value, so the lambda does not
        // depend on the row data after the page is rebuilt.
        a->addWidget(core::iconButton(QStringLiteral("eye"), [this, number, canPrint] { detail(number, canPrint); },
                                      QStringLiteral("Detail")));
        if (canPrint)
            a->addWidget(core::iconButton(QStringLiteral("printer"),
                                          [number] { core::openSite(prepackPrintPath(number)); },
                                          QStringLiteral("Print labels")));
        row << core::Cell(actions);
        rows << row;
    }
    core::SiteTableArgs args;
    // The number and action columns have fixed pixel widths, and the other columns share the
    // remaining width by their flex weights.
    args.cols = {{.label = QStringLiteral("#"), .px = 72},
                 {.label = QStringLiteral("Created"), .flex = 1.6},
                 {.label = QStringLiteral("By"), .flex = 1.4},
                 {.label = QStringLiteral("Item"), .flex = 2.4},
                 {.label = QStringLiteral("SKUs"), .align = Qt::AlignRight, .flex = 1},
                 {.label = QStringLiteral("Labels"), .align = Qt::AlignRight, .flex = 1},
                 {.label = QString(), .align = Qt::AlignRight, .px = 104}};
    args.rows = rows;
    args.minWidth = 860;
    args.plainHeader = true;
    args.empty = QStringLiteral("No prepacks yet.");
    // Pager links go through the page's own loader.
    args.footer =
        core::sitePager(core::at(page, "prepackPager"), [this](const Json& href) { return loader().link(href); });
    out << new core::SiteTable(args);
    return out;
}

void OutboundPrepackScreen::detail(const QString& number, bool canPrint) {
    core::apiClient()
        .get(QStringLiteral("/api/outbound/prepack/") + core::pathSegment(number))
        .then(this, [this, number, canPrint](const core::ApiResult& r) {
            // An error is shown only while the screen is still mounted.
            if (!r.ok) {
                if (core::isMounted(this)) core::showError(this, r);
                return;
            }
            if (!core::isMounted(this)) return;
            core::Navigator* nav = core::navigatorOf(this);
            if (!nav) return;
            core::DialogOptions o;
            o.insetH = 16;
            o.insetV = 16;
            // A reply that is not a map is replaced with an empty object, so the dialog shows
            // blanks and no items.
            nav->pushDialog(new PrepackDialog(number, r.data.is_object() ? r.data : Json::object(), canPrint), o);
        });
}

}  // namespace outbound
