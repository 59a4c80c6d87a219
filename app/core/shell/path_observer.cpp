#include "core/shell/path_observer.h"

#include <QTimer>

#include "core/nav/route.h"

namespace core {

namespace {
QList<QPointer<Route>> g_stack;
}

PathObserver& pathObserver() {
    static PathObserver observer;
    return observer;
}

const QList<QPointer<Route>>& routeStack() { return g_stack; }

Observable<QString>& currentPath() {
    static Observable<QString> path(QStringLiteral("/"));
    return path;
}

void PathObserver::didPush(Route* route, Route*) {
    g_stack.append(route);
    set(route);
}

void PathObserver::didPop(Route* route, Route* previous) {
    g_stack.removeOne(route);
    set(previous);
}

// Replacements and removals are followed too, so the stack always mirrors the
// navigator and the path names the topmost named route.
void PathObserver::didRemove(Route* route, Route*) {
    g_stack.removeOne(route);
    settle();
}

void PathObserver::didReplace(Route* newRoute, Route* oldRoute) {
    const qsizetype i = g_stack.indexOf(oldRoute);
    if (i >= 0)
        g_stack[i] = newRoute;
    else
        g_stack.append(newRoute);
    settle();
}

void PathObserver::settle() {
    g_stack.removeAll(QPointer<Route>());
    for (qsizetype i = g_stack.size() - 1; i >= 0; --i) {
        if (g_stack[i] && !g_stack[i]->name().isEmpty()) {
            set(g_stack[i]);
            return;
        }
    }
}

void PathObserver::set(Route* route) {
    if (!route || route->name().isEmpty()) return;
    const QString name = route->name();
    // After the current frame: never while the navigator is still changing.
    QTimer::singleShot(0, [name] { currentPath().set(name); });
}

}  // namespace core
