// The month charts: what the two configurations take from the server's
// chart object, where the bars, texts and grid lines land, the tooltip and the
// day action, and a rendered picture of each for review.
#include <QFile>
#include <QTest>
#include <QVBoxLayout>

#include "core/ui/month_chart.h"
#include "support/testenv.h"

using namespace core;

namespace {

// Reads a chart JSON from the fixtures' charts folder; a missing file and unparsable text both
// give a null Json, which initTestCase rejects through is_object.
Json fixture(const QString& name) {
    QFile f(testenv::fixturesDir() + "/charts/" + name);
    if (!f.open(QIODevice::ReadOnly)) return Json();
    return parseJson(f.readAll()).value_or(Json());
}

// Uppercase #AARRGGBB, so every expected colour below starts with the opaque alpha FF, e.g.
// "#FF3B82F6".
QString rgb(const QColor& c) { return c.name(QColor::HexArgb).toUpper(); }

// One line per piece: colour, left..right with one decimal, then round or square from roundLeft,
// e.g. "#FF3B82F6 36.0..436.0 round".
QStringList describe(const QList<BarPiece>& pieces) {
    QStringList out;
    for (const BarPiece& p : pieces)
        out << QStringLiteral("%1 %2..%3 %4")
                   .arg(rgb(p.color))
                   .arg(p.rect.left(), 0, 'f', 1)
                   .arg(p.rect.right(), 0, 'f', 1)
                   .arg(p.roundLeft ? "round" : "square");
    return out;
}

QStringList texts(const MonthChartLayout& l) {
    QStringList out;
    for (const ChartText& t : l.texts) out << t.text;
    return out;
}

// A chart shown inside a window of its own width.
struct Shown {
    QWidget window;
    MonthChart* chart;
    // The window and the chart get separate widths, so gridLines can show that the window's width,
    // not the chart's, picks the grid list; processEvents lets show and layout finish before the
    // layout is read.
    Shown(MonthChart* c, int windowWidth, int chartWidth) : chart(c) {
        window.resize(windowWidth, 900);
        c->setParent(&window);
        c->setGeometry(0, 0, chartWidth, 800);
        window.show();
        QCoreApplication::processEvents();
    }
};

}  // namespace

class MonthChartTest : public QObject {
    Q_OBJECT
    Json outbound_;
    Json returns_;

  private slots:
    void initTestCase() {
        testenv::isolate();
        // Both fixtures are loaded once and shared read-only by every test; tests that change a
        // chart work on a copy.
        outbound_ = fixture("outbound.json");
        returns_ = fixture("returns.json");
        QVERIFY(outbound_.is_object() && returns_.is_object());
    }

