/*
 * Holds the process-wide engine pointer and the swappable dialog, launcher and image-picker
 * objects. Each is reached through an accessor that returns the installed object or a built-in
 * default. The defaults for file dialogs and URL launching first ask the host engine for its
 * plug-in. They fall back to Qt's dialogs and QDesktopServices when there is no engine or no such
 * plug-in. The image picker uses Qt's file dialog and shrinks large pictures before handing back
 * their bytes.
 */
#include "core/platform/platform.h"

#include <QDesktopServices>
#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include "engine/engine.h"

namespace core::platform {

namespace {

// None of these pointers is owned here; null means the accessor hands out its default.
engine::Engine* g_engine = nullptr;
FileDialogs* g_dialogs = nullptr;
UrlLauncher* g_launcher = nullptr;
ImagePicker* g_picker = nullptr;

// Pictures larger than the request are scaled down and written again as JPEG
// (PNG stays PNG); smaller ones keep their bytes.
QByteArray fitImage(const QString& path, const ImageRequest& r) {
    QFile f(path);
    // A file that cannot be opened gives empty bytes.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray original = f.readAll();
    QBuffer buf;
    buf.setData(original);
    QImageReader reader(&buf);
    const QSize size = reader.size();
    // An unreadable header (invalid size), or a picture within both limits, returns the file's own
    // bytes untouched.
    if (!size.isValid() || (size.width() <= r.maxWidth && size.height() <= r.maxHeight)) return original;
    // Scaling keeps the aspect ratio inside the box: 4000x3000 against 2000x2000 becomes
    // 2000x1500.
    reader.setScaledSize(size.scaled(r.maxWidth, r.maxHeight, Qt::KeepAspectRatio));
    const QImage img = reader.read();
    if (img.isNull()) return original;
    QByteArray out;
    QBuffer outBuf(&out);
    outBuf.open(QIODevice::WriteOnly);
    // Only the .png extension keeps PNG. Every other oversized input, webp or bmp included, comes
    // back as JPEG at the requested quality, while PickedImage.path still names the original file.
    const bool png = path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
    QImageWriter writer(&outBuf, png ? "png" : "jpeg");
    if (!png) writer.setQuality(r.jpegQuality);
    // If encoding fails, the unchanged bytes are returned instead.
    return writer.write(img) ? out : original;
}

class DesktopImagePicker final : public ImagePicker {
public:
    void pickFromFiles(const ImageRequest& request, ImagesFn done) override {
        // Blocks until the dialog closes; a cancel gives an empty list and an empty failure text.
        QStringList paths = QFileDialog::getOpenFileNames(
            nullptr, {}, {}, QStringLiteral("Images (*.jpg *.jpeg *.png *.heic *.webp *.bmp)"));
        // Selections beyond the limit are dropped from the end: five files with limit 3 keep the
        // first three.
        if (request.limit > 0 && paths.size() > request.limit) paths = paths.mid(0, request.limit);
        QList<PickedImage> images;
        for (const QString& p : paths) images.append({p, fitImage(p, request)});
        done(images, {});
    }
    void pickFromCamera(const ImageRequest&, ImagesFn done) override {
        done({}, QString::fromLatin1(kNoCamera));
    }
};

class PluginFileDialogs final : public FileDialogs {
public:
    void saveFile(const QString& suggestedName, const QString& title, PathFn done) override {
        if (auto p = g_engine ? g_engine->plugin<engine::FileDialogPlugin>() : nullptr) {
            // The plug-in works in std::string; its optional path is turned back into QString, and
            // nullopt still means cancelled.
            p->saveFile(suggestedName.toStdString(), title.toStdString(), [done](std::optional<std::string> path) {
                done(path ? std::optional<QString>(QString::fromStdString(*path)) : std::nullopt);
            });
            return;
        }
        const QString path = QFileDialog::getSaveFileName(nullptr, title, suggestedName);
        // Qt's dialog signals a cancel with an empty path, which is mapped to nullopt so callers
        // see one form.
        done(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
    }

    void openFile(const QList<FileFilter>& filters, PathFn done) override {
        if (auto p = g_engine ? g_engine->plugin<engine::FileDialogPlugin>() : nullptr) {
            std::vector<engine::FileFilter> fs;
            for (const FileFilter& f : filters) {
                engine::FileFilter ef{f.label.toStdString(), {}};
                for (const QString& e : f.extensions) ef.extensions.push_back(e.toStdString());
                fs.push_back(std::move(ef));
            }
            p->openFile(fs, [done](std::optional<std::string> path) {
                done(path ? std::optional<QString>(QString::fromStdString(*path)) : std::nullopt);
            });
            return;
        }
        QStringList parts;
        for (const FileFilter& f : filters) {
            QStringList globs;
            // Builds Qt's filter syntax: {PDF, [pdf]} and {Images, [png, jpg]} give "PDF
            // (*.pdf);;Images (*.png *.jpg)".
            for (const QString& e : f.extensions) globs << QStringLiteral("*.") + e;
            parts << QStringLiteral("%1 (%2)").arg(f.label, globs.join(u' '));
        }
        const QString path = QFileDialog::getOpenFileName(nullptr, {}, {}, parts.join(QStringLiteral(";;")));
        done(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
    }
};

class PluginUrlLauncher final : public UrlLauncher {
public:
    bool launch(const QUrl& url) override {
        if (auto p = g_engine ? g_engine->plugin<engine::UrlLauncherPlugin>() : nullptr)
            return p->launch(url.toString(QUrl::FullyEncoded).toStdString());
        return QDesktopServices::openUrl(url);
    }
};

}  // namespace

void setEngine(engine::Engine* engine) { g_engine = engine; }
engine::Engine* hostEngine() { return g_engine; }

FileDialogs& fileDialogs() {
    // The default object is built on the first call and kept for the program's life.
    static PluginFileDialogs fallback;
    return g_dialogs ? *g_dialogs : fallback;
}

UrlLauncher& urlLauncher() {
    static PluginUrlLauncher fallback;
    return g_launcher ? *g_launcher : fallback;
}

void setFileDialogs(FileDialogs* dialogs) { g_dialogs = dialogs; }

ImagePicker& imagePicker() {
    static DesktopImagePicker fallback;
    return g_picker ? *g_picker : fallback;
}

void setImagePicker(ImagePicker* picker) { g_picker = picker; }
void setUrlLauncher(UrlLauncher* launcher) { g_launcher = launcher; }

QSettings& preferences() {
    // A default-constructed QSettings takes its location from the application's organisation and
    // name, so those must be set before the first call.
    static QSettings settings;
    return settings;
}

}  // namespace core::platform
