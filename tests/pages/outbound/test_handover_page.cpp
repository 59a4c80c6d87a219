// The courier handover page against the fixture server: the ticket list and
// its print button with the stored ink, the new ticket (validation order,
// the upper-cased pallet, the multipart form, the reload and the new
// ticket's dialog), the day summary's cards and the pending dialog with its
// client-side pages, export and the order detail of a row.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include "core/platform/platform.h"
#include "core/ui/card.h"
#include "outbound_testing.h"
#include "pages/outbound/handover_dialog.h"
#include "pages/outbound/handover_page.h"

using namespace outbound;
using namespace outbound_testing;
using core::Json;

namespace {

// Path of the page document. show() registers its reply here, and tests count GETs on it to tell a
// reload from the first load.
const char* kPage = "/outbound/handover";
const char* kCreate = "/api/outbound/handover";
// Pending-rows endpoint. init() answers it with three rows that are not handed over; pendingPager
// and pendingFailure register their own reply before they open the dialog.
const char* kPending = "/api/outbound/handover-pending";

// Builds the page document: all four rights true, two rows, two groups and a pending card. The
// patch goes through JSON merge patch, so objects merge key by key and arrays are replaced whole.
// For example, {"pendingCard":{"groups":[]}} empties only the groups and keeps the card's date,
// label and totals.
Json document(const char* patch = "{}") {
    Json d = Json::parse(R"({
      "canView":true,"canCreate":true,"canPrint":true,"canExport":true,"q":"",
      "groups":["JNE","J&T"],"problems":{"wrong":"Wrong group"},
      "rows":[
        {"number":7,"pallet":"PL-01","courierGroup":"JNE","doCount":4,"koliTotal":6,"status":"open",
         "createdLabel":"07 Mar 09:00","createdBy":"ana"},
        {"number":8,"pallet":"PL-02","courierGroup":"J&T","doCount":2,"status":"held"}],
      "pager":{"page":1,"totalPages":1,"total":2},
      "pendingCard":{"date":"2025-03-07","label":"Friday","total":40,"handed":30,"pending":10,"done":12,
        "groups":[{"group":"JNE","count":0,"total":20},{"group":"J&T","count":3,"total":20}]}})");
    d.merge_patch(Json::parse(patch));
    return d;
}

// The page endpoint nests its document under "data". Tests pass the bare document and this adds
// the envelope.
std::string wrap(const Json& data) { return Json{{"data", data}}.dump(); }

struct Dialogs : core::platform::FileDialogs {
    std::optional<QString> answer;
    QStringList extensions;
    void saveFile(const QString&, const QString&, core::platform::PathFn done) override { done(std::nullopt); }
    void openFile(const QList<core::platform::FileFilter>& filters, core::platform::PathFn done) override {
        // Cleared on each call, so `extensions` reflects only the latest open.
        // newTicketCreatesAndOpens compares it exactly against {"csv","xlsx"}.
        extensions.clear();
        for (const auto& f : filters) extensions << f.extensions;
        done(answer);
    }
};

// n rows coded DO-1 to DO-n, none handed over. With n = 11 the dialog shows ten rows on page 1 and
// one on page 2.
Json pendingRows(int n) {
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i)
        rows.push_back({{"handed", false}, {"doCode", "DO-" + std::to_string(i)}, {"awb", "A"}, {"courier", "JNE"}});
    return rows;
}

}  // namespace

// The page with its tools in reach: the page bar places them only inside the shell.
class Page : public OutboundHandoverScreen {
public:
    // Asks the page for its tool widgets, keeps the texts of the KitButtons and deletes every
    // widget before returning. Repeated calls therefore leave nothing behind.
    QStringList toolTexts() {
        QStringList out;
        const QList<QWidget*> made = tools(page());
        for (QWidget* w : made)
            if (auto b = qobject_cast<core::KitButton*>(w)) out << b->text();
        qDeleteAll(made);
        return out;
    }
};

// One Env serves every test function. init() resets it and restores the default stubs before each
// one.
class HandoverPageTest : public QObject {
    Q_OBJECT
    Env env_;
    Dialogs dialogs_;
    // Holds dos.csv, which initTestCase writes once. Its exact bytes are later compared with the
    // uploaded file part.
    QTemporaryDir files_;

