/*
 * Implements the installer and the exit hook as process-wide replaceable globals. installer()
 * returns the installer tests have set, otherwise a function-static SystemInstaller.
 * exitApplication calls the exit function tests have set, otherwise asks Qt's event loop to exit.
 * SystemInstaller starts programs only on Windows; other builds return the unavailable() sentence
 * from every start.
 */
#include "core/update/installer.h"

#include <QCoreApplication>
#include <QProcess>

namespace core {

namespace {

Installer* g_installer = nullptr;
std::function<void(int)> g_exit;

}  // namespace

QString Installer::executablePath() const { return QCoreApplication::applicationFilePath(); }

qint64 Installer::processId() const { return QCoreApplication::applicationPid(); }

QString SystemInstaller::unavailable() const {
#ifdef Q_OS_WIN
    return {};
#else
    return QStringLiteral("Updates install on Windows only.");
#endif
}

std::optional<QString> SystemInstaller::startHidden(const QString& program, const QStringList& arguments) {
#ifdef Q_OS_WIN
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        args->flags |= 0x08000000;  // CREATE_NO_WINDOW: no console flashes up
    });
    // A detached child runs independently of this process, so the application can exit after
    // starting it.
    if (!process.startDetached()) return QStringLiteral("The installer could not be started: %1").arg(program);
    return std::nullopt;
#else
    (void)program, (void)arguments;
    return unavailable();
#endif
}

QString RecordingInstaller::executablePath() const {
    return executable.isEmpty() ? Installer::executablePath() : executable;
}

qint64 RecordingInstaller::processId() const { return pid ? pid : Installer::processId(); }

std::optional<QString> RecordingInstaller::startHidden(const QString& program, const QStringList& arguments) {
    // Every call is recorded, even when failure is set, so tests can check what was attempted.
    started.append({program, arguments});
    return failure;
}

Installer& installer() {
    static SystemInstaller system;
    return g_installer ? *g_installer : system;
}

// The installer is not owned here; it must stay alive while it is set.
void setInstaller(Installer* installer) { g_installer = installer; }

void exitApplication(int code) {
    if (g_exit) {
        g_exit(code);
        return;
    }
    // This ends the event loop with the code rather than stopping the process at once.
    QCoreApplication::exit(code);
}

void setExitFunction(std::function<void(int)> fn) { g_exit = std::move(fn); }

}  // namespace core
