/*
 * Keeps a stack of Route objects whose views fill this widget. Every change goes through push,
 * replace or detach, which run in this order: update the stack, relayout, move focus, notify
 * observers, then finish the leaving route and delete it. The navigator holds raw route pointers
 * after adopt and is responsible for deleting them. relayout shows everything from the topmost
 * opaque route up. Focus handling restores a covered route's focus widget when that route is
 * uncovered and keeps Tab inside a dialog on top.
 */
#include "core/nav/navigator.h"

#include <QApplication>
#include <QPointer>
#include <algorithm>

namespace core {

namespace {
// A guarded pointer: it becomes null by itself when the root navigator is destroyed.
QPointer<Navigator> g_root;

bool inside(const QWidget* ancestor, const QWidget* w) {
    // A widget counts as inside itself; a null argument is never inside anything.
    return ancestor && w && (ancestor == w || ancestor->isAncestorOf(w));
}
}  // namespace

Navigator* navigator() { return g_root.data(); }
void setRootNavigator(Navigator* navigator) { g_root = navigator; }

Navigator* navigatorOf(const QWidget* w) {
    // Falls back to the root navigator when `w` lies in no route or its route has no navigator.
    if (Route* r = Route::of(w); r && r->navigator()) return r->navigator();
    return navigator();
}

Navigator::Navigator(RouteFactory factory, QWidget* parent) : QWidget(parent), factory_(std::move(factory)) {
    setObjectName(QStringLiteral("Navigator"));
    connect(qApp, &QApplication::focusChanged, this, &Navigator::onFocusChanged);
}

Navigator::~Navigator() {
    const auto routes = stack_;
    // The stack is emptied before any route is deleted, so code that runs during deletion sees no
    // routes.
    stack_.clear();
    for (Route* r : routes) delete r;
}

void Navigator::addObserver(NavigatorObserver* observer) { observers_.push_back(observer); }

void Navigator::prependObserver(NavigatorObserver* observer) { observers_.insert(observers_.begin(), observer); }

void Navigator::removeObserver(NavigatorObserver* observer) { std::erase(observers_, observer); }

template <class F>
void Navigator::notify(F f) {
    const auto observers = observers_;  // an observer may remove itself
    for (NavigatorObserver* o : observers) f(o);
}

void Navigator::start(const QString& initialName) {
    // started_ is also set by push, so start does nothing after any earlier push.
    if (started_) return;
    started_ = true;
    pushNamed(initialName);
}

Route* Navigator::adopt(std::unique_ptr<Route> route) {
    // From here the navigator owns the raw pointer; it is freed through deleteLater in detach or
    // replace, or in the destructor.
    Route* r = route.release();
    r->navigator_ = this;
    RouteView* v = r->view();
    v->setParent(this);
    v->setGeometry(rect());
    return r;
}

Route* Navigator::push(std::unique_ptr<Route> route) {
    // A null route, such as one a factory did not make, changes nothing.
    if (!route) return nullptr;
    started_ = true;
    Route* previous = top();
    // Stored so that focusTop can return focus to this widget once the route is uncovered.
    if (previous) previous->focus_ = QApplication::focusWidget();
    Route* r = adopt(std::move(route));
    stack_.append(r);
    relayout();
    focusTop();
    // Observers run after layout and focus, so they see the final state of the stack.
    notify([&](NavigatorObserver* o) { o->didPush(r, previous); });
    return r;
}

Route* Navigator::pushNamed(const QString& name) {
    // An empty name falls back to the route named "/".
    return push(factory_(name.isEmpty() ? QStringLiteral("/") : name));
}

Route* Navigator::pushPage(QWidget* screen, RouteSettings settings) {
    return push(Route::page(screen, std::move(settings)));
}

Route* Navigator::pushDialog(QWidget* content, DialogOptions options) {
    return push(Route::dialog(content, options));
}

Route* Navigator::replace(Route* old, std::unique_ptr<Route> route) {
    const qsizetype i = stack_.indexOf(old);
    // When `old` is not in the stack, the unique_ptr parameter still deletes the new route on
    // return.
    if (i < 0 || !route) return nullptr;
    const bool wasTop = old == top();
    Route* r = adopt(std::move(route));
    // The new route takes the same index, so routes above it stay where they are.
    stack_[i] = r;
    old->view()->hide();
    relayout();
    if (wasTop) focusTop();
    notify([&](NavigatorObserver* o) { o->didReplace(r, old); });
    old->finish(std::nullopt);
    old->deleteLater();
    return r;
}

Route* Navigator::replaceNamed(Route* old, const QString& name) {
    return replace(old, factory_(name.isEmpty() ? QStringLiteral("/") : name));
}

Route* Navigator::pushReplacement(std::unique_ptr<Route> route, const RouteResult& result) {
    Route* old = top();
    if (!old) return push(std::move(route));
    // Hands the result to the old route first; replace then swaps it out.
    old->finish(result);
    return replace(old, std::move(route));
}

Route* Navigator::pushReplacementNamed(const QString& name, const RouteResult& result) {
    return pushReplacement(factory_(name.isEmpty() ? QStringLiteral("/") : name), result);
}

Route* Navigator::pushNamedAndRemoveUntil(const QString& name, const std::function<bool(Route*)>& keep) {
    Route* r = pushNamed(name);
    if (!r) return nullptr;
    // From just beneath the new route downwards, until a route is kept.
    for (qsizetype i = stack_.size() - 2; i >= 0; --i) {
        Route* below = stack_[i];
        if (keep && keep(below)) break;
        detach(below, std::nullopt);
    }
    return r;
}

Route* Navigator::pushNamedAndRemoveAll(const QString& name) {
    return pushNamedAndRemoveUntil(name, [](Route*) { return false; });
}

bool Navigator::pop(const RouteResult& result) {
    if (!canPop()) return false;
    detach(top(), result);
    return true;
}

bool Navigator::maybePop(const RouteResult& result) {
    Route* t = top();
    // The top route's mayLeave can refuse the pop.
    if (!t || !canPop() || !t->mayLeave()) return false;
    return pop(result);
}

void Navigator::popUntil(const std::function<bool(Route*)>& stop) {
    while (canPop() && !(stop && stop(top()))) pop();
}

void Navigator::popToFirst() {
    while (canPop()) pop();
}

void Navigator::removeRoute(Route* route, const RouteResult& result) {
    if (!stack_.contains(route)) return;
    // The only route left on the stack cannot be removed.
    if (route == top() && !canPop()) return;
    detach(route, result);
}

void Navigator::detach(Route* route, const RouteResult& result) {
    const qsizetype i = stack_.indexOf(route);
    if (i < 0) return;
    // Which kind of removal this is decides which notification observers get: didPop for the top
    // route, didRemove for any other.
    const bool wasTop = i == stack_.size() - 1;
    stack_.removeAt(i);
    route->view()->hide();
    relayout();
    if (wasTop) {
        Route* now = top();
        focusTop();
        notify([&](NavigatorObserver* o) { o->didPop(route, now); });
    } else {
        Route* below = i > 0 ? stack_[i - 1] : nullptr;
        notify([&](NavigatorObserver* o) { o->didRemove(route, below); });
    }
    // The result is delivered after observers have seen the change.
    route->finish(result);
    // Later: the route may be closing from inside its own button's handler.
    route->deleteLater();
}

void Navigator::relayout() {
    // Everything below the topmost opaque route is hidden. For example, [page, page, dialog] with
    // a dialog that is not opaque shows the last two; with no opaque route, every route is shown.
    qsizetype firstShown = 0;
    for (qsizetype i = stack_.size() - 1; i >= 0; --i) {
        if (stack_[i]->opaque()) {
            firstShown = i;
            break;
        }
    }
    for (qsizetype i = 0; i < stack_.size(); ++i) {
        RouteView* v = stack_[i]->view();
        v->setGeometry(rect());
        if (i < firstShown) {
            v->hide();
        } else {
            v->show();
            // Raising in stack order puts each later route above the earlier ones.
            v->raise();
        }
    }
}

void Navigator::focusTop() {
    Route* t = top();
    if (!t || !t->view()) return;
    QWidget* f = QApplication::focusWidget();
    // If focus is already inside the top route, it is left where it is.
    if (inside(t->view(), f)) return;
    // Back on a route that was covered: where its focus was; a new route: its
    // own choice, else the route itself.
    QWidget* want = t->focus_;
    if (!inside(t->view(), want)) want = t->view()->focusWidget();
    // Falls back to the route's view when the chosen widget is hidden or outside it.
    if (!inside(t->view(), want) || !want->isVisible()) want = t->view();
    want->setFocus(Qt::OtherFocusReason);
}

void Navigator::onFocusChanged(QWidget* /*old*/, QWidget* now) {
    // While a dialog is on top, focus stays inside it: Tab must not wander
    // into the page beneath.
    Route* t = top();
    if (!t || !t->isDialog() || !now || !inside(this, now) || inside(t->view(), now)) return;
    // Focus is pulled back only from routes beneath the dialog; widgets of the navigator outside
    // every route keep it.
    for (Route* r : stack_)
        if (r != t && inside(r->view(), now)) {
            t->view()->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void Navigator::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Hidden views are resized too, so a route that is uncovered later already has the right size.
    for (Route* r : stack_) r->view()->setGeometry(rect());
}

}  // namespace core
