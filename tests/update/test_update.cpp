// The self-update against the host's own channel handler and a real HTTP
// server: when the offer shows, what the dialog says, the download with its
// digest checks, the write test, the installer script and its start, and the
// exit that follows.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/platform/platform.h"
#include "core/ui/kit_button.h"
#include "support/widgets.h"
#include "core/ui/text.h"
#include "core/update/installer.h"
#include "core/update/script.h"
#include "core/update/update_check.h"
#include "core/update/update_dialog.h"
#include "engine/engine.h"
#include "host/update_channel.h"
#include "support/fixture_server.h"
#include "support/testenv.h"

using namespace core;

namespace {

// Path of the archive on the fixture server. Manifests name it as a bare path, and one `installs`
// row prefixes it with the server's base URL.
const char* kArchivePath = "/files/quorvelle-22.zip";
// The full error text the dialog must show whenever the archive's digest does not match. It is
// built from the same constant the update code uses, so both sides stay in step.
const QString kDamaged = QStringLiteral("Update failed: ") + QString::fromLatin1(kDamagedUpdate);

// Gives a fixed 300000-byte body, the same on every call. Its SHA-256 is known ahead of time, so
// manifests can announce a matching digest.
QByteArray archiveBytes() {
    // Big enough for progress reports with a known total.
    QByteArray b;
    // The arithmetic only varies the bytes; the values themselves carry no meaning.
    for (int i = 0; i < 300000; ++i) b += char((i * 31 + i / 7) & 0xFF);
    return b;
}

QString sha256Of(const QByteArray& b) {
    // Lower-case hex of the SHA-256 digest. `installs` also sends the upper-case form to show that
    // letter case is ignored.
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // Returns an empty array when the file can't be opened, so a missing file compares unequal to
    // the archive rather than failing the test outright.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Drives the update flow end to end: a local fixture server serves the manifest and the archive,
// the real host channel handler reports the build, a recording installer captures the start
// instead of launching anything, and a replaced exit function records codes instead of quitting.
// All of this is wired once in `initTestCase`, and `init` and `cleanup` reset it around each test.
class UpdateTest : public QObject {
    Q_OBJECT
    fixture::Server server_;
    // Support directory handed to `initApi` together with the server's URL.
    QTemporaryDir support_;
    // Holds both the download folder (through TMPDIR) and the program folder, so nothing is
    // written outside it.
    QTemporaryDir temp_;
    engine::Engine engine_;
    Navigator* nav_ = nullptr;
    // Records each requested start, with program and arguments, instead of running it;
    // `executable` decides which program folder the write test uses.
    RecordingInstaller installer_;
    // Codes passed to the exit function, in order. It stays empty when the app must keep running.
    QList<int> exits_;
    // Default member initialisers run in declaration order, so the archive bytes exist before any
    // manifest digest is computed from them.
    QByteArray archive_ = archiveBytes();
    QString programDir_;

    // The channel the update check calls to learn the host's build; tests swap its handler to
    // simulate hosts that fail.
    engine::MethodChannel& channel() { return engine_.channels().channel(host::kUpdateChannel); }

    void serveManifest(const Json& manifest) {
        // Replaces any earlier manifest route, so the latest call decides what the next check
        // sees.
        server_.on("GET", kUpdateManifestPath, fixture::Reply::json(manifest.dump()));
    }

    // A non-zero delay holds back the archive reply, leaving time to watch progress or to cancel
    // mid-download.
    void serveArchive(int delayMs = 0) {
        fixture::Reply r;
        r.body = archive_.toStdString();
        r.contentType = "application/zip";
        r.delayMs = delayMs;
        server_.on("GET", kArchivePath, r);
    }

    // Starts from an optional build-22 offer that names the test archive and its correct digest.
    // Each key in `extra` overrides that field, and a null value removes it. For example,
    // {"sha256": null} yields a manifest with no digest at all.
    Json manifestWith(const Json& extra = Json::object()) {
        Json m = {{"versionCode", 22},       {"versionName", "1.0.21"}, {"zip", kArchivePath},
                  {"required", false},       {"notes", "Faster loading."}, {"sha256", sha256Of(archive_).toStdString()}};
        for (auto it = extra.begin(); it != extra.end(); ++it) {
            if (it.value().is_null())
                m.erase(it.key());
            else
                m[it.key()] = it.value();
        }
        return m;
    }

    UpdateDialog* dialogOnTop() const {
        Route* top = nav_->top();
        // Null when nothing is on top, when the top route is a page, or when the top dialog holds
        // something other than an `UpdateDialog`.
        return top && top->isDialog() ? qobject_cast<UpdateDialog*>(top->content()) : nullptr;
    }

    // Runs a fresh check; returns the dialog it showed (null when it ended silently).
    UpdateDialog* runCheck(UpdateCheck& check, Task* task = nullptr) {
        // The task is copied out before waiting, so callers can still check it after an offer has
        // been shown.
        Task t = check.run();
        if (task) *task = t;
        // Waits until the check ends on its own or puts up a dialog. If neither happens within 10
        // s, the result is null.
        if (!QTest::qWaitFor([&] { return t.isDone() || dialogOnTop(); }, 10000)) return nullptr;
        return dialogOnTop();
    }

    UpdateDialog* offerDialog(UpdateCheck& check, const Json& manifest) {
        serveManifest(manifest);
        return runCheck(check);
    }

    // Collects the visible, non-empty texts in child order, so comparing the whole list also
    // checks the order in which they appear.
    static QStringList shownTexts(QWidget* dialog) {
        QStringList out;
        for (Text* t : dialog->findChildren<Text*>())
            if (testenv::shownIn(t, dialog) && !t->text().isEmpty()) out << t->text();
        return out;
    }

    static KitButton* button(QWidget* dialog, const QString& name) {
        // Several buttons may share an object name; only one that is actually shown counts.
        for (KitButton* b : dialog->findChildren<KitButton*>(name))
            if (testenv::shownIn(b, dialog)) return b;
        return nullptr;
    }

    static bool enabled(QWidget* dialog, const QString& name) {
        KitButton* b = button(dialog, name);
        return b && b->isEnabled();
    }

    // Fails the current test and returns early when the button is missing or disabled, so a click
    // never lands on an inactive control.
    static void press(QWidget* dialog, const QString& name) {
        KitButton* b = button(dialog, name);
        QVERIFY2(b, qPrintable(name));
        QVERIFY2(b->isEnabled(), qPrintable(name + " is disabled"));
        QTest::mouseClick(b, Qt::LeftButton);
    }

    static bool waitForError(UpdateDialog* d) {
        // The dialog reports a failure by setting a non-empty `error()`. This waits up to 10 s for
        // that.
        return QTest::qWaitFor([&] { return !d->error().isEmpty(); }, 10000);
    }

    void closeDialogs() {
        while (nav_->top() && nav_->top()->isDialog()) nav_->pop();
        // Processes pending events so the pops take effect before the next test starts.
        QTest::qWait(0);
    }

    // The executable inside the program folder. The installer script receives both this path and
    // the folder, and the write test targets the folder.
    QString exePath() const { return QDir(programDir_).filePath(QStringLiteral("quorvelle_wms.exe")); }

private slots:
    void initTestCase() {
        testenv::isolate();
        QVERIFY(temp_.isValid());
        // The download folder lives in the temporary directory; keep it ours.
        qputenv("TMPDIR", QFile::encodeName(temp_.path()));
        QVERIFY(updateFolder().startsWith(temp_.path()));
        // The PowerShell path expected in `installs` is rooted at this value.
        qputenv("SystemRoot", "C:\\Windows");

        QVERIFY(server_.start());
        // Every API request, manifest included, goes to the local server from here on.
        QVERIFY(initApi({QUrl(QString::fromStdString(server_.baseUrl())), support_.path()}));
        // The real host handler, which answers build 21. Several tests replace it, and `init` puts
        // it back.
        channel().setHandler(host::answerUpdateCall);
        platform::setEngine(&engine_);

        // Any route name opens as an empty page, so only the dialogs the update code pushes
        // matter.
        nav_ = new Navigator([](const QString& name) { return Route::page(new QWidget, {name, std::nullopt}); });
        setRootNavigator(nav_);
        nav_->resize(1000, 700);
        nav_->show();
        nav_->start();

        // A program folder whose name needs quoting in PowerShell.
        programDir_ = QDir(temp_.path()).filePath(QStringLiteral("Quorvelle's $HOME app"));
        QVERIFY(QDir().mkpath(programDir_));
        installer_.executable = exePath();
        // Appears as the last argument of the installer start and inside the script.
        installer_.pid = 4242;
        setInstaller(&installer_);
        // Records the code instead of exiting, so a successful install leaves `{0}` here and the
        // test process lives on.
        setExitFunction([this](int code) { exits_ << code; });
    }

    // Resets everything a previous test may have changed: the server log, recorded starts, exit
    // codes, the archive route, any leftover download and the channel handler.
    void init() {
        server_.clearLog();
        installer_.started.clear();
        installer_.executable = exePath();
        exits_.clear();
        serveArchive();
        // Makes sure an archive found later was written by this test.
        QFile::remove(updateArchivePath());
        channel().setHandler(host::answerUpdateCall);
    }

    void cleanup() { closeDialogs(); }

    void cleanupTestCase() {
        // Detaches the test's installer, exit hook and engine before they are destroyed with the
        // test object.
        setInstaller(nullptr);
        setExitFunction({});
        platform::setEngine(nullptr);
        delete nav_;
    }

    // The host of this build answers 21; only a higher build with an archive is offered.
    void offer_data() {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("shown");
        // Begins with a comma so it can follow `versionCode`. The "versionCode absent" row drops
        // that comma with `mid(1)` to make a valid object.
        const QByteArray zip = QByteArray(",\"zip\":\"") + kArchivePath + "\"";
        QTest::newRow("higher build") << "{\"versionCode\":22" + zip + "}" << 200 << true;
        QTest::newRow("same build") << "{\"versionCode\":21" + zip + "}" << 200 << false;
        QTest::newRow("older build") << "{\"versionCode\":20" + zip + "}" << 200 << false;
        QTest::newRow("higher, zip absent") << QByteArray("{\"versionCode\":22}") << 200 << false;
        QTest::newRow("higher, zip empty") << QByteArray("{\"versionCode\":22,\"zip\":\"\"}") << 200 << false;
        QTest::newRow("versionCode absent") << "{" + zip.mid(1) + "}" << 200 << false;
        // A version sent as a string does not count as a number, so no offer is shown.
        QTest::newRow("versionCode as text") << "{\"versionCode\":\"22\"" + zip + "}" << 200 << false;
        QTest::newRow("reply is a list") << QByteArray("[22]") << 200 << false;
        QTest::newRow("server error") << "{\"versionCode\":22" + zip + "}" << 500 << false;
    }

    void offer() {
        QFETCH(QByteArray, manifest);
        QFETCH(int, status);
        QFETCH(bool, shown);
        // The status comes from the data row; 500 tests a failing manifest request carrying an
        // otherwise valid body.
        server_.on("GET", kUpdateManifestPath, fixture::Reply::json(manifest.toStdString(), status));
        UpdateCheck check;
        Task task;
        UpdateDialog* d = runCheck(check, &task);
        QCOMPARE(d != nullptr, shown);
        const auto asked = server_.requests("GET", kUpdateManifestPath);
        // Exactly one manifest request, with no query string, in every row, including those where
        // nothing is shown.
        QCOMPARE(int(asked.size()), 1);
        QVERIFY(asked.front().query.empty());
        if (d) {
            // While the offer is on screen the check's task stays open. "Later" must close the
            // dialog and finish the task.
            QVERIFY(!task.isDone());
            press(d, QStringLiteral("Later"));
            QVERIFY(QTest::qWaitFor([&] { return task.isDone(); }));
            QVERIFY(!dialogOnTop());
        }
        QVERIFY(installer_.started.isEmpty());
    }

    // The check asks the host first; a host that can't answer ends it before the server is asked.
    void hostAnswer_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("asksServer");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no handler") << 0 << false << false;
        QTest::newRow("not implemented") << 1 << false << false;
        QTest::newRow("error reply") << 2 << false << false;
        QTest::newRow("no value counts as 0") << 3 << true << true;
        QTest::newRow("answer from a worker thread") << 4 << true << true;
    }

    void hostAnswer() {
        QFETCH(int, kind);
        QFETCH(bool, asksServer);
        QFETCH(bool, shown);
        std::vector<std::thread> workers;
        switch (kind) {
        // An empty handler means the host does not answer the channel at all.
        case 0: channel().setHandler({}); break;
        case 1: channel().setHandler([](auto&, auto&, engine::ReplyFn r) { r(engine::MethodResult::notImplemented()); }); break;
        case 2: channel().setHandler([](auto&, auto&, engine::ReplyFn r) { r(engine::MethodResult::error("x", "y")); }); break;
        case 3: channel().setHandler([](auto&, auto&, engine::ReplyFn r) { r(engine::MethodResult::success()); }); break;
        case 4:
            // Passes the call to a separate thread, which runs the real handler and replies from
            // there. This checks that a reply arriving off the GUI thread still reaches the check.
            channel().setHandler([&workers](const std::string& m, const engine::Map& a, engine::ReplyFn r) {
                workers.emplace_back([m, a, r] { host::answerUpdateCall(m, a, r); });
            });
            break;
        }
        // Build 1 is offered only to a host that counts as build 0.
        const Json manifest = manifestWith({{"versionCode", kind == 4 ? 22 : 1}});
        serveManifest(manifest);
        UpdateCheck check;
        Task task;
        UpdateDialog* d = runCheck(check, &task);
        // The worker threads must be joined before the vector is destroyed; destroying a joinable
        // `std::thread` terminates the program.
        for (auto& w : workers) w.join();
        QCOMPARE(server_.count("GET", kUpdateManifestPath), asksServer ? 1 : 0);
        QCOMPARE(d != nullptr, shown);
        // When nothing is shown, the check must still have finished instead of hanging.
        QVERIFY(shown || task.isDone());
    }

    // Once a run: a second check (a second home page) neither asks nor shows anything.
    void onceARun() {
        serveManifest(manifestWith({{"versionCode", 21}}));
        // The first check of the run offers nothing (same build) but still spends the run's only
        // check.
        Task first = checkForUpdate();
        QVERIFY(QTest::qWaitFor([&] { return first.isDone(); }));
        QCOMPARE(server_.count("GET", kUpdateManifestPath), 1);

        serveManifest(manifestWith());
        Task second = checkForUpdate();
        // The second check is already done when it returns and asks nothing, even though the
        // server now offers build 22.
        QVERIFY(second.isDone());
        startUpdateCheck();
        // Gives a check started by `startUpdateCheck` time to reach the server if it were going
        // to.
        QTest::qWait(50);
        QCOMPARE(server_.count("GET", kUpdateManifestPath), 1);
        QVERIFY(!dialogOnTop());
    }

    void dialogTexts_data() {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("later");
        QTest::newRow("optional") << QByteArray("{}")
                                  << QStringList{"Update to 1.0.21", "Faster loading."} << true;
        QTest::newRow("required") << QByteArray(R"({"required":true})")
                                  << QStringList{"Update to 1.0.21", "Faster loading.",
                                                 "This update is needed to keep using the app."}
                                  << false;
        // Only a JSON boolean `true` makes the offer required; the string "true" leaves it
        // optional.
        QTest::newRow("required as text") << QByteArray(R"({"required":"true"})")
                                          << QStringList{"Update to 1.0.21", "Faster loading."} << true;
        // A removed name and an empty note fall back to a generic title, and the notes line is
        // left out.
        QTest::newRow("no name, no notes") << QByteArray(R"({"versionName":null,"notes":""})")
                                           << QStringList{"Update to the new version"} << true;
    }

    void dialogTexts() {
        QFETCH(QByteArray, extra);
        QFETCH(QStringList, texts);
        QFETCH(bool, later);
        UpdateCheck check;
        // The row's JSON is parsed and merged over the default manifest; null values remove keys.
        UpdateDialog* d = offerDialog(check, manifestWith(*parseJson(extra)));
        QVERIFY(d);
        QCOMPARE(shownTexts(d), texts);
        QCOMPARE(button(d, QStringLiteral("Later")) != nullptr, later);
        QVERIFY(enabled(d, QStringLiteral("Update")));

        // An optional offer closes with Escape; a required one refuses Escape,
        // a tap on the scrim and the back action.
        Route* route = nav_->top();
        // Escape is sent to the dialog route's view; one event-loop turn then lets any pop happen.
        QTest::keyClick(route->view(), Qt::Key_Escape);
        QTest::qWait(0);
        if (later) {
            QVERIFY(!dialogOnTop());
            return;
        }
        QCOMPARE(nav_->top(), route);
        // A click near the top-left corner of the route's view, away from the dialog body.
        QTest::mouseClick(route->view(), Qt::LeftButton, {}, QPoint(5, 5));
        // `maybePop` is the back action; for a required offer it must refuse and leave the route
        // on top.
        QVERIFY(!nav_->maybePop());
        QTest::qWait(0);
        QCOMPARE(nav_->top(), route);
    }

    // A digest that is absent or wrong deletes the download and installs nothing.
    void digestMismatch_data() {
        QTest::addColumn<QByteArray>("extra");
        QTest::newRow("wrong digest") << QByteArray(R"({"sha256":"00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"})");
        QTest::newRow("digest absent") << QByteArray(R"({"sha256":null})");
    }

    void digestMismatch() {
        QFETCH(QByteArray, extra);
        UpdateCheck check;
        UpdateDialog* d = offerDialog(check, manifestWith(*parseJson(extra)));
        QVERIFY(d);
        press(d, QStringLiteral("Update"));
        QVERIFY(waitForError(d));
        QCOMPARE(d->error(), kDamaged);
        QVERIFY(shownTexts(d).contains(kDamaged));
        // The archive is fetched exactly once, and the failure comes from the digest check, not
        // from a failed download.
        QCOMPARE(server_.count("GET", kArchivePath), 1);
        QVERIFY(!QFile::exists(updateArchivePath()));
        // A rejected archive is forgotten as well as deleted, so the next "Update" downloads
        // again.
        QVERIFY(d->archivePath().isEmpty());
        QVERIFY(installer_.started.isEmpty());
        QVERIFY(exits_.isEmpty());
        // After a failure "Update" is enabled again, so the user can retry.
        QVERIFY(enabled(d, QStringLiteral("Update")));
    }

    // A good archive: downloaded whole, the script beside it, PowerShell started
    // by its full path with the arguments in order, then exit code 0.
    void installs_data() {
        QTest::addColumn<bool>("fullAddress");
        QTest::addColumn<bool>("upperDigest");
        QTest::newRow("path, lower-case digest") << false << false;
        QTest::newRow("full address, upper-case digest") << true << true;
    }

    void installs() {
        QFETCH(bool, fullAddress);
        QFETCH(bool, upperDigest);
        // The manifest may name the archive as a path on the API server or as a complete URL; both
        // must download the same bytes.
        const QString zip = fullAddress ? QString::fromStdString(server_.baseUrl()) + kArchivePath
                                        : QString::fromLatin1(kArchivePath);
        const QString digest = upperDigest ? sha256Of(archive_).toUpper() : sha256Of(archive_);
        UpdateCheck check;
        UpdateDialog* d = offerDialog(check, manifestWith({{"zip", ss(zip)}, {"sha256", ss(digest)}}));
        QVERIFY(d);
        press(d, QStringLiteral("Update"));
        // Waits for whichever comes first, exit or error, so a failure shows its message instead
        // of timing out.
        QVERIFY(QTest::qWaitFor([&] { return !exits_.isEmpty() || !d->error().isEmpty(); }, 10000));
        QCOMPARE(d->error(), QString());
        QCOMPARE(exits_, QList<int>{0});

        QCOMPARE(server_.count("GET", kArchivePath), 1);
        QCOMPARE(readFile(updateArchivePath()), archive_);
        QCOMPARE(d->archivePath(), updateArchivePath());
        // Progress stays at exactly 1.0 once the download is complete.
        QCOMPARE(d->progress(), std::optional<double>(1.0));

        QCOMPARE(installer_.started.size(), 1);
        const RecordingInstaller::Start& s = installer_.started.first();
        QCOMPARE(s.program, QStringLiteral("C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe"));
        const QString script = QDir::toNativeSeparators(installerScriptPath());
        // Order matters: the PowerShell options come first, then the script, followed by archive,
        // program folder, executable and pid, each path in native separators.
        const QStringList expected = {"-NoProfile", "-ExecutionPolicy", "Bypass", "-WindowStyle", "Hidden", "-File",
                                      script, QDir::toNativeSeparators(updateArchivePath()),
                                      QDir::toNativeSeparators(programDir_), QDir::toNativeSeparators(exePath()),
                                      "4242"};
        QCOMPARE(s.arguments, expected);

        // The script beside the archive, marked as UTF-8, carrying the same values.
        const QByteArray text = readFile(installerScriptPath());
        // The script starts with the three-byte UTF-8 byte-order mark; `mid(3)` below skips it
        // before comparing text.
        QVERIFY(text.startsWith("\xEF\xBB\xBF"));
        InstallerScriptInput in{QDir::toNativeSeparators(updateArchivePath()), QDir::toNativeSeparators(programDir_),
                                QDir::toNativeSeparators(exePath()), 4242, sha256Of(archive_)};
        // The script on disk must equal what `installerScript` produces for these same values,
        // digest included.
        QCOMPARE(QString::fromUtf8(text.mid(3)), installerScript(in));
        // The write test leaves nothing behind.
        QVERIFY(!QFile::exists(QDir(programDir_).filePath(QStringLiteral(".update_check"))));
    }

    void downloadingText_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0.0 << "Downloading… 0%";
        // Worked rounding: 0.125 gives 12.5, shown as 13, so halves round up; 0.374 gives 37.4,
        // shown as 37.
        QTest::newRow("half a percent up") << 0.125 << "Downloading… 13%";
        QTest::newRow("below the half") << 0.374 << "Downloading… 37%";
        QTest::newRow("done") << 1.0 << "Downloading… 100%";
    }

