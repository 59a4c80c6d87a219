// The navigator: the route stack, results and leave guards, overlay dialogs,
// what observers hear, and a page beneath a dialog re-fetching only when the
// dialog changed data on the server.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "core/nav/navigator.h"
#include "core/nav/route_observer.h"
#include "core/net/api.h"
#include "support/app_server.h"
#include "support/testenv.h"

using namespace core;

namespace {

// Builds a page route whose content is a label with the route's name as its object name. Each
// Navigator here that takes labelRoute calls it to turn a pushed name into a route.
std::unique_ptr<Route> labelRoute(const QString& name) {
    auto label = new QLabel(name);
    label->setObjectName(name);
    return Route::page(label, {name, {}});
}

// Lists the stack from bottom to top. Routes with an empty name are shown as "(dialog)", because
// dialog routes carry no name in these tests.
QStringList names(const Navigator& nav) {
    QStringList out;
    for (Route* r : nav.routes()) out << (r->name().isEmpty() ? QStringLiteral("(dialog)") : r->name());
    return out;
}

// Lists the same stack as names() but keeps only routes whose view is visible. The assertions use
// it to check which covered routes are hidden and which stay visible beneath a dialog.
QStringList shown(const Navigator& nav) {
    QStringList out;
    for (Route* r : nav.routes())
        if (r->view()->isVisible()) out << (r->name().isEmpty() ? QStringLiteral("(dialog)") : r->name());
    return out;
}

// Writes every navigator callback as one line that starts with this observer's tag. Two observers
// then share one list, so the test can check the order in which they are called.
struct Log : NavigatorObserver {
    Log(QString t, QStringList* l) : tag(std::move(t)), lines(l) {}
    QString tag;
    QStringList* lines;
    // A null neighbouring route prints as "-". This is what the first push over nothing and the
    // removal of the bottom route report.
    static QString n(Route* r) { return r ? (r->name().isEmpty() ? QStringLiteral("dialog") : r->name()) : "-"; }
    void didPush(Route* r, Route* p) override { *lines << tag + " push " + n(r) + " over " + n(p); }
    void didPop(Route* r, Route* p) override { *lines << tag + " pop " + n(r) + " to " + n(p); }
    void didRemove(Route* r, Route* p) override { *lines << tag + " remove " + n(r) + " above " + n(p); }
    void didReplace(Route* r, Route* o) override { *lines << tag + " replace " + n(o) + " by " + n(r); }
};

// Records the RouteAware callbacks in arrival order. pushNext and popNext mean another route went
// over this one or came off it.
struct Aware : RouteAware {
    QStringList heard;
    void didPush() override { heard << "push"; }
    void didPushNext() override { heard << "pushNext"; }
    void didPop() override { heard << "pop"; }
    void didPopNext() override { heard << "popNext"; }
};

// A page that re-fetches its document when it is back on top and data moved
// while it was covered, the way the page loader decides.
class DocPage : public QWidget, public RouteAware {
public:
    // Fetches once on construction and records the data version at that moment, so didPopNext has
    // a value to compare against.
    DocPage() { fetch(); }
    // The page unsubscribes from the shared route observer when it is destroyed, so that observer
    // is not left holding a pointer to a deleted page.
    ~DocPage() override { routeObserver().unsubscribe(this); }
    void fetch() {
        // The version is read before the request is sent. A change made while the page is covered
        // then shows up as a different value when the page is uncovered.
        version = dataVersion().value();
        // The reply is ignored. The test only counts GET /doc requests on the fixture server.
        apiClient().get("/doc").then(this, [](const ApiResult&) {});
    }
    void didPopNext() override {
        // If the version is unchanged, no request is sent. pageBeneathRefetchesOnlyAfterAChange
        // expects a GET and a failed POST to leave the version alone, and a successful POST to
        // change it.
        if (version != dataVersion().value()) fetch();
    }
    qint64 version = 0;
};

// Builds dialog content with a single button. The button sends the given request, and when the
// reply arrives it closes the route hosting the dialog, whatever the reply was.
QWidget* dialogWith(const QString& method, const QString& path) {
    auto w = new QWidget;
    auto box = new QVBoxLayout(w);
    auto go = new QPushButton("Go", w);
    box->addWidget(go);
    QObject::connect(go, &QPushButton::clicked, w, [w, method, path] {
        // Any method other than "POST" is sent as a GET.
        auto call = method == "POST" ? apiClient().post(path) : apiClient().get(path);
        // Route::of finds the route that hosts w, so the dialog can close itself without holding a
        // navigator pointer.
        call.then(w, [w](const ApiResult&) { Route::of(w)->close(); });
    });
    return w;
}

}  // namespace

