// The handover ticket dialog against the fixture server: the print ink kept
// in the preferences and sent in the print address, adding and removing DOs,
// problem chips in the server's order, the blocks each status allows, the
// tool row, cancelling with a reason, and failed reloads.
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>

#include "core/platform/platform.h"
#include "core/ui/signed_paper_form.h"
#include "outbound_testing.h"
#include "pages/outbound/handover_dialog.h"

using namespace outbound;
using namespace outbound_testing;
using core::Json;

namespace {

// These are ticket 7's endpoints. Print goes to a path outside /api, and its query carries the
// ink.
const char* kTicket = "/api/outbound/handover/7";
const char* kAdd = "/api/outbound/handover/7/dos";
const char* kRemove = "/api/outbound/handover/7/dos/remove";
const char* kCancel = "/api/outbound/handover/7/cancel";
const char* kPrint = "/ops/outbound/handover/7/print";

// The server's problem map, deliberately not in alphabetical order.
const char* kProblems = R"({"wrong":"Wrong group","dup":"Duplicate","awb":"No AWB"})";

// The base ticket is open with four rows; DO-3 has no koli and an empty AWB, and DO-4 has no
// problems key. The patch is merged on top, so each test can change only what it needs.
Json ticket(const char* patch = "{}") {
    Json t = Json::parse(R"({
      "number":7,"pallet":"PL-01","courierGroup":"JNE","qtyData":4,"koliTotal":6,"status":"open",
      "createdLabel":"07 Mar 09:00","createdBy":"ana","fileName":"dos.csv",
      "canPrint":true,"canExport":true,"canCancel":true,"canAdd":true,"canDone":false,
      "counts":{"all":4,"ok":2,"wrong":1,"dup":0,"awb":2},
      "rows":[
        {"no":1,"doCode":"DO-1","awb":"A1","courier":"JNE","koli":1,"group":"JNE","problems":[],"plAt":"09:10"},
        {"no":2,"doCode":"DO-2","awb":"A2","courier":"SiCepat","koli":2,"group":"SiCepat","problems":["wrong","awb"],"note":"not JNE"},
        {"no":3,"doCode":"DO-3","awb":"","courier":"JNE","group":"JNE","problems":["awb"]},
        {"no":4,"doCode":"DO-4","awb":"A4","courier":"JNE","koli":3,"group":"JNE"}]})");
    t.merge_patch(Json::parse(patch));
    return t;
}

// This finds a visible widget of type T by its accessible name, or returns null.
template <class T>
T* named(const QWidget* root, const QString& name) {
    for (T* w : root->findChildren<T*>())
        if (shownIn(w, root) && w->accessibleName() == name) return w;
    return nullptr;
}

// These are the texts of one column for every row, in order.
QStringList column(const core::TableGrid* g, int col) {
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) out << g->cellText(r, col);
    return out;
}

}  // namespace

class HandoverDialogTest : public QObject {
    Q_OBJECT
    Env env_;
    // This object is given to Env::start, so every file dialog answers "cancelled" at once.
    NoFiles dialogs_;

    // The dialog is opened over the current top page, then the test waits up to 5 s for a ticket
    // or an error. Null means neither came; without waitLoaded, the wait is skipped.
    HandoverTicket* open(bool waitLoaded = true) {
        showHandoverTicket(env_.nav->top()->content(), "7", Json::parse(kProblems));
        auto d = qobject_cast<HandoverTicket*>(env_.nav->top()->content());
        if (d && waitLoaded && !QTest::qWaitFor([&] { return d->ticket() || d->error(); }, 5000)) return nullptr;
        QTest::qWait(30);  // widgets added to a shown dialog appear on a later turn
        return d;
    }

    // This replaces the GET reply, so every later load of the ticket gets this body.
    void serve(const Json& t) { env_.server.on("GET", kTicket, fixture::Reply::json(t.dump())); }

    static void pressEnter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }

