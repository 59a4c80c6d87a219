// Server files against a real server on 127.0.0.1: the name a download is
// offered under, what it writes, the messages it leaves, and how thumbnails
// share, keep and drop their pictures.
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "core/net/api.h"
#include "core/net/open_site.h"
#include "core/platform/platform.h"
#include "core/shell/messages.h"
#include "core/ui/auth_image.h"
#include "support/fixture_server.h"
#include "support/testenv.h"

using namespace core;

namespace {

// Answers the save dialog with a path in its folder, or cancels.
struct AnsweringDialogs : platform::FileDialogs {
    QString folder;
    bool cancel = false;
    QString forcePath;  // answer this path instead of folder/suggested
    // Every name saveFile was offered, in order. An empty list after a download shows the dialog
    // was never reached, and a single entry shows it asked exactly once.
    QStringList suggested;

    // Records the offered name before anything else, so even a cancelled dialog leaves a trace.
    // Then it answers through done once: nothing when cancel is set, forcePath when that is set,
    // otherwise folder joined with the name. For example, folder "/tmp/s" and "report.pdf" give
    // "/tmp/s/report.pdf".
    void saveFile(const QString& suggestedName, const QString&, platform::PathFn done) override {
        suggested << suggestedName;
        if (cancel) return done(std::nullopt);
        done(forcePath.isEmpty() ? QDir(folder).filePath(suggestedName) : forcePath);
    }
    // Opening a file is answered with no path, as if the dialog were closed.
    void openFile(const QList<platform::FileFilter>&, platform::PathFn done) override {
        done(std::nullopt);
    }
};

// A solid one-colour picture encoded as PNG bytes. Later tests compare its size and sample its
// pixel colours.
QByteArray png(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return testenv::encoded(img, "PNG");
}

// A 200 image/png reply. delayMs holds the reply back so a second view can ask while the first
// request is still on its way.
fixture::Reply picture(const QByteArray& bytes, int delayMs = 0) {
    fixture::Reply r{200, bytes.toStdString(), "image/png", {}};
    r.delayMs = delayMs;
    return r;
}

}  // namespace

// Slots share one server, one save folder and one message area. init resets the dialog answers,
// the server log and the thumbnail cache before each slot, so the request counts below start at
// zero.
class FilesTest : public QObject {
    Q_OBJECT
    fixture::Server server_;
    // Folder handed to initApi together with the server address.
    QTemporaryDir support_;
    QTemporaryDir saves_;
    AnsweringDialogs dialogs_;
    QWidget root_;
    // Owned by root_ through Qt parenting. current() is the text the tests compare against.
    MessageArea* messages_ = nullptr;

    // Runs openSite to its end; returns the outcome.
    std::optional<SiteOutcome> download(const QString& address) {
        std::optional<SiteOutcome> got;
        // The callback stores the outcome in the local that the wait below polls.
        openSite(address, this, [&](SiteOutcome o) { got = o; });
        // Waits up to 10 seconds. A download that never finishes yields nullopt, so the comparison
        // fails instead of the test hanging.
        if (!QTest::qWaitFor([&] { return got.has_value(); }, 10000)) return std::nullopt;
        return got;
    }

    // Each URL gets its own view, even a repeated one, which is how several views can ask for the
    // same picture at once. Adding the views to the host's layout gives them geometry for the
    // later pixel checks.
    QList<AuthImage*> showImages(QWidget* host, const QStringList& urls, int size = 32) {
        QList<AuthImage*> out;
        for (const QString& u : urls) {
            auto v = new AuthImage(u, size, host);
            host->layout()->addWidget(v);
            out << v;
        }
        host->show();
        for (auto v : out) v->show();
        return out;
    }

    // The host has no parent. Callers hold it in a unique_ptr, so its views are deleted with it at
    // the end of each slot.
    static QWidget* imageHost() {
        auto host = new QWidget;
        new QHBoxLayout(host);
        return host;
    }

