// Components shared by pages of several areas: confirm, the zone grid's
// width rules and meters, the count tiles and the first-item cell.
#include <QPushButton>
#include <QTest>

#include "core/nav/navigator.h"
#include "core/ui/confirm.h"
#include "core/ui/import_tiles.h"
#include "core/ui/text.h"
#include "core/ui/zone_grid.h"
#include "support/testenv.h"

using namespace core;

namespace {

// Checks the shared widgets and helpers without a server: zone grid width arithmetic and meter
// colour, the text the zone grid, count tiles and first-item cell produce, and the confirm
// dialog's answers through a bare Navigator. Widgets are built standalone, their Text children
// collected, then deleted by the case. This helper builds zones that differ only by their
// spanClass string, for homeZoneWidths.
Json zonesWithSpans(const QStringList& spans) {
    Json zones = Json::array();
    for (const QString& s : spans) zones.push_back({{"name", "Z"}, {"spanClass", s.toStdString()}});
    return zones;
}

// First push button under root whose text equals label exactly; null if none.
QPushButton* button(QWidget* root, const QString& label) {
    for (auto b : root->findChildren<QPushButton*>())
        if (b->text() == label) return b;
    return nullptr;
}

}  // namespace

class SharedComponentsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { testenv::isolate(); }

    // With a 16 px gap: 6 zones in 1000 give 4 columns of (1000 − 3·16)/4 = 238, 2 zones give 2 of
    // (1000 − 16)/2 = 492, and in 150 one card takes all 150.
    void zoneWidths_data() {
        QTest::addColumn<int>("zones");
        QTest::addColumn<double>("area");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("width");
        QTest::newRow("6 in 1000") << 6 << 1000.0 << 4 << 238.0;
        QTest::newRow("2 in 1000") << 2 << 1000.0 << 2 << 492.0;
        QTest::newRow("3 in 150") << 3 << 150.0 << 1 << 150.0;
    }

    void zoneWidths() {
        QFETCH(int, zones);
        QFETCH(double, area);
        QFETCH(int, columns);
        QFETCH(double, width);
        Json list = Json::array();
        for (int i = 0; i < zones; ++i) list.push_back({{"name", "Z"}});
        // false selects the non-home rules; every zone gets a width, only the first is compared.
        const QList<double> widths = zoneCardWidths(list, false, area, 1280);
        QCOMPARE(widths.size(), zones);
        QCOMPARE(widths[0], width);
        // Cards plus gaps must fit the area, with 0.001 allowed for rounding.
        QVERIFY(columns * width + (columns - 1) * 16 <= area + 0.001);
    }

    // The fourth argument picks the prefix: at 1280 the lg class, so col-span-6 over 1016 gives
    // 1016·6/12 − 16 = 492, and no class or col-span-x gives 1016·4/12 − 16 ≈ 322.67, each less
    // 0.01; at 800 md gives two per row, (760 − 16)/2; at 500 the card is full width.
    void homeZoneWidths() {
        const Json zones = zonesWithSpans({"md:col-span-2 lg:col-span-6", "", "lg:col-span-x"});
        const QList<double> wide = zoneCardWidths(zones, true, 1000, 1280);
        QVERIFY(qAbs(wide[0] - (492 - 0.01)) < 1e-9);
        QVERIFY(qAbs(wide[1] - (1016.0 * 4 / 12 - 16 - 0.01)) < 1e-9);
        QVERIFY(qAbs(wide[2] - wide[1]) < 1e-9);
        const QList<double> mid = zoneCardWidths(zones, true, 760, 800);
        QVERIFY(qAbs(mid[0] - ((760 - 16) / 2.0 - 0.01)) < 1e-9);
        QVERIFY(qAbs(zoneCardWidths(zones, true, 500, 500)[0] - (500 - 0.01)) < 1e-9);
    }

    // No value or a name that is not a hex string falls back to muted; a #RRGGBB string is used as
    // written.
    void meterColors() {
        QCOMPARE(meterColor(Json()), theme::kMuted);
        QCOMPARE(meterColor(Json("#16A34A")), QColor(0x16, 0xA3, 0x4A));
        QCOMPARE(meterColor(Json("red")), theme::kMuted);
    }

    // The grid draws: 130 % shows as written, counts follow the rules.
    void zoneCardContent() {
        const Json zones = Json::parse(R"([{"name":"Dry A","zone":"A","palletPercent":130,"totalPallet":1200,
            "secondaryValue":3,"totalCbm":55.5},{"name":"Cold","zone":"C","secondaryLabel":"Rack"}])");
        QWidget* grid = zoneSummaryGrid(zones);
        testenv::renderForReview(grid, "zone_grid.png", 1000, 400);
        QStringList texts;
        for (Text* t : grid->findChildren<Text*>()) texts << t->text();
        QVERIFY(texts.contains("130%"));
        // Counts get thousands separators; a secondaryLabel is upper-cased.
        QVERIFY(texts.contains("1,200"));
        QVERIFY(texts.contains("55.5"));
        QVERIFY(texts.contains("CBM"));
        QVERIFY(texts.contains("SKUS"));  // the second zone has no totalCbm
        QVERIFY(texts.contains("RACK"));
        delete grid;
        QWidget* home = zoneSummaryGrid(zones, true);
        QStringList homeTexts;
        for (Text* t : home->findChildren<Text*>()) homeTexts << t->text();
        // Home mode drops the CBM/SKUS label.
        QVERIFY(!homeTexts.contains("CBM") && !homeTexts.contains("SKUS"));
        delete home;
    }

    void tiles() {
        // Five tiles need more than 500 px for one row, so 500 falls back to 2 while 560 fits all
        // 5; two tiles in 500 are 244 each, 12 px apart.
        QCOMPARE(tilesPerRow(5, 500), 2);
        QCOMPARE(tilesPerRow(5, 560), 5);
        QCOMPARE(tileWidth(2, 500), 244.0);
        // 1234 gets a separator, 2.5 keeps its decimal, labels are upper-cased.
        QWidget* row = countTiles({{"Waiting", Json(1234), theme::kPrimary}, {"Failed", Json(2.5), theme::kError}}, 2);
        testenv::renderForReview(row, "count_tiles.png", 600, 120);
        QStringList texts;
        for (Text* t : row->findChildren<Text*>()) texts << t->text();
        QVERIFY(texts.contains("1,234") && texts.contains("2.5") && texts.contains("WAITING"));
        delete row;
    }

    void firstItemCell_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("more");
        // No first item gives a dash; a quantity adds "QTY" with separators before "× copies";
        // without copies the line still ends in "× 0"; a "more" line needs moreCount above zero.
        QTest::newRow("no first") << R"({})" << "—" << false;
        QTest::newRow("quantity") << R"({"first":{"sku":"SKU-1","qtyProduct":1200,"copies":3,"product":"Milk"},"moreCount":2})"
                                  << "SKU-1 · QTY 1,200 × 3" << true;
        QTest::newRow("no quantity") << R"({"first":{"sku":"SKU-2"},"moreCount":0})" << "SKU-2 × 0" << false;
    }

    void firstItemCell() {
        QFETCH(QString, row);
        QFETCH(QString, line);
        QFETCH(bool, more);
        const Json r = Json::parse(row.toStdString());
        QCOMPARE(firstItemLine(r), line);
        QWidget* cell = firstItem(r);
        bool hasMore = false;
        for (Text* t : cell->findChildren<Text*>()) hasMore |= t->text().endsWith(" more");
        // The cell may itself be one Text, so the root is checked too.
        if (auto t = qobject_cast<Text*>(cell)) hasMore |= t->text().endsWith(" more");
        QCOMPARE(hasMore, more);
        delete cell;
    }

    void confirmAnswers_data() {
        QTest::addColumn<QString>("action");
        // 1 for OK, 0 for Cancel, -1 when the callback never runs.
        QTest::addColumn<int>("answer");  // -1: none
        QTest::newRow("OK") << "OK" << 1;
        QTest::newRow("Cancel") << "Cancel" << 0;
        QTest::newRow("dismissed") << "Escape" << -1;
    }

    void confirmAnswers() {
        QFETCH(QString, action);
        QFETCH(int, answer);
        // Any name gives an empty page, so the confirm card is the only other route.
        Navigator nav([](const QString&) { return Route::page(new QWidget); });
        nav.resize(800, 600);
        nav.show();
        nav.start("/");
        int got = -1;
        confirm(nav.top()->content(), "Mark as cancelled?", [&](bool yes) { got = yes ? 1 : 0; });
        QCOMPARE(nav.routes().size(), 2);
        QWidget* card = nav.top()->view();
        if (action == "Escape") {
            // maybePop closes the card as Escape would; the callback must then stay uncalled.
            nav.maybePop();
        } else {
            QTest::mouseClick(button(card, action), Qt::LeftButton);
        }
        QTRY_COMPARE(nav.routes().size(), 1);
        // Lets a callback queued after the pop run before got is read.
        QTest::qWait(10);
        QCOMPARE(got, answer);
    }
};

QTEST_MAIN(SharedComponentsTest)
#include "test_shared_components.moc"
