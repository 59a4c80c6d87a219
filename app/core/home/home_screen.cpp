/*
 * Builds the landing page: a page bar with a log-out button above a LoaderBody. The body is given
 * a reload callback and sections() as the builder of its content. The constructor starts fetching
 * "/" and then runs the start hook. sections() reads the loaded page object and adds a note and
 * each summary the server's flags enable, each under a heading with a link button.
 */
#include "core/home/home_screen.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/nav/navigator.h"
#include "core/nav/route.h"
#include "core/page/loader.h"
#include "core/page/loader_body.h"
#include "core/session/session.h"
#include "core/shell/page_bar.h"
#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/flow_layout.h"
#include "core/ui/headings.h"
#include "core/ui/icons.h"
#include "core/ui/month_chart.h"
#include "core/ui/text.h"
#include "core/ui/zone_grid.h"
#include "core/update/update_check.h"

namespace core {

namespace {
// Defaults to the update check; setHomeStartHook replaces it, and an empty hook is skipped when
// the page starts.
std::function<void()> g_startHook = [] { startUpdateCheck(); };

// A fixed-height spacer that separates sections.
QWidget* gap(int h) {
    auto w = new QWidget;
    w->setFixedHeight(h);
    return w;
}
}  // namespace

void setHomeStartHook(std::function<void()> hook) { g_startHook = std::move(hook); }

HomeScreen::HomeScreen(QWidget* parent) : QWidget(parent), loader_(new Loader(this)) {
    auto col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto out = barButton(QStringLiteral("logout"), Qt::white, 22, 40, QStringLiteral("Log out"));
    connect(out, &QToolButton::clicked, this, [] { logout(); });
    col->addWidget(pageBar(QStringLiteral("home"), {out}, false));
    // sections() reads loader_->page(), so the sections reflect the document the loader holds when
    // the body builds them.
    body_ = new LoaderBody(loader_, [this] { return loader_->reload(); }, [this] { return sections(); });
    col->addWidget(body_, 1);
    // Set-up: the document first, then the update check, started and not awaited.
    loader_->fetch(QStringLiteral("/"));
    if (g_startHook) g_startHook();
}

HomeScreen::~HomeScreen() = default;

QWidget* HomeScreen::heading(const QString& title, const QString& route, const Json* nav) {
    auto row = new QWidget;
    auto flow = new FlowLayout(row, 8, 8);
    flow->setSpread(FlowLayout::Spread::Between);
    flow->setCentreLines(true);
    auto left = new QWidget;
    auto l = new QHBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    auto t = new Text(title);
    t->setFont(theme::font(18, QFont::Bold));
    l->addWidget(t);
    if (nav) {
        const Json& prev = at(*nav, "prevHref");
        // The previous-month arrow appears only when prevHref is a string. The next-month arrow is
        // added whenever a nav object is given, whatever nextHref holds.
        if (prev.is_string())
            l->addWidget(arrowButton(QStringLiteral("chevron-left"), loader_->link(prev), QStringLiteral("Previous month")));
        l->addWidget(arrowButton(QStringLiteral("chevron-right"), loader_->link(at(*nav, "nextHref")),
                                 QStringLiteral("Next month")));
    }
    flow->addWidget(left);
    auto view = new QPushButton(QStringLiteral("View full page"));
    view->setFlat(true);
    view->setCursor(Qt::PointingHandCursor);
    view->setAutoDefault(false);
    view->setIcon(core::icon(QStringLiteral("arrow-right"), theme::kPrimary, 16));
    // Right-to-left order puts the arrow icon after the text.
    view->setLayoutDirection(Qt::RightToLeft);
    view->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 6px 8px; font-weight: 500; }")
                            .arg(theme::hex(theme::kPrimary)));
    // The route is captured by value; nothing happens when there is no navigator.
    connect(view, &QPushButton::clicked, this, [route] {
        if (auto n = navigator()) n->pushNamed(route);
    });
    flow->addWidget(view);
    return row;
}

QList<QWidget*> HomeScreen::sections() {
    QList<QWidget*> out;
    const Json& page = loader_->page();
    const Json& any = at(page, "hasAnySummary");
    // The note appears only when hasAnySummary is explicitly false. A missing or non-boolean value
    // shows nothing.
    if (any.is_boolean() && !any.get<bool>()) {
        out << pageNote(QStringLiteral(
            "You don't have access to any Home summaries yet. Ask an administrator to enable them."));
    }
    if (flag(page, "showOccupancySummary")) {
        out << heading(QStringLiteral("Occupancy Summary"), QStringLiteral("/inventory/occupancy"), nullptr);
        out << zoneSummaryGrid(list(page, "zoneSummaries"), true) << gap(24);
    }
    // A chart section needs both its flag and a chart object.
    if (flag(page, "showOutboundSummary") && at(page, "outboundChart").is_object()) {
        const QString label = str(page, "outboundMonthLabel");
        const Json& nav = at(page, "outboundMonthNav");
        out << heading(QStringLiteral("Outbound Summary — ") + label, QStringLiteral("/outbound/progress"),
                       nav.is_object() ? &nav : nullptr);
        out << outboundMonthChart(at(page, "outboundChart"), label) << gap(24);
    }
    if (flag(page, "showReturnSummary") && at(page, "returnChart").is_object()) {
        const QString label = str(page, "returnMonthLabel");
        const Json& nav = at(page, "returnMonthNav");
        out << heading(QStringLiteral("Return Summary — ") + label, QStringLiteral("/return/process"),
                       nav.is_object() ? &nav : nullptr);
        // The last section ends with a smaller gap.
        out << returnMonthChart(at(page, "returnChart"), label) << gap(12);
    }
    return out;
}

}  // namespace core
