#include "core/shell/app.h"

#include <QVBoxLayout>

#include "core/shell/messages.h"
#include "core/shell/server_down_banner.h"

namespace core {

App::App(QWidget* navigator, QWidget* parent) : QWidget(parent), navigator_(navigator) {
    setObjectName(QStringLiteral("AppRoot"));
    setWindowTitle(QString::fromLatin1(kTitle));
    setAttribute(Qt::WA_StyledBackground);
    // Layers of later features slot in between, each passing its child on.
    QWidget* inner = navigator;
    auto banner = new ServerDownBanner(inner, this);
    auto box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(banner);
    messages_ = new MessageArea(this);
}

}  // namespace core
