// The bridge in the Qt host: the libraries it refuses to start without, the
// channel answering on the UI thread, and the main window's full screen.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>

#include "engine/engine.h"
#include "host/bridge/bridge_host.h"
#include "host/bridge/hik_bridge.h"

namespace {

// Calls a method on the recorder channel and runs the event loop until the reply comes, for up to
// 5 s. On timeout it returns an error whose message is "timeout". When repliedOn is given, it
// receives the thread the reply ran on.
engine::MethodResult callAndWait(engine::Engine& e, const std::string& method, const engine::Map& args,
                                 QThread** repliedOn = nullptr) {
    std::optional<engine::MethodResult> result;
    e.channels().channel(bridge::kHikChannel).invokeMethod(method, args, [&](const engine::MethodResult& r) {
        result = r;
        if (repliedOn) *repliedOn = QThread::currentThread();
    });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 5000)) return engine::MethodResult::error("", "timeout");
    return *result;
}

}  // namespace

class QtHostTest : public QObject {
    Q_OBJECT

private slots:
    void incompleteLibrariesStopTheStart_data() {
        QTest::addColumn<QString>("sdk");     // what lies in the folder under the SDK's name
        QTest::addColumn<QString>("player");  // and under the player's
        QTest::addColumn<QString>("message");
        // QUORVELLE_BIN_DIR holds the vendor libraries; PARTIAL_VENDOR stands for a library
        // without the needed functions.
        const QString bin = QUORVELLE_BIN_DIR;
        // The rows show the check order: the SDK file is loaded before the player file, and a
        // missing function is named in the message. %1 becomes the test folder.
        QTest::newRow("nothing") << "" << "" << "cannot load the recorder SDK library %1/libhcnetsdk.so";
        QTest::newRow("no player") << bin + "/libhcnetsdk.so" << ""
                                   << "cannot load the recorder player library %1/libPlayCtrl.so";
        QTest::newRow("SDK without its functions") << PARTIAL_VENDOR << bin + "/libPlayCtrl.so"
                                                   << "the recorder library %1/libhcnetsdk.so has no function NET_DVR_Cleanup";
        QTest::newRow("player without its functions") << bin + "/libhcnetsdk.so" << PARTIAL_VENDOR
                                                      << "the recorder library %1/libPlayCtrl.so has no function PlayM4_GetPort";
    }
    void incompleteLibrariesStopTheStart() {
        QFETCH(QString, sdk);
        QFETCH(QString, player);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Links, not copies: a library file is loaded once, whatever path it is opened by.
        if (!sdk.isEmpty()) QVERIFY(QFile::link(sdk, dir.filePath("libhcnetsdk.so")));
        if (!player.isEmpty()) QVERIFY(QFile::link(player, dir.filePath("libPlayCtrl.so")));
        engine::Engine e;
        QString why;
        // The start fails, the reason begins with the row's message, and no channel handler is
        // left behind.
        QVERIFY(!bridge::initBridge(e, dir.path(), &why));
        QVERIFY2(why.startsWith(message.arg(dir.path())), qPrintable(why));
        QVERIFY(!e.channels().channel(bridge::kHikChannel).hasHandler());
    }

