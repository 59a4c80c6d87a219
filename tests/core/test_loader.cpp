// The page loader against a real server: joining of identical fetches, the
// error line, silent 401s, links while loading, the latest fetch winning, and
// refetching on return only after data changed (also for a screen that is no
// JsonPage).
#include <QTemporaryDir>
#include <QTest>

#include "core/nav/navigator.h"
#include "core/nav/route_observer.h"
#include "core/net/api.h"
#include "core/page/loader.h"
#include "core/page/loader_body.h"
#include "core/ui/text.h"
#include "support/app_server.h"
#include "support/testenv.h"
#include "support/widgets.h"

using namespace core;

namespace {

// Builds a JSON reply that the server holds back for ms milliseconds (150 by default), so a second
// fetch can start while the first is still in flight; the joining, reload and overlap tests rely
// on that window.
fixture::Reply slow(const std::string& body, int ms = 150) {
    fixture::Reply r = fixture::Reply::json(body);
    r.delayMs = ms;
    return r;
}

// Waits until the fetch's outcome has been applied.
bool settled(const Task& t) { return QTest::qWaitFor([&] { return t.isDone(); }, 5000); }

// Looks at every Text under the body that is shown within it, and returns the text of the first
// one painted in theme::kError; an empty string means no error line is visible, which is what the
// 401 rows of errorLine expect.
QString shownError(LoaderBody& body) {
    for (Text* t : body.findChildren<Text*>())
        if (testenv::shownIn(t, &body) && t->palette().color(QPalette::WindowText) == theme::kError) return t->text();
    return {};
}

}  // namespace

// One app server is started once for the whole case, and init clears its request log before each
// test function, so every count below covers only that test's own requests.
class LoaderTest : public QObject {
    Q_OBJECT
    testenv::AppServer app_;
    // Bound to the server inside app_, which is declared above it; members are built in
    // declaration order, so app_ must stay first.
    fixture::Server& server_ = app_.server;

private slots:
    void initTestCase() {
        QVERIFY(app_.start());
    }

    void init() { server_.clearLog(); }

    // Both rows start on "/p" with page 2. A different fragment on the same query joins the
    // running fetch and makes one request; a different page value starts its own fetch and makes
    // two.
    void joining_data() {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("secondPage");
        QTest::addColumn<int>("requests");
        QTest::newRow("other fragment joins") << "/p#b" << "2" << 1;
        QTest::newRow("other query runs") << "/p" << "3" << 2;
    }

    void joining() {
        QFETCH(QString, second);
        QFETCH(QString, secondPage);
        QFETCH(int, requests);
        server_.on("GET", "/p", slow(R"({"data":{"n":1}})"));
        QWidget view;
        Loader loader(&view);
        Task a = loader.fetch("/p#a", Query{{"page", "2"}});
        Task b = loader.fetch(second, Query{{"page", secondPage}});
        // Tasks compare equal exactly when they were joined, i.e. in the row that expects one
        // request.
        QCOMPARE(a == b, requests == 1);
        QTRY_VERIFY(a.isDone() && b.isDone());
        QCOMPARE(server_.count("GET", "/p"), requests);
        // The stored path drops the fragment in both rows, so reload fetches "/p".
        QCOMPARE(loader.path(), QStringLiteral("/p"));
    }

    void secondReloadJoins() {
        server_.on("GET", "/r", slow(R"({"data":{}})"));
        QWidget view;
        Loader loader(&view);
        // The first fetch must settle before reload has a path; the log is then cleared so only
        // the reload requests are counted.
        QVERIFY(settled(loader.fetch("/r")));
        server_.clearLog();
        Task a = loader.reload();
        Task b = loader.reload();
        QVERIFY(a == b);
        QTRY_VERIFY(b.isDone());
        QCOMPARE(server_.count("GET", "/r"), 1);
    }

    // Two different fetches overlap: the one started last decides what shows,
    // even when the older one lands after it.
    void latestFetchWins() {
        // The delay is chosen by q: "old" waits 300 ms and "new" 20 ms, so the newer fetch lands
        // first and the older one after it.
        server_.on("GET", "/s", [](const fixture::Request& r) {
            if (r.param("q") == "old") return slow(R"({"data":{"q":"old"}})", 300);
            return slow(R"({"data":{"q":"new"}})", 20);
        });
        QWidget view;
        Loader loader(&view);
        Task older = loader.fetch("/s", Query{{"q", "old"}});
        Task newer = loader.fetch("/s", Query{{"q", "new"}});
        QTRY_VERIFY(newer.isDone());
        QVERIFY(loader.loading());  // the older one still runs
        QTRY_VERIFY(older.isDone());
        QCOMPARE(str(loader.page(), "q"), QStringLiteral("new"));
        QVERIFY(!loader.loading());
    }

    // A 401 never shows an error line. A 500 with nothing loaded adds the pull-to-retry hint, and
    // a 500 after a document shows only the status.
    void errorLine_data() {
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("401 first") << false << 401 << "";
        QTest::newRow("500 first") << false << 500 << "Server error (500).\nPull down to try again.";
        QTest::newRow("500 after document") << true << 500 << "Server error (500).";
        QTest::newRow("401 after document") << true << 401 << "";
    }

