// The order dialog against the fixture server: status and the mark control,
// the details and steps in WIB, the remark thread and its day pills, sending
// remarks (Enter sends, once), marking as cancelled behind its confirmation,
// and failures.
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "core/ui/chips.h"
#include "outbound_testing.h"
#include "pages/outbound/order_dialog.h"

using namespace outbound;
using namespace outbound_testing;
using core::Json;

namespace {

// Paths the fixture server answers for this dialog: GET loads the order with its remarks, and the
// two POSTs send a remark or the cancel mark. init gives each path a default reply.
const char* kOrder = "/api/outbound/order";
const char* kRemark = "/api/outbound/order/remark";
const char* kCancel = "/api/outbound/order/cancel";

// Courier "-" and an empty awb are the two values that should read as an em dash. All times are
// UTC, so the WIB shift is visible. The second item has only a product, so its other cells stay
// empty. 1200 checks digit grouping and 2.0 checks that the decimal is kept.
Json baseOrder() {
    return Json::parse(R"({
      "state":"packing","canMarkCancelled":true,"partner":"Kalea Beauty","customerReference":"KB-1",
      "courier":"-","awb":"","serviceType":"EZ","origin":"Cikarang","destination":"Bandung",
      "opTimestamp":"2025-03-07T02:06:00Z","printed":true,"warehouseTimestamp":"2025-03-06T23:30:00Z",
      "qcTimestamp":"2025-03-07T04:04:00Z",
      "items":[{"product":"Serum","barcode":"899","qtyDemand":1200,"qtyDone":2.0},{"product":"Pouch"}]})");
}

// Wraps one order and its remark array into the body the dialog loads. With no remarks given, the
// thread gets an empty array and shows its empty-thread text.
fixture::Reply orderReply(const Json& order, const Json& remarks = Json::array()) {
    return fixture::Reply::json(Json{{"order", order}, {"remarks", remarks}}.dump());
}

}  // namespace

class OrderDialogTest : public QObject {
    Q_OBJECT
    Env env_;

    // Opens the dialog for DO-1 and waits for its first load.
    OrderModal* open(bool waitLoaded = true) {
        // The GET count is taken before opening, so the wait below asks for exactly one more load.
        // This holds even when a test opens several dialogs, each over the last.
        const int before = env_.count("GET", kOrder);
        // The dialog is pushed as a new route over the current top content, so the new top's
        // content is the modal.
        showOrderModal(env_.nav->top()->content(), "/api/outbound", "DO-1");
        auto modal = qobject_cast<OrderModal*>(env_.nav->top()->content());
        if (!modal) return nullptr;
        // A load has ended once either order() or error() is set. Returning nullptr on a timeout
        // makes the caller's QVERIFY fail.
        if (waitLoaded && !QTest::qWaitFor([&] { return modal->order() || modal->error(); }, 5000)) return nullptr;
        // The server must also have logged the GET, so later request counts start from a known
        // total.
        if (!waitCount(env_, "GET", kOrder, before + 1)) return nullptr;
        return modal;
    }

    QAbstractButton* markControl(OrderModal* m) { return findButton(m, "Remark as Cancelled"); }

private slots:
    // The fixture environment is started once; init only resets it between tests.
    void initTestCase() { QVERIFY(env_.start()); }

    // Defaults for every test: a packing order that may be marked, with remark and cancel posts
    // that succeed. A test that needs something else replaces a reply with server.on before it
    // opens the dialog.
    void init() {
        env_.reset();
        env_.server.on("GET", kOrder, orderReply(baseOrder()));
        env_.server.on("POST", kRemark, fixture::Reply::json("{}"));
        env_.server.on("POST", kCancel, fixture::Reply::json("{}"));
    }

