// The HTTP layer against a real server on 127.0.0.1: the interceptor's data
// version, the server-down watch, error sentences, cookies across restarts,
// time-outs, request encodings and openWeb.
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QNetworkCookie>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTcpServer>

#include "core/net/api.h"
#include "core/net/cookie_store.h"
#include "core/net/error_text.h"
#include "core/net/open_web.h"
#include "core/platform/platform.h"
#include "core/shell/server_down_banner.h"
#include "support/app_server.h"
#include "support/testenv.h"

using namespace core;

namespace {

// Records every URL it is handed instead of opening anything, and always reports success, so the
// test sees exactly which URLs openWeb let through.
struct RecordingLauncher : platform::UrlLauncher {
    QList<QUrl> launched;
    bool launch(const QUrl& url) override {
        launched << url;
        return true;
    }
};

// Runs the event loop until the call finishes; returns its result.
ApiResult wait(const ApiCall& call, QObject* ctx) {
    std::optional<ApiResult> got;
    // then binds the callback to ctx; if ctx is destroyed first the callback never runs, and the
    // wait ends only by its time-out.
    call.then(ctx, [&](const ApiResult& r) { got = r; });
    // Waits up to 20 s; on time-out it returns otherError("no reply") instead of failing here, so
    // the caller's own check on the result reports the failure.
    if (!QTest::qWaitFor([&] { return got.has_value(); }, 20000)) return ApiResult::otherError("no reply");
    return *got;
}

}  // namespace

// Every slot shares one application server started in initTestCase; QtTest runs slots in
// declaration order, so later slots count on routes and settings left by earlier ones, such as
// /files/a.pdf or the poll interval.
class ApiTest : public QObject {
    Q_OBJECT
    testenv::AppServer app_;
    // Binds to app_.server during construction; this works only because app_ is declared above it,
    // and members are initialised in declaration order.
    fixture::Server& server_ = app_.server;

private slots:
    void initTestCase() {
        // A failing initTestCase ends the run before any other slot, so nothing below runs against
        // a server that did not start.
        QVERIFY(app_.start());
    }

    void buildsOnce() {
        QString why;
        // Calling initApi again must fail and explain itself: a false result with an empty why
        // still fails the next check.
        QVERIFY(!initApi({app_.url(), app_.support.path()}, &why));
        QVERIFY(!why.isEmpty());
    }

