/*
 * A dialog for one order, looked up by code under apiBase. It shows a loading or error message
 * until the order arrives. Then it shows the order's details (status, fields, six pipeline steps,
 * items) beside or above a remarks thread with a send field. load() fetches the order and remarks
 * into order_, remarks_ and error_, and redraw() rebuilds every dynamic widget from them. Sending
 * a remark posts it, then reloads. Marking cancelled first asks in a second dialog, then posts and
 * reloads. The free functions turn an order's flags into status text, colours and mark rules, and
 * a remark's date into a day, a time and a byline.
 */
#include "pages/outbound/order_dialog.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>

#include "core/nav/navigator.h"
#include "core/nav/route.h"
#include "core/net/api.h"
#include "core/net/error_text.h"
#include "core/shell/show_error.h"
#include "core/ui/buttons.h"
#include "core/ui/chips.h"
#include "core/ui/formats.h"
#include "core/ui/grid.h"
#include "core/ui/headings.h"
#include "core/ui/icons.h"
#include "core/ui/site_table.h"
#include "core/ui/text.h"
#include "pages/outbound/outbound_colors.h"
#include "pages/outbound/outbound_widgets.h"

namespace outbound {

using core::Json;

namespace {

// kMaxRemark caps the remark field in characters. kWideFrom is the window width at which details
// and remarks sit side by side instead of stacked.
constexpr int kMaxRemark = 1000;
constexpr int kWideFrom = 768;

bool isTrue(const Json& o, const char* key) { return core::flag(o, key); }

// A timestamp counts when it is there and not empty.
bool present(const Json& o, const char* key) { return !core::text(o, key).isEmpty(); }

// Secondary-coloured text at `size` points, 13 by default.
core::Text* greyText(const QString& s, int size = 13) {
    auto t = new core::Text(s);
    t->setFontSpec(size);
    t->setColor(core::theme::kSecondary);
    return t;
}

// Centres and wraps the text in place and returns the same pointer, so it can wrap a constructor
// call.
core::Text* centred(core::Text* t) {
    t->setAlignment(Qt::AlignCenter);
    t->setWrap(true);
    return t;
}

// One paragraph in which a part is set in the monospace face (a DO code in a sentence).
class RunText : public QWidget, public core::FindableText {
public:
    // monoStart and monoLength mark the monospace run as a character offset and count into `text`.
    // The laid-out text is cached for one width at a time.
    RunText(const QString& text, int monoStart, int monoLength) : text_(text), start_(monoStart), length_(monoLength) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    bool hasHeightForWidth() const override { return true; }
    // Lays the text out at `w` and rounds the wrapped block's height up, so the dialog's layout
    // can size the paragraph to its width.
    int heightForWidth(int w) const override { return qCeil(layoutAt(w)->boundingRect().height()); }
    QSize sizeHint() const override { return {360, heightForWidth(360)}; }
    QSize minimumSizeHint() const override { return {120, heightForWidth(120)}; }
    QWidget* findWidget() override { return this; }
    QStringList findBlocks() const override { return {text_}; }
    // Only block 0 exists. For each wrapped line, the asked range is clipped to that line's
    // characters and turned into x positions. A match that crosses a line break therefore yields
    // one rectangle per line.
    QList<QRectF> findRects(int block, int start, int length) const override {
        QList<QRectF> out;
        if (block != 0 || length <= 0) return out;
        const QTextLayout* l = layoutAt(width());
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            const int a = qMax(start, line.textStart()), b = qMin(start + length, line.textStart() + line.textLength());
            if (a >= b) continue;
            const qreal x1 = line.cursorToX(a), x2 = line.cursorToX(b);
            out << QRectF(qMin(x1, x2), line.y(), qAbs(x2 - x1), line.height());
        }
        return out;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(core::theme::kText2);
        layoutAt(width())->draw(&p, QPointF(0, 0));
    }

private:
    const QTextLayout* layoutAt(int w) const {
        // The layout is rebuilt only when the width changes. heightForWidth at another width and
        // paintEvent at the real width can alternate, so one of the two rebuilds each time.
        if (layout_ && laid_ == w) return layout_.get();
        layout_ = std::make_unique<QTextLayout>(text_, core::theme::font(14));
        QTextCharFormat mono;
        mono.setFont(core::theme::mono(13, QFont::Medium));
        layout_->setFormats({{start_, length_, mono}});
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_->setTextOption(opt);
        layout_->beginLayout();
        qreal y = 0;
        for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
            // A width of at least 1 is kept, so a zero-width widget still produces valid lines
            // instead of looping on none.
            line.setLineWidth(qMax(1, w));
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout_->endLayout();
        laid_ = w;
        return layout_.get();
    }
    QString text_;
    int start_, length_;
    mutable std::unique_ptr<QTextLayout> layout_;
    mutable int laid_ = -1;
};

// The box of one pipeline step.
class StepBox : public QWidget {
public:
    // `mark` is an empty 16×16 placeholder that only reserves room beside the label. paintEvent
    // draws the check or cross at its geometry.
    StepBox(const QString& label, bool done, const QString& time) : done_(done) {
        auto col = new QVBoxLayout(this);
        col->setContentsMargins(10, 8, 10, 8);
        col->setSpacing(2);
        auto head = new QHBoxLayout;
        auto name = new core::Text(label);
        name->setFontSpec(13, QFont::DemiBold);
        head->addWidget(name, 1);
        auto mark = new QWidget;
        mark->setFixedSize(16, 16);
        head->addWidget(mark);
        icon_ = mark;
        col->addLayout(head);
        col->addWidget(greyText(time, 12));
        // The accessible name says " done" or " pending", since the tick itself is only painted.
        setAccessibleName(label + (done ? QStringLiteral(" done") : QStringLiteral(" pending")));
    }
    bool done() const { return done_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(done_ ? colors::kStepDoneBorder : colors::kStepBorder, 1));
        p.setBrush(done_ ? colors::kStepDoneBg : core::theme::kWhite);
        // The half-pixel inset puts the 1 px border on whole pixels so it doesn't blur.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const QPixmap pm = core::iconPixmap(done_ ? QStringLiteral("check") : QStringLiteral("x"),
                                            done_ ? colors::kBlue : colors::kShort, 16, devicePixelRatioF());
        p.drawPixmap(icon_->geometry().topLeft(), pm);
    }

