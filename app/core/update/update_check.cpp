/*
 * Runs the once-a-run update check and, when the user accepts, the Windows install.
 * UpdateCheck::run asks the host engine over the update channel for its build number and moves
 * back to the UI thread. askServer then fetches the manifest, and showOffer pushes an
 * UpdateDialog; the returned Task completes at every dead end or when that dialog is destroyed.
 * The remaining helpers fix where the archive lives and how its SHA-256 is compared.
 * installWindows, called from the dialog, tests that the program folder is writable, writes the
 * script beside the archive, checks the digest once more, starts PowerShell hidden and exits the
 * application.
 */
#include "core/update/update_check.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/platform/platform.h"
#include "core/update/installer.h"
#include "core/update/script.h"
#include "core/update/update_dialog.h"
#include "engine/engine.h"

namespace core {

namespace {

// Without a mounted navigator the task completes at once, so the check never waits on a dialog
// that cannot be shown.
void showOffer(const Json& manifest, const Task& done) {
    Navigator* nav = navigator();
    if (!nav || !isMounted(nav)) {
        done.complete();
        return;
    }
    const bool required = flag(manifest, "required");
    auto dialog = new UpdateDialog(manifest);
    DialogOptions options;
    // A required update is also not dismissible, on top of the leave guard below.
    options.dismissible = !required;
    Route* route = nav->pushDialog(dialog, options);
    // A required update also refuses the back action: only leaving the app ends it.
    if (required && route) route->setLeaveGuard([] { return false; });
    // The task completes only when the dialog object is destroyed, whatever closed it.
    QObject::connect(dialog, &QObject::destroyed, [done] { done.complete(); });
}

void askServer(qint64 hostBuild, const Task& done) {
    // Without a ready API client the check ends silently.
    if (!apiReady()) {
        done.complete();
        return;
    }
    apiClient().get(QString::fromLatin1(kUpdateManifestPath)).then(qApp, [hostBuild, done](const ApiResult& r) {
        // A failed request and an unreadable manifest both give nullopt, which value_or treats the
        // same as no update.
        const std::optional<bool> offer = r.ok ? offersUpdate(r.data, hostBuild) : std::nullopt;
        if (offer.value_or(false))
            showOffer(r.data, done);
        else
            done.complete();
    });
}

}  // namespace

Task UpdateCheck::run() {
    // ran_ is set before anything can fail, so even a check that ended early is never repeated by
    // the same object.
    if (ran_) return Task::completed();
    ran_ = true;
    Task done;
    engine::Engine* engine = platform::hostEngine();
    QCoreApplication* app = QCoreApplication::instance();
    if (!engine || !app) {
        done.complete();
        return done;
    }
    // If the application object is gone when the host replies, the callback returns without
    // completing the task.
    QPointer<QCoreApplication> ctx(app);
    engine->channels().channel(kUpdateChannel).invokeMethod("versionCode", {}, [ctx, done](const engine::MethodResult& r) {
        if (!ctx) return;
        // The host may answer from another thread; the rest runs on the UI thread.
        QMetaObject::invokeMethod(
            ctx.data(),
            [r, done] {
                // A reply that is not ok, or whose value is neither null nor an integer, ends the
                // check; a null value reaches askServer as build 0.
                const std::optional<qint64> build = r.ok() ? hostBuildFrom(r.value()) : std::nullopt;
                if (build)
                    askServer(*build, done);
                else
                    done.complete();
            },
            Qt::QueuedConnection);
    });
    return done;
}

Task checkForUpdate() {
    // The static makes the check process-wide: the second and every later call gets an already
    // completed task.
    static UpdateCheck check;
    return check.run();
}

// The task is dropped; the check carries on by itself.
void startUpdateCheck() { checkForUpdate(); }

std::optional<qint64> hostBuildFrom(const engine::Value& reply) {
    // Treated as 0, a missing build loses to any offered versionCode above 0.
    if (reply.isNull()) return 0;
    if (reply.isInt()) return reply.toInt();
    return std::nullopt;
}

// Example: versionCode 42 against hostBuild 41 with a non-empty zip gives true; 41 against 41
// gives false. A missing or null versionCode counts as 0, so it never beats a build of 0 or more,
// and a string gives nullopt. The comparison is done in double.
std::optional<bool> offersUpdate(const Json& manifest, qint64 hostBuild) {
    if (!manifest.is_object()) return std::nullopt;
    const Json& code = at(manifest, "versionCode");
    double offered = 0;
    if (code.is_number())
        offered = code.get<double>();
    else if (!code.is_null())
        return std::nullopt;
    if (offered <= double(hostBuild)) return false;
    // An offer without a zip address is not treated as an update.
    return !text(manifest, "zip").isEmpty();
}

// All three paths sit under the system temporary directory; installerScriptPath equals the path
// installWindows computes for an archive at updateArchivePath.
QString updateFolder() { return QDir(QDir::tempPath()).filePath(QStringLiteral("updates")); }

QString updateArchivePath() { return QDir(updateFolder()).filePath(QStringLiteral("quorvelle.zip")); }

QString installerScriptPath() { return QDir(updateFolder()).filePath(QStringLiteral("install.ps1")); }

std::optional<QString> fileSha256(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A read error gives nullopt rather than a digest of partial content.
    if (!hash.addData(&file)) return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

bool archiveMatches(const QString& path, const QString& expected) {
    const QString want = expected.trimmed();
    // An empty expected digest never matches, so a manifest without sha256 can never install.
    if (want.isEmpty()) return false;
    const std::optional<QString> got = fileSha256(path);
    return got && got->compare(want, Qt::CaseInsensitive) == 0;
}

std::optional<InstallFailure> installWindows(const QString& archivePath, const QString& sha256) {
    Installer& inst = installer();
    // A non-empty reason from the installer aborts before anything is written.
    if (const QString why = inst.unavailable(); !why.isEmpty()) return InstallFailure{why};

    const QString exe = QDir::toNativeSeparators(inst.executablePath());
    const QString dir = QDir::toNativeSeparators(QFileInfo(inst.executablePath()).absolutePath());

    // Write test: nothing else is written before the folder is known to take files.
    {
        QFile probe(QDir(QDir::fromNativeSeparators(dir)).filePath(QStringLiteral(".update_check")));
        const bool written = probe.open(QIODevice::WriteOnly | QIODevice::Truncate);
        probe.close();
        // Failing to create the probe and failing to remove it again both count as an unwritable
        // folder.
        if (!written || !probe.remove())
            return InstallFailure{QStringLiteral("This folder can't be written: %1. Move the app folder to Desktop or "
                                                 "Documents, then update again.")
                                      .arg(dir)};
    }

    InstallerScriptInput in;
    in.zip = QDir::toNativeSeparators(archivePath);
    in.dir = dir;
    in.exe = exe;
    in.pid = inst.processId();
    // Trimmed so that stray whitespace from the manifest cannot make the script's digest
    // comparison fail.
    in.sha256 = sha256.trimmed().toLower();

    // The script goes beside the archive rather than to installerScriptPath(); the two are the
    // same path for the dialog's downloads.
    const QString scriptPath = QDir(QFileInfo(archivePath).absolutePath()).filePath(QStringLiteral("install.ps1"));
    {
        QSaveFile script(scriptPath);
        // With a byte-order mark Windows PowerShell reads the script as UTF-8, not the ANSI code page.
        const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + installerScript(in).toUtf8();
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves no half-written script.
        if (!script.open(QIODevice::WriteOnly) || script.write(bytes) != bytes.size() || !script.commit())
            return InstallFailure{QStringLiteral("The installer script can't be written: %1.")
                                      .arg(QDir::toNativeSeparators(scriptPath))};
    }

    // Checked again: the file may have changed since the download was verified.
    if (!archiveMatches(archivePath, sha256)) {
        QFile::remove(archivePath);
        // The true flag tells the dialog to forget this archive, so the next attempt downloads it
        // again.
        return InstallFailure{QString::fromLatin1(kDamagedUpdate), true};
    }

    const QString powershell = powerShellPath(qEnvironmentVariable("SystemRoot"));
    if (powershell.isEmpty()) return InstallFailure{QStringLiteral("PowerShell can't be found: SystemRoot is not set.")};
    // A returned message means PowerShell did not start; the application keeps running and the
    // dialog shows the message.
    if (auto failed = inst.startHidden(powershell, installerArguments(QDir::toNativeSeparators(scriptPath), in)))
        return InstallFailure{*failed};

    // Exiting lets the script's Wait-Process on this pid return, so the copy can go ahead.
    exitApplication(0);
    return std::nullopt;
}

}  // namespace core
