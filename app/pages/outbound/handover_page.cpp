/*
 * Builds the outbound handover page: a searchable, paged table of handover tickets with detail and
 * print buttons on each row, and under it a day's summary of WH orders as tappable cards.
 * Everything shown comes from the page JSON, and its flags canView, canCreate, canPrint and
 * canExport decide which parts appear. Tapping a card pushes a PendingDialog, which fetches the
 * DOs for that date, group and `show` key and pages them locally. "+ New Ticket" pushes NewTicket,
 * which posts the pallet, the group and the DO file as a multipart form and closes its route with
 * the new number; the page then reloads and opens that ticket. A ticket dialog that closes with
 * true also reloads the list.
 */
#include "pages/outbound/handover_page.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/net/error_text.h"
#include "core/net/open_site.h"
#include "core/platform/platform.h"
#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/card.h"
#include "core/ui/chips.h"
#include "core/ui/flow_layout.h"
#include "core/ui/formats.h"
#include "core/ui/headings.h"
#include "core/ui/kit_button.h"
#include "core/ui/site_pager.h"
#include "core/ui/site_table.h"
#include "core/ui/text.h"
#include "pages/outbound/handover_dialog.h"
#include "pages/outbound/order_cells.h"
#include "pages/outbound/outbound_order_dialog.h"

namespace outbound {

using core::Json;
namespace hc = colors;

namespace {

// Rows per page in the pending dialog; both pendingPage and the threshold for showing the pager
// use it.
constexpr int kPendingPageSize = 10;

// Builds a styled Text label without a parent; the layout that receives it becomes its owner.
core::Text* text(const QString& s, int size, const QColor& color, QFont::Weight weight = QFont::Normal) {
    auto t = new core::Text(s);
    t->setFontSpec(size, weight);
    t->setColor(color);
    return t;
}

// Painted by the table: a long status may reach into the cell's padding
// instead of being cut at the column's content edge.
core::Cell statusPill(const QString& status) {
    // Done is green and cancelled is red; any other status, the empty one included, is drawn blue.
    core::PillArgs a;
    if (status == QLatin1String("done")) {
        a.bg = hc::kGreenBg;
        a.fg = hc::kGreen;
    } else if (status == QLatin1String("cancelled")) {
        a.bg = hc::kRedBg;
        a.fg = hc::kRed;
    } else {
        a.bg = hc::kBlueBg;
        a.fg = hc::kBlue;
    }
    // The label goes through ticketStatusText, so "open" is shown as "Open".
    return core::pillCell(ticketStatusText(status), a);
}

// The group's logo in a 24-pixel box, its name while the logo is missing.
QWidget* groupCell(const Json& logo, bool dark, const QString& name, QFont::Weight weight) {
    // courierLogo gets the name as its fallback text and a 20-pixel size that fits the 24-pixel
    // row; the tooltip shows the name even when only the logo is drawn.
    auto box = new QWidget;
    box->setFixedHeight(24);
    auto l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(courierLogo(logo, dark, text(name, 13, hc::kGrey700, weight), 20), 0, Qt::AlignLeft);
    l->addStretch(1);
    box->setToolTip(name);
    return box;
}

// A summary card: a tap opens the DOs behind its figure.
class SummaryCard : public core::Card {
public:
    explicit SummaryCard(core::Action onTap) : onTap_(std::move(onTap)) { setCursor(Qt::PointingHandCursor); }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Fires only when the left button is released inside the card, so a press dragged off the
        // card does nothing; an empty onTap_ is ignored.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap_) onTap_();
    }

private:
    core::Action onTap_;
};

// Chooses the MIME type from the extension, ignoring case: "DOs.XLSX" gets the spreadsheet type,
// and any extension other than csv or xlsx falls back to octet-stream.
QString contentTypeFor(const QString& name) {
    const QString ext = QFileInfo(name).suffix().toLower();
    if (ext == QLatin1String("csv")) return QStringLiteral("text/csv");
    if (ext == QLatin1String("xlsx"))
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    return QStringLiteral("application/octet-stream");
}

// Width is maxWidth capped at the window width less 32, and height is heightShare of the window
// height, each at least 200. For example, a 900×700 window with 1024 and 0.9 gives 868×630.
// Without a window the content is not resized.
QWidget* fitDialog(QWidget* content, int maxWidth, double heightShare, QWidget* window) {
    if (window) content->setFixedSize(qMax(200, qMin(maxWidth, window->width() - 32)),
                                      qMax(200, int(window->height() * heightShare)));
    return content;
}

}  // namespace

