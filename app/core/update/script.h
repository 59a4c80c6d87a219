#pragma once
// The PowerShell installer that replaces the program folder after the
// application has exited. Pure text building, so it can be checked anywhere.
#include <QString>
#include <QStringList>

namespace core {

struct InstallerScriptInput {
    QString zip;     // the verified archive
    QString dir;     // the program folder
    QString exe;     // the running executable
    qint64 pid = 0;  // the application's process id
    QString sha256;  // the archive's digest, 64 hexadecimal digits
};

// A PowerShell single-quoted literal: nothing inside is expanded, and every
// quote character PowerShell accepts as a single quote is doubled.
QString psQuote(const QString& text);

// The script's text. Its parameters, in order, are $zip, $dir, $exe and
// $appPid; the values given here are their defaults.
QString installerScript(const InstallerScriptInput& in);

// The arguments PowerShell is started with to run `scriptPath`.
QStringList installerArguments(const QString& scriptPath, const InstallerScriptInput& in);

// %SystemRoot%\System32\WindowsPowerShell\v1.0\powershell.exe; empty without a system root.
QString powerShellPath(const QString& systemRoot);

}  // namespace core
