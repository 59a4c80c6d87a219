// The prepack page against the fixture server: the create card and its
// limits, the list with its rows and print buttons, the detail dialog with
// its "Total" row, and the label print addresses.
#include <QFile>

#include "outbound_testing.h"
#include "pages/outbound/prepack_page.h"

using namespace outbound;
using namespace outbound_testing;
using core::Json;

namespace {

// The page's own address; each test registers its reply here before the screen is shown.
const char* kPage = "/outbound/prepack";

// Builds the page document from a base with one full prepack row (311) and one sparse row ("P/9",
// which has only a label). The patch is then applied as a JSON merge patch, so a null in the patch
// deletes that key rather than setting it.
Json document(const char* patch = "{}") {
    Json d = Json::parse(R"({
      "canCreate":true,"maxCodes":50,"maxQtyProduct":12,"maxCopies":20,"canView":true,"canPrint":true,
      "prepacks":[
        {"number":311,"createdLabel":"07 Mar 10:15","createdBy":"dedi",
         "first":{"sku":"SKU-1","qtyProduct":2,"copies":4,"product":"Serum"},"moreCount":2,"skuCount":3,"labelCount":18},
        {"number":"P/9","createdLabel":"06 Mar"}]})");
    d.merge_patch(Json::parse(patch));
    return d;
}

}  // namespace

class PrepackTest : public QObject {
    Q_OBJECT
    Env env_;
    NoFiles dialogs_;

    // Registers body as the page's reply before the screen is created, so the screen's load
    // receives it; callers still QVERIFY the returned pointer.
    OutboundPrepackScreen* show(const std::string& body) {
        env_.server.on("GET", kPage, fixture::Reply::json(body));
        return showLoaded(env_, new OutboundPrepackScreen);
    }
    // Wraps a bare document under "data", the envelope every page reply in these tests carries.
    OutboundPrepackScreen* show(const Json& doc) { return show(Json{{"data", doc}}.dump()); }

private slots:
    void initTestCase() { QVERIFY(env_.start(&dialogs_)); }

    void init() { env_.reset(); }

    // Each row holds a patch to the base document, the instruction line expected on the create
    // card, whether the website button shows, and whether the list and its heading show.
    void createCard_data() {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("website");
        QTest::addColumn<bool>("list");
        QTest::newRow("limits") << "{}"
                                << "Scan the SKUs or barcodes to prepack on the website (up to 50 codes, QTY Product "
                                   "up to 12, an even number of copies up to 20)."
                                << true << true;
        // maxCopies null removes the key, so "-" shows in its place; maxCodes sent as the string
        // "40" still reads as 40.
        QTest::newRow("missing limit") << R"({"maxCopies":null,"maxCodes":"40"})"
                                       << "Scan the SKUs or barcodes to prepack on the website (up to 40 codes, QTY "
                                          "Product up to 12, an even number of copies up to -)."
                                       << true << true;
        QTest::newRow("no create") << R"({"canCreate":false})" << "Log in to create a prepack." << false << true;
        // canView given as the string "true" rather than a boolean hides the list and its heading,
        // while the create card stays as in "limits".
        QTest::newRow("no view") << R"({"canView":"true"})"
                                 << "Scan the SKUs or barcodes to prepack on the website (up to 50 codes, QTY Product "
                                    "up to 12, an even number of copies up to 20)."
                                 << true << false;
    }

    void createCard() {
        QFETCH(QString, patch);
        QFETCH(QString, line);
        QFETCH(bool, website);
        QFETCH(bool, list);
        OutboundPrepackScreen* page = show(document(patch.toUtf8().constData()));
        QVERIFY(page);
        QVERIFY(findText(page, line));
        QCOMPARE(findButton(page, "Open on the website") != nullptr, website);
        QCOMPARE(findTable(page) != nullptr, list);
        QCOMPARE(findText(page, "Outbound Prepack List") != nullptr, list);
        // Only when the button exists is its tap checked, by counting one GET at the website's
        // prepack address.
        if (website) {
            env_.server.on("GET", "/ops/outbound/prepack", fixture::Reply::json("{}"));
            tap(findButton(page, "Open on the website"));
            QVERIFY(waitCount(env_, "GET", "/ops/outbound/prepack", 1));
        }
    }

    void listAndPrints() {
        OutboundPrepackScreen* page = show(document());
        QVERIFY(page);
        core::TableGrid* g = findTable(page);
        QVERIFY(g);
        // The last header is empty because that column holds each row's action buttons.
        QCOMPARE(headers(g), (QStringList{"#", "Created", "By", "Item", "SKUs", "Labels", ""}));
        // Row 311's SKUs column shows skuCount 3, not moreCount 2.
        QCOMPARE(g->cellText(0, 4), QString("3"));
        // Row "P/9" has no createdBy, skuCount or labelCount: its By cell stays empty while both
        // counts show 0.
        QCOMPARE(g->cellText(1, 2), QString());
        QCOMPARE(g->cellText(1, 4), QString("0"));
        QCOMPARE(g->cellText(1, 5), QString("0"));
        env_.server.on("GET", "/ops/outbound/prepack/311/print", fixture::Reply::json("{}"));
        // value(1) takes the second button in the actions cell; QList::value gives null when there
        // is none, and the QVERIFY below catches that.
        auto print = g->cellWidget(0, 6)->findChildren<QAbstractButton*>().value(1);
        QVERIFY(print);
        QCOMPARE(print->toolTip(), QString("Print labels"));
        tap(print);
        QVERIFY(waitCount(env_, "GET", "/ops/outbound/prepack/311/print", 1));

        // A second screen with canPrint false keeps one button in the actions cell and has no
        // "Print labels" button anywhere.
        OutboundPrepackScreen* noPrint = show(document(R"({"canPrint":false})"));
        QCOMPARE(findTable(noPrint)->cellWidget(0, 6)->findChildren<QAbstractButton*>().size(), qsizetype(1));
        QVERIFY(!findButton(noPrint, "Print labels"));
    }

