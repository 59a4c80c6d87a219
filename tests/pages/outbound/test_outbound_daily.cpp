// The day view of a pipeline: stage cards and their pending pills, the brand
// and group cards, the grids' column counts, the picks and the two order
// lists they open at once, picks surviving a refetch of the same day, the
// page refetching after the order dialog changed data, and a picture of the
// demo day for review.
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/page/json_page.h"
#include "core/ui/fit_text.h"
#include "outbound_testing.h"
#include "pages/outbound/order_cells.h"
#include "pages/outbound/order_dialog.h"
#include "pages/outbound/order_list_card.h"
#include "pages/outbound/outbound_daily.h"
#include "pages/outbound/outbound_widgets.h"

using namespace outbound;
using namespace outbound_testing;
using core::Json;

namespace {

const char* kDetail = "/api/outbound/detail";

const char* kDay = R"({
  "processDateKey":"2025-03-07",
  "processSummary":{"op":120,"print":110,"wh":100,"parvex":90,"staging":80,"courier":70,"cancelled":999,
                    "printPending":-10,"whPending":0,"opPending":-5},
  "outboundCancelledTotal":4,
  "canRemark":true,"canExportOrderSummary":true,
  "outboundProcessByPartner":[
    {"partner":"Kalea","initial":"K","cancelled":2,"op":50,"print":50,"wh":40,"parvex":40,"staging":30,"courier":50},
    {"partner":"Nusa","initial":"N","cancelled":0,"op":70,"print":60,"wh":60,"parvex":50,"staging":50,"courier":20}],
  "outboundByCourierGroup":[
    {"group":"Instant","side":"fast","op":10,"courier":10},
    {"group":"JNE Regular","side":"regular","op":30,"courier":12},
    {"group":"SiCepat","op":5,"courier":5}]})";

// Builds the view's parameters from a page document the way the progress page reads it. A
// non-numeric or missing outboundCancelledTotal becomes 0. The params keep the day's address, so
// that day must outlive them.
DailyParams paramsOf(const Json& page, const OutboundDay& day = progressDay()) {
    DailyParams p;
    p.day = &day;
    p.date = core::text(page, "processDateKey");
    p.summary = core::obj(page, "processSummary");
    const Json& c = core::at(page, "outboundCancelledTotal");
    p.cancelledTotal = c.is_number() ? c : Json(0);
    p.partners = core::list(page, "outboundProcessByPartner");
    p.groups = core::list(page, "outboundByCourierGroup");
    p.canRemark = core::flag(page, "canRemark");
    p.canExport = core::flag(page, "canExportOrderSummary");
    return p;
}

DailyParams dayParams() { return paramsOf(Json::parse(kDay)); }

// Returns the first card shown under root whose accessible name matches, or nullptr, so tests can
// also assert that a card is absent.
TapCard* card(const QWidget* root, const QString& name) {
    for (TapCard* c : root->findChildren<TapCard*>())
        if (shownIn(c, root) && c->accessibleName() == name) return c;
    return nullptr;
}

// Each pending pill reads as "text | tooltip", for example "-3 | -3 behind OP". A card with no
// pill gives an empty list.
QStringList pillsOf(const QWidget* w) {
    QStringList out;
    for (core::KitButton* b : w->findChildren<core::KitButton*>()) out << b->text() + " | " + b->toolTip();
    return out;
}

// Reads the card's big figure from its first FitText. A card without one yields an empty string
// instead of failing.
QString countOf(const TapCard* c) {
    auto f = c->findChild<core::FitText*>();
    return f ? f->text() : QString();
}

// The colour of the last figure of a card's counts line.
QColor finalColour(const TapCard* c) {
    // Keeps only the shown texts that begin with a digit, so labels such as "OP / PL" drop out.
    // Returns an invalid QColor when no figure is found.
    QList<core::Text*> ts;
    for (core::Text* t : c->findChildren<core::Text*>())
        if (shownIn(t, c) && !t->text().isEmpty() && t->text().at(0).isDigit()) ts << t;
    return ts.isEmpty() ? QColor() : ts.last()->palette().color(QPalette::WindowText);
}

// A null card records a failure and returns before the tap. Processing events afterwards lets the
// view's reaction to the tap run before the caller checks it.
void tapCard(TapCard* c) {
    QVERIFY(c);
    c->tap();
    QCoreApplication::processEvents();
}

