#pragma once
// Follows the root navigator: `routeStack` (the routes in order, top last)
// and `currentPath` (the name of the topmost named route), which the sidebar
// marks and find-in-page walks. Dialogs and other unnamed routes are in the
// stack but leave the path as it was.
#include <QList>
#include <QPointer>
#include <QString>

#include "core/nav/navigator.h"
#include "core/observable.h"

namespace core {

class PathObserver : public NavigatorObserver {
public:
    void didPush(Route* route, Route* previous) override;
    void didPop(Route* route, Route* previous) override;
    void didRemove(Route* route, Route* previous) override;
    void didReplace(Route* newRoute, Route* oldRoute) override;

private:
    void set(Route* route);
    void settle();
};

PathObserver& pathObserver();
const QList<QPointer<Route>>& routeStack();
Observable<QString>& currentPath();

}  // namespace core
