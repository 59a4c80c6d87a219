/*
 * Keeps, for each route, the RouteAware objects subscribed to it, and forwards the navigator's
 * push and pop notices to the subscribers of the affected routes. Links run both ways: an entry
 * lists its awares and each aware lists its observers, so whichever side is destroyed first
 * removes itself from the other. An entry holds a QPointer to its route beside a raw key, so an
 * entry whose route has died stops matching and is pruned on the next subscribe or unsubscribe.
 */
#include "core/nav/route_observer.h"

#include <algorithm>

namespace core {

RouteAware::~RouteAware() {
    // Copy: unsubscribe edits observers_.
    const auto observers = observers_;
    for (RouteObserver* o : observers) o->unsubscribe(this);
}

RouteObserver::~RouteObserver() {
    // The observer going first strips itself from every aware, so their destructors won't call
    // back into it.
    for (Entry& e : entries_)
        for (RouteAware* a : e.awares) std::erase(a->observers_, this);
}

void RouteObserver::subscribe(RouteAware* aware, Route* route) {
    if (!aware || !route) return;
    prune();
    // Matched on the raw key; a dead route's entry was just pruned, so it cannot be found here.
    auto it = std::find_if(entries_.begin(), entries_.end(), [route](const Entry& e) { return e.key == route; });
    if (it == entries_.end()) {
        entries_.push_back({QPointer<Route>(route), route, {}});
        it = entries_.end() - 1;
    }
    // Already subscribed for this route: no duplicate and no second didPush.
    if (std::find(it->awares.begin(), it->awares.end(), aware) != it->awares.end()) return;
    it->awares.push_back(aware);
    if (std::find(aware->observers_.begin(), aware->observers_.end(), this) == aware->observers_.end())
        aware->observers_.push_back(this);
    aware->didPush();
}

void RouteObserver::unsubscribe(RouteAware* aware) {
    for (Entry& e : entries_) std::erase(e.awares, aware);
    std::erase(aware->observers_, this);
    prune();
}

bool RouteObserver::isSubscribed(RouteAware* aware) const {
    for (const Entry& e : entries_)
        if (e.route && std::find(e.awares.begin(), e.awares.end(), aware) != e.awares.end()) return true;
    return false;
}

void RouteObserver::prune() {
    // Drops entries whose route died or whose last aware left.
    std::erase_if(entries_, [](const Entry& e) { return !e.route || e.awares.empty(); });
}

std::vector<RouteAware*> RouteObserver::subscribers(Route* route) {
    for (const Entry& e : entries_)
        if (e.key == route && e.route) return e.awares;
    return {};
}

void RouteObserver::tell(const std::vector<RouteAware*>& awares, void (RouteAware::*call)()) {
    // A callback may unsubscribe others (a page that closes itself); only
    // those still subscribed hear theirs.
    for (RouteAware* a : awares)
        if (isSubscribed(a)) (a->*call)();
}

void RouteObserver::didPush(Route* route, Route* previous) {
    (void)route;
    // Only the covered route's subscribers hear anything; the new route's awares learn of it when
    // they subscribe.
    if (previous) tell(subscribers(previous), &RouteAware::didPushNext);
}

void RouteObserver::didPop(Route* route, Route* previous) {
    // Taken before anything is told, so didPopNext callbacks cannot change who hears didPop; tell
    // still skips any that unsubscribed meanwhile.
    const auto gone = subscribers(route);
    if (previous) tell(subscribers(previous), &RouteAware::didPopNext);
    tell(gone, &RouteAware::didPop);
}

RouteObserver& routeObserver() {
    // A function-local static, built on first use and shared by every caller.
    static RouteObserver o;
    return o;
}

}  // namespace core
