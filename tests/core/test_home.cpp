// The home page over real HTTP: sections by their flags, month buttons and
// their links, the update check started at set-up, and the demo page drawn
// for review.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/home/home_screen.h"
#include "core/net/api.h"
#include "core/page/loader.h"
#include "core/session/session.h"
#include "core/shell/app_shell.h"
#include "core/ui/kit_button.h"
#include "core/ui/month_chart.h"
#include "core/ui/text.h"
#include "support/app_server.h"
#include "support/testenv.h"
#include "support/widgets.h"

using namespace core;

namespace {

QStringList headings(QWidget* w) {
    // Only Text widgets with an 18-pixel font that are shown inside w are taken as section
    // headings.
    QStringList out;
    for (Text* t : w->findChildren<Text*>())
        if (t->font().pixelSize() == 18 && testenv::shownIn(t, w)) out << t->text();
    return out;
}

// Returns the first shown button with that accessible name, or null, so hidden buttons left from
// an earlier draw never match.
QAbstractButton* named(QWidget* w, const QString& name) {
    for (auto b : w->findChildren<QAbstractButton*>())
        if (b->accessibleName() == name && testenv::shownIn(b, w)) return b;
    return nullptr;
}

// Counts with the same filter as named().
int countNamed(QWidget* w, const QString& name) {
    int n = 0;
    for (auto b : w->findChildren<QAbstractButton*>())
        if (b->accessibleName() == name && testenv::shownIn(b, w)) ++n;
    return n;
}

QByteArray readFixture(const QString& name) {
    QFile f(testenv::fixturesDir() + "/" + name);
    // A file that cannot be opened gives an empty array, which demoForReview checks for.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class HomeTest : public QObject {
    Q_OBJECT
    testenv::AppServer app_;
    fixture::Server& server_ = app_.server;

private slots:
    void initTestCase() {
        QVERIFY(app_.start());
        // Every HomeScreen in this run is built for a user whose page access includes the home
        // page.
        session().setMe(Json::parse(R"({"user":{"fullName":"a"},"pageAccess":{"home":true}})"));
    }

    void sections_data() {
        // doc is the object placed under "data"; expected is the list of headings shown; note says
        // whether the no-access text appears.
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("note");
        // Only hasAnySummary set to false brings the note; an empty document shows neither
        // headings nor the note.
        QTest::newRow("no access") << R"({"hasAnySummary":false})" << QStringList{} << true;
        QTest::newRow("nothing") << R"({})" << QStringList{} << false;
        // The outbound flag alone draws nothing without its chart, while the occupancy section
        // needs no zone data.
        QTest::newRow("outbound flag without chart") << R"({"showOutboundSummary":true})" << QStringList{} << false;
        QTest::newRow("occupancy without zones") << R"({"showOccupancySummary":true})"
                                                 << QStringList{"Occupancy Summary"} << false;
        // Flags must be JSON true: a string "true" or a number 1 leaves the section out.
        QTest::newRow("flag not exactly true") << R"({"showOccupancySummary":"true","showReturnSummary":1,
            "returnChart":{}})" << QStringList{} << false;
        // The heading joins the section title and the month label with an em dash.
        QTest::newRow("return") << R"({"showReturnSummary":true,"returnChart":{"days":[]},"returnMonthLabel":"May 2025"})"
                                << QStringList{"Return Summary — May 2025"} << false;
    }

    void sections() {
        QFETCH(QString, doc);
        QFETCH(QStringList, expected);
        QFETCH(bool, note);
        // Each row stubs "/" with its own document wrapped under "data".
        server_.on("GET", "/", fixture::Reply::json(R"({"data":)" + doc.toStdString() + "}"));
        HomeScreen home;
        home.resize(1000, 800);
        home.show();
        QTRY_VERIFY(home.loader().hasData() && !home.loader().loading());
        // The headings may be drawn on a later event turn than the one that ends the load, so this
        // comparison retries too.
        QTRY_COMPARE(headings(&home), expected);
        bool hasNote = false;
        // Looks for the note by its opening words in every Text, whether shown or not.
        for (Text* t : home.findChildren<Text*>()) hasNote |= t->text().startsWith("You don't have access to any Home");
        QCOMPARE(hasNote, note);
    }

    void monthButtons() {
        // The reply for month 2025-02 is held back 200 ms, long enough to see the loading state
        // and the disabled button.
        server_.on("GET", "/", [](const fixture::Request& r) {
            fixture::Reply reply = fixture::Reply::json(
                R"({"data":{"showOutboundSummary":true,"outboundChart":{"days":[]},"outboundMonthLabel":"March 2025",
                    "outboundMonthNav":{"prevHref":"/?month=2025-02"},
                    "showReturnSummary":true,"returnChart":{"days":[]},"returnMonthLabel":"March 2025"}})");
            if (r.param("month") == "2025-02") reply.delayMs = 200;
            return reply;
        });
        HomeScreen home;
        home.resize(1000, 800);
        home.show();
        QTRY_VERIFY(home.loader().hasData());
        // The return chart has no month navigation at all.
        QCOMPARE(countNamed(&home, "Previous month"), 1);
        QCOMPARE(countNamed(&home, "Next month"), 1);
        // Next is disabled because the month navigation carries only a prevHref.
        QVERIFY(!named(&home, "Next month")->isEnabled());
        QAbstractButton* prev = named(&home, "Previous month");
        QVERIFY(prev->isEnabled());
        // Clearing the log makes entry 0 below the request sent by the click.
        server_.clearLog();
        QTest::mouseClick(prev, Qt::LeftButton);
        QTRY_VERIFY(home.loader().loading());
        // While the fetch runs, Previous is still there but disabled.
        QTRY_VERIFY(named(&home, "Previous month") && !named(&home, "Previous month")->isEnabled());
        QTRY_VERIFY(!home.loader().loading());
        QCOMPARE(server_.requests("GET", "/").at(0).param("month"), std::string("2025-02"));
        QVERIFY(named(&home, "Previous month")->isEnabled());
        // After the load the loader's path is the prevHref from the first reply.
        QCOMPARE(home.loader().path(), QStringLiteral("/?month=2025-02"));
    }

    void startsUpdateCheck() {
        server_.on("GET", "/", fixture::Reply::json(R"({"data":{}})"));
        int started = 0;
        // The hook counts calls made while a HomeScreen is built.
        setHomeStartHook([&] { ++started; });
        {
            HomeScreen home;
            // The hook has run once by the end of the constructor, before the page is shown or any
            // reply arrives.
            QCOMPARE(started, 1);
        }
        // Resets the hook so later HomeScreens do not write to the counter after this slot has
        // returned.
        setHomeStartHook({});
    }

    void demoForReview() {
        const QByteArray demo = readFixture("demo/index.json");
        QVERIFY(!demo.isEmpty());
        server_.on("GET", "/", fixture::Reply::json(demo.toStdString()));
        // The wide shell is on only for this render and is turned off again at the end.
        shellWide().set(true);
        HomeScreen home;
        home.resize(1184, 1400);
        home.show();
        QTRY_VERIFY(home.loader().hasData());
        QCOMPARE(headings(&home), (QStringList{"Occupancy Summary", "Outbound Summary — March 2025",
                                               "Return Summary — March 2025"}));
        // Two of the three sections draw a MonthChart; the occupancy section draws none.
        QCOMPARE(home.findChildren<MonthChart*>().size(), 2);
        // Renders the page to an image file at the window size, for a person to look at.
        const QImage img = testenv::renderForReview(&home, "home_demo.png", 1184, 1400);
        QVERIFY(!img.isNull());
        shellWide().set(false);
    }
};

QTEST_MAIN(HomeTest)
#include "test_home.moc"