// Done and cancelled get fixed labels and an empty status stays empty; any other status has only
// its first letter raised, so "in_progress" becomes "In_progress".
QString ticketStatusText(const QString& status) {
    if (status == QLatin1String("done")) return QStringLiteral("Done");
    if (status == QLatin1String("cancelled")) return QStringLiteral("Cancelled");
    if (status.isEmpty()) return {};
    return status.left(1).toUpper() + status.mid(1);
}

// ---- the page ----

OutboundHandoverScreen::OutboundHandoverScreen(QWidget* parent)
    : JsonPage(QStringLiteral("outbound_handover"), QStringLiteral("/outbound/handover"), parent) {}

QList<QWidget*> OutboundHandoverScreen::tools(const Json& page) {
    // Without canCreate the page gets no toolbar button.
    if (!core::flag(page, "canCreate")) return {};
    return {core::blueButton(QStringLiteral("+ New Ticket"), QStringLiteral("plus"), [this] { newTicket(); })};
}

QList<QWidget*> OutboundHandoverScreen::body(const Json& page) {
    // Without canView the body is only this notice, with no search, table or summary.
    if (!core::flag(page, "canView"))
        return {text(QStringLiteral("You don't have access to the handover tickets."), 14, core::theme::kSecondary)};
    QList<QWidget*> out;
    // Empty search text maps to an empty query so the list is unfiltered; any other text is sent
    // as q.
    QWidget* field = search(QStringLiteral("#, pallet, courier group, DO"), [](const QString& t) {
        return t.isEmpty() ? core::Query{} : core::Query{{QStringLiteral("q"), t}};
    });
    field->setFixedWidth(300);
    out << core::h2(QStringLiteral("Outbound Handover List"), {.trailing = field});

    const bool canPrint = core::flag(page, "canPrint");
    QList<core::Row> rows;
    // Each row pushes eight cells in the same order as args.cols below, and both lists must change
    // together.
    for (const Json& r : core::list(page, "rows")) {
        const QString number = core::text(r, "number");
        core::Row row;
        row << core::Cell(number, {.weight = QFont::DemiBold, .mono = true, .color = core::theme::kText});
        row << core::Cell(core::text(r, "pallet"), {.mono = true});
        row << core::Cell(groupCell(core::at(r, "logo"), core::flag(r, "logoDark"), core::text(r, "courierGroup"),
                                    QFont::Medium));
        row << core::Cell(core::fmt(core::at(r, "doCount")));
        // A null koliTotal shows a dash instead of a number.
        row << core::Cell(core::at(r, "koliTotal").is_null() ? QStringLiteral("—") : core::fmt(core::at(r, "koliTotal")));
        row << statusPill(core::text(r, "status"));
        row << core::Cell(core::text(r, "createdLabel"))
                   .line(core::text(r, "createdBy"), {.size = 12, .color = core::theme::kSecondary});
        auto actions = new QWidget;
        auto a = new QHBoxLayout(actions);
        a->setContentsMargins(0, 0, 0, 0);
        a->setSpacing(4);
        a->addStretch(1);
        a->addWidget(core::iconButton(QStringLiteral("eye"), [this, number] { openTicket(number); },
                                      QStringLiteral("Detail")));
        if (canPrint) {
            // The raw JSON number goes into the print path, and the ink is read only when the
            // button is clicked, so an ink chosen later in a ticket dialog applies to prints from
            // this list.
            const Json n = core::at(r, "number");
            a->addWidget(core::iconButton(QStringLiteral("printer"),
                                          [n] { core::openSite(handoverPrintPath(n, handoverInk())); },
                                          QStringLiteral("Print handover")));
        }
        row << core::Cell(actions);
        rows << row;
    }
    core::SiteTableArgs args;
    args.cols = {{.label = QStringLiteral("#"), .px = 56},
                 {.label = QStringLiteral("Pallet"), .flex = 1.4},
                 {.label = QStringLiteral("Courier group"), .flex = 1.4},
                 {.label = QStringLiteral("DOs"), .align = Qt::AlignRight, .px = 64},
                 {.label = QStringLiteral("Koli"), .align = Qt::AlignRight, .px = 64},
                 {.label = QStringLiteral("Status"), .px = 80},
                 {.label = QStringLiteral("Created"), .flex = 1.4},
                 {.label = QString(), .align = Qt::AlignRight, .px = 104}};
    args.rows = rows;
    args.minWidth = 820;
    args.plainHeader = true;
    // The empty message depends on whether a search query is active.
    args.empty = core::text(page, "q").isEmpty() ? QStringLiteral("No tickets yet.") : QStringLiteral("Nothing found.");
    // Pager links are turned into navigations through the page's loader.
    args.footer = core::sitePager(core::at(page, "pager"), [this](const Json& href) { return loader().link(href); });
    out << new core::SiteTable(args);

    const Json& card = core::at(page, "pendingCard");
    // The summary appears only when the server sends pendingCard as an object.
    if (card.is_object()) {
        auto gap = new QWidget;
        gap->setFixedHeight(32);
        out << gap;
        out << summary(page, card);
    }
    return out;
}

