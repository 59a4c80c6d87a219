// The order list card against the fixture server: paging arithmetic, the
// query it sends for a stage, brand or group, the trimmed search, the export
// address, the DO/SKU switch, the step cells, failures, and that only the
// latest load decides what shows.
#include <QLineEdit>

#include "core/platform/platform.h"
#include "core/ui/kit_button.h"
#include "outbound_testing.h"
#include "pages/outbound/order_list_card.h"

using namespace outbound;
using namespace outbound_testing;
using core::Json;

namespace {

// Detail path of the progress day used by stageParams(). init gives it an empty page by default.
const char* kDetail = "/api/outbound/detail";

// A stage list of the progress day with no partner or group. Its fixed date and sort become the
// leading pairs of every expected query.
OrderListParams stageParams(const OutboundDay& day = progressDay()) {
    OrderListParams p;
    p.day = &day;
    p.title = QStringLiteral("OP");
    p.date = QStringLiteral("2025-03-07");
    p.sort = QStringLiteral("op_timestamp");
    return p;
}

// Each query parameter is rendered as "k=v" in the order r.params holds it. The expected lists
// follow that order, so the comparisons also check parameter order.
QStringList params(const fixture::Request& r) {
    QStringList out;
    for (const auto& [k, v] : r.params) out << QString::fromStdString(k + "=" + v);
    return out;
}

core::KitButton* kit(const QWidget* root, const QString& text) { return findButton<core::KitButton>(root, text); }

// Picks the first text that starts with a digit and contains " / ", such as "2 / 3". If there is
// none it returns an empty string.
QString pageLabel(const QWidget* card) {
    for (const QString& t : texts(card))
        if (t.contains(QStringLiteral(" / ")) && t.at(0).isDigit()) return t;
    return {};
}

// A JSON reply held back by ms milliseconds. Handlers use it to make one request answer later than
// another.
fixture::Reply slow(const Json& body, int ms) {
    fixture::Reply r = fixture::Reply::json(body.dump());
    r.delayMs = ms;
    return r;
}

}  // namespace

class OrderListTest : public QObject {
    Q_OBJECT
    Env env_;
    // noSave_ is handed to env_.start. cleanupTestCase later sets core::platform's file dialogs
    // back to nullptr.
    NoFiles noSave_;

    OrderListCard* open(OrderListParams p) {
        // Each call shows a new card as the page, built from its own copy of the parameters.
        auto card = new OrderListCard(std::move(p));
        env_.showPage(card);
        return card;
    }

private slots:
    void initTestCase() {
        QVERIFY(env_.start(&noSave_));
    }
    void cleanupTestCase() { core::platform::setFileDialogs(nullptr); }

    void init() {
        env_.reset();
        // Default for every test: an empty list with a total of 0.
        env_.server.on("GET", kDetail, fixture::Reply::json(R"({"rows":[],"total":0})"));
    }

