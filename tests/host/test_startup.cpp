// The program run as a process, in a folder of its own with a probe module as
// data/app.so: start arguments, the update channel, the window's first frame,
// closing, and the ways start-up can fail.
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QStringList out;  // stdout lines
    QString err;
    qint64 wallMs = 0;

    // The value of the first "key: value" line with that key; null when absent.
    QString value(const QString& key) const {
        for (const QString& line : out)
            if (line.startsWith(key + QStringLiteral(": "))) return line.mid(key.size() + 2);
        return {};
    }
    int indexOf(const QString& key) const {
        for (int i = 0; i < out.size(); ++i)
            if (out[i].startsWith(key + QStringLiteral(": "))) return i;
        return -1;
    }
};

// The program folder: the host executable with data/ beside it.
class HostFolder {
  public:
    enum class Module { Probe, NoEntry, NotALibrary, Missing };

    explicit HostFolder(Module module) {
        QVERIFY(dir_.isValid());
        QVERIFY(QFile::copy(QStringLiteral(HOST_EXE), exe()));
        QVERIFY(
            QFile::setPermissions(exe(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The host loads the recorder libraries from its own folder at start.
        const QDir built = QFileInfo(QStringLiteral(HOST_EXE)).dir();
        for (const char* lib : {"libhcnetsdk.so", "libPlayCtrl.so"})
            QVERIFY(QFile::link(built.filePath(QLatin1String(lib)), dir_.filePath(QLatin1String(lib))));
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("data")));
        const QString app = dir_.filePath(QStringLiteral("data/app.so"));
        switch (module) {
            case Module::Probe:
                QVERIFY(QFile::copy(QStringLiteral(PROBE_MODULE), app));
                break;
            case Module::NoEntry:
                QVERIFY(QFile::copy(QStringLiteral(PROBE_NO_ENTRY_MODULE), app));
                break;
            case Module::NotALibrary: {
                QFile f(app);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("not a shared library\n");
                break;
            }
            case Module::Missing:
                break;
        }
    }

    QString exe() const { return dir_.filePath(QStringLiteral("quorvelle_wms")); }
    QString modulePath() const { return dir_.filePath(QStringLiteral("data/app.so")); }

    Run run(const QStringList& args, const QMap<QString, QString>& env = {}) const {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.remove(QStringLiteral("QUORVELLE_EXIT_AFTER_FIRST_FRAME"));
        e.remove(QStringLiteral("PROBE_MODE"));
        for (auto it = env.begin(); it != env.end(); ++it) e.insert(it.key(), it.value());
        p.setProcessEnvironment(e);
        Run r;
        QElapsedTimer clock;
        clock.start();
        p.start(exe(), args);
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished();
        }
        r.wallMs = clock.elapsed();
        r.exitCode = p.exitCode();
        r.status = p.exitStatus();
        r.out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

  private:
    QTemporaryDir dir_;
};

QString hexOf(const QString& s) { return QString::fromLatin1(s.toUtf8().toHex()); }

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
  private slots:
    void moduleGetsArgumentsAndWindowShowsAfterFirstFrame();
    void startUpFailsWithExitCodeOne_data();
    void startUpFailsWithExitCodeOne();
    void exitsAfterFirstFrameWhenAsked();
};

// One full run: the probe records its arguments and calls, watches the window
// through its first frame, then closes it, which must end the program.
void StartupTest::moduleGetsArgumentsAndWindowShowsAfterFirstFrame() {
    HostFolder folder(HostFolder::Module::Probe);
    const QStringList args{QStringLiteral("alpha"), QStringLiteral("two words"), QString(),
                           QStringLiteral("Gudang Jakarta – 倉庫 \U0001F4E6"),
                           QStringLiteral("--flag=x")};
    const Run r = folder.run(args);
    QCOMPARE(r.status, QProcess::NormalExit);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    // Exactly the arguments after the program name, as UTF-8 bytes.
    QStringList got;
    for (const QString& line : r.out)
        if (line.startsWith(QStringLiteral("arg: "))) got << line.mid(5);
    QStringList want;
    for (const QString& a : args) want << hexOf(a);
    QCOMPARE(got, want);

    QCOMPARE(r.value("plugins"), QStringLiteral("file_selector=1 url_launcher=1"));
    QCOMPARE(r.value("call versionCode"), QStringLiteral("success int 21"));
    QCOMPARE(r.value("call versionCode+args"), QStringLiteral("success int 21"));
    QCOMPARE(r.value("call version"), QStringLiteral("notImplemented"));
    QCOMPARE(r.value("call (empty)"), QStringLiteral("notImplemented"));

    // Drawn while hidden, filling the window; shown only after that frame, in normal state.
    QCOMPARE(r.value("first-paint"), QStringLiteral("visible=0 size=1280x720"));
    QCOMPARE(r.value("frame"), QStringLiteral("visible=0"));
    QCOMPARE(r.value("shown"),
             QStringLiteral("visible=1 maximized=0 title=quorvelle_wms pos=10,10 size=1280x720"));
    QVERIFY(r.indexOf("first-paint") < r.indexOf("frame"));
    QVERIFY(r.indexOf("frame") < r.indexOf("shown"));

    // Closing removed the channel's handler and ended the loop (exit code 0 above).
    QCOMPARE(r.value("after-close"), QStringLiteral("notImplemented"));
}