    void downloadingText() {
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(core::downloadingText(fraction), text);
    }

    // While the archive downloads the bar shows and "Update" is disabled.
    void progressWhileDownloading() {
        // A 400 ms delay keeps the download running long enough to observe the dialog
        // mid-download.
        serveArchive(400);
        UpdateCheck check;
        UpdateDialog* d = offerDialog(check, manifestWith());
        QVERIFY(d);
        press(d, QStringLiteral("Update"));
        QVERIFY(QTest::qWaitFor([&] { return d->progress().has_value(); }));
        // The first progress report shows 0% before any bytes have arrived.
        QVERIFY(shownTexts(d).contains(QStringLiteral("Downloading… 0%")));
        QVERIFY(button(d, QStringLiteral("Update")) && !enabled(d, QStringLiteral("Update")));
        // Lets the delayed download finish and install, so no transfer is still running when the
        // test ends.
        QVERIFY(QTest::qWaitFor([&] { return !exits_.isEmpty(); }, 10000));
    }

    // "Later" during the download stops it: the reply that would have come
    // installs nothing and the application keeps running.
    void laterCancelsDownload() {
        serveArchive(600);
        UpdateCheck check;
        Task task;
        serveManifest(manifestWith());
        UpdateDialog* d = runCheck(check, &task);
        QVERIFY(d);
        press(d, QStringLiteral("Update"));
        // "Later" is pressed only after the archive request has reached the server, so an actual
        // download is cancelled.
        QVERIFY(QTest::qWaitFor([&] { return server_.count("GET", kArchivePath) == 1; }));
        press(d, QStringLiteral("Later"));
        QVERIFY(QTest::qWaitFor([&] { return task.isDone(); }));
        // 900 ms is longer than the 600 ms reply delay, so a reply that was not dropped would have
        // arrived by now.
        QTest::qWait(900);  // past the moment the archive would have arrived
        QVERIFY(installer_.started.isEmpty());
        QVERIFY(exits_.isEmpty());
        QVERIFY(!QFile::exists(updateArchivePath()));
    }