// Turns a logged request's query into "key=value" strings in the order the request holds them. The
// twoListsAtOnce test joins them with '&' and compares the whole query.
QStringList paramsOf(const fixture::Request& r) {
    QStringList out;
    for (const auto& [k, v] : r.params) out << QString::fromStdString(k + "=" + v);
    return out;
}

// Cards on the first row of a grid holding `c`.
int firstRow(const TapCard* c) {
    QWidget* grid = c->parentWidget();
    int n = 0;
    for (TapCard* other : grid->findChildren<TapCard*>(QString(), Qt::FindDirectChildrenOnly))
        if (other->isVisibleTo(grid) && other->y() == 0) ++n;
    return n;
}

// A page that embeds the day view, as the outbound pages do.
class DayPage : public core::JsonPage {
public:
    // The page route and name let the embedded view be loaded and refetched through JsonPage, as
    // the pageRefetchesAfterDialogChange test does.
    DayPage() : JsonPage(QStringLiteral("outbound"), QStringLiteral("/outbound/progress")) {}
    // Filled by forDay when the body is built, and null again if the view is destroyed.
    // QTRY_VERIFY(page->daily) waits on it.
    QPointer<OutboundDaily> daily;

protected:
    // Passing the same slot on every build lets a refetch of the same day hand back the existing
    // view, picks included, instead of a new one.
    QList<QWidget*> body(const Json& page) override { return {OutboundDaily::forDay(daily, paramsOf(page))}; }
};

}  // namespace

// Every test shares one Env started once. init() resets the navigation, the window size and the
// server log before each test.
class DailyTest : public QObject {
    Q_OBJECT
    Env env_;

    // The stretch under the view keeps it at its own height at the top of the holder. The
    // 2000-pixel-tall window leaves every card visible to shownIn. Events are processed so the
    // grids are laid out at the requested width before the caller looks.
    OutboundDaily* show(DailyParams p, int width = 1200) {
        auto d = new OutboundDaily(std::move(p));
        auto holder = new QWidget;
        auto box = new QVBoxLayout(holder);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(d);
        box->addStretch(1);
        env_.showPage(holder);
        env_.window.resize(width, 2000);
        QCoreApplication::processEvents();
        return d;
    }

private slots:
    void initTestCase() { QVERIFY(env_.start()); }

    void init() {
        env_.popToFirst();
        env_.window.resize(1280, 800);
        env_.server.clearLog();
        // The default detail reply gives each order list something to load. It reports a total of
        // 3 but holds one row, DO-1, which the dialog test opens.
        env_.server.on("GET", kDetail, fixture::Reply::json(R"({"total":3,"rows":[{"doCode":"DO-1","remarkCount":0}]})"));
    }

    // The pending value is raw JSON text. An empty value means the key is left out, and a quoted
    // "-3" is a JSON string rather than a number.
    void stagePills_data() {
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QStringList>("pills");
        QTest::newRow("behind") << "-3" << QStringList{"-3 | -3 behind OP"};
        QTest::newRow("caught up") << "0" << QStringList{"all | Caught up with OP"};
        QTest::newRow("ahead") << "12" << QStringList{"all | Caught up with OP"};
        QTest::newRow("thousands behind") << "-1234" << QStringList{"-1,234 | -1,234 behind OP"};
        QTest::newRow("absent") << "" << QStringList{};
        QTest::newRow("not a number") << "\"-3\"" << QStringList{};
    }

    void stagePills() {
        QFETCH(QString, pending);
        QFETCH(QStringList, pills);
        DailyParams p = dayParams();
        p.summary.erase("whPending");
        // The key is erased first, so the "absent" row really has no whPending. The other rows
        // overwrite it with the parsed value.
        if (!pending.isEmpty()) p.summary["whPending"] = Json::parse(pending.toStdString());
        OutboundDaily* d = show(p);
        QCOMPARE(pillsOf(card(d, "WH")), pills);
        // Stages without a pending key never show a pill, whatever the summary holds.
        QCOMPARE(pillsOf(card(d, "OP")), QStringList{});
        QCOMPARE(pillsOf(card(d, "Cancel")), QStringList{});
        // Print's pill comes from kDay's printPending of -10, left untouched by the row.
        QCOMPARE(pillsOf(card(d, "Print")), QStringList{"-10 | -10 behind OP"});
    }