void StartupTest::startUpFailsWithExitCodeOne_data() {
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("message");  // what stderr must say
    QTest::addColumn<bool>("namesModule");
    QTest::newRow("no module") << int(HostFolder::Module::Missing) << QString()
                               << QStringLiteral("offscreen")
                               << QStringLiteral("application module not found") << true;
    QTest::newRow("not a library")
        << int(HostFolder::Module::NotALibrary) << QString() << QStringLiteral("offscreen")
        << QStringLiteral("cannot be loaded") << true;
    QTest::newRow("no entry point")
        << int(HostFolder::Module::NoEntry) << QString() << QStringLiteral("offscreen")
        << QStringLiteral("has no entry point quorvelle_app_start") << true;
    QTest::newRow("entry returns null")
        << int(HostFolder::Module::Probe) << QStringLiteral("null") << QStringLiteral("offscreen")
        << QStringLiteral("did not create its view") << true;
    QTest::newRow("no window system")
        << int(HostFolder::Module::Probe) << QString() << QStringLiteral("no-such-platform")
        << QStringLiteral("the window cannot be created: ") << false;
}

void StartupTest::startUpFailsWithExitCodeOne() {
    QFETCH(int, module);
    QFETCH(QString, mode);
    QFETCH(QString, platform);
    QFETCH(QString, message);
    QFETCH(bool, namesModule);
    HostFolder folder(static_cast<HostFolder::Module>(module));
    QMap<QString, QString> env{{QStringLiteral("QT_QPA_PLATFORM"), platform}};
    if (!mode.isEmpty()) env.insert(QStringLiteral("PROBE_MODE"), mode);
    const Run r = folder.run({QStringLiteral("a")}, env);
    QCOMPARE(r.status, QProcess::NormalExit);
    QCOMPARE(r.exitCode, 1);
    // One line that says what failed and names the module file (Qt may warn before it).
    QString line;
    for (const QString& l : r.err.split(u'\n', Qt::SkipEmptyParts))
        if (l.startsWith(QStringLiteral("quorvelle_wms: "))) line = l;
    QVERIFY2(line.contains(message), qPrintable(r.err));
    if (namesModule) QVERIFY2(line.contains(folder.modulePath()), qPrintable(r.err));
    QVERIFY(r.value("shown").isNull());
}

void StartupTest::exitsAfterFirstFrameWhenAsked() {
    HostFolder folder(HostFolder::Module::Probe);
    const Run r =
        folder.run({}, {{QStringLiteral("QUORVELLE_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1")},
                        {QStringLiteral("PROBE_MODE"), QStringLiteral("stay")}});
    QCOMPARE(r.status, QProcess::NormalExit);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const auto match =
        QRegularExpression(QStringLiteral("^quorvelle_wms: first frame after ([0-9.]+) ms$"))
            .match(r.out.value(r.out.size() - 1));
    QVERIFY2(match.hasMatch(), qPrintable(r.out.join(u'\n')));
    // Reported after the window was shown; the kernel's start time is kept in 10 ms ticks.
    QVERIFY(r.indexOf("frame") >= 0);
    const double ms = match.captured(1).toDouble();
    QVERIFY2(ms > 0 && ms <= r.wallMs + 10,
             qPrintable(QStringLiteral("%1 ms reported, %2 ms run").arg(ms).arg(r.wallMs)));
}

QTEST_GUILESS_MAIN(StartupTest)
#include "test_startup.moc"
