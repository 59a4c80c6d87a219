/*
 * Fetches one outbound order by its code and shows it read-only in a dialog on the caller's
 * navigator. showOutboundOrder GETs the endpoint, outboundOrderOf unwraps the reply and
 * outboundOrderView builds the widget, which the navigator then pushes sized to its own size. The
 * view has a title row with the code, a Cancelled pill and a close button, over a scrolling body
 * of caption/value fields, the order's steps and an items table.
 */
#include "pages/outbound/outbound_order_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/nav/navigator.h"
#include "core/nav/route.h"
#include "core/net/api.h"
#include "core/shell/show_error.h"
#include "core/shell/theme.h"
#include "core/ui/chips.h"
#include "core/ui/flow_layout.h"
#include "core/ui/formats.h"
#include "core/ui/site_table.h"
#include "core/ui/text.h"
#include "pages/outbound/outbound_colors.h"
#include "pages/outbound/outbound_widgets.h"

namespace outbound {

using core::Json;

namespace {

// The fixed 150 px width lines the fields up in even columns inside the flow layout, and an empty
// value shows as "—".
QWidget* field(const QString& caption, const QString& value) {
    auto w = new QWidget;
    w->setFixedWidth(150);
    auto box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    auto c = new core::Text(caption);
    c->setFontSpec(11);
    c->setColor(core::theme::kSecondary);
    auto v = new core::Text(value.isEmpty() ? QStringLiteral("—") : value);
    v->setWrap(true);
    box->addWidget(c);
    box->addWidget(v);
    return w;
}

// A step counts as done when its "at" is not null; only then is its time shown, through core::wib,
// otherwise "—". The accessible name spells out what the tick or circle means.
QWidget* stepLine(const Json& step) {
    auto w = new QWidget;
    auto row = new QHBoxLayout(w);
    row->setContentsMargins(0, 2, 0, 2);
    const Json& at = core::at(step, "at");
    const bool done = !at.is_null();
    auto mark = new core::Text(done ? QStringLiteral("✔") : QStringLiteral("○"));
    mark->setColor(done ? colors::kGreen : core::theme::kMuted);
    mark->setAccessibleName(done ? QStringLiteral("done") : QStringLiteral("not done"));
    row->addWidget(mark);
    row->addWidget(new core::Text(core::text(step, "label")), 1);
    row->addWidget(new core::Text(done ? core::wib(at) : QStringLiteral("—")));
    return w;
}

}  // namespace

// This lets an endpoint wrap the order as {"order": {...}} or return it at the top level. An
// "order" that is missing or is not a map means the reply itself is used.
const Json& outboundOrderOf(const Json& reply) {
    const Json& order = core::at(reply, "order");
    return order.is_object() ? order : reply;
}

QWidget* outboundOrderView(const Json& order, const QString& doCode) {
    auto w = new QWidget;
    w->setObjectName(QStringLiteral("outboundOrder"));
    auto outer = new QVBoxLayout(w);
    outer->setContentsMargins(0, 0, 0, 0);

    auto title = new QHBoxLayout;
    // The code in the order wins, and the caller's doCode fills in when the order has none.
    const QString code = core::at(order, "doCode").is_null() ? doCode : core::text(order, "doCode");
    auto codeText = new core::Text(code, core::theme::mono(17, QFont::Bold), core::theme::kText);
    title->addWidget(codeText);
    if (core::flag(order, "cancelled"))
        title->addWidget(core::pill(QStringLiteral("Cancelled"), {colors::kCancelledBg, colors::kCancelledFg}));
    title->addStretch(1);
    auto close = new QToolButton;
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    // The close button closes the Route that holds this view, and does nothing when the view sits
    // in no route.
    QObject::connect(close, &QToolButton::clicked, w, [w] {
        if (auto r = core::Route::of(w)) r->close();
    });
    title->addWidget(close);
    outer->addLayout(title);

    auto scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto inside = new QWidget;
    scroll->setWidget(inside);
    auto box = new QVBoxLayout(inside);
    box->setContentsMargins(0, 8, 0, 0);
    box->setSpacing(12);

    auto fields = new QWidget;
    auto flow = new core::FlowLayout(fields, 12, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    // Some replies name the counterparty "partner" and others "customer"; partner is used whenever
    // it is not null.
    const QString partner = core::at(order, "partner").is_null() ? core::text(order, "customer")
                                                                   : core::text(order, "partner");
    flow->addWidget(field(QStringLiteral("Partner"), partner));
    // State is the only field left out when it is missing; the others show "—" instead.
    if (!core::at(order, "state").is_null()) flow->addWidget(field(QStringLiteral("State"), core::text(order, "state")));
    flow->addWidget(field(QStringLiteral("Reference"), core::text(order, "reference")));
    // Courier and courier type share one field, for example "X · Express"; when both are empty it
    // shows "—".
    flow->addWidget(field(QStringLiteral("Courier"),
                          joinNonEmpty({core::text(order, "courier"), core::text(order, "courierType")})));
    flow->addWidget(field(QStringLiteral("AWB"), core::text(order, "awb")));
    flow->addWidget(field(QStringLiteral("Service"), core::text(order, "service")));
    flow->addWidget(field(QStringLiteral("Destination"), core::text(order, "destination")));
    box->addWidget(fields);

    for (const Json& step : core::list(order, "steps")) box->addWidget(stepLine(step));

    QList<core::Row> rows;
    for (const Json& item : core::list(order, "items")) {
        const Json& qty = core::at(item, "qty");
        core::Row row;
        row << core::Cell(core::text(item, "sku"), {.mono = true});
        row << core::Cell(core::text(item, "product"));
        row << core::Cell(core::text(item, "barcode"), {.mono = true});
        // Items flagged done get a tick after their quantity.
        row << core::Cell(core::fmt(qty) +
                          (core::flag(item, "done") ? QStringLiteral(" ✓") : QString()));
        rows << row;
    }
    box->addWidget(core::miniTable({QStringLiteral("SKU"), QStringLiteral("Product"), QStringLiteral("Barcode"),
                                    QStringLiteral("Qty")},
                                   {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight}, rows,
                                   {.empty = QStringLiteral("No items."), .minWidth = 480}));
    box->addStretch(1);
    outer->addWidget(scroll, 1);
    return w;
}

void showOutboundOrder(QWidget* context, const QString& endpoint, const QString& doCode) {
    // The QPointer lets the reply handler see whether the context widget was deleted while the
    // request was pending.
    QPointer<QWidget> ctx(context);
    // The continuation needs a QObject to bind to, so the API client stands in when there is no
    // context; a null context still makes the handler return at once.
    QObject* owner = context ? static_cast<QObject*>(context) : static_cast<QObject*>(&core::apiClient());
    core::apiClient().get(endpoint, {{QStringLiteral("code"), doCode}}).then(owner, [ctx, doCode](const core::ApiResult& r) {
        // Stops when the widget is gone or no longer mounted, so no dialog opens over a page the
        // user has left.
        if (!ctx || !core::isMounted(ctx)) return;
        if (!r.ok) {
            core::showError(ctx, r);
            return;
        }
        auto nav = core::navigatorOf(ctx);
        if (!nav) return;
        auto view = outboundOrderView(outboundOrderOf(r.data), doCode);
        // At most 640 wide and 90 % of the window's height.
        view->setMaximumWidth(640);
        // The minimum width is the navigator width less 80, kept between 320 and 640: a 500 px
        // navigator gives 420, and a 1000 px one gives 640.
        view->setMinimumWidth(std::min(640, std::max(320, nav->width() - 80)));
        // The 48 px taken off 90 % of the height leaves room around the dialog; an 800 px
        // navigator gives 720 − 48 = 672.
        view->setFixedHeight(int(nav->height() * 0.9) - 48);
        nav->pushDialog(view);
    });
}

}  // namespace outbound
