#include "core/shell/app.h"

#include <QVBoxLayout>

#include "core/find/find_on_page.h"
#include "core/layers/app_keyboard.h"
#include "core/layers/camera_scan_button.h"
#include "core/nav/navigator.h"
#include "core/nav/route_observer.h"
#include "core/net/api.h"
#include "core/registry/routes.h"
#include "core/session/session.h"
#include "core/shell/app_shell.h"
#include "core/shell/messages.h"
#include "core/shell/path_observer.h"
#include "core/shell/server_down_banner.h"

namespace core {

App::App(QWidget* parent, const QString& initialRoute) : QWidget(parent) {
    setObjectName(QStringLiteral("AppRoot"));
    setWindowTitle(QString::fromLatin1(kTitle));
    setAttribute(Qt::WA_StyledBackground);

    navigator_ = new Navigator(&route);
    setRootNavigator(navigator_);
    // The path observer first, then the one pages subscribe to.
    navigator_->addObserver(&pathObserver());
    navigator_->addObserver(&routeObserver());
    // A 401 outside /api/auth/ ends the login.
    setUnauthorizedHandler([] { toLogin(); });

    // Outermost first: banner, find-in-page, camera scan, keyboard, shell;
    // each passes what lies inside it on.
    QWidget* inner = new AppShell(navigator_);
    inner = new AppKeyboard(inner);
    inner = new CameraScanButton(inner);
    inner = new FindOnPage(inner);
    auto banner = new ServerDownBanner(inner, this);
    auto box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(banner);
    messages_ = new MessageArea(this);

    navigator_->start(initialRoute);
}

App::~App() {
    navigator_->removeObserver(&pathObserver());
    navigator_->removeObserver(&routeObserver());
    setUnauthorizedHandler({});
}

}  // namespace core