    // Each row is an order body, the pill text and background it should give, the mark control's
    // tooltip, and whether a tap opens the confirmation. Only a JSON true grants the right, as the
    // string "true" shows. A cancelled flag turns the pill red even while the state is packing,
    // while a state of "cancel" alone stays amber and may still be marked. With no state the pill
    // reads "unknown".
    void status_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<bool>("allowed");
        const QColor amber(0xFE, 0xF3, 0xC7), red(0xFE, 0xE2, 0xE2), green(0xDC, 0xFC, 0xE7);
        const QString noRight = "You don't have permission to mark orders as cancelled";
        QTest::newRow("open, may mark") << R"({"state":"packing","canMarkCancelled":true})" << "packing" << amber
                                        << "Mark this order as cancelled" << true;
        QTest::newRow("open, no right") << R"({"state":"packing"})" << "packing" << amber << noRight << false;
        QTest::newRow("right not exactly true") << R"({"state":"packing","canMarkCancelled":"true"})" << "packing"
                                                << amber << noRight << false;
        QTest::newRow("state cancel, not counted") << R"({"state":"cancel","canMarkCancelled":true})" << "cancel"
                                                   << amber << "Mark this order as cancelled" << true;
        QTest::newRow("state cancel, counted") << R"({"state":"cancel","cancelled":true})" << "cancel" << red
                                               << "Already cancelled" << false;
        QTest::newRow("cancelled, not marked") << R"({"state":"packing","cancelled":true,"canMarkCancelled":true})"
                                               << "cancelled" << red << "Already cancelled" << false;
        QTest::newRow("marked") << R"({"state":"packing","cancelled":true,"remarkCancelled":true})"
                                << "cancelled (marked)" << red << "Already marked as cancelled" << false;
        QTest::newRow("done") << R"({"state":"done","canMarkCancelled":true})" << "done" << green
                              << "A completed order can't be marked as cancelled" << false;
        QTest::newRow("no state") << R"({})" << "unknown" << amber << noRight << false;
    }

    void status() {
        QFETCH(QString, order);
        QFETCH(QString, pill);
        QFETCH(QColor, ground);
        QFETCH(QString, tooltip);
        QFETCH(bool, allowed);
        // Replaces the default reply with this row's order before the dialog is opened.
        env_.server.on("GET", kOrder, orderReply(Json::parse(order.toStdString())));
        OrderModal* m = open();
        QVERIFY(m && m->order());
        core::KitButton* p = findButton<core::KitButton>(m, pill);
        QVERIFY(p);
        QCOMPARE(p->look().bg, ground);
        QAbstractButton* mark = markControl(m);
        QVERIFY(mark);
        QCOMPARE(mark->toolTip(), tooltip);
        // Only an allowed control starts the confirmation.
        tap(mark);
        // The confirmation is pushed as a new route. A changed top content means the tap opened
        // it; a refused tap leaves this dialog on top.
        QCOMPARE(env_.nav->top()->content() != m, allowed);
    }

    void details() {
        Json o = baseOrder();
        // Adding the cancel time makes the dialog show its "Cancelled …" line.
        o["cancelledTimestamp"] = "2025-03-07T10:00:00Z";
        env_.server.on("GET", kOrder, orderReply(o));
        OrderModal* m = open();
        QVERIFY(m && m->order());
        const QStringList shown = texts(m);
        QVERIFY(shown.contains("DO-1"));
        QVERIFY(shown.contains("KB-1"));
        // "-" and empty values read as an em dash.
        QCOMPARE(shown.count(QStringLiteral("—")), 2);
        // Each shown time is the UTC value plus seven hours. For example, opTimestamp 02:06Z reads
        // 09:06 WIB, and the cancel time 10:00Z below reads 17:00.
        QVERIFY(shown.contains("2025-03-07 09:06 WIB"));  // OP
        QVERIFY(shown.contains("2025-03-07 06:30 WIB"));  // WH: 23:30 UTC is the next WIB day
        QVERIFY(shown.contains("2025-03-07 11:04 WIB"));  // QC has a time but is not done
        QVERIFY(shown.contains("Cancelled 2025-03-07 17:00 WIB"));
        QStringList steps;
        // Steps are read from accessible names ending in " done" or " pending", in child order.
        // OP, Print (printed is true) and WH are done. QC is pending because no done flag is
        // given, and OB and PL have no data at all.
        for (QWidget* w : m->findChildren<QWidget*>())
            if (w->accessibleName().endsWith(" done") || w->accessibleName().endsWith(" pending"))
                steps << w->accessibleName();
        QCOMPARE(steps, (QStringList{"OP done", "Print done", "WH done", "QC pending", "OB pending", "PL pending"}));
        QVERIFY(shown.contains("pending"));
        // The heading counts the entries of the items array, here two.
        QVERIFY(shown.contains("ITEMS (2)"));
        core::TableGrid* items = findTable(m);
        QVERIFY(items);
        // Column 2 is the demanded quantity with digit grouping, and column 3 the done quantity
        // with its decimal kept. The second item has no barcode or quantity, so columns 1 and 2 of
        // row 1 are empty.
        QCOMPARE(items->cellText(0, 2), QStringLiteral("1,200"));
        QCOMPARE(items->cellText(0, 3), QStringLiteral("2.0"));
        QCOMPARE(items->cellText(1, 1), QString());
        QCOMPARE(items->cellText(1, 2), QString());
        // Writes a screenshot of the window at 1280×800; nothing here is checked.
        testenv::renderForReview(&env_.window, QStringLiteral("outbound_order_dialog.png"), 1280, 800);
    }

    void thread() {
        // An own remark shows "You" in place of its author. An employeeId is added after the
        // author. Each time is shown as WIB HH:mm: 16:40Z gives 23:40, 02:15Z gives 09:15, and
        // 23:30Z gives 06:30. A remark without a date shows only its author.
        const Json remarks = Json::parse(R"([
          {"date":"2025-03-06T16:40:00Z","mine":false,"author":"Rina","employeeId":"CS021","remark":"Hold it"},
          {"date":"2025-03-07T02:15:00Z","mine":true,"author":"Me","remark":"Go ahead"},
          {"date":"2025-03-07T23:30:00Z","mine":false,"author":"Budi","remark":"Late one"},
          {"mine":false,"author":"Sys","remark":"No date"}])");
        env_.server.on("GET", kOrder, orderReply(baseOrder(), remarks));
        OrderModal* m = open();
        QVERIFY(m);
        QScrollArea* thread = m->thread();
        const QStringList lines = texts(thread->widget());
        QVERIFY(lines.contains("Rina · CS021 · 23:40"));
        QVERIFY(lines.contains("You · 09:15"));
        QVERIFY(lines.contains("Budi · 06:30"));
        QVERIFY(lines.contains("Sys"));
        // The count label uses the plural for four remarks and the singular for one, as the next
        // dialog checks.
        QVERIFY(findText(m, "4 remarks"));
        testenv::renderForReview(&env_.window, QStringLiteral("outbound_order_thread.png"), 1280, 800);

        env_.server.on("GET", kOrder, orderReply(baseOrder(), Json::parse(R"([{"date":"2025-03-07T02:15:00Z","remark":"x"}])")));
        // Each further open() pushes another dialog over the previous one; its own before-count
        // keeps the wait tied to its own load.
        OrderModal* one = open();
        QVERIFY(findText(one, "1 remark"));
        env_.server.on("GET", kOrder, orderReply(baseOrder()));
        OrderModal* none = open();
        // With the default empty remark array, the thread holds only the prompt.
        QVERIFY(findText(none->thread()->widget(), "No remarks yet. Start the thread below."));
    }

    void threadDayPills() {
        const Json remarks = Json::parse(R"([
          {"date":"2025-03-06T17:40:00Z","remark":"a"},
          {"date":"2025-03-07T02:15:00Z","remark":"b"},
          {"date":"2025-03-07T23:30:00Z","remark":"c"}])");
        env_.server.on("GET", kOrder, orderReply(baseOrder(), remarks));
        OrderModal* m = open();
        QVERIFY(m);
        QStringList pills;
        // Every KitButton under the thread widget is gathered, so the exact comparison also fails
        // if any button other than a day pill is there.
        for (core::KitButton* b : m->thread()->widget()->findChildren<core::KitButton*>()) pills << b->text();
        // 17:40 UTC on the 6th and 02:15 UTC on the 7th share a WIB day; 23:30 UTC on the 7th is the 8th.
        QCOMPARE(pills, (QStringList{"2025-03-07", "2025-03-08"}));
    }

    void sendRemark() {
        OrderModal* m = open();
        QVERIFY(m);
        QPlainTextEdit* field = m->remarkField();
        // Focus is set so that the key clicks below go to the remark field.
        field->setFocus();

        // Empty or blank: nothing is sent.
        QTest::keyClick(field, Qt::Key_Return);
        field->setPlainText("   ");
        QTest::keyClick(field, Qt::Key_Return);
        // Shift+Enter is a new line, not a send.
        field->setPlainText("  Please");
        // The cursor is moved to the end so the Shift+Return newline lands after "Please".
        field->moveCursor(QTextCursor::End);
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(field, "call first  ");
        // The field keeps its spaces and the newline; trimming happens only when the remark is
        // sent.
        QCOMPARE(field->toPlainText(), QStringLiteral("  Please\ncall first  "));
        // The short wait gives any stray POST time to reach the server before the count is read.
        QTest::qWait(50);
        QCOMPARE(env_.count("POST", kRemark), 0);

        // A slow reply: a second Enter while sending sends nothing.
        fixture::Reply slow = fixture::Reply::json("{}");
        // The 300 ms delay keeps the send in flight while sending() and a second key are checked.
        slow.delayMs = 300;
        env_.server.on("POST", kRemark, slow);
        QTest::keyClick(field, Qt::Key_Return);
        // sending() is already true right after the key press, before the reply arrives.
        QVERIFY(m->sending());
        QVERIFY(!findButton<core::KitButton>(m, "Send remark")->isEnabled());
        // The keypad Enter key is pressed while the first send is still running; the POST count of
        // 1 below shows it sent nothing.
        QTest::keyClick(field, Qt::Key_Enter);
        // One GET came from opening and one from the reload after a successful send.
        QVERIFY(waitCount(env_, "GET", kOrder, 2));  // reloaded after the send
        QTRY_VERIFY(!m->sending());
        QCOMPARE(env_.count("POST", kRemark), 1);
        // The exact bytes are compared, so key order and escaping are part of the check. The
        // remark is trimmed at both ends, "  Please\ncall first  " becomes "Please\ncall first",
        // while the inner newline is kept.
        QCOMPARE(env_.last("POST", kRemark).body, std::string(R"({"code":"DO-1","remark":"Please\ncall first"})"));
        QCOMPARE(field->toPlainText(), QString());
        QVERIFY(findButton<core::KitButton>(m, "Send remark")->isEnabled());

        // A failure keeps the text and says why at the bottom of the window.
        env_.server.on("POST", kRemark, fixture::Reply::code(500, R"({"error":"Thread is locked."})"));
        field->setPlainText("Again");
        tap(findButton<core::KitButton>(m, "Send remark"));
        QTRY_COMPARE(env_.messages->current(), QStringLiteral("Thread is locked."));
        QTRY_VERIFY(!m->sending());
        QCOMPARE(field->toPlainText(), QStringLiteral("Again"));
        // Still two loads: a failed send does not reload the order.
        QCOMPARE(env_.count("GET", kOrder), 2);
    }

    void remarkLimit() {
        OrderModal* m = open();
        QVERIFY(m);
        // Even text set from code is cut to 1000 characters.
        m->remarkField()->setPlainText(QString(1200, u'x'));
        QCOMPARE(m->remarkField()->toPlainText().size(), 1000);
    }

    void markCancelled() {
        OrderModal* m = open();
        QVERIFY(m);
        // The dialog's own route is kept so each close of the confirmation can be checked against
        // it.
        core::Route* dialog = env_.nav->top();

        // "No" and a dismissal send nothing.
        tap(markControl(m));
        QVERIFY(env_.nav->top() != dialog);
        QVERIFY(findText(env_.nav->top()->content(), "Mark as cancelled?"));
        tap(findButton(env_.nav->top()->content(), "No"));
        QCOMPARE(env_.nav->top(), dialog);
        tap(markControl(m));
        // Escape is sent to the confirmation's view, and that dismisses it.
        QTest::keyClick(env_.nav->top()->view(), Qt::Key_Escape);
        QCOMPARE(env_.nav->top(), dialog);
        // The wait gives any POST from the dismissals time to show in the count.
        QTest::qWait(50);
        QCOMPARE(env_.count("POST", kCancel), 0);

        // "Yes" sends the code and reads the order again.
        Json marked = baseOrder();
        marked["cancelled"] = true;
        marked["remarkCancelled"] = true;
        // The reload reply is set before "Yes" so that the reload after the mark returns the
        // marked order.
        env_.server.on("GET", kOrder, orderReply(marked));
        tap(markControl(m));
        tap(findButton(env_.nav->top()->content(), "Yes, mark as cancelled"));
        // The confirmation is already gone right after the tap, before the POST has answered.
        QCOMPARE(env_.nav->top(), dialog);
        QVERIFY(waitCount(env_, "POST", kCancel, 1));
        QCOMPARE(env_.last("POST", kCancel).body, std::string(R"({"code":"DO-1"})"));
        // The second GET is the reload that follows a successful mark.
        QVERIFY(waitCount(env_, "GET", kOrder, 2));
        QTRY_VERIFY(findButton<core::KitButton>(m, "cancelled (marked)"));
        // The tooltip matches the "marked" row of the status table.
        QCOMPARE(markControl(m)->toolTip(), QStringLiteral("Already marked as cancelled"));

        // A refused mark is told at the bottom; the dialog stays as it was.
        env_.server.on("GET", kOrder, orderReply(baseOrder()));
        // A fresh packing dialog is opened over the first one, so the refused mark starts from an
        // order that may be marked.
        OrderModal* again = open();
        env_.server.on("POST", kCancel, fixture::Reply::code(403, R"({"error":"Not allowed."})"));
        tap(markControl(again));
        tap(findButton(env_.nav->top()->content(), "Yes, mark as cancelled"));
        QTRY_COMPARE(env_.messages->current(), QStringLiteral("Not allowed."));
        // The pill still reads "packing", so a refused mark neither reloads nor changes the shown
        // state.
        QVERIFY(findButton<core::KitButton>(again, "packing"));
    }

    void loadFailures_data() {
        // The message comes from a JSON "error" field when there is one. A body that is not JSON
        // gives "Server error (…)" with the status. A 200 reply without an "order" key gives its
        // own message.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server error") << 500 << R"({"error":"Order service down."})" << "Order service down.";
        QTest::newRow("no error text") << 502 << "oops" << "Server error (502).";
        QTest::newRow("no order in reply") << 200 << R"({"remarks":[]})" << "The server's reply holds no order.";
    }

    void loadFailures() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, shown);
        env_.server.on("GET", kOrder, fixture::Reply::code(status, body.toStdString()));
        OrderModal* m = open();
        QVERIFY(m);
        // value_or turns a missing error into an empty string, so the comparison fails instead of
        // reading an empty optional.
        QCOMPARE(m->error().value_or(QString()), shown);
        QVERIFY(findText(m, shown));
        // A failed load does not show the remark thread.
        QVERIFY(!shownIn(m->thread(), m));
    }

    // Closing completes the wait; the reply of a load still running is dropped.
    void closing() {
        fixture::Reply slow = orderReply(baseOrder());
        // The 300 ms delay keeps the load running while Close is tapped.
        slow.delayMs = 300;
        env_.server.on("GET", kOrder, slow);
        QWidget* page = env_.nav->top()->content();
        // showOrderModal is called directly, not through open(), because open() would wait for the
        // load. The returned task finishes when the dialog closes.
        core::Task done = showOrderModal(page, "/api/outbound", "DO-9");
        // A QPointer lets the test see the widget being deleted.
        QPointer<QWidget> modal = env_.nav->top()->content();
        QVERIFY(findText(modal, "Loading…"));
        tap(findButton(modal, "Close"));
        // The task is already done right after the tap, without waiting for the load.
        QVERIFY(done.isDone());
        QCOMPARE(env_.nav->top()->content(), page);
        // The widget is deleted some time after the close, so the check is retried.
        QTRY_VERIFY(!modal);
        QTest::qWait(400);  // the late reply lands on nothing
        // The request carried the code passed in, DO-9, as its "code" parameter.
        QCOMPARE(env_.last("GET", kOrder).param("code"), std::string("DO-9"));
    }
};

QTEST_MAIN(OrderDialogTest)
#include "test_order_dialog.moc"
