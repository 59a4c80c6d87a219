// The outbound process page over HTTP: the no-access text, the print list's
// paging, the productivity cards and the hourly card's estimates and chart,
// the month chart's day, and the demo document drawn for review.
#include <QFile>

#include "core/net/api.h"
#include "core/ui/month_chart.h"
#include "outbound_testing.h"
#include "pages/outbound/process_page.h"

using namespace outbound;
using namespace outbound_testing;
using core::Json;

namespace {

// Address of the print list pages; its handler below reads the page and type parameters.
const char* kPrintDetail = "/api/outbound/print-detail";

// Returns the first value for key, or "<absent>", so a missing parameter never compares equal to
// an expected value, even an empty one.
std::string param(const fixture::Request& r, const std::string& key) {
    for (const auto& [k, v] : r.params)
        if (k == key) return v;
    return "<absent>";
}

// Builds n rows whose doCode carries the page number, e.g. "DO-3-0", so rows from different pages
// never look alike.
Json rowsOf(int page, int n) {
    Json rows = Json::array();
    for (int i = 0; i < n; ++i)
        rows.push_back({{"doCode", "DO-" + std::to_string(page) + "-" + std::to_string(i)},
                        {"partner", "Kalea"},
                        {"orderDate", "2025-03-07T03:00:00Z"}});
    return rows;
}

// Hours 0..10, the worked example: 50 at hour 8, 70 at hour 9; asOf 10:00.
Json productivityDoc() {
    // Eleven entries for hours 0..10, all zero except 50 at hour 8 and 70 at hour 9, 120 in all.
    // The same array feeds cancel, op and wh.
    Json hours = Json::array();
    for (int i = 0; i < 11; ++i) hours.push_back(i == 8 ? 50 : i == 9 ? 70 : 0);
    // asOfMinutes 600 is 10:00, the point the estimates project from. There is no ob entry, so its
    // card must show 0.
    return Json{
        {"showProductivity", true},
        {"productivity",
         {{"cancel", {{"average", 3}, {"hours", hours}}},
          {"op", {{"average", "12.5"}, {"hours", hours}}},
          {"wh", {{"average", 40}, {"hours", hours}}},
          {"hoursElapsed", 11},
          {"asOfMinutes", 600},
          {"carry",
           {{"dayLabel", "Thu 6 Mar"}, {"fromHour", 17}, {"count", 1234}, {"waiting", 5}}}}}};
}

// Joins every text under the widget named "estimates". Returns an empty string when that widget is
// missing, so the comparison fails instead of dereferencing null.
QString estimatesText(QWidget* page) {
    auto est = page->findChild<QWidget*>("estimates");
    if (!est) return {};
    return texts(est).join("");
}

}  // namespace

class ProcessPageTest : public QObject {
    Q_OBJECT
    Env env_;

  private slots:
    void initTestCase() { QVERIFY(env_.start()); }
    void init() { env_.reset(); }

    // showPrint false with empty summaries must leave only the no-access text and no daily
    // section.
    void noAccess() {
        env_.server.on(
            "GET", "/outbound/process",
            fixture::Reply::json(
                R"({"data":{"showPrint":false,"whDailySummary":{},"productivity":{}}})"));
        auto page = new OutboundProcessScreen;
        env_.showPage(page);
        // Waits for loaded data before looking, so the text's presence is not judged on an
        // unloaded page.
        QTRY_VERIFY(page->loader().hasData());
        QTRY_VERIFY(findText(
            page, "You don't have access to this page yet. Ask an administrator to enable it."));
        QVERIFY(!findText(page, "Outbound Process Daily"));
    }

    // pageSize absent, total 25: three pages; Prev and Next follow the page.
    void printPaging() {
        // outboundPrintTotal 1234 must show with a group separator as "1,234"; the shipping types
        // give the rows that openPrint uses below.
        env_.server.on("GET", "/outbound/process",
                       fixture::Reply::json(R"({"data":{"showPrint":true,
            "outboundPrintTotal":1234,
            "outboundShippingType":[{"type":"Regular","count":1200},{"type":"Instant+Same Day","count":34}]}})"));
        // Every request gets total 25 with ten rows, or five on page 3: 10 + 10 + 5 = 25, so three
        // pages.
        env_.server.on("GET", kPrintDetail, [](const fixture::Request& r) {
            const int page = std::stoi(param(r, "page"));
            return fixture::Reply::json(
                Json{{"total", 25}, {"rows", rowsOf(page, page == 3 ? 5 : 10)}}.dump());
        });
        auto page = new OutboundProcessScreen;
        env_.showPage(page);
        QTRY_VERIFY(findText(page, "1,234"));
        QVERIFY(findText(page, "1,200"));

