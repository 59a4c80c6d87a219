#pragma once
// The main window: created hidden, filled by the application's root view,
// shown once that view has drawn its first frame.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "engine/engine.h"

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

    // False, with `why`, when the module or its root view can't be made.
    bool create(const QString& title, QString* why);
    engine::Engine& engine() { return engine_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void handleDestroy();

    EngineProject project_;
    engine::Engine engine_;
    QWidget* content_ = nullptr;
    bool destroyed_ = false;
};

}  // namespace host
