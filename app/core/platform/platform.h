#pragma once
// The application's door to the system: file dialogs, the URL launcher and the
// preferences store. Pages use these, never QFileDialog, QDesktopServices or
// QSettings directly, so tests can answer a dialog or record a launch.
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace engine { class Engine; }

namespace core::platform {

struct FileFilter {
    QString label;           // "PDF"
    QStringList extensions;  // {"pdf"}
};

using PathFn = std::function<void(std::optional<QString> path)>;

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual void saveFile(const QString& suggestedName, const QString& title, PathFn done) = 0;
    virtual void openFile(const QList<FileFilter>& filters, PathFn done) = 0;
};

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool launch(const QUrl& url) = 0;
};

// The engine the host handed over (null in tests that run without a host).
void setEngine(engine::Engine* engine);
engine::Engine* hostEngine();

// The host's plug-ins when it registered them, else Qt's own dialogs and launcher.
FileDialogs& fileDialogs();
UrlLauncher& urlLauncher();
// Tests put their own in place; null restores the default.
void setFileDialogs(FileDialogs* dialogs);
void setUrlLauncher(UrlLauncher* launcher);

// The preferences store.
QSettings& preferences();

}  // namespace core::platform
