/*
 * Builds, as plain text, the PowerShell installer that waits for the application's process to end,
 * checks the archive's SHA-256 again, refuses any zip entry that would resolve outside a temporary
 * unpack folder, copies the unpacked files over the program folder and restarts the executable.
 * psQuote turns each path and the digest into literals that PowerShell does not expand.
 * installerScript embeds those literals as parameter defaults, and installerArguments passes the
 * same values again as positional arguments after -File. powerShellPath derives the interpreter's
 * location from a system root.
 */
#include "core/update/script.h"

namespace core {

// Example: O'Neil becomes 'O''Neil', and an empty string becomes ''. The reserve covers only the
// two enclosing quotes; doubled quotes grow the string beyond it.
QString psQuote(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (const QChar c : text) {
        out += c;
        // PowerShell ends a single-quoted string at any of these, not only at '.
        if (c == u'\'' || c == QChar(0x2018) || c == QChar(0x2019) || c == QChar(0x201A) || c == QChar(0x201B))
            out += c;
    }
    out += u'\'';
    return out;
}

// Each default is a quoted literal, so a path holding $ or a backtick is taken as written; the pid
// is a number and needs no quoting. The script waits for the pid first, so the copy only starts
// once the application has exited. The outer finally restarts the executable even when the digest
// check, the entry check or the copy throws. The copy runs only when the unpacked folder holds a
// file with the executable's leaf name.
QString installerScript(const InstallerScriptInput& in) {
    const QStringList lines = {
        QStringLiteral("param("),
        QStringLiteral("    [string]$zip = %1,").arg(psQuote(in.zip)),
        QStringLiteral("    [string]$dir = %1,").arg(psQuote(in.dir)),
        QStringLiteral("    [string]$exe = %1,").arg(psQuote(in.exe)),
        QStringLiteral("    [int]$appPid = %1").arg(in.pid),
        QStringLiteral(")"),
        QStringLiteral("$sha256 = %1").arg(psQuote(in.sha256)),
        QStringLiteral("Wait-Process -Id $appPid -ErrorAction SilentlyContinue"),
        QStringLiteral("$unpack = Join-Path $env:TEMP 'quorvelle_update'"),
        QStringLiteral("try {"),
        QStringLiteral("    $ErrorActionPreference = 'Stop'"),
        QStringLiteral("    Remove-Item -LiteralPath $unpack -Recurse -Force -ErrorAction SilentlyContinue"),
        QStringLiteral("    # The archive may have changed since the application checked it."),
        QStringLiteral("    if ((Get-FileHash -LiteralPath $zip -Algorithm SHA256).Hash -ne $sha256) {"),
        QStringLiteral("        throw 'The update archive does not match its digest.'"),
        QStringLiteral("    }"),
        QStringLiteral("    # Nothing may land outside the unpack folder."),
        QStringLiteral("    Add-Type -AssemblyName System.IO.Compression.FileSystem"),
        QStringLiteral("    $root = [System.IO.Path]::GetFullPath($unpack).TrimEnd('\\') + '\\'"),
        QStringLiteral("    $archive = [System.IO.Compression.ZipFile]::OpenRead($zip)"),
        QStringLiteral("    try {"),
        QStringLiteral("        foreach ($entry in $archive.Entries) {"),
        QStringLiteral("            $target = [System.IO.Path]::GetFullPath([System.IO.Path]::Combine($root, $entry.FullName))"),
        QStringLiteral("            if (-not $target.StartsWith($root, [System.StringComparison]::OrdinalIgnoreCase)) {"),
        QStringLiteral("                throw 'The update archive has an entry outside its folder.'"),
        QStringLiteral("            }"),
        QStringLiteral("        }"),
        QStringLiteral("    } finally {"),
        QStringLiteral("        $archive.Dispose()"),
        QStringLiteral("    }"),
        QStringLiteral("    Expand-Archive -LiteralPath $zip -DestinationPath $unpack -Force"),
        QStringLiteral("    # Only an archive that holds the program replaces it."),
        QStringLiteral("    if (Test-Path -LiteralPath (Join-Path $unpack (Split-Path -Leaf $exe)) -PathType Leaf) {"),
        QStringLiteral("        Get-ChildItem -LiteralPath $unpack -Force | Copy-Item -Destination $dir -Recurse -Force"),
        QStringLiteral("    }"),
        QStringLiteral("} finally {"),
        QStringLiteral("    Start-Process -FilePath $exe"),
        QStringLiteral("}"),
    };
    // Joins with CR LF and also terminates the last line, so the script has no unterminated final
    // line.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Positional values after the script path bind to the param block in order: zip, dir, exe, then
// pid. The digest is not a parameter, so only the value embedded by installerScript is ever used.
QStringList installerArguments(const QString& scriptPath, const InstallerScriptInput& in) {
    return {QStringLiteral("-NoProfile"), QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"),
            QStringLiteral("-WindowStyle"), QStringLiteral("Hidden"), QStringLiteral("-File"),
            scriptPath, in.zip, in.dir, in.exe, QString::number(in.pid)};
}

QString powerShellPath(const QString& systemRoot) {
    QString root = systemRoot.trimmed();
    while (root.endsWith(u'\\') || root.endsWith(u'/')) root.chop(1);
    // A root of only whitespace or separators gives an empty path, which the caller treats as
    // PowerShell not found.
    if (root.isEmpty()) return {};
    return root + QStringLiteral("\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
}

}  // namespace core