private slots:
    void initTestCase() { QVERIFY(env_.start(&dialogs_)); }

    // Each test starts on the first page with an empty request log, no stored ink, and replies for
    // every endpoint.
    void init() {
        env_.reset();
        core::platform::preferences().remove("handoverInk");
        serve(ticket());
        env_.server.on("POST", kAdd, fixture::Reply::json("{}"));
        env_.server.on("POST", kRemove, fixture::Reply::json("{}"));
        env_.server.on("POST", kCancel, fixture::Reply::json("{}"));
        env_.server.on("GET", kPrint, fixture::Reply::json("{}"));
    }

    // A fresh store reads as ink "k", and index 1 of the combo is "c".
    void inkIsKeptAndPrinted() {
        HandoverTicket* d = open();
        QVERIFY(d && d->ticket());
        QCOMPARE(d->ink(), QString("k"));
        auto combo = named<QComboBox>(d, "Print ink");
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), QString("Black (K)"));
        combo->setCurrentIndex(1);
        // Calling setCurrentIndex does not emit activated, which Qt emits only on user
        // interaction, so the signal is raised by hand.
        emit combo->activated(1);
        QCOMPARE(d->ink(), QString("c"));

        // What the next run of the client reads from the store.
        core::platform::preferences().sync();
        // After sync, a new QSettings sees what the next run of the client would see.
        QSettings fresh;
        QCOMPARE(fresh.value("handoverInk").toString(), QString("c"));

        tap(kitButton(d, "Print handover"));
        QVERIFY(waitCount(env_, "GET", kPrint, 1));
        QCOMPARE(env_.last("GET", kPrint).query, std::string("ink=c"));

        // The next dialog starts with the stored ink.
        env_.popToFirst();
        HandoverTicket* next = open();
        QVERIFY(next && next->ticket());
        QCOMPARE(next->ink(), QString("c"));
        QCOMPARE(named<QComboBox>(next, "Print ink")->currentText(), QString("Cyan (C)"));
        tap(kitButton(next, "Print handover"));
        QVERIFY(waitCount(env_, "GET", kPrint, 2));
        QCOMPARE(env_.last("GET", kPrint).query, std::string("ink=c"));
    }

    void unusableStoredInkReadsBlack() {
        // A stored value that is not a known ink reads as "k", while "m" is kept. This shows the
        // stored text is checked and not passed as it is.
        core::platform::preferences().setValue("handoverInk", "z&x=1");
        QCOMPARE(handoverInk(), QString("k"));
        core::platform::preferences().setValue("handoverInk", "m");
        QCOMPARE(handoverInk(), QString("m"));
    }

    void addKeepsKoliAndReloads() {
        HandoverTicket* d = open();
        QVERIFY(d && d->ticket());
        // The koli field starts at "1".
        QCOMPARE(d->koliField()->text(), QString("1"));

        // A blank code sends nothing and says nothing.
        d->doField()->setText("   ");
        pressEnter(d->doField());
        QTest::qWait(50);
        QCOMPARE(env_.count("POST", kAdd), 0);
        QVERIFY(!d->addMessage());

        const int loads = env_.count("GET", kTicket);
        // A different qtyData shows that the reload after the add was actually drawn.
        serve(ticket(R"({"qtyData":5})"));  // the reload tells itself apart
        d->doField()->setText(" do-9 ");
        d->koliField()->setText(" 3 ");
        pressEnter(d->koliField());
        QVERIFY(waitCount(env_, "POST", kAdd, 1));
        // The code and koli are sent trimmed, and koli goes as the string "3".
        QCOMPARE(Json::parse(env_.last("POST", kAdd).body).dump(), Json::parse(R"({"code":"do-9","koli":"3"})").dump());
        QVERIFY(waitCount(env_, "GET", kTicket, loads + 1));
        QTRY_COMPARE(d->addMessage().value_or(""), QString("do-9 added."));
        QCOMPARE(d->doField()->text(), QString());
        // After a successful add, the code field clears but the koli field keeps its raw text,
        // spaces included.
        QCOMPARE(d->koliField()->text(), QString(" 3 "));
        QVERIFY(d->changed());
        QTRY_VERIFY(findText(d, "do-9 added."));
        QTRY_COMPARE(core::integer(*d->ticket(), "qtyData"), 5);  // the reload is drawn

        // The close button reports the change.
        bool reported = false;
        // This closes over `reported`, which is checked right after the tap. The result counts as
        // reported only when it is true.
        env_.nav->top()->then(this, [&](const core::RouteResult& r) { reported = r && *r == Json(true); });
        tap(findButton(d, "Close"));
        QVERIFY(reported);
    }

    void failedAddKeepsTheCode() {
        env_.server.on("POST", kAdd, fixture::Reply::json(R"({"message":"DO-X is not in the file."})", 422));
        HandoverTicket* d = open();
        QVERIFY(d && d->ticket());
        d->doField()->setText("DO-X");
        tap(findButton(d, "Add"));
        QTRY_VERIFY(d->addMessage().has_value());
        // The message must be non-empty and not in the success form, and the code stays in the
        // field for another try.
        QVERIFY(!d->addMessage()->isEmpty() && !d->addMessage()->endsWith("added."));
        QCOMPARE(d->doField()->text(), QString("DO-X"));
        QVERIFY(!d->changed());
    }

    void removeSendsTheRowIndex() {
        HandoverTicket* d = open();
        QVERIFY(d && d->ticket());
        core::TableGrid* g = findTable(d);
        QVERIFY(g);
        QCOMPARE(g->rowCount(), 4);
        // Column 7 is the remove column, present only while adding is allowed (statusBlocks
        // expects 8 columns then, and 7 otherwise). Row 2 is DO-3.
        auto cross = qobject_cast<QAbstractButton*>(g->cellWidget(2, 7));
        QVERIFY(cross);
        QCOMPARE(cross->toolTip(), QString("Remove from the ticket"));
        tap(cross);
        // The confirmation is pushed as a new top page over the dialog.
        QWidget* question = env_.nav->top()->content();
        QVERIFY(question != d);
        QVERIFY(findText(question, "Remove DO-3 from this ticket?"));
        tap(findButton(question, "OK"));
        QVERIFY(waitCount(env_, "POST", kRemove, 1));
        const Json body = Json::parse(env_.last("POST", kRemove).body);
        QCOMPARE(body.dump(), Json::parse(R"({"index":2,"code":"DO-3"})").dump());
        // The index is the row position 2, not the row's "no" of 3, and it must go as a JSON
        // integer.
        QVERIFY(body["index"].is_number_integer());
        QTRY_VERIFY(d->changed());
    }

    void chipsFollowTheServersOrder() {
        HandoverTicket* d = open();
        QVERIFY(d && d->ticket());
        QStringList labels;
        QList<core::KitButton*> chips;
        // Chips are found by their "chip:" object name prefix, in creation order.
        for (auto b : d->findChildren<core::KitButton*>())
            if (b->objectName().startsWith("chip:")) {
                labels << b->text();
                chips << b;
            }
        // After All and No problem, the problem chips follow the map's order (wrong, dup, awb),
        // not alphabetical order. Their counts come from the ticket's counts.
        QCOMPARE(labels, (QStringList{"All 4", "No problem 2", "Wrong group 1", "Duplicate 0", "No AWB 2"}));
        QCOMPARE(chips[0]->look().bg, handover_colors::kBlue);       // selected
        // A problem chip stays white when its count is 0 and turns red when its count is above 0.
        QCOMPARE(chips[3]->look().bg, core::theme::kWhite);          // problem, count 0
        QCOMPARE(chips[4]->look().bg, handover_colors::kRedBg);      // problem, count 2
        QCOMPARE(chips[4]->look().border, handover_colors::kRed);
        QCOMPARE(chips[1]->look().bg, core::theme::kWhite);          // "ok" is never red

        // The "wrong" problem marks the courier group; the note sits under the code.
        core::TableGrid* g = findTable(d);
        QCOMPARE(g->cellText(1, 1), QString("DO-2\nnot JNE"));
        // The empty or missing value of DO-3 in column 4 is drawn as a dash.
        QCOMPARE(g->cellText(2, 4), QString("—"));

        tap(chips[1]);
        QCOMPARE(d->chip(), QString("ok"));
        // "ok" keeps the rows with no problems, including DO-4, which has no problems key at all.
        QCOMPARE(column(findTable(d), 1), (QStringList{"DO-1", "DO-4"}));
        tap(findButton(d, "No AWB 2"));
        QCOMPARE(column(findTable(d), 1), (QStringList{"DO-2\nnot JNE", "DO-3"}));
    }

    void statusBlocks_data() {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<bool>("form");
        QTest::addColumn<bool>("addRow");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("signedLink");
        // With an open status, the form and the add row show, there is no status line, and there
        // is no signed link even though hasSigned is set.
        QTest::newRow("open, may close") << R"({"canDone":true,"hasSigned":true})" << true << true << QString()
                                         << false;
        // A cancelled ticket hides the form and the add row even when canDone is set.
        QTest::newRow("cancelled, every flag") << R"({"status":"cancelled","canDone":true,"cancelledLabel":"08 Mar",
            "cancelledBy":"bo","cancelReason":"torn"})" << false << false << "✕ Cancelled · 08 Mar · bo" << false;
        QTest::newRow("done, no paper") << R"({"status":"done","canDone":true,"doneLabel":"09 Mar","doneBy":"cy"})"
                                        << false << false << "✓ Done" << false;
        QTest::newRow("done, signed") << R"({"status":"done","hasSigned":true})" << false << false << "✓ Done" << true;
        // An unknown status keeps the form but hides the add row.
        QTest::newRow("other status") << R"({"status":"held","canDone":true})" << true << false << QString() << false;
    }

    void statusBlocks() {
        QFETCH(QString, patch);
        QFETCH(bool, form);
        QFETCH(bool, addRow);
        QFETCH(QString, line);
        QFETCH(bool, signedLink);
        serve(ticket(patch.toUtf8().constData()));
        HandoverTicket* d = open();
        QVERIFY(d && d->ticket());
        auto f = d->findChild<core::SignedPaperForm*>();
        QCOMPARE(f && shownIn(f, d), form);
        QCOMPARE(shownIn(d->doField(), d), addRow);
        // When both show, the signed paper form sits above the add row.
        if (form && addRow) QVERIFY(f->mapTo(d, QPoint()).y() < d->doField()->mapTo(d, QPoint()).y());
        if (!line.isEmpty()) QVERIFY(findText(d, line));
        QCOMPARE(findButton(d, "Signed paper (PDF)") != nullptr, signedLink);
        QCOMPARE(findTable(d)->columnCount(), addRow ? 8 : 7);
    }

    void toolRow_data() {
        QTest::addColumn<QString>("patch");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("nothing allowed")
            << R"({"canPrint":false,"canExport":false,"canCancel":false})" << QStringList{};
        // The ink combo shows with Cancel even when printing is not allowed.
        QTest::newRow("cancel only, open") << R"({"canPrint":false,"canExport":false})"
                                           << QStringList{"Print ink", "Cancel ticket"};
        // A done ticket shows nothing, even though the base ticket still has canCancel set.
        QTest::newRow("cancel on a done ticket") << R"({"canPrint":false,"canExport":false,"status":"done"})"
                                                 << QStringList{};
        QTest::newRow("all") << R"({})" << QStringList{"Print ink", "Print handover", "Export xlsx", "Cancel ticket"};
    }

    void toolRow() {
        QFETCH(QString, patch);
        QFETCH(QStringList, shown);
        serve(ticket(patch.toUtf8().constData()));
        HandoverTicket* d = open();
        QVERIFY(d && d->ticket());
        QStringList found;
        if (named<QComboBox>(d, "Print ink")) found << "Print ink";
        // Buttons that were hidden themselves are not counted.
        for (const char* name : {"Print handover", "Export xlsx", "Cancel ticket"})
            if (kitButton(d, name)) found << name;
        QCOMPARE(found, shown);
    }

    void cancelSendsTheReason() {
        HandoverTicket* d = open();
        QVERIFY(d && d->ticket());
        tap(findButton(d, "Cancel ticket"));
        QWidget* ask = env_.nav->top()->content();
        QVERIFY(ask != d);
        auto reason = named<QLineEdit>(ask, "Reason");
        QVERIFY(reason);
        QCOMPARE(reason->maxLength(), 200);
        reason->setText("  pallet torn ");
        // The counter counts the untrimmed text: "  pallet torn " is 14 characters, while 11 are
        // sent.
        QVERIFY(findText(ask, "14/200"));
        // The button that confirms in the ask page has the same label as the tool that opened it.
        tap(findButton(ask, "Cancel ticket"));
        QVERIFY(waitCount(env_, "POST", kCancel, 1));
        QCOMPARE(Json::parse(env_.last("POST", kCancel).body).dump(), std::string(R"({"reason":"pallet torn"})"));
        QTRY_VERIFY(d->changed());

        // "Back" sends nothing.
        tap(findButton(d, "Cancel ticket"));
        tap(findButton(env_.nav->top()->content(), "Back"));
        // The wait gives any stray request time to arrive before the count is checked.
        QTest::qWait(50);
        QCOMPARE(env_.count("POST", kCancel), 1);
    }

    void failedReloadShowsErrorUntilTheNextOne() {
        HandoverTicket* d = open();
        QVERIFY(d && d->ticket());
        // Only the reload that follows the add fails; the load started by hand below is expected
        // to succeed.
        env_.server.queue("GET", kTicket, fixture::Reply::json(R"({"message":"Database is busy."})", 500));
        d->doField()->setText("DO-5");
        tap(findButton(d, "Add"));
        QTRY_VERIFY(d->error().has_value());
        // While the error shows, the table is removed.
        QVERIFY(!findTable(d));
        // The header keeps the last ticket (redrawn widgets show on the next turn).
        QTRY_VERIFY(findText(d, "#7 · PL-01 · JNE"));
        QVERIFY(findText(d, "4 DO · 6 koli · open · 07 Mar 09:00 · ana · dos.csv"));
        // Loading by hand clears the error and brings the table back.
        d->load();
        QTRY_VERIFY(!d->error().has_value());
        QVERIFY(findTable(d));
    }
};

QTEST_MAIN(HandoverDialogTest)
#include "test_handover_dialog.moc"