        // openPrint(type, page) shows "Loading…" while it requests that type's page.
        page->openPrint("Instant+Same Day", 1);
        QTRY_VERIFY(findText(page, "Loading…"));
        QVERIFY(waitCount(env_, "GET", kPrintDetail, 1));
        const auto first = env_.last("GET", kPrintDetail);
        QCOMPARE(param(first, "type"), std::string("Instant+Same Day"));
        // The '+' in the type must go out as %2B; left raw, it would read as a space at the
        // server.
        QVERIFY(first.query.find("Instant%2BSame") != std::string::npos);
        QCOMPARE(param(first, "page"), std::string("1"));
        QTRY_VERIFY(page->printDetail());
        QTRY_VERIFY(findText(page, "25 total"));
        auto next = [&] { return findButton(page, "Next"); };
        auto prev = [&] { return findButton(page, "Prev"); };
        // Page 1 has Prev inert and Next live, page 2 has both live, and page 3 turns Next inert.
        QCOMPARE(inertOf(page, "Prev"), std::optional<bool>(true));
        QCOMPARE(inertOf(page, "Next"), std::optional<bool>(false));
        tap(next());
        QVERIFY(waitCount(env_, "GET", kPrintDetail, 2));
        QCOMPARE(param(env_.last("GET", kPrintDetail), "page"), std::string("2"));
        QTRY_COMPARE(page->printPage(), 2);
        QCOMPARE(inertOf(page, "Next"), std::optional<bool>(false));
        QCOMPARE(inertOf(page, "Prev"), std::optional<bool>(false));
        tap(next());
        QVERIFY(waitCount(env_, "GET", kPrintDetail, 3));
        QTRY_VERIFY(findTable(page) && findTable(page)->rowCount() == 5);
        QCOMPARE(inertOf(page, "Next"), std::optional<bool>(true));
        // Two taps of Prev step 3 → 2 → 1, each with its own request.
        tap(prev());
        QVERIFY(waitCount(env_, "GET", kPrintDetail, 4));
        QCOMPARE(param(env_.last("GET", kPrintDetail), "page"), std::string("2"));
        tap(prev());
        QVERIFY(waitCount(env_, "GET", kPrintDetail, 5));
        QTRY_COMPARE(page->printPage(), 1);
        QCOMPARE(inertOf(page, "Prev"), std::optional<bool>(true));