private:
    bool done_;
    QWidget* icon_;
};

// A remark's bubble: round corners except the one that points at its writer.
class Bubble : public QWidget {
public:
    Bubble(const QString& text, bool mine) : mine_(mine) {
        auto box = new QVBoxLayout(this);
        box->setContentsMargins(12, 8, 12, 8);
        auto t = new core::Text(text);
        t->setWrap(true);
        t->setFontSpec(13);
        t->setColor(mine ? core::theme::kWhite : core::theme::kText);
        t->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->addWidget(t);
        setMaximumWidth(320);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal big = 16, sharp = 2;
        // The writer's bottom corner is the sharp one: mine points bottom-right and others point
        // bottom-left. The top corners are always round.
        const qreal bl = mine_ ? big : sharp, br = mine_ ? sharp : big;
        QPainterPath path;
        path.moveTo(r.left() + big, r.top());
        path.lineTo(r.right() - big, r.top());
        path.quadTo(r.right(), r.top(), r.right(), r.top() + big);
        path.lineTo(r.right(), r.bottom() - br);
        path.quadTo(r.right(), r.bottom(), r.right() - br, r.bottom());
        path.lineTo(r.left() + bl, r.bottom());
        path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - bl);
        path.lineTo(r.left(), r.top() + big);
        path.quadTo(r.left(), r.top(), r.left() + big, r.top());
        // Own remarks are a filled blue bubble; others are white with a thin outline.
        if (mine_) {
            p.fillPath(path, colors::kBlue);
        } else {
            p.fillPath(path, core::theme::kWhite);
            p.setPen(QPen(core::theme::kLine, 1));
            p.drawPath(path);
        }
    }

private:
    bool mine_;
};

// "Remark as Cancelled": a checkbox and its text as one tap target.
class MarkControl : public QAbstractButton {
public:
    MarkControl(bool ticked, bool allowed, const QString& tip) : ticked_(ticked), allowed_(allowed) {
        auto row = new QHBoxLayout(this);
        // The 22 px left margin leaves room for the painted 14 px box drawn at x 3.
        row->setContentsMargins(22, 2, 2, 2);
        auto t = new core::Text(QStringLiteral("Remark as Cancelled"));
        t->setFontSpec(13, QFont::Medium);
        t->setColor(allowed ? core::theme::kText2 : core::theme::kMuted);
        // The label ignores the mouse so every click reaches the button.
        t->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(t);
        setToolTip(tip);
        setAccessibleName(QStringLiteral("Remark as Cancelled"));
        // Not checkable: clicking never flips ticked_. The tick comes only from the order's
        // cancelled flag, and the dialog is rebuilt after the server changes it.
        setCheckable(false);
        if (allowed) setCursor(Qt::PointingHandCursor);
    }
    bool ticked() const { return ticked_; }
    bool allowed() const { return allowed_; }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The box is centred vertically in whatever height the row gets.
        const QRectF box(3, (height() - 14) / 2.0, 14, 14);
        const QColor edge = ticked_ ? colors::kRed : (allowed_ ? core::theme::kBorder : core::theme::kLine);
        p.setPen(QPen(edge, 1.5));
        p.setBrush(ticked_ ? colors::kRed : core::theme::kWhite);
        p.drawRoundedRect(box, 3, 3);
        if (ticked_) {
            p.setPen(QPen(core::theme::kWhite, 2));
            // A white check mark drawn inside the red box.
            p.drawPolyline(QPolygonF{box.topLeft() + QPointF(3, 7), box.topLeft() + QPointF(6, 10),
                                     box.topLeft() + QPointF(11, 4)});
        }
    }