  private slots:
    void initTestCase() {
        testenv::isolate();
        // The server must be running before initApi, which takes its base URL.
        QVERIFY(server_.start());
        QVERIFY(initApi({QUrl(QString::fromStdString(server_.baseUrl())), support_.path()}));
        dialogs_.folder = saves_.path();
        // Installed before any download, so every save dialog is answered by dialogs_.
        platform::setFileDialogs(&dialogs_);
        root_.resize(800, 600);
        messages_ = new MessageArea(&root_);
        root_.show();
    }

    // Unhooks the dialogs before dialogs_ is destroyed together with the test object.
    void cleanupTestCase() { platform::setFileDialogs(nullptr); }

    void init() {
        dialogs_.cancel = false;
        dialogs_.forcePath.clear();
        dialogs_.suggested.clear();
        server_.clearLog();
        clearAuthImageCache();
        // Restores the default limit, because cacheDropsLeastRecentlyUsed lowers it.
        setAuthImageCacheLimit(kAuthImageCacheBytes);
    }

    void downloadName_data() {
        // header is sent as Content-Disposition, address is what gets downloaded, and name is the
        // expected offer.
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        // The UTF-8'' form is percent-decoded, so %20 becomes a space.
        QTest::newRow("extended") << "attachment; filename*=UTF-8''Stock%20March.xlsx"
                                  << "/ops/outbound/handover/12/print"
                                  << "Stock March.xlsx";
        QTest::newRow("plain") << "attachment; filename=label-12.pdf"
                               << "/ops/inbound/relabel/12/print"
                               << "label-12.pdf";
        // The parameter name is matched in any letter case, and later parameters such as size are
        // ignored.
        QTest::newRow("plain, other case, more params") << "attachment; FILENAME=list.csv; size=10"
                                                        << "/ops/inbound/received/3/print"
                                                        << "list.csv";
        // With no header, the last path segment names the file.
        QTest::newRow("none: last segment") << ""
                                            << "/ops/outbound/prepack/7/print"
                                            << "print";
        // "/ops/" ends in an empty segment, so the fixed fallback "download" is used.
        QTest::newRow("none: empty segment") << ""
                                             << "/ops/"
                                             << "download";
        QTest::newRow("none: root") << ""
                                    << "/"
                                    << "download";
        // When both forms are present the extended one is chosen. %C3%9C is the UTF-8 for Ü.
        QTest::newRow("both: extended wins")
            << "attachment; filename=\"plain.pdf\"; filename*=utf-8''%C3%9Cbersicht%202025.pdf"
            << "/x"
            << "Übersicht 2025.pdf";
        // The quotes are removed and the spaces around the name are trimmed.
        QTest::newRow("quoted plain") << "inline; filename=\" Monthly report.xlsx \""
                                      << "/x"
                                      << "Monthly report.xlsx";
        // A language tag between the quotes stops the UTF-8'' form from matching, so the path's
        // last segment "y" is used.
        QTest::newRow("extended with language tag is not UTF-8''")
            << "attachment; filename*=UTF-8'en'x.pdf"
            << "/ops/y"
            << "y";
        // The query and fragment are dropped before the segment is percent-decoded.
        QTest::newRow("segment decoded, query dropped") << ""
                                                        << "/files/Stock%20March?month=3#top"
                                                        << "Stock March";
        // A full URL is taken apart the same way, down to its last segment.
        QTest::newRow("full address") << ""
                                      << "http://127.0.0.1:9/a/b.pdf"
                                      << "b.pdf";
        // Names from the outside are cut to a leaf before anyone sees them.
        QTest::newRow("plain with folders") << "attachment; filename=\"../../.ssh/authorized_keys\""
                                            << "/x"
                                            << "authorized_keys";
        // Decoding happens before the leaf is taken, so %2F becomes a slash and the folders are
        // cut.
        QTest::newRow("extended with encoded folders")
            << "attachment; filename*=UTF-8''..%2F..%2Fevil.sh"
            << "/x"
            << "evil.sh";
        // Backslashes count as separators, and the drive is dropped with the folders.
        QTest::newRow("backslashes and drive")
            << "attachment; filename=\"C:\\Windows\\System32\\evil.dll\""
            << "/x"
            << "evil.dll";
        QTest::newRow("drive without folder") << "attachment; filename=\"D:boot.ini\""
                                              << "/x"
                                              << "boot.ini";
        // CR, LF and NUL are removed after decoding: "a\r\nb\0c.pdf" becomes "abc.pdf".
        QTest::newRow("control characters") << "attachment; filename*=UTF-8''a%0D%0Ab%00c.pdf"
                                            << "/x"
                                            << "abc.pdf";
        // ".." is not accepted as a name, so the address fallback applies.
        QTest::newRow("dot-dot alone falls back to the path") << "attachment; filename=\"..\""
                                                              << "/ops/z/print"
                                                              << "print";
        // In the address too, %2F decodes to a slash that splits the path, leaving "passwd".
        QTest::newRow("encoded slash in the path") << ""
                                                   << "/files/..%2F..%2Fetc%2Fpasswd"
                                                   << "passwd";
    }