        // Closing keeps the last reply: reopening shows it until the new one lands.
        tap(findButton(page, "Close"));
        QVERIFY(!page->selectedType());
        QVERIFY(!findText(page, "25 total"));
        QVERIFY(page->printDetail());
    }

    // total 0: one page, both buttons inert; a failed page keeps the list.
    void printEmptyAndFailure() {
        // Regular has no count, so its figure must show as 0.
        env_.server.on("GET", "/outbound/process",
                       fixture::Reply::json(R"({"data":{"showPrint":true,
            "outboundShippingType":[{"type":"Regular"}]}})"));
        // The first detail request takes the queued empty page and later ones get the 500, as the
        // checks below expect.
        env_.server.queue("GET", kPrintDetail, fixture::Reply::json(R"({"total":0,"rows":[]})"));
        env_.server.on("GET", kPrintDetail, fixture::Reply::code(500, R"({"message":"down"})"));
        auto page = new OutboundProcessScreen;
        env_.showPage(page);
        QTRY_VERIFY(findText(page, "Regular"));
        QVERIFY(findText(page, "0"));
        page->openPrint("Regular", 1);
        // A total of 0 still makes one page: both buttons are inert and the table holds the single
        // row "No orders.".
        QTRY_VERIFY(findText(page, "0 total"));
        QCOMPARE(inertOf(page, "Prev"), std::optional<bool>(true));
        QCOMPARE(inertOf(page, "Next"), std::optional<bool>(true));
        QTRY_VERIFY(findTable(page));
        QCOMPARE(findTable(page)->cellText(0, 0), QString("No orders."));
        // Page 2 fails with 500; the short wait lets that reply land, and the page-1 list with its
        // total of 0 must still stand.
        page->openPrint("Regular", 2);
        QVERIFY(waitCount(env_, "GET", kPrintDetail, 2));
        QTest::qWait(100);
        QVERIFY(findText(page, "0 total"));
        // The default -1 would come back if "total" were gone, so 0 shows the earlier reply was
        // kept.
        QCOMPARE(core::integer(*page->printDetail(), "total", -1), 0);
    }

    // The op average arrives as the string "12.5" and shows unchanged; carry count 1234 shows as
    // "1,234" and waiting 5 as " · 5 not WH yet".
    void productivityCards() {
        env_.server.on("GET", "/outbound/process",
                       fixture::Reply::json(Json{{"data", productivityDoc()}}.dump()));
        auto page = new OutboundProcessScreen;
        env_.showPage(page);
        QTRY_VERIFY(findText(page, "Outbound Process Productivity"));
        QVERIFY(findText(page, "12.5"));
        QVERIFY(findText(page, "0"));  // OB has no object at all
        QVERIFY(findText(page, "1,234"));
        QVERIFY(findText(page, " · 5 not WH yet"));

        // WH hides zero hours: 120 worked minutes, 540 and 960.
        page->tapStage(2);
        QTRY_VERIFY(findText(page, "WH — Hourly (0–10) · 0-count hours hidden"));
        QCOMPARE(estimatesText(page), QString("Est. 540 (17:00) – 960 (24:00)"));
        QVERIFY(findText(page, "Total 120"));
        auto chart = page->findChild<HourlyChart*>();
        QVERIFY(chart);
        QCOMPARE(chart->bars().size(), 2);
        QCOMPARE(chart->bars()[0].hour, 8);

        // OP shows every hour: 601 worked minutes, 204 and 288.
        page->tapStage(1);
        QCOMPARE(page->selectedStage(), std::optional<int>(1));
        QCOMPARE(estimatesText(page), QString("Est. 204 (17:00) – 288 (24:00)"));
        chart = page->findChild<HourlyChart*>();
        QCOMPARE(chart->bars().size(), 11);
        // A later reading of the ticks: max 70 gives 20, 40, 60.
        QCOMPARE(chart->ticks().size(), 3);
        QCOMPARE(chart->ticks()[0].value, 20.0);
        // The slot for hour 10 is the current hour, so its tip reads "so far" with its single
        // elapsed minute.
        QVERIFY(
            chart->tipAt(chart->slot(10).center()).startsWith("10:00–11:00 · 0 so far (1 min)"));

        // Tapping the selected stage again clears the selection and removes the chart.
        page->tapStage(1);
        QVERIFY(!page->selectedStage());
        QVERIFY(!page->findChild<HourlyChart*>());
    }

    // No hours at all and a stage that hides zeros: no bars, M = 1, one tick.
    void productivityEmptyStage() {
        // The document holds only asOfMinutes 300: no hours and no averages.
        env_.server.on(
            "GET", "/outbound/process",
            fixture::Reply::json(
                R"({"data":{"showProductivity":true,"productivity":{"asOfMinutes":300}}})"));
        auto page = new OutboundProcessScreen;
        env_.showPage(page);
        QTRY_VERIFY(findText(page, "Outbound Process Productivity"));
        // Stage 4 is PL, which hides zeros. With no counts there are no bars, and the lone tick
        // sits at 50 percent.
        page->tapStage(4);
        auto chart = page->findChild<HourlyChart*>();
        QVERIFY(chart);
        QVERIFY(chart->bars().isEmpty());
        QCOMPARE(chart->ticks().size(), 1);
        QCOMPARE(chart->ticks()[0].percent, 50.0);
        // With no hours the range reads 0–23, and both estimates come out 0.
        QTRY_VERIFY(findText(page, "PL — Hourly (0–23) · 0-count hours hidden"));
        QCOMPARE(estimatesText(page), QString("Est. 0 (17:00) – 0 (24:00)"));
        // Cancel does not hide zeros: 24 bars of the minimum height.
        page->tapStage(0);
        chart = page->findChild<HourlyChart*>();
        // Cancel keeps all 24 hours; each zero bar is drawn at the 2.0 minimum so it stays
        // visible.
        QCOMPARE(chart->bars().size(), 24);
        QCOMPARE(chart->barHeight(5), 2.0);
    }

    // The day over: actual sums, no "Est. ".
    void productivityDayOver() {
        Json doc = productivityDoc();
        // Without asOfMinutes the day counts as over.
        doc["productivity"].erase("asOfMinutes");
        env_.server.on("GET", "/outbound/process",
                       fixture::Reply::json(Json{{"data", doc}}.dump()));
        auto page = new OutboundProcessScreen;
        env_.showPage(page);
        QTRY_VERIFY(findText(page, "Outbound Process Productivity"));
        page->tapStage(2);
        // WH shows its actual sum, 120, at both times without the "Est. " prefix, and the tooltip
        // says the counts are actual.
        QCOMPARE(estimatesText(page), QString("120 (17:00) – 120 (24:00)"));
        QCOMPARE(page->findChild<QWidget*>("estimates")->toolTip(),
                 QString("Actual counts at 17:00 and at the end of the day"));
    }

    // The chart's painted labels reach find-in-page, boxed where they are drawn.
    void hourlyChartFindable() {
        env_.server.on("GET", "/outbound/process",
                       fixture::Reply::json(Json{{"data", productivityDoc()}}.dump()));
        auto page = showLoaded(env_, new OutboundProcessScreen);
        QVERIFY(page);
        page->tapStage(2);  // WH: 50 at hour 8, 70 at hour 9; grid lines at 20, 40, 60
        auto chart = page->findChild<HourlyChart*>();
        QVERIFY(chart);
        // Waits until the chart is laid out wide enough for its labels to have positions.
        QTRY_VERIFY(chart->isVisible() && chart->width() > 200);
        // The find blocks list the tick labels first, each with a leading space, then the bar
        // counts.
        QCOMPARE(chart->findBlocks(), QStringList({" 20", " 40", " 60", "50", "70"}));

        // "70" just above the second bar, inside its slot; the box holds ink.
        const QRectF count = chart->findRects(4, 0, 2).value(0);
        // Bar 1 is hour 9's bar; its top lies at the chart height minus the bar's height.
        const qreal barTop = HourlyChart::kHeight - chart->barHeight(1);
        QVERIFY(chart->slot(1).contains(count.center()));
        // The count's box must sit on or just above the bar top, within 18 pixels.
        QVERIFY(count.bottom() <= barTop + 1 && count.top() >= barTop - 18);
        // The grab is in device pixels, so the logical box is scaled by the ratio before scanning
        // for any visible pixel darker than gray 192.
        const QImage img = chart->grab().toImage();
        const qreal dpr = img.devicePixelRatio();
        bool ink = false;
        for (int y = int(count.top() * dpr); y < int(count.bottom() * dpr) && !ink; ++y)
            for (int x = int(count.left() * dpr); x < int(count.right() * dpr) && !ink; ++x)
                ink = qGray(img.pixel(x, y)) < 192 && qAlpha(img.pixel(x, y)) > 0;
        QVERIFY(ink);

        // "60" in the room right of the lines, centred on its line.
        const QRectF tick = chart->findRects(2, 1, 2).value(0);
        const Tick sixty = chart->ticks()[2];
        QVERIFY(tick.left() >= chart->width() - HourlyChart::kRightRoom);
        // The tick line lies kHeight × (1 − percent / 100) from the top, and the label's centre
        // must be within one pixel of it.
        QVERIFY(qAbs(tick.center().y() - (HourlyChart::kHeight * (1 - sixty.percent / 100))) < 1);

        // Out of range: nothing.
        QVERIFY(chart->findRects(4, 1, 2).isEmpty());
        QVERIFY(chart->findRects(5, 0, 1).isEmpty());
    }

    // A day of the month chart fetches the page with that day and the month.
    void chartDay() {
        // warehouseMonthParam 2025-03 travels with the picked day. Only a nextHref is given, so
        // after the reload Previous is inert and Next is live.
        env_.server.on("GET", "/outbound/process",
                       fixture::Reply::json(R"({"data":{"showSummary":true,
            "canNavWhDaily":true,"warehouseChart":{"days":[]},"warehouseMonthLabel":"March 2025",
            "warehouseMonthParam":"2025-03","warehouseMonthNav":{"nextHref":"/outbound/process?month=2025-04"}}})"));
        auto page = new OutboundProcessScreen;
        env_.showPage(page);
        QTRY_VERIFY(findText(page, "Click a day to jump Outbound Process Daily to it."));
        auto chart = page->findChild<core::MonthChart*>();
        QVERIFY(chart && chart->config().onDay);
        // Calls the chart's day callback directly, as a click on that day would.
        chart->config().onDay("2025-03-05");
        QVERIFY(waitCount(env_, "GET", "/outbound/process", 2));
        QCOMPARE(env_.last("GET", "/outbound/process").query,
                 std::string("date=2025-03-05&month=2025-03"));
        QTRY_VERIFY(!page->loader().loading());
        QCOMPARE(inertOf(page, "Previous"), std::optional<bool>(true));
        QCOMPARE(inertOf(page, "Next"), std::optional<bool>(false));
    }

    void renderDemo() {
        const QString file = testenv::fixturesDir() + "/demo/outbound/process.json";
        QFile source(file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        env_.server.on("GET", "/outbound/process",
                       fixture::Reply::json(source.readAll().toStdString()));
        auto page = new OutboundProcessScreen;
        env_.showPage(page);
        QTRY_VERIFY(findText(page, "Outbound Process Daily"));
        // Opens WH first so the rendered image includes the hourly chart.
        page->tapStage(2);
        const QImage img = testenv::renderForReview(page, "outbound_process.png", 1280, 2400);
        QVERIFY(!img.isNull());
    }
};

QTEST_MAIN(ProcessPageTest)
#include "test_process_page.moc"
