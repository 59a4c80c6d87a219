/*
 * Lists a day's outbound orders, or their per-SKU totals, from the server's /detail endpoint one
 * page at a time, with search, export, paging and a remarks button on each row that opens the
 * order dialog. The constructor builds fixed holders for the tools, body and footer, and drawTools
 * and redraw refill them from params_, sku_, page_, reply_ and error_. Changing page, view or
 * search resets what it must and calls load, which fetches and then redraws. Closing an order
 * dialog loads the list again, and a sequence number lets only the newest request's reply show.
 */
#include "pages/outbound/order_list_card.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/net/api.h"
#include "core/net/error_text.h"
#include "core/net/open_site.h"
#include "core/ui/buttons.h"
#include "core/ui/card.h"
#include "core/ui/flow_layout.h"
#include "core/ui/formats.h"
#include "core/ui/icons.h"
#include "core/ui/search_field.h"
#include "core/ui/site_table.h"
#include "core/ui/text.h"
#include "pages/outbound/order_cells.h"
#include "pages/outbound/order_dialog.h"
#include "pages/outbound/outbound_colors.h"
#include "pages/outbound/outbound_widgets.h"

namespace outbound {

using core::Json;
using core::Query;

// Rounds up and never returns less than 1: total 45 with pageSize 20 gives ceil(2.25) = 3, and
// total 0 gives 1.
int pageCount(const Json& reply) {
    const double total = core::num(reply, "total", 0);
    double size = core::num(reply, "pageSize", kDefaultPageSize);
    // A page size that cannot page (0, negative) would divide by zero: use the default.
    if (!(size > 0)) size = kDefaultPageSize;
    const double pages = std::ceil(total / size);
    // A zero, negative or NaN result fails the test and becomes 1; the 1e9 cap keeps the
    // conversion to int in range.
    return pages >= 1 ? int(qMin(pages, 1e9)) : 1;
}

// The parameters that choose which orders are listed; the list and the export both use them, so
// the export covers the same set without paging or view.
Query listFilter(const OrderListParams& p, const QString& search) {
    Query q{{QStringLiteral("date"), p.date}, {QStringLiteral("sort"), p.sort}};
    if (p.cancelled) q.emplace_back(QStringLiteral("cancelled"), QStringLiteral("1"));
    if (p.partner) q.emplace_back(QStringLiteral("partner"), *p.partner);
    if (p.courierGroup) q.emplace_back(QStringLiteral("courierGroup"), *p.courierGroup);
    const QString text = search.trimmed();
    // Blank or whitespace-only search adds no q at all.
    if (!text.isEmpty()) q.emplace_back(QStringLiteral("q"), text);
    return q;
}

// Adds the page number, and view=sku only for the SKU view.
Query listQuery(const OrderListParams& p, const QString& search, int page, bool skuView) {
    Query q = listFilter(p, search);
    q.emplace_back(QStringLiteral("page"), QString::number(page));
    if (skuView) q.emplace_back(QStringLiteral("view"), QStringLiteral("sku"));
    return q;
}

// No page parameter here, so the export spans every page of the current filter.
QString exportAddress(const OrderListParams& p, const QString& search) {
    return p.day->apiBase + QStringLiteral("/detail/export-full?") + core::encodeQuery(listFilter(p, search));
}

namespace {

// The remarks button of a row: a document icon with the remark count on a blue badge.
class NoteButton : public QAbstractButton {
public:
    // The count is also kept as the button's text; the drawing is done entirely by paintEvent.
    explicit NoteButton(int count) : count_(count) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Remarks"));
        setAccessibleName(QStringLiteral("Remarks"));
        setText(count > 0 ? QString::number(count) : QString());
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override { return {30, 24}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // An 18px icon at (4,4), then a badge in the top-right corner. The badge is 14 high and at
    // least 14 wide, or the text width plus 6, so a one-digit count gives a circle at x = 16.
    // Nothing but the icon for a count of zero or less.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPixmap pm = core::iconPixmap(QStringLiteral("file-text"), core::theme::kSecondary, 18,
                                            devicePixelRatioF());
        p.drawPixmap(QPointF(4, 4), pm);
        if (count_ <= 0) return;
        QFont f = core::theme::font(9, QFont::DemiBold);
        const QString t = QString::number(count_);
        const qreal w = qMax<qreal>(14, QFontMetricsF(f).horizontalAdvance(t) + 6);
        const QRectF badge(width() - w, 0, w, 14);
        p.setPen(Qt::NoPen);
        p.setBrush(colors::kBlue);
        p.drawRoundedRect(badge, 7, 7);
        p.setPen(core::theme::kWhite);
        p.setFont(f);
        p.drawText(badge, Qt::AlignCenter, t);
    }

private:
    int count_;
};

// Secondary-coloured text, 13 by default; used for the loading line and the footer total.
core::Text* grey(const QString& text, int size = 13) {
    auto t = new core::Text(text);
    t->setFontSpec(size);
    t->setColor(core::theme::kSecondary);
    return t;
}

// One half of the DO/SKU toggle: the active half is filled with the primary colour and has white
// text, the other is white with a border.
core::KitButton* segment(const QString& text, bool active, core::Action onTap) {
    core::KitButton::Look l;
    l.font = core::theme::font(12, QFont::Medium);
    l.fg = active ? core::theme::kWhite : core::theme::kText2;
    l.bg = active ? core::theme::kPrimary : core::theme::kWhite;
    l.border = active ? core::theme::kPrimary : core::theme::kBorder;
    l.radius = 4;
    l.padding = {12, 0, 12, 0};
    l.minHeight = 30;
    return new core::KitButton(text, l, std::move(onTap));
}

}  // namespace