    // avg groups thousands with commas and keeps one decimal for reals, rounding half away from
    // zero: 334.71 gives 334.7 and 0.25 gives 0.3. Numeric strings are parsed the same way, other
    // strings pass through unchanged, null shows "-" and a boolean shows its word.
    void average_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("integer") << "1234"
                                 << "1,234";
        QTest::newRow("real") << "334.71"
                              << "334.7";
        QTest::newRow("tie goes away from zero") << "0.25"
                                                 << "0.3";
        QTest::newRow("whole real keeps its decimal") << "12.0"
                                                      << "12.0";
        QTest::newRow("text of a whole number") << R"("4686")"
                                                << "4,686";
        QTest::newRow("text of a fraction") << R"("1234.56")"
                                            << "1,234.6";
        QTest::newRow("text that is no number") << R"("n/a")"
                                                << "n/a";
        QTest::newRow("empty text") << R"("")"
                                    << "";
        QTest::newRow("missing") << "null"
                                 << "-";
        QTest::newRow("flag") << "true"
                              << "true";
    }

    void average() {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(avg(Json::parse(value.toStdString())), shown);
    }

    // A fourth Qty total appears only when showQty is the boolean true; the string "true" does not
    // count. Missing totals show 0 and a missing average shows "-".
    void outboundTotals_data() {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QStringList>("totals");
        QTest::newRow("no showQty: three")
            << R"({"total":12345,"cancelledTotal":7,"average":"411.5"})"
            << QStringList{"Total=12,345", "Cancel=7", "Avg/day=411.5"};
        QTest::newRow("showQty true: four")
            << R"({"total":1,"cancelledTotal":0,"average":2,"showQty":true,"qtyTotal":45678})"
            << QStringList{"Total=1", "Cancel=0", "Avg/day=2", "Qty=45,678"};
        QTest::newRow("showQty as text is not true")
            << R"({"showQty":"true","qtyTotal":5})"
            << QStringList{"Total=0", "Cancel=0", "Avg/day=-"};
        QTest::newRow("empty chart") << "{}" << QStringList{"Total=0", "Cancel=0", "Avg/day=-"};
    }

    void outboundTotals() {
        QFETCH(QString, chart);
        QFETCH(QStringList, totals);
        const MonthChartConfig c =
            outboundChartConfig(Json::parse(chart.toStdString()), "March 2025");
        QStringList got;
        for (const ChartTotal& t : c.totals) got << t.label + "=" + t.value;
        QCOMPARE(got, totals);
        // The cancel total at index 1 always has the red label and value colours, whichever row.
        QCOMPARE(rgb(c.totals[1].labelColor), QStringLiteral("#FFF87171"));
        QCOMPARE(rgb(c.totals[1].valueColor), QStringLiteral("#FFDC2626"));
        if (c.totals.size() == 4)
            QCOMPARE(rgb(c.totals[3].valueColor), QStringLiteral("#FF1D4ED8"));
    }

    // The warehouse option drops OP and Print from the legend and uses the given title; every
    // title ends with " — " and the month.
    void legendAndTitle() {
        const MonthChartConfig office = outboundChartConfig(outbound_, "March 2025");
        OutboundChartOptions wh;
        wh.title = "Outbound orders (WH)";
        wh.warehouse = true;
        const MonthChartConfig warehouse = outboundChartConfig(outbound_, "March 2025", wh);
        const MonthChartConfig ret = returnChartConfig(returns_, "March 2025");
        auto labels = [](const MonthChartConfig& c) {
            QStringList out;
            for (const ChartLegend& l : c.legend) out << l.label + " " + rgb(l.color);
            return out;
        };
        QCOMPARE(office.title, QStringLiteral("Outbound orders (OP) — March 2025"));
        QCOMPARE(warehouse.title, QStringLiteral("Outbound orders (WH) — March 2025"));
        QCOMPARE(ret.title, QStringLiteral("Returns created — March 2025"));
        QCOMPARE(labels(office),
                 (QStringList{"Cancel #FFEF4444", "OP #FF3B82F6", "Print #FF8B5CF6", "WH #FF22C55E",
                              "QC #FFF59E0B", "OB #FFF97316", "PL #FF10B981"}));
        QCOMPARE(labels(warehouse), (QStringList{"Cancel #FFEF4444", "WH #FF22C55E", "QC #FFF59E0B",
                                                 "OB #FFF97316", "PL #FF10B981"}));
        QCOMPARE(labels(ret), (QStringList{"Created #FF3B82F6", "Approved WH #FF8B5CF6",
                                           "Approved OP #FFF59E0B", "Odoo sync #FF10B981"}));
        QStringList retTotals;
        for (const ChartTotal& t : ret.totals) retTotals << t.label + "=" + t.value;
        // The expected return totals come from the fixture itself, so the test keeps holding if
        // its numbers change.
        QCOMPARE(retTotals, (QStringList{"Total=" + QString::number(returns_["total"].get<int>()),
                                         "Avg/day=" + avg(returns_["average"])}));
    }

    // A piece for p percent is 5p pixels wide: with cancel 10 the cancel piece spans 36..86, and
    // OP at 60 then spans 86..86+300 = 386. A zero width, like the returns OP, gives no piece;
    // only pieces starting at the bar's left edge have a round left end.
    void barPieces_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("returns");
        QTest::addColumn<QStringList>("pieces");
        // Bars are 500 wide from x = 36 below, so each percent is 5 pixels.
        QTest::newRow("no cancel: OP from the start, both ends round")
            << R"({"cancelledWidthPercent":0,"opWidthPercent":80})" << false
            << QStringList{"#FF3B82F6 36.0..436.0 round"};
        QTest::newRow("cancel 10: every stage starts at 10, square")
            << R"({"cancelledWidthPercent":10,"opWidthPercent":60,"whWidthPercent":40,"plWidthPercent":20})"
            << false
            << QStringList{"#FFEF4444 36.0..86.0 round", "#FF3B82F6 86.0..386.0 square",
                           "#FF22C55E 86.0..286.0 square", "#FF10B981 86.0..186.0 square"};
        QTest::newRow("stage without its width key has no piece")
            << R"({"cancelledWidthPercent":2,"qc":5,"obWidthPercent":3})" << false
            << QStringList{"#FFEF4444 36.0..46.0 round", "#FFF97316 46.0..61.0 square"};
        QTest::newRow("missing cancel width counts 0")
            << R"({"printWidthPercent":50})" << false << QStringList{"#FF8B5CF6 36.0..286.0 round"};
        QTest::newRow("returns: all four from the start")
            << R"({"createdWidthPercent":100,"whWidthPercent":50,"opWidthPercent":0,"odooWidthPercent":10})"
            << true
            << QStringList{"#FF3B82F6 36.0..536.0 round", "#FF8B5CF6 36.0..286.0 round",
                           "#FF10B981 36.0..86.0 round"};
    }

    // From the day map through the configuration to rectangles on the bar.
    void barPieces() {
        QFETCH(QString, day);
        QFETCH(bool, returns);
        QFETCH(QStringList, pieces);
        // The day becomes the only entry of "days", so the layout has one row.
        Json chart = {{"days", Json::array({Json::parse(day.toStdString())})}};
        const MonthChartConfig c =
            returns ? returnChartConfig(chart, "M") : outboundChartConfig(chart, "M");
        // 596 wide: 24 label + 12 + bar + 12 + 48 value, so the bar is 500.
        const MonthChartLayout l = layoutMonthChart(c, 596, 1280);
        QCOMPARE(l.rows.size(), 1);
        // The bar starts after the 24 px label and a 12 px gap, is 500 wide and 8 high.
        QCOMPARE(l.rows[0].bar.left(), 36.0);
        QCOMPARE(l.rows[0].bar.width(), 500.0);
        QCOMPARE(l.rows[0].bar.height(), 8.0);
        QCOMPARE(describe(l.rows[0].pieces), pieces);
    }

    // Outbound tips always list Total and Cancel, then only the stages whose key the day has; a
    // key set to null still counts and shows 0. Only Cancel carries a value colour, and returns
    // always list four lines.
    void tooltipLines_data() {
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("returns");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("outbound: present stages only")
            << R"({"total":1234,"cancelled":5,"op":1229,"wh":1000,"pl":12.5})" << false
            << QStringList{"Total 1,234 -", "Cancel 5 #FFDC2626", "OP 1,229 -", "WH 1,000 -",
                           "PL 12.5 -"};
        QTest::newRow("outbound: missing counts show 0")
            << R"({"qc":null})" << false
            << QStringList{"Total 0 -", "Cancel 0 #FFDC2626", "QC 0 -"};
        QTest::newRow("returns: always four")
            << R"({"created":3,"op":1})" << true
            << QStringList{"Created 3 -", "Approved WH 0 -", "Approved OP 1 -", "Odoo sync 0 -"};
    }

    void tooltipLines() {
        QFETCH(QString, day);
        QFETCH(bool, returns);
        QFETCH(QStringList, lines);
        const Json d = Json::parse(day.toStdString());
        // An empty chart is enough, since the lines depend only on the day passed to tooltipLines.
        const MonthChartConfig c = returns ? returnChartConfig(Json::object(), "M")
                                           : outboundChartConfig(Json::object(), "M");
        QStringList got;
        for (const ChartTipLine& l : c.tooltipLines(d))
            got << l.label + " " + l.value + " " + (l.color ? rgb(*l.color) : "-");
        QCOMPARE(got, lines);
    }

    // One row per day in order, the value under the value key at the right, the label at the left.
    void rowsFollowTheDocument() {
        const MonthChartConfig c = outboundChartConfig(outbound_, "March 2025");
        const MonthChartLayout l = layoutMonthChart(c, 900, 1280);
        const Json& days = outbound_["days"];
        QCOMPARE(l.rows.size(), int(days.size()));
        for (int i = 0; i < l.rows.size(); ++i) {
            const ChartRow& r = l.rows[i];
            QCOMPARE(r.date, QString::fromStdString(days[i]["date"].get<std::string>()));
            // valueText indexes into texts, and the day's label is the text just before its value.
            QCOMPARE(l.texts[r.valueText].text, QString::number(days[i]["total"].get<int>()));
            QCOMPARE(l.texts[r.valueText - 1].text,
                     QString::fromStdString(days[i]["label"].get<std::string>()));
            // Rows never overlap, and each bar lies strictly inside its row's rectangle.
            if (i > 0) QVERIFY(r.rect.top() >= l.rows[i - 1].rect.bottom());
            QVERIFY(r.bar.top() > r.rect.top() && r.bar.bottom() < r.rect.bottom());
        }
        // The layout ends 20 px below the last row.
        QCOMPARE(l.height, l.rows.last().rect.bottom() + 20);

        // A day without a total shows "0" rather than an empty value.
        Json noValue = {{"days", Json::array({Json{{"date", "2025-03-01"}, {"label", "01"}}})}};
        const MonthChartLayout empty = layoutMonthChart(returnChartConfig(noValue, "M"), 900, 1280);
        QCOMPARE(empty.texts[empty.rows[0].valueText].text, QStringLiteral("0"));
    }

    // With no days there are no rows or grid lines, yet the upper-cased title is still laid out;
    // the grid layer collapses to zero height and keeps the same 20 px bottom margin.
    void withoutDays() {
        const MonthChartLayout l =
            layoutMonthChart(outboundChartConfig(Json::object(), "March 2025"), 900, 1280);
        QVERIFY(l.rows.isEmpty());
        QVERIFY(l.gridLines.isEmpty());
        QVERIFY(texts(l).contains("OUTBOUND ORDERS (OP) — MARCH 2025"));
        QCOMPARE(l.gridLayer.height(), 0.0);
        QCOMPARE(l.height, l.gridLayer.top() + 20);
    }

    // The header stacks below a layout width of 860; 859 and 860 pin the boundary.
    void header_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("859 stacks") << 859 << true;
        QTest::newRow("860 one row") << 860 << false;
        QTest::newRow("1400 one row") << 1400 << false;
    }

    void header() {
        QFETCH(int, width);
        QFETCH(bool, stacked);
        const MonthChartLayout l =
            layoutMonthChart(outboundChartConfig(outbound_, "March 2025"), width, 1280);
        QCOMPARE(l.stacked, stacked);
        // Returns the rectangle of the first text equal to s, or a null rectangle, which the check
        // below rejects.
        auto find = [&](const QString& s) {
            for (const ChartText& t : l.texts)
                if (t.text == s) return t.rect;
            return QRectF();
        };
        // The title and total labels are painted upper-cased, while legend labels such as "Cancel"
        // keep their case.
        const QRectF title = find("OUTBOUND ORDERS (OP) — MARCH 2025"), legend = find("Cancel"),
                     total = find("TOTAL"), qty = find("QTY");
        QVERIFY(!title.isNull() && !legend.isNull() && !total.isNull() && !qty.isNull());
        QCOMPARE(title.left(), 0.0);
        // Stacked, the title, legend and totals follow each other with at least 8 px between them,
        // and the swatches restart at x 0.
        if (stacked) {
            QVERIFY(legend.top() >= title.bottom() + 8);
            QVERIFY(total.top() >= legend.bottom() + 8);
            QCOMPARE(l.swatches.first().first.left(), 0.0);
        } else {
            // Title left, totals ending at the right edge, legend between them.
            QCOMPARE(qty.right(), qreal(width));
            QVERIFY(l.swatches.first().first.left() > title.right());
            QVERIFY(total.left() > legend.right());
            QVERIFY(legend.top() < title.bottom() && legend.bottom() > title.top());
        }
        // No text may reach past the layout's width; 0.01 allows for floating-point rounding.
        for (const ChartText& t : l.texts)
            QVERIFY2(t.rect.right() <= width + 0.01, qPrintable(t.text));
    }

    // Window widths 640 and 1024 are the breakpoints: below 640 one line, up to 1023 three, from
    // 1024 five, with labels from the fixture's gridLines.
    void gridLines_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("639 mobile") << 639 << QStringList{"300"};
        QTest::newRow("640 tablet") << 640 << QStringList{"150", "300", "450"};
        QTest::newRow("1023 tablet") << 1023 << QStringList{"150", "300", "450"};
        QTest::newRow("1024 desktop") << 1024 << QStringList{"120", "240", "360", "480", "600"};
    }

    // The window's width picks the list, whatever the chart's own width.
    void gridLines() {
        QFETCH(int, windowWidth);
        QFETCH(QStringList, labels);
        Shown s(outboundMonthChart(outbound_, "March 2025"), windowWidth, 600);
        const MonthChartLayout l = s.chart->canvas()->currentLayout();
        QStringList got;
        for (const ChartGridLine& g : l.gridLines) got << g.label;
        QCOMPARE(got, labels);
        const QRectF layer = l.gridLayer;
        QCOMPARE(layer.left(), 36.0);
        // The grid layer starts at x 36 like the bars, ends 52 px before the canvas's right edge,
        // and covers the rows from the first to the last.
        QCOMPARE(layer.right(), qreal(s.chart->canvas()->width() - 52));
        QCOMPARE(layer.top(), l.rows.first().rect.top());
        QCOMPARE(layer.bottom(), l.rows.last().rect.bottom());
        // The lines split the layer evenly, so the first sits at 20 % for five lines, 25 % for
        // three and 50 % for one.
        QCOMPARE(l.gridLines.first().x, layer.left() + layer.width() *
                                                           (labels.size() == 5   ? 20
                                                            : labels.size() == 3 ? 25
                                                                                 : 50) /
                                                           100.0);

        // Resizing the window alone switches the list.
        s.window.resize(windowWidth < 1024 ? 1300 : 700, 900);
        QCoreApplication::processEvents();
        // Rows below 1024 are widened to 1300 (five lines), the 1024 row is narrowed to 700
        // (three), with the chart's own width unchanged.
        QCOMPARE(s.chart->canvas()->currentLayout().gridLines.size(), windowWidth < 1024 ? 5 : 3);
    }

    // A 1280 window uses the desktop list, so removing only that list leaves no lines, just as
    // removing gridLines altogether does.
    void noGridLines() {
        Json chart = outbound_;
        chart.erase("gridLines");
        QVERIFY(layoutMonthChart(outboundChartConfig(chart, "M"), 900, 1280).gridLines.isEmpty());
        Json partial = outbound_;
        partial["gridLines"].erase("desktop");
        QVERIFY(layoutMonthChart(outboundChartConfig(partial, "M"), 900, 1280).gridLines.isEmpty());
    }

    void hoverAndTap_data() {
        QTest::addColumn<bool>("withAction");
        QTest::newRow("with a day action") << true;
        QTest::newRow("without") << false;
    }

    // The tooltip shows on hover either way; a tap reaches the page only with an action.
    void hoverAndTap() {
        QFETCH(bool, withAction);
        QStringList tapped;
        OutboundChartOptions opt;
        if (withAction) opt.onDay = [&](const QString& date) { tapped << date; };
        Shown s(outboundMonthChart(outbound_, "March 2025", opt), 1280, 1000);
        MonthChartCanvas* canvas = s.chart->canvas();
        const MonthChartLayout l = canvas->currentLayout();
        // Row 4 is the fifth day, 2025-03-05, which has no QC key, so its tooltip lists no QC
        // line.
        const QPoint onRow4 = l.rows[4].rect.center().toPoint();  // the day without QC

        // (5, 5) is in the header, where no day is found and no tooltip opens.
        QTest::mouseMove(canvas, QPoint(5, 5));  // over the header: no day, no tooltip
        QVERIFY(!canvas->tooltip());
        QTest::mouseMove(canvas, onRow4);
        QTRY_VERIFY(canvas->tooltip());
        QStringList lines;
        for (const ChartTipLine& t : canvas->tooltipShown()) lines << t.label;
        QCOMPARE(lines, (QStringList{"Total", "Cancel", "OP", "Print", "WH", "OB", "PL"}));
        QCOMPARE(canvas->tooltipShown().first().value,
                 QString::number(outbound_["days"][4]["total"].get<int>()));
        const QRect tip = canvas->tooltip()->geometry();
        // The tooltip stays inside the window and starts no higher than 6 px above the hovered
        // row's bottom.
        QVERIFY(s.window.rect().contains(tip));
        QVERIFY(tip.top() >=
                canvas->mapTo(&s.window, l.rows[4].rect.bottomLeft().toPoint()).y() - 6);
        if (withAction) s.window.grab().save(testenv::artifactPath("month_chart_tooltip.png"));

        QTest::mouseClick(canvas, Qt::LeftButton, {}, onRow4);
        // A point 300 px in and 2 px down from row 0's top-left corner still lies in that row, so
        // it taps 2025-03-01.
        QTest::mouseClick(canvas, Qt::LeftButton, {},
                          l.rows[0].rect.topLeft().toPoint() + QPoint(300, 2));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(5, 5));  // the header is no day
        // Taps arrive in click order, and the header click adds nothing; without an action nothing
        // reaches the page at all.
        const QStringList expected =
            withAction ? QStringList{"2025-03-05", "2025-03-01"} : QStringList{};
        QCOMPARE(tapped, expected);

        // A Leave event hides the tooltip.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(canvas, &leave);
        QVERIFY(!canvas->tooltip());
    }

    // Find-in-page reads the painted texts where they are drawn.
    void findableTexts() {
        Shown s(returnMonthChart(returns_, "March 2025"), 1280, 1000);
        MonthChartCanvas* canvas = s.chart->canvas();
        const QStringList blocks = canvas->findBlocks();
        for (const char* t :
             {"RETURNS CREATED — MARCH 2025", "Approved WH", "AVG/DAY", "TOTAL", "01", "80"})
            QVERIFY2(blocks.contains(t), t);
        const int i = int(blocks.indexOf("Approved WH"));
        // findRects takes a block index, a start and a length: characters 9 and 10 of "Approved
        // WH" are "WH".
        const QList<QRectF> rects = canvas->findRects(i, 9, 2);  // "WH"
        QCOMPARE(rects.size(), 1);
        const QRectF whole = canvas->findRects(i, 0, 11).first();
        // The "WH" rectangle starts inside the whole block's rectangle and ends at the same right
        // edge, within half a pixel.
        QVERIFY(rects[0].left() > whole.left() && qAbs(rects[0].right() - whole.right()) < 0.5);
        QVERIFY(QRectF(canvas->rect()).contains(whole));
        // A range starting at 10 and running 5 characters goes past the 11-character block, so no
        // rectangle comes back.
        QVERIFY(canvas->findRects(i, 10, 5).isEmpty());
    }

    // The card takes the height the rows need.
    void heightFollowsRows() {
        // The canvas height is the layout height rounded up, and at least 20 px per day.
        auto chart = outboundMonthChart(outbound_, "March 2025");
        QWidget page;
        auto col = new QVBoxLayout(&page);
        col->addWidget(chart);
        col->addStretch();
        page.resize(1100, 1200);
        page.show();
        QCoreApplication::processEvents();
        const MonthChartLayout l = chart->canvas()->currentLayout();
        QCOMPARE(chart->canvas()->height(), int(std::ceil(l.height)));
        QVERIFY(chart->canvas()->height() >= int(outbound_["days"].size()) * 20);
    }

    void renderForReview() {
        QWidget page;
        page.setStyleSheet("background: #EEF1F5;");
        auto col = new QVBoxLayout(&page);
        col->setContentsMargins(24, 24, 24, 24);
        col->setSpacing(24);
        OutboundChartOptions wh;
        wh.title = "Outbound orders (WH)";
        wh.warehouse = true;
        // An empty day action is set so that the narrow warehouse chart is rendered with one.
        wh.onDay = [](const QString&) {};
        col->addWidget(outboundMonthChart(outbound_, "March 2025"));
        col->addWidget(returnMonthChart(returns_, "March 2025"));
        col->addStretch();
        const QImage img = testenv::renderForReview(&page, "month_charts_wide.png", 1280, 1000);
        QVERIFY(!img.isNull());

        QWidget narrow;
        narrow.setStyleSheet("background: #EEF1F5;");
        auto ncol = new QVBoxLayout(&narrow);
        ncol->setContentsMargins(12, 12, 12, 12);
        auto chart = outboundMonthChart(outbound_, "March 2025", wh);
        ncol->addWidget(chart);
        ncol->addStretch();
        const QImage nimg = testenv::renderForReview(&narrow, "month_charts_narrow.png", 700, 700);
        // A bar's first piece is drawn in its colour at the bar's middle.
        const ChartRow row = chart->canvas()->currentLayout().rows[0];
        // Checks that painting matches the layout: the pixel at the centre of the first row's
        // first piece has that piece's colour.
        const QPoint inPiece =
            chart->canvas()->mapTo(&narrow, row.pieces[0].rect.center().toPoint());
        QCOMPARE(nimg.pixelColor(inPiece), row.pieces[0].color);
    }
};

QTEST_MAIN(MonthChartTest)
#include "test_month_chart.moc"
