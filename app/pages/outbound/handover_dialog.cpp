/*
 * Shows one outbound handover ticket in a dialog and changes it through the API. HandoverTicket
 * holds as state the fetched ticket, a load error, the chosen filter chip, the print ink and the
 * last add message. Every change calls redraw, which deletes the whole content widget and rebuilds
 * the header, tools, status band or close form, add row, chips and table from that state. load
 * fetches the ticket, add posts a DO, and act posts the other changes and reloads on success. The
 * DO and koli fields and the signed-paper form survive redraws because they are reparented back to
 * the ticket before the old content is deleted.
 */
#include "pages/outbound/handover_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>

#include "core/json/query.h"
#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/net/error_text.h"
#include "core/net/open_site.h"
#include "core/platform/platform.h"
#include "core/shell/show_error.h"
#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/confirm.h"
#include "core/ui/flow_layout.h"
#include "core/ui/formats.h"
#include "core/ui/headings.h"
#include "core/ui/kit_button.h"
#include "core/ui/signed_paper_form.h"
#include "core/ui/site_table.h"
#include "core/ui/text.h"
#include "pages/outbound/outbound_widgets.h"

namespace outbound {

using core::Json;
namespace hc = colors;

namespace {

// Preferences key holding the chosen ink letter.
const char* kInkKey = "handoverInk";

// Only k, c and m are valid inks; handoverInk turns anything else into k.
bool isInk(const QString& s) { return s == QLatin1String("k") || s == QLatin1String("c") || s == QLatin1String("m"); }

// A one-pixel line in the theme's line colour, made without a parent; the layout it is added to
// takes ownership of it.
QWidget* divider() {
    auto line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:%1;").arg(core::theme::kLine.name()));
    return line;
}

core::Text* text(const QString& s, int size, const QColor& color, QFont::Weight weight = QFont::Normal) {
    auto t = new core::Text(s);
    t->setFontSpec(size, weight);
    t->setColor(color);
    return t;
}

// True when the row's problems array holds key as text; a row without problems gives false.
bool hasProblem(const Json& row, const char* key) {
    for (const Json& p : core::list(row, "problems"))
        if (core::text(p) == QLatin1String(key)) return true;
    return false;
}

core::KitButton* redFilledButton(const QString& label, core::Action onTap) {
    core::KitButton::Look l;
    l.font = core::theme::font(14, QFont::Medium);
    l.fg = core::theme::kWhite;
    l.bg = hc::kRed;
    l.radius = 6;
    l.padding = {16, 8, 16, 8};
    return new core::KitButton(label, l, std::move(onTap));
}

// The chip's look by whether it is picked and whether it counts a problem.
core::KitButton* chipButton(const QString& label, bool selected, bool problem, core::Action onTap) {
    core::KitButton::Look l;
    l.font = core::theme::font(12, QFont::Medium);
    l.stadium = true;
    l.padding = {12, 4, 12, 4};
    // Selected takes priority over problem, so a picked chip that counts problems is blue, not
    // red.
    if (selected) {
        l.fg = core::theme::kWhite;
        l.bg = hc::kBlue;
        l.border = hc::kBlue;
    } else if (problem) {
        l.fg = hc::kRed;
        l.bg = hc::kRedBg;
        l.border = hc::kRed;
    } else {
        l.fg = core::theme::kText2;
        l.bg = core::theme::kWhite;
        l.border = core::theme::kBorder;
    }
    return new core::KitButton(label, l, std::move(onTap));
}

}  // namespace

// A preferences store in an error state, or a stored value that is not a valid ink, gives black
// (k).
QString handoverInk() {
    QSettings& s = core::platform::preferences();
    if (s.status() != QSettings::NoError) return QStringLiteral("k");
    const QString ink = s.value(QLatin1String(kInkKey)).toString();
    return isInk(ink) ? ink : QStringLiteral("k");
}

void storeHandoverInk(const QString& ink) {
    QSettings& s = core::platform::preferences();
    s.setValue(QLatin1String(kInkKey), ink);
    // sync writes the value at once instead of waiting for the settings object to flush on its
    // own.
    s.sync();
}

// Example: number 17 with ink c gives /ops/outbound/handover/17/print?ink=c. The number goes
// through pathSegment, while the ink is appended as given.
QString handoverPrintPath(const Json& number, const QString& ink) {
    return QStringLiteral("/ops/outbound/handover/") + core::pathSegment(core::text(number)) +
           QStringLiteral("/print?ink=") + ink;
}

// all passes every row, ok passes only rows without problems, and any other key passes rows whose
// problems list holds it. Example: a row with problems [wrong] passes all and wrong, but not ok.
bool passesChip(const Json& row, const QString& chip) {
    if (chip == QLatin1String("all")) return true;
    const Json& problems = core::list(row, "problems");
    if (chip == QLatin1String("ok")) return problems.empty();
    for (const Json& p : problems)
        if (core::text(p) == chip) return true;
    return false;
}

// The two input fields are created once and owned by the ticket, so typed text survives redraws;
// they stay hidden until addRow places them. The first redraw shows Loading… until load answers,
// and fitTo is handed to WindowFit as its callback.
HandoverTicket::HandoverTicket(QString number, Json problems, QWidget* parent)
    : QWidget(parent), number_(std::move(number)), problems_(std::move(problems)) {
    doField_ = new QLineEdit(this);
    doField_->setPlaceholderText(QStringLiteral("Scan the DO"));
    doField_->setAccessibleName(QStringLiteral("Add DO"));
    doField_->setFont(core::theme::mono(13));
    doField_->setFixedWidth(200);
    // The event filter turns Return or Enter in this field into add.
    doField_->installEventFilter(this);
    // Koli starts at 1. The digits hint only guides input methods; nothing here checks the value.
    koliField_ = new QLineEdit(QStringLiteral("1"), this);
    koliField_->setAccessibleName(QStringLiteral("Koli"));
    koliField_->setPlaceholderText(QStringLiteral("Koli"));
    koliField_->setInputMethodHints(Qt::ImhDigitsOnly);
    koliField_->setFixedWidth(64);
    koliField_->installEventFilter(this);
    doField_->hide();
    koliField_->hide();

    col_ = new QVBoxLayout(this);
    col_->setContentsMargins(0, 0, 0, 0);
    col_->setSpacing(0);
    ink_ = handoverInk();
    redraw();
    load();
    new WindowFit(this, [this](const QWidget& window) { fitTo(window); });
}

HandoverTicket::~HandoverTicket() = default;

void HandoverTicket::load() {
    core::apiClient()
        .get(ticketPath())
        .then(this, [this](const core::ApiResult& r) {
            // A reply that is ok but not an object is reported like a failure, with its own
            // message; either way redraw shows the outcome.
            if (r.ok && r.data.is_object()) {
                ticket_ = r.data;
                // A successful load clears any earlier error.
                error_.reset();
            } else {
                error_ = r.ok ? core::errorText(core::ApiResult::otherError(QStringLiteral("The ticket could not be read.")))
                              : core::errorText(r);
            }
            redraw();
        });
}

void HandoverTicket::add() {
    const QString code = doField_->text().trimmed();
    // An empty or blank DO code posts nothing.
    if (code.isEmpty()) return;
    Json body = Json::object();
    body["code"] = core::ss(code);
    // Koli is sent as the trimmed text, not a parsed number; no number check happens here.
    body["koli"] = core::ss(koliField_->text().trimmed());
    core::apiClient()
        .post(ticketPath(QStringLiteral("/dos")), body)
        .then(this, [this, code](const core::ApiResult& r) {
            if (r.ok) {
                doField_->clear();
                // changed_ makes the Close cross close the route with true.
                changed_ = true;
                addMessage_ = code + QStringLiteral(" added.");
                // The message shows before the reload answers, and load redraws again when it
                // does.
                redraw();
                load();
            } else {
                addMessage_ = core::errorText(r);
                redraw();
            }
        });
}

void HandoverTicket::remove(const Json& row) {
    const QString code = core::text(row, "doCode");
    // The row's no is 1-based, and the body carries the 0-based index together with the code.
    // Example: no 3 sends index 2.
    const qint64 index = core::integer(row, "no") - 1;
    core::confirm(this, QStringLiteral("Remove ") + code + QStringLiteral(" from this ticket?"),
                  [this, code, index](bool yes) {
        if (!yes) return;
        Json body = Json::object();
        body["index"] = index;
        body["code"] = core::ss(code);
        act(QStringLiteral("/dos/remove"), body);
    });
}

// Builds the confirmation content by hand and pushes it as a dialog. The route pointer is shared
// with the buttons because it only exists once pushDialog has returned, after they were made.
void HandoverTicket::cancel() {
    core::Navigator* nav = core::navigatorOf(this);
    if (!nav) return;
    auto content = new QWidget;
    content->setFixedWidth(420);
    auto col = new QVBoxLayout(content);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(10);
    col->addWidget(text(QStringLiteral("Cancel this ticket?"), 18, core::theme::kText, QFont::Bold));
    col->addWidget(text(QStringLiteral("Reason"), 12, core::theme::kSecondary));
    auto reason = new QLineEdit;
    reason->setAccessibleName(QStringLiteral("Reason"));
    reason->setMaxLength(200);
    col->addWidget(reason);
    // The counter follows the 200-character limit set on the field.
    auto counter = text(QStringLiteral("0/200"), 11, core::theme::kSecondary);
    counter->setAlignment(Qt::AlignRight);
    col->addWidget(counter);
    connect(reason, &QLineEdit::textChanged, counter,
            [counter](const QString& s) { counter->setText(QStringLiteral("%1/200").arg(s.size())); });
    auto buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Each button closes the route with a JSON boolean; only true leads to the cancel request.
    auto route = std::make_shared<QPointer<core::Route>>();
    buttons->addWidget(core::blueButton(QStringLiteral("Back"), QString(), [route] {
        if (*route) (*route)->close(Json(false));
    }, true));
    buttons->addWidget(redFilledButton(QStringLiteral("Cancel ticket"), [route] {
        if (*route) (*route)->close(Json(true));
    }));
    col->addLayout(buttons);
    *route = nav->pushDialog(content);
    reason->setFocus();
    // The text is read before the dialog's widgets go.
    auto typed = std::make_shared<QString>();
    connect(reason, &QLineEdit::textChanged, this, [typed](const QString& s) { *typed = s; });
    (*route)->then(this, [this, typed](const core::RouteResult& result) {
        // A route closed with no result, or with false, does nothing. The reason is trimmed and
        // may be empty.
        if (!result || *result != Json(true)) return;
        Json body = Json::object();
        body["reason"] = core::ss(typed->trimmed());
        act(QStringLiteral("/cancel"), body);
    });
}

// Every API call for this ticket goes under /api/outbound/handover/, then the pathSegment form of
// number_, then the tail, such as /dos or /cancel.
QString HandoverTicket::ticketPath(const QString& tail) const {
    return QStringLiteral("/api/outbound/handover/") + core::pathSegment(number_) + tail;
}

// Success marks the ticket as changed and reloads it; a failure goes to showError and leaves the
// view as it was.
void HandoverTicket::act(const QString& tail, const Json& body) {
    core::apiClient().post(ticketPath(tail), body).then(this, [this](const core::ApiResult& r) {
        if (r.ok) {
            changed_ = true;
            load();
        } else {
            core::showError(this, r);
        }
    });
}

void HandoverTicket::setInk(const QString& ink) {
    // An empty ink falls back to k. The value is stored before the redraw, so the next ticket
    // opened starts with it.
    ink_ = ink.isEmpty() ? QStringLiteral("k") : ink;
    storeHandoverInk(ink_);
    redraw();
}

void HandoverTicket::setChip(const QString& key) {
    chip_ = key;
    redraw();
}

void HandoverTicket::closeWith(bool result) {
    // Does nothing when the ticket is not inside a route.
    if (core::Route* r = core::Route::of(this)) r->close(Json(result));
}

bool HandoverTicket::eventFilter(QObject* watched, QEvent* e) {
    // Only key presses on the two fields are handled; returning true stops Return from going any
    // further.
    if ((watched == doField_ || watched == koliField_) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            add();
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void HandoverTicket::fitTo(const QWidget& window) {
    // The width is the window's minus 32, capped at 1024; the height is 92% of the window's;
    // neither drops below 200. Example: a 1280×800 window gives 1024×736.
    setFixedSize(qMax(200, qMin(1024, window.width() - 32)), qMax(200, int(window.height() * 0.92)));
}

QWidget* HandoverTicket::header() {
    auto head = new QWidget;
    auto row = new QHBoxLayout(head);
    row->setContentsMargins(20, 14, 12, 12);
    auto titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(core::caps(QStringLiteral("Handover ticket")));
    // Until the ticket loads, the title is the number passed in; after that it shows the server's
    // number, pallet and courier group.
    QString title = QStringLiteral("#") + number_;
    if (ticket_) {
        const Json& t = *ticket_;
        title = QStringLiteral("#") + core::text(t, "number") + QStringLiteral(" · ") + core::text(t, "pallet") +
                QStringLiteral(" · ") + core::text(t, "courierGroup");
    }
    titles->addWidget(text(title, 18, core::theme::kText, QFont::Bold));
    if (ticket_) {
        const Json& t = *ticket_;
        QStringList meta{core::fmt(core::at(t, "qtyData")) +
                         QStringLiteral(" DO")};
        // The koli total is added only when the server sends one.
        if (!core::at(t, "koliTotal").is_null()) meta << core::fmt(core::at(t, "koliTotal")) + QStringLiteral(" koli");
        for (const char* key : {"status", "createdLabel", "createdBy", "fileName"}) meta << core::text(t, key);
        titles->addWidget(text(joinNonEmpty(meta), 12, core::theme::kSecondary));
    }
    row->addLayout(titles, 1);
    // Closing through the cross reports changed_, so the opener learns whether an add, remove or
    // cancel went through.
    row->addWidget(core::iconButton(QStringLiteral("x"), [this] { closeWith(changed_); }, QStringLiteral("Close")),
                   0, Qt::AlignTop);
    return head;
}

QWidget* HandoverTicket::toolRow() {
    // Dereferences ticket_ without a check: redraw calls this only once a ticket is loaded.
    const Json& t = *ticket_;
    const bool open = core::text(t, "status") == QLatin1String("open");
    const bool print = core::flag(t, "canPrint"), exportable = core::flag(t, "canExport");
    // Cancelling needs both an open status and the server's permission. Without a print, export or
    // cancel right, the whole row is left out.
    const bool cancellable = open && core::flag(t, "canCancel");
    if (!print && !exportable && !cancellable) return nullptr;
    auto tools = new QWidget;
    auto flow = new core::FlowLayout(tools, 10, 8);
    flow->setContentsMargins(20, 0, 20, 12);
    flow->addWidget(text(QStringLiteral("Print ink"), 13, core::theme::kText2));
    auto combo = new QComboBox;
    combo->setAccessibleName(QStringLiteral("Print ink"));
    combo->addItem(QStringLiteral("Black (K)"), QStringLiteral("k"));
    combo->addItem(QStringLiteral("Cyan (C)"), QStringLiteral("c"));
    combo->addItem(QStringLiteral("Magenta (M)"), QStringLiteral("m"));
    // If the ink is not among the items, findData returns -1, which qMax turns into Black.
    combo->setCurrentIndex(qMax(0, combo->findData(ink_)));
    // activated fires only on a user's choice, so setting the index above does not store the ink
    // again.
    connect(combo, &QComboBox::activated, this, [this, combo](int i) { setInk(combo->itemData(i).toString()); });
    flow->addWidget(combo);
    // number is copied into the lambdas, so they keep working after a reload replaces the ticket
    // JSON that t refers to.
    const Json number = core::at(t, "number");
    if (print)
        flow->addWidget(core::blueButton(QStringLiteral("Print handover"), QStringLiteral("printer"),
                                         [this, number] { core::openSite(handoverPrintPath(number, ink_)); }));
    if (exportable)
        flow->addWidget(core::smallButton(QStringLiteral("Export xlsx"), [number] {
            core::openSite(QStringLiteral("/api/outbound/handover/") + core::pathSegment(core::text(number)) +
                           QStringLiteral("/xlsx"));
        }));
    if (cancellable) flow->addWidget(core::smallButton(QStringLiteral("Cancel ticket"), [this] { cancel(); }));
    return tools;
}

QWidget* HandoverTicket::addRow() {
    auto row = new QWidget;
    auto flow = new core::FlowLayout(row, 8, 8);
    flow->setContentsMargins(20, 10, 20, 10);
    // The persistent fields move into this row; redraw moves them back out before the row is
    // deleted.
    doField_->setParent(row);
    koliField_->setParent(row);
    flow->addWidget(doField_);
    flow->addWidget(koliField_);
    doField_->show();
    koliField_->show();
    flow->addWidget(core::smallButton(QStringLiteral("Add"), [this] { add(); }));
    if (addMessage_) flow->addWidget(text(*addMessage_, 12, core::theme::kSecondary));
    return row;
}

QList<QWidget*> HandoverTicket::doneOrClose(const Json& t) {
    QList<QWidget*> out;
    const QString status = core::text(t, "status");
    // A cancelled or done ticket gets only its band; any other status may get the close form and
    // the add row.
    if (status == QLatin1String("cancelled")) {
        auto band = new QWidget;
        band->setAttribute(Qt::WA_StyledBackground);
        band->setStyleSheet(QStringLiteral("background:%1;").arg(hc::kRedFaint.name()));
        auto b = new QVBoxLayout(band);
        b->setContentsMargins(20, 10, 20, 10);
        b->addWidget(text(QStringLiteral("✕ Cancelled · ") + core::text(t, "cancelledLabel") + QStringLiteral(" · ") +
                              core::text(t, "cancelledBy"),
                          13, hc::kRed, QFont::DemiBold));
        const QString reason = core::text(t, "cancelReason");
        if (!reason.isEmpty()) b->addWidget(text(reason, 12, core::theme::kSecondary));
        out << band << divider();
        return out;
    }
    if (status == QLatin1String("done")) {
        auto line = new QWidget;
        auto flow = new core::FlowLayout(line, 10, 6);
        flow->setContentsMargins(20, 10, 20, 10);
        flow->addWidget(text(QStringLiteral("✓ Done"), 13, hc::kGreen, QFont::DemiBold));
        flow->addWidget(text(core::text(t, "doneLabel") + QStringLiteral(" · ") + core::text(t, "doneBy"), 13,
                             core::theme::kText2));
        if (core::flag(t, "hasSigned")) {
            const Json number = core::at(t, "number");
            flow->addWidget(core::smallButton(QStringLiteral("Signed paper (PDF)"), [number] {
                core::openSite(QStringLiteral("/api/outbound/handover/") + core::pathSegment(core::text(number)) +
                               QStringLiteral("/signed.pdf"));
            }));
        }
        out << line << divider();
        return out;
    }
    if (core::flag(t, "canDone")) {
        // The form is made once and kept in form_, so its state survives redraws; each redraw
        // reparents it into a fresh wrapper.
        if (!form_) {
            // self is a QPointer, so a completion that arrives after the ticket is gone does
            // nothing.
            QPointer<HandoverTicket> self(this);
            form_ = new core::SignedPaperForm(
                QStringLiteral("Close the ticket:"), QStringLiteral("Upload signed paper & Done"),
                QStringLiteral("The scanned paper with every signature: one PDF, or photos / scans (one per page) — "
                               "they're saved as one PDF."),
                ticketPath(QStringLiteral("/done")),
                [self] {
                    if (self) self->closeWith(true);
                },
                this);
        }
        auto wrap = new QWidget;
        auto w = new QVBoxLayout(wrap);
        w->setContentsMargins(20, 10, 20, 10);
        form_->setParent(wrap);
        w->addWidget(form_);
        form_->show();
        out << wrap << divider();
    }
    // Adding is offered only on an open ticket that the server allows adding to.
    if (status == QLatin1String("open") && core::flag(t, "canAdd")) out << addRow() << divider();
    return out;
}

QWidget* HandoverTicket::chips(const Json& t) {
    // All and No problem come first, then one chip per entry of the problems object passed in, in
    // its iteration order. Each chip shows the count found under the same key in the ticket's
    // counts.
    QList<std::pair<QString, QString>> list{{QStringLiteral("all"), QStringLiteral("All")},
                                            {QStringLiteral("ok"), QStringLiteral("No problem")}};
    if (problems_.is_object())
        for (auto it = problems_.begin(); it != problems_.end(); ++it)
            list.append({core::qs(it.key()), core::text(it.value())});
    const Json& counts = core::obj(t, "counts");
    auto row = new QWidget;
    auto flow = new core::FlowLayout(row, 6, 6);
    flow->setContentsMargins(20, 10, 20, 10);
    for (const auto& [key, label] : list) {
        const Json& count = core::at(counts, core::ss(key));
        // Only a real problem key with a count above 0 is drawn red; All and No problem never are.
        const bool problem = key != QLatin1String("all") && key != QLatin1String("ok") && core::num(counts, core::ss(key).c_str()) > 0;
        auto chip = chipButton(label + QStringLiteral(" ") + core::fmt(count),
                               chip_ == key, problem, [this, key = key] { setChip(key); });
        chip->setObjectName(QStringLiteral("chip:") + key);
        flow->addWidget(chip);
    }
    return row;
}

QWidget* HandoverTicket::rows(const Json& t) {
    // The same condition as the add row; it also adds an unlabeled, right-aligned column for the
    // remove cross.
    const bool editable = core::text(t, "status") == QLatin1String("open") && core::flag(t, "canAdd");
    QStringList headers{QStringLiteral("#"), QStringLiteral("DO"), QStringLiteral("AWB"),
                        QStringLiteral("Courier name"), QStringLiteral("Koli"), QStringLiteral("Courier group"),
                        QStringLiteral("3PL TS")};
    QList<Qt::Alignment> aligns{Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft,
                                Qt::AlignRight, Qt::AlignLeft, Qt::AlignLeft};
    if (editable) {
        headers << QString();
        aligns << Qt::AlignRight;
    }
    QList<core::Row> out;
    for (const Json& r : core::list(t, "rows")) {
        // The chip filter only affects which rows are shown; the counts on the chips come from the
        // server.
        if (!passesChip(r, chip_)) continue;
        core::Row row;
        row << core::Cell(core::text(r, "no"), {.color = core::theme::kSecondary});
        core::Cell code(core::text(r, "doCode"), {.mono = true});
        const QString note = core::text(r, "note");
        if (!note.isEmpty()) code.line(note, {.size = 11, .color = hc::kRed});
        row << code;
        row << core::Cell(core::text(r, "awb"), {.mono = true});
        row << core::Cell(core::text(r, "courier"));
        // A missing koli shows a dash instead of a number.
        row << core::Cell(core::at(r, "koli").is_null() ? QStringLiteral("—") : core::fmt(core::at(r, "koli")));
        // A row with the wrong problem shows its courier group in bold red.
        const bool wrong = hasProblem(r, "wrong");
        row << (wrong ? core::Cell(core::text(r, "group"), {.weight = QFont::DemiBold, .color = hc::kRed})
                      : core::Cell(core::text(r, "group")));
        row << core::Cell(core::text(r, "plAt"));
        if (editable) {
            core::KitButton::Look l;
            l.fg = hc::kRed;
            l.icon = QStringLiteral("x");
            l.iconSize = 14;
            l.padding = {4, 4, 4, 4};
            // r is copied into the lambda, so the removal uses the row as it was drawn.
            auto cross = new core::KitButton(QString(), l, [this, r] { remove(r); });
            cross->setToolTip(QStringLiteral("Remove from the ticket"));
            row << core::Cell(cross);
        }
        out << row;
    }
    // When the filter leaves no rows, miniTable receives the text No DOs here.
    return core::miniTable(headers, aligns, out, {QStringLiteral("No DOs here."), 780});
}

void HandoverTicket::redraw() {
    // The persistent inputs leave the old content before it goes.
    doField_->setParent(this);
    koliField_->setParent(this);
    doField_->hide();
    koliField_->hide();
    if (form_) {
        form_->setParent(this);
        form_->hide();
    }
    // The old content is deleted at once, taking with it every widget the last redraw built except
    // the fields and form moved out above.
    if (content_) {
        col_->removeWidget(content_);
        delete content_;
    }
    content_ = new QWidget;
    auto box = new QVBoxLayout(content_);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(header());
    // The tools and the status band need a loaded ticket, while the header and the first divider
    // are always present.
    if (ticket_)
        if (QWidget* tools = toolRow()) box->addWidget(tools);
    box->addWidget(divider());
    if (ticket_)
        for (QWidget* w : doneOrClose(*ticket_)) box->addWidget(w);
    // An error hides the table even when an older ticket is still loaded; the header and band
    // above still show that ticket.
    if (error_) {
        auto e = text(*error_, 14, core::theme::kError);
        e->setAlignment(Qt::AlignCenter);
        e->setWrap(true);
        box->addSpacing(24);
        box->addWidget(e);
        box->addStretch(1);
    } else if (!ticket_) {
        auto l = text(QStringLiteral("Loading…"), 14, core::theme::kSecondary);
        l->setAlignment(Qt::AlignCenter);
        box->addSpacing(24);
        box->addWidget(l);
        box->addStretch(1);
    } else {
        box->addWidget(chips(*ticket_));
        box->addWidget(divider());
        // Only the table scrolls; the header, tools and chips stay fixed above it.
        auto scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto inner = new QWidget;
        auto ib = new QVBoxLayout(inner);
        ib->setContentsMargins(20, 8, 20, 16);
        ib->addWidget(rows(*ticket_));
        ib->addStretch(1);
        scroll->setWidget(inner);
        box->addWidget(scroll, 1);
    }
    col_->addWidget(content_);
}

core::Route* showHandoverTicket(QWidget* context, const QString& number, const Json& problems) {
    // Without a navigator above context, nothing is shown and null is returned. A problems value
    // that is not an object is replaced by an empty object, which leaves only the All and No
    // problem chips.
    core::Navigator* nav = core::navigatorOf(context);
    if (!nav) return nullptr;
    core::DialogOptions options;
    options.insetH = 16;
    options.insetV = 16;
    return nav->pushDialog(new HandoverTicket(number, problems.is_object() ? problems : Json::object()), options);
}

}  // namespace outbound
