#pragma once
// The page a logged-in user lands on ("/"): the summaries the server enabled
// for them (zones, the outbound and the return month charts), each under a
// heading with "View full page" and month buttons. It also starts the
// once-a-run update check.
#include <QWidget>
#include <functional>

#include "core/json/json.h"

#include "core/nav/route_observer.h"

namespace core {

class Loader;
class LoaderBody;

class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(QWidget* parent = nullptr);
    ~HomeScreen() override;
    Loader& loader() { return *loader_; }

private:
    QList<QWidget*> sections();
    QWidget* heading(const QString& title, const QString& route, const Json* nav);

    Loader* loader_;
    LoaderBody* body_;
};

// What the home page starts after its first fetch: the once-a-run update check
// (tests put their own in place).
void setHomeStartHook(std::function<void()> hook);

}  // namespace core
