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

struct PickedImage {
    QString path;
    QByteArray bytes;
};

struct ImageRequest {
    int limit = 0;          // most pictures from files (0: no limit)
    int jpegQuality = 85;
    int maxWidth = 2000;
    int maxHeight = 2000;
};

// Photos from files or the camera. The reply comes once: the pictures (empty
// when cancelled) or a failure text.
using ImagesFn = std::function<void(QList<PickedImage> images, QString failure)>;

class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    virtual void pickFromFiles(const ImageRequest& request, ImagesFn done) = 0;
    virtual void pickFromCamera(const ImageRequest& request, ImagesFn done) = 0;
};

// The engine the host handed over (null in tests that run without a host).
void setEngine(engine::Engine* engine);
engine::Engine* hostEngine();

// The host's plug-ins when it registered them, else Qt's own dialogs and launcher.
FileDialogs& fileDialogs();
UrlLauncher& urlLauncher();
// Files through the system's dialog, scaled down and re-encoded to the request;
// the desktop build has no camera, so the camera always fails.
ImagePicker& imagePicker();
void setImagePicker(ImagePicker* picker);
inline constexpr const char* kNoCamera = "No camera is available on this computer.";
// Tests put their own in place; null restores the default.
void setFileDialogs(FileDialogs* dialogs);
void setUrlLauncher(UrlLauncher* launcher);

// The preferences store.
QSettings& preferences();

}  // namespace core::platform