    // raise is how much dataVersion must grow: one for any successful POST, PATCH or DELETE, login
    // included; zero for GET and for writes the server rejects with 400 or 500.
    void dataVersion_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("raise");
        QTest::newRow("POST ok") << "POST" << "/api/x" << 200 << 1;
        QTest::newRow("PATCH ok") << "PATCH" << "/api/x" << 204 << 1;
        QTest::newRow("DELETE ok") << "DELETE" << "/api/x" << 200 << 1;
        QTest::newRow("login ok") << "POST" << "/api/auth/login" << 200 << 1;
        QTest::newRow("GET ok") << "GET" << "/api/x" << 200 << 0;
        QTest::newRow("POST 400") << "POST" << "/api/x" << 400 << 0;
        QTest::newRow("DELETE 500") << "DELETE" << "/api/x" << 500 << 0;
    }

    // Raised before the caller's callback runs, so a reload after an action sees it.
    void dataVersion() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(int, raise);
        // The route answers with the row's status and an empty object, so only the method and
        // status differ between rows.
        server_.on(method.toStdString(), path.toStdString(), fixture::Reply::code(status, "{}"));
        // Read just before the call, so the comparison isolates this one request.
        const qint64 before = core::dataVersion().value();
        // Any method besides GET, POST and PATCH falls through to del, which covers both DELETE
        // rows.
        ApiCall call = method == "GET"     ? apiClient().get(path)
                       : method == "POST"  ? apiClient().post(path)
                       : method == "PATCH" ? apiClient().patch(path)
                                           : apiClient().del(path);
        qint64 seen = -1;
        // Sampled inside the callback: for "POST ok" starting at 10, seen must already be 11,
        // proving the raise happens before callbacks run.
        call.then(this, [&](const ApiResult&) { seen = core::dataVersion().value(); });
        QTRY_VERIFY(call.isFinished());
        // QTRY because the callback may still be queued when isFinished turns true.
        QTRY_COMPARE(seen, before + raise);
        // Still before + raise after the callback, so the call does not raise the version a second
        // time.
        QCOMPARE(core::dataVersion().value(), before + raise);
    }

    // A DELETE may name what it removes in a JSON body; it counts as a change.
    void deleteWithBody() {
        server_.on("DELETE", "/api/finance/payment/item", fixture::Reply::json("{}"));
        const qint64 before = core::dataVersion().value();
        const Json body = Json::parse(R"({"month":"2025-03","employeeId":7,"kind":"bonus","itemId":"a1"})");
        // delJson carries a JSON body, and a successful one must bump dataVersion like any other
        // DELETE.
        const ApiResult r = wait(apiClient().delJson("/api/finance/payment/item", body), this);
        QVERIFY(r.ok);
        // back() takes the latest DELETE recorded for this path, which is the one just sent.
        const fixture::Request sent = server_.requests("DELETE", "/api/finance/payment/item").back();
        QCOMPARE(sent.header("Content-Type"), std::string("application/json"));
        // Compared as parsed JSON, so key order and whitespace in the sent text do not matter.
        QVERIFY(Json::parse(sent.body) == body);
        QCOMPARE(core::dataVersion().value(), before + 1);
    }

    void downloadLeavesVersion() {
        // The Reply fields here are status, body, content type and extra headers.
        server_.on("GET", "/files/a.pdf", fixture::Reply{200, "%PDF-1.4", "application/pdf", {}});
        QTemporaryDir dir;
        const qint64 before = core::dataVersion().value();
        // download saves the reply body to the given path; as a GET it must leave dataVersion
        // unchanged.
        const ApiResult r = wait(apiClient().download("/files/a.pdf", dir.filePath("a.pdf")), this);
        QVERIFY(r.ok);
        QCOMPARE(core::dataVersion().value(), before);
        QFile f(dir.filePath("a.pdf"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The saved file holds the body byte for byte.
        QCOMPARE(f.readAll(), QByteArray("%PDF-1.4"));
    }

    // A failed download keeps the server's sentence and leaves no file; an
    // unwritable target fails instead of reporting a download that never landed.
    void downloadFailures() {
        server_.on("GET", "/files/gone.pdf", fixture::Reply::code(404, R"({"error":"Ticket not found."})"));
        QTemporaryDir dir;
        const ApiResult r = wait(apiClient().download("/files/gone.pdf", dir.filePath("gone.pdf")), this);
        QVERIFY(!r.ok);
        // errorText returns the server's own "error" string when the JSON body carries one.
        QCOMPARE(core::errorText(r), QStringLiteral("Ticket not found."));
        // No partial file is left at the target after a failed reply.
        QVERIFY(!QFile::exists(dir.filePath("gone.pdf")));
        // Reuses the /files/a.pdf route from downloadLeavesVersion, so the server answers 200 and
        // the failure comes only from the missing folders in the target path.
        const ApiResult w = wait(apiClient().download("/files/a.pdf", dir.filePath("no/such/folder/a.pdf")), this);
        QVERIFY(!w.ok);
        // Reported as Error::Other even though the server answered 200.
        QCOMPARE(w.error, ApiResult::Error::Other);
    }

    // Only a JSON object whose "error" field is a string gives its text; a number, an HTML page,
    // an array or an empty body falls back to "Server error (status).".
    void errorText_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("expected");
        QTest::newRow("409 with text") << 409 << R"({"error":"Ticket already closed."})" << "application/json"
                                       << "Ticket already closed.";
        QTest::newRow("409 with number") << 409 << R"({"error":42})" << "application/json" << "Server error (409).";
        QTest::newRow("500 html") << 500 << "<html><body>Oops</body></html>" << "text/html" << "Server error (500).";
        QTest::newRow("400 list") << 400 << R"(["error"])" << "application/json" << "Server error (400).";
        QTest::newRow("404 empty") << 404 << "" << "text/plain" << "Server error (404).";
    }

    void errorText() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, contentType);
        QFETCH(QString, expected);
        server_.on("GET", "/api/err", fixture::Reply{status, body.toStdString(), contentType.toStdString(), {}});
        const ApiResult r = wait(apiClient().get("/api/err"), this);
        QVERIFY(!r.ok);
        // The status survives even when the body cannot be read.
        QCOMPARE(r.status, status);
        QCOMPARE(core::errorText(r), expected);
        // Byte requests read an error body too.
        RequestOptions bytes;
        // bytes asks for the raw reply; errorText must still read the error body and give the same
        // sentence.
        bytes.bytes = true;
        QCOMPARE(core::errorText(wait(apiClient().get("/api/err", {}, bytes), this)), expected);
    }

    void errorTextWithoutReply() {
        // Listen on a free port, note it and close it, so the port has no listener and the request
        // is refused at connect.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        const ApiResult refused =
            wait(apiClient().get(QStringLiteral("http://127.0.0.1:%1/api/me").arg(closedPort)), this);
        // hasReply is false because no HTTP reply came back at all, unlike a 4xx or 5xx.
        QVERIFY(!refused.ok && !refused.hasReply);
        QCOMPARE(core::errorText(refused), QStringLiteral("Cannot reach the server. Check the connection."));
        // otherError's text passes through errorText unchanged.
        QCOMPARE(core::errorText(ApiResult::otherError("The file is empty.")), QStringLiteral("The file is empty."));
    }

    // A server that takes the request and never answers: the receive time-out ends it.
    void receiveTimeout() {
        // The defaults are pinned: 30 s to receive and 15 s to connect.
        QCOMPARE(ApiClient::kReceiveTimeoutMs, 30000);
        QCOMPARE(ApiClient::kConnectTimeoutMs, 15000);
        fixture::Reply hang;
        // hang makes the server take the request and never answer, so only the receive time-out
        // can end the call.
        hang.hang = true;
        server_.on("GET", "/api/slow", hang);
        RequestOptions opt;
        // A per-request 300 ms keeps the test short; the elapsed check below allows 50 ms of timer
        // slack.
        opt.receiveTimeoutMs = 300;
        QElapsedTimer t;
        t.start();
        const ApiResult r = wait(apiClient().get("/api/slow", {}, opt), this);
        QVERIFY(t.elapsed() >= 250);
        QCOMPARE(r.error, ApiResult::Error::Timeout);
        // A time-out reads as the same unreachable sentence as a refused connection.
        QCOMPARE(core::errorText(r), QStringLiteral("Cannot reach the server. Check the connection."));
    }

    // endsLogin: a 401 on an ordinary API path calls the handler once; a 401 on an auth path, as
    // from a failed login, or from another host does not.
    void unauthorized_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<bool>("endsLogin");
        QTest::newRow("page") << "/api/inbound/po" << false << true;
        QTest::newRow("auth path") << "/api/auth/login" << false << false;
        QTest::newRow("other host") << "/api/inbound/po" << true << false;
    }

    void unauthorized() {
        QFETCH(QString, path);
        QFETCH(bool, foreign);
        QFETCH(bool, endsLogin);
        // A second server on its own port supplies the other-host URL and also answers 401, so
        // only the URL decides whether the handler runs.
        fixture::Server other;
        QVERIFY(other.start());
        other.on("GET", path.toStdString(), fixture::Reply::code(401));
        server_.on("GET", path.toStdString(), fixture::Reply::code(401));
        int calls = 0;
        // calls lives on this stack frame, so the handler is cleared at the end before its
        // reference could outlive it.
        setUnauthorizedHandler([&] { ++calls; });
        const QString target = foreign ? QString::fromStdString(other.baseUrl()) + path : path;
        const ApiResult r = wait(apiClient().get(target), this);
        QCOMPARE(r.status, 401);  // the caller still gets the failure
        // Gives a handler call queued after the reply time to land before counting.
        QTest::qWait(20);
        QCOMPARE(calls, endsLogin ? 1 : 0);
        setUnauthorizedHandler({});
    }

    // Two 503s: one banner, one poll loop that survives odd replies and failures
    // and ends at the first {"db":"connected"}.
    void serverWatch() {
        // Default 5 s, cut to 40 ms so the polls below finish fast; restored at the end because
        // serverWatchRealInterval counts on 5 s.
        QCOMPARE(serverPollInterval(), 5000);
        setServerPollInterval(40);
        ServerDownBanner banner(new QWidget);
        banner.resize(800, 600);
        banner.show();
        server_.on("GET", "/api/busy", fixture::Reply::code(503));
        // Queued replies are served in order: down, 500, 503, an array, then connected; the on()
        // route below answers once the queue is used up.
        server_.queue("GET", "/api/status", fixture::Reply::json(R"({"db":"down"})"));
        server_.queue("GET", "/api/status", fixture::Reply::code(500));
        server_.queue("GET", "/api/status", fixture::Reply::code(503));
        server_.queue("GET", "/api/status", fixture::Reply::json(R"(["connected"])"));
        server_.queue("GET", "/api/status", fixture::Reply::json(R"({"db":"connected"})"));
        server_.on("GET", "/api/status", fixture::Reply::json(R"({"db":"connected"})"));
        // Clearing the log makes count() below see only this test's status polls.
        server_.clearLog();

        QSignalSpy changes(serverDown().notifier(), &Notifier::changed);
        // Both calls still return the 503 to the caller; the first turns serverDown on and the
        // second must not start another watch.
        const ApiResult a = wait(apiClient().get("/api/busy"), this);
        const ApiResult b = wait(apiClient().get("/api/busy"), this);
        QCOMPARE(a.status, 503);
        QCOMPARE(b.status, 503);
        QVERIFY(serverDown().value());
        QVERIFY(banner.strip()->isVisible());
        // Ends only when a poll reads {"db":"connected"}; the four replies before it keep the loop
        // going.
        QTRY_VERIFY_WITH_TIMEOUT(!serverDown().value(), 5000);
        QVERIFY(!banner.strip()->isVisible());
        QCOMPARE(changes.count(), 2);  // up once, down once: one watch
        // Five polls: four that did not count as connected, then the one that did.
        QCOMPARE(server_.count("GET", "/api/status"), 5);
        QTest::qWait(200);
        // 200 ms is about five more intervals; no new poll proves the loop stopped.
        QCOMPARE(server_.count("GET", "/api/status"), 5);  // the loop ended
        setServerPollInterval(5000);
    }

    // The first status request goes out 5 s after the 503, not sooner.
    void serverWatchRealInterval() {
        // Runs with the 5 s interval that serverWatch restored.
        server_.on("GET", "/api/busy", fixture::Reply::code(503));
        server_.on("GET", "/api/status", fixture::Reply::json(R"({"db":"connected"})"));
        server_.clearLog();
        wait(apiClient().get("/api/busy"), this);
        QVERIFY(serverDown().value());
        // At 4.5 s no status poll may have gone out yet.
        QTest::qWait(4500);
        QCOMPARE(server_.count("GET", "/api/status"), 0);
        // Within the next 2 s the first poll clears the state, and it is the only one sent.
        QTRY_VERIFY_WITH_TIMEOUT(!serverDown().value(), 2000);
        QCOMPARE(server_.count("GET", "/api/status"), 1);
    }

    // Session cookies too survive a restart; clearCookies empties memory and disk.
    void cookiesAcrossRestart() {
        QTemporaryDir dir;
        // Login sets a session cookie with no expiry and a second cookie whose expiry has already
        // passed.
        server_.on("POST", "/api/auth/login", [](const fixture::Request&) {
            fixture::Reply r = fixture::Reply::json(R"({"user":{"name":"a"}})");
            r.headers.emplace_back("Set-Cookie", "sid=abc123; Path=/; HttpOnly");
            r.headers.emplace_back("Set-Cookie", "old=1; Path=/; Expires=Wed, 01 Jan 2020 00:00:00 GMT");
            return r;
        });
        server_.on("GET", "/api/me", fixture::Reply::json("{}"));
        const QUrl base(QString::fromStdString(server_.baseUrl()));
        {
            ApiClient first(base);
            first.setCookieJar(new CookieStore(dir.filePath("cookies")));
            QVERIFY(wait(first.post("/api/auth/login"), this).ok);
        }
        // The store keeps its cookies in cookies.txt inside the folder it was given.
        const QString file = dir.filePath("cookies/cookies.txt");
        QVERIFY(QFile::exists(file));
        // Neither group nor others may read or write the file, nor read the folder.
        QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QCOMPARE(QFile::permissions(dir.filePath("cookies")) & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());

        server_.clearLog();
        // A new client with a new store on the same folder must send the session cookie sid and
        // never the expired old.
        ApiClient second(base);
        auto store = new CookieStore(dir.filePath("cookies"));
        second.setCookieJar(store);
        QVERIFY(wait(second.get("/api/me"), this).ok);
        auto sent = server_.requests("GET", "/api/me");
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(sent[0].cookies["sid"], std::string("abc123"));
        QCOMPARE(sent[0].cookies.count("old"), size_t(0));

        // clear must empty both memory and disk: the file is gone, this client stops sending sid,
        // and a third client loading the same folder finds none.
        store->clear();
        QVERIFY(!QFile::exists(file));
        QVERIFY(wait(second.get("/api/me"), this).ok);
        QCOMPARE(server_.requests("GET", "/api/me").back().cookies.count("sid"), size_t(0));
        ApiClient third(base);
        third.setCookieJar(new CookieStore(dir.filePath("cookies")));
        QVERIFY(wait(third.get("/api/me"), this).ok);
        QCOMPARE(server_.requests("GET", "/api/me").back().cookies.count("sid"), size_t(0));
    }

    // "+" must arrive as a plus, keys in the order given; JSON and forms as sent.
    void requestEncodings() {
        server_.on("GET", "/api/q", fixture::Reply::json("{}"));
        server_.on("POST", "/api/form", fixture::Reply::json("{}"));
        server_.on("POST", "/api/up", fixture::Reply::json("{}"));
        server_.on("POST", "/api/json", fixture::Reply::json("{}"));
        server_.clearLog();
        // Values hold a plus, a space, & and = and non-ASCII letters; each must arrive decoded
        // exactly, with keys in the given order rather than sorted.
        QVERIFY(wait(apiClient().get("/api/q", {{"z", "a+b c"}, {"a", "x&y=1"}, {"m", "ü/é"}}), this).ok);
        auto q = server_.requests("GET", "/api/q").at(0);
        QCOMPARE(q.params.size(), size_t(3));
        QCOMPARE(q.params[0], std::make_pair(std::string("z"), std::string("a+b c")));
        QCOMPARE(q.params[1], std::make_pair(std::string("a"), std::string("x&y=1")));
        QCOMPARE(q.params[2], std::make_pair(std::string("m"), std::string("ü/é")));
        // GET requests ask for JSON through Accept.
        QCOMPARE(q.header("Accept"), std::string("application/json"));

        Json body = Json::object();
        body["z"] = 1;
        // 12.0 is a real, so the body must keep it as 12.0, and the keys stay in insertion order,
        // z then a.
        body["a"] = 12.0;
        QVERIFY(wait(apiClient().post("/api/json", body), this).ok);
        auto j = server_.requests("POST", "/api/json").at(0);
        QCOMPARE(j.body, std::string(R"({"z":1,"a":12.0})"));
        QCOMPARE(j.header("Content-Type"), std::string("application/json"));

        QVERIFY(wait(apiClient().postForm("/api/form", {{"b", "1+1"}, {"a", "x y"}}), this).ok);
        auto f = server_.requests("POST", "/api/form").at(0);
        // The form encodes + as %2B and a space as %20, not +, keeping the field order.
        QCOMPARE(f.body, std::string("b=1%2B1&a=x%20y"));

        // Fields come first, then files, in the order given; the quotes in a value and the zero
        // byte in the image data must survive.
        Multipart form;
        form.fields = {{"note", "hello \"there\""}, {"code", "DO-1"}};
        // The explicit length 7 keeps the embedded zero byte inside the QByteArray.
        form.files.push_back({"files", "../../etc/a b.jpg", "image/jpeg", QByteArray("\xff\xd8\x00jpeg", 7)});
        form.files.push_back({"files", "b.pdf", "application/pdf", "%PDF"});
        QVERIFY(wait(apiClient().postMultipart("/api/up", form), this).ok);
        auto up = server_.requests("POST", "/api/up").at(0);
        QCOMPARE(up.parts.size(), size_t(4));
        QCOMPARE(up.parts[0].name, std::string("note"));
        QCOMPARE(up.parts[0].content, std::string("hello \"there\""));
        QCOMPARE(up.parts[1].name, std::string("code"));
        QCOMPARE(up.parts[2].contentType, std::string("image/jpeg"));
        QCOMPARE(up.parts[2].content, std::string("\xff\xd8\x00jpeg", 7));
        QCOMPARE(up.parts[3].fileName, std::string("b.pdf"));
    }

    // A reply that arrives after its view is gone reaches nobody.
    void droppedAfterContextDies() {
        fixture::Reply slow = fixture::Reply::json("{}");
        // The 100 ms delay keeps the reply in flight while ctx is deleted.
        slow.delayMs = 100;
        server_.on("GET", "/api/late", slow);
        bool called = false;
        auto ctx = new QObject;
        ApiCall call = apiClient().get("/api/late");
        call.then(ctx, [&](const ApiResult&) { called = true; });
        // Deleting the context cancels delivery, not the request, which still finishes.
        delete ctx;
        QTRY_VERIFY(call.isFinished());
        // A short wait lets any queued delivery happen before asserting it never did.
        QTest::qWait(20);
        QVERIFY(!called);
    }

    void openWeb() {
        RecordingLauncher launcher;
        // The recorder is reset to nullptr below, before this local goes out of scope.
        platform::setUrlLauncher(&launcher);
        // A relative path is resolved against the server's base URL, as the first recorded entry
        // shows.
        QVERIFY(core::openWeb("/ops/terms"));
        QVERIFY(core::openWeb("https://example.org/a?b=1"));
        QVERIFY(core::openWeb("tel:+62811"));
        // file: and javascript: URLs are refused and never reach the launcher, so only three URLs
        // are recorded.
        QVERIFY(!core::openWeb("file:///etc/passwd"));
        QVERIFY(!core::openWeb("javascript:alert(1)"));
        platform::setUrlLauncher(nullptr);
        QCOMPARE(launcher.launched.size(), 3);
        QCOMPARE(launcher.launched[0].toString(), QString::fromStdString(server_.baseUrl()) + "/ops/terms");
        QCOMPARE(launcher.launched[1].toString(), QStringLiteral("https://example.org/a?b=1"));
        QCOMPARE(launcher.launched[2].toString(), QStringLiteral("tel:+62811"));
    }
};

QTEST_MAIN(ApiTest)
#include "test_api.moc"
