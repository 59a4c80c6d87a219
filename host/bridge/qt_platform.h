#pragma once
// The bridge's platform pieces on Qt: results posted to the UI thread, and the
// main window's full screen.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "host/bridge/platform.h"

namespace bridge {

// Posts onto the thread of `receiver` (the UI thread); the receiver must outlive every post.
class QtPoster : public PlatformPoster {
public:
    explicit QtPoster(QObject* receiver) : receiver_(receiver) {}
    void post(std::function<void()> fn) override;

private:
    QObject* receiver_;
};

class QtMainWindow : public MainWindow {
public:
    explicit QtMainWindow(QWidget* window) : window_(window) {}
    WindowPlacement placement() const override;
    void coverMonitor() override;
    void restore(const WindowPlacement& saved) override;

private:
    QPointer<QWidget> window_;
};

}  // namespace bridge
