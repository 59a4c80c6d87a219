/*
 * Builds the widget side of each navigator entry: a Route owns a RouteView that either holds a
 * page's screen edge to edge or, for a dialog, paints a scrim and places the content in a panel,
 * optionally a white card. The view turns a scrim click or a bare Escape into a call to the
 * navigator's maybePop. It does so only while the dialog is dismissible and on top. close chooses
 * between popping and removing the route. finish hands the result at most once to each waiter
 * whose context still lives. Route::of walks widget parents to find the route that holds any
 * widget.
 */
#include "core/nav/route.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/nav/navigator.h"
#include "core/shell/theme.h"

namespace core {

RouteView::RouteView(Route* route, QWidget* parent) : QWidget(parent), route_(route) {
    setObjectName(route->isDialog() ? QStringLiteral("DialogRoute") : QStringLiteral("PageRoute"));
    // Takes focus when nothing inside does, so Escape reaches a dialog.
    setFocusPolicy(Qt::ClickFocus);
}

// Pages leave presses to QWidget's default handling; on a dialog's view, any press outside the
// panel counts as a tap on the scrim.
void RouteView::mousePressEvent(QMouseEvent* e) {
    if (!route_->isDialog()) {
        QWidget::mousePressEvent(e);
        return;
    }
    e->accept();  // the scrim swallows every click so nothing beneath reacts
    // The panel is a direct child of the view, so its geometry and the press position share the
    // same coordinates.
    if (panel_ && panel_->geometry().contains(e->position().toPoint())) return;
    // isCurrent keeps a covered dialog from popping whatever route now sits on top of it.
    if (route_->dialogOptions().dismissible && route_->isCurrent()) route_->navigator()->maybePop();
}

void RouteView::keyPressEvent(QKeyEvent* e) {
    // Only an unmodified Escape on a dialog is handled here; Shift+Escape, or any key on a page,
    // goes to the default handler.
    if (route_->isDialog() && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Accepted even when the dialog is not dismissible, so Escape never travels on to a parent
        // widget.
        e->accept();
        if (route_->dialogOptions().dismissible && route_->isCurrent()) route_->navigator()->maybePop();
        return;
    }
    QWidget::keyPressEvent(e);
}

void RouteView::paintEvent(QPaintEvent* e) {
    if (!route_->isDialog()) {
        QWidget::paintEvent(e);
        return;
    }
    QPainter p(this);
    // Only the scrim colour is painted over the whole view; the panel paints itself on top, and
    // the default alpha of 0x8A out of 255 lets what lies beneath show through.
    p.fillRect(rect(), route_->dialogOptions().barrier);
}

Route::Route(Kind kind, QWidget* content, RouteSettings settings, DialogOptions options)
    : kind_(kind), settings_(std::move(settings)), options_(options), content_(content) {
    // The view gets no parent here; the route deletes it in its destructor.
    view_ = new RouteView(this);
    auto box = new QVBoxLayout(view_);
    box->setSpacing(0);
    if (kind == Kind::Page) {
        box->setContentsMargins(0, 0, 0, 0);
        if (content) box->addWidget(content);
        return;
    }
    // With the defaults, the panel keeps at least 40 px of scrim to its left and right and 24 px
    // above and below.
    box->setContentsMargins(options.insetH, options.insetV, options.insetH, options.insetV);
    QWidget* panel;
    if (options.card) {
        auto card = new QFrame(view_);
        card->setObjectName(QStringLiteral("DialogCard"));
        card->setStyleSheet(QStringLiteral("QFrame#DialogCard { background: %1; border-radius: 8px; }")
                                .arg(theme::hex(theme::kWhite)));
        panel = card;
    } else {
        panel = new QWidget(view_);
        panel->setObjectName(QStringLiteral("DialogPanel"));
    }
    // Clicks inside the card are the content's, never a tap on the scrim.
    panel->setAttribute(Qt::WA_NoMousePropagation);
    auto inner = new QVBoxLayout(panel);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    if (content) inner->addWidget(content);
    // A stretch of 0 with an alignment keeps the panel at its size hint instead of filling the
    // view, so AlignCenter centres it.
    box->addWidget(panel, 0, options.alignment);
    // mousePressEvent uses this to tell clicks in the card from taps on the scrim.
    view_->panel_ = panel;
}

std::unique_ptr<Route> Route::page(QWidget* screen, RouteSettings settings) {
    return std::unique_ptr<Route>(new Route(Kind::Page, screen, std::move(settings), {}));
}

std::unique_ptr<Route> Route::dialog(QWidget* content, DialogOptions options, RouteSettings settings) {
    return std::unique_ptr<Route>(new Route(Kind::Dialog, content, std::move(settings), options));
}

// The content sits in the view's layout and so is a child of the view, which means it goes with
// it; if the view was destroyed elsewhere, the QPointer is null and the delete does nothing.
Route::~Route() { delete view_.data(); }

Navigator* Route::navigator() const { return navigator_.data(); }

bool Route::isActive() const { return navigator_ && navigator_->routes().contains(const_cast<Route*>(this)); }

bool Route::isCurrent() const { return navigator_ && navigator_->top() == this; }

Route* Route::then(QObject* context, std::function<void(const RouteResult&)> fn) {
    // Once finish has run, fn is dropped without being called; returning this lets calls chain.
    if (!finished_) waiters_.emplace_back(QPointer<QObject>(context), std::move(fn));
    return this;
}

void Route::finish(const RouteResult& result) {
    if (finished_) return;
    // Set before any callback runs, so a finish reached again from inside one returns at once.
    finished_ = true;
    // Moved out first, so a callback that calls then sees finished_ set and an empty list.
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto& [ctx, fn] : waiters)
        if (ctx && fn) fn(result);
}

void Route::close(const RouteResult& result) {
    // Does nothing for a route that was never pushed or has already left its stack.
    if (!isActive()) return;
    if (isCurrent())
        navigator_->pop(result);
    else
        navigator_->removeRoute(this, result);
}

Route* Route::of(const QWidget* w) {
    // Starts at w itself; the first RouteView met is the nearest one, which makes it the innermost
    // route.
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (auto v = qobject_cast<const RouteView*>(p)) return v->route();
    return nullptr;
}

bool isMounted(const QWidget* w) {
    if (!w) return false;
    Route* r = Route::of(w);
    // Null is never mounted; a widget outside every route counts as mounted.
    return r ? r->isActive() : true;
}

}  // namespace core