    void errorLine() {
        QFETCH(bool, withDocument);
        QFETCH(int, status);
        QFETCH(QString, expected);
        QWidget view;
        Loader loader(&view);
        // The body reloads through the loader and builds one Text from the page's "title".
        LoaderBody body(&loader, [&] { return loader.reload(); }, [&] {
            return QList<QWidget*>{new Text(str(loader.page(), "title"))};
        });
        if (withDocument) {
            // Queued replies are used in order: first the document titled "Stock", then the
            // failing status.
            server_.queue("GET", "/e", fixture::Reply::json(R"({"data":{"title":"Stock"}})"));
            QVERIFY(settled(loader.fetch("/e")));
        }
        server_.queue("GET", "/e", fixture::Reply::code(status, "{}"));
        Task t = loader.fetch("/e");
        QTRY_VERIFY(t.isDone());
        QCOMPARE(shownError(body), expected);
        // A failed fetch keeps earlier data, so hasData is true exactly when the document was
        // loaded first.
        QCOMPARE(loader.hasData(), withDocument);
        // Nothing to show and no error: only the spinner.
        QCOMPARE(body.scrollArea()->isVisibleTo(&body), withDocument || !expected.isEmpty());
        if (withDocument) QCOMPARE(body.content()->findChild<Text*>()->text(), QStringLiteral("Stock"));
    }

    void linkWhileLoading() {
        server_.on("GET", "/l", slow(R"({"data":{}})"));
        QWidget view;
        Loader loader(&view);
        // An empty Json gives no callable; a path gives one only while nothing is loading.
        QVERIFY(!loader.link(Json()));
        QVERIFY(loader.link(Json("/l?page=2")));
        loader.fetch("/l");
        QVERIFY(!loader.link(Json("/l?page=2")));
        QTRY_VERIFY(!loader.loading());
        auto next = loader.link(Json("/l?page=2"));
        QVERIFY(next);
        next();
        QTRY_VERIFY(!loader.loading());
        // Following the link ran a real fetch whose last request carried page=2.
        QCOMPARE(server_.requests("GET", "/l").back().param("page"), std::string("2"));
        // The followed link is what reload fetches.
        QCOMPARE(loader.path(), QStringLiteral("/l?page=2"));
    }

    void staleOnlyAfterChange() {
        server_.on("GET", "/v", fixture::Reply::json(R"({"data":{}})"));
        server_.on("POST", "/api/save", fixture::Reply::json("{}"));
        QWidget view;
        Loader loader(&view);
        QVERIFY(settled(loader.fetch("/v")));
        server_.clearLog();
        // The 50 ms wait gives a wrongly started refetch time to reach the server before the
        // count.
        loader.didPopNext();  // nothing changed while covered
        QTest::qWait(50);
        QCOMPARE(server_.count("GET", "/v"), 0);
        bool saved = false;
        // A successful POST through the shared client counts as a data change, after which the
        // next didPopNext refetches once.
        apiClient().post("/api/save").then(this, [&](const ApiResult&) { saved = true; });
        QTRY_VERIFY(saved);
        loader.didPopNext();
        QTRY_COMPARE(server_.count("GET", "/v"), 1);
        QTRY_VERIFY(!loader.loading());
        loader.didPopNext();  // the reload took the new version
        QTest::qWait(50);
        QCOMPARE(server_.count("GET", "/v"), 1);
    }

    // A screen that holds a Loader but is no JsonPage still refreshes when a
    // dialog over it changed data, and only then.
    void followsItsRoute() {
        server_.on("GET", "/plain", fixture::Reply::json(R"({"data":{}})"));
        server_.on("POST", "/api/save", fixture::Reply::json("{}"));
        // Every route becomes a plain QWidget page; the shared route observer is added here and
        // removed at the end of the test, before nav goes out of scope.
        Navigator nav([](const QString&) { return Route::page(new QWidget); });
        nav.addObserver(&routeObserver());
        nav.resize(400, 300);
        nav.show();
        nav.start("/");
        auto view = new QWidget;
        auto loader = new Loader(view);
        nav.pushPage(view, {"/plain", std::nullopt});
        QVERIFY(settled(loader->fetch("/plain")));
        // The loader refreshes on return only once the observer has subscribed it to its route, so
        // the test waits for that first.
        QTRY_VERIFY(routeObserver().isSubscribed(loader));
        server_.clearLog();

        nav.pushDialog(new QWidget);
        nav.pop();  // nothing changed meanwhile
        QTest::qWait(50);
        QCOMPARE(server_.count("GET", "/plain"), 0);

        // This time the POST lands while the dialog covers the page, so popping it must fetch
        // "/plain" exactly once.
        nav.pushDialog(new QWidget);
        bool saved = false;
        apiClient().post("/api/save").then(this, [&](const ApiResult&) { saved = true; });
        QTRY_VERIFY(saved);
        nav.pop();
        QTRY_COMPARE(server_.count("GET", "/plain"), 1);
        nav.removeObserver(&routeObserver());
    }

    // A redraw keeps widgets the builder hands back (typed text survives).
    void redrawKeepsPersistentWidgets() {
        server_.on("GET", "/k", fixture::Reply::json(R"({"data":{}})"));
        QWidget view;
        Loader loader(&view);
        // A QPointer turns null if the widget is deleted, so it shows whether a redraw destroyed
        // the widget the builder handed back.
        QPointer<Text> kept = new Text("typed");
        int built = 0;
        LoaderBody body(&loader, [&] { return loader.reload(); }, [&] {
            ++built;
            return QList<QWidget*>{kept.data(), new Text("fresh")};
        });
        QVERIFY(settled(loader.fetch("/k")));
        QVERIFY(settled(loader.reload()));
        // Lets queued events run so that any pending removal of old widgets has happened before
        // counting.
        QTest::qWait(10);
        QVERIFY(built >= 2);
        QVERIFY(kept);
        // Two Texts remain: the kept one and the latest fresh one; fresh Texts from earlier builds
        // are gone.
        QCOMPARE(body.content()->findChildren<Text*>().size(), 2);
    }
};

QTEST_MAIN(LoaderTest)
#include "test_loader.moc"