private:
    bool ticked_;
    bool allowed_;
};

}  // namespace

// The remark input: Enter alone sends, Shift+Enter breaks the line; grows from
// one to three lines and holds at most 1000 characters.
class RemarkField : public QPlainTextEdit {
public:
    // onSend runs on a plain Enter. The field itself never clears or sends anything.
    explicit RemarkField(std::function<void()> onSend) : onSend_(std::move(onSend)) {
        setPlaceholderText(QStringLiteral("Write a remark…  (Enter to send, Shift+Enter for a new line)"));
        setFont(core::theme::font(14));
        setTabChangesFocus(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            const QString t = toPlainText();
            // Text over the cap, from typing or pasting, is cut to 1000 characters. The cursor
            // returns to where it was, clamped to the end. setPlainText fires textChanged again,
            // but that second pass is under the cap and only calls fit().
            if (t.size() > kMaxRemark) {
                QTextCursor c = textCursor();
                const int pos = qMin(c.position(), kMaxRemark);
                setPlainText(t.left(kMaxRemark));
                c = textCursor();
                c.setPosition(pos);
                setTextCursor(c);
            }
            fit();
        });
        fit();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // Shift with Enter or Return inserts a newline here, since the default handler is
        // bypassed.
        if (enter && (e->modifiers() & Qt::ShiftModifier)) {
            insertPlainText(QStringLiteral("\n"));
            e->accept();
            return;
        }
        // Any other Enter sends, whatever other modifiers are held, because only Shift is checked.
        if (enter) {
            e->accept();
            if (onSend_) onSend_();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override {
        QPlainTextEdit::resizeEvent(e);
        fit();
    }

private:
    void fit() {
        // The document size of a plain text edit is read here as a count of lines.
        int lines = int(document()->documentLayout()->documentSize().height());
        if (document()->isEmpty()) {
            // The hint is long: give it the lines it wraps to.
            const int w = qMax(1, viewport()->width() - int(document()->documentMargin() * 2));
            const QRect r = fontMetrics().boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap, placeholderText());
            lines = r.height() / qMax(1, fontMetrics().lineSpacing());
        }
        // The scrollbar appears only past three lines. A five-line remark shows the bar, and the
        // field stays three lines tall.
        setVerticalScrollBarPolicy(lines > 3 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        lines = qBound(1, lines, 3);
        const int h = lines * fontMetrics().lineSpacing() + int(document()->documentMargin() * 2) +
                      frameWidth() * 2;
        // Setting the same height again would resize the widget, and resizeEvent calls fit()
        // again, so it is set only on change.
        if (height() != h) setFixedHeight(h);
    }
    std::function<void()> onSend_;
};

// The checks run in order. A "cancel" state wins, then the remark-made cancel, then the plain
// cancelled flag. Otherwise the state is shown as is, or "unknown" when empty.
QString orderStatusText(const Json& order) {
    const QString state = core::text(order, "state");
    if (state == u"cancel") return QStringLiteral("cancel");
    if (isTrue(order, "remarkCancelled")) return QStringLiteral("cancelled (marked)");
    if (isTrue(order, "cancelled")) return QStringLiteral("cancelled");
    return state.isEmpty() ? QStringLiteral("unknown") : state;
}

// The colours follow only the cancelled flag and a "done" state. A cancelled order that is also
// done still gets the cancelled colours.
StatusLook orderStatusLook(const Json& order) {
    if (isTrue(order, "cancelled")) return {colors::kCancelledBg, colors::kCancelledFg};
    if (core::text(order, "state") == u"done") return {colors::kDoneBg, colors::kDoneFg};
    return {colors::kOpenBg, colors::kOpenFg};
}

// All three must hold: not already cancelled, not done, and the server's canMarkCancelled flag
// set.
bool canMarkCancelled(const Json& order) {
    return !isTrue(order, "cancelled") && core::text(order, "state") != u"done" && isTrue(order, "canMarkCancelled");
}

// The checks run in the same order as canMarkCancelled, so the tooltip gives the first reason the
// control is off, or invites the click when it is on.
QString markTooltip(const Json& order) {
    if (isTrue(order, "cancelled") && isTrue(order, "remarkCancelled")) return QStringLiteral("Already marked as cancelled");
    if (isTrue(order, "cancelled")) return QStringLiteral("Already cancelled");
    if (core::text(order, "state") == u"done") return QStringLiteral("A completed order can't be marked as cancelled");
    if (isTrue(order, "canMarkCancelled")) return QStringLiteral("Mark this order as cancelled");
    return QStringLiteral("You don't have permission to mark orders as cancelled");
}

// The first ten characters of the WIB text, the date part, are used as the day. This is empty when
// the remark has no date.
QString remarkDay(const Json& remark) {
    const QString date = core::text(remark, "date");
    return date.isEmpty() ? QString() : core::wib(date).left(10);
}

// Everything after the first space of the WIB text, the time part. This is empty when there is no
// date or no space.
QString remarkTime(const Json& remark) {
    const QString date = core::text(remark, "date");
    if (date.isEmpty()) return {};
    const QString shown = core::wib(date);
    const int space = shown.indexOf(u' ');
    return space < 0 ? QString() : shown.mid(space + 1);
}

// Own remarks read "You". Others read the author, plus " · " and the employee id when one is
// present. The time follows after another " · " when known, giving "author · id · time".
QString remarkByline(const Json& remark) {
    QString who;
    if (isTrue(remark, "mine")) {
        who = QStringLiteral("You");
    } else {
        who = core::text(remark, "author");
        const QString id = core::text(remark, "employeeId");
        if (!id.isEmpty()) who += QStringLiteral(" · ") + id;
    }
    const QString time = remarkTime(remark);
    return time.isEmpty() ? who : who + QStringLiteral(" · ") + time;
}

// Without a navigator nothing is shown and the returned task is already complete. Otherwise it
// completes when the dialog closes, whatever the result.
core::Task showOrderModal(QWidget* context, const QString& apiBase, const QString& code) {
    core::Task done;
    core::Navigator* nav = core::navigatorOf(context);
    if (!nav) {
        done.complete();
        return done;
    }
    core::DialogOptions options;
    options.insetH = 16;
    options.insetV = 16;
    core::Route* route = nav->pushDialog(new OrderModal(apiBase, code), options);
    // The route is the context object, so the callback goes away with the route.
    route->then(route, [done](const core::RouteResult&) { done.complete(); });
    return done;
}

OrderModal::OrderModal(QString apiBase, QString code, QWidget* parent)
    : QWidget(parent), apiBase_(std::move(apiBase)), code_(std::move(code)) {
    auto col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto head = new QHBoxLayout;
    head->setContentsMargins(20, 14, 12, 12);
    auto titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(core::caps(QStringLiteral("Order")));
    auto codeText = new core::Text(code_);
    codeText->setMono(18, QFont::DemiBold);
    titles->addWidget(codeText);
    head->addLayout(titles, 1);
    // The close button closes the route that holds this widget, if there is one.
    head->addWidget(core::iconButton(QStringLiteral("x"), [this] {
        if (core::Route* r = core::Route::of(this)) r->close();
    }, QStringLiteral("Close")), 0, Qt::AlignTop);
    col->addLayout(head);
    col->addWidget(hDivider());

    auto bodyHolder = new QWidget;
    bodySlot_ = new QVBoxLayout(bodyHolder);
    bodySlot_->setContentsMargins(0, 0, 0, 0);
    bodySlot_->setSpacing(0);
    col->addWidget(bodyHolder, 1);

    // message_ begins as an empty placeholder, so redraw() always has a widget in the slot to
    // replace.
    message_ = new QWidget;
    bodySlot_->addWidget(message_, 1);

    // Details (3 parts) beside or above the remarks (2 parts).
    split_ = new QWidget;
    splitBox_ = new QBoxLayout(QBoxLayout::LeftToRight, split_);
    splitBox_->setContentsMargins(0, 0, 0, 0);
    splitBox_->setSpacing(0);
    details_ = new QScrollArea;
    details_->setWidgetResizable(true);
    details_->setFrameShape(QFrame::NoFrame);
    details_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    details_->viewport()->setAutoFillBackground(false);
    splitBox_->addWidget(details_, 3);
    splitLine_ = new QWidget;
    splitLine_->setAutoFillBackground(true);
    {
        QPalette p = splitLine_->palette();
        p.setColor(QPalette::Window, core::theme::kLine);
        splitLine_->setPalette(p);
    }
    splitBox_->addWidget(splitLine_);

    auto chat = new QWidget;
    chat->setAutoFillBackground(true);
    {
        QPalette p = chat->palette();
        p.setColor(QPalette::Window, core::theme::kHeaderBand);
        chat->setPalette(p);
    }
    auto chatCol = new QVBoxLayout(chat);
    chatCol->setContentsMargins(0, 0, 0, 0);
    chatCol->setSpacing(0);
    chatHead_ = new QVBoxLayout;
    chatHead_->setContentsMargins(16, 12, 16, 8);
    chatCol->addLayout(chatHead_);
    thread_ = new QScrollArea;
    thread_->setWidgetResizable(true);
    thread_->setFrameShape(QFrame::NoFrame);
    thread_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    thread_->viewport()->setAutoFillBackground(false);
    chatCol->addWidget(thread_, 1);
    // While stickBottom_ is set, each growth of the thread keeps the view pinned to the newest
    // remark.
    connect(thread_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (stickBottom_) thread_->verticalScrollBar()->setValue(max);
    });
    // Any scroll action by the user stops the pinning until the next load sets it again.
    connect(thread_->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { stickBottom_ = false; });

