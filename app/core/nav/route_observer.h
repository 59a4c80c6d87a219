#pragma once
// The route observer: views subscribe for their route and hear when a page or
// a dialog covers it (didPushNext) and when the route above is gone and theirs
// is on top again (didPopNext). Page states re-fetch from there when data
// changed while they were covered.
#include <QPointer>
#include <vector>

#include "core/nav/navigator.h"

namespace core {

class RouteObserver;

class RouteAware {
public:
    virtual ~RouteAware();
    // Subscribed (told at once, as the route is already in place).
    virtual void didPush() {}
    // A route was pushed above this one.
    virtual void didPushNext() {}
    // This route was popped.
    virtual void didPop() {}
    // The route above was popped; this one is on top again.
    virtual void didPopNext() {}

private:
    friend class RouteObserver;
    std::vector<RouteObserver*> observers_;
};

class RouteObserver : public NavigatorObserver {
public:
    ~RouteObserver() override;

    // One subscription per aware and route; subscribing again changes nothing.
    void subscribe(RouteAware* aware, Route* route);
    // Ends every subscription of `aware`.
    void unsubscribe(RouteAware* aware);
    bool isSubscribed(RouteAware* aware) const;

    void didPush(Route* route, Route* previous) override;
    void didPop(Route* route, Route* previous) override;

private:
    struct Entry {
        QPointer<Route> route;
        Route* key;
        std::vector<RouteAware*> awares;
    };
    std::vector<RouteAware*> subscribers(Route* route);
    void tell(const std::vector<RouteAware*>& awares, void (RouteAware::*call)());
    void prune();

    std::vector<Entry> entries_;
};

// The application's route observer (routeObserver).
RouteObserver& routeObserver();

}  // namespace core
