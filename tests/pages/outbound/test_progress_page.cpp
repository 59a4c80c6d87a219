// The outbound progress page over HTTP: the no-access text, the filter query,
// the chips, Apply and Clear filters, a chart day keeping the filters, the
// export addresses, the month header without navigation, and the demo
// document drawn for review.
#include <QFile>
#include <QLineEdit>

#include "core/ui/month_chart.h"
#include "outbound_testing.h"
#include "pages/outbound/progress_page.h"

using namespace outbound;
using namespace outbound_testing;
using core::Json;
using Pairs = QList<QPair<QString, QString>>;

namespace {

// Address of the progress page's document; query() reads the last request made to it.
const char* kPath = "/outbound/progress";

// Builds a month document with brand chips (Kalea on with a count, Nusa with only an href) and a
// JNE courier chip with a count but no href. Each test sets the filter in force and the filtered
// flag.
Json monthDoc(const Json& filter, bool filtered) {
    Json doc = Json::parse(R"({"showSummary":true,"canNavDate":true,"canExportSummary":true,
      "outboundChart":{"days":[]},"outboundMonthLabel":"March 2025","outboundMonthKey":"2025-03",
      "outboundMonthParam":"2025-03","outboundDateParam":"2025-03-07",
      "outboundClearHref":"/outbound/progress?outboundMonth=2025-03",
      "outboundBrandChips":[{"name":"Kalea","count":1234,"on":true,"href":"/outbound/progress?brand="},
                            {"name":"Nusa","href":"/outbound/progress?brand=Nusa"}],
      "outboundCourierChips":[{"name":"JNE","count":5}]})");
    doc["outboundFilter"] = filter;
    doc["outboundFiltered"] = filtered;
    return doc;
}

// Turns the query into ordered pairs, so QCOMPARE checks order as well as content.
Pairs pairs(const core::Query& q) {
    Pairs out;
    for (const auto& [k, v] : q) out << qMakePair(k, v);
    return out;
}

std::string query(const Env& env) { return env.last("GET", kPath).query; }

}  // namespace

class ProgressPageTest : public QObject {
    Q_OBJECT
    Env env_;
    NoFiles dialogs_;  // downloads never wait on a window

  private slots:
    void initTestCase() { QVERIFY(env_.start(&dialogs_)); }
    void init() { env_.reset(); }

