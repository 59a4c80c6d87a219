/*
 * Builds the path of app.so in the data directory, loads it with QLibrary and returns its entry
 * function. Each failure returns null and writes a message into why, so why must not be null.
 */
#include "host/module_loader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace host {

QuorvelleAppStart loadAppModule(const QString& dataDir, QString* why) {
    const QString path = QDir(dataDir).filePath(QStringLiteral("app.so"));
    if (!QFileInfo::exists(path)) {
        *why = QStringLiteral("application module not found: %1").arg(path);
        return nullptr;
    }
    // Never unloaded: its widgets live until the process ends.
    auto lib = new QLibrary(path);
    if (!lib->load()) {
        *why = QStringLiteral("application module %1 cannot be loaded: %2").arg(path, lib->errorString());
        return nullptr;
    }
    // A missing entry symbol still leaves the library loaded, since lib is never deleted or
    // unloaded.
    auto fn = reinterpret_cast<QuorvelleAppStart>(lib->resolve(QUORVELLE_APP_ENTRY));
    if (!fn) *why = QStringLiteral("application module %1 has no entry point %2").arg(path, QUORVELLE_APP_ENTRY);
    return fn;
}

}  // namespace host