    // A program folder that can't be written keeps the verified archive, and the
    // next "Update" goes straight to installing. The digest is checked again
    // then: an archive changed in between is deleted and downloaded anew.
    void writeTestAndRecheck() {
        // The program folder becomes this executable's directory, which does not exist and so
        // fails the write test.
        installer_.executable = QStringLiteral("/nonexistent-quorvelle/app/quorvelle_wms.exe");
        const QString folderError =
            QStringLiteral("Update failed: This folder can't be written: %1. Move the app folder to Desktop or "
                           "Documents, then update again.")
                .arg(QDir::toNativeSeparators(QStringLiteral("/nonexistent-quorvelle/app")));
        UpdateCheck check;
        UpdateDialog* d = offerDialog(check, manifestWith());
        QVERIFY(d);
        press(d, QStringLiteral("Update"));
        QVERIFY(waitForError(d));
        QCOMPARE(d->error(), folderError);
        QCOMPARE(d->archivePath(), updateArchivePath());
        // Once the download ends in failure, progress is cleared and the bar is hidden.
        QVERIFY(!d->progress());

        // Calling `runUpdate` directly reuses the kept archive: the error repeats and no second
        // download happens.
        d->runUpdate();
        QCOMPARE(d->error(), folderError);
        QCOMPARE(server_.count("GET", kArchivePath), 1);
        QVERIFY(installer_.started.isEmpty());

        // Someone swaps the archive; the folder is writable now.
        {
            // Overwrites the verified archive with other bytes while the dialog still holds its
            // path.
            QFile f(updateArchivePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not the announced archive");
        }
        installer_.executable = exePath();
        // The kept archive is checked again before installing. Its digest no longer matches, so it
        // is deleted, and nothing is downloaded or started.
        d->runUpdate();
        QCOMPARE(d->error(), kDamaged);
        QVERIFY(!QFile::exists(updateArchivePath()));
        QVERIFY(installer_.started.isEmpty());
        QVERIFY(exits_.isEmpty());
        QCOMPARE(server_.count("GET", kArchivePath), 1);

        press(d, QStringLiteral("Update"));
        QVERIFY(QTest::qWaitFor([&] { return !exits_.isEmpty(); }, 10000));
        // With the archive gone, "Update" downloads anew (second request), verifies the fresh copy
        // and installs.
        QCOMPARE(server_.count("GET", kArchivePath), 2);
        QCOMPARE(installer_.started.size(), 1);
    }

    void downloadFails_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("server error") << 500 << QByteArray("oops") << "Update failed: Server error (500).";
        // A status of 0 marks the unreachable case, which uses a URL instead of a server route.
        QTest::newRow("unreachable") << 0 << QByteArray() << "Update failed: Cannot reach the server. Check the connection.";
    }