    auto input = new QWidget;
    input->setAutoFillBackground(true);
    {
        QPalette p = input->palette();
        p.setColor(QPalette::Window, core::theme::kWhite);
        input->setPalette(p);
    }
    auto inputRow = new QHBoxLayout(input);
    inputRow->setContentsMargins(12, 10, 12, 10);
    inputRow->setSpacing(8);
    // The field's Enter goes to the same send() as the button.
    field_ = new RemarkField([this] { send(); });
    inputRow->addWidget(field_, 1);
    sendSlot_ = new QHBoxLayout;
    inputRow->addLayout(sendSlot_);
    chatCol->addWidget(hDivider());
    chatCol->addWidget(input);
    splitBox_->addWidget(chat, 2);
    bodySlot_->addWidget(split_, 1);

    // The order matters: the send button and the "Loading…" message must exist before load() can
    // reply, and load() runs once on opening.
    drawSendButton();
    redraw();
    load();
    // WindowFit reports the window to fitTo, which sets this dialog's size and layout direction.
    new WindowFit(this, [this](const QWidget& window) { fitTo(window); });
}

QPlainTextEdit* OrderModal::remarkField() const { return field_; }

void OrderModal::fitTo(const QWidget& window) {
    // The width is the window's width less 32, at most 1024 and at least 200. The height is 85 %
    // of the window, at least 200. An 800×600 window gives 768×510, and 800 ≥ 768 makes it wide.
    const int w = qMin(1024, window.width() - 32);
    setFixedSize(qMax(200, w), qMax(200, int(window.height() * 0.85)));
    const bool wide = window.width() >= kWideFrom;
    splitBox_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The divider turns from a 1 px vertical line into a 1 px horizontal one. The other
    // dimension's fixed size is undone first, or the previous direction's limit would stay.
    if (wide) {
        splitLine_->setMinimumHeight(0);
        splitLine_->setMaximumHeight(QWIDGETSIZE_MAX);
        splitLine_->setFixedWidth(1);
    } else {
        splitLine_->setMinimumWidth(0);
        splitLine_->setMaximumWidth(QWIDGETSIZE_MAX);
        splitLine_->setFixedHeight(1);
    }
}

