#include "core/shell/app.h"

#include <QVBoxLayout>

#include "core/nav/navigator.h"
#include "core/nav/route_observer.h"
#include "core/net/api.h"
#include "core/registry/routes.h"
#include "core/session/session.h"
#include "core/shell/messages.h"
#include "core/shell/server_down_banner.h"

namespace core {

App::App(QWidget* parent, const QString& initialRoute) : QWidget(parent) {
    setObjectName(QStringLiteral("AppRoot"));
    setWindowTitle(QString::fromLatin1(kTitle));
    setAttribute(Qt::WA_StyledBackground);

    navigator_ = new Navigator(&route);
    setRootNavigator(navigator_);
    // The shell's path observer goes ahead of this one when it exists.
    navigator_->addObserver(&routeObserver());
    // A 401 outside /api/auth/ ends the login.
    setUnauthorizedHandler([] { toLogin(); });

    // Layers of later features slot in between, each passing its child on.
    QWidget* inner = navigator_;
    auto banner = new ServerDownBanner(inner, this);
    auto box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(banner);
    messages_ = new MessageArea(this);

    navigator_->start(initialRoute);
}

App::~App() {
    navigator_->removeObserver(&routeObserver());
    setUnauthorizedHandler({});
}

}  // namespace core
