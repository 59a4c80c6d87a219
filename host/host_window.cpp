#include "host/host_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>

#include "host/bridge/bridge_host.h"
#include "host/module_loader.h"
#include "host/platform/window_theme.h"
#include "host/plugins.h"
#include "host/update_channel.h"

namespace host {

HostWindow::HostWindow(EngineProject project) : project_(std::move(project)) {
    engine_.startArguments = project_.arguments;
}

HostWindow::~HostWindow() {
    handleDestroy();
    // The module's widgets go while the engine they may still call exists;
    // QWidget's own destructor would delete them only after engine_.
    delete content_;
}

bool HostWindow::create(const QString& title, const WindowRect& frame, QString* why) {
    setWindowTitle(title);
    move(frame.x, frame.y);  // the frame's corner, as a native window's origin is
    resize(frame.width, frame.height);
    // winId() makes the native window, still hidden.
    platform::applyTheme(static_cast<std::uintptr_t>(winId()));
    return handleCreate(why);
}

bool HostWindow::handleCreate(QString* why) {
    const QString modulePath = QDir(project_.dataDir).filePath(QStringLiteral("app.so"));
    const QuorvelleAppStart start = loadAppModule(project_.dataDir, why);
    if (!start) return false;
    started_ = true;

    // The module's code runs inside its entry point, not on a later loop turn,
    // so what it may reach is in place before the call.
    registerPlugins(engine_);
    // The recorder libraries sit beside the program, next to its data folder.
    const QString programDir = QDir::cleanPath(QDir(project_.dataDir).absoluteFilePath(QStringLiteral("..")));
    if (!bridge::initBridge(engine_, programDir, why)) return false;
    bridge::setMainWindow(this);
    engine_.channels().channel(kUpdateChannel).setHandler(answerUpdateCall);

    QWidget* view = start(&engine_);
    if (!view) {
        *why = QStringLiteral("application module %1 did not create its view").arg(modulePath);
        return false;
    }
    setContent(view);

    // Visible only once the application has drawn its first frame.
    engine_.addNextFrameCallback([this] { showNormal(); });
    QTimer::singleShot(0, this, &HostWindow::drawFirstFrame);
    return true;
}

void HostWindow::setContent(QWidget* view) {
    content_ = view;
    auto box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(view);
    view->setFocus();
}

void HostWindow::drawFirstFrame() {
    // Lays out and paints the whole window off screen while it is still hidden.
    (void)grab();
    engine_.frameDrawn();
}

void HostWindow::handleDestroy() {
    if (!started_) return;
    started_ = false;
    bridge::shutdownBridge();  // stops every stream; waits at most 5 seconds for its workers
    engine_.channels().channel(kUpdateChannel).setHandler(nullptr);
}

void HostWindow::closeEvent(QCloseEvent* e) {
    e->accept();
    handleDestroy();
    if (quitOnClose_) QCoreApplication::quit();
}

bool HostWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (platform::isThemeChangeMessage(eventType.constData(), message))
        platform::applyTheme(static_cast<std::uintptr_t>(winId()));
    return QWidget::nativeEvent(eventType, message, result);
}

}  // namespace host