OrderListCard::OrderListCard(OrderListParams params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), search_(new QLineEdit(this)) {
    auto inner = new QWidget;
    auto col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Title row: the title on the left, the tools on the right; wraps when narrow.
    auto titleRow = new QWidget;
    auto flow = new core::FlowLayout(titleRow, 8, 8);
    flow->setSpread(core::FlowLayout::Spread::Between);
    flow->setCentreLines(true);
    auto title = new core::Text(params_.title);
    title->setFontSpec(15, QFont::Bold);
    flow->addWidget(title);
    auto tools = new QWidget;
    tools_ = new QHBoxLayout(tools);
    tools_->setContentsMargins(0, 0, 0, 0);
    tools_->setSpacing(0);
    flow->addWidget(tools);
    col->addWidget(titleRow);

    auto box = new core::SearchBox(search_, QStringLiteral("Search DO, ref, AWB, courier"));
    search_->setFont(core::theme::font(12));
    search_->setTextMargins(0, 0, 0, 0);
    box->setFixedSize(200, 30);
    searchBox_ = box;
    // Only Enter starts a search; typing alone loads nothing.
    connect(search_, &QLineEdit::returnPressed, this, [this] { submitSearch(); });
    // Needs tools_ and searchBox_ set above.
    drawTools();

    // The optional header sits between two dividers; without it a 12px gap takes its place.
    if (params_.header) {
        col->addWidget(hDivider());
        col->addWidget(params_.header);
        col->addWidget(hDivider());
    } else {
        col->addSpacing(12);
    }
    auto bodyHolder = new QWidget;
    bodySlot_ = new QVBoxLayout(bodyHolder);
    bodySlot_->setContentsMargins(0, 8, 0, 8);
    col->addWidget(bodyHolder);
    auto footerHolder = new QWidget;
    footerSlot_ = new QVBoxLayout(footerHolder);
    footerSlot_->setContentsMargins(0, 0, 0, 0);
    col->addWidget(footerHolder);

    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(core::siteCard(inner));
    // Drawn before the first request so "Loading…" shows while it runs; redraw needs both slots
    // already made.
    redraw();
    load();
}

void OrderListCard::setAccess(bool canRemark, bool canExport) {
    // Unchanged access rebuilds nothing. canRemark decides the remarks column, canExport the
    // export button.
    if (canRemark == params_.canRemark && canExport == params_.canExport) return;
    params_.canRemark = canRemark;
    params_.canExport = canExport;
    drawTools();
    redraw();
}