    void counts() {
        OutboundDaily* d = show(dayParams());
        QCOMPARE(countOf(card(d, "Cancel")), QStringLiteral("4"));  // cancelledTotal, not the summary's
        // The PL card shows 70, the summary's courier figure, so PL is the stage fed by the
        // courier key.
        QCOMPARE(countOf(card(d, "OP")), QStringLiteral("120"));
        QCOMPARE(countOf(card(d, "PL")), QStringLiteral("70"));

        // Last figures are coloured by comparing courier to op. Kalea 50/50 and Instant 10/10 are
        // green. A shortfall is grey on a brand (Nusa 70/20) but red on a group (JNE Regular
        // 30/12).
        const QColor green(0x16, 0xA3, 0x4A), grey(0x6B, 0x72, 0x80), red(0xEF, 0x44, 0x44);
        QCOMPARE(finalColour(card(d, "Kalea")), green);  // 50 / 50
        QCOMPARE(finalColour(card(d, "Nusa")), grey);    // 70 / 20 on a brand
        QCOMPARE(finalColour(card(d, "Instant")), green);
        QCOMPARE(finalColour(card(d, "JNE Regular")), red);  // short on a group
        QVERIFY(texts(card(d, "Kalea")).contains("OP / PL"));
        QVERIFY(texts(card(d, "Kalea")).contains("K"));  // no logo: the initial

        // A key that names no stage is labelled by the key upper-cased.
        static OutboundDay odd = progressDay();
        odd.entryKey = QStringLiteral("zz");
        DailyParams p = dayParams();
        p.day = &odd;
        OutboundDaily* other = show(p);
        QVERIFY(texts(card(other, "Kalea")).contains("ZZ / PL"));
    }

    // "keep" leaves kDay's list as it is; any other value replaces the list with the parsed JSON.
    void sections_data() {
        QTest::addColumn<QString>("partners");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("all") << "keep" << "keep"
                             << QStringList{"Brand", "Courier Group", "INSTANT & NEXT DAY", "REGULAR & SAME DAY"}
                             << QStringList{};
        QTest::newRow("no brands") << "[]" << "keep" << QStringList{"Courier Group"} << QStringList{"Brand"};
        QTest::newRow("no groups") << "keep" << "[]" << QStringList{"Brand"}
                                   << QStringList{"Courier Group", "REGULAR & SAME DAY"};
        // A group with no "side" lands in the regular section: with only JNE present, "INSTANT &
        // NEXT DAY" must not appear.
        QTest::newRow("none fast") << "keep" << R"([{"group":"JNE","op":1,"courier":1}])"
                                   << QStringList{"Courier Group", "REGULAR & SAME DAY"}
                                   << QStringList{"INSTANT & NEXT DAY"};
    }

    void sections() {
        QFETCH(QString, partners);
        QFETCH(QString, groups);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        DailyParams p = dayParams();
        // The literal comparison against u"keep" avoids parsing the sentinel as JSON.
        if (partners != u"keep") p.partners = Json::parse(partners.toStdString());
        if (groups != u"keep") p.groups = Json::parse(groups.toStdString());
        OutboundDaily* d = show(p);
        const QStringList shown = texts(d);
        for (const QString& t : present) QVERIFY2(shown.contains(t), qPrintable(t));
        for (const QString& t : absent) QVERIFY2(!shown.contains(t), qPrintable(t));
        if (partners == u"[]") QVERIFY(!card(d, "Kalea"));
    }