    void downloadFails() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        Json manifest = manifestWith();
        if (status) {
            // Serves the error status with a plain-text body; the dialog shows only the status
            // code, not the body.
            fixture::Reply r = fixture::Reply::code(status, body.toStdString());
            r.contentType = "text/plain";
            server_.on("GET", kArchivePath, r);
        } else {
            // Port 1 on the loopback address has nothing listening, so the connection fails.
            manifest["zip"] = "http://127.0.0.1:1/quorvelle.zip";
        }
        UpdateCheck check;
        UpdateDialog* d = offerDialog(check, manifest);
        QVERIFY(d);
        press(d, QStringLiteral("Update"));
        QVERIFY(waitForError(d));
        QCOMPARE(d->error(), error);
        // After a failed download progress is cleared, no file is left, and "Update" can be
        // pressed again.
        QVERIFY(!d->progress());
        QVERIFY(!QFile::exists(updateArchivePath()));
        QVERIFY(enabled(d, QStringLiteral("Update")));
        QVERIFY(installer_.started.isEmpty());
    }

#ifndef Q_OS_WIN
    // Elsewhere the check and the dialog work, and installing says why it can't.
    void installsOnWindowsOnly() {
        // Without an installer, the install step reports that it is unsupported on this platform.
        setInstaller(nullptr);
        UpdateCheck check;
        UpdateDialog* d = offerDialog(check, manifestWith());
        QVERIFY(d);
        press(d, QStringLiteral("Update"));
        const bool failed = waitForError(d);
        // Restored before QVERIFY, which returns early on failure, so later tests always get the
        // recording installer back.
        setInstaller(&installer_);
        QVERIFY(failed);
        QCOMPARE(d->error(), QStringLiteral("Update failed: Updates install on Windows only."));
        // The verified archive is kept even though it cannot be installed here.
        QCOMPARE(d->archivePath(), updateArchivePath());
        QVERIFY(exits_.isEmpty());
    }
#endif
};

QTEST_MAIN(UpdateTest)
#include "test_update.moc"