class NavTest : public QObject {
    Q_OBJECT
    testenv::AppServer app_;
    fixture::Server& server_ = app_.server;

private slots:
    void initTestCase() {
        // The app server is started once and answers every apiClient request for the rest of the
        // run.
        QVERIFY(app_.start());
    }

    void stackOperations() {
        Navigator nav(&labelRoute);
        nav.resize(640, 480);
        // The navigator must be shown for the shown() checks to mean anything. The resize gives
        // the top view a known rect to match.
        nav.show();
        nav.start("/");
        nav.start("/again");  // only once
        QCOMPARE(names(nav), QStringList{"/"});
        QVERIFY(!nav.pop());  // never the last route
        QVERIFY(!nav.canPop());

        nav.pushNamed("/a");
        nav.pushNamed("/b");
        QCOMPARE(names(nav), (QStringList{"/", "/a", "/b"}));
        QCOMPARE(shown(nav), QStringList{"/b"});  // covered pages are kept, hidden
        // The top page's view fills the navigator's whole rect.
        QCOMPARE(nav.top()->view()->geometry(), nav.rect());

        // The replacement swaps only the top entry: /b goes, and /a below it stays.
        nav.pushReplacementNamed("/c");
        QCOMPARE(names(nav), (QStringList{"/", "/a", "/c"}));
        QVERIFY(nav.pop());
        QCOMPARE(shown(nav), QStringList{"/a"});

        Route* first = nav.routes().first();
        nav.pushNamed("/d");
        // Every route above the one the predicate matches is removed, here /a and /d, before /e
        // goes on. That leaves / under /e.
        nav.pushNamedAndRemoveUntil("/e", [first](Route* r) { return r == first; });
        QCOMPARE(names(nav), (QStringList{"/", "/e"}));

        nav.pushNamed("/f");
        nav.pushNamed("/g");
        // popToFirst keeps the original first route object rather than building a new "/" page,
        // which the identity check below confirms.
        nav.popToFirst();
        QCOMPARE(names(nav), QStringList{"/"});
        QVERIFY(nav.routes().first() == first);

        nav.pushNamed("/h");
        nav.pushNamed("");  // a push without a name is "/"
        QCOMPARE(nav.top()->name(), QStringLiteral("/"));
        // Removing everything leaves /login as the only route and the only visible one.
        nav.pushNamedAndRemoveAll("/login");
        QCOMPARE(names(nav), QStringList{"/login"});
        QCOMPARE(shown(nav), QStringList{"/login"});

        // Closed routes and their screens go away once control returns.
        QPointer<QWidget> screen = nav.pushNamed("/x")->content();
        nav.pop();
        // The screen still exists right after the pop, so its deletion is deferred. QTRY_VERIFY
        // runs the event loop until the widget is gone.
        QVERIFY(screen);
        QTRY_VERIFY(!screen);
    }

