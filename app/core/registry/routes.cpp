/*
 * Turns a route name into a Route: the name is split into path and query, an old path is mapped
 * once by aliasOf, and the screen is chosen by session state. The decoded query becomes the
 * route's arguments in every branch, and routeQuery reads them back from any widget inside a
 * route.
 */
#include "core/registry/routes.h"

#include "core/registry/registry.h"
#include "core/session/login_screen.h"
#include "core/session/session.h"
#include "core/session/start_screen.h"

namespace core {

RouteName splitRouteName(const QString& name) {
    QString rest = name;
    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) rest.truncate(hash);
    QString query;
    if (const qsizetype q = rest.indexOf(u'?'); q >= 0) {
        query = rest.mid(q + 1);
        rest.truncate(q);
    }
    // A full address ("https://host/path") names its path.
    if (const qsizetype scheme = rest.indexOf(QStringLiteral("://")); scheme > 0) {
        const qsizetype slash = rest.indexOf(u'/', scheme + 3);
        rest = slash < 0 ? QString() : rest.mid(slash);
    }
    return {rest, query};
}

Query routeArguments(const QString& query) {
    Query out;
    for (auto& [k, v] : parseQuery(query)) {
        // A repeated key keeps the place of its first appearance and the value of its last, so
        // "a=1&b=2&a=3" gives a=3 then b=2.
        auto it = std::find_if(out.begin(), out.end(), [&k](const auto& p) { return p.first == k; });
        if (it != out.end())
            it->second = v;
        else
            out.emplace_back(k, v);
    }
    return out;
}

std::unique_ptr<Route> route(const QString& name) {
    const RouteName parts = splitRouteName(name);
    const QString path = aliasOf(parts.path);
    RouteSettings settings;
    settings.arguments = routeArguments(parts.query);
    QWidget* screen = nullptr;
    if (path == u"/login") {
        // Before any session test: a logged-in user who opens it sees it too.
        screen = new LoginScreen;
        settings.name = path;
    } else if (loggedIn()) {
        const SidebarPage* found = nullptr;
        for (const SidebarPage& p : sidebar()) {
            // Home passes even when visible() is false, so the fallback below is always reachable
            // by its own path too.
            if (p.path() == path && (p.visible() || p.key == u"home")) {
                found = &p;
                break;
            }
        }
        // Anything the session may not open, or no page has, opens Home.
        if (!found) found = &sidebar().front();
        screen = found->builder();
        // The route records the page actually opened, so a refused path records Home's path rather
        // than the one asked for.
        settings.name = found->path();
    } else {
        screen = new StartScreen(path);
        settings.name = path;
    }
    return Route::page(screen, std::move(settings));
}

std::optional<Query> routeQuery(const QWidget* w) {
    const Route* r = Route::of(w);
    if (!r || !r->arguments() || r->arguments()->empty()) return std::nullopt;
    return r->arguments();
}

}  // namespace core