void OrderModal::load() {
    // The order is fetched by its code. The reply is handled only while this dialog exists.
    core::apiClient()
        .get(apiBase_ + QStringLiteral("/order"), {{QStringLiteral("code"), code_}})
        .then(this, [this](const core::ApiResult& r) {
            // A successful reply without an order object counts as an error. With one, the order
            // and its remarks are stored and the thread is set to pin to the bottom.
            if (r.ok) {
                const Json& order = core::at(r.data, "order");
                if (!order.is_object()) {
                    error_ = QStringLiteral("The server's reply holds no order.");
                } else {
                    order_ = order;
                    remarks_ = core::list(r.data, "remarks");
                    stickBottom_ = true;
                }
            } else if (r.error == core::ApiResult::Error::Http && r.status == 401) {
                // A 401 leaves everything as it was and skips redraw.
                return;
            } else {
                error_ = core::errorText(r);
            }
            redraw();
            // Scrolls to the newest remark only after a good load.
            if (order_ && !error_) toBottom();
        });
}

void OrderModal::toBottom() {
    // Deferred to the next event loop pass, so the new thread widget has been laid out and the
    // scrollbar's maximum is current.
    QTimer::singleShot(0, this, [this] {
        QScrollBar* bar = thread_->verticalScrollBar();
        bar->setValue(bar->maximum());
    });
}