    // Re-registers the page reply on each call, so a second show() with another patch replaces the
    // first document. It then returns the page once showLoaded reports it loaded.
    Page* show(const Json& doc) {
        env_.server.on("GET", kPage, fixture::Reply::json(wrap(doc)));
        return showLoaded(env_, new Page);
    }

    // Matches cards by accessible name and skips any for which shownIn fails. Returns nullptr when
    // none matches, which the callers test for.
    core::Card* card(QWidget* page, const QString& title) {
        for (auto c : page->findChildren<core::Card*>())
            if (c->accessibleName() == title && shownIn(c, page)) return c;
        return nullptr;
    }

    // Clicks the card and returns whatever PendingDialog is now on top of the navigator. Returns
    // nullptr when the card is missing or the top content is something else.
    PendingDialog* openPending(QWidget* page, const QString& title) {
        core::Card* c = card(page, title);
        if (!c) return nullptr;
        QTest::mouseClick(c, Qt::LeftButton);
        return qobject_cast<PendingDialog*>(env_.nav->top()->content());
    }

    // Calls newTicket() directly, because the tool button only exists inside the shell.
    // processEvents lets the pushed route show before the top of the navigator is read.
    NewTicket* openNew(QWidget* page) {
        static_cast<OutboundHandoverScreen*>(page)->newTicket();
        QCoreApplication::processEvents();
        return qobject_cast<NewTicket*>(env_.nav->top()->content());
    }

private slots:
    void initTestCase() {
        QVERIFY(env_.start(&dialogs_));
        QVERIFY(files_.isValid());
        QFile f(files_.filePath("dos.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One header line and one row. newTicketCreatesAndOpens expects exactly these bytes in the
        // "file" part.
        f.write("do_code,Koli\nDO-1,2\n");
    }

    void init() {
        env_.reset();
        dialogs_.answer.reset();
        // Each test starts with no stored ink. list() stores "m" and expects it to reach the print
        // request.
        core::platform::preferences().remove("handoverInk");
        env_.server.on("GET", kPending, fixture::Reply::json(Json{{"rows", pendingRows(3)}}.dump()));
        // Print route of ticket 7, the first fixture row, so tapping its print button gets a
        // reply.
        env_.server.on("GET", "/ops/outbound/handover/7/print", fixture::Reply::json("{}"));
    }

    void list() {
        OutboundHandoverScreen* page = show(document());
        QVERIFY(page);
        core::TableGrid* g = findTable(page);
        QVERIFY(g);
        QCOMPARE(headers(g), (QStringList{"#", "Pallet", "Courier group", "DOs", "Koli", "Status", "Created", ""}));
        QCOMPARE(g->cellText(0, 0), QString("7"));
        // The second row has no koliTotal, and the Koli cell shows a dash.
        QCOMPARE(g->cellText(1, 4), QString("—"));
        // The Created cell puts the label and the creator on two lines.
        QCOMPARE(g->cellText(0, 6), QString("07 Mar 09:00\nana"));
        QCOMPARE(g->cellText(0, 5), QString("Open"));
        QCOMPARE(g->cellText(1, 5), QString("Held"));

        // The row's print button reads the stored ink.
        core::platform::preferences().setValue("handoverInk", "m");
        // The last column's cell widget holds the row's buttons, and the second of them is print.
        // value(1) yields null when there are fewer than two, so the QVERIFY below fails cleanly.
        auto print = qobject_cast<QAbstractButton*>(g->cellWidget(0, 7)->findChildren<QAbstractButton*>().value(1));
        QVERIFY(print);
        QCOMPARE(print->toolTip(), QString("Print handover"));
        tap(print);
        QVERIFY(waitCount(env_, "GET", "/ops/outbound/handover/7/print", 1));
        // The ink was stored after the table was built, yet it still reaches the query. The button
        // therefore reads the preference when it is tapped.
        QCOMPARE(env_.last("GET", "/ops/outbound/handover/7/print").query, std::string("ink=m"));
    }

    void access_data() {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("newTicket");
        // Without view rights the page shows the access line, and the create tool stays when
        // canCreate is true.
        QTest::newRow("no view, may create") << R"({"canView":false})"
                                             << "You don't have access to the handover tickets." << true;
        // canView is given as the string "true", and the expected access line shows that a
        // non-boolean value does not grant view.
        QTest::newRow("no view, no create") << R"({"canView":"true","canCreate":false})"
                                            << "You don't have access to the handover tickets." << false;
        // With no rows, the empty line depends on the search: an empty q gives "No tickets yet.",
        // a non-empty q gives "Nothing found.".
        QTest::newRow("empty") << R"({"rows":[]})" << "No tickets yet." << true;
        QTest::newRow("nothing found") << R"({"rows":[],"q":"zz"})" << "Nothing found." << true;
    }

    void access() {
        QFETCH(QString, patch);
        QFETCH(QString, line);
        QFETCH(bool, newTicket);
        OutboundHandoverScreen* page = show(document(patch.toUtf8().constData()));
        QVERIFY(page);
        QVERIFY(findText(page, line));
        // The only tool is "+ New Ticket", and only when canCreate holds.
        QCOMPARE(static_cast<Page*>(page)->toolTexts(), newTicket ? QStringList{"+ New Ticket"} : QStringList{});
        // Whenever core::flag reads canView as off, neither the table nor the summary cards may be
        // built.
        if (!core::flag(document(patch.toUtf8().constData()), "canView")) {
            QVERIFY(!findTable(page));
            QVERIFY(!card(page, "Process"));
        }
    }

    void newTicketValidation_data() {
        QTest::addColumn<QString>("pallet");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("file");
        QTest::addColumn<QString>("message");
        // The pallet is checked first: a whitespace-only pallet is blank and is reported even
        // though the group and file are missing too.
        QTest::newRow("blank pallet first") << "   " << -1 << false << "Scan the pallet.";
        QTest::newRow("blank pallet, rest given") << "" << 0 << true << "Scan the pallet.";
        // Index -1 leaves the combo with no selection, so the group message comes second in the
        // order.
        QTest::newRow("no group") << "pl-1" << -1 << true << "Pick the courier group.";
        // With pallet and group both set, the missing file is the last check.
        QTest::newRow("no file") << "pl-1" << 1 << false << "Choose the DO file.";
    }

    void newTicketValidation() {
        QFETCH(QString, pallet);
        QFETCH(int, group);
        QFETCH(bool, file);
        QFETCH(QString, message);
        OutboundHandoverScreen* page = show(document());
        QVERIFY(page);
        NewTicket* nt = openNew(page);
        QVERIFY(nt);
        nt->pallet()->setText(pallet);
        nt->group()->setCurrentIndex(group);
        if (file) {
            dialogs_.answer = files_.filePath("dos.csv");
            // The button calls dialogs_.openFile, which answers with the stored path.
            tap(findButton(nt, "DO file"));
        }
        tap(findButton(nt, "Create ticket"));
        // An empty optional becomes "", so a form that reports no error fails the comparison.
        QCOMPARE(nt->error().value_or(""), message);
        QVERIFY(findText(nt, message));
        // A short wait lets any stray asynchronous POST arrive before the zero count is asserted.
        QTest::qWait(50);
        QCOMPARE(env_.count("POST", kCreate), 0);
    }

    void newTicketCreatesAndOpens() {
        env_.server.on("POST", kCreate, fixture::Reply::json(R"({"number":12})"));
        env_.server.on("GET", "/api/outbound/handover/12", fixture::Reply::json(R"({"number":12,"status":"open"})"));
        OutboundHandoverScreen* page = show(document());
        QVERIFY(page);
        NewTicket* nt = openNew(page);
        QVERIFY(nt);
        // The combo lists the document's two groups.
        QCOMPARE(nt->group()->count(), 2);
        // Surrounding spaces and lower case; the pallet part must arrive trimmed and upper-cased
        // as "PL-77".
        nt->pallet()->setText("  pl-77 ");
        // Index 1 picks the second group, which must arrive as the courierGroup part.
        nt->group()->setCurrentIndex(1);
        dialogs_.answer = files_.filePath("dos.csv");
        tap(findButton(nt, "DO file"));
        QCOMPARE(dialogs_.extensions, (QStringList{"csv", "xlsx"}));
        // Once a file is chosen, a button named after the file replaces the picker's label.
        QVERIFY(findButton(nt, "dos.csv"));
        // Snapshot of the page loads, so the reload after saving shows up as loads + 1.
        const int loads = env_.count("GET", kPage);
        tap(findButton(nt, "Create ticket"));
        QVERIFY(waitCount(env_, "POST", kCreate, 1));
        const fixture::Request req = env_.last("POST", kCreate);
        // Exactly three parts, in the order pallet, courier group, file.
        QCOMPARE(req.parts.size(), size_t(3));
        QCOMPARE(req.parts[0].name, std::string("pallet"));
        QCOMPARE(req.parts[0].content, std::string("PL-77"));
        QCOMPARE(req.parts[1].name, std::string("courierGroup"));
        QCOMPARE(req.parts[1].content, std::string("J&T"));
        QCOMPARE(req.parts[2].name, std::string("file"));
        QCOMPARE(req.parts[2].fileName, std::string("dos.csv"));
        QCOMPARE(req.parts[2].content, std::string("do_code,Koli\nDO-1,2\n"));
        // The list is fetched again before the new ticket opens.
        QVERIFY(waitCount(env_, "GET", kPage, loads + 1));
        // The number 12 from the POST reply is fetched and then shown as a HandoverTicket.
        QVERIFY(waitCount(env_, "GET", "/api/outbound/handover/12", 1));
        QTRY_VERIFY(qobject_cast<HandoverTicket*>(env_.nav->top()->content()));
        QCOMPARE(qobject_cast<HandoverTicket*>(env_.nav->top()->content())->number(), QString("12"));
    }

    void newTicketFailureStaysOpen() {
        env_.server.on("POST", kCreate, fixture::Reply::json(R"({"message":"Pallet PL-1 has a ticket."})", 422));
        OutboundHandoverScreen* page = show(document());
        QVERIFY(page);
        NewTicket* nt = openNew(page);
        QVERIFY(nt);
        nt->pallet()->setText("PL-1");
        nt->group()->setCurrentIndex(0);
        dialogs_.answer = files_.filePath("dos.csv");
        tap(findButton(nt, "DO file"));
        tap(findButton(nt, "Create ticket"));
        // The 422 reply is asynchronous, so the test waits for both an error and the end of
        // saving.
        QTRY_VERIFY(nt->error().has_value() && !nt->saving());
        QVERIFY(!nt->error()->isEmpty());
        QVERIFY(findText(nt, *nt->error()));
        // A failed create keeps the form on top with its entries unchanged.
        QCOMPARE(env_.nav->top()->content(), static_cast<QWidget*>(nt));
        QCOMPARE(nt->pallet()->text(), QString("PL-1"));

        // Cancelling changes nothing.
        const int loads = env_.count("GET", kPage);
        tap(findButton(nt, "Cancel"));
        QTest::qWait(50);
        QCOMPARE(env_.count("GET", kPage), loads);
    }

    void summaryCards() {
        OutboundHandoverScreen* page = show(document());
        QVERIFY(page);
        // Three fixed cards plus one per entry in pendingCard.groups.
        for (const char* title : {"Process", "Created Ticket", "Done Handover", "JNE", "J&T"}) QVERIFY(card(page, title));
        // "10 not yet" comes from pendingCard.pending = 10.
        QVERIFY(findText(card(page, "Created Ticket"), "10 not yet"));
        QVERIFY(findText(card(page, "J&T"), "not yet / 20"));
        // A group count of 0 is drawn green; 3 in the second group is drawn red.
        QCOMPARE(findText(card(page, "JNE"), "0")->palette().color(QPalette::WindowText), handover_colors::kGreen);
        QCOMPARE(findText(card(page, "J&T"), "3")->palette().color(QPalette::WindowText), handover_colors::kRed);
        // This line appears only when the card has no groups. Here there are two; the merge patch
        // below empties them and the line shows.
        QVERIFY(!findText(page, "Every order that reached OB on this day is on a ticket."));
        QVERIFY(findText(page, "Friday"));

        OutboundHandoverScreen* none = show(document(R"({"pendingCard":{"groups":[]}})"));
        QVERIFY(none);
        QVERIFY(findText(none, "Every order that reached OB on this day is on a ticket."));
    }

    void pendingQueryAndExport() {
        OutboundHandoverScreen* page = show(document());
        QVERIFY(page);
        PendingDialog* p = openPending(page, "J&T");
        QVERIFY(p);
        QVERIFY(waitCount(env_, "GET", kPending, 1));
        const auto params = env_.last("GET", kPending).params;
        // The pending request sends the card's date, the tapped group and show=all, in that order.
        QCOMPARE(params, (std::vector<std::pair<std::string, std::string>>{
                             {"date", "2025-03-07"}, {"group", "J&T"}, {"show", "all"}}));
        QTRY_VERIFY(p->rows().has_value());
        // Three default rows, none handed over, give "3 DOs · 3 not handed over".
        QTRY_VERIFY(findText(p, "J&T · 3 DOs · 3 not handed over"));  // new children show on the next turn
        env_.server.on("GET", "/api/outbound/handover-pending/export", fixture::Reply::json("{}"));
        tap(findButton(p, "Export this list"));
        QVERIFY(waitCount(env_, "GET", "/api/outbound/handover-pending/export", 1));
        // The export repeats the dialog's query; the & in the group name is percent-encoded as
        // %26.
        QCOMPARE(env_.last("GET", "/api/outbound/handover-pending/export").query,
                 std::string("date=2025-03-07&group=J%26T&show=all"));

        // Drops the dialog and earlier pages before a fresh page is shown.
        env_.popToFirst();
        OutboundHandoverScreen* noExport = show(document(R"({"canExport":false})"));
        PendingDialog* q = openPending(noExport, "Created Ticket");
        QVERIFY(q);
        // The Created Ticket card ends its query with show=ticket instead of show=all.
        QCOMPARE(q->query().back().second, QString("ticket"));
        QVERIFY(!findButton(q, "Export this list"));
    }

    void pendingPages_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        // pendingPage pages ten rows at a time. Zero rows still make one page, and the index is
        // clamped into 0..pages-1. first = page × 10 and count is the rows on that page; for 25
        // rows at index 9: 3 pages, page 2, first 20, count 5.
        QTest::newRow("none") << 0 << 0 << 1 << 0 << 0 << 0;
        QTest::newRow("ten") << 10 << 0 << 1 << 0 << 0 << 10;
        QTest::newRow("eleven, second page") << 11 << 1 << 2 << 1 << 10 << 1;
        QTest::newRow("index past the end") << 25 << 9 << 3 << 2 << 20 << 5;
        // A negative index clamps to the first page.
        QTest::newRow("negative index") << 25 << -1 << 3 << 0 << 0 << 10;
    }

    void pendingPages() {
        QFETCH(int, rows);
        QFETCH(int, index);
        const PendingPage p = pendingPage(rows, index);
        QTEST(p.pages, "pages");
        QTEST(p.page, "page");
        QTEST(p.first, "first");
        QTEST(p.count, "count");
    }

    void pendingPager() {
        Json rows = pendingRows(11);
        // Row 1 becomes handed over and done on tickets 12 and 15; its first cell must read "#12,
        // #15 done".
        rows[0] = Json::parse(R"({"handed":true,"done":true,"tickets":[12,15],"doCode":"DO-1"})");
        env_.server.on("GET", kPending, fixture::Reply::json(Json{{"rows", rows}}.dump()));
        OutboundHandoverScreen* page = show(document());
        PendingDialog* p = openPending(page, "Process");
        QVERIFY(p);
        QTRY_VERIFY(p->rows().has_value());
        // Eleven rows with one handed over leave ten not handed over.
        QVERIFY(findText(p, "Process · 11 DOs · 10 not handed over"));
        QVERIFY(findText(p, "Page 1 / 2 · 11"));
        core::TableGrid* g = findTable(p);
        // Only the first ten rows are in the grid.
        QCOMPARE(g->rowCount(), 10);
        QCOMPARE(g->cellText(0, 0), QString("#12, #15 done"));
        QCOMPARE(g->cellText(1, 0), QString("Not yet"));
        // The rows carry no value for column 6, and the grid shows a dash there.
        QCOMPARE(g->cellText(1, 6), QString("—"));
        // The row's Detail reads that DO from the handover endpoint over the dialog.
        env_.server.on("GET", "/api/outbound/handover-order",
                       fixture::Reply::json(R"({"order":{"doCode":"DO-2","brand":"Acme"}})"));
        // Column 8 of row 1 (DO-2) holds a single Detail button; the click lands on its centre.
        const QList<QRect> detail = g->buttonRects(1, 8);
        QCOMPARE(detail.size(), 1);
        QTest::mouseClick(g, Qt::LeftButton, {}, detail[0].center());
        QVERIFY(waitCount(env_, "GET", "/api/outbound/handover-order", 1));
        // The detail request names the row's code as the code parameter.
        QCOMPARE(env_.last("GET", "/api/outbound/handover-order").query, std::string("code=DO-2"));
        // The detail opens over the dialog. Closing it returns to the same dialog, still on page
        // 1.
        QTRY_VERIFY(env_.nav->top()->content() != p);
        env_.nav->top()->close();
        QTRY_COMPARE(env_.nav->top()->content(), static_cast<QWidget*>(p));
        // Previous is disabled on the first page.
        QVERIFY(!findButton(p, "Previous")->isEnabled());
        tap(findButton(p, "Next"));
        QVERIFY(findText(p, "Page 2 / 2 · 11"));
        QCOMPARE(findTable(p)->rowCount(), 1);
        // Page 2 holds only the eleventh row.
        QCOMPARE(findTable(p)->cellText(0, 1), QString("DO-11"));
        QVERIFY(!findButton(p, "Next")->isEnabled());

        // Exactly ten rows fit one page, so the Next button is not built at all.
        env_.server.on("GET", kPending, fixture::Reply::json(Json{{"rows", pendingRows(10)}}.dump()));
        env_.popToFirst();
        PendingDialog* ten = openPending(show(document()), "Process");
        QTRY_VERIFY(ten->rows().has_value());
        QVERIFY(!findButton(ten, "Next"));
    }

    void pendingFailure() {
        // On a 500 reply the dialog keeps an error, its header stays at "loading…" and no table is
        // built.
        env_.server.on("GET", kPending, fixture::Reply::json(R"({"message":"Try again later."})", 500));
        PendingDialog* p = openPending(show(document()), "Process");
        QVERIFY(p);
        QTRY_VERIFY(p->error().has_value());
        QTRY_VERIFY(findText(p, "Process · loading…"));
        QVERIFY(!findTable(p));
    }

    void demo() {
        QFile doc(testenv::fixturesDir() + "/demo/outbound/handover.json");
        QFile t(testenv::fixturesDir() + "/demo/api/outbound/handover/1051.json");
        QVERIFY(doc.open(QIODevice::ReadOnly) && t.open(QIODevice::ReadOnly));
        // The ticket reply is registered before the page shows, so openTicket("1051") below finds
        // its data.
        env_.server.on("GET", "/api/outbound/handover/1051", fixture::Reply::json(t.readAll().toStdString()));
        const Json d = Json::parse(doc.readAll().toStdString());
        Page* page = show(d["data"]);
        QVERIFY(page && findTable(page));
        QVERIFY(!testenv::renderForReview(&env_.window, "outbound_handover.png").isNull());
        // Opens the ticket straight from the page and waits for its data before rendering the
        // second image.
        page->openTicket("1051");
        auto ticket = qobject_cast<HandoverTicket*>(env_.nav->top()->content());
        QVERIFY(ticket);
        QTRY_VERIFY(ticket->ticket().has_value());
        QTest::qWait(30);
        QVERIFY(!testenv::renderForReview(&env_.window, "outbound_handover_ticket.png").isNull());
    }
};

QTEST_MAIN(HandoverPageTest)
#include "test_handover_page.moc"