QList<QWidget*> OutboundHandoverScreen::summary(const Json& page, const Json& card) {
    QList<QWidget*> out;
    // Every card's tap captures this date, so its dialog queries the same day the month switcher
    // shows.
    const QString date = core::text(card, "date");
    auto switcher = new QWidget;
    auto sl = new QHBoxLayout(switcher);
    sl->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : core::monthSwitcher(date, loader().link(core::at(card, "prevHref")),
                                          loader().link(core::at(card, "nextHref"))))
        sl->addWidget(w);
    out << core::h2(QStringLiteral("Outbound Handover Summary"),
                    {.note = QStringLiteral("The day's WH orders (as on Outbound Process Daily) and their handover "
                                            "tickets. Tap a card for its DOs."),
                     .trailing = switcher});
    const QString label = core::text(card, "label");
    if (!label.isEmpty()) out << text(label, 13, core::theme::kSecondary);

    const bool exportable = core::flag(page, "canExport");
    // Card taps can run after the screen is gone, so they hold a QPointer and check it before
    // navigating.
    QPointer<OutboundHandoverScreen> self(this);
    // `show` selects which DOs the dialog lists, `group` is empty for the three totals and the
    // group name for group cards, and `head`, when given, replaces the uppercase title.
    auto makeCard = [&](const QString& title, const Json& value, const QString& sub, const QColor& color,
                        const QString& group, QWidget* head, const QString& show) -> QWidget* {
        auto c = new SummaryCard([self, date, group, show, title, exportable] {
            if (!self) return;
            core::Navigator* nav = core::navigatorOf(self);
            if (!nav) return;
            core::DialogOptions o;
            o.insetH = 16;
            o.insetV = 16;
            nav->pushDialog(new PendingDialog(date, group, show, title, exportable), o);
        });
        c->setAccessibleName(title);
        c->setFixedWidth(168);
        auto col = new QVBoxLayout(c);
        col->setContentsMargins(14, 12, 14, 12);
        col->setSpacing(4);
        col->addWidget(head ? head : text(title.toUpper(), 11, core::theme::kSecondary, QFont::Medium));
        col->addWidget(text(core::fmt(value), 22, color, QFont::Bold));
        auto subtitle = text(sub, 12, core::theme::kMuted);
        subtitle->setWrap(true);  // the card is narrow; a long subtitle takes a second line
        col->addWidget(subtitle);
        col->addStretch(1);
        return c;
    };
    auto cards = new QWidget;
    auto flow = new core::FlowLayout(cards, 12, 12);
    flow->setContentsMargins(0, 8, 0, 8);
    // Three fixed cards hold the day's total, the ticketed count with the pending count as its
    // subtitle, and the done count.
    flow->addWidget(makeCard(QStringLiteral("Process"), core::at(card, "total"), QStringLiteral("WH orders, not cancelled"),
                             hc::kGrey800, {}, nullptr, QStringLiteral("all")));
    const Json& pending = core::at(card, "pending");
    flow->addWidget(makeCard(QStringLiteral("Created Ticket"), core::at(card, "handed"),
                             core::fmt(pending) + QStringLiteral(" not yet"), hc::kBlue,
                             {}, nullptr, QStringLiteral("ticket")));
    flow->addWidget(makeCard(QStringLiteral("Done Handover"), core::at(card, "done"),
                             QStringLiteral("with the signed paper"), hc::kGreen, {}, nullptr, QStringLiteral("done")));
    const Json& groups = core::list(card, "groups");
    // One card per group shows its not-yet count, red when above zero and green at zero; its tap
    // lists all of the group's DOs ("all").
    for (const Json& g : groups) {
        const QString name = core::text(g, "group");
        const Json& total = core::at(g, "total");
        flow->addWidget(makeCard(name, core::at(g, "count"),
                                 QStringLiteral("not yet / ") + core::fmt(total),
                                 core::num(g, "count") > 0 ? hc::kRed : hc::kGreen, name,
                                 groupCell(core::at(g, "logo"), core::flag(g, "logoDark"), name, QFont::DemiBold),
                                 QStringLiteral("all")));
    }
    out << cards;
    // An empty groups list means nothing is pending, so the page shows this message instead.
    if (groups.empty())
        out << text(QStringLiteral("Every order that reached OB on this day is on a ticket."), 13, hc::kGreen);
    return out;
}