    void resultsAndGuards() {
        Navigator nav(&labelRoute);
        nav.start("/");
        // ctx outlives every route pushed in this test, so each then callback bound to it is able
        // to fire.
        QObject ctx;
        std::optional<RouteResult> got;
        nav.pushNamed("/form")->then(&ctx, [&](const RouteResult& r) { got = r; });
        // The value given to pop reaches the then callback before pop returns. The result holds an
        // optional Json, and here it holds 5.
        QVERIFY(nav.pop(Json(5)));
        QVERIFY(got && *got && **got == 5);

        got.reset();
        nav.pushNamed("/form")->then(&ctx, [&](const RouteResult& r) { got = r; });
        nav.pushNamedAndRemoveAll("/other");
        // The callback still runs for a removed route, but its result holds no value.
        QVERIFY(got && !*got);  // removed: no result

        // A context that is gone hears nothing.
        bool heard = false;
        {
            QObject shortLived;
            nav.pushNamed("/form")->then(&shortLived, [&](const RouteResult&) { heard = true; });
        }
        // This pop closes /form after shortLived has been destroyed. heard staying false shows the
        // callback was dropped along with its context.
        nav.pop();
        QVERIFY(!heard);

        // The leave guard holds against back and Escape, not against an explicit pop.
        int asked = 0;
        bool allow = false;
        Route* guarded = nav.pushNamed("/guarded");
        guarded->setLeaveGuard([&] {
            ++asked;
            return allow;
        });
        // maybePop consults the guard. The guard returns false, so the route stays on top and
        // asked becomes 1.
        QVERIFY(!nav.maybePop());
        QCOMPARE(nav.top(), guarded);
        allow = true;
        // With allow now true, the guard is asked a second time and the pop goes through with "x".
        QVERIFY(nav.maybePop(Json("x")));
        QCOMPARE(asked, 2);
        Route* forced = nav.pushNamed("/guarded");
        forced->setLeaveGuard([] { return false; });
        // A plain pop skips the guard even though the guard returns false.
        QVERIFY(nav.pop());
        QCOMPARE(names(nav), QStringList{"/other"});

        // A route below the top closes by removal.
        got.reset();
        Route* below = nav.pushNamed("/below");
        below->then(&ctx, [&](const RouteResult& r) { got = r; });
        nav.pushNamed("/top");
        // Closing a route that is not on top removes it from the middle of the stack and still
        // delivers its result. /top stays where it is.
        below->close(Json(true));
        QCOMPARE(names(nav), (QStringList{"/other", "/top"}));
        QVERIFY(got && *got && **got == true);
    }