    // Each row holds the filter in force, an optional SKU override and the expected query; keys
    // come out in the order brand, courier, sku.
    void filterQuery_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<std::optional<QString>>("sku");
        QTest::addColumn<Pairs>("expected");
        QTest::newRow("nothing") << "{}" << std::optional<QString>() << Pairs{};
        QTest::newRow("in force") << R"({"brand":"Kalea","courier":"JNE","sku":"BNB8A71"})"
                                  << std::optional<QString>()
                                  << Pairs{{"brand", "Kalea"},
                                           {"courier", "JNE"},
                                           {"sku", "BNB8A71"}};
        QTest::newRow("sku replaced")
            << R"({"brand":"Kalea","sku":"OLD"})" << std::optional<QString>("NEW")
            << Pairs{{"brand", "Kalea"}, {"sku", "NEW"}};
        // An empty override removes sku even though the filter had one.
        QTest::newRow("empty sku removes it")
            << R"({"courier":"JNE","sku":"OLD"})" << std::optional<QString>("")
            << Pairs{{"courier", "JNE"}};
        QTest::newRow("empty values left out")
            << R"({"brand":"","courier":null,"sku":""})" << std::optional<QString>() << Pairs{};
    }
    void filterQuery() {
        QFETCH(QString, filter);
        QFETCH(std::optional<QString>, sku);
        QFETCH(Pairs, expected);
        const Json page{{"outboundFilter", Json::parse(filter.toStdString())}};
        QCOMPARE(pairs(outbound::filterQuery(page, sku)), expected);
    }

    void noAccess() {
        env_.server.on(
            "GET", kPath,
            fixture::Reply::json(R"({"data":{"processSummary":{},"outboundChart":{}}})"));
        auto page = new OutboundProgressScreen;
        env_.showPage(page);
        QTRY_VERIFY(findText(
            page, "You don't have access to this page yet. Ask an administrator to enable it."));
        QVERIFY(!findText(page, "Outbound Progress Monthly"));
    }

    // Chips, Apply (blanks trimmed, brand kept), a chart day keeping the SKU in
    // force rather than the field's text, and Clear filters.
    void filters() {
        // The server returns this same document on every reload, so the filter in force stays
        // brand Kalea and sku BNB8A71 throughout.
        env_.server.on("GET", kPath,
                       fixture::Reply::json(Json{
                           {"data", monthDoc(Json{{"brand", "Kalea"}, {"sku", "BNB8A71"}}, true)}}
                                                .dump()));
        auto page = new OutboundProgressScreen;
        env_.showPage(page);
        QTRY_VERIFY(findText(page, "Outbound Progress Monthly"));
        QCOMPARE(page->skuField()->text(), QString("BNB8A71"));
        QVERIFY(!findButton(page, "Previous"));  // no month navigation in the document
        // A chip's label is its name plus its count with a separator; Nusa has no count, so it
        // shows only its name.
        QVERIFY(findButton(page, "Kalea 1,234"));
        QVERIFY(findButton(page, "Nusa"));
        // JNE has no href, so its chip is inert.
        QCOMPARE(inertOf(page, "JNE 5"), std::optional<bool>(true));

        // A chip reloads with its href's query exactly, here brand=Nusa alone.
        tap(findButton(page, "Nusa"));
        QVERIFY(waitCount(env_, "GET", kPath, 2));
        QCOMPARE(query(env_), std::string("brand=Nusa"));
        QTRY_VERIFY(!page->loader().loading());

        // Return applies the field: the text is trimmed and '+' is encoded as %2B, while the
        // current date, month and brand are kept.
        page->skuField()->setText("  SKU+1  ");
        QTest::keyClick(page->skuField(), Qt::Key_Return);
        QVERIFY(waitCount(env_, "GET", kPath, 3));
        QCOMPARE(query(env_),
                 std::string("date=2025-03-07&outboundMonth=2025-03&brand=Kalea&sku=SKU%2B1"));
        QTRY_VERIFY(!page->loader().loading());
        QCOMPARE(page->skuField()->text(), QString("  SKU+1  "));  // the user's text stays

        auto chart = page->findChild<core::MonthChart*>();
        QVERIFY(chart && chart->config().onDay);
        // A chart day takes the SKU from the filter in force, BNB8A71, not the "SKU+1" typed into
        // the field.
        chart->config().onDay("2025-03-05");
        QVERIFY(waitCount(env_, "GET", kPath, 4));
        QCOMPARE(query(env_),
                 std::string("date=2025-03-05&outboundMonth=2025-03&brand=Kalea&sku=BNB8A71"));
        QTRY_VERIFY(!page->loader().loading());

        // A blank field drops sku from the query while brand stays.
        page->skuField()->setText("   ");
        QTRY_VERIFY(findButton(page, "Apply"));  // the redraw's buttons show on the next turn
        tap(findButton(page, "Apply"));
        QVERIFY(waitCount(env_, "GET", kPath, 5));
        QCOMPARE(query(env_), std::string("date=2025-03-07&outboundMonth=2025-03&brand=Kalea"));
        QTRY_VERIFY(!page->loader().loading());

        QTRY_VERIFY(findButton(page, "Clear filters"));
        // Clear filters loads the document's clear address, outboundMonth=2025-03, and ignores the
        // field's "X".
        page->skuField()->setText("X");
        tap(findButton(page, "Clear filters"));
        QVERIFY(waitCount(env_, "GET", kPath, 6));
        QCOMPARE(query(env_), std::string("outboundMonth=2025-03"));
        QCOMPARE(page->skuField()->text(),
                 QString("BNB8A71"));  // refilled from the filter still in force
    }

    // The exports' addresses: the day key and the month key as they stand.
    void exports() {
        // The unfiltered month hides "Clear filters"; the process fields add the daily section and
        // its export button.
        Json doc = monthDoc(Json::object(), false);
        doc.update(Json::parse(
            R"({"showProcess":true,"processSummary":{"op":3},"processDateKey":"2025-03-07",
            "canExportOrderSummary":true,"processDayLabel":"Fri 7 Mar"})"));
        env_.server.on("GET", kPath, fixture::Reply::json(Json{{"data", doc}}.dump()));
        env_.server.on("GET", "/api/outbound/detail/export-full", fixture::Reply::json("{}"));
        env_.server.on("GET", "/api/outbound/progress/summary/export", fixture::Reply::json("{}"));
        auto page = new OutboundProgressScreen;
        env_.showPage(page);
        QTRY_VERIFY(findText(page, "Outbound Progress Daily"));
        QVERIFY(!findText(page, "Clear filters"));
        QList<QAbstractButton*> exports;
        for (auto b : page->findChildren<QAbstractButton*>())
            if (b->accessibleName() == "Export xlsx") exports << b;
        // There are two exports: the first sends processDateKey as date, the second sends
        // outboundMonthKey as month.
        QCOMPARE(exports.size(), 2);
        tap(exports[0]);
        QVERIFY(waitCount(env_, "GET", "/api/outbound/detail/export-full", 1));
        QCOMPARE(env_.last("GET", "/api/outbound/detail/export-full").query,
                 std::string("date=2025-03-07"));
        tap(exports[1]);
        QVERIFY(waitCount(env_, "GET", "/api/outbound/progress/summary/export", 1));
        QCOMPARE(env_.last("GET", "/api/outbound/progress/summary/export").query,
                 std::string("month=2025-03"));
    }

    void renderDemo() {
        // Serves the demo document from the fixtures folder and renders the monthly view; a null
        // image fails the test.
        QFile source(testenv::fixturesDir() + "/demo/outbound/progress.json");
        QVERIFY(source.open(QIODevice::ReadOnly));
        env_.server.on("GET", kPath, fixture::Reply::json(source.readAll().toStdString()));
        auto page = new OutboundProgressScreen;
        env_.showPage(page);
        QTRY_VERIFY(findText(page, "Outbound Progress Monthly"));
        QVERIFY(!testenv::renderForReview(page, "outbound_progress.png", 1280, 2400).isNull());
    }
};

QTEST_MAIN(ProgressPageTest)
#include "test_progress_page.moc"