void OutboundHandoverScreen::openTicket(const QString& number) {
    // The page's problems object is passed to the ticket dialog; a null route means no dialog was
    // opened.
    core::Route* route = showHandoverTicket(this, number, core::obj(page(), "problems"));
    if (!route) return;
    route->then(this, [this](const core::RouteResult& result) {
        // Only a result exactly equal to JSON true reloads the list, so false, none or an
        // unmounted screen leaves the list alone.
        if (result && *result == Json(true) && core::isMounted(this)) loader().reload();
    });
}

void OutboundHandoverScreen::newTicket() {
    QStringList groups;
    // The group names listed by the page become the items of the new-ticket combo box.
    for (const Json& g : core::list(page(), "groups")) groups << core::text(g);
    core::Navigator* nav = core::navigatorOf(this);
    if (!nav) return;
    core::Route* route = nav->pushDialog(new NewTicket(groups));
    route->then(this, [this](const core::RouteResult& result) {
        // A missing or null result means the dialog was cancelled; any other result is the new
        // ticket number.
        if (!result || result->is_null() || !core::isMounted(this)) return;
        const QString number = core::text(*result);
        // The list reloads before the ticket opens, so the new row is already behind the dialog.
        loader().reload().then(this, [this, number] {
            if (core::isMounted(this)) openTicket(number);
        });
    });
}

// ---- the new-ticket dialog ----