void OrderModal::redraw() {
    // An error takes precedence over the order. Without either, the order is still loading.
    QWidget* msg = nullptr;
    if (error_) {
        msg = centred(new core::Text(*error_));
        static_cast<core::Text*>(msg)->setColor(core::theme::kError);
    } else if (!order_) {
        msg = centred(greyText(QStringLiteral("Loading…")));
    }
    auto old = message_;
    message_ = msg ? msg : new QWidget;
    // replaceWidget hands back the layout item, which is deleted. The old widget is hidden now and
    // deleted later, since it may be the sender of the current event.
    delete bodySlot_->replaceWidget(old, message_);
    old->hide();
    old->deleteLater();
    message_->setVisible(msg != nullptr);
    split_->setVisible(msg == nullptr);
    // While a message shows, the details and thread are not rebuilt.
    if (msg) return;

    // Details: a new column in the same scroll area, keeping where the user was.
    const int at = details_->verticalScrollBar()->value();
    details_->setWidget(details());
    details_->widget()->setAutoFillBackground(false);  // the card's white shows through
    details_->verticalScrollBar()->setValue(at);

    // Empties the remarks header completely before building it again, so repeated redraws don't
    // stack headers.
    while (QLayoutItem* item = chatHead_->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    auto head = new QWidget;
    auto h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto title = new core::Text(QStringLiteral("Remarks"));
    title->setFontSpec(14, QFont::Bold);
    h->addWidget(title);
    // The count appears only when there are remarks, with the singular for exactly one.
    if (const int n = int(remarks_.size()); n > 0)
        h->addWidget(greyText(QString::number(n) + (n == 1 ? QStringLiteral(" remark") : QStringLiteral(" remarks")), 12));
    h->addStretch(1);
    chatHead_->addWidget(head);
    head->show();
    // The thread is rebuilt in full from remarks_ on every redraw.
    thread_->setWidget(threadContent());
    thread_->widget()->setAutoFillBackground(false);  // the column's grey shows through
}

QWidget* OrderModal::details() {
    // Only called after redraw() has checked that order_ is set.
    const Json& o = *order_;
    auto w = new QWidget;
    auto col = new QVBoxLayout(w);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(0);

    auto status = new QHBoxLayout;
    status->setSpacing(8);
    const StatusLook look = orderStatusLook(o);
    core::PillArgs pa;
    pa.bg = look.bg;
    pa.fg = look.fg;
    status->addWidget(core::pill(orderStatusText(o), pa));
    status->addWidget(greyText(core::text(o, "partner")));
    status->addStretch(1);
    col->addLayout(status);
    col->addSpacing(16);

    auto fields = new QGridLayout;
    fields->setHorizontalSpacing(16);
    fields->setVerticalSpacing(12);
    fields->setColumnStretch(0, 1);
    fields->setColumnStretch(1, 1);
    auto field = [&o](const QString& caption, const char* key) {
        auto f = new QWidget;
        auto v = new QVBoxLayout(f);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        v->addWidget(core::caps(caption));
        QString value = core::text(o, key);
        // An empty value or a lone "-" from the server is shown as an em dash.
        if (value.isEmpty() || value == u"-") value = QStringLiteral("—");
        auto t = new core::Text(value);
        t->setWrap(true);
        t->setFontSpec(14);
        v->addWidget(t);
        return f;
    };
    const std::pair<const char*, const char*> pairs[] = {
        {"Customer reference", "customerReference"}, {"Partner", "partner"}, {"Courier", "courier"},
        {"AWB", "awb"}, {"Service", "serviceType"}, {"Origin", "origin"}};
    int i = 0;
    for (const auto& [caption, key] : pairs) {
        // The six fields fill a two-column grid by index: field i goes to row i/2, column i%2.
        // Destination then takes the whole of row 3.
        fields->addWidget(field(QString::fromUtf8(caption), key), i / 2, i % 2);
        ++i;
    }
    fields->addWidget(field(QStringLiteral("Destination"), "destination"), i / 2, 0, 1, 2);
    col->addLayout(fields);
    col->addSpacing(20);

    auto progress = new QHBoxLayout;
    progress->addWidget(core::caps(QStringLiteral("Progress")));
    progress->addStretch(1);
    progress->addWidget(markControl());
    col->addLayout(progress);
    col->addSpacing(8);

    // Three steps per row from 480 px wide, otherwise two.
    auto steps = new core::ColumnGrid([](const QWidget*, int width) { return width >= 480 ? 3 : 2; }, 8);
    struct Step {
        const char* label;
        const char* time;  // null: a step without a time
        bool done;
    };
    // Most steps are done when their timestamp is present. Print has no time and follows the
    // printed flag. QC is done only when the state is "done", whatever its timestamp says.
    const Step table[] = {
        {"OP", "opTimestamp", present(o, "opTimestamp")},
        {"Print", nullptr, isTrue(o, "printed")},
        {"WH", "warehouseTimestamp", present(o, "warehouseTimestamp")},
        {"QC", "qcTimestamp", core::text(o, "state") == u"done"},
        {"OB", "outboundTimestamp", present(o, "outboundTimestamp")},
        {"PL", "courierTimestamp", present(o, "courierTimestamp")},
    };
    for (const Step& s : table) {
        QString shown;
        // A step shows its WIB time whenever that timestamp is present, even if it is not marked
        // done; otherwise "done" or "pending".
        if (s.time && present(o, s.time))
            shown = core::wib(core::text(o, s.time)) + QStringLiteral(" WIB");
        else
            shown = s.done ? QStringLiteral("done") : QStringLiteral("pending");
        steps->add(new StepBox(QString::fromUtf8(s.label), s.done, shown));
    }
    col->addWidget(steps);

    if (present(o, "cancelledTimestamp")) {
        col->addSpacing(12);
        auto t = new core::Text(QStringLiteral("Cancelled ") + core::wib(core::text(o, "cancelledTimestamp")) +
                                QStringLiteral(" WIB"));
        t->setColor(colors::kRed);
        t->setFontSpec(13, QFont::Medium);
        col->addWidget(t);
    }

    const Json& items = core::list(o, "items");
    if (!items.empty()) {
        col->addSpacing(20);
        col->addWidget(core::caps(QStringLiteral("Items (%1)").arg(items.size())));
        col->addSpacing(6);
        core::CellStyle code;
        code.mono = true;
        code.color = core::theme::kSecondary;
        // Numeric quantities go through core::fmt; anything else is shown as its text.
        auto number = [](const Json& item, const char* key) {
            const Json& v = core::at(item, key);
            return v.is_number() ? core::fmt(v) : core::text(v);
        };
        QList<core::Row> rows;
        for (const Json& item : items)
            rows << core::Row{core::Cell(core::text(item, "product")), core::Cell(core::text(item, "barcode"), code),
                              core::Cell(number(item, "qtyDemand")), core::Cell(number(item, "qtyDone"))};
        col->addWidget(core::miniTable({QStringLiteral("Product"), QStringLiteral("Barcode"), QStringLiteral("Demand"),
                                        QStringLiteral("Done")},
                                       {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight}, rows,
                                       {QStringLiteral("Nothing here."), 360}));
    }
    col->addStretch(1);
    return w;
}

QWidget* OrderModal::markControl() {
    const Json& o = *order_;
    auto c = new MarkControl(isTrue(o, "cancelled"), canMarkCancelled(o), markTooltip(o));
    // A disallowed control gets no click handler at all, so clicking it does nothing.
    if (c->allowed())
        connect(c, &QAbstractButton::clicked, this, [this] {
            // Queued, so the confirmation dialog opens after the click has been fully handled.
            QMetaObject::invokeMethod(this, [this] { markCancelled(); }, Qt::QueuedConnection);
        });
    return c;
}

QWidget* OrderModal::threadContent() {
    auto w = new QWidget;
    auto col = new QVBoxLayout(w);
    col->setContentsMargins(16, 8, 16, 12);
    col->setSpacing(4);
    if (remarks_.empty()) {
        col->addStretch(1);
        col->addWidget(centred(greyText(QStringLiteral("No remarks yet. Start the thread below."))));
        col->addStretch(1);
        return w;
    }
    // A day pill is added before the first dated remark and wherever the day changes. Remarks
    // without a date neither add a pill nor reset lastDay, so days D, none, D give a single pill.
    QString lastDay;
    bool first = true;
    for (const Json& r : remarks_) {
        const QString day = remarkDay(r);
        if (!day.isEmpty() && (first || day != lastDay)) {
            core::PillArgs pa;
            pa.bg = core::theme::kLine;
            pa.fg = core::theme::kSecondary;
            col->addSpacing(6);
            col->addWidget(core::pill(day, pa), 0, Qt::AlignHCenter);
            col->addSpacing(2);
        }
        if (!day.isEmpty()) lastDay = day;
        first = false;
        const bool mine = isTrue(r, "mine");
        const Qt::Alignment side = mine ? Qt::AlignRight : Qt::AlignLeft;
        auto by = greyText(remarkByline(r), 11);
        col->addWidget(by, 0, side);
        col->addWidget(new Bubble(core::text(r, "remark"), mine), 0, side);
        col->addSpacing(4);
    }
    col->addStretch(1);
    return w;
}

void OrderModal::drawSendButton() {
    // The button is rebuilt instead of updated because its action is fixed when it is made. While
    // sending, the action is empty, so it shows the inert colours and does nothing.
    if (sendButton_) {
        sendButton_->hide();
        sendButton_->deleteLater();
    }
    core::KitButton::Look l;
    l.fg = core::theme::kWhite;
    l.bg = colors::kBlue;
    l.inertBg = core::theme::kLine;
    l.inertFg = core::theme::kMuted;
    l.stadium = true;
    l.padding = {9, 9, 9, 9};
    l.icon = QStringLiteral("send");
    l.iconSize = 18;
    l.hover = QColor(255, 255, 255, 24);
    auto b = new core::KitButton(QString(), l, sending_ ? core::Action() : core::Action([this] { send(); }));
    b->setToolTip(QStringLiteral("Send remark"));
    b->setAccessibleName(QStringLiteral("Send remark"));
    sendButton_ = b;
    sendSlot_->addWidget(b, 0, Qt::AlignBottom);
    b->show();
}

void OrderModal::send() {
    const QString text = field_->toPlainText().trimmed();
    // Blank text, or a send already in flight, is ignored. This also covers Enter pressed twice
    // quickly.
    if (text.isEmpty() || sending_) return;
    sending_ = true;
    drawSendButton();
    Json body = Json::object();
    body["code"] = core::ss(code_);
    body["remark"] = core::ss(text);
    core::apiClient()
        .post(apiBase_ + QStringLiteral("/order/remark"), body)
        .then(this, [this](const core::ApiResult& r) {
            if (r.ok) {
                field_->clear();
                // On success the field is cleared and the thread is reloaded from the server. On
                // failure the text stays in the field for another try.
                load();
            } else {
                core::showError(this, r);
            }
            // The button comes back in either case.
            sending_ = false;
            drawSendButton();
        });
}

void OrderModal::markCancelled() {
    core::Navigator* nav = core::navigatorOf(this);
    if (!nav) return;
    auto content = new QWidget;
    content->setMaximumWidth(460);
    auto col = new QVBoxLayout(content);
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    auto title = new core::Text(QStringLiteral("Mark as cancelled?"));
    title->setFontSpec(18, QFont::Bold);
    col->addWidget(title);
    const QString before = QStringLiteral("Are you sure you want to mark ");
    const QString sentence = before + code_ +
                             QStringLiteral(" as cancelled? It will count under Cancel instead of the pipeline "
                                            "stages below. This can't be undone from here.");
    // The monospace run starts where the lead-in ends and spans the code, so only the order code
    // is set in mono.
    col->addWidget(new RunText(sentence, int(before.size()), int(code_.size())));
    auto buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The buttons are made before the dialog is pushed, so they share a slot that gets the route
    // afterwards. The QPointer goes null once the route is gone, and a late click then does
    // nothing.
    auto route = std::make_shared<QPointer<core::Route>>();
    buttons->addWidget(core::blueButton(QStringLiteral("No"), QString(), [route] {
        if (*route) (*route)->close(Json(false));
    }, true));
    buttons->addWidget(dangerButton(QStringLiteral("Yes, mark as cancelled"), [route] {
        if (*route) (*route)->close(Json(true));
    }));
    col->addSpacing(6);
    col->addLayout(buttons);
    *route = nav->pushDialog(content);
    (*route)->then(this, [this](const core::RouteResult& result) {
        // Only an explicit Yes (true) posts the cancel. No, or closing the dialog another way,
        // does nothing.
        if (!result || *result != Json(true)) return;
        Json body = Json::object();
        body["code"] = core::ss(code_);
        core::apiClient()
            .post(apiBase_ + QStringLiteral("/order/cancel"), body)
            .then(this, [this](const core::ApiResult& r) {
                // A successful cancel reloads, so the mark control and status reflect the server's
                // new state.
                if (r.ok)
                    load();
                else
                    core::showError(this, r);
            });
    });
}

}  // namespace outbound
