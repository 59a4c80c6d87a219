// SiteTable and the two light tables: column widths, least width with
// sideways scrolling, short and long rows, the empty text, row colours, the
// three header styles, header taps, wheel hand-off and find-in-page blocks.
// Each table is also rendered to an image for review.
#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/shell/theme.h"
#include "core/ui/buttons.h"
#include "core/ui/chips.h"
#include "core/ui/side_scroll.h"
#include "core/ui/site_pager.h"
#include "core/ui/site_table.h"
#include "core/ui/text.h"
#include "support/look.h"
#include "support/testenv.h"
#include "support/widgets.h"

using namespace core;

namespace {

QList<Col> handoverCols() {
    return {
        {"#", Qt::AlignLeft, 1, 56},           {"Pallet", Qt::AlignLeft, 1.4},
        {"Courier group", Qt::AlignLeft, 1.4}, {"DOs", Qt::AlignRight, 1, 64},
        {"Koli", Qt::AlignRight, 1, 64},       {"Status", Qt::AlignLeft, 1, 80},
        {"Created", Qt::AlignLeft, 1.4},
    };
}

QList<Row> handoverRows(int n) {
    QList<Row> rows;
    for (int i = 0; i < n; ++i) {
        rows << Row{Cell(QString::number(1200 + i), {0, QFont::DemiBold, true, theme::kText}),
                    Cell(QStringLiteral("PLT-%1").arg(40 + i), {0, QFont::Normal, true}),
                    QStringLiteral("JNE Regular"),
                    QString::number(10 + i),
                    i % 2 ? QStringLiteral("—") : QString::number(3 * i),
                    pill(i % 3 == 0 ? QStringLiteral("Done") : QStringLiteral("Open"),
                         i % 3 == 0 ? PillArgs{}
                                    : PillArgs{QColor(0xDB, 0xEA, 0xFE), QColor(0x1E, 0x40, 0xAF)}),
                    Cell(QStringLiteral("07 Mar 2025, 14:05"))
                        .line(QStringLiteral("operator%1").arg(i),
                              {12, QFont::Normal, false, theme::kSecondary})};
    }
    return rows;
}

QColor pixel(const QImage& img, const QPoint& p) { return img.pixelColor(p); }

// The card around `g` drawn on the window colour, cut to the grid's rectangle.
QImage drawn(QWidget* g) {
    const Card* card = Card::around(g);
    QImage img(card->size(), QImage::Format_ARGB32);
    img.fill(theme::kWindow);
    const_cast<Card*>(card)->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img.copy(QRect(g->mapTo(card, QPoint(0, 0)), g->size()));
}

}  // namespace

class ComponentsTableTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { testenv::loadLook(); }

    // The table is never narrower than minWidth; under it the area scrolls sideways.
    void leastWidth_data() {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("minWidth");
        QTest::addColumn<int>("tableWidth");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("narrow area") << 500 << 860 << 860 << true;
        QTest::newRow("wide area") << 1200 << 860 << 1200 << false;
        QTest::newRow("exactly minWidth") << 860 << 860 << 860 << false;
    }
    void leastWidth() {
        QFETCH(int, available);
        QFETCH(int, minWidth);
        QFETCH(int, tableWidth);
        QFETCH(bool, scrolls);
        auto table = new SiteTable({.cols = handoverCols(),
                                    .rows = handoverRows(3),
                                    .empty = "Nothing here.",
                                    .minWidth = qreal(minWidth)});
        auto win = testenv::framed(table, available, 600);
        QCOMPARE(table->width(), available);
        QCOMPARE(table->grid()->width(), tableWidth);
        QCOMPARE(table->scroller()->horizontalScrollBar()->isVisible(), scrolls);
        QCOMPARE(table->scroller()->horizontalScrollBar()->maximum(), tableWidth - available);
        // The card is exactly as high as its table (and scroll bar): nothing cut, nothing spare.
        QVERIFY(table->grid()->height() >= table->grid()->heightForWidth(tableWidth));
        QCOMPARE(table->scroller()->viewport()->height(), table->grid()->height());
    }

    // Fixed columns get exactly px; flexible ones share the rest by flex.
    void columnWidths() {
        auto table = new SiteTable(
            {.cols = handoverCols(), .rows = handoverRows(2), .empty = "x", .minWidth = 820});
        auto win = testenv::framed(table, 1000, 600);
        TableGrid* g = table->grid();
        const int fixed = 56 + 64 + 64 + 80;
        const double share = (1000 - fixed) / 4.2;
        QCOMPARE(g->cellRect(0, 0).width(), 56);
        QCOMPARE(g->cellRect(0, 3).width(), 64);
        QCOMPARE(g->cellRect(0, 5).width(), 80);
        QVERIFY(qAbs(g->cellRect(0, 1).width() - 1.4 * share) <= 1);
        QVERIFY(qAbs(g->cellRect(0, 6).width() - 1.4 * share) <= 1);
        QCOMPARE(g->cellRect(0, 6).right(), 999);
        // Columns meet edge to edge, the header row sits on top of the first data row.
        for (int c = 1; c < g->columnCount(); ++c)
            QCOMPARE(g->cellRect(0, c).left(), g->cellRect(0, c - 1).right() + 1);
        QCOMPARE(g->cellRect(0, 0).top(), g->cellRect(-1, 0).bottom() + 1);
    }

    // A short row gets empty cells; cells past the last column are not shown (and not leaked).
    void shortAndLongRows() {
        QPointer<QWidget> extra = new QLabel(QStringLiteral("beyond"));
        QList<Row> rows{
            Row{QStringLiteral("only one")},
            Row{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), Cell(extra.data())}};
        auto table = new SiteTable({.cols = {{"A"}, {"B"}, {"C"}}, .rows = rows, .empty = "x"});
        auto win = testenv::framed(table, 600, 600);
        TableGrid* g = table->grid();
        QCOMPARE(g->rowCount(), 2);
        QCOMPARE(g->cellText(0, 0), QStringLiteral("only one"));
        QCOMPARE(g->cellText(0, 1), QString());
        QCOMPARE(g->cellText(0, 2), QString());
        QCOMPARE(g->cellText(1, 2), QStringLiteral("c"));
        QVERIFY(extra.isNull());
        QVERIFY(!g->findBlocks().contains(QStringLiteral("beyond")));
    }

    // No rows: the header row, then the empty text, then the footer.
    void emptyTable() {
        auto footer = sitePager(Json::parse(R"({"total":0,"page":1,"totalPages":1})"), {});
        auto table = new SiteTable({.cols = handoverCols(),
                                    .rows = {},
                                    .empty = "No tickets yet.",
                                    .footer = footer,
                                    .minWidth = 820,
                                    .plainHeader = true});
        auto win = testenv::framed(table, 900, 600);
        QVERIFY(table->emptyText());
        QCOMPARE(table->emptyText()->text(), QStringLiteral("No tickets yet."));
        QCOMPARE(table->grid()->rowCount(), 0);
        const int headerBottom =
            table->scroller()->mapTo(table, QPoint(0, table->scroller()->height())).y();
        QVERIFY(headerBottom > 0);
        QCOMPARE(table->emptyText()->y(), headerBottom);
        QVERIFY(footer->y() >= table->emptyText()->geometry().bottom());
        QCOMPARE(footer->geometry().bottom(), table->height() - 1);
        // 32 pixels around the centred text, in the muted grey.
        QCOMPARE(table->emptyText()->contentsMargins(), QMargins(32, 32, 32, 32));
        QVERIFY(table->emptyText()->alignment() & Qt::AlignHCenter);
        const QImage img = testenv::renderForReview(
            win.get(), QStringLiteral("components_table_empty.png"), 900, 260);
        Q_UNUSED(img);
    }

    // A colour fills only the rows it is given for; the rule lies between rows.
    void rowColours() {
        const QColor amber(0xFE, 0xF3, 0xC7);
        auto table = new SiteTable(
            {.cols = {{"Code", Qt::AlignLeft, 1, 120}, {"Name"}},
             .rows = {Row{"A1", "first"}, Row{"A2", "second"}, Row{"A3", "third"}},
             .rowColor =
                 [&](int r) { return r == 1 ? std::optional<QColor>(amber) : std::nullopt; },
             .empty = "x"});
        auto win = testenv::framed(table, 500, 600);
        TableGrid* g = table->grid();
        QVERIFY(!g->rowColor(0));
        QCOMPARE(g->rowColor(1), std::optional<QColor>(amber));
        const QImage img = drawn(g);
        const QRect r0 = g->cellRect(0, 1), r1 = g->cellRect(1, 1), r2 = g->cellRect(2, 1);
        const QPoint spot(r1.right() - 4, r1.center().y());  // right end: no text there
        QCOMPARE(pixel(img, spot), amber);
        QCOMPARE(pixel(img, QPoint(r0.right() - 4, r0.center().y())), theme::kWhite);
        QCOMPARE(pixel(img, QPoint(r2.right() - 4, r2.center().y())), theme::kWhite);
        // 1-pixel rules on top of each data row, none elsewhere.
        QCOMPARE(pixel(img, QPoint(r2.right() - 4, r2.top())), theme::kLine);
        QCOMPARE(pixel(img, QPoint(r2.right() - 4, r2.top() + 1)), theme::kWhite);
        QCOMPARE(pixel(img, QPoint(r0.right() - 4, r0.top())), theme::kLine);
    }

    // The three styles: band, label case, insets and data text size.
    void styles_data() {
        QTest::addColumn<bool>("plain");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("band");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("headerInset");  // left and top of the header cell
        QTest::addColumn<QMargins>("dataInsets");
        QTest::addColumn<int>("dataSize");
        QTest::newRow("default") << false << false << true << "CREATED BY" << 12
                                 << QMargins(12, 10, 12, 10) << 14;
        QTest::newRow("plainHeader")
            << true << false << false << "Created by" << 12 << QMargins(12, 12, 12, 12) << 14;
        QTest::newRow("compact") << false << true << true << "Created by" << 8
                                 << QMargins(8, 8, 8, 8) << 12;
        QTest::newRow("both") << true << true << false << "Created by" << 12
                              << QMargins(12, 12, 12, 12) << 12;
    }
    void styles() {
        QFETCH(bool, plain);
        QFETCH(bool, compact);
        QFETCH(bool, band);
        QFETCH(QString, label);
        QFETCH(int, headerInset);
        QFETCH(QMargins, dataInsets);
        QFETCH(int, dataSize);
        auto table = new SiteTable({.cols = {{"Created by"}, {"Qty", Qt::AlignRight}},
                                    .rows = {Row{"ops", "12"}},
                                    .empty = "x",
                                    .plainHeader = plain,
                                    .compact = compact});
        auto win = testenv::framed(table, 400, 600);
        TableGrid* g = table->grid();
        QCOMPARE(g->cellText(-1, 0), label);
        QCOMPARE(g->style().band.has_value(), band);
        QCOMPARE(g->style().dataFont.pixelSize(), dataSize);
        QCOMPARE(g->style().dataInsets, dataInsets);
        const QRect labelBox = g->headerLabelRect(0);
        QCOMPARE(labelBox.left(), headerInset);
        QCOMPARE(labelBox.top(), headerInset == 12 && !plain ? 8 : headerInset);
        // The data row is its insets around one line of data text.
        const int line = qCeil(QFontMetricsF(g->style().dataFont).height());
        QVERIFY(qAbs(g->cellRect(0, 0).height() -
                     (dataInsets.top() + dataInsets.bottom() + line)) <= 1);
        // The band shows in the header, inside the card's rounded corners.
        const QImage img = drawn(g);
        const QPoint inHeader(g->width() / 2, 2);
        QCOMPARE(pixel(img, inHeader), band ? theme::kHeaderBand : theme::kWhite);
        QCOMPARE(pixel(img, QPoint(0, 0)), theme::kWindow);  // the corner stays round
        const QString name =
            QStringLiteral("components_table_%1.png")
                .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        testenv::renderForReview(win.get(), name, 400, 160);
    }

    // Only a column with onTap reacts, and only on its label.
    void headerTap() {
        int taps = 0;
        auto table = new SiteTable({.cols = {{core::sortArrow(QStringLiteral("Qty ▼")),
                                              Qt::AlignRight, 1, std::nullopt, [&] { ++taps; }},
                                             {"Name"}},
                                    .rows = {Row{"1", "a"}},
                                    .empty = "x"});
        auto win = testenv::framed(table, 400, 600);
        TableGrid* g = table->grid();
        QCOMPARE(g->cellText(-1, 0), QStringLiteral("QTY  ↓"));
        QTest::mouseClick(g, Qt::LeftButton, {}, g->headerLabelRect(1).center());
        QTest::mouseClick(
            g, Qt::LeftButton, {},
            QPoint(g->headerLabelRect(0).left() - 20, g->headerLabelRect(0).center().y()));
        QCoreApplication::processEvents();
        QCOMPARE(taps, 0);
        QTest::mouseClick(g, Qt::LeftButton, {}, g->headerLabelRect(0).center());
        QTRY_COMPARE(taps, 1);
    }

    // Up and down turns belong to the page; sideways turns scroll the table.
    void wheelHandOff() {
        auto page = new QScrollArea;
        page->setWidgetResizable(true);
        auto body = new QWidget;
        auto col = new QVBoxLayout(body);
        auto table = new SiteTable(
            {.cols = handoverCols(), .rows = handoverRows(40), .empty = "x", .minWidth = 900});
        col->addWidget(table);
        page->setWidget(body);
        auto win = testenv::framed(page, 500, 400);
        page->setFixedHeight(400);
        QCoreApplication::processEvents();
        QScrollBar* down = page->verticalScrollBar();
        QScrollBar* side = table->scroller()->horizontalScrollBar();
        QVERIFY(down->maximum() > 0);
        QVERIFY(side->maximum() > 0);

        // A turn over the table reaches the side area's viewport (Qt hands it up
        // from the cell under the pointer); that is where it is decided.
        QWidget* vp = table->scroller()->viewport();
        auto turn = [&](QPoint delta) {
            const QPoint at(vp->width() / 2, vp->height() / 2);
            QWheelEvent e(at, vp->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(vp, &e);
        };
        turn(QPoint(0, -120));  // towards the user: down the page
        QVERIFY(down->value() > 0);
        QCOMPARE(side->value(), 0);
        const int pageAt = down->value();
        turn(QPoint(-120, 0));
        QVERIFY(side->value() > 0);
        QCOMPARE(down->value(), pageAt);
    }

    // Painted cell text is findable: every header label and text line is a block,
    // and the rectangles of a match lie on the text inside its cell.
    void findable() {
        auto table = new SiteTable(
            {.cols = {{"Code", Qt::AlignLeft, 1, 100}, {"Qty", Qt::AlignRight}},
             .rows = {Row{"SKU-1", "1,234"}, Row{Cell("SKU-2").line("second line"), "5"}},
             .empty = "x"});
        auto win = testenv::framed(table, 400, 600);
        TableGrid* g = table->grid();
        const QStringList blocks = g->findBlocks();
        QCOMPARE(blocks,
                 (QStringList{"CODE", "QTY", "SKU-1", "1,234", "SKU-2", "second line", "5"}));
        const QList<QRectF> qty = g->findRects(3, 0, 5);
        QCOMPARE(qty.size(), 1);
        const QRect cell = g->cellRect(0, 1);
        QVERIFY(cell.contains(qty[0].toAlignedRect()));
        QVERIFY(qAbs(qty[0].right() - (cell.right() + 1 - 12)) <
                1.0);  // right-aligned inside the 12 inset
        const QList<QRectF> second = g->findRects(5, 0, 6);
        QCOMPARE(second.size(), 1);
        QVERIFY(second[0].top() > g->findRects(4, 0, 3).value(0).top());
        QVERIFY(g->findRects(99, 0, 1).isEmpty());
    }

    // A text too long for its column wraps; the row grows to hold it.
    void wrapping() {
        const QString longText =
            QStringLiteral("a rather long courier remark that cannot fit in one line here");
        auto table = new SiteTable({.cols = {{"Note", Qt::AlignLeft, 1, 140}, {"X"}},
                                    .rows = {Row{longText, "1"}, Row{"short", "2"}},
                                    .empty = "x"});
        auto win = testenv::framed(table, 400, 600);
        TableGrid* g = table->grid();
        QVERIFY(g->cellRect(0, 0).height() >= 2 * g->cellRect(1, 0).height() - 20);
        const QList<QRectF> all = g->findRects(2, 0, int(longText.size()));
        QVERIFY(all.size() >= 2);
        for (const QRectF& r : all) QVERIFY(g->cellRect(0, 0).contains(r.toAlignedRect()));
    }

    // A code a few pixels wider than its column reaches into the cell's far
    // padding instead of breaking inside the word; past the padding it wraps.
    void slightlyTooWide_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("over");  // pixels past the content width
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("left, into the padding") << int(Qt::AlignLeft) << 6 << true;
        QTest::newRow("right, into the padding") << int(Qt::AlignRight) << 6 << true;
        QTest::newRow("past the padding") << int(Qt::AlignLeft) << 20 << false;
    }
    void slightlyTooWide() {
        QFETCH(int, align);
        QFETCH(int, over);
        QFETCH(bool, oneLine);
        const QString code = QStringLiteral("10512");
        const CellStyle mono{.weight = QFont::DemiBold, .mono = true};
        const qreal w = QFontMetricsF(theme::mono(14, QFont::DemiBold)).horizontalAdvance(code);
        // plainHeader: 12-pixel insets on both sides.
        auto table = new SiteTable({.cols = {{"#", Qt::Alignment(align), 1, std::ceil(w) + 24 - over}, {"X"}},
                                    .rows = {Row{Cell(code, mono), "1"}, Row{Cell("1", mono), "2"}},
                                    .empty = "x",
                                    .plainHeader = true});
        auto win = testenv::framed(table, 400, 600);
        TableGrid* g = table->grid();
        QCOMPARE(g->cellRect(0, 0).height() == g->cellRect(1, 0).height(), oneLine);
    }

    // Widget cells sit at the top of their cell, placed by the column's alignment.
    void widgetCells() {
        KitButton* button = smallButton(QStringLiteral("Print"), [] {});
        KitButton* status = pill(QStringLiteral("Done"));
        auto table =
            new SiteTable({.cols = {{"Status", Qt::AlignLeft, 1, 120}, {"", Qt::AlignRight}},
                           .rows = {Row{status, button}},
                           .empty = "x"});
        auto win = testenv::framed(table, 400, 600);
        TableGrid* g = table->grid();
        const QRect c0 = g->cellRect(0, 0), c1 = g->cellRect(0, 1);
        QCOMPARE(status->geometry().topLeft(), c0.topLeft() + QPoint(12, 10));
        QCOMPARE(button->geometry().right(), c1.right() - 12);
        QCOMPARE(button->geometry().top(), c1.top() + 10);
        QCOMPARE(status->size(), status->sizeHint());
    }

    // Pills and row buttons drawn by the table: look, taps, tips and find.
    void paintedCells() {
        int details = 0;
        auto table = new SiteTable(
            {.cols = {{"Status", Qt::AlignLeft, 1, 140}, {"Name"}, {"", Qt::AlignRight, 1, 160}},
             .rows = {Row{pillCell("Done"), "first",
                          Cell::buttons({iconSpec(
                                             "eye", [&] { ++details; }, "<b>Detail</b>"),
                                         smallSpec("Print", {})})},
                      Row{pillCell("Open", {.onTap = [] {}}), "second", Cell()}},
             .empty = "x"});
        auto win = testenv::framed(table, 600, 600);
        TableGrid* g = table->grid();
        // The painted pill: its colour at its left end, its text findable.
        const QRect c0 = g->cellRect(0, 0);
        const QImage img = drawn(g);
        QCOMPARE(pixel(img, c0.topLeft() + QPoint(12 + 3, 10 + 9)), theme::kPillBg);
        QVERIFY(g->findBlocks().contains("Done"));
        // A tappable pill stays a widget.
        QVERIFY(qobject_cast<KitButton*>(g->cellWidget(1, 0)));

        const QList<QRect> buttons = g->buttonRects(0, 2);
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[1].right(), g->cellRect(0, 2).right() - 12);
        QCOMPARE(buttons[0].right() + 1, buttons[1].left());
        QTest::mouseClick(g, Qt::LeftButton, {}, buttons[1].center());  // inert "Print"
        QTest::mouseClick(g, Qt::LeftButton, {}, buttons[0].center());
        QTRY_COMPARE(details, 1);
        QTest::mouseClick(g, Qt::LeftButton, {},
                          buttons[0].center() + QPoint(0, 40));  // next row, no button
        QCoreApplication::processEvents();
        QCOMPARE(details, 1);

        // The tip shows its characters as given, never as markup.
        QHelpEvent help(QEvent::ToolTip, buttons[0].center(), g->mapToGlobal(buttons[0].center()));
        QApplication::sendEvent(g, &help);
        QVERIFY(QToolTip::text().contains("&lt;b&gt;Detail&lt;/b&gt;"));

        // The button's text is findable where it is drawn.
        const int block = int(g->findBlocks().indexOf("Print"));
        QVERIFY(block >= 0);
        const QList<QRectF> r = g->findRects(block, 0, 5);
        QCOMPARE(r.size(), 1);
        QVERIFY(buttons[1].contains(r[0].toAlignedRect()));
    }

    // Widget cells far down are made visible when their rows come near the screen.
    void widgetCellsShownNearScreen() {
        QList<Row> rows;
        for (int i = 0; i < 300; ++i) rows << Row{QString::number(i), smallButton("Open", [] {})};
        auto table = new SiteTable({.cols = {{"#"}, {""}}, .rows = rows, .empty = "x"});
        auto page = new QScrollArea;
        page->setWidgetResizable(true);
        page->setWidget(table);
        auto win = testenv::framed(page, 500, 400);
        page->setFixedHeight(400);
        QCoreApplication::processEvents();
        TableGrid* g = table->grid();
        QTRY_VERIFY(g->cellWidget(0, 1)->isVisible());
        QVERIFY(!g->cellWidget(299, 1)->isVisible());
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        QTRY_VERIFY(g->cellWidget(299, 1)->isVisible());
    }

    void miniAndPlain_data() {
        QTest::addColumn<bool>("mini");
        QTest::newRow("miniTable") << true;
        QTest::newRow("plainTable") << false;
    }
    // Columns take their widest cell and share what is left equally.
    void miniAndPlain() {
        QFETCH(bool, mini);
        const QStringList headers{"Sku", "Product name", "Qty"};
        const QList<Qt::Alignment> aligns{Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight};
        QList<Row> rows{Row{"A-1", "Short", "3"},
                        Row{"B-22222", "A considerably longer product name", "1,204"}};
        SideScroll* s = mini ? miniTable(headers, aligns, rows, {.minWidth = 300})
                             : plainTable(headers, aligns, rows, {.minWidth = 300});
        auto win = testenv::framed(s, 900, 600);
        auto g = qobject_cast<TableGrid*>(s->widget());
        QVERIFY(g);
        QCOMPARE(g->width(), 900);
        QCOMPARE(g->cellText(-1, 0), mini ? QStringLiteral("SKU") : QStringLiteral("Sku"));
        // Leftover width is shared equally: every column is its widest cell plus the same extra.
        QList<int> widest;
        for (int c = 0; c < 3; ++c) {
            const QFontMetrics data(g->style().dataFont), head(g->style().headerFont);
            int w = head.horizontalAdvance(g->cellText(-1, c));
            for (int r = 0; r < 2; ++r) w = qMax(w, data.horizontalAdvance(g->cellText(r, c)));
            widest << w;
        }
        const int extra0 = g->cellRect(0, 0).width() - widest[0];
        for (int c = 1; c < 3; ++c)
            QVERIFY(qAbs(g->cellRect(0, c).width() - widest[c] - extra0) <= 2);
        QCOMPARE(g->cellRect(0, 2).right(), 899);
        testenv::renderForReview(win.get(),
                                 mini ? QStringLiteral("components_table_mini.png")
                                      : QStringLiteral("components_table_plain.png"),
                                 900, 140);
    }

    void miniAndPlainEmpty_data() { miniAndPlain_data(); }
    // No rows: one row of its own with the empty text in the first column.
    void miniAndPlainEmpty() {
        QFETCH(bool, mini);
        SideScroll* s = mini ? miniTable({"A", "B"}, {Qt::AlignLeft, Qt::AlignLeft}, {},
                                         {.empty = "No entries."})
                             : plainTable({"A", "B"}, {Qt::AlignLeft, Qt::AlignLeft}, {});
        auto win = testenv::framed(s, 700, 600);
        auto g = qobject_cast<TableGrid*>(s->widget());
        QCOMPARE(g->rowCount(), 1);
        QCOMPARE(g->cellText(0, 0),
                 mini ? QStringLiteral("No entries.") : QStringLiteral("Nothing here."));
        QCOMPARE(g->cellText(0, 1), QString());
        QCOMPARE(g->width(), 700);
        // 12 above and below the empty text.
        const int line = qCeil(QFontMetricsF(theme::font(12)).height());
        const QMargins in = g->style().dataInsets;
        QVERIFY(qAbs(g->cellRect(0, 0).height() - (in.top() + in.bottom() + 24 + line)) <= 1);
    }

    // The light tables keep their least width and scroll below it.
    void lightLeastWidth() {
        SideScroll* s = miniTable({"A", "B"}, {Qt::AlignLeft, Qt::AlignLeft}, {Row{"1", "2"}});
        auto win = testenv::framed(s, 400, 600);
        QCOMPARE(s->widget()->width(), 640);
        QCOMPARE(s->horizontalScrollBar()->maximum(), 240);
    }

    void sortArrow_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::newRow("down at the end") << "Qty ▼"
                                         << "Qty  ↓";
        QTest::newRow("up") << "Name▲"
                            << "Name ↑";
        QTest::newRow("no arrow") << "Created"
                                  << "Created";
        QTest::newRow("both, twice") << "▲▼ ▲"
                                     << " ↑ ↓  ↑";
        QTest::newRow("empty") << ""
                               << "";
    }
    void sortArrow() {
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QCOMPARE(core::sortArrow(label), shown);
        QCOMPARE(core::sortArrow(Json(label.toStdString())), shown);
    }
    void sortArrowAbsent() { QCOMPARE(core::sortArrow(Json()), QString()); }

    // For review: a full table with header views, widget cells, row colours and a pager.
    void reviewImage() {
        auto head = new Text(QStringLiteral("Outbound Handover List"));
        head->setFontSpec(14, QFont::DemiBold);
        head->setContentsMargins(12, 12, 12, 12);
        const Json pager = Json::parse(
            R"({"total":1234,"page":2,"totalPages":7,"prevHref":"/x?page=1","nextHref":null})");
        QList<Col> cols = handoverCols();
        cols << Col{"", Qt::AlignRight, 1, 104};
        QList<Row> rows = handoverRows(8);
        for (int i = 0; i < rows.size(); ++i) {
            rows[i][5] = pillCell(
                i % 3 ? "Open" : "Done",
                i % 3 ? PillArgs{QColor(0xDB, 0xEA, 0xFE), QColor(0x1E, 0x40, 0xAF)} : PillArgs{});
            rows[i] << Cell::buttons(
                {iconSpec(
                     "eye", [] {}, "Detail"),
                 iconSpec("printer", i % 2 ? Action() : Action([] {}), "Print handover")});
        }
        auto table = new SiteTable(
            {.cols = cols,
             .rows = rows,
             .rowColor =
                 [](int r) {
                     return r == 4 ? std::optional<QColor>(QColor(0xFE, 0xF2, 0xF2)) : std::nullopt;
                 },
             .empty = "Nothing here.",
             .footer = sitePager(
                 pager, [](const Json& h) { return h.is_string() ? Action([] {}) : Action(); }),
             .minWidth = 820,
             .header = {head}});
        auto page = new QWidget;
        auto col = new QVBoxLayout(page);
        col->setContentsMargins(24, 24, 24, 24);
        col->addWidget(table);
        col->addStretch(1);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, theme::kWindow);
        page->setPalette(pal);
        page->setAutoFillBackground(true);
        const QImage img = testenv::renderForReview(
            page, QStringLiteral("components_table_review.png"), 1000, 560);
        delete page;
        QVERIFY(!img.isNull());
    }
};

QTEST_MAIN(ComponentsTableTest)
#include "test_components_table.moc"