    void downloadName() {
        QFETCH(QString, header);
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(core::downloadName(header, address), std::optional<QString>(name));
    }

    // Broken escapes or bytes that are not valid UTF-8 give nullopt rather than falling back to
    // the address.
    void downloadNameUndecodable_data() {
        QTest::addColumn<QString>("header");
        QTest::newRow("cut escape") << "attachment; filename*=UTF-8''report%E2%82";
        QTest::newRow("broken escape") << "attachment; filename*=UTF-8''report%G1.pdf";
        QTest::newRow("not UTF-8") << "attachment; filename*=UTF-8''%FF%FE.pdf";
    }

    void downloadNameUndecodable() {
        QFETCH(QString, header);
        QCOMPARE(core::downloadName(header, "/ops/x"), std::nullopt);
    }

    void savesUnderName_data() {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("disposition");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("suggested");
        // contentType chooses an extension for names without a dot. Parameters after ';' do not
        // stop the match.
        QTest::newRow("pdf with a parameter") << "application/pdf; charset=binary"
                                              << ""
                                              << "/ops/a/report"
                                              << "report.pdf";
        // The type is matched in its exact case: "Application/PDF" adds no extension.
        QTest::newRow("other letter case adds none") << "Application/PDF"
                                                     << ""
                                                     << "/ops/b/report"
                                                     << "report";
        // A name that already contains a dot is kept as it is, even when the type is known.
        QTest::newRow("name with a dot keeps it") << "application/pdf"
                                                  << "attachment; filename=label-12.v2"
                                                  << "/ops/c"
                                                  << "label-12.v2";
        QTest::newRow("xlsx") << "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"
                              << ""
                              << "/ops/d/stock"
                              << "stock.xlsx";
        QTest::newRow("pptx")
            << "application/vnd.openxmlformats-officedocument.presentationml.presentation"
            << ""
            << "/ops/e/deck"
            << "deck.pptx";
        // The "download" fallback also gets the extension from the type.
        QTest::newRow("csv after 'download'") << "text/csv"
                                              << ""
                                              << "/ops/"
                                              << "download.csv";
        QTest::newRow("svg") << "image/svg+xml"
                             << ""
                             << "/ops/f/plan"
                             << "plan.svg";
        QTest::newRow("png") << "image/png"
                             << ""
                             << "/ops/g/photo"
                             << "photo.png";
        QTest::newRow("jpeg is jpg") << "image/jpeg"
                                     << ""
                                     << "/ops/h/photo"
                                     << "photo.jpg";
        QTest::newRow("unknown type") << "application/octet-stream"
                                      << ""
                                      << "/ops/i/blob"
                                      << "blob";
        // After the backslash folders are cut, the leaf "evil" has no dot, so ".pdf" is appended.
        QTest::newRow("server name with folders")
            << "application/pdf"
            << "attachment; filename=\"..\\..\\AppData\\evil\""
            << "/ops/j"
            << "evil.pdf";
    }

