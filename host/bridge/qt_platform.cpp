/*
 * Implements the Qt side of the platform: posted functions are queued onto the receiver's thread,
 * and the main window switches between full screen and a saved placement through a guarded
 * pointer, so each call does nothing once the widget is gone.
 */
#include "host/bridge/qt_platform.h"

#include <QMetaObject>

namespace bridge {

void QtPoster::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(receiver_, std::move(fn), Qt::QueuedConnection);
}

WindowPlacement QtMainWindow::placement() const {
    if (!window_) return {};
    const bool maximized = window_->isMaximized();
    // A maximised window comes back at its normal rectangle when it is un-maximised later.
    const QRect r = maximized ? window_->normalGeometry() : window_->geometry();
    return {r.x(), r.y(), r.width(), r.height(), maximized};
}

void QtMainWindow::coverMonitor() {
    if (window_) window_->showFullScreen();
}

void QtMainWindow::restore(const WindowPlacement& saved) {
    if (!window_) return;
    // The window leaves full screen before the saved rectangle is applied, so the rectangle lands
    // on the normal state; maximising again comes last.
    window_->showNormal();
    window_->setGeometry(saved.x, saved.y, saved.width, saved.height);
    if (saved.maximized) window_->showMaximized();
}

}  // namespace bridge