void OrderListCard::drawTools() {
    // The search box stays (its text and focus are the user's); the rest follows the state.
    tools_->removeWidget(searchBox_);
    for (const auto& w : std::as_const(toolWidgets_)) {
        if (!w) continue;
        // Hidden at once because deleteLater only frees the widget when control returns to the
        // event loop.
        w->hide();
        w->deleteLater();
    }
    toolWidgets_.clear();
    while (QLayoutItem* item = tools_->takeAt(0)) delete item;

    // The DO/SKU toggle appears only when the day offers a SKU view and the card is filtered to
    // one partner.
    if (params_.day->skuView && params_.partner) {
        auto doSeg = segment(QStringLiteral("DO"), !sku_, [this] { setView(false); });
        auto skuSeg = segment(QStringLiteral("SKU"), sku_, [this] { setView(true); });
        tools_->addWidget(doSeg);
        tools_->addWidget(skuSeg);
        doSeg->show();
        skuSeg->show();
        tools_->addSpacing(6);
        toolWidgets_ << doSeg << skuSeg;
    }
    tools_->addWidget(searchBox_);
    // No export in the SKU view.
    if (params_.canExport && !sku_) {
        auto exp = core::iconButton(QStringLiteral("download"),
                                    [this] { core::openSite(exportAddress(params_, search_->text())); },
                                    QStringLiteral("Export"));
        tools_->addWidget(exp);
        exp->show();
        toolWidgets_ << exp;
    }
    // The close button is always present; it does nothing without an onClose.
    auto close = core::iconButton(QStringLiteral("x"), [this] {
        if (params_.onClose) params_.onClose();
    }, QStringLiteral("Close"));
    tools_->addWidget(close);
    close->show();
    toolWidgets_ << close;
}

// Clearing the error and redrawing keeps the previous page on screen while reloading; "Loading…"
// shows only when no reply is held. The search text is read now, whether or not it was submitted.
void OrderListCard::load() {
    error_.reset();
    redraw();
    const quint64 seq = ++latest_;
    core::apiClient()
        .get(params_.day->apiBase + QStringLiteral("/detail"), listQuery(params_, search_->text(), page_, sku_))
        .then(this, [this, seq](const core::ApiResult& r) {
            // Replies to superseded requests are dropped, so quick paging cannot leave an older
            // page showing.
            if (seq != latest_) return;  // a later load decides what shows
            if (r.ok) {
                reply_ = r.data;
            } else if (r.error == core::ApiResult::Error::Http && r.status == 401) {
                // A 401 leaves the card as it is: no redraw and no error text.
                return;  // the login screen is on its way
            } else {
                error_ = core::errorText(r);
            }
            redraw();
        });
}

// page_ must be set before load, which reads it.
void OrderListCard::go(int page) {
    page_ = page;
    load();
}

void OrderListCard::setView(bool sku) {
    if (sku == sku_) return;
    // Dropping the reply makes the body show "Loading…" instead of drawing one view's rows in the
    // other view's table.
    sku_ = sku;
    page_ = 1;
    reply_.reset();
    drawTools();
    load();
}

void OrderListCard::submitSearch() {
    // Back to page 1, since the old page may lie beyond the new results.
    page_ = 1;
    load();
}