    void channelAnswersOnTheUiThread() {
        // Recorder config read at start: one recorder with one user, and channel 3 at 50 fps with
        // a 320x240 main stream.
        qputenv("QUORVELLE_RECORDER_CONFIG", R"({"recorders": [{"ip": "10.9.9.9", "users": [{"user": "u", "password": "p"}],
                                                   "channels": [{"channel": 3, "fps": 50, "main": {"width": 320, "height": 240}}]}]})");
        engine::Engine e;
        QString why;
        QVERIFY2(bridge::initBridge(e, QUORVELLE_BIN_DIR, &why), qPrintable(why));
        QThread* thread = nullptr;
        const auto login = callAndWait(e, "login", {{"ip", "10.9.9.9"}, {"port", 8000}, {"user", "u"}, {"password", "p"}},
                                       &thread);
        QVERIFY2(login.ok(), login.errorMessage().c_str());
        // The reply ran on the test's own thread, the one running the event loop.
        QCOMPARE(thread, QThread::currentThread());
        const auto play = callAndWait(e, "play", {{"userId", login.value()}, {"channel", 3}, {"stream", 0}});
        QVERIFY2(play.ok(), play.errorMessage().c_str());
        const std::int64_t id = play.value().toInt();
        // Waits until the texture id returned by play holds a picture.
        QVERIFY(QTest::qWaitFor([&] { return e.textures().withPixels(id, 0, 0, [](const engine::PixelBuffer&) {}); }));

        // Clips go through the host's H.264 writer into the chosen file.
        QTemporaryDir dir;
        const QString path = dir.filePath("clip.mp4");
        // The request times are the wall clock seven hours ahead of UTC; wib turns seconds into
        // year, month, day, hour, minute and second.
        const std::int64_t now = QDateTime::currentSecsSinceEpoch() + 7 * 3600;
        auto wib = [](std::int64_t s) {
            const QDateTime t = QDateTime::fromSecsSinceEpoch(s, Qt::UTC);
            return engine::List{t.date().year(), t.date().month(), t.date().day(),
                                t.time().hour(), t.time().minute(), t.time().second()};
        };
        // Asks for the 11 seconds from 600 to 589 seconds ago.
        const auto clip = callAndWait(e, "export", {{"userId", login.value()}, {"channel", 3}, {"seconds", 1},
                                                    {"start", wib(now - 600)}, {"end", wib(now - 589)},
                                                    {"path", path.toStdString()}});
        QVERIFY2(clip.ok(), clip.errorMessage().c_str());
        // Polls exportPos until it reaches 100, for up to 10 s.
        QVERIFY(QTest::qWaitFor(
            [&] { return callAndWait(e, "exportPos", {{"id", clip.value()}}).value().toInt() == 100; }, 10000));
        QVERIFY(callAndWait(e, "exportStop", {{"id", clip.value()}}).ok());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Bytes 4 to 7 of an MP4 file hold the "ftyp" box type.
        QCOMPARE(file.read(8).mid(4), QByteArray("ftyp"));

        // Shutdown unregisters the stream's texture and removes the channel handler.
        bridge::shutdownBridge();
        QVERIFY(!e.textures().isRegistered(id));
        QVERIFY(!e.channels().channel(bridge::kHikChannel).hasHandler());
    }

    void fullscreenOfTheMainWindow() {
        engine::Engine e;
        QString why;
        QVERIFY(bridge::initBridge(e, QUORVELLE_BIN_DIR, &why));
        QWidget window;
        window.setGeometry(30, 40, 640, 480);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Tells the bridge which window to switch to full screen.
        bridge::setMainWindow(&window);
        QVERIFY(callAndWait(e, "fullscreen", {{"on", true}}).ok());
        QTRY_VERIFY(window.isFullScreen());
        QVERIFY(callAndWait(e, "fullscreen", {{"on", false}}).ok());
        QTRY_VERIFY(!window.isFullScreen());
        // Leaving full screen restores the geometry set above.
        QCOMPARE(window.geometry(), QRect(30, 40, 640, 480));

        // A maximised window comes back maximised, and un-maximises to where it was.
        window.showMaximized();
        QTRY_VERIFY(window.isMaximized());
        QVERIFY(callAndWait(e, "fullscreen", {{"on", true}}).ok());
        QTRY_VERIFY(window.isFullScreen());
        QVERIFY(callAndWait(e, "fullscreen", {{"on", false}}).ok());
        // Leaving full screen after a maximised start returns the window to maximised.
        QTRY_VERIFY(window.isMaximized());
        window.showNormal();
        QTRY_COMPARE(window.geometry(), QRect(30, 40, 640, 480));
        bridge::shutdownBridge();
    }
};

QTEST_MAIN(QtHostTest)
#include "test_qt_host.moc"
