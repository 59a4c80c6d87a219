#pragma once
// Where an update's installer is started, and how the application ends for
// it. Windows starts the PowerShell installer hidden; other systems can check
// for updates but not install them; tests record what would start.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace core {

class Installer {
public:
    virtual ~Installer() = default;
    // Empty when updates can be installed here, else the sentence shown instead.
    virtual QString unavailable() const = 0;
    // The running program, as the installer will restart it.
    virtual QString executablePath() const;
    virtual qint64 processId() const;
    // Starts `program` detached and without a window; the failure's own text when it didn't start.
    virtual std::optional<QString> startHidden(const QString& program, const QStringList& arguments) = 0;
};

// Windows: QProcess by the program's full path with no console window.
// Elsewhere: unavailable, "Updates install on Windows only."
class SystemInstaller final : public Installer {
public:
    QString unavailable() const override;
    std::optional<QString> startHidden(const QString& program, const QStringList& arguments) override;
};

// For tests: records each start instead of starting anything.
class RecordingInstaller final : public Installer {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    QList<Start> started;
    QString executable;            // empty: the running program's
    qint64 pid = 0;                // 0: the running program's
    std::optional<QString> failure;  // set: every start fails with it

    QString unavailable() const override { return {}; }
    QString executablePath() const override;
    qint64 processId() const override;
    std::optional<QString> startHidden(const QString& program, const QStringList& arguments) override;
};

// The installer in use; tests put their own in place (null restores the system's).
Installer& installer();
void setInstaller(Installer* installer);

// Ends the application with `code`; tests put a recorder in place (empty restores the default).
void exitApplication(int code);
void setExitFunction(std::function<void(int)> fn);

}  // namespace core
