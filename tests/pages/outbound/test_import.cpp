// The outbound import queue against the fixture server: the import button
// and its address, the two count tiles, the queue table and its pager.
#include <QFile>

#include "outbound_testing.h"
#include "pages/outbound/import_page.h"

using namespace outbound;
using namespace outbound_testing;
using core::Json;

// Each test supplies the full page reply, envelope included, through show().
class ImportTest : public QObject {
    Q_OBJECT
    Env env_;
    NoFiles dialogs_;

    // The body is served verbatim, so it must already carry the "data" envelope.
    OutboundImportScreen* show(const std::string& body) {
        env_.server.on("GET", "/outbound/import", fixture::Reply::json(body));
        return showLoaded(env_, new OutboundImportScreen);
    }

private slots:
    void initTestCase() { QVERIFY(env_.start(&dialogs_)); }

    void init() { env_.reset(); }

    void queue() {
        OutboundImportScreen* page = show(R"({"data":{"canImport":true,"queued":1234,"fetched":7,
          "codes":[{"doCode":"DO-9"},{"doCode":"DO-1","queuedAt":"07 Mar 14:10"}]}})");
        QVERIFY(page);
        QVERIFY(findText(page, "IN QUEUE"));
        // A queued count of 1234 is drawn with a thousands separator.
        QVERIFY(findText(page, "1,234"));
        QVERIFY(findText(page, "ORDERS WITH DETAIL"));
        core::TableGrid* g = findTable(page);
        QCOMPARE(headers(g), (QStringList{"DO CODE", "QUEUED"}));
        // The server's order, an absent time empty.
        QCOMPARE(g->cellText(0, 0), QString("DO-9"));
        QCOMPARE(g->cellText(0, 1), QString());
        QCOMPARE(g->cellText(1, 1), QString("07 Mar 14:10"));

        // The import button fetches this path, so it needs a reply.
        env_.server.on("GET", "/ops/outbound/import", fixture::Reply::json("{}"));
        tap(findButton(page, "Outbound Import Data New"));
        QVERIFY(waitCount(env_, "GET", "/ops/outbound/import", 1));
    }

    void emptyQueueWithoutRight() {
        // canImport is the string "yes" and the button is absent, so only a true boolean grants
        // the import. queued and fetched are missing, and both tiles show "0".
        OutboundImportScreen* page = show(R"({"data":{"canImport":"yes","codes":[],
          "importPager":{"page":2,"totalPages":2,"total":11,"prevHref":"/outbound/import?page=1"}}})");
        QVERIFY(page);
        QVERIFY(!findButton(page, "Outbound Import Data New"));
        QCOMPARE(texts(page).count("0"), 2);
        QVERIFY(findText(page, "The queue is empty."));
        QVERIFY(findText(page, "A code leaves the queue once the DO Slow job has fetched its detail (or upstream "
                               "doesn't know it)."));
        // The pager's link fetches the page the server named.
        tap(findButton(page, "Prev"));
        // At least two loads: the first show plus the pager's fetch.
        QTRY_VERIFY(env_.server.count("GET", "/outbound/import") >= 2);
        QCOMPARE(env_.last("GET", "/outbound/import").query, std::string("page=1"));
    }

    void demo() {
        QFile f(testenv::fixturesDir() + "/demo/outbound/import.json");
        QVERIFY(f.open(QIODevice::ReadOnly));
        OutboundImportScreen* page = show(f.readAll().toStdString());
        QVERIFY(page && findTable(page));
        QVERIFY(!testenv::renderForReview(&env_.window, "outbound_import.png").isNull());
    }
};

QTEST_MAIN(ImportTest)
#include "test_import.moc"