NewTicket::NewTicket(QStringList groups, QWidget* parent) : QWidget(parent), groups_(std::move(groups)) {
    setFixedWidth(420);
    auto col = new QVBoxLayout(this);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(10);
    col->addWidget(text(QStringLiteral("New ticket"), 18, core::theme::kText, QFont::Bold));

    col->addWidget(text(QStringLiteral("Pallet barcode"), 12, core::theme::kSecondary));
    pallet_ = new QLineEdit;
    pallet_->setAccessibleName(QStringLiteral("Pallet barcode"));
    pallet_->setPlaceholderText(QStringLiteral("Scan the pallet"));
    pallet_->setFont(core::theme::mono(14));
    // Input is capped at 60 characters; save uppercases the text whatever the hint yields.
    pallet_->setMaxLength(60);
    pallet_->setInputMethodHints(Qt::ImhUppercaseOnly);
    col->addWidget(pallet_);

    col->addWidget(text(QStringLiteral("Courier group"), 12, core::theme::kSecondary));
    group_ = new QComboBox;
    group_->setAccessibleName(QStringLiteral("Courier group"));
    group_->addItems(groups_);
    // No group is preselected, so save insists on an explicit pick.
    group_->setCurrentIndex(-1);
    col->addWidget(group_);
    // Enter in the pallet field moves the focus on to the group box.
    connect(pallet_, &QLineEdit::returnPressed, group_, [this] { group_->setFocus(); });

    // The file button and the action buttons are rebuilt by draw(), and fileSlot_ and actionSlot_
    // keep their places in the column.
    fileButton_ = nullptr;
    fileSlot_ = new QVBoxLayout;
    col->addLayout(fileSlot_);
    errorText_ = text(QString(), 13, core::theme::kError);
    errorText_->setWrap(true);
    col->addWidget(errorText_);

    auto actions = new QHBoxLayout;
    actions->addStretch(1);
    actionSlot_ = new QHBoxLayout;
    actions->addLayout(actionSlot_);
    col->addLayout(actions);

    // The buttons are made again when their state changes.
    cancelButton_ = nullptr;
    createButton_ = nullptr;
    // draw() deletes these three pointers first, so they must start as null.
    draw();
    pallet_->setFocus();
}

void NewTicket::draw() {
    // Deleting the old buttons also takes them out of their slot layouts before the new ones are
    // added.
    delete fileButton_;
    delete cancelButton_;
    delete createButton_;
    // The label is a hint until a file is picked, and then the picked file's leaf name.
    const QString label = path_.isEmpty() ? QStringLiteral("DO file (csv / xlsx with do_code and Koli columns)")
                                          : core::leafName(QFileInfo(path_).fileName());
    core::KitButton::Look l;
    l.font = core::theme::font(13);
    l.fg = core::theme::kText2;
    l.border = core::theme::kBorder;
    l.radius = 6;
    l.padding = {12, 8, 12, 8};
    l.icon = QStringLiteral("file-upload");
    l.iconSize = 16;
    l.inertOpacity = 0.5;
    QPointer<NewTicket> self(this);
    // While saving_ is set each button gets an empty action, so no pick, cancel or second create
    // can start during the upload.
    fileButton_ = new core::KitButton(label, l, saving_ ? core::Action{} : core::Action{[self] {
        if (self) self->pick();
    }});
    fileButton_->setMaximumWidth(372);
    fileButton_->setAccessibleName(QStringLiteral("DO file"));
    fileSlot_->addWidget(fileButton_);
    cancelButton_ = core::blueButton(QStringLiteral("Cancel"), QString(), saving_ ? core::Action{} : core::Action{[self] {
        if (self)
            if (core::Route* r = core::Route::of(self)) r->close();
    }}, true);
    createButton_ = core::blueButton(saving_ ? QStringLiteral("Creating…") : QStringLiteral("Create ticket"), QString(),
                                     saving_ ? core::Action{} : core::Action{[self] {
                                         if (self) self->save();
                                     }});
    actionSlot_->addWidget(cancelButton_);
    actionSlot_->addWidget(createButton_);
    errorText_->setText(error_.value_or(QString()));
    // The error line is hidden whenever there is no error.
    errorText_->setVisible(error_.has_value());
}

void NewTicket::pick() {
    QPointer<NewTicket> self(this);
    // The picker offers csv and xlsx; a cancelled pick (none or empty) keeps the earlier path.
    core::platform::fileDialogs().openFile({{QStringLiteral("DO file"), {QStringLiteral("csv"), QStringLiteral("xlsx")}}},
                                           [self](std::optional<QString> path) {
        if (!self || !path || path->isEmpty()) return;
        self->path_ = *path;
        self->draw();
    });
}

