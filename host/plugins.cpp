/*
 * Backs the engine's file-dialog and URL-launcher interfaces with Qt and registers one static
 * instance of each. The dialogs are Qt's static modal dialogs with no parent. Each reports through
 * its callback before returning, and a cancelled dialog gives nullopt.
 */
#include "host/plugins.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include "engine/engine.h"

namespace host {

namespace {

class QtFileDialogPlugin final : public engine::FileDialogPlugin {
public:
    void saveFile(const std::string& suggestedName, const std::string& title, PathFn done) override {
        const QString path = QFileDialog::getSaveFileName(nullptr, QString::fromStdString(title),
                                                          QString::fromStdString(suggestedName));
        done(path.isEmpty() ? std::nullopt : std::optional<std::string>(path.toStdString()));
    }

    void openFile(const std::vector<engine::FileFilter>& filters, PathFn done) override {
        QStringList parts;
        for (const auto& f : filters) {
            QStringList globs;
            for (const auto& e : f.extensions) globs << QStringLiteral("*.") + QString::fromStdString(e);
            // A filter labelled Images with extensions png and jpg becomes "Images (*.png *.jpg)".
            // Filters are joined with ";;".
            parts << QStringLiteral("%1 (%2)").arg(QString::fromStdString(f.label), globs.join(u' '));
        }
        const QString path = QFileDialog::getOpenFileName(nullptr, {}, {}, parts.join(QStringLiteral(";;")));
        done(path.isEmpty() ? std::nullopt : std::optional<std::string>(path.toStdString()));
    }
};

class QtUrlLauncherPlugin final : public engine::UrlLauncherPlugin {
public:
    bool launch(const std::string& url) override {
        // In strict mode a malformed URL is invalid, and then the result is false.
        return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
    }
};

}  // namespace

void registerPlugins(engine::Engine& engine) {
    // Function-local statics live until the process ends, so the engine can keep the pointers. A
    // second call registers the same objects again.
    static QtFileDialogPlugin files;
    static QtUrlLauncherPlugin launcher;
    engine.registerPlugin(engine::FileDialogPlugin::kName, &files);
    engine.registerPlugin(engine::UrlLauncherPlugin::kName, &launcher);
}

}  // namespace host