    // The page count is total divided by pageSize, rounded up. A pageSize that is missing, zero or
    // negative counts as 10, and the count is never below 1. For example, 25 / 10 gives 3, 41 / 20
    // gives 3, 30 / 10 gives exactly 3, and 12345 / 5000 gives 3. The footer prints the total
    // without grouping.
    void paging_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QString>("footer");
        QTest::newRow("no page size pages by 10") << R"({"total":25})" << "1 / 3" << "25 total";
        QTest::newRow("nothing: page 1 of 1") << R"({"total":0})" << "1 / 1" << "0 total";
        QTest::newRow("no total") << R"({"rows":[]})" << "1 / 1" << "0 total";
        QTest::newRow("own page size") << R"({"total":41,"pageSize":20})" << "1 / 3" << "41 total";
        QTest::newRow("exact pages") << R"({"total":30,"pageSize":10})" << "1 / 3" << "30 total";
        QTest::newRow("page size 0 falls back to 10") << R"({"total":25,"pageSize":0})" << "1 / 3" << "25 total";
        QTest::newRow("negative page size falls back") << R"({"total":25,"pageSize":-4})" << "1 / 3" << "25 total";
        QTest::newRow("total as the server wrote it") << R"({"total":12345,"pageSize":5000})" << "1 / 3"
                                                      << "12345 total";
    }

    void paging() {
        QFETCH(QString, reply);
        QFETCH(QString, pages);
        QFETCH(QString, footer);
        fixture::Reply r = fixture::Reply::json(reply.toStdString());
        // The delay leaves time to check what the card shows before its first reply.
        r.delayMs = 150;
        env_.server.on("GET", kDetail, r);
        auto card = open(stageParams());
        QCOMPARE(pageLabel(card), QStringLiteral("1 / 1"));  // before the first reply
        QVERIFY(findText(card, QStringLiteral("0 total")));
        QVERIFY(findText(card, QStringLiteral("Loading…")));
        QTRY_VERIFY(card->loaded());
        QCOMPARE(pageLabel(card), pages);
        QVERIFY(findText(card, footer));
        QVERIFY(!kit(card, "Prev")->isEnabled());
        // Whether a next page exists is read from the expected label; a one-page list stops here.
        const bool more = pages != u"1 / 1";
        QCOMPARE(kit(card, "Next")->isEnabled(), more);
        if (!more) return;

        tap(kit(card, "Next"));
        QVERIFY(waitCount(env_, "GET", kDetail, 2));
        QCOMPARE(QString::fromStdString(env_.last("GET", kDetail).param("page")), QStringLiteral("2"));
        // The page number is swapped into the expected label: "1 / 3" becomes "2 / 3".
        QTRY_COMPARE(pageLabel(card), QStringLiteral("2") + pages.mid(1));
        QVERIFY(kit(card, "Prev")->isEnabled());
        tap(kit(card, "Prev"));
        QVERIFY(waitCount(env_, "GET", kDetail, 3));
        QCOMPARE(QString::fromStdString(env_.last("GET", kDetail).param("page")), QStringLiteral("1"));
    }

    void query_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        // Cancel, partner and group each add one pair before page. Values with "&" and "+" arrive
        // whole, which shows that the card escapes them in the query.
        QTest::newRow("stage") << "stage" << QStringList{"date=2025-03-07", "sort=op_timestamp", "page=1"};
        QTest::newRow("cancel stage") << "cancel"
                                      << QStringList{"date=2025-03-07", "sort=op_timestamp", "cancelled=1", "page=1"};
        QTest::newRow("brand") << "brand"
                               << QStringList{"date=2025-03-07", "sort=op_timestamp", "partner=Kalea & Co+", "page=1"};
        QTest::newRow("group") << "group" << QStringList{"date=2025-03-07", "sort=op_timestamp",
                                                         "courierGroup=J&T Express", "page=1"};
    }

    void query() {
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        OrderListParams p = stageParams();
        if (kind == u"cancel") p.cancelled = true;
        if (kind == u"brand") p.partner = QStringLiteral("Kalea & Co+");
        if (kind == u"group") p.courierGroup = QStringLiteral("J&T Express");
        open(p);
        QVERIFY(waitCount(env_, "GET", kDetail, 1));
        QCOMPARE(params(env_.last("GET", kDetail)), expected);
    }

    // Spaces alone send no `q`; text is sent trimmed and starts again at page 1.
    void search() {
        env_.server.on("GET", kDetail, fixture::Reply::json(R"({"total":25})"));
        auto card = open(stageParams());
        QTRY_VERIFY(card->loaded());
        // Moving to page 2 first makes the return to page 1 after a search visible.
        tap(kit(card, "Next"));
        QVERIFY(waitCount(env_, "GET", kDetail, 2));

        card->searchField()->setText(QStringLiteral("   "));
        QTest::keyClick(card->searchField(), Qt::Key_Return);
        QVERIFY(waitCount(env_, "GET", kDetail, 3));
        QCOMPARE(params(env_.last("GET", kDetail)),
                 (QStringList{"date=2025-03-07", "sort=op_timestamp", "page=1"}));

        tap(kit(card, "Next"));
        QVERIFY(waitCount(env_, "GET", kDetail, 4));
        card->searchField()->setText(QStringLiteral("  DO-250307 "));
        QTest::keyClick(card->searchField(), Qt::Key_Return);
        QVERIFY(waitCount(env_, "GET", kDetail, 5));
        QCOMPARE(params(env_.last("GET", kDetail)),
                 (QStringList{"date=2025-03-07", "sort=op_timestamp", "q=DO-250307", "page=1"}));
        QTRY_COMPARE(pageLabel(card), QStringLiteral("1 / 3"));
    }

    void exportAddress() {
        OrderListParams p = stageParams();
        p.partner = QStringLiteral("Kalea Beauty");
        p.canExport = true;
        auto card = open(p);
        QTRY_VERIFY(card->loaded());
        card->searchField()->setText(QStringLiteral(" serum+gel "));
        // The search text was only typed, not submitted with Return, and the export still sends it
        // trimmed.
        tap(findButton(card, "Export"));
        QVERIFY(waitCount(env_, "GET", "/api/outbound/detail/export-full", 1));
        const auto r = env_.last("GET", "/api/outbound/detail/export-full");
        // The export sends the list's filters and search but no page.
        QCOMPARE(params(r), (QStringList{"date=2025-03-07", "sort=op_timestamp", "partner=Kalea Beauty", "q=serum+gel"}));
        // The raw query has the "+" escaped as %2B; params() shows the decoded value.
        QVERIFY(QString::fromStdString(r.query).contains(QStringLiteral("q=serum%2Bgel")));

        // Hidden in the SKU view, and without the right to export.
        tap(kit(card, "SKU"));
        QVERIFY(!findButton(card, "Export"));
        // p is reused with only the export right turned off.
        p.canExport = false;
        auto plain = open(p);
        QVERIFY(!findButton(plain, "Export"));
        QVERIFY(findButton(plain, "Close"));
    }

    void skuSwitchOffered_data() {
        QTest::addColumn<bool>("process");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("offered");
        // Among these rows, the DO/SKU switch appears only for a brand list on the progress day.
        QTest::newRow("progress brand") << false << "brand" << true;
        QTest::newRow("progress stage") << false << "stage" << false;
        QTest::newRow("progress group") << false << "group" << false;
        QTest::newRow("process brand") << true << "brand" << false;
    }

    void skuSwitchOffered() {
        QFETCH(bool, process);
        QFETCH(QString, kind);
        QFETCH(bool, offered);
        OrderListParams p = stageParams(process ? processDay() : progressDay());
        if (kind == u"brand") p.partner = QStringLiteral("Kalea Beauty");
        if (kind == u"group") p.courierGroup = QStringLiteral("Instant");
        auto card = open(p);
        QCOMPARE(kit(card, "SKU") != nullptr, offered);
        QCOMPARE(kit(card, "DO") != nullptr, offered);
        // Its request must reach the server now, not in the next test's log.
        QVERIFY(waitCount(env_, "GET", (p.day->apiBase + "/detail").toStdString(), 1));
    }

    void skuView() {
        // The handler answers by the view parameter. The SKU view gets a 200 ms delayed SKU page,
        // and anything else gets a 40-order DO page.
        env_.server.on("GET", kDetail, [](const fixture::Request& r) {
            if (r.param("view") == "sku")
                return slow(Json::parse(R"({"total":12,"qtyDemand":1234,"rows":[
                    {"sku":"BNB8A71","product":"Hydra Serum","barcode":"899123","orders":3,"qtyDemand":1200,"qtyDone":7},
                    {"product":"Pouch"}]})"), 200);
            return fixture::Reply::json(R"({"total":40})");
        });
        OrderListParams p = stageParams();
        p.partner = QStringLiteral("Kalea Beauty");
        p.canExport = true;
        auto card = open(p);
        QTRY_VERIFY(card->loaded());
        // Moving to page 2 first shows that switching views starts again at page 1.
        tap(kit(card, "Next"));
        QVERIFY(waitCount(env_, "GET", kDetail, 2));

        tap(kit(card, "SKU"));
        QVERIFY(findText(card, QStringLiteral("Loading…")));  // the DO rows are dropped at once
        QVERIFY(waitCount(env_, "GET", kDetail, 3));
        // The SKU view adds view=sku after the page.
        QCOMPARE(params(env_.last("GET", kDetail)),
                 (QStringList{"date=2025-03-07", "sort=op_timestamp", "partner=Kalea Beauty", "page=1", "view=sku"}));
        QTRY_VERIFY(card->loaded());
        core::TableGrid* g = findTable(card);
        QVERIFY(g);
        // Headers are compared in upper case, so only their text matters, not how it is cased.
        QCOMPARE(headers(g).join(u',').toUpper(), QStringLiteral("SKU,PRODUCT,BARCODE,ORDERS,QTY,QTY DONE"));
        QCOMPARE(g->cellText(0, 0), QStringLiteral("BNB8A71"));
        QCOMPARE(g->cellText(0, 4), QStringLiteral("1,200"));
        // In the SKU view a missing sku or barcode shows "-" and missing orders show "0". The
        // order dialog instead leaves missing item cells empty.
        QCOMPARE(g->cellText(1, 0), QStringLiteral("-"));
        QCOMPARE(g->cellText(1, 2), QStringLiteral("-"));
        QCOMPARE(g->cellText(1, 3), QStringLiteral("0"));
        // The summary uses the reply's total, 12, and its top-level qtyDemand with grouping, 1234
        // shown as "1,234".
        QVERIFY(findText(card, QStringLiteral("12 SKU · qty 1,234")));

        tap(kit(card, "SKU"));  // already shown: nothing happens
        QTest::qWait(50);
        QCOMPARE(env_.count("GET", kDetail), 3);
        tap(kit(card, "DO"));
        QVERIFY(waitCount(env_, "GET", kDetail, 4));
        // The DO view sends no view parameter at all.
        QVERIFY(!env_.last("GET", kDetail).hasParam("view"));
    }

    void rows() {
        // Step times are shown as WIB "dd/HH:mm". 07:05Z becomes 07/14:05. A time that already
        // carries +07:00 is shown as is, so 01:00+07:00 becomes 07/01:00.
        env_.server.on("GET", kDetail, fixture::Reply::json(R"({"total":2,"rows":[
            {"doCode":"DO-1","partner":"Kalea","courier":"JNE","opTimestamp":"2025-03-07T07:05:00Z",
             "printed":true,"qcDone":true,"remarkCount":2},
            {"doCode":"DO-2","opTimestamp":"2025-03-06T23:30:00Z","printed":false,
             "qcTimestamp":"2025-03-07T01:00:00+07:00","qcDone":false,"warehouseTimestamp":""}]})"));
        OrderListParams p = stageParams();
        p.canRemark = true;
        auto card = open(p);
        QTRY_VERIFY(card->loaded());
        core::TableGrid* g = findTable(card);
        QVERIFY(g);
        QCOMPARE(headers(g).join(u',').toUpper(), QStringLiteral("DO,PARTNER,COURIER,OP,PRINT,WH,QC,OB,PL,"));
        QCOMPARE(g->cellText(0, 0), QStringLiteral("DO-1"));
        // A step cell is read from its Text widget, then from the widget's accessible name. With
        // no widget, the plain cell text is returned with a "(text) " prefix, so a failure shows
        // what the cell held.
        auto shown = [g](int row, int col) {
            QWidget* w = g->cellWidget(row, col);
            if (auto t = qobject_cast<core::Text*>(w)) return t->text();
            return w ? w->accessibleName() : QStringLiteral("(text) ") + g->cellText(row, col);
        };
        QCOMPARE(shown(0, 3), QStringLiteral("07/14:05"));
        QCOMPARE(shown(1, 3), QStringLiteral("07/06:30"));  // 23:30 UTC is the next WIB day
        QCOMPARE(shown(0, 4), QStringLiteral("done"));
        QCOMPARE(shown(1, 4), QStringLiteral("not done"));
        QCOMPARE(shown(1, 5), QStringLiteral("not done"));  // an empty time counts as absent
        QCOMPARE(shown(0, 6), QStringLiteral("done"));      // no QC time: the tick of qcDone
        QCOMPARE(shown(1, 6), QStringLiteral("07/01:00"));
        // Column 9, the remark column with an empty header, shows remarkCount on its button. A row
        // without a count shows an empty button text.
        QCOMPARE(qobject_cast<QAbstractButton*>(g->cellWidget(0, 9))->text(), QStringLiteral("2"));  // the badge
        QCOMPARE(qobject_cast<QAbstractButton*>(g->cellWidget(1, 9))->text(), QString());

        // Without the right to remark there is no column to open the dialog from.
        p.canRemark = false;
        auto plain = open(p);
        QTRY_VERIFY(plain->loaded());
        // The nine columns are the eight headed step and info columns plus DO, without the remark
        // column.
        QCOMPARE(findTable(plain)->columnCount(), 9);

        // The process pipeline has its own step columns.
        env_.server.on("GET", "/api/outbound/process/detail", fixture::Reply::json(R"({"total":0})"));
        auto process = open(stageParams(processDay()));
        QTRY_VERIFY(process->loaded());
        // The process day has no OP or PRINT columns.
        QCOMPARE(headers(findTable(process)).join(u',').toUpper(), QStringLiteral("DO,PARTNER,COURIER,WH,QC,OB,PL"));
    }

    void failures() {
        env_.server.on("GET", kDetail, fixture::Reply::json(R"({"total":25})"));
        auto card = open(stageParams());
        QTRY_VERIFY(card->loaded());

        // Only the next load fails; the first page loaded fine.
        env_.server.on("GET", kDetail, fixture::Reply::code(500, R"({"error":"Database busy."})"));
        tap(kit(card, "Next"));
        QTRY_VERIFY(card->error().has_value());
        QCOMPARE(*card->error(), QStringLiteral("Database busy."));
        QVERIFY(findText(card, QStringLiteral("Database busy.")));
        QVERIFY(!findTable(card));
        QVERIFY(findText(card, QStringLiteral("25 total")));  // the footer keeps the last figures
        // After the failure the label shows the page asked for, while the total stays from the
        // last good reply.
        QCOMPARE(pageLabel(card), QStringLiteral("2 / 3"));

        env_.server.on("GET", kDetail, fixture::Reply::json(R"({"total":25})"));
        tap(kit(card, "Prev"));
        QTRY_VERIFY(findTable(card));
        // A good load brings the table back and clears the error.
        QVERIFY(!card->error());

        // A malformed body is an empty list, not a crash.
        env_.server.on("GET", kDetail, fixture::Reply::json(R"(["not","a","map"])"));
        // A body that is a JSON array is taken as an empty list, so the card shows one page.
        auto odd = open(stageParams());
        QTRY_VERIFY(odd->loaded());
        QCOMPARE(pageLabel(odd), QStringLiteral("1 / 1"));
    }

    // A reply to an older load that lands last changes nothing.
    void latestLoadWins() {
        env_.server.on("GET", kDetail, [](const fixture::Request& r) {
            // Page 2 answers after 400 ms with a total of 99, which would give ten pages. Every
            // other page answers after 10 ms with 25.
            if (r.param("page") == "2") return slow(Json{{"total", 99}}, 400);
            return slow(Json{{"total", 25}}, 10);
        });
        auto card = open(stageParams());
        QTRY_VERIFY(card->loaded());
        // go(2) and then go(3) at once leave two loads running, and page 3's reply arrives first.
        card->go(2);
        card->go(3);
        QTRY_COMPARE(pageLabel(card), QStringLiteral("3 / 3"));
        // Three GETs: the first load, page 2 and page 3.
        QVERIFY(waitCount(env_, "GET", kDetail, 3));
        // The 600 ms wait outlasts page 2's delay, so its reply has landed by the time of the
        // check below.
        QTest::qWait(600);
        QCOMPARE(pageLabel(card), QStringLiteral("3 / 3"));
        QVERIFY(findText(card, QStringLiteral("25 total")));
    }
};

QTEST_MAIN(OrderListTest)
#include "test_order_list.moc"