void NewTicket::save() {
    // A second save while one is running is ignored.
    if (saving_) return;
    const QString pallet = pallet_->text().trimmed().toUpper();
    // The checks run in order and only the first failure is shown: pallet, then group, then file.
    if (pallet.isEmpty()) error_ = QStringLiteral("Scan the pallet.");
    else if (group_->currentIndex() < 0) error_ = QStringLiteral("Pick the courier group.");
    else if (path_.isEmpty()) error_ = QStringLiteral("Choose the DO file.");
    else error_.reset();
    if (error_) {
        draw();
        return;
    }
    // The inert buttons are drawn before the file is read, so they stay inert through both the
    // read and the upload.
    saving_ = true;
    draw();
    QFile f(path_);
    const QString name = core::leafName(QFileInfo(path_).fileName());
    // An unreadable file clears saving_ and shows the failure through the same errorText path as
    // server errors.
    if (!f.open(QIODevice::ReadOnly)) {
        saving_ = false;
        error_ = core::errorText(core::ApiResult::otherError(QStringLiteral("Cannot read %1.").arg(name)));
        draw();
        return;
    }
    core::Multipart form;
    form.fields = {{QStringLiteral("pallet"), pallet}, {QStringLiteral("courierGroup"), group_->currentText()}};
    // The whole file is read into memory and sent with the content type chosen from its extension.
    form.files.push_back({QStringLiteral("file"), name, contentTypeFor(name), f.readAll()});
    core::apiClient().postMultipart(QStringLiteral("/api/outbound/handover"), form).then(this, [this](const core::ApiResult& r) {
        const Json& number = core::at(r.data, "number");
        // Success needs both an ok reply and a non-null number; the route closes with that number,
        // which newTicket reads.
        if (r.ok && !number.is_null()) {
            if (core::Route* route = core::Route::of(this)) route->close(number);
            return;
        }
        saving_ = false;
        // An ok reply without a number is still treated as a failure.
        error_ = r.ok ? core::errorText(core::ApiResult::otherError(QStringLiteral("The server sent no ticket number.")))
                      : core::errorText(r);
        draw();
    });
}

// ---- the pending dialog ----

PendingPage pendingPage(qint64 rows, int index) {
    // Pages are a ceiling division kept between 1 and 1048576, the index is clamped into range,
    // and count is what remains from first, capped at size. For example, 23 rows with index 5
    // gives 3 pages, page 2, first 20 and count 3, while 0 rows gives 1 page and count 0.
    const qint64 size = kPendingPageSize;
    const qint64 pages = std::clamp<qint64>((rows + size - 1) / size, 1, 1048576);
    const int page = int(std::clamp<qint64>(index, 0, pages - 1));
    const qint64 first = qint64(page) * size;
    const int count = int(std::clamp<qint64>(rows - first, 0, size));
    return {int(pages), page, int(first), count};
}

PendingDialog::PendingDialog(QString date, QString group, QString show, QString title, bool exportable,
                             QWidget* parent)
    : QWidget(parent),
      q_{{QStringLiteral("date"), date}, {QStringLiteral("group"), group}, {QStringLiteral("show"), show}},
      title_(std::move(title)),
      export_(exportable) {
    auto col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // The first draw shows the loading state until the reply arrives.
    redraw();
    core::apiClient().get(QStringLiteral("/api/outbound/handover-pending"), q_).then(this, [this](const core::ApiResult& r) {
        // On failure rows_ stays empty and error_ replaces the table.
        if (r.ok) rows_ = core::list(r.data, "rows");
        else error_ = core::errorText(r);
        redraw();
    });
}

void PendingDialog::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The dialog is sized only when it sits inside another window: at most 1024 wide and 90% of
    // the window's height.
    if (window() != this) fitDialog(this, 1024, 0.9, window());
}

void PendingDialog::setPage(int index) {
    // The index is not checked here; pendingPage clamps it on redraw.
    page_ = index;
    redraw();
}

