/*
 * Wraps the window in a layer that floats a strip across its top while `serverDown` is true. The
 * strip is a child outside the layout, so it covers the top of the content instead of pushing it
 * down.
 */
#include "core/shell/server_down_banner.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include "core/net/api.h"
#include "core/shell/theme.h"
#include "core/ui/spinner.h"

namespace core {

ServerDownBanner::ServerDownBanner(QWidget* child, QWidget* parent) : Layer(child, parent), strip_(new QFrame(this)) {
    strip_->setObjectName(QStringLiteral("ServerDownStrip"));
    strip_->setStyleSheet(QStringLiteral("QFrame#ServerDownStrip { background: %1; }").arg(theme::hex(theme::kBannerBack)));
    auto row = new QHBoxLayout(strip_);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    row->addWidget(new Spinner(14, 2, theme::kBannerSpinner, strip_));
    auto label = new QLabel(QString::fromUtf8(kText), strip_);
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::font(13));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(theme::hex(theme::kBannerText)));
    row->addWidget(label, 1);
    // Shows or hides the strip on every change of the server state.
    serverDown().listen(this, [this] { follow(); });
    follow();
}

void ServerDownBanner::follow() {
    strip_->setVisible(serverDown().value());
    if (strip_->isVisible()) {
        // Each time it appears the strip is fitted to the width and raised above the child.
        strip_->setGeometry(0, 0, width(), strip_->sizeHint().height());
        strip_->raise();
    }
}

void ServerDownBanner::resizeEvent(QResizeEvent* e) {
    Layer::resizeEvent(e);
    // Fitted on every resize, even while hidden, so it is the right size when it shows.
    strip_->setGeometry(0, 0, width(), strip_->sizeHint().height());
}

}  // namespace core
