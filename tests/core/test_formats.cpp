// Number, money and time formats row by row under several machine zones, the
// bottom-of-window error message, and the pager, search field and bar.
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <ctime>

#include "core/nav/navigator.h"
#include "core/net/api.h"
#include "core/shell/messages.h"
#include "core/shell/show_error.h"
#include "core/ui/formats.h"
#include "support/app_server.h"
#include "support/testenv.h"

using namespace core;

namespace {

// POSIX zone strings, so no zone database is needed: UTC, UTC-10 and UTC+14,
// and one with daylight saving.
const char* const kZones[] = {"UTC0", "<-10>10", "<+14>-14", "EST5EDT,M3.2.0,M11.1.0"};

// tzset makes the C library reread TZ at once, so the next local-time conversion in this process
// already uses the new zone instead of the one read earlier.
void setZone(const char* tz) {
    qputenv("TZ", tz);
    tzset();
}

// Parsing the text as JSON keeps each literal's kind: "12" stays an integer and "12.0" a real, and
// the expected texts below differ for the two.
Json number(const QString& text) { return Json::parse(text.toStdString()); }

}  // namespace

class FormatsTest : public QObject {
    Q_OBJECT
    testenv::AppServer app_;
    // Declared after app_, so it is bound only once app_ exists; the slots stub replies on the
    // server through this alias.
    fixture::Server& server_ = app_.server;

private slots:
    // One server for the whole run; showErrorSentences reaches it through apiClient().
    void initTestCase() {
        QVERIFY(app_.start());
    }

    // The zone loops leave the process in whichever zone came last, so the run ends back in UTC.
    void cleanupTestCase() { setZone("UTC0"); }

    // The value is JSON text, so 12 and 12.0 arrive as the server sends them.
    void numbers_data() {
        // fmtText groups thousands with commas and gives a real one decimal place; rpText puts "Rp
        // " before a whole number grouped with dots.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("fmtText");
        QTest::addColumn<QString>("rpText");
        QTest::newRow("5") << "5" << "5" << "Rp 5";
        QTest::newRow("1234") << "1234" << "1,234" << "Rp 1.234";
        QTest::newRow("1234567") << "1234567" << "1,234,567" << "Rp 1.234.567";
        QTest::newRow("-1000") << "-1000" << "-1,000" << "Rp -1.000";
        QTest::newRow("100000") << "100000" << "100,000" << "Rp 100.000";
        // 1234.56 rounds to 1,234.6 at one decimal, while rp rounds to the whole 1235 and prints
        // "Rp 1.235".
        QTest::newRow("1234.56") << "1234.56" << "1,234.6" << "Rp 1.235";
        QTest::newRow("12.0") << "12.0" << "12.0" << "Rp 12";
        // 999.96 rounds up to 1000.0 first, and the grouping follows the rounded value, so a comma
        // appears that the input did not need.
        QTest::newRow("999.96") << "999.96" << "1,000.0" << "Rp 1.000";
        // 0.25 is an exact tie at one decimal and goes up to 0.3, but as a whole number it lies
        // below the half and gives "Rp 0".
        QTest::newRow("0.25") << "0.25" << "0.3" << "Rp 0";
        QTest::newRow("2.5") << "2.5" << "2.5" << "Rp 3";
        QTest::newRow("-2.5") << "-2.5" << "-2.5" << "Rp -3";
        QTest::newRow("int 0") << "0" << "0" << "Rp 0";
        QTest::newRow("real 0.0") << "0.0" << "0.0" << "Rp 0";
        // fmt keeps the minus on a value that rounds to zero, while rp shows "Rp 0" with no sign.
        QTest::newRow("-0.04 keeps its sign") << "-0.04" << "-0.0" << "Rp 0";
        QTest::newRow("999") << "999" << "999" << "Rp 999";
        QTest::newRow("1000") << "1000" << "1,000" << "Rp 1.000";
        QTest::newRow("999.5") << "999.5" << "999.5" << "Rp 1.000";
        QTest::newRow("0.4") << "0.4" << "0.4" << "Rp 0";
        // Exact ties go away from zero where printf would go to even.
        QTest::newRow("tie 0.75") << "0.75" << "0.8" << "Rp 1";
        // 2.25 is exactly representable, so the tie rule shows: 2.3 here where printf's %.1f would
        // give 2.2; rp rounds the same value down to 2.
        QTest::newRow("tie 2.25") << "2.25" << "2.3" << "Rp 2";
        QTest::newRow("tie -0.25") << "-0.25" << "-0.3" << "Rp 0";
        QTest::newRow("tie 1234567.25") << "1234567.25" << "1,234,567.3" << "Rp 1.234.567";
        // Not ties: their exact binary values lie below and above the half.
        QTest::newRow("0.15 is below") << "0.15" << "0.1" << "Rp 0";
        QTest::newRow("1.05 is above") << "1.05" << "1.1" << "Rp 1";
        // The value is beyond the 32-bit range, so the row fails if it is narrowed to a 32-bit int
        // anywhere on the way to the text.
        QTest::newRow("large integer") << "12345678901234" << "12,345,678,901,234" << "Rp 12.345.678.901.234";
        QTest::newRow("negative real") << "-1234567.89" << "-1,234,567.9" << "Rp -1.234.568";
    }

