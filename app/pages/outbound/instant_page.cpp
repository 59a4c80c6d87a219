/*
 * Builds the outbound instant page from the JSON payload of "/outbound/instant". The page shows an
 * optional day summary with its own pager, a search box, month, clear and export controls, then
 * one card per instant record with a pager. New records go through a NewInstant form pushed on the
 * navigator; an array of numbers coming back shows a message and reloads the page. A search keeps
 * the current month and a month pick keeps the current q, and both fetch through the loader. Free
 * helpers map status keys to colours, build the export address, read the photo limit and word the
 * saved message.
 */
#include "pages/outbound/instant_page.h"

#include <QCalendarWidget>
#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/nav/navigator.h"
#include "core/nav/route.h"
#include "core/net/open_site.h"
#include "core/platform/platform.h"
#include "core/shell/messages.h"
#include "core/shell/theme.h"
#include "core/ui/auth_image.h"
#include "core/ui/buttons.h"
#include "core/ui/card.h"
#include "core/ui/chips.h"
#include "core/ui/flow_layout.h"
#include "core/ui/formats.h"
#include "core/ui/headings.h"
#include "core/ui/text.h"
#include "pages/outbound/instant_form.h"
#include "pages/outbound/outbound_colors.h"
#include "pages/outbound/outbound_order_dialog.h"
#include "pages/outbound/outbound_widgets.h"

