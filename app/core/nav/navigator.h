#pragma once
// The navigator: a stack of routes inside the window. Pages fill it (only the
// top page and the dialogs above it are shown; covered pages stay alive but
// hidden); dialogs are overlays in the same stack. Every push by name goes
// through the route factory (the route table in the running application).
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/nav/route.h"

namespace core {

// Told about every change of a navigator's stack, in the order the observers
// were added. `previous` is the route beneath (push, remove) or the route now
// on top (pop); either may be null.
class NavigatorObserver {
public:
    virtual ~NavigatorObserver() = default;
    virtual void didPush(Route* route, Route* previous) { (void)route, (void)previous; }
    virtual void didPop(Route* route, Route* previous) { (void)route, (void)previous; }
    virtual void didRemove(Route* route, Route* previous) { (void)route, (void)previous; }
    virtual void didReplace(Route* newRoute, Route* oldRoute) { (void)newRoute, (void)oldRoute; }
};

using RouteFactory = std::function<std::unique_ptr<Route>(const QString& name)>;

class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(RouteFactory factory, QWidget* parent = nullptr);
    ~Navigator() override;

    void addObserver(NavigatorObserver* observer);
    // Ahead of every observer added so far.
    void prependObserver(NavigatorObserver* observer);
    void removeObserver(NavigatorObserver* observer);

    // Pushes the initial route by name; once, after the observers are in place.
    void start(const QString& initialName = QStringLiteral("/"));

    Route* push(std::unique_ptr<Route> route);
    Route* pushNamed(const QString& name);
    Route* pushPage(QWidget* screen, RouteSettings settings = {});
    Route* pushDialog(QWidget* content, DialogOptions options = {});

    // The top route gives way to the new one; the old one's result is `result`.
    Route* pushReplacement(std::unique_ptr<Route> route, const RouteResult& result = std::nullopt);
    Route* pushReplacementNamed(const QString& name, const RouteResult& result = std::nullopt);
    // `old` (anywhere in the stack) gives way to the route made for `name`.
    Route* replaceNamed(Route* old, const QString& name);
    Route* replace(Route* old, std::unique_ptr<Route> route);

    // Pushes, then removes every route beneath the new one for which `keep` is false.
    Route* pushNamedAndRemoveUntil(const QString& name, const std::function<bool(Route*)>& keep);
    // The new route alone on the stack.
    Route* pushNamedAndRemoveAll(const QString& name);

    // Closes the top route; never the last one. False when nothing was popped.
    bool pop(const RouteResult& result = std::nullopt);
    // Like pop, but the top route's leave guard may refuse.
    bool maybePop(const RouteResult& result = std::nullopt);
    // Pops until `stop` holds for the top route (or only one is left).
    void popUntil(const std::function<bool(Route*)>& stop);
    // Pops every route above the first.
    void popToFirst();
    // Takes `route` out of the stack wherever it is (the top one is popped).
    void removeRoute(Route* route, const RouteResult& result = std::nullopt);

    bool canPop() const { return stack_.size() > 1; }
    const QList<Route*>& routes() const { return stack_; }
    Route* top() const { return stack_.isEmpty() ? nullptr : stack_.last(); }
    RouteFactory factory() const { return factory_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    Route* adopt(std::unique_ptr<Route> route);
    void detach(Route* route, const RouteResult& result);
    void relayout();
    void focusTop();
    void onFocusChanged(QWidget* old, QWidget* now);
    template <class F>
    void notify(F f);

    RouteFactory factory_;
    QList<Route*> stack_;
    std::vector<NavigatorObserver*> observers_;
    bool started_ = false;
};

// The root navigator (navKey): null until the root view built it or after it is gone.
Navigator* navigator();
void setRootNavigator(Navigator* navigator);
// The navigator that holds `w`, else the root one.
Navigator* navigatorOf(const QWidget* w);

}  // namespace core
