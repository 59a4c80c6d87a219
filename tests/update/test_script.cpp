// The installer script as text: values that can't break out of their quotes,
// the steps in their order, and the command line it is started with.
#include <QTest>

#include "core/update/script.h"

using namespace core;

namespace {

bool isQuote(QChar c) {
    return c == u'\'' || c == QChar(0x2018) || c == QChar(0x2019) || c == QChar(0x201A) || c == QChar(0x201B);
}

// Reads a single-quoted literal the way PowerShell's tokenizer does, from `pos`
// (its opening quote). Returns the value and moves `pos` past the closing quote.
std::optional<QString> readLiteral(const QString& s, qsizetype& pos) {
    if (pos >= s.size() || !isQuote(s[pos])) return std::nullopt;
    QString value;
    for (qsizetype i = pos + 1; i < s.size(); ++i) {
        if (!isQuote(s[i])) {
            value += s[i];
            continue;
        }
        if (i + 1 < s.size() && isQuote(s[i + 1])) {
            value += s[i + 1];
            ++i;
            continue;
        }
        pos = i + 1;
        return value;
    }
    return std::nullopt;
}

// The line of the script that starts with `prefix` (after indentation).
QString lineStarting(const QString& script, const QString& prefix) {
    for (const QString& line : script.split(QStringLiteral("\r\n")))
        if (line.trimmed().startsWith(prefix)) return line.trimmed();
    return {};
}

qsizetype indexOfLine(const QString& script, const QString& prefix) {
    const QStringList lines = script.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].trimmed().startsWith(prefix)) return i;
    return -1;
}

}  // namespace

class ScriptTest : public QObject {
    Q_OBJECT

private slots:
    void quoting_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("C:\\Users\\ana\\AppData\\Local\\Temp\\updates\\quorvelle.zip");
        QTest::newRow("apostrophe") << QStringLiteral("C:\\Users\\O'Brien\\Quorvelle");
        QTest::newRow("typographic quotes") << QStringLiteral("C:\\Apps\\\u2018Ana\u2019s\u201A\u201B");
        QTest::newRow("expansion characters") << QStringLiteral("C:\\$env:TEMP\\`$(Remove-Item C:\\)\\\"x\"");
        QTest::newRow("trailing quote") << QStringLiteral("C:\\odd'");
        QTest::newRow("empty") << QString();
    }

    // Every value reads back whole, as one literal, whatever characters it holds.
    void quoting() {
        QFETCH(QString, value);
        const QString quoted = psQuote(value);
        qsizetype pos = 0;
        QCOMPARE(readLiteral(quoted, pos), std::optional<QString>(value));
        QCOMPARE(pos, quoted.size());

        InstallerScriptInput in{value, value, value + QStringLiteral("\\quorvelle_wms.exe"), 77, QString(64, u'a')};
        const QString script = installerScript(in);
        for (const QString& param : {QStringLiteral("[string]$zip = "), QStringLiteral("[string]$dir = ")}) {
            const QString line = lineStarting(script, param);
            qsizetype p = param.size();
            QCOMPARE(readLiteral(line, p), std::optional<QString>(value));
            QCOMPARE(line.mid(p), QStringLiteral(","));
        }
    }

    void parametersAndCommandLine() {
        InstallerScriptInput in{QStringLiteral("C:\\T\\updates\\quorvelle.zip"), QStringLiteral("C:\\Apps\\Quorvelle"),
                                QStringLiteral("C:\\Apps\\Quorvelle\\quorvelle_wms.exe"), 5120,
                                QStringLiteral("ab").repeated(32)};
        const QString script = installerScript(in);
        // The parameters in order, so the command line's values bind to them.
        const QStringList params = {"[string]$zip", "[string]$dir", "[string]$exe", "[int]$appPid = 5120"};
        qsizetype last = indexOfLine(script, QStringLiteral("param("));
        QCOMPARE(last, 0);
        for (const QString& p : params) {
            const qsizetype at = indexOfLine(script, p);
            QVERIFY2(at > last, qPrintable(p));
            last = at;
        }
        QCOMPARE(lineStarting(script, QStringLiteral("$sha256 =")), QStringLiteral("$sha256 = '%1'").arg(in.sha256));

        QCOMPARE(installerArguments(QStringLiteral("C:\\T\\updates\\install.ps1"), in),
                 (QStringList{"-NoProfile", "-ExecutionPolicy", "Bypass", "-WindowStyle", "Hidden", "-File",
                              "C:\\T\\updates\\install.ps1", in.zip, in.dir, in.exe, "5120"}));
    }

    // Wait for the application, check and unpack inside the protected block,
    // copy only an archive that holds the program, and restart it whatever happened.
    void stepsInOrder() {
        const QString script = installerScript({"C:\\z.zip", "C:\\A", "C:\\A\\q.exe", 1, QString(64, u'0')});
        const QStringList steps = {
            "Wait-Process -Id $appPid -ErrorAction SilentlyContinue",
            "$unpack = Join-Path $env:TEMP 'quorvelle_update'",
            "try {",
            "Remove-Item -LiteralPath $unpack -Recurse -Force",
            "if ((Get-FileHash -LiteralPath $zip -Algorithm SHA256).Hash -ne $sha256)",
            "$archive = [System.IO.Compression.ZipFile]::OpenRead($zip)",
            "if (-not $target.StartsWith($root",
            "Expand-Archive -LiteralPath $zip -DestinationPath $unpack -Force",
            "if (Test-Path -LiteralPath (Join-Path $unpack (Split-Path -Leaf $exe)) -PathType Leaf)",
            "Get-ChildItem -LiteralPath $unpack -Force | Copy-Item -Destination $dir -Recurse -Force",
            "} finally {",
            "Start-Process -FilePath $exe",
        };
        qsizetype last = -1;
        for (const QString& step : steps) {
            const qsizetype at = script.indexOf(step, last + 1);
            QVERIFY2(at > last, qPrintable(step));
            last = at;
        }
        // The restart is the last thing the outer block's finally does.
        QVERIFY(script.lastIndexOf(QStringLiteral("} finally {")) < script.indexOf(QStringLiteral("Start-Process")));
        // Paths are only ever used through variables: no double-quoted strings that would expand them.
        QVERIFY(!script.contains(u'"'));
    }

    void powerShellPath_data() {
        QTest::addColumn<QString>("systemRoot");
        QTest::addColumn<QString>("path");
        const QString tail = QStringLiteral("\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
        QTest::newRow("usual") << "C:\\Windows" << "C:\\Windows" + tail;
        QTest::newRow("trailing separator") << "D:\\WINNT\\" << "D:\\WINNT" + tail;
        QTest::newRow("unset") << QString() << QString();
    }

    // Never found through the search path: a planted powershell.exe can't run instead.
    void powerShellPath() {
        QFETCH(QString, systemRoot);
        QFETCH(QString, path);
        QCOMPARE(core::powerShellPath(systemRoot), path);
    }
};

QTEST_MAIN(ScriptTest)
#include "test_script.moc"
