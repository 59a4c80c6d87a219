#include "host/host_window.h"

#include <QCloseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "host/module_loader.h"
#include "host/plugins.h"
#include "host/update_channel.h"
#include "host/window_geometry.h"

namespace host {

HostWindow::HostWindow(EngineProject project) : project_(std::move(project)) {
    engine_.startArguments = project_.arguments;
}

HostWindow::~HostWindow() { handleDestroy(); }

bool HostWindow::create(const QString& title, QString* why) {
    setWindowTitle(title);
    // Qt's geometry is in 96-DPI units already; the platform scales it per monitor.
    setGeometry(kMainWindow.x, kMainWindow.y, kMainWindow.width, kMainWindow.height);

    const QuorvelleAppStart start = loadAppModule(project_.dataDir, why);
    if (!start) return false;

    registerPlugins(engine_);
    engine_.channels().channel(kUpdateChannel).setHandler(answerUpdateCall);

    content_ = start(&engine_);
    if (!content_) {
        *why = QStringLiteral("the application module could not create its view");
        return false;
    }
    auto box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(content_);

    // Visible only once the application has drawn its first frame.
    engine_.addNextFrameCallback([this] { showNormal(); });
    QTimer::singleShot(0, this, [this] {
        setAttribute(Qt::WA_DontShowOnScreen, false);
        content_->resize(size());
        (void)content_->grab();  // draws the whole view tree once, off screen
        engine_.frameDrawn();
    });
    return true;
}

void HostWindow::handleDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    engine_.channels().channel(kUpdateChannel).setHandler(nullptr);
}

void HostWindow::closeEvent(QCloseEvent* e) {
    handleDestroy();
    e->accept();
}

}  // namespace host