    void numbers() {
        QFETCH(QString, value);
        QFETCH(QString, fmtText);
        QFETCH(QString, rpText);
        // Every zone must give the same texts, so neither function may depend on the machine's
        // local zone.
        for (const char* zone : kZones) {
            setZone(zone);
            QCOMPARE(fmt(number(value)), fmtText);
            QCOMPARE(rp(number(value)), rpText);
        }
    }

    void absentValues() {
        // A null value gives "-" from rp, and so does a JSON string holding "12": rp does not read
        // numbers out of strings.
        QCOMPARE(rp(Json()), QStringLiteral("-"));
        QCOMPARE(rp(Json("12")), QStringLiteral("-"));
        // fmt shows a null value as zero, while wib shows "-" and the two other time formats give
        // an empty string.
        QCOMPARE(fmt(Json()), QStringLiteral("0"));
        QCOMPARE(wib(Json()), QStringLiteral("-"));
        QCOMPARE(siteTime(Json()), QString());
        QCOMPARE(logTime(Json()), QString());
    }

    void times_data() {
        // For every instant below, wib prints yyyy-MM-dd HH:mm, siteTime prints dd Mon yyyy, HH:mm
        // and logTime prints dd/MM/yyyy HH:mm:ss, all seven hours ahead of UTC.
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("wibText");
        QTest::addColumn<QString>("siteText");
        QTest::addColumn<QString>("logText");
        // 07:05:09Z plus seven hours is 14:05:09; wib and siteTime drop the seconds and logTime
        // keeps them.
        QTest::newRow("plain") << "2025-03-07T07:05:09Z" << "2025-03-07 14:05" << "07 Mar 2025, 14:05"
                               << "07/03/2025 14:05:09";
        QTest::newRow("september") << "2025-09-07T01:02:03Z" << "2025-09-07 08:02" << "07 Sept 2025, 08:02"
                                   << "07/09/2025 08:02:03";
        // 20:15Z plus seven hours passes midnight, so 30 September becomes 03:15 on 1 October.
        QTest::newRow("month rolls") << "2025-09-30T20:15:00Z" << "2025-10-01 03:15" << "01 Oct 2025, 03:15"
                                     << "01/10/2025 03:15:00";
        // 17:00Z is exactly midnight seven hours ahead, so the year turns over; the next row, one
        // second earlier, stays on 31 December 2024.
        QTest::newRow("year rolls at 17:00") << "2024-12-31T17:00:00Z" << "2025-01-01 00:00" << "01 Jan 2025, 00:00"
                                             << "01/01/2025 00:00:00";
        QTest::newRow("one second before") << "2024-12-31T16:59:59Z" << "2024-12-31 23:59" << "31 Dec 2024, 23:59"
                                           << "31/12/2024 23:59:59";
        // An offset of +07:00 is already the shown zone, so the clock digits come out unchanged.
        QTest::newRow("offset +07:00") << "2025-03-07T14:05:00+07:00" << "2025-03-07 14:05" << "07 Mar 2025, 14:05"
                                       << "07/03/2025 14:05:00";
        // The offset has no colon: 20:35 at -03:30 is 00:05:00.999Z, and seven hours on gives
        // 07:05; logTime shows :00, so the fraction is dropped, not rounded.
        QTest::newRow("offset -0330, fraction") << "2025-03-06T20:35:00.999-0330" << "2025-03-07 07:05"
                                                << "07 Mar 2025, 07:05" << "07/03/2025 07:05:00";
        // A space in place of T is accepted; 23:30Z on 28 February 2024 plus seven hours is 06:30
        // on the leap day.
        QTest::newRow("space, leap day") << "2024-02-28 23:30:00Z" << "2024-02-29 06:30" << "29 Feb 2024, 06:30"
                                         << "29/02/2024 06:30:00";
        // The empty text follows the null Json in absentValues: "-" from wib, empty from the other
        // two.
        QTest::newRow("empty") << "" << "-" << "" << "";
        // Not an instant at all: shown as it came, never a crash.
        QTest::newRow("not a date") << "soon" << "soon" << "soon" << "soon";
    }