void PendingDialog::redraw() {
    // Each redraw throws away the whole content and builds it again from rows_ and page_.
    delete content_;
    content_ = new QWidget;
    layout()->addWidget(content_);
    auto col = new QVBoxLayout(content_);
    col->setContentsMargins(20, 14, 12, 16);
    col->setSpacing(10);

    const qint64 n = rows_ ? qint64(rows_->size()) : 0;
    const PendingPage p = pendingPage(n, page_);
    // The not-handed count covers all rows, not only the current page.
    qint64 notHanded = 0;
    if (rows_)
        for (const Json& r : *rows_)
            if (!core::flag(r, "handed")) ++notHanded;

    auto head = new QHBoxLayout;
    const QString line = rows_ ? title_ + QStringLiteral(" · ") + core::fmt(n) + QStringLiteral(" DOs · ") +
                                     QString::number(notHanded) + QStringLiteral(" not handed over")
                               : title_ + QStringLiteral(" · loading…");
    head->addWidget(text(line, 15, core::theme::kText, QFont::DemiBold), 1);
    if (export_) {
        const QString address =
            QStringLiteral("/api/outbound/handover-pending/export?") + core::encodeQuery(q_);
        head->addWidget(core::iconButton(QStringLiteral("download"), [address] { core::openSite(address); },
                                         QStringLiteral("Export this list")));
    }
    QPointer<PendingDialog> self(this);
    head->addWidget(core::iconButton(QStringLiteral("x"), [self] {
        if (self)
            if (core::Route* r = core::Route::of(self)) r->close();
    }, QStringLiteral("Close")));
    col->addLayout(head);

    // An error replaces the table and the pager.
    if (error_) {
        auto e = text(*error_, 14, core::theme::kError);
        e->setWrap(true);
        col->addWidget(e);
        col->addStretch(1);
        return;
    }
    QList<core::Row> rows;
    // Only the current page's slice is drawn; p.count is zero while rows_ is empty, so the
    // dereference is reached only after the rows arrive.
    for (int i = p.first; i < p.first + p.count; ++i) {
        const Json& r = (*rows_)[size_t(i)];
        core::Row row;
        if (core::flag(r, "handed")) {
            QStringList numbers;
            // Handed rows list their ticket numbers, in green with " done" appended when the row
            // is done and in blue otherwise.
            for (const Json& t : core::list(r, "tickets")) numbers << QStringLiteral("#") + core::text(t);
            const bool done = core::flag(r, "done");
            row << core::Cell(numbers.join(QStringLiteral(", ")) + (done ? QStringLiteral(" done") : QString()),
                              {.color = done ? hc::kGreen : hc::kBlue});
        } else {
            row << core::Cell(QStringLiteral("Not yet"), {.weight = QFont::DemiBold, .color = hc::kRed});
        }
        row << core::Cell(core::text(r, "doCode"), {.mono = true});
        row << core::Cell(core::text(r, "awb"), {.mono = true});
        row << core::Cell(core::text(r, "courier"));
        row << core::Cell(core::text(r, "partner"));
        row << core::Cell(core::text(r, "whAt"));
        // A missing OB or PL time shows a dash.
        row << core::Cell(core::text(r, "obAt", QStringLiteral("—")));
        row << core::Cell(core::text(r, "plAt", QStringLiteral("—")));
        const QString code = core::text(r, "doCode");
        row << core::Cell::buttons({core::smallSpec(QStringLiteral("Detail"), [self, code] {
            // Detail opens the order through the handover-order endpoint.
            if (self) showOutboundOrder(self, QStringLiteral("/api/outbound/handover-order"), code);
        })});
        rows << row;
    }
    auto table = core::miniTable(
        {QStringLiteral("Handover"), QStringLiteral("DO"), QStringLiteral("AWB"), QStringLiteral("Courier"),
         QStringLiteral("Brand"), QStringLiteral("WH"), QStringLiteral("OB"), QStringLiteral("PL (3PL)"),
         QString()},
        {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft,
         Qt::AlignLeft, Qt::AlignRight},
        rows, {rows_ ? QStringLiteral("No DOs here.") : QStringLiteral("Loading…"), 900});
    col->addWidget(table, 1);
    // The pager appears only when the rows fill more than one page.
    if (n > kPendingPageSize) {
        const int page = p.page;
        col->addWidget(core::pager(
            QStringLiteral("Page %1 / %2 · %3").arg(page + 1).arg(p.pages).arg(n),
            page >= 1 ? std::function<void()>([self, page] {
                if (self) self->setPage(page - 1);
            })
                      : std::function<void()>(),
            page < p.pages - 1 ? std::function<void()>([self, page] {
                if (self) self->setPage(page + 1);
            })
                               : std::function<void()>()));
    }
}

}  // namespace outbound