    // The dialog gets the name; the bytes land where the user chose, and "Saved." shows.
    void savesUnderName() {
        QFETCH(QString, contentType);
        QFETCH(QString, disposition);
        QFETCH(QString, path);
        QFETCH(QString, suggested);
        // The body holds a NUL and 0xFF. Giving the length 8 keeps the bytes after the NUL, so the
        // comparison shows raw bytes are written unchanged.
        fixture::Reply reply{200, std::string("BYTES\0\x01\xFF", 8), contentType.toStdString(), {}};
        if (!disposition.isEmpty())
            reply.headers.push_back({"Content-Disposition", disposition.toStdString()});
        server_.on("GET", path.toStdString(), reply);

        QCOMPARE(download(path), std::optional(SiteOutcome::Saved));
        QCOMPARE(dialogs_.suggested, QStringList{suggested});
        QFile f(QDir(saves_.path()).filePath(suggested));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("BYTES\0\x01\xFF", 8));
        QCOMPARE(messages_->current(), QStringLiteral("Saved."));
        // One request in total: saving reuses the fetched bytes.
        QCOMPARE(server_.count("GET", path.toStdString()), 1);
    }

    // "Downloading…" at once, then the outcome in its place.
    void messagesInOrder() {
        // The fifth field delays the reply by 150 ms, so the first message can be seen before the
        // reply arrives.
        server_.on("GET", "/ops/slow", fixture::Reply{200, "x", "text/csv", {}, 150});
        messages_->replace("An older message");
        std::optional<SiteOutcome> got;
        openSite("/ops/slow", this, [&](SiteOutcome o) { got = o; });
        // Checked right after openSite returns, with no event loop turn in between. So
        // "Downloading…" replaced the older message at once.
        QCOMPARE(messages_->current(), QStringLiteral("Downloading…"));
        QTRY_VERIFY(got.has_value());
        QCOMPARE(messages_->current(), QStringLiteral("Saved."));
        // The outcome replaced the progress message instead of waiting behind it in the queue.
        QCOMPARE(messages_->queued(), 0);
    }

    void cancelWritesNothing() {
        server_.on("GET", "/ops/cancelled", fixture::Reply{200, "x", "application/pdf", {}});
        dialogs_.cancel = true;
        // The listing is taken beforehand, so the check shows no file at all appeared, not even an
        // empty one.
        const QStringList before = QDir(saves_.path()).entryList(QDir::Files);
        QCOMPARE(download("/ops/cancelled"), std::optional(SiteOutcome::NotSaved));
        // The name carries ".pdf" from the reply's type, so the dialog asked only after the reply
        // came in.
        QCOMPARE(dialogs_.suggested, QStringList{"cancelled.pdf"});
        QCOMPARE(QDir(saves_.path()).entryList(QDir::Files), before);
        QCOMPARE(messages_->current(), QStringLiteral("Not saved."));
    }

    void failures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        // Only the status is shown. The error text in the 500 body does not reach the message.
        QTest::newRow("404") << 404 << "{}"
                             << "Download failed (404).";
        QTest::newRow("500 with an error text") << 500 << R"({"error":"Export broke."})"
                                                << "Download failed (500).";
        QTest::newRow("503") << 503 << "{}"
                             << "Download failed (503).";
    }

    void failures() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, message);
        const std::string path = "/ops/fail/" + std::to_string(status);
        server_.on("GET", path, fixture::Reply::code(status, body.toStdString()));
        QCOMPARE(download(QString::fromStdString(path)), std::optional(SiteOutcome::Failed));
        QCOMPARE(messages_->current(), message);
        // A failing status never opens the save dialog.
        QVERIFY(dialogs_.suggested.isEmpty());
        serverDown().set(false);  // a 503 raised the banner; the status poll is not under test here
    }

    // The interceptor ends the login; the download still says what happened.
    void unauthorized() {
        // QTRY_COMPARE allows the handler to run after the outcome has been reported.
        int loggedOut = 0;
        setUnauthorizedHandler([&] { ++loggedOut; });
        server_.on("GET", "/ops/secret", fixture::Reply::code(401));
        QCOMPARE(download("/ops/secret"), std::optional(SiteOutcome::Failed));
        QCOMPARE(messages_->current(), QStringLiteral("Download failed (401)."));
        QTRY_COMPARE(loggedOut, 1);
        // The handler captures a local by reference, so it is removed before that local goes out
        // of scope.
        setUnauthorizedHandler({});
    }

    void noReply() {
        QTcpServer probe;
        // Binding and closing a probe leaves a local port with nothing listening, so the
        // connection is refused.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closed = probe.serverPort();
        probe.close();
        // A full address, so the request bypasses the fixture server entirely.
        QCOMPARE(download(QStringLiteral("http://127.0.0.1:%1/ops/x").arg(closed)),
                 std::optional(SiteOutcome::Failed));
        QCOMPARE(messages_->current(),
                 QStringLiteral("Download failed: Cannot reach the server. Check the connection."));
    }

    void undecodableNameFails() {
        server_.on(
            "GET", "/ops/badname",
            fixture::Reply{200,
                           "x",
                           "application/pdf",
                           {{"Content-Disposition", "attachment; filename*=UTF-8''%FF.pdf"}}});
        // The undecodable name fails the download before the dialog is shown, and the message
        // names that cause.
        QCOMPARE(download("/ops/badname"), std::optional(SiteOutcome::Failed));
        QVERIFY(dialogs_.suggested.isEmpty());
        QCOMPARE(messages_->current(),
                 QStringLiteral("Download failed: The file name in the reply cannot be decoded."));
    }

    // A place that cannot be written is a failure, never "Saved.".
    void unwritablePlaceFails() {
        server_.on("GET", "/ops/unwritable", fixture::Reply{200, "x", "application/pdf", {}});
        // These folders do not exist under saves_, so the file cannot be opened for writing.
        dialogs_.forcePath = QDir(saves_.path()).filePath("no/such/folder/file.pdf");
        QCOMPARE(download("/ops/unwritable"), std::optional(SiteOutcome::Failed));
        QVERIFY(messages_->current().startsWith(QStringLiteral("Download failed: Cannot write ")));
        // Nothing is left at the forced path after the failure.
        QVERIFY(!QFile::exists(dialogs_.forcePath));
    }

    // Views asking at once share one request; later views use the cache.
    void thumbnailsShareOneRequest() {
        // The 200 ms delay keeps the first request in flight while the second view asks.
        server_.on("GET", "/api/photo/1", picture(png(40, 40, Qt::red), 200));
        std::unique_ptr<QWidget> host(imageHost());
        const auto views = showImages(host.get(), {"/api/photo/1", "/api/photo/1"});
        QTRY_VERIFY(views[0]->loaded() && views[1]->loaded());
        // Both views were filled from a single GET.
        QCOMPARE(server_.count("GET", "/api/photo/1"), 1);
        QCOMPARE(views[0]->picture().size(), QSize(40, 40));

        // A view created after the picture arrived is served from the cache, so the count stays at
        // 1.
        const auto later = showImages(host.get(), {"/api/photo/1"});
        QTRY_VERIFY(later[0]->loaded());
        QCOMPARE(server_.count("GET", "/api/photo/1"), 1);

        // Clearing the cache forces the next view to fetch again.
        clearAuthImageCache();
        const auto afterLogout = showImages(host.get(), {"/api/photo/1"});
        QTRY_VERIFY(afterLogout[0]->loaded());
        QCOMPARE(server_.count("GET", "/api/photo/1"), 2);
    }

    // A reply for a login that ended meanwhile is not kept.
    void clearDropsRepliesOnTheWay() {
        server_.on("GET", "/api/photo/2", picture(png(8, 8, Qt::blue), 200));
        std::unique_ptr<QWidget> host(imageHost());
        showImages(host.get(), {"/api/photo/2"});
        // Waits until the request is on the server, then clears the cache while the reply is still
        // delayed.
        QVERIFY(server_.waitForCount("GET", "/api/photo/2", 1));
        clearAuthImageCache();
        // 400 ms outlasts the 200 ms delay, so the reply has arrived and must have been dropped.
        QTest::qWait(400);
        const auto next = showImages(host.get(), {"/api/photo/2"});
        QTRY_VERIFY(next[0]->loaded());
        // The second GET shows the reply that arrived after the clear was not kept.
        QCOMPARE(server_.count("GET", "/api/photo/2"), 2);
    }

    void failedThumbnailTriesAgain() {
        // The expectations below show the first request gets the 500 and the later one gets the
        // picture.
        server_.queue("GET", "/api/photo/3", fixture::Reply::code(500));
        server_.on("GET", "/api/photo/3", picture(png(8, 8, Qt::green)));
        std::unique_ptr<QWidget> host(imageHost());
        const auto first = showImages(host.get(), {"/api/photo/3"});
        QVERIFY(server_.waitForCount("GET", "/api/photo/3", 1));
        // Gives the failed reply time to be handled before the view is checked.
        QTest::qWait(100);
        QVERIFY(!first[0]->loaded());
        // A failed thumbnail posts no download message.
        QVERIFY(messages_->current() != QStringLiteral("Download failed (500)."));
        // The failure is not cached, so a new view asks again.
        const auto second = showImages(host.get(), {"/api/photo/3"});
        QTRY_VERIFY(second[0]->loaded());
        QCOMPARE(server_.count("GET", "/api/photo/3"), 2);
    }

    // The cache is bounded: the least recently used picture goes first.
    void cacheDropsLeastRecentlyUsed() {
        const QByteArray a = png(64, 64, Qt::red), b = png(64, 64, Qt::green),
                         c = png(64, 64, Qt::blue);
        // The limit is one byte short of all three encoded pictures, so storing the third must
        // evict one.
        setAuthImageCacheLimit(a.size() + b.size() + c.size() - 1);  // room for two
        server_.on("GET", "/api/lru/a", picture(a));
        server_.on("GET", "/api/lru/b", picture(b));
        server_.on("GET", "/api/lru/c", picture(c));
        std::unique_ptr<QWidget> host(imageHost());
        // Shows a fresh view and reports whether it loaded within 5 seconds, so each step can be
        // checked with QVERIFY.
        auto load = [&](const QString& url) {
            const auto v = showImages(host.get(), {url});
            return QTest::qWaitFor([&] { return v[0]->loaded(); }, 5000);
        };
        QVERIFY(load("/api/lru/a"));
        QVERIFY(load("/api/lru/b"));
        QVERIFY(load("/api/lru/a"));  // a is now the most recent
        // Trace: after a and b, touching a makes b the oldest, so c evicts b.
        QVERIFY(load("/api/lru/c"));  // pushes b out
        QCOMPARE(server_.count("GET", "/api/lru/a"), 1);
        QVERIFY(load("/api/lru/a"));
        // a stayed cached through c's arrival, so there is still only one GET for it.
        QCOMPARE(server_.count("GET", "/api/lru/a"), 1);
        QVERIFY(load("/api/lru/b"));
        // b was evicted, so showing it again costs a second GET.
        QCOMPARE(server_.count("GET", "/api/lru/b"), 2);
    }

    void thumbnailSize_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("edge");
        QTest::addColumn<QSize>("decoded");
        // In each shrunk row the width becomes twice the edge and the ratio is kept. At edge 32,
        // 400×200 becomes 64×32; at edge 112, 300×900 becomes 224×672.
        QTest::newRow("wide, shrunk to twice the edge") << QSize(400, 200) << 32 << QSize(64, 32);
        QTest::newRow("tall") << QSize(300, 900) << 112 << QSize(224, 672);
        // 10×10 is already smaller than twice the edge of 64, so it is decoded at its own size.
        QTest::newRow("small stays small") << QSize(10, 10) << 64 << QSize(10, 10);
    }

    void thumbnailSize() {
        QFETCH(QSize, source);
        QFETCH(int, edge);
        QFETCH(QSize, decoded);
        const QString url =
            QStringLiteral("/api/size/%1x%2").arg(source.width()).arg(source.height());
        server_.on("GET", url.toStdString(),
                   picture(png(source.width(), source.height(), Qt::darkCyan)));
        std::unique_ptr<QWidget> host(imageHost());
        const auto v = showImages(host.get(), {url}, edge);
        QTRY_VERIFY(v[0]->loaded());
        QCOMPARE(v[0]->picture().size(), decoded);
        // The widget stays an edge-by-edge square whatever size the decoded picture has.
        QCOMPARE(v[0]->size(), QSize(edge, edge));
    }

    void bytesThatAreNoPictureLeaveTheSquareEmpty() {
        // Bytes that do not decode still end loading, with a null picture and an empty square.
        server_.on("GET", "/api/photo/text", fixture::Reply{200, "not a picture", "image/png", {}});
        std::unique_ptr<QWidget> host(imageHost());
        const auto v = showImages(host.get(), {"/api/photo/text"});
        QTRY_VERIFY(v[0]->loaded());
        QVERIFY(v[0]->picture().isNull());
    }

    void tapDownloadsThePicture() {
        server_.on("GET", "/api/outbound/instant/photo/9", picture(png(20, 20, Qt::magenta)));
        std::unique_ptr<QWidget> host(imageHost());
        const auto v = showImages(host.get(), {"/api/outbound/instant/photo/9"}, 64);
        QTRY_VERIFY(v[0]->loaded());
        // Clicking the loaded square starts a download of the same address through the save
        // dialog.
        QTest::mouseClick(v[0], Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_COMPARE(messages_->current(), QStringLiteral("Saved."));
        // The last segment "9" gets ".png" from the reply's type.
        QCOMPARE(dialogs_.suggested, QStringList{"9.png"});
        // The download fetches the picture again instead of using the cached thumbnail.
        QCOMPARE(server_.count("GET", "/api/outbound/instant/photo/9"), 2);
    }

    void renderThumbnails() {
        server_.on("GET", "/api/review/wide", picture(png(300, 120, QColor(0x25, 0x63, 0xEB))));
        server_.on("GET", "/api/review/tall", picture(png(60, 200, QColor(0x22, 0xC5, 0x5E))));
        // The missing picture leaves its square empty. Waiting for its request lets the render
        // include that final state.
        server_.on("GET", "/api/review/missing", fixture::Reply::code(404));
        std::unique_ptr<QWidget> host(imageHost());
        host->setStyleSheet("background: white;");
        const auto v = showImages(
            host.get(), {"/api/review/wide", "/api/review/tall", "/api/review/missing"}, 64);
        QTRY_VERIFY(v[0]->loaded() && v[1]->loaded());
        QVERIFY(server_.waitForCount("GET", "/api/review/missing", 1));
        // The returned image is sampled at the views' own geometry below.
        const QImage img = testenv::renderForReview(host.get(), "auth_images.png", 260, 90);
        // The wide picture fills the square's width, centred with background above and below.
        const QPoint c = v[0]->geometry().center();
        QCOMPARE(img.pixelColor(c), QColor(0x25, 0x63, 0xEB));
        // Scaling 300×120 to a width of 64 gives a picture about 26 px tall, centred in the
        // square. Four pixels below the top therefore falls outside the picture, and it shows the
        // square's own colour, not the host's white.
        QCOMPARE(img.pixelColor(c.x(), v[0]->geometry().top() + 4), QColor(0xF9, 0xFA, 0xFB));
    }
};

// QTEST_MAIN creates the application and runs every private slot in order.
QTEST_MAIN(FilesTest)
#include "test_files.moc"