namespace outbound {

using core::Json;

namespace {

using colors::kGreen;
using colors::kRed;

core::Text* grey(const QString& s, int size = 12, const QColor& c = core::theme::kSecondary) {
    auto t = new core::Text(s);
    t->setFontSpec(size);
    t->setColor(c);
    return t;
}

// A value that isn't a number counts as 0, so only a real positive count turns a figure red.
double num(const Json& v) { return v.is_number() ? v.get<double>() : 0; }

// Null widgets are skipped so callers can pass optional ones; the trailing stretch keeps the items
// at the left.
QWidget* hbox(std::initializer_list<QWidget*> ws, int spacing = 8) {
    auto w = new QWidget;
    auto row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (auto x : ws)
        if (x) row->addWidget(x);
    row->addStretch(1);
    return w;
}

QWidget* figureCard(const QString& caption, const Json& value, const QString& line, const QColor& color) {
    auto w = new QWidget;
    auto box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(core::caps(caption));
    auto figure = new core::Text(core::fmt(value));
    figure->setFontSpec(24, QFont::Bold);
    figure->setColor(color);
    box->addWidget(figure);
    box->addWidget(grey(line, 11));
    return core::siteCard(w);
}

}  // namespace

// Only "pl", "cancel" and "ob" get their own colours; any other key, empty included, is grey.
InstantStatusLook instantStatusLook(const QString& key) {
    if (key == u"pl") return {colors::kGreenBg, colors::kGreenDark};
    if (key == u"cancel") return {colors::kRedBg, colors::kRedDark};
    if (key == u"ob") return {colors::kAmberBg, colors::kAmberDeep};
    return {colors::kGrey100, colors::kGrey600};
}

// The export carries the page's current q and month, so it matches the filtered list.
QString instantExportPath(const Json& page) {
    return QStringLiteral("/api/outbound/instant/export?") +
           core::encodeQuery({{QStringLiteral("q"), core::text(page, "q")}, {QStringLiteral("month"), core::text(page, "month")}});
}

// A missing or non-numeric limit gives 5. Fractions are cut toward zero and the result kept at
// least 1: 3.9 gives 3, and 0 or -2 give 1.
int instantPhotoLimit(const Json& page) {
    const Json& m = core::at(page, "maxPhotos");
    if (!m.is_number()) return 5;
    return std::max(1, int(std::trunc(m.get<double>())));
}

// For [12, 13] the text is "Instant #12, #13 saved.".
QString instantSavedText(const Json& numbers) {
    QStringList parts;
    if (numbers.is_array())
        for (const Json& n : numbers) parts << u'#' + core::text(n);
    return QStringLiteral("Instant ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" saved.");
}

OutboundInstantScreen::OutboundInstantScreen(QWidget* parent)
    : JsonPage(QStringLiteral("outbound_instant"), QStringLiteral("/outbound/instant"), parent) {}

QList<QWidget*> OutboundInstantScreen::tools(const Json& page) {
    // Without canCreate the page has no tools.
    if (!core::flag(page, "canCreate")) return {};
    return {core::blueButton(QStringLiteral("New Instant"), QStringLiteral("camera"), [this] { newRecord(); })};
}

QList<QWidget*> OutboundInstantScreen::body(const Json& page) {
    QList<QWidget*> out;
    const Json& s = core::at(page, "instantSummary");
    if (s.is_object()) out << summary(page, s);

    const QString month = core::text(page, "month");
    const QString q = core::text(page, "q");
    // The search text is trimmed and left out when empty, and the current month goes with it. A
    // query is always returned.
    out << search(QStringLiteral("Search DO, phone, partner, courier"), [month](const QString& text) {
        core::Query query;
        if (!text.trimmed().isEmpty()) query.emplace_back(QStringLiteral("q"), text.trimmed());
        if (!month.isEmpty()) query.emplace_back(QStringLiteral("month"), month);
        return std::optional<core::Query>(query);
    });

    auto controls = new QWidget;
    auto flow = new core::FlowLayout(controls, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(core::blueButton(month.isEmpty() ? QStringLiteral("Every month") : month, QStringLiteral("calendar"),
                                     [this, page] { pickMonth(page); }, true));
    // Clear appears only while a filter is set. It empties the search box and fetches with no
    // query, dropping both month and q.
    if (!month.isEmpty() || !q.isEmpty())
        flow->addWidget(core::smallButton(QStringLiteral("Clear"), [this] {
            searchController()->clear();
            loader().fetch(path(), core::Query{});
        }));
    if (core::flag(page, "canExport")) {
        const QString address = instantExportPath(page);
        flow->addWidget(core::blueButton(QStringLiteral("Export"), QStringLiteral("download"),
                                         [address] { core::openSite(address); }, true));
    }
    out << controls;

    const Json& rows = core::list(page, "rows");
    // The empty text is shown, but the pager below is still added when pages returns one.
    if (rows.empty()) {
        auto none = grey(QStringLiteral("No instant handovers yet."), 14);
        none->setAlignment(Qt::AlignCenter);
        out << none;
    }
    for (const Json& r : rows) out << row(r);
    if (auto p = pages(core::at(page, "pager"))) out << p;
    return out;
}

QWidget* OutboundInstantScreen::summary(const Json& page, const Json& s) {
    auto w = new QWidget;
    auto box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(10);
    // While a load is running the pager gets no actions, so its buttons can't start a second
    // fetch.
    const bool busy = loader().loading();
    auto prev = busy ? std::function<void()>{} : loader().link(core::at(s, "prevHref"));
    auto next = busy ? std::function<void()>{} : loader().link(core::at(s, "nextHref"));
    box->addWidget(core::h2(QStringLiteral("Outbound Instant Summary"),
                            {.trailing = core::pager(core::text(s, "label"), prev, next)}));
    box->addWidget(grey(QStringLiteral("Instant / same-day WH orders")));

    auto figures = new QWidget;
    auto fr = new QHBoxLayout(figures);
    fr->setContentsMargins(0, 0, 0, 0);
    fr->addWidget(figureCard(QStringLiteral("Instant"), core::at(s, "total"), QStringLiteral("WH orders"),
                             core::theme::kText));
    fr->addWidget(figureCard(QStringLiteral("Documented"), core::at(s, "documented"),
                             QStringLiteral("have an Instant record"), kGreen));
    // The pending figure turns red once it is above 0.
    fr->addWidget(figureCard(QStringLiteral("Not yet"), core::at(s, "pending"), QStringLiteral("no photo / driver yet"),
                             num(core::at(s, "pending")) > 0 ? kRed : kGreen));
    box->addWidget(figures);

    const Json& groups = core::list(s, "groups");
    if (groups.empty()) box->addWidget(core::siteCard(grey(QStringLiteral("No instant / same-day orders on this day."))));
    // Each group is a card whose title toggles its rows; the rows start hidden. The big count is
    // the group's "not yet" figure, red above 0, followed by its total.
    for (const Json& g : groups) {
        auto inside = new QWidget;
        auto gb = new QVBoxLayout(inside);
        gb->setContentsMargins(0, 0, 0, 0);
        auto head = new QToolButton;
        head->setCheckable(true);
        head->setAutoRaise(true);
        head->setToolButtonStyle(Qt::ToolButtonTextOnly);
        head->setText(core::text(core::at(g, "group")));
        head->setAccessibleName(core::text(core::at(g, "group")));
        head->setFont(core::theme::font(15, QFont::DemiBold));
        const Json& count = core::at(g, "count");
        auto countText = new core::Text(core::fmt(count));
        countText->setFontSpec(20, QFont::Bold);
        countText->setColor(num(count) > 0 ? kRed : kGreen);
        auto rest = grey(QStringLiteral(" / ") + core::fmt(core::at(g, "total")) +
                         QStringLiteral("  not yet / all"), 11);
        gb->addWidget(head);
        gb->addWidget(hbox({countText, rest}, 0));
        auto rowsBox = new QWidget;
        auto rb = new QVBoxLayout(rowsBox);
        rb->setContentsMargins(0, 0, 0, 0);
        for (const Json& r : core::list(g, "rows")) rb->addWidget(summaryRow(page, r));
        rowsBox->hide();
        QObject::connect(head, &QToolButton::toggled, rowsBox, &QWidget::setVisible);
        gb->addWidget(rowsBox);
        box->addWidget(core::siteCard(inside));
    }
    return w;
}

// Rows without a record are tinted. A row with a record shows its numbers. A row without one
// offers a Document button when canCreate is set, which opens the form with this code filled in;
// otherwise it shows a red "Not yet".
QWidget* OutboundInstantScreen::summaryRow(const Json& page, const Json& r) {
    const bool documented = core::flag(r, "documented");
    auto w = new QWidget;
    w->setObjectName(QStringLiteral("instantSummaryRow"));
    if (!documented) w->setStyleSheet(QStringLiteral("#instantSummaryRow { background: #FEF2F2; }"));
    auto row = new QHBoxLayout(w);
    row->setContentsMargins(8, 6, 8, 6);
    auto left = new QVBoxLayout;
    const QString code = core::text(r, "doCode");
    left->addWidget(new core::Text(code, core::theme::mono(13, QFont::Bold), core::theme::kText));
    const QString who = joinNonEmpty({core::text(r, "courier"), core::text(r, "partner")});
    if (!who.isEmpty()) left->addWidget(grey(who));
    QString when = QStringLiteral("WH ") + core::text(r, "whAt");
    // The PL time is added only when plAt isn't null.
    if (!core::at(r, "plAt").is_null()) when += QStringLiteral(" · PL ") + core::text(r, "plAt");
    left->addWidget(grey(when, 11));
    row->addLayout(left, 1);
    if (documented) {
        QStringList numbers;
        for (const Json& n : core::list(r, "numbers")) numbers << u'#' + core::text(n);
        row->addWidget(core::pill(numbers.join(QStringLiteral(", "))));
    } else if (core::flag(page, "canCreate")) {
        row->addWidget(core::blueButton(QStringLiteral("Document"), QStringLiteral("camera"),
                                        [this, code] { newRecord(code); }));
    } else {
        row->addWidget(grey(QStringLiteral("Not yet"), 11, kRed));
    }
    return w;
}

QWidget* OutboundInstantScreen::status(const Json& r) {
    auto w = new QWidget;
    auto flow = new core::FlowLayout(w, 6, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    // The status pill appears only when statusLabel isn't null; its colours come from statusKey.
    if (!core::at(r, "statusLabel").is_null()) {
        const auto look = instantStatusLook(core::text(r, "statusKey"));
        flow->addWidget(core::pill(core::text(r, "statusLabel"), {look.bg, look.fg}));
    }
    const QString at = core::text(r, "statusAt");
    if (!at.isEmpty()) flow->addWidget(grey(at, 11, core::theme::kMuted));
    const Json& ok = core::at(r, "courierOk");
    // Only an explicit false adds the warning; a missing or non-boolean courierOk shows nothing.
    if (ok.is_boolean() && !ok.get<bool>()) {
        auto p = core::pill(QStringLiteral("Not instant · ") + core::text(r, "courierType"), {colors::kAmberBg, colors::kAmberDeep});
        // Converting from plain text makes markup characters in the names show literally in the
        // tooltip.
        p->setToolTip(Qt::convertFromPlainText(core::text(r, "courier") + QStringLiteral(" is a ") +
                                               core::text(r, "courierType") +
                                               QStringLiteral(" courier, not instant / same day")));
        flow->addWidget(p);
    }
    return w;
}

QWidget* OutboundInstantScreen::row(const Json& r) {
    auto w = new QWidget;
    auto box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(6);
    const QString code = core::text(r, "doCode");
    auto number = grey(u'#' + core::text(core::at(r, "number")) + QStringLiteral("  "), 13, core::theme::kMuted);
    box->addWidget(hbox({number, new core::Text(code, core::theme::mono(14, QFont::Bold), core::theme::kText)}, 0));
    box->addWidget(status(r));
    const QString who = joinNonEmpty({core::text(r, "partner"), core::text(r, "courier")});
    if (!who.isEmpty()) box->addWidget(new core::Text(who));
    const QString phone = core::text(r, "phone");
    if (!phone.isEmpty()) {
        auto call = new QPushButton(QStringLiteral("☎ ") + phone);
        call->setFlat(true);
        call->setCursor(Qt::PointingHandCursor);
        call->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-decoration: underline; border: none; text-align: left; }")
                                .arg(core::theme::hex(core::theme::kPrimary)));
        // Opens a tel: address with the phone as its path, handed to the platform's launcher.
        QObject::connect(call, &QPushButton::clicked, call, [phone] {
            QUrl url;
            url.setScheme(QStringLiteral("tel"));
            url.setPath(phone);
            core::platform::urlLauncher().launch(url);
        });
        box->addWidget(hbox({call}));
    }
    const Json& photos = core::list(r, "photos");
    if (!photos.empty()) {
        auto strip = new QWidget;
        auto flow = new core::FlowLayout(strip, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        // Each photo id is fetched from the instant photo endpoint as a 64 px image.
        for (const Json& id : photos)
            flow->addWidget(new core::AuthImage(QStringLiteral("/api/outbound/instant/photo/") + core::text(id), 64));
        box->addWidget(strip);
    }
    auto made = grey(joinNonEmpty({core::text(r, "createdLabel"), core::text(r, "createdBy")}), 11);
    QWidget* detail = nullptr;
    // Without a DO code there is nothing to look up, so no Detail button is shown.
    if (!code.isEmpty())
        detail = core::smallButton(QStringLiteral("Detail"), [this, code] {
            showOutboundOrder(this, QStringLiteral("/api/outbound/instant/order"), code);
        });
    auto last = new QWidget;
    auto lr = new QHBoxLayout(last);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->addWidget(made, 1);
    if (detail) lr->addWidget(detail);
    box->addWidget(last);
    auto card = core::siteCard(w);
    card->setContentsMargins(0, 0, 0, 10);  // 10 between the cards
    return card;
}

// The result must be an array of numbers, and the page still mounted, before the message and
// reload. Closing the form with Back gives no result.
void OutboundInstantScreen::newRecord(const QString& doCode) {
    auto nav = core::navigatorOf(this);
    if (!nav) return;
    auto form = new NewInstant(instantPhotoLimit(page()), doCode);
    nav->pushPage(form)->then(this, [this](const core::RouteResult& result) {
        if (!result || !result->is_array() || !core::isMounted(this)) return;
        core::showMessage(instantSavedText(*result));
        loader().reload();
    });
}

// Keeps the current q and sets the given month, then fetches this page's path again.
void OutboundInstantScreen::query(const QString& month) {
    core::Query q;
    const QString text = core::text(page(), "q");
    if (!text.isEmpty()) q.emplace_back(QStringLiteral("q"), text);
    q.emplace_back(QStringLiteral("month"), month);
    loader().fetch(path(), q);
}

void OutboundInstantScreen::pickMonth(const Json& page) {
    auto nav = core::navigatorOf(this);
    if (!nav) return;
    const QString month = core::text(page, "month");
    QDate initial = QDate::currentDate();
    // Only a seven-character "YYYY-MM" value is parsed, into the first day of that month. Anything
    // invalid starts the calendar on today.
    if (month.size() == 7) {
        const QDate d(month.left(4).toInt(), month.mid(5).toInt(), 1);
        if (d.isValid()) initial = d;
    }
    auto content = new QWidget;
    auto box = new QVBoxLayout(content);
    box->addWidget(grey(QStringLiteral("Month created (any day of it)")));
    auto cal = new QCalendarWidget;
    cal->setMinimumDate(QDate(2024, 1, 1));
    cal->setMaximumDate(QDate::currentDate());
    cal->setSelectedDate(initial);
    box->addWidget(cal);
    auto buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto cancel = new QPushButton(QStringLiteral("Cancel"));
    auto ok = new QPushButton(QStringLiteral("OK"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    box->addLayout(buttons);
    auto route = nav->pushDialog(content);
    QObject::connect(cancel, &QPushButton::clicked, content, [route] { route->close(); });
    // The chosen month is zero-padded, so month 3 becomes "-03". The OK button and activating a
    // day in the calendar both pick.
    auto pick = [route, cal] {
        const QDate d = cal->selectedDate();
        route->close(Json(QStringLiteral("%1-%2").arg(d.year()).arg(d.month(), 2, 10, QChar(u'0')).toStdString()));
    };
    QObject::connect(ok, &QPushButton::clicked, content, pick);
    QObject::connect(cal, &QCalendarWidget::activated, content, pick);
    // Only a string result refetches; Cancel closes without one and leaves the page as it is.
    route->then(this, [this](const core::RouteResult& result) {
        if (result && result->is_string()) query(QString::fromStdString(result->get<std::string>()));
    });
}

}  // namespace outbound