    void dialogsOverlayPages() {
        QWidget window;
        window.resize(800, 600);
        auto box = new QVBoxLayout(&window);
        box->setContentsMargins(0, 0, 0, 0);
        // The navigator sits in a zero-margin layout, so it fills the window. This lets the
        // geometry checks compare against nav->rect().
        auto nav = new Navigator(&labelRoute, &window);
        box->addWidget(nav);
        nav->start("/");
        window.show();
        // Mouse clicks and key events need a window that is actually mapped.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto card = new QLabel("Sure?");
        card->setFixedSize(200, 100);
        std::optional<RouteResult> closed;
        nav->pushDialog(card)->then(&window, [&](const RouteResult& r) { closed = r; });
        QCOMPARE(shown(*nav), (QStringList{"/", "(dialog)"}));  // the page stays visible beneath
        Route* dialog = nav->top();
        // A dialog is not opaque, which is why the page stays visible under it. Its view spans the
        // navigator as a scrim, and its panel holds the card at the centre.
        QVERIFY(dialog->isDialog() && !dialog->opaque());
        QCOMPARE(dialog->view()->geometry(), nav->rect());
        QCOMPARE(dialog->panel()->geometry().center(), nav->rect().center());
        QCOMPARE(Route::of(card), dialog);

        // A tap inside the card is the card's; a tap on the scrim closes it.
        QTest::mouseClick(card, Qt::LeftButton);
        QCOMPARE(nav->top(), dialog);
        // Point (5,5) is in the navigator's corner, outside the 200 by 100 card centred in it, so
        // the click lands on the scrim.
        QTest::mouseClick(dialog->view(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(names(*nav), QStringList{"/"});
        // Dismissing the dialog through the scrim sets the result, but with no value.
        QVERIFY(closed && !*closed);

        // Escape closes a dismissible dialog; stacked dialogs close top first.
        nav->pushDialog(new QLabel("one"));
        auto typing = new QLineEdit("two");
        nav->pushDialog(typing);
        QCOMPARE(shown(*nav), (QStringList{"/", "(dialog)", "(dialog)"}));
        QTest::keyClick(typing, Qt::Key_Escape);  // from a field inside the card too
        // The first Escape closed only the top dialog, leaving the page and the first dialog.
        QCOMPARE(nav->routes().size(), 2);
        QTest::keyClick(nav->top()->view(), Qt::Key_Escape);
        QCOMPARE(names(*nav), QStringList{"/"});

        // Not dismissible: neither the scrim nor Escape closes it.
        DialogOptions fixed;
        fixed.dismissible = false;
        Route* required = nav->pushDialog(new QLabel("required"), fixed);
        QTest::mouseClick(required->view(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(required->view(), Qt::Key_Escape);
        // Neither the scrim nor Escape closed it. It is closed later with an explicit pop.
        QCOMPARE(nav->top(), required);

        // A page pushed over a dialog hides it and the page beneath.
        nav->pushNamed("/page");
        // The pushed page is opaque, so it hides both the dialog and "/" beneath it.
        QCOMPARE(shown(*nav), QStringList{"/page"});
        nav->pop();
        QCOMPARE(shown(*nav), (QStringList{"/", "(dialog)"}));
        // An explicit pop closes even a dialog that is not dismissible.
        nav->pop();
    }

    void focusStaysInTheDialog() {
        QWidget window;
        window.resize(600, 400);
        auto box = new QVBoxLayout(&window);
        // Each page is a line edit, so the page itself can take keyboard focus.
        auto nav = new Navigator([](const QString& name) { return Route::page(new QLineEdit(name), {name, {}}); },
                                 &window);
        box->addWidget(nav);
        nav->start("/");
        window.show();
        // Focus moves only within an active window, so the test activates the window and waits for
        // it.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto pageField = qobject_cast<QLineEdit*>(nav->top()->content());
        pageField->setFocus();
        QTRY_VERIFY(pageField->hasFocus());

        auto dialogField = new QLineEdit("in dialog");
        Route* dialog = nav->pushDialog(dialogField);
        pageField->setFocus();  // Tab or a stray call must not reach the page
        // Focus may land on the dialog's view itself or on any widget inside it, not necessarily
        // the field.
        QTRY_VERIFY(dialog->view()->isAncestorOf(QApplication::focusWidget()) ||
                    dialog->view() == QApplication::focusWidget());
        QVERIFY(!pageField->hasFocus());
        nav->pop();
        QTRY_VERIFY(pageField->hasFocus());  // back where it was
    }

    void observersHearEveryChange() {
        QStringList lines;
        Log first("A", &lines), second("B", &lines);
        Navigator nav(&labelRoute);
        // second is added first, but first is prepended ahead of it. So each event is reported by
        // A before B.
        nav.addObserver(&second);
        nav.prependObserver(&first);
        nav.start("/");
        nav.pushNamed("/a");
        nav.pushDialog(new QLabel("d"));
        // Popping a dialog reports the route underneath as the one returned to.
        nav.pop();
        nav.pushReplacementNamed("/b");
        nav.pushNamed("/c");
        // The stack here is /, /b, /c, so index 1 removes /b from the middle.
        nav.removeRoute(nav.routes()[1]);
        // Removing everything is reported as the push first, then one removal per old route from
        // the top down. Each removal names the route below it, or "-" for the bottom route.
        nav.pushNamedAndRemoveAll("/login");
        // After second is removed, only A hears the final push.
        nav.removeObserver(&second);
        nav.pushNamed("/x");
        QCOMPARE(lines, (QStringList{
                            "A push / over -", "B push / over -",
                            "A push /a over /", "B push /a over /",
                            "A push dialog over /a", "B push dialog over /a",
                            "A pop dialog to /a", "B pop dialog to /a",
                            "A replace /a by /b", "B replace /a by /b",
                            "A push /c over /b", "B push /c over /b",
                            "A remove /b above /", "B remove /b above /",
                            "A push /login over /c", "B push /login over /c",
                            "A remove /c above /", "B remove /c above /",
                            "A remove / above -", "B remove / above -",
                            "A push /x over /login",
                        }));
    }

    void routeObserverTellsCoveredPages() {
        Navigator nav(&labelRoute);
        RouteObserver observer;
        nav.addObserver(&observer);
        nav.start("/");
        Aware page, top;
        observer.subscribe(&page, nav.top());
        observer.subscribe(&page, nav.top());  // once only
        // Subscribing delivered didPush at once, and the duplicate subscribe added nothing.
        QCOMPARE(page.heard, QStringList{"push"});

        nav.pushDialog(new QLabel("d"));
        nav.pop();
        Route* next = nav.pushNamed("/next");
        observer.subscribe(&top, next);
        nav.pop();
        // The dialog's push and pop give the first pushNext and popNext pair, and /next gives the
        // second. A dialog covering the page counts the same as a page would.
        QCOMPARE(page.heard, (QStringList{"push", "pushNext", "popNext", "pushNext", "popNext"}));
        // top heard push when it subscribed and pop when its route left.
        QCOMPARE(top.heard, (QStringList{"push", "pop"}));

        // An aware that is gone is never called; nor one that unsubscribed.
        {
            Aware shortLived;
            observer.subscribe(&shortLived, nav.pushNamed("/short"));
        }
        QCOMPARE(page.heard.last(), QStringLiteral("pushNext"));
        observer.unsubscribe(&page);
        // This pop removes /short. It would have reached the destroyed shortLived, and page is now
        // unsubscribed. page stays at six entries: push, then two pushNext/popNext pairs, then
        // pushNext for /short.
        nav.pop();
        QCOMPARE(page.heard.size(), 6);
        QVERIFY(!observer.isSubscribed(&page));
    }

    void pageBeneathRefetchesOnlyAfterAChange() {
        // The stubs cover the page's document, a save and a lookup. clearLog zeroes the counts, so
        // the constructor's fetch counts as one.
        server_.on("GET", "/doc", fixture::Reply::json(R"({"data":{}})"));
        server_.on("POST", "/api/save", fixture::Reply::json(R"({"ok":true})"));
        server_.on("GET", "/api/lookup", fixture::Reply::json(R"({"rows":[]})"));
        server_.clearLog();

        QWidget window;
        window.resize(800, 600);
        auto box = new QVBoxLayout(&window);
        auto nav = new Navigator([](const QString& name) { return Route::page(new DocPage, {name, {}}); }, &window);
        box->addWidget(nav);
        // DocPage's didPopNext fires only if the process-wide route observer is attached to this
        // navigator.
        nav->addObserver(&routeObserver());
        nav->start("/page");
        window.show();
        auto page = static_cast<DocPage*>(nav->top()->content());
        routeObserver().subscribe(page, nav->top());
        // The only /doc request so far is the one from DocPage's constructor.
        QTRY_COMPARE(server_.count("GET", "/doc"), 1);

        // Each round pushes a dialog and clicks its button, then waits until the dialog has closed
        // itself after the reply and only the page is left.
        auto openAndGo = [&](const QString& method, const QString& path) {
            QWidget* content = dialogWith(method, path);
            nav->pushDialog(content);
            content->findChild<QPushButton*>()->click();
            QTRY_COMPARE(nav->routes().size(), 1);
        };

        openAndGo("GET", "/api/lookup");  // only read: nothing to fetch again
        // The wait gives an unwanted refetch time to arrive before the count is checked.
        QTest::qWait(100);
        QCOMPARE(server_.count("GET", "/doc"), 1);

        openAndGo("POST", "/api/save");  // saved: the page beneath fetches again
        QTRY_COMPARE(server_.count("GET", "/doc"), 2);
        QTest::qWait(100);
        // A second wait confirms that the save caused exactly one refetch.
        QCOMPARE(server_.count("GET", "/doc"), 2);

        // A failed POST changes nothing either.
        server_.on("POST", "/api/save", fixture::Reply::json(R"({"error":"No."})", 400));
        openAndGo("POST", "/api/save");
        QTest::qWait(100);
        QCOMPARE(server_.count("GET", "/doc"), 2);
        // routeObserver() is shared by the whole process, so it is detached before the window
        // destroys this navigator.
        nav->removeObserver(&routeObserver());
    }
};

// QTEST_MAIN creates the application object and runs each private slot of NavTest in declaration
// order.
QTEST_MAIN(NavTest)
#include "test_nav.moc"