void OrderListCard::redraw() {
    // setParent(nullptr) takes the old widgets out of their layouts at once; deleteLater frees
    // them afterwards.
    for (QWidget* old : {body_.data(), footer_.data()}) {
        if (!old) continue;
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    body_ = body();
    footer_ = footer();
    bodySlot_->addWidget(body_);
    footerSlot_->addWidget(footer_);
    // Shown now, not when the layout gets round to it, so the card is whole at once.
    body_->show();
    footer_->show();
}

QWidget* OrderListCard::body() {
    // The error wins over the data, and the data over "Loading…".
    if (error_) {
        auto t = new core::Text(*error_);
        t->setColor(core::theme::kError);
        t->setWrap(true);
        return t;
    }
    if (!reply_) {
        auto t = grey(QStringLiteral("Loading…"));
        t->setAlignment(Qt::AlignCenter);
        t->setMinimumHeight(48);
        return t;
    }
    return sku_ ? skuTable() : orderTable();
}

// Maps a step column label to its field. Any label not matched above falls through to
// courierTimestamp. QC shows its timestamp when there is one, otherwise a tick from qcDone.
QWidget* OrderListCard::stepCell(const QString& label, const Json& row) const {
    if (label == u"OP") return tsCell(core::at(row, "opTimestamp"));
    if (label == u"Print") return tickCell(core::at(row, "printed"));
    if (label == u"WH") return tsCell(core::at(row, "warehouseTimestamp"));
    if (label == u"QC") {
        const Json& ts = core::at(row, "qcTimestamp");
        return ts.is_null() ? tickCell(core::at(row, "qcDone")) : tsCell(ts);
    }
    if (label == u"OB") return tsCell(core::at(row, "outboundTimestamp"));
    return tsCell(core::at(row, "courierTimestamp"));
}

QWidget* OrderListCard::orderTable() {
    // Columns are DO, Partner and Courier, then one per step column, then an untitled remarks
    // column when canRemark; each row adds its cells in the same order.
    QStringList headers{QStringLiteral("DO"), QStringLiteral("Partner"), QStringLiteral("Courier")};
    QList<Qt::Alignment> aligns{Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft};
    for (const QString& c : params_.day->stepColumns) {
        headers << c;
        aligns << Qt::AlignHCenter;
    }
    if (params_.canRemark) {
        headers << QString();
        aligns << Qt::AlignHCenter;
    }
    QList<core::Row> rows;
    for (const Json& r : core::list(*reply_, "rows")) {
        core::Row row;
        core::CellStyle mono;
        mono.mono = true;
        row << core::Cell(core::text(r, "doCode"), mono) << core::Cell(core::text(r, "partner"))
            << core::Cell(core::text(r, "courier"));
        for (const QString& c : params_.day->stepColumns) row << core::Cell(stepCell(c, r));
        if (params_.canRemark) {
            const QString code = core::text(r, "doCode");
            auto note = new NoteButton(int(core::integer(r, "remarkCount")));
            connect(note, &QAbstractButton::clicked, this, [this, code] {
                // Queued so the dialog opens from the event loop after the click signal has
                // returned, not inside the button's own handler.
                QMetaObject::invokeMethod(this, [this, code] { openOrder(code); }, Qt::QueuedConnection);
            });
            row << core::Cell(note);
        }
        rows << row;
    }
    return core::miniTable(headers, aligns, rows, {QStringLiteral("No orders."), 720});
}

// Missing SKU or barcode shows "-"; the demanded quantity is bold.
QWidget* OrderListCard::skuTable() {
    const QStringList headers{QStringLiteral("SKU"), QStringLiteral("Product"), QStringLiteral("Barcode"),
                              QStringLiteral("Orders"), QStringLiteral("Qty"), QStringLiteral("Qty done")};
    const QList<Qt::Alignment> aligns{Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft,
                                      Qt::AlignRight, Qt::AlignRight, Qt::AlignRight};
    core::CellStyle mono;
    mono.mono = true;
    core::CellStyle strong;
    strong.weight = QFont::DemiBold;
    QList<core::Row> rows;
    for (const Json& r : core::list(*reply_, "rows")) {
        rows << core::Row{core::Cell(core::text(r, "sku", QStringLiteral("-")), mono),
                          core::Cell(core::text(r, "product")),
                          core::Cell(core::text(r, "barcode", QStringLiteral("-")), mono),
                          core::Cell(core::fmt(core::at(r, "orders"))),
                          core::Cell(core::fmt(core::at(r, "qtyDemand")), strong),
                          core::Cell(core::fmt(core::at(r, "qtyDone")))};
    }
    return core::miniTable(headers, aligns, rows, {QStringLiteral("No SKUs."), 640});
}

QWidget* OrderListCard::footer() {
    // Before the first reply an empty object stands in, so the footer reads "0 total" and "1 / 1".
    const Json none = Json::object();
    const Json& reply = reply_ ? *reply_ : none;
    const QString total = core::text(reply, "total", QStringLiteral("0"));
    // In the SKU view the left text is the SKU total followed by the overall demanded quantity;
    // otherwise it is the order total.
    QString left = total + (sku_ ? QStringLiteral(" SKU · qty ") + core::fmt(core::at(reply, "qtyDemand"))
                                 : QStringLiteral(" total"));
    const int pages = pageCount(reply);
    auto row = new QWidget;
    auto h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addWidget(grey(left, 12));
    h->addStretch(1);
    // The page is captured by value, so a tap moves from the page this footer was drawn for.
    const int page = page_;
    // An empty Action makes Prev inert on page 1, and likewise Next on the last page.
    h->addWidget(core::smallButton(QStringLiteral("Prev"), page > 1 ? core::Action([this, page] { go(page - 1); })
                                                                    : core::Action()));
    auto label = new core::Text(QStringLiteral("%1 / %2").arg(page).arg(pages));
    label->setFontSpec(12);
    h->addWidget(label);
    h->addWidget(core::smallButton(QStringLiteral("Next"),
                                   page < pages ? core::Action([this, page] { go(page + 1); }) : core::Action()));
    return row;
}

void OrderListCard::openOrder(const QString& code) {
    // The list is loaded again when the dialog closes, so changes made there, such as new remarks,
    // show in the rows.
    showOrderModal(this, params_.day->apiBase, code).then(this, [this] { load(); });
}

}  // namespace outbound