    // The stage grid goes from 7 columns to 4 to 2 as the width shrinks. kDay has only two brands,
    // so the brand grid shows 2 at every width.
    void gridColumns_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("stages");
        QTest::addColumn<int>("brands");
        QTest::newRow("wide") << 1000 << 7 << 2;
        QTest::newRow("middle") << 700 << 4 << 2;
        QTest::newRow("narrow") << 400 << 2 << 2;
    }

    void gridColumns() {
        QFETCH(int, width);
        QFETCH(int, stages);
        QFETCH(int, brands);
        OutboundDaily* d = show(dayParams(), width);
        // Waits until the window's layout has actually given the view the row's width, since
        // firstRow depends on the final geometry.
        QTRY_COMPARE(d->width(), width);
        QCOMPARE(firstRow(card(d, "OP")), stages);
        QCOMPARE(firstRow(card(d, "Kalea")), brands);
        // Checks the helper's thresholds directly: 900 and above gives the first count (6), 560
        // and above the second (4), anything narrower the third (3).
        QCOMPARE(outbound::gridColumns(width, 6, 4, 3), width >= 900 ? 6 : width >= 560 ? 4 : 3);
    }

    void picks() {
        OutboundDaily* d = show(dayParams());
        tapCard(card(d, "Kalea"));
        QVERIFY(d->selection());
        QVERIFY(card(d, "Kalea")->selected());
        // The brand's list is removed asynchronously, hence QTRY_VERIFY below while the selection
        // is already null.
        tapCard(card(d, "Kalea"));  // the picked brand again: cleared, its list gone
        QVERIFY(!d->selection());
        QTRY_VERIFY(!d->selectionList());

        tapCard(card(d, "Kalea"));
        // Picks the fourth stage of the progress day through the brand list's tiles, not through
        // the stage cards.
        d->tapTile(progressDay().stages[3]);
        QCOMPARE(&d->selectionStage(), &progressDay().stages[3]);
        OrderListCard* before = d->selectionList();
        d->tapTile(progressDay().stages[3]);  // the chosen tile again changes nothing
        QCOMPARE(d->selectionList(), before);

        // Switching from a brand to a group resets the tile stage to the day's lead stage. The
        // list's title names the kind and the group.
        tapCard(card(d, "Instant"));  // a group while a brand is picked: switch, stage reset
        QVERIFY(isGroupEntry(*d->selection()));
        QCOMPARE(&d->selectionStage(), &progressDay().leadStage());
        QVERIFY(card(d, "Instant")->selected());
        QVERIFY(!card(d, "Kalea")->selected());
        QCOMPARE(d->selectionList()->params().title, QStringLiteral("Courier group · Instant"));

        tapCard(card(d, "WH"));
        QVERIFY(card(d, "WH")->selected());
        QVERIFY(d->selection());  // a stage leaves the brand or group pick alone
        tapCard(card(d, "WH"));
        // Tapping the picked stage card again clears only the stage pick.
        QVERIFY(!d->selectedStage());
    }

    // A stage's list and a brand's list stand open together, each with its own query.
    void twoListsAtOnce() {
        OutboundDaily* d = show(dayParams());
        tapCard(card(d, "WH"));
        tapCard(card(d, "Kalea"));
        QVERIFY(d->stageList() && d->selectionList());
        // One detail request per open list. The stage list sorts by warehouse_timestamp, while the
        // brand list keeps the lead stage's op_timestamp sort and adds partner=Kalea.
        QVERIFY(waitCount(env_, "GET", kDetail, 2));
        QTRY_VERIFY(d->stageList()->loaded() && d->selectionList()->loaded());
        QStringList queries;
        for (const auto& r : env_.server.requests("GET", kDetail)) queries << paramsOf(r).join(u'&');
        QCOMPARE(queries, (QStringList{"date=2025-03-07&sort=warehouse_timestamp&page=1",
                                       "date=2025-03-07&sort=op_timestamp&partner=Kalea&page=1"}));

        // The brand's tiles: its own counts, coloured against the lead stage.
        QWidget* tiles = d->selectionList()->params().header;
        QVERIFY(tiles);
        QStringList tileTexts = texts(tiles);
        // Tiles list the figure before the label, so the first four texts are Cancel's 2 (Kalea's
        // own cancelled, not the day's 4) and OP's 50.
        QCOMPARE(tileTexts.mid(0, 4), (QStringList{"2", "Cancel", "50", "OP"}));  // Cancel shows the brand's cancelled
        // A tile is a direct child holding exactly two Text parts, figure then label. The figure's
        // colour is read from the one whose label matches; an invalid colour means no such tile.
        auto colourOf = [tiles](const QString& label) {
            for (QWidget* tile : tiles->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                const auto parts = tile->findChildren<core::Text*>();
                if (parts.size() == 2 && parts[1]->text() == label)
                    return parts[0]->palette().color(QPalette::WindowText);
            }
            return QColor();
        };
        QCOMPARE(colourOf("PL"), QColor(0x16, 0xA3, 0x4A));  // 50 = OP's 50
        QCOMPARE(colourOf("WH"), QColor(0xEF, 0x44, 0x44));  // 40 < 50
        QCOMPARE(colourOf("OP"), QColor(0x1F, 0x29, 0x37));  // the lead stage
        QCOMPARE(colourOf("Cancel"), QColor(0xDC, 0x26, 0x26));

        // The Cancel tile: a fresh list of the brand's cancelled orders.
        d->tapTile(progressDay().cancelStage());
        QVERIFY(waitCount(env_, "GET", kDetail, 3));
        QCOMPARE(paramsOf(env_.last("GET", kDetail)).join(u'&'),
                 QStringLiteral("date=2025-03-07&sort=op_timestamp&cancelled=1&partner=Kalea&page=1"));

        // Closing the stage's list clears the stage; the brand's list stays.
        QPointer<OrderListCard> brandList = d->selectionList();
        // Closing the stage list clears the stage pick at once, but the widget goes later, hence
        // QTRY_VERIFY on stageList.
        tap(findButton(d->stageList(), "Close"));
        QVERIFY(!d->selectedStage());
        QTRY_VERIFY(!d->stageList());
        QCOMPARE(d->selectionList(), brandList.data());
        tap(findButton(brandList, "Close"));
        QVERIFY(!d->selection());
    }

    void refetchSameDay() {
        QPointer<OutboundDaily> slot;
        // forDay fills the slot with the view it builds, so later calls with the same slot can
        // reuse it.
        OutboundDaily* d = OutboundDaily::forDay(slot, dayParams());
        env_.showPage(d);
        tapCard(card(d, "WH"));
        tapCard(card(d, "Nusa"));
        QVERIFY(waitCount(env_, "GET", kDetail, 2));
        QPointer<OrderListCard> stageList = d->stageList(), brandList = d->selectionList();

        DailyParams again = dayParams();
        // The refetch raises WH to 101 and Nusa's op from 70 to 75, for the same date.
        again.summary["wh"] = 101;
        again.partners[1]["op"] = 75;  // new figures for the picked brand
        // Same slot and same date: forDay returns the existing view and updates its cards in
        // place.
        QCOMPARE(OutboundDaily::forDay(slot, again), d);
        QCOMPARE(countOf(card(d, "WH")), QStringLiteral("101"));
        QCOMPARE(d->stageList(), stageList.data());
        QCOMPARE(d->selectionList(), brandList.data());
        QVERIFY(card(d, "Nusa")->selected());
        // The header tiles still read Nusa's old op of 70, because they were built from the entry
        // as it was picked.
        QVERIFY(texts(brandList->params().header).contains("70"));  // tiles keep the entry as picked
        // A short wait gives any stray reload time to reach the server before the count is
        // checked.
        QTest::qWait(50);
        QCOMPARE(env_.count("GET", kDetail), 2);  // the open lists do not load again

        DailyParams next = dayParams();
        next.date = QStringLiteral("2025-03-08");
        // A new date makes forDay build a fresh view that starts with no stage and no brand or
        // group picked.
        OutboundDaily* fresh = OutboundDaily::forDay(slot, next);
        QVERIFY(fresh != d);
        QVERIFY(!fresh->selectedStage() && !fresh->selection());
    }

    // A remark sent from a row's dialog: the list loads its page again when the
    // dialog closes, the page fetches its document again, the picks stay.
    void pageRefetchesAfterDialogChange() {
        // The page's loader reads its document from the "data" field, so kDay is wrapped there.
        env_.server.on("GET", "/outbound/progress",
                       fixture::Reply::json(Json{{"data", Json::parse(kDay)}}.dump()));
        env_.server.on("GET", "/api/outbound/order", fixture::Reply::json(R"({"order":{"state":"packing"}})"));
        env_.server.on("POST", "/api/outbound/order/remark", fixture::Reply::json("{}"));
        auto page = new DayPage;
        env_.showPage(page);
        QTRY_VERIFY(page->daily);
        OutboundDaily* d = page->daily;
        // The OB card opens the stage list whose rows carry the Remarks buttons.
        tapCard(card(d, "OB"));
        QTRY_VERIFY(d->stageList() && d->stageList()->loaded());
        QPointer<OrderListCard> list = d->stageList();

        // Closing without a change: the list reloads, the page does not.
        tap(findButton(list, "Remarks"));
        // The dialog is pushed on the navigation stack, so it is the content of the top entry.
        auto modal = qobject_cast<OrderModal*>(env_.nav->top()->content());
        QVERIFY(modal);
        QTRY_VERIFY(modal->order());
        tap(findButton(modal, "Close"));
        // Two detail loads so far: the list's first load, then its reload when the dialog closed.
        QVERIFY(waitCount(env_, "GET", kDetail, 2));
        QTest::qWait(100);
        QCOMPARE(env_.count("GET", "/outbound/progress"), 1);

        tap(findButton(list, "Remarks"));
        modal = qobject_cast<OrderModal*>(env_.nav->top()->content());
        QTRY_VERIFY(modal->order());
        modal->remarkField()->setPlainText("Checked");
        // Return in the remark field sends the remark; the POST is awaited below.
        QTest::keyClick(modal->remarkField(), Qt::Key_Return);
        QVERIFY(waitCount(env_, "POST", "/api/outbound/order/remark", 1));
        // Three order fetches: one per dialog opening, plus one after the remark was saved.
        QVERIFY(waitCount(env_, "GET", "/api/outbound/order", 3));
        tap(findButton(modal, "Close"));
        QVERIFY(waitCount(env_, "GET", kDetail, 3));
        // Only this close, after a change, makes the page fetch its document a second time.
        QVERIFY(waitCount(env_, "GET", "/outbound/progress", 2));
        QTRY_VERIFY(!page->loader().loading());
        // The refetch reuses the same view, list and OB pick through DayPage's slot.
        QCOMPARE(page->daily.data(), d);
        QCOMPARE(d->stageList(), list.data());
        QVERIFY(card(d, "OB")->selected());
    }

    // Logos are plain requests: a missing one leaves the initial or the name,
    // and a 401 on a picture never ends the login.
    void logos() {
        // An 8x8 red PNG is enough for a decodable picture on Kalea's card.
        QImage png(8, 8, QImage::Format_ARGB32);
        png.fill(Qt::red);
        const QByteArray bytes = testenv::encoded(png, "PNG");
        fixture::Reply pic;
        pic.body = bytes.toStdString();
        pic.contentType = "image/png";
        env_.server.on("GET", "/logo/kalea.png", pic);
        // Nusa's logo answers 401. The handler below counts unauthorized callbacks, and the test
        // expects zero.
        env_.server.on("GET", "/logo/nusa.png", fixture::Reply::code(401, "{}"));
        fixture::Reply svg;
        svg.body = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 20"><rect width="40" height="20" fill="#FF0000"/></svg>)";
        svg.contentType = "image/svg+xml";
        env_.server.on("GET", "/logo/instant.svg", svg);
        int loggedOut = 0;
        // Reset at the end of the test, so later tests do not call into this test's captured
        // counter.
        core::setUnauthorizedHandler([&] { ++loggedOut; });

        DailyParams p = dayParams();
        p.partners[0]["logo"] = "/logo/kalea.png";
        p.partners[1]["logo"] = "/logo/nusa.png";
        p.groups[0]["logo"] = "/logo/instant.svg";
        p.groups[0]["logoDark"] = true;
        // No route is registered for missing.svg, so its single request fails and the name stays
        // on the card.
        p.groups[1]["logo"] = "/logo/missing.svg";
        OutboundDaily* d = show(p);
        QVERIFY(waitCount(env_, "GET", "/logo/nusa.png", 1));
        QTRY_VERIFY(!findText(card(d, "Kalea"), "K"));  // the picture took the initial's place
        QTRY_VERIFY(env_.count("GET", "/logo/missing.svg") == 1);
        QTest::qWait(100);
        QVERIFY(findText(card(d, "Nusa"), "N"));
        QCOMPARE(loggedOut, 0);

        auto logoIn = [](TapCard* c) { return c->findChild<CourierLogo*>(); };
        QTRY_VERIFY(logoIn(card(d, "Instant"))->loaded());
        const QImage drawn = logoIn(card(d, "Instant"))->picture();
        // The logo is drawn 32 logical pixels tall at the device pixel ratio. The 40x20 viewBox
        // then gives a width of twice the height.
        QCOMPARE(drawn.height(), qRound(32 * drawn.devicePixelRatio()));
        QCOMPARE(drawn.width(), 2 * drawn.height());  // fitted to the height, its own proportions
        // The SVG is filled red, yet its centre reads black, because logoDark draws the shape in
        // black.
        QCOMPARE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::black));  // dark: its shape in black
        QVERIFY(!logoIn(card(d, "JNE Regular"))->loaded());
        QVERIFY(findText(card(d, "JNE Regular"), "JNE Regular"));  // the fallback name stays
        QVERIFY(findText(card(d, "SiCepat"), "SiCepat"));          // no logo: the name itself
        QVERIFY(!logoIn(card(d, "SiCepat")));
        core::setUnauthorizedHandler({});
    }

    void tilesWrap() {
        // At width 300 the seven brand tiles, each at least 64 wide, need 448 pixels, so they must
        // wrap onto more than one row.
        OutboundDaily* d = show(dayParams(), 300);
        tapCard(card(d, "Kalea"));
        QWidget* tiles = d->selectionList()->params().header;
        // Waits for layout to give the tile strip a real width narrower than one row of seven
        // tiles.
        QTRY_VERIFY(tiles->width() > 0 && tiles->width() < 64 * 7);
        QSet<int> rows;
        for (QWidget* t : tiles->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            QVERIFY(t->width() >= 64);
            rows << t->y();
        }
        QVERIFY(rows.size() > 1);
    }

    // The demo data set's day, drawn for review, with a stage and a brand open.
    void renderDemo_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("process");
        QTest::newRow("progress") << "/outbound/progress" << false;
        QTest::newRow("process") << "/outbound/process" << true;
    }

    void renderDemo() {
        QFETCH(QString, path);
        QFETCH(bool, process);
        // The page document comes from the demo data set over HTTP.
        const QString base = testenv::fixturesDir() + "/demo";
        QFile source(base + path + ".json");
        QVERIFY(source.open(QIODevice::ReadOnly));
        // The demo document is served over HTTP and fetched through the shared API client, so the
        // test also exercises the client's parsing of the real data set.
        env_.server.on("GET", path.toStdString(), fixture::Reply::json(source.readAll().toStdString()));
        std::optional<core::ApiResult> got;
        // ctx is the context of the then() callback, which writes to got through the captured
        // reference.
        QObject ctx;
        core::apiClient().get(path).then(&ctx, [&](const core::ApiResult& r) { got = r; });
        QTRY_VERIFY(got.has_value());
        QVERIFY(got->ok);
        const Json doc = core::obj(got->data, "data");
        DailyParams p;
        if (process) {
            p.day = &processDay();
            p.date = core::text(doc, "whDailyDateKey");
            p.summary = core::obj(doc, "whDailySummary");
            p.cancelledTotal = core::at(doc, "whDailyCancelledTotal");
            p.partners = core::list(doc, "whDailyByPartner");
            p.groups = core::list(doc, "whDailyByCourierGroup");
            p.canRemark = core::flag(doc, "canRemarkWhDaily");
            p.canExport = core::flag(doc, "canExportWhDaily");
        } else {
            p = paramsOf(doc);
        }
        // Both lists must be non-empty: the test taps the second partner and needs groups for the
        // picture.
        QVERIFY(!p.partners.empty() && !p.groups.empty());
        // Each day type has its own API base, and its detail fixture is served under that base so
        // both lists load from the demo set.
        QFile detail(base + p.day->apiBase + "/detail.json");
        QVERIFY(detail.open(QIODevice::ReadOnly));
        env_.server.on("GET", (p.day->apiBase + "/detail").toStdString(),
                       fixture::Reply::json(detail.readAll().toStdString()));

        auto d = new OutboundDaily(p);
        env_.showPage(d);
        // The process day's stages include QC and the progress day's include WH; one stage from
        // each is opened for the picture.
        tapCard(card(d, process ? "QC" : "WH"));
        tapCard(card(d, core::text(p.partners[1], "partner")));
        QTRY_VERIFY(d->stageList()->loaded() && d->selectionList()->loaded());
        QVERIFY(findTable(d->stageList()));
        const QImage img = testenv::renderForReview(d, QStringLiteral("outbound_daily_%1.png").arg(process ? "process" : "progress"),
                                                    1280, d->heightForWidth(1280) > 0 ? d->heightForWidth(1280) : 1800);
        QVERIFY(!img.isNull());
        // The process day shows a WH label and the progress day an OP label, each somewhere in the
        // drawn view.
        QVERIFY(findText(d, process ? "WH" : "OP"));
    }
};

// QTEST_MAIN creates the application the widgets need and runs every private slot of DailyTest in
// order.
QTEST_MAIN(DailyTest)
#include "test_outbound_daily.moc"