    void times() {
        QFETCH(QString, iso);
        QFETCH(QString, wibText);
        QFETCH(QString, siteText);
        QFETCH(QString, logText);
        // The same text must give the same result in every machine zone, because each input
        // carries its own offset.
        for (const char* zone : kZones) {
            setZone(zone);
            QCOMPARE(wib(iso), wibText);
            QCOMPARE(siteTime(iso), siteText);
            QCOMPARE(logTime(iso), logText);
            // The Json string overload of wib must agree with the QString overload.
            QCOMPARE(wib(Json(iso.toStdString())), wibText);
        }
    }

    void monthNames() {
        // September is the one month whose short name has four letters.
        const QStringList names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sept", "Oct", "Nov", "Dec"};
        for (int m = 1; m <= 12; ++m) {
            // The month is zero-padded to two digits, so 3 becomes "03" and the text is a valid
            // date.
            const QString iso = QStringLiteral("2025-%1-15T00:00:00Z").arg(m, 2, 10, QChar(u'0'));
            // Midnight UTC on the 15th is 07:00 on the same day seven hours ahead, so only the
            // month name changes between the twelve checks.
            QCOMPARE(siteTime(iso), QStringLiteral("15 %1 2025, 07:00").arg(names[m - 1]));
        }
    }

    // A text without a zone is the machine's local time: the only case where
    // the zone shows through.
    void localTimeFollowsTheMachine_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("wibText");
        QTest::newRow("UTC") << "UTC0" << "2025-03-07 14:05";
        // At UTC+14, 07:05 local is 17:05 UTC on 6 March; seven hours on gives 00:05 on 7 March.
        QTest::newRow("UTC+14") << "<+14>-14" << "2025-03-07 00:05";
        // At UTC-10, 07:05 local is 17:05 UTC on 7 March; seven hours on gives 00:05 on 8 March.
        QTest::newRow("UTC-10") << "<-10>10" << "2025-03-08 00:05";
    }

    void localTimeFollowsTheMachine() {
        QFETCH(QString, zone);
        QFETCH(QString, wibText);
        // Zone names are ASCII, so their Latin-1 bytes pass into TZ unchanged.
        setZone(zone.toLatin1().constData());
        QCOMPARE(wib(QStringLiteral("2025-03-07T07:05:09")), wibText);
    }

    void showErrorSentences() {
        // Fixes the zone here, because the slots before it leave whichever zone they set last.
        setZone("UTC0");
        QWidget window;
        window.resize(800, 600);
        // The message area and the navigator's pages share one window; showError's text is read
        // back from this area.
        auto area = new MessageArea(&window);
        // The factory builds a bare widget for any route name, which is enough for each route to
        // have content().
        Navigator nav([](const QString& name) { return Route::page(new QWidget, {name, {}}); }, &window);
        nav.start("/");
        window.show();

        // Three replies: a 409 whose JSON carries an error text, a 500 with an HTML body, and a
        // 401 with no body.
        server_.on("GET", "/locked", fixture::Reply::json(R"({"error":"Locked by another user."})", 409));
        server_.on("GET", "/broken", fixture::Reply::code(500, "<html>oops</html>"));
        server_.on("GET", "/auth", fixture::Reply::code(401));
        // Sends a GET and spins the event loop until the reply arrives; ctx gives the continuation
        // a receiver that lives only for this call.
        auto fail = [](const QString& path) {
            ApiResult got;
            bool done = false;
            QObject ctx;
            apiClient().get(path).then(&ctx, [&](const ApiResult& r) {
                got = r;
                done = true;
            });
            // No reply within five seconds aborts the run, because an empty result would make
            // every later comparison meaningless.
            if (!QTest::qWaitFor([&] { return done; }, 5000)) qFatal("no reply for %s", qPrintable(path));
            return got;
        };

        QWidget* page = nav.top()->content();
        showError(page, fail("/auth"));
        // A 401 puts no text in the area.
        QCOMPARE(area->current(), QString());

        showError(page, fail("/locked"));
        // The error text from the 409's JSON body is shown as the server sent it.
        QCOMPARE(area->current(), QStringLiteral("Locked by another user."));
        showError(page, fail("/broken"));
        QCOMPARE(area->current(), QStringLiteral("Locked by another user."));  // queued behind
        // The 500's message waits behind the one being shown, which stays in place.
        QCOMPARE(area->queued(), 1);

        // A view whose route was closed while its request ran, or that is
        // gone altogether, shows nothing.
        const ApiResult late = fail("/broken");
        Route* second = nav.pushNamed("/second");
        // QPointer becomes null if popping the route deletes the content; the check below holds in
        // either case.
        QPointer<QWidget> closed = second->content();
        QVERIFY(nav.pop());
        showError(closed, late);
        showError(nullptr, late);
        // The queue is still one long, so neither the closed view nor the null view added a
        // message.
        QCOMPARE(area->queued(), 1);
    }

    void pagerRow() {
        int prev = 0, next = 0;
        // A pager built without a parent is a top-level widget, so unique_ptr owns it and deletes
        // it at the end of the slot.
        std::unique_ptr<QWidget> both(pager("Page 2 / 3 · 57", [&] { ++prev; }, [&] { ++next; }));
        std::unique_ptr<QWidget> none(pager("Page 1 / 1", {}, {}));
        // The checks below rely on findChildren listing Previous before Next, which the tooltip
        // comparisons confirm.
        auto buttons = [](QWidget* w) { return w->findChildren<QToolButton*>(); };
        QCOMPARE(buttons(both.get()).size(), 2);
        QCOMPARE(buttons(both.get())[0]->toolTip(), QStringLiteral("Previous"));
        QCOMPARE(buttons(both.get())[1]->toolTip(), QStringLiteral("Next"));
        buttons(both.get())[0]->click();
        buttons(both.get())[1]->click();
        buttons(both.get())[1]->click();
        QCOMPARE(prev, 1);
        // One click on Previous and two on Next: each click calls its own callback exactly once.
        QCOMPARE(next, 2);
        // Empty callbacks still create both buttons, only disabled.
        QVERIFY(!buttons(none.get())[0]->isEnabled());
        QVERIFY(!buttons(none.get())[1]->isEnabled());
        QVERIFY(none->findChild<QLabel*>()->text() == QStringLiteral("Page 1 / 1"));
    }

    void searchSubmits() {
        QStringList got;
        auto edit = new QLineEdit;
        // searchField takes the given edit and places it inside the returned widget, as the parent
        // check at the end confirms.
        std::unique_ptr<QWidget> field(searchField(edit, "Search SKU", [&](const QString& t) { got << t; }));
        field->show();
        QTest::keyClicks(edit, "  ab+c ");
        QTest::keyClick(edit, Qt::Key_Return);
        // The callback gets the raw text with its spaces and plus sign; nothing is trimmed at this
        // level.
        QCOMPARE(got, QStringList{"  ab+c "});
        QCOMPARE(edit->parentWidget(), field.get());
    }

    void barFill_data() {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("amberColumns");
        // The fraction is held within 0..1: 1.7 fills all 200 columns, 0.5 fills 100 and -0.2
        // fills none.
        QTest::newRow("over 1 fills") << 1.7 << 200;
        QTest::newRow("half") << 0.5 << 100;
        QTest::newRow("negative is empty") << -0.2 << 0;
    }

    void barFill() {
        QFETCH(double, fraction);
        QFETCH(int, amberColumns);
        std::unique_ptr<QWidget> b(bar(fraction));
        b->resize(200, 12);
        // The bar keeps the height it is given instead of forcing its own.
        QCOMPARE(b->height(), 12);
        QImage img(b->size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        b->render(&img);
        int amber = 0;
        for (int x = 0; x < img.width(); ++x) {
            // Samples row 6, the middle of the 12-pixel bar.
            const QColor c = img.pixelColor(x, 6);
            // Loose bounds on each channel count edge pixels whose colour is blended with the
            // white background.
            if (c.red() > 200 && c.green() > 130 && c.green() < 180 && c.blue() < 60) ++amber;
        }
        // Two columns either way are allowed for the bar's edges; on failure the message shows the
        // count actually found.
        QVERIFY2(qAbs(amber - amberColumns) <= 2, qPrintable(QString::number(amber)));
    }
};

QTEST_MAIN(FormatsTest)
#include "test_formats.moc"