    void detailTotals() {
        // Detail 311 has two items: SKU-1 with a barcode and a name, SKU-2 with neither and
        // qtyProduct written as 1.0. Their copies, 4 + 14 = 18, match labelCount.
        env_.server.on("GET", "/api/outbound/prepack/311", fixture::Reply::json(R"({
          "createdLabel":"07 Mar 10:15","createdBy":"dedi","labelCount":18,"items":[
            {"sku":"SKU-1","barcode":"899","productName":"Serum","qtyProduct":2,"copies":4},
            {"sku":"SKU-2","qtyProduct":1.0,"copies":14}]})"));
        // Detail 310 has a labelCount but no items, for the empty-dialog half of the test.
        env_.server.on("GET", "/api/outbound/prepack/310", fixture::Reply::json(R"({"labelCount":6})"));
        env_.server.on("GET", "/ops/outbound/prepack/311/print", fixture::Reply::json("{}"));
        OutboundPrepackScreen* page = show(document());
        QVERIFY(page);
        // detail(number, canPrint) fetches the prepack; the QTRY waits until the navigation's top
        // content is no longer the page, meaning the dialog was pushed.
        page->detail("311", true);
        QTRY_VERIFY(env_.nav->top()->content() != page);
        QWidget* d = env_.nav->top()->content();
        QVERIFY(findText(d, "Prepack #311"));
        // "2 SKUs" counts the items, and "18 labels" is the reply's labelCount.
        QVERIFY(findText(d, "07 Mar 10:15 · dedi · 2 SKUs · 18 labels"));
        core::TableGrid* g = findTable(d);
        QVERIFY(g);
        // Two item rows plus the Total row.
        QCOMPARE(g->rowCount(), 3);
        // Column 0 numbers the rows from 1, so the second item shows 2.
        QCOMPARE(g->cellText(1, 0), QString("2"));
        QCOMPARE(g->cellText(1, 2), QString());
        // qtyProduct 1.0 keeps its decimal in the cell rather than showing as 1.
        QCOMPARE(g->cellText(1, 4), QString("1.0"));
        QCOMPARE(g->cellText(2, 1), QString("Total"));
        QCOMPARE(g->cellText(2, 5), QString("18"));
        tap(findButton(d, "Print labels"));
        QVERIFY(waitCount(env_, "GET", "/ops/outbound/prepack/311/print", 1));

        // No items: only the total; no print without the right.
        env_.popToFirst();
        page = show(document());
        page->detail("310", false);
        QTRY_VERIFY(env_.nav->top()->content() != page);
        d = env_.nav->top()->content();
        // Only the Total row remains, and its 6 matches labelCount because there are no items to
        // sum.
        QCOMPARE(findTable(d)->rowCount(), 1);
        QCOMPARE(findTable(d)->cellText(0, 5), QString("6"));
        QVERIFY(!findButton(d, "Print labels"));
    }

    // A 404 carrying a message must show that message and leave the prepack page on top.
    void detailFailureOpensNothing() {
        env_.server.on("GET", "/api/outbound/prepack/311",
                       fixture::Reply::json(R"({"message":"Prepack 311 is gone."})", 404));
        OutboundPrepackScreen* page = show(document());
        page->detail("311", true);
        QVERIFY(waitCount(env_, "GET", "/api/outbound/prepack/311", 1));
        QTRY_VERIFY(!env_.messages->current().isEmpty());
        QCOMPARE(env_.nav->top()->content(), static_cast<QWidget*>(page));
    }

    void demo() {
        // Serves the demo list and the demo detail for 311 from the fixtures folder, then renders
        // the list and the dialog; a null image fails the test.
        QFile f(testenv::fixturesDir() + "/demo/outbound/prepack.json");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QFile d(testenv::fixturesDir() + "/demo/api/outbound/prepack/311.json");
        QVERIFY(d.open(QIODevice::ReadOnly));
        env_.server.on("GET", "/api/outbound/prepack/311", fixture::Reply::json(d.readAll().toStdString()));
        OutboundPrepackScreen* page = show(f.readAll().toStdString());
        QVERIFY(page && findTable(page));
        QVERIFY(!testenv::renderForReview(&env_.window, "outbound_prepack.png").isNull());
        page->detail("311", true);
        QTRY_VERIFY(env_.nav->top()->content() != page);
        QVERIFY(!testenv::renderForReview(&env_.window, "outbound_prepack_detail.png").isNull());
    }
};

QTEST_MAIN(PrepackTest)
#include "test_prepack.moc"
