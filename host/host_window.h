#pragma once
// The main window: created hidden, filled by the application's root view,
// shown once that view has drawn its first frame.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "host/window_geometry.h"

namespace host {

// The engine project: the "data" folder and the start arguments for the module.
struct EngineProject {
    QString dataDir;
    std::vector<std::string> arguments;  // UTF-8, program name dropped
};

class HostWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HostWindow(EngineProject project);
    ~HostWindow() override;

    // Makes the window, hidden, at `frame` (96-DPI units: Qt scales them for
    // the monitor) and starts the module in it. False, with `why`, when the
    // module or its root view can't be made.
    bool create(const QString& title, const WindowRect& frame, QString* why);
    engine::Engine& engine() { return engine_; }

    // Closing the window then ends the event loop, even with other top-level
    // windows (a file dialog) still open.
    void setQuitOnClose(bool quit) { quitOnClose_ = quit; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    bool handleCreate(QString* why);
    void handleDestroy();
    void setContent(QWidget* view);
    void drawFirstFrame();

    EngineProject project_;
    engine::Engine engine_;
    QPointer<QWidget> content_;
    bool started_ = false;  // the module runs; handleDestroy has work to do
    bool quitOnClose_ = false;
};

}  // namespace host
